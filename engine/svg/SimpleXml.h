#pragma once
// Orvel.SimpleXml: the SVG renderer's own small, forgiving XML reader. It turns document text into
// a tree of element and text nodes and never fails with an error: malformed input gives whatever
// tree the reading rules produce, or no document at all.
//
// It validates nothing and knows no DTD: it resolves only the five predefined entities and numeric
// character references. The renderer expands the entities of a DOCTYPE's internal subset and
// removes the DOCTYPE before the text gets here. All text is UTF-8; a character reference above
// U+FFFF becomes that one character (four bytes).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/NodeArena.h"

namespace orvel {

// Values of TDOMNode::NodeKind.
inline constexpr uint8_t kXmlElementNode = 0;
inline constexpr uint8_t kXmlTextNode = 1;  // character data and CDATA sections alike
inline constexpr uint8_t kXmlDocumentNode = 2;

// Elements deeper than this (the root is level 1) are dropped with their whole content, so the
// recursive walks over the tree stay within the stack.
inline constexpr int32_t kMaxXmlDepth = 512;

// The nodes and their lists take their memory from the thread's arena: an inline SVG image of a page is
// a tree of them, and a page with many images frees them by the thousand when it goes.
class TDOMNode {
 public:
  ORVEL_THREAD_NODE
  explicit TDOMNode(uint8_t kind) : NodeKind(kind) {}
  virtual ~TDOMNode() = default;
  TDOMNode(const TDOMNode&) = delete;
  TDOMNode& operator=(const TDOMNode&) = delete;

  // Links a node that is in no tree after the last child; returns it.
  TDOMNode* AppendChild(std::unique_ptr<TDOMNode> node);

  TDOMNode* FirstChild() const { return Children.empty() ? nullptr : Children.front().get(); }
  TDOMNode* LastChild() const { return Children.empty() ? nullptr : Children.back().get(); }

  uint8_t NodeKind;
  std::string NodeValue;                            // the text of a text node; empty for elements
  std::vector<std::unique_ptr<TDOMNode>, TOrvelThreadAllocator<std::unique_ptr<TDOMNode>>> Children;  // document order
  TDOMNode* NextSibling = nullptr;  // the next child of the same parent (owned by it); null for the last
};

class TDOMElement : public TDOMNode {
 public:
  TDOMElement() : TDOMNode(kXmlElementNode) {}

  // An element with more attributes than this gets an index of their names, so that a lookup does
  // not cost the number of attributes (the renderer looks up every property of every element it
  // draws, and use elements draw an element many times).
  static constexpr size_t kIndexedAttributes = 2;

  // The value of the first attribute whose name equals name byte for byte; empty when there is
  // none. An attribute present with an empty value answers the same as an absent one.
  const std::string& GetAttributeText(std::string_view name) const;
  // Indexes the attribute names when there are more than kIndexedAttributes of them; called once
  // the attributes are complete (the reader does).
  void IndexAttributes();

  std::string NodeName;                 // the local name as written (case kept): "svg:rect" is "rect"
  using TStringList = std::vector<std::string, TOrvelThreadAllocator<std::string>>;
  TStringList AttrNames;   // local names in source order; duplicates stay
  TStringList AttrValues;  // parallel to AttrNames, references decoded

 private:
  struct TNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  // Each name's first position in AttrNames; empty for elements with few attributes.
  std::unordered_map<std::string, size_t, TNameHash, std::equal_to<>,
                     TOrvelThreadAllocator<std::pair<const std::string, size_t>>>
      AttrIndex;
};

class TXMLDocument : public TDOMNode {
 public:
  TXMLDocument() : TDOMNode(kXmlDocumentNode) {}

  std::unique_ptr<TDOMElement> DocumentElement;  // never null in a document that ParseXml returns
};

// Parses the bytes (a leading UTF-8 byte-order mark is dropped). Null for an empty text, text
// before the root that is neither white space nor a comment, processing instruction or
// declaration, or a root "<" without a name. Whatever follows the root element is not read.
std::unique_ptr<TXMLDocument> ParseXml(std::string_view bytes);

}  // namespace orvel
