#pragma once
// The light node tree that the HTML tree builder produces. The document walks it once to create
// its element objects and then frees it, so the nodes carry only what that walk needs.
#include <cstdint>
#include <initializer_list>
#include <memory>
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

// A node owns its children. A node held by a parent is owned by that parent; a detached node
// (no parent) is owned by whoever holds its std::unique_ptr. The operations that move a node keep
// that rule: they take a detached node as a unique_ptr, an attached one by reference, and hand a
// removed node back as a unique_ptr.
class TOrvelHtmlNode {
 public:
  explicit TOrvelHtmlNode(TOrvelHtmlNodeKind kind) : Kind(kind) {}
  // Frees the whole subtree without recursion, so a deeply nested page cannot exhaust the stack.
  ~TOrvelHtmlNode();
  TOrvelHtmlNode(const TOrvelHtmlNode&) = delete;
  TOrvelHtmlNode& operator=(const TOrvelHtmlNode&) = delete;

  // Appends a detached node at the end; returns it.
  TOrvelHtmlNode* AppendChild(std::unique_ptr<TOrvelHtmlNode> child);
  // Moves an attached node (one with a parent, this node included) to the end of this node's
  // children; returns it. Throws std::logic_error for a detached node, whose owner is unknown here.
  TOrvelHtmlNode* AppendChild(TOrvelHtmlNode& child);

  // Inserts before reference when reference is one of this node's children, else appends.
  TOrvelHtmlNode* InsertBefore(std::unique_ptr<TOrvelHtmlNode> child, const TOrvelHtmlNode* reference);
  TOrvelHtmlNode* InsertBefore(TOrvelHtmlNode& child, const TOrvelHtmlNode* reference);

  // Detaches child and hands it over; null (and nothing changes) when it is not a child of this node.
  std::unique_ptr<TOrvelHtmlNode> RemoveChild(TOrvelHtmlNode& child);

  // Moves every child of other, in order, to the end of this node's children. Nothing happens
  // when other is null or this node.
  void TakeChildren(TOrvelHtmlNode* other);

  // The value of the first attribute named exactly name (case-sensitive); empty when none.
  std::string GetAttribute(std::string_view name) const;
  bool HasAttribute(std::string_view name) const;

  // Same kind, name, data, namespace and attributes; no children, no parent, QuirksMode 0.
  std::unique_ptr<TOrvelHtmlNode> CloneShallow() const;

  TOrvelHtmlNodeKind Kind;
  std::string Name;  // tag name of an element, lower-case ASCII (also in SVG and MathML); else empty
  std::string Data;  // text of a text, white-space, comment or CDATA node; else empty
  TOrvelHtmlNamespace Namespace = TOrvelHtmlNamespace::nsHtml;
  std::vector<TOrvelHtmlAttribute> Attributes;            // source order, no duplicates
  std::vector<std::unique_ptr<TOrvelHtmlNode>> Children;  // document order, owned
  TOrvelHtmlNode* Parent = nullptr;                       // not owned; null for a root or detached node
  std::uint8_t QuirksMode = 0;  // document node: 0 no-quirks, 1 quirks, 2 limited-quirks; else 0

 private:
  // Detaches child from its parent and returns the owning pointer; child must have a parent.
  static std::unique_ptr<TOrvelHtmlNode> Detach(TOrvelHtmlNode& child);
};

// True when a and b have the same length and agree byte by byte, ASCII letters compared without case.
bool SameTextAscii(std::string_view a, std::string_view b);

// True when s equals one entry exactly (case-sensitive).
bool StringInList(std::string_view s, std::initializer_list<std::string_view> list);

// s with A to Z lowered; every other byte, those of multi-byte UTF-8 sequences included, unchanged.
std::string LowerCaseAscii(std::string_view s);

}  // namespace orvel
