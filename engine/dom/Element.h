#pragma once
// Orvel.Element: the base class of every node of the document tree: elements with a tag
// (TOrvelHtmlTag and the element classes below it), word and space nodes, and the script, style,
// comment and CDATA nodes.
//
// It holds what every node has (parent, document, children, computed values, the render items made
// for it, its CSS counters) and declares the virtual operations through which the document, the
// cascade, layout, painting and input handling talk to any node, each with a neutral default. The
// element with tag overrides most of them (and keeps the selectors that matched it).
//
// Ownership: the document owns every node it registered. A ::before/::after element belongs to the
// element whose it is, and the content generated in it to the pseudo element: a generated node is
// owned by its parent while it is a child, and by the document's deferred releases once it leaves
// it (see TOrvelDocument). A node never frees a child itself: the document frees a node together
// with the generated nodes it owns (DeleteOwnedGenerated, below). Children and RenderItems
// are plain links. The node links to its
// computed values, a block that alike elements share (a text node reads the block its parent's block
// keeps for text children; see engine/style/SharedValues.h), and owns its counters; the lists of
// used selectors are the document's, shared by alike elements.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/CompactVector.h"
#include "engine/base/NodeArena.h"
#include "engine/base/Types.h"
#include "engine/css/CssSelector.h"
#include "engine/style/SiblingIndex.h"
#include "engine/style/UsedSelectorLists.h"
#include "engine/paint/Handles.h"
#include "engine/style/CssProperties.h"
#include "engine/style/SharedValues.h"

namespace orvel {

class TOrvelDocument;
class TOrvelElement;
class TOrvelHtmlTag;
class TOrvelRenderItem;
class TOrvelStyle;
class TOrvelStylesheet;
struct TOrvelBackground;

// Bits of the result of the matching operations (MatchSelector and its kin); 0 is no match.
inline constexpr int32_t kMatchFound = 1;
// The match assumed pseudo-class conditions that it did not test (applyPseudo was false).
inline constexpr int32_t kMatchDependsOnState = 2;
inline constexpr int32_t kMatchBefore = 0x10;  // the selector targets the ::before pseudo element
inline constexpr int32_t kMatchAfter = 0x20;   // the selector targets the ::after pseudo element

// OnKeyDown's shift flags.
inline constexpr uint32_t kKeyShift = 1;
inline constexpr uint32_t kKeyCtrl = 4;

// Makes a new ::before (isBefore) or ::after element for the document: the generated-content
// module's CreateBeforeAfterElement unless another is registered.
using TOrvelPseudoElementFactory = std::unique_ptr<TOrvelElement> (*)(TOrvelDocument& document, bool isBefore);
// Sets the factory that CreatePseudoElement calls; null withdraws it (no pseudo element is made).
void RegisterPseudoElementFactory(TOrvelPseudoElementFactory factory);

// The counter() text of a value: the list numbering of style when it is one of the list-style-type
// keywords (exact), else decimal.
std::string CounterToText(int32_t value, std::string_view style);

class TOrvelElement {
 public:
  // A CSS counter opened on a node: the counter name's string id and its value.
  using TCounter = std::pair<int32_t, int32_t>;

  // Elements and text nodes come and go by the page: from the thread's arena, or from their
  // document's node memory when the document makes them (TOrvelDocument::MakeNode), which goes back
  // whole with the document. Delete gives the memory back to the arena it came from.
  ORVEL_THREAD_NODE
  explicit TOrvelElement(TOrvelDocument* document);
  virtual ~TOrvelElement();
  TOrvelElement(const TOrvelElement&) = delete;
  TOrvelElement& operator=(const TOrvelElement&) = delete;

  // Accessors.
  // The values of the node's block: a block begins with them, so reading them costs what reading
  // a pointer of their own would, and the node keeps none.
  const TOrvelCssProperties* GetCss() const { return &Values->Values; }
  const TOrvelCssProperties* GetCssProperties() const { return GetCss(); }
  // The node's values for a change after their computation: first a private copy when another
  // node reads the same block, so that a change to one never reaches its twins. The block the node
  // read before stays good until the document's call ends (TOrvelDocument::KeepValuesToCallEnd),
  // so that a caller that holds a reference into it (a layout holds its child's values across the
  // child's own layout, which may write them) goes on reading good memory.
  TOrvelCssProperties& MutableCss();
  // The block the values are in (shared with alike nodes).
  const TOrvelValuesRef& GetValuesBlock() const { return Values; }
  TOrvelElement* GetParent() const { return Parent; }
  // A text node takes the values block of its new parent's text children along (see Values).
  void SetParent(TOrvelElement* parent);
  TOrvelDocument* GetDocument() const { return Document; }
  // A page has a child list per element, most with a few children; one child takes no memory.
  using TChildList = TOrvelCompactVector<TOrvelElement*>;
  const TChildList& GetChildren() const { return Children; }
  // The node's memory is its document's node memory (only TOrvelDocument::MakeNode says so).
  void SetInDocumentMemory() { FFlags.DocumentMemory = Document != nullptr; }
  bool InDocumentMemory() const { return FFlags.DocumentMemory; }
  // For a document that goes as a whole, on a node in its node memory: ends the node's life and
  // leaves the memory to go with the document's. A word or space node that follows its parent's
  // values and holds nothing else (a page's usual one) needs nothing done: its destructors would
  // have nothing to free. Inline where the document goes (ElText.h): it runs once per node of a page.
  void EndWithDocument() {
    if (!EndsWithItsMemory()) this->~TOrvelElement();
  }
  // A follower word or space node in the document's node memory that holds nothing but its link
  // and a text in place.
  bool EndsWithItsMemory() const;
  // A word or space node, whatever its display (a closed details element hides its text).
  bool IsTextNode() const { return FFlags.TextValues; }
  // A ::before/::after element or a node made inside one for its content: not registered with the
  // document, but owned by its parent (see Ownership above).
  bool IsGeneratedNode() const { return FFlags.Generated; }
  // The node was taken off the page: removed (with the subtree it heads), or dropped by a refresh
  // that makes generated content and anonymous boxes anew. It is never put back; a change to it
  // changes nothing on the page, and it lives until the document frees it (see the lifetime rule
  // in TOrvelDocument).
  bool IsOffPage() const { return FFlags.OffPage; }
  void SetOffPage() { FFlags.OffPage = true; }
  // A generated node was once offered to this one as a child: it may own some. The walks that free
  // or clear every generated node look among the children of these nodes only, and the document
  // lists those of them it registered (TOrvelDocument::GeneratedOwners).
  bool MayOwnGenerated() const { return FFlags.OwnsGenerated; }
  // This node as an element with tag; null for text, comment and the other tagless nodes.
  // Defined in HtmlTag.h, where the class is known: a file that calls it includes that header,
  // or an optimised build finds no copy of it to link (the compiler warns at the call).
  inline TOrvelHtmlTag* AsHtmlTag();
  inline const TOrvelHtmlTag* AsHtmlTag() const;
  // The selectors that matched this node during the cascade, in the order the cascade met them
  // (none for a node without a tag, which no cascade visits).
  const TOrvelUsedSelectorLists::TList& GetUsedSelectors() const;
  std::vector<TCounter> GetCounters() const { return {OwnCounters().begin(), OwnCounters().end()}; }

  // Predicates on the computed values.
  bool IsInFlow() const;
  bool IsInlineLevel() const;
  bool IsAtomicInline() const;
  bool IsBlockLevel() const;
  bool IsPositioned() const { return GetCss()->Position != posStatic; }
  bool IsFloating() const { return GetCss()->Float != efNone; }
  bool IsRoot() const { return Parent == nullptr; }
  bool IsIgnorable() const { return IsSpace() || IsComment() || GetCss()->Display == dispNone; }
  // The node's box starts a new block formatting context.
  bool EstablishesBlockContext() const;
  // A ::before or ::after element.
  bool IsPseudoElement() const;

  // Render items made for this node, in order of creation; the render tree owns them.
  void AddRenderItem(TOrvelRenderItem* item) { RenderItems.push_back(item); }
  void ClearRenderItems() { RenderItems.clear(); }
  TOrvelRenderItem* GetRenderItem() const { return RenderItems.empty() ? nullptr : RenderItems.front(); }
  // Mostly one box, which the list keeps in place: neither making nor tearing down the page's boxes
  // then allocates or frees a list per node. A node with several boxes (an inline box across lines)
  // keeps them in an array.
  using TRenderItemList = TOrvelCompactVector<TOrvelRenderItem*>;
  const TRenderItemList& GetRenderItems() const { return RenderItems; }

  // A new ::before or ::after child through the registered factory; null without factory or document.
  TOrvelElement* CreateBefore() { return CreatePseudoElement(true); }
  TOrvelElement* CreateAfter() { return CreatePseudoElement(false); }

  // CSS counters (names are string ids).
  void ResetCounter(int32_t nameId, int32_t value);
  void IncrementCounter(int32_t nameId, int32_t delta);
  // The nearest node from this one up through its parents that holds the counter.
  bool FindCounter(int32_t nameId, TOrvelElement*& owner, int32_t& value);
  // counter(name, style): the value of the nearest counter, 0 when none.
  std::string GetCounterText(std::string_view name, std::string_view style);
  // counters(name, separator[, style]) with the arguments as texts.
  std::string GetCountersText(std::span<const std::string> arguments);
  // The parent's children before this node, in document order.
  std::vector<TOrvelElement*> GetPrecedingSiblings() const;

  // Where child stands in Children; -1 when it is not a child. Each node remembers its last known
  // position, so this costs no walk unless the list changed since the last renumbering.
  int32_t IndexOfChild(const TOrvelElement* child) const;
  // The places of the element children for the structural pseudo-classes (SiblingIndex.h).
  const TOrvelChildPositions& GetChildPositions() const;
  // The nearest child before child (pseudo elements aside) that holds a counter of the name; null
  // when none does.
  const TOrvelElement* FindEarlierCounterHolder(const TOrvelElement* child, int32_t nameId) const;
  // Changes with every change of Children.
  uint32_t GetChildrenVersion() const { return FChildrenVersion; }

  // True when a selector recorded for this node now matches differently than when it was applied.
  bool DynamicSelectorsChanged();
  // Restyles, in document order, every node of the subtree whose dynamic selectors changed; true
  // when any did.
  bool UpdateDynamicStyles();
  // Restyles, in document order, the subtree of every node whose values measured the viewport's
  // size (TOrvelSharedValues::ReadsViewport): with the viewport's size now, as a build would style
  // them. True when any was restyled.
  bool UpdateViewportStyles();
  // The node and its subtree back at the values before any computation (a text node follows its
  // parent again): content that is not computed (hidden by a closed details element) then holds
  // what it holds in a page just loaded.
  void ForgetValues();
  void FreeUsedSelectors();
  // For a text node its parent lets go of without telling it (the parent's later blocks no longer
  // reach it) while it may still be drawn: holds its block by a counted link of its own, as a
  // private copy would.
  void CountValuesLink();
  void FreeCounters() {
    if (FRare == nullptr) return;
    TOrvelCompactVector<TCounter>().swap(FRare->Counters);
    if (FRare->ChildPositions == nullptr) FRare.reset();
  }

  // The virtual operations, in the order of their slots.
  // Adds this node and the matching descendants to list.
  virtual void SelectAll(const TOrvelCssSelector& selector, std::vector<TOrvelElement*>& list);
  virtual bool AppendChild(TOrvelElement* child);
  virtual bool InsertChildBefore(TOrvelElement* child, TOrvelElement* before);
  virtual bool RemoveChild(TOrvelElement* child);
  virtual void ClearChildren();
  virtual int32_t GetIdAtom() const;  // string id of the "id" attribute; -1 when none
  virtual int32_t GetTagId() const;   // string id of the tag; -1 when none
  virtual std::string GetTagName() const;
  virtual void SetTagName(std::string_view name);
  virtual void AppendData(std::string_view text);  // comment and CDATA content
  virtual void SetAttribute(std::string_view name, std::string_view value);
  virtual std::string GetAttribute(std::string_view name, std::string_view defaultValue) const;
  virtual void ApplyStylesheet(const TOrvelStylesheet& sheet);
  virtual void ReapplyStyles();
  virtual void ComputeStyles(bool recursive);
  virtual int32_t MatchSelectorList(const TOrvelCssSelectorList& list, bool applyPseudo);
  virtual int32_t MatchSelector(const TOrvelCssSelector& selector, bool applyPseudo);
  virtual int32_t MatchCompound(const TOrvelCompoundSelector& compound, bool applyPseudo);
  virtual TOrvelElement* FindMatchingAncestor(const TOrvelCssSelector& selector, bool applyPseudo,
                                              bool& dependsOnState);
  // True when element is this node's parent, grandparent and so on (not the node itself).
  virtual bool HasAncestor(const TOrvelElement* element) const;
  virtual TOrvelElement* FindMatchingAdjacentSibling(const TOrvelElement* child, const TOrvelCssSelector& selector,
                                                     bool applyPseudo, bool& dependsOnState);
  virtual TOrvelElement* FindMatchingPrecedingSibling(const TOrvelElement* child, const TOrvelCssSelector& selector,
                                                      bool applyPseudo, bool& dependsOnState);
  // Turns a dynamic pseudo-class on or off; true when that changed something.
  virtual bool SetPseudoClass(int32_t id, bool on);
  virtual bool IsWhiteSpace() const;
  virtual bool IsSpace() const;
  virtual bool IsComment() const;
  virtual bool IsBody() const;
  virtual bool IsLineBreak() const;
  virtual bool IsText() const;
  virtual bool IsReplaced() const;
  // Pointer and key events: true when pseudo-class state changed (pointer) or the event was handled.
  virtual bool OnMouseOver();
  virtual bool OnMouseLeave();
  virtual bool OnLButtonDown();
  virtual bool OnLButtonUp(bool isClick);
  virtual bool OnDoubleClick();
  virtual bool OnClick();
  virtual void OnFocus();
  virtual void OnBlur();
  virtual bool OnKeyDown(uint16_t key, uint32_t shift);
  virtual bool OnTextInput(std::string_view text);
  virtual bool CanFocus() const;
  virtual bool OnMouseMove(float x, float y);
  virtual bool OnMouseWheel(int32_t delta);
  virtual void AppendTextContent(std::string& text) const;
  virtual std::string GetText() const;  // the node's own text
  virtual std::string GetTextContent() const;
  virtual void SetText(std::string_view text);
  // Turns presentational attributes into declarations, for the whole subtree, once per build of the
  // document (see TOrvelHtmlTag).
  virtual void ParseAttributes();
  virtual TOrvelSize GetContentSize(float availableWidth);
  virtual void AddStyle(const TOrvelStyle& style);
  virtual void Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item);
  virtual void DrawBackground(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item);
  // Structural tests on this node's children (called on the parent of child).
  virtual bool IsNthChild(const TOrvelElement* child, int32_t a, int32_t b, bool ofType,
                          const TOrvelCssSelectorList* selectors);
  virtual bool IsNthLastChild(const TOrvelElement* child, int32_t a, int32_t b, bool ofType,
                              const TOrvelCssSelectorList* selectors);
  virtual bool IsOnlyChild(const TOrvelElement* child, bool ofType);
  virtual const TOrvelBackground* GetPaintedBackground(bool ownOnly);
  // The node's box with the boxes of its children; null for display none.
  virtual std::unique_ptr<TOrvelRenderItem> CreateRenderItem(TOrvelRenderItem* parentItem);
  virtual void ClearStyle();  // empties the own cascaded style
  virtual std::string GetDebugName() const;
  // After the slots above: the child is hidden by this node and its styles are not computed (a
  // closed details element's content).
  virtual bool HidesChild(const TOrvelElement& child) const;
  // Where the node's own drawing of its box item reaches past the box's border box (an inline SVG
  // drawing past its view box), in the coordinates of item.Pos; false when it draws nothing there.
  // Asked only of nodes that may (MayDrawPastItsBox). A reach that only drawing the node tells (an
  // SVG that does not clip to its view box) is found when the node is first drawn where its box
  // misses the area; until then, and whenever takeMeasured is false, the extent reaches everywhere
  // (it is not finite). The ink pass asks without takeMeasured, so that the ink it works out never
  // depends on what the frames before it drew.
  virtual bool DrawnExtent(TOrvelRenderItem& item, TOrvelPosition& extent, bool takeMeasured);

  // Whether DrawnExtent is worth asking: the ink of every box asks this, and only a few kinds of
  // node draw past their boxes.
  bool MayDrawPastItsBox() const { return FFlags.DrawsPastBox; }

 protected:
  // A text node's constructor: no values block of its own (see Values).
  struct TSharedValues {};
  TOrvelElement(TOrvelDocument* document, TSharedValues);
  // Constructors of the element with tag say so, for AsHtmlTag.
  void SetHtmlTag() { FFlags.HtmlTag = true; }
  // Constructors of nodes that may draw past their boxes say so, for MayDrawPastItsBox.
  void SetMayDrawPastItsBox() { FFlags.DrawsPastBox = true; }
  // Inserts a new ::before child (before the first child) or ::after child (at the end).
  TOrvelElement* CreatePseudoElement(bool isBefore);
  // Takes a generated node as a child that this node owns: inserted before before, or appended
  // when before is null. A node the child operations do not keep (a table takes no ::after) is
  // freed at once, and the answer is null.
  TOrvelElement* AdoptGenerated(std::unique_ptr<TOrvelElement> node, TOrvelElement* before);
  // The node's parts hold nothing but its link to its values: no child list, counters, positions
  // or array of boxes.
  bool HoldsOnlyItsValues() const {
    // One test of all the parts' memory at once: a page asks it of every word when it goes.
    return (Children.StorageBits() | reinterpret_cast<uintptr_t>(FRare.get()) | RenderItems.StorageBits()) == 0;
  }
  // Every change of Children reports itself here (appending reports the new last child).
  void ChildrenChanged() { ++FChildrenVersion; }
  void ChildAppended(TOrvelElement* child) {
    ChildrenChanged();
    child->FSiblingPosition = static_cast<int32_t>(Children.size()) - 1;
  }

  TOrvelElement* Parent = nullptr;  // null for the root and for a node not attached
  TOrvelDocument* Document;         // the owning document; may be null
  TChildList Children;
  // Makes values the node's block and points the text children that follow it at its text block.
  void SetValuesBlock(TOrvelValuesRef values);
  // A text node: reads the text block of its parent's block again (the initial text block while it
  // has no parent), giving up a private copy. The node follows its parent (a follower) by a link
  // that is not counted.
  void FollowParentValues();

  // The block of the computed values, read through GetCss on every path. An element starts at the
  // initial block and gets a block of its own or a twin's from each computation; a text node, whose
  // values all come from its parent, reads the text block of its parent's block, unless a change made
  // it a private copy (FFlags.PrivateTextValues). A follower's link is not counted
  // (FollowParentValues).
  TOrvelValuesRef Values;
  TRenderItemList RenderItems;  // mostly one box

 private:
  // What few nodes hold, in one block made on first use: a page has a node per word.
  struct TRare {
    ORVEL_THREAD_NODE
    TOrvelCompactVector<TCounter> Counters;                // in the order the counters were opened
    std::unique_ptr<TOrvelChildPositions> ChildPositions;  // built on first use
  };
  inline static const TOrvelCompactVector<TCounter> kNoCounters;
  const TOrvelCompactVector<TCounter>& OwnCounters() const { return FRare != nullptr ? FRare->Counters : kNoCounters; }
  TRare& Rare() const {
    if (FRare == nullptr) FRare.reset(new TRare);
    return *FRare;
  }
  mutable std::unique_ptr<TRare> FRare;
  // Side by side in one word, so that a page's teardown asks all of them of every word in one read
  // (FollowerInDocumentMemory). Every bit of the word belongs to a member: no padding enters the read.
  struct alignas(4) TNodeFlags {
    bool TextValues = false;         // a text node: its values follow its parent's
    bool PrivateTextValues = false;  // a text node whose values were changed apart from its parent's
    bool DocumentMemory = false;     // in the document's node memory (SetInDocumentMemory)
    uint8_t HtmlTag : 1 = 0;         // an element with a tag (TOrvelHtmlTag), for AsHtmlTag
    uint8_t Generated : 1 = 0;       // owned by its parent, not registered (IsGeneratedNode)
    uint8_t OwnsGenerated : 1 = 0;   // was offered a generated child once (MayOwnGenerated)
    uint8_t DrawsPastBox : 1 = 0;    // may draw past its boxes (MayDrawPastItsBox)
    uint8_t OffPage : 1 = 0;         // taken off the page (IsOffPage)
    uint8_t Unused : 3 = 0;
  };
  TNodeFlags FFlags;
  // A page's text node that follows its parent's values, in the document's node memory.
  bool FollowerInDocumentMemory() const {
    static_assert(std::endian::native == std::endian::little && sizeof(TNodeFlags) == sizeof(uint32_t));
    constexpr TNodeFlags kFollower{true, false, true};
    return std::bit_cast<uint32_t>(FFlags) == std::bit_cast<uint32_t>(kFollower);
  }
  mutable int32_t FSiblingPosition = -1;  // the last known position in the parent's Children
  uint32_t FChildrenVersion = 0;
  // (The node ends here, with four bytes to spare that a subclass's first small members take.)
};

// Calls visit(node) for each generated node that node owns (TOrvelElement::IsGeneratedNode), each
// after those it owns in turn: the order in which they can be freed. The nodes it reads must live;
// visit may free the node it is given.
template <typename TVisit>
void ForEachOwnedGenerated(TOrvelElement& node, TVisit&& visit) {
  // Two levels (a ::before/::after element and its content), a few more where content has pseudo
  // elements of its own.
  if (!node.MayOwnGenerated()) return;
  for (TOrvelElement* child : node.GetChildren()) {
    if (!child->IsGeneratedNode()) continue;
    if (child->MayOwnGenerated()) ForEachOwnedGenerated(*child, visit);
    visit(child);
  }
}

// Frees the generated nodes that node owns. The document does this before it frees node, while the
// children it reads still live.
void DeleteOwnedGenerated(TOrvelElement& node);

}  // namespace orvel
