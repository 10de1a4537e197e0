#pragma once
// The light node tree that the HTML tree builder produces. The document walks it once to create
// its element objects and then frees it, so the nodes carry only what that walk needs.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// One attribute of a start tag: the name lower-cased by the tokenizer (the tree builder may
// case-adjust it in foreign content), the value with character references resolved. Both UTF-8.
struct TOrvelHtmlAttribute {
  std::string Name;
  std::string Value;
};

enum class TOrvelHtmlNodeKind : std::uint8_t {
  nkDocument = 0,    // the root of the tree
  nkElement = 1,     // an element
  nkText = 2,        // character data with at least one character that is not white space
  nkWhitespace = 3,  // character data made only of TAB, LF, FF, CR and blank
  nkComment = 4,     // a comment
  nkCData = 5,       // a CDATA section met in foreign content
};

enum class TOrvelHtmlNamespace : std::uint8_t { nsHtml = 0, nsSvg = 1, nsMathML = 2 };

class TOrvelHtmlNodeArena;

// The nodes of one tree are made by its root (CreateRoot, then NewNode or CloneShallow on any node
// of the tree) and belong to that root, attached or not: freeing the root frees them all at once,
// without recursion however deep the tree is. Children and Parent only link nodes of one tree.
class TOrvelHtmlNode {
  // Set on the root only. Declared first so that it goes last, after the root's own child list
  // has given its memory back.
  std::unique_ptr<TOrvelHtmlNodeArena> OwnedArena;

 public:
  // A detached node that owns the tree of nodes made from it.
  static std::unique_ptr<TOrvelHtmlNode> CreateRoot(TOrvelHtmlNodeKind kind);
  ~TOrvelHtmlNode();
  TOrvelHtmlNode(const TOrvelHtmlNode&) = delete;
  TOrvelHtmlNode& operator=(const TOrvelHtmlNode&) = delete;

  // A new detached node of this node's tree: empty name and data, namespace 0.
  TOrvelHtmlNode* NewNode(TOrvelHtmlNodeKind kind) const;

  // Appends child at the end, removing it from its old parent first (also when that is this
  // node); returns it. Throws std::logic_error for a node of another tree.
  TOrvelHtmlNode* AppendChild(TOrvelHtmlNode* child);
  // Inserts child before reference when reference is one of this node's children, else appends,
  // removing it from its old parent first; returns it. Throws as AppendChild does.
  TOrvelHtmlNode* InsertBefore(TOrvelHtmlNode* child, const TOrvelHtmlNode* reference);
  // Detaches child (it stays in the tree's keeping) and returns it; null, and nothing changes,
  // when it is not a child of this node.
  TOrvelHtmlNode* RemoveChild(TOrvelHtmlNode* child);

  // Moves every child of other, in order, to the end of this node's children. Nothing happens
  // when other is null or this node.
  void TakeChildren(TOrvelHtmlNode* other);

  // The value of the first attribute named exactly name (case-sensitive); empty when none.
  std::string GetAttribute(std::string_view name) const;
  bool HasAttribute(std::string_view name) const;

  // A new detached node of this tree with the same kind, name, data, namespace and attributes;
  // no children, QuirksMode 0.
  TOrvelHtmlNode* CloneShallow() const;

  TOrvelHtmlNodeKind Kind;
  TOrvelHtmlNamespace Namespace = TOrvelHtmlNamespace::nsHtml;
  std::uint8_t QuirksMode = 0;  // document node: 0 no-quirks, 1 quirks, 2 limited-quirks; else 0
  // Tag name of an element, lower-case ASCII (also in SVG and MathML); else empty. It views text
  // that outlives the tree: the parser's names are interned and stay until the process ends.
  std::string_view Name;
  // Text of a text, white-space, comment or CDATA node; else empty. Its memory comes from the
  // tree's storage.
  std::pmr::string Data;
  // Source order, no duplicates; the list's memory comes from the tree's storage.
  std::pmr::vector<TOrvelHtmlAttribute> Attributes;
  // Document order; nodes of the same tree. The list's memory comes from the tree's storage.
  std::pmr::vector<TOrvelHtmlNode*> Children;
  TOrvelHtmlNode* Parent = nullptr;  // null for a root or detached node

 private:
  friend class TOrvelHtmlNodeArena;
  TOrvelHtmlNode(TOrvelHtmlNodeKind kind, TOrvelHtmlNodeArena* arena);
  // Removes child from its parent, if any; throws for a node of another tree.
  void Adopt(TOrvelHtmlNode* child) const;
  // AppendChild for every case: a child to detach or refuse first, or a list to grow.
  [[gnu::noinline]] TOrvelHtmlNode* AppendChildAnyCase(TOrvelHtmlNode* child);

  TOrvelHtmlNodeArena* Arena;  // the storage of this node's tree; owned by the root
};

// True when a and b have the same length and agree byte by byte, ASCII letters compared without case.
bool SameTextAscii(std::string_view a, std::string_view b);

// True when s equals one entry exactly (case-sensitive).
bool StringInList(std::string_view s, std::initializer_list<std::string_view> list);

// s with A to Z lowered; every other byte, those of multi-byte UTF-8 sequences included, unchanged.
std::string LowerCaseAscii(std::string_view s);

}  // namespace orvel
