#pragma once
// Orvel.HtmlTag: the element class of everything that has a tag. The tag factory makes it for every
// tag without a class of its own, and every element class derives from it.
//
// It adds the tag, the id and class attributes in interned form, the attribute map, the element's
// own cascaded style and the dynamic pseudo-classes that hold; it keeps the tree consistent through
// its child operations, matches selectors and runs the cascade (HtmlTagCascade.cpp), keeps the
// pointer state and offers clicks to the host (HtmlTagPresentation.cpp), and answers the
// computed-value code through TOrvelDeclaredValueSource.
//
// Presentational attributes. ParseAttributes runs once per build of the document, over the whole
// subtree, between the user-agent and the author cascade. For each element it rebuilds the
// element's presentational declarations (AddPresentationalDeclarations, which element classes
// override to add theirs with the Add...Property helpers below) into a block of their own, records
// where they stand among the matched rules, and merges them into the own style. Element classes
// whose attributes also do something once per build (hand a style sheet to the document, set the
// caption or the base URL) override ParseAttributes for that and call the inherited one. A restyle
// after a change of hover or focus (ReapplyStyles) re-merges the kept block at its recorded place
// and runs neither again, so author rules keep beating presentational attributes and nothing is
// fetched, reset or counted twice.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/CompactVector.h"
#include "engine/css/DeclaredValueSource.h"
#include "engine/css/Style.h"
#include "engine/dom/Element.h"
#include "engine/paint/Container.h"

namespace orvel {

struct TOrvelKeyCandidates;  // the cascade's candidates of a key (HtmlTagCascade.cpp)

class TOrvelHtmlTag : public TOrvelElement, public TOrvelDeclaredValueSource {
 public:
  explicit TOrvelHtmlTag(TOrvelDocument* document);
  ~TOrvelHtmlTag() override;

  // An element for an anonymous box in parent's document, styled by styleText alone and computed at
  // once. Its parent is set, but it is not among parent's children; the caller registers it.
  static std::unique_ptr<TOrvelHtmlTag> CreateAnonymous(TOrvelElement& parent, std::string_view styleText);
  // Made by CreateAnonymous. Only this mark tells such an element from the page's own: a page may use
  // any tag name, the one given to anonymous table cells included.
  bool IsAnonymous() const { return FAnonymous; }

  // Accessors.
  int32_t GetQuirksMode() const;  // the document's; 0 without document
  bool MatchLang(std::string_view lang) const;
  std::span<const std::string> GetClassNames() const {
    return FRareTag != nullptr ? std::span<const std::string>(FRareTag->ClassNames) : std::span<const std::string>();
  }
  // Ascending, duplicates kept.
  std::span<const int32_t> GetClassIds() const {
    return FRareTag != nullptr ? std::span<const int32_t>(FRareTag->ClassIds) : std::span<const int32_t>();
  }
  const TOrvelStyle& GetOwnStyle() const { return *OwnStyle; }
  const TOrvelStyle& GetPresentationalStyle() const;
  const TOrvelAttributeMap& GetAttributes() const { return Attributes; }
  // Room for count attributes before they are set one by one.
  void ReserveAttributes(size_t count) { Attributes.reserve(count); }
  // The block of rarely set members is made (a class, a dynamic pseudo-class, presentational
  // declarations or custom properties).
  bool HoldsRareMembers() const { return FRareTag != nullptr; }
  std::span<const int32_t> GetPseudoClasses() const {
    return FRareTag != nullptr ? std::span<const int32_t>(FRareTag->PseudoClasses) : std::span<const int32_t>();
  }
  // The stored value of the attribute (exact name); null when absent.
  const std::string* FindAttribute(std::string_view name) const;

  // The ::before element (first child) and ::after element (last child); created when asked to.
  TOrvelElement* GetBeforeElement(bool create);
  TOrvelElement* GetAfterElement(bool create);

  // TOrvelDeclaredValueSource. The block to write is the element's own: a copy when alike elements
  // share its block (ComputeStyles makes it before the computation resolves calc() in it).
  TOrvelStyle& GetDeclaredStyle() override { return OwnStyle.Mutable(); }
  const TOrvelStyle& GetDeclaredStyle() const override { return GetOwnStyle(); }
  const TOrvelCssProperties& GetComputedValues() const override { return *GetCss(); }
  const TOrvelCssProperties* GetParentCss() const override;
  const TOrvelDeclaredValueSource* GetParentSource() const override;
  TOrvelContainer* GetContainer() const override;  // the document's host; null without
  // The raw tokens of a custom property from the own style, else from the nearest ancestor with a tag.
  bool GetTokensProperty(int32_t propertyId, TOrvelCssTokenSpan& tokens) const override;
  // Kept by the nearest element, from this one up, that declares a custom property: the elements
  // below it up to the next such one see the same custom properties. Forgotten when the style
  // changes.
  TVarSizes* GetVarSizes() const override;

  // Selector matching and the cascade (HtmlTagCascade.cpp).
  bool MatchPseudoClass(const TOrvelAttrSelector& condition);
  bool MatchAttributeCondition(const TOrvelAttrSelector& condition) const;
  // The cascade of one selector on this element (part of ApplyStylesheet).
  void ApplySelector(const TOrvelCssSelector& selector);
  // Merges blocks of declarations (one sheet's matched rules in cascade order, or the presentational
  // declarations) into the own style. Blocks that stay, unchanged, as long as the document does (its
  // sheets' rules and the presentational declarations it interns) are merged through the document's
  // table, so that alike elements share one block (DeclaredBlocks.h); others into a block of the
  // element's own.
  void MergeRuleStyles(std::span<const TOrvelStyle* const> styles);
  // counter-reset, else counter-increment, of the style.
  void ApplyCounterProperties(const TOrvelStyle& style);
  // Ascending specificity, equal specificity by source order.
  static void SortSelectorsBySpecificity(std::vector<const TOrvelCssSelector*>& list);

  // Presentational attributes (HtmlTagPresentation.cpp). The Add... helpers add one declaration to
  // the presentational block; ParseAttributes merges it into the own style.
  // Leading decimal digits after trimming; false without any, or when they do not fit.
  static bool ParseIntegerAttribute(std::string_view text, int32_t& value);
  // A number of digits and points with an optional trailing "%"; false when empty, without digits,
  // unreadable or negative.
  static bool ParseLengthAttribute(std::string_view text, float& value, bool& isPercent);
  static bool ParsePositiveLengthAttribute(std::string_view text, float& value, bool& isPercent);
  void AddPixelProperty(int32_t propertyId, std::string_view text);
  void AddPixelPropertyOrDefault(int32_t propertyId, std::string_view text, int32_t defaultValue);
  void AddLengthProperty(int32_t propertyId, std::string_view text);
  void AddPositiveLengthProperty(int32_t propertyId, std::string_view text);
  // text-align, with center, left and right (any case) as -webkit-center, -webkit-left, -webkit-right.
  void AddAlignProperty(std::string_view text);
  // Any CSS value text for a property, as a presentational declaration.
  void AddPresentationalProperty(int32_t propertyId, std::string_view text);
  // The attribute's value as the CSS value text of the property, when the attribute is set and
  // not empty.
  void AddAttributeProperty(int32_t propertyId, std::string_view attribute);

  // Overrides of TOrvelElement, in slot order.
  void SelectAll(const TOrvelCssSelector& selector, std::vector<TOrvelElement*>& list) override;
  bool AppendChild(TOrvelElement* child) override;
  bool InsertChildBefore(TOrvelElement* child, TOrvelElement* before) override;
  bool RemoveChild(TOrvelElement* child) override;
  void ClearChildren() override;
  int32_t GetIdAtom() const override { return IdAtom; }
  int32_t GetTagId() const override { return TagId; }
  std::string GetTagName() const override;
  void SetTagName(std::string_view name) override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  std::string GetAttribute(std::string_view name, std::string_view defaultValue) const override;
  void ApplyStylesheet(const TOrvelStylesheet& sheet) override;
  void ReapplyStyles() override;
  // Takes a twin's block from the document's style-sharing cache when one has the same inputs
  // (SharesComputedValues), else computes a new one; recursive, the children's and then the
  // anonymous boxes' values too. A box whose new values differ in more than what painting alone
  // reads asks the document for a layout (LayoutWanted).
  void ComputeStyles(bool recursive) override;
  int32_t MatchSelectorList(const TOrvelCssSelectorList& list, bool applyPseudo) override;
  int32_t MatchSelector(const TOrvelCssSelector& selector, bool applyPseudo) override;
  int32_t MatchCompound(const TOrvelCompoundSelector& compound, bool applyPseudo) override;
  // The nearest ancestor that matches.
  TOrvelElement* FindMatchingAncestor(const TOrvelCssSelector& selector, bool applyPseudo,
                                      bool& dependsOnState) override;
  // The sibling before child (skipping word and space nodes) when it matches.
  TOrvelElement* FindMatchingAdjacentSibling(const TOrvelElement* child, const TOrvelCssSelector& selector,
                                             bool applyPseudo, bool& dependsOnState) override;
  // The nearest sibling before child (skipping word and space nodes) that matches.
  TOrvelElement* FindMatchingPrecedingSibling(const TOrvelElement* child, const TOrvelCssSelector& selector,
                                              bool applyPseudo, bool& dependsOnState) override;
  bool SetPseudoClass(int32_t id, bool on) override;
  // Declared by both bases; element classes that draw their own content answer true.
  bool IsReplaced() const override { return false; }
  bool OnMouseOver() override;
  bool OnMouseLeave() override;
  bool OnLButtonDown() override;
  bool OnLButtonUp(bool isClick) override;
  // Offers the click to the host, then to the ancestors; the root is never offered.
  bool OnClick() override;
  void AppendTextContent(std::string& text) const override;
  void SetText(std::string_view text) override;
  void ParseAttributes() override;
  TOrvelSize GetContentSize(float availableWidth) override;
  void AddStyle(const TOrvelStyle& style) override;
  // Drawing (HtmlTagDrawing.cpp). Draw: the background, then the list marker of a list item; element
  // classes that draw replaced content call it first and paint their content on top.
  void Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) override;
  // The background layers, the borders and the outline of the box; an inline box (and a table row)
  // draws them per fragment, an inline box with its text decoration lines.
  void DrawBackground(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) override;
  bool IsNthChild(const TOrvelElement* child, int32_t a, int32_t b, bool ofType,
                  const TOrvelCssSelectorList* selectors) override;
  bool IsNthLastChild(const TOrvelElement* child, int32_t a, int32_t b, bool ofType,
                      const TOrvelCssSelectorList* selectors) override;
  bool IsOnlyChild(const TOrvelElement* child, bool ofType) override;
  // The background this element paints, with the canvas background propagated (CSS 2.1 section
  // 14.2): a root without a background of its own paints its body's, and the body then paints none.
  // ownOnly asks for the element's own background alone. Null when there is nothing to paint.
  const TOrvelBackground* GetPaintedBackground(bool ownOnly) override;
  void ClearStyle() override {
    OwnStyle.Reset();
    ForgetVarSizes();
  }
  std::string GetDebugName() const override;

  // The list marker of the item whose content box is box: a shape, an image or the item's number;
  // nothing when it lies outside clip (when there is one), like the rest of the element's drawing.
  void DrawListMarker(TOrvelDC dc, const TOrvelPosition& box, TOrvelRenderItem& item,
                      const TOrvelPosition* clip = nullptr);
  // The marker text of a number in the element's list-style type.
  std::string GetListMarkerText(int32_t index) const;

 protected:
  // ReapplyStyles is merging the styles again (for a pseudo element: its owner's).
  bool IsRestyling() const { return FRestyling; }
  // The element's own presentational declarations, added with the helpers above; no children, no
  // side effects. Element classes with presentational attributes override it; the base adds none.
  virtual void AddPresentationalDeclarations() {}
  // Changes the element class makes to values just computed, before twins may share them (the
  // display of replaced elements); a function of the values, the declared values and the tag.
  virtual void AdjustComputedValues(TOrvelCssProperties& /*values*/) {}
  // The values of the elements of the anonymous boxes below this element's boxes, computed again:
  // they inherit from this element (nested ones from each other), so they change with it as a build
  // would compute them. Part of every recursive computation once the render tree stands.
  void ComputeAnonymousStyles();

  int32_t TagId = -1;   // string id of the tag name; -1 for an anonymous element
  int32_t IdAtom = -1;  // string id of the "id" attribute's value; -1 without

 private:
  // (These stand beside the two numbers above, where they take no padding: a page has an element
  // per paragraph, and one for each ::before and ::after.)
  // How many used selectors the element had at its last ParseAttributes: a restyle merges the
  // presentational declarations (PresentationStyle) back at that place.
  uint32_t PresentationalAt = 0;
  // The presentational declarations came outside the naming (PresentationName).
  bool FPresentationUnnamed = false;
  // Set while ReapplyStyles merges styles again: counters stay as the build set them.
  bool FRestyling = false;
  // The element of an anonymous box (CreateAnonymous).
  bool FAnonymous = false;

 protected:
  TOrvelStyleRef OwnStyle;        // the cascaded declared values; null for none
  TOrvelAttributeMap Attributes;  // by name, keys as they were set

 private:
  // The base answers for every node (GetUsedSelectors, FreeUsedSelectors): a word has none.
  friend class TOrvelElement;

  // The selectors that matched, shared with the elements that matched the same (the document's
  // TOrvelUsedSelectorLists keeps them). Only an element with tag is visited by the cascade, so
  // the words and spaces of a page keep no such link.
  const TOrvelUsedSelectorLists::TList* UsedSelectors = TOrvelUsedSelectorLists::Empty();
  // The presentational declarations of the last ParseAttributes: the document's copy, shared by
  // the elements whose attributes make the same, or (without a document or name) the element's
  // own, which it frees. One word: the low bit marks the element's own.
  class TPresentationStyle {
   public:
    TPresentationStyle() = default;
    TPresentationStyle(const TPresentationStyle&) = delete;
    TPresentationStyle& operator=(const TPresentationStyle&) = delete;
    ~TPresentationStyle() { Reset(); }
    const TOrvelStyle* Get() const { return reinterpret_cast<const TOrvelStyle*>(FBits & ~kOwnBit); }
    bool IsOwn() const { return (FBits & kOwnBit) != 0; }
    // The element's own declarations, to add to; null when they are the document's or none.
    TOrvelStyle* Own() const { return IsOwn() ? const_cast<TOrvelStyle*>(Get()) : nullptr; }
    void Share(const TOrvelStyle* style) {
      Reset();
      FBits = reinterpret_cast<uintptr_t>(style);
    }
    void Keep(std::unique_ptr<TOrvelStyle> style) {
      static_assert(alignof(TOrvelStyle) > kOwnBit);
      Reset();
      FBits = reinterpret_cast<uintptr_t>(style.release()) | kOwnBit;
    }
    void Reset() {
      if (IsOwn()) delete Get();
      FBits = 0;
    }

   private:
    static constexpr uintptr_t kOwnBit = 1;
    uintptr_t FBits = 0;
  };
  // What few elements set, in one block made on first use: a page has an element per paragraph and
  // per ::before and ::after, most of them without a class, a dynamic pseudo-class, presentational
  // attributes or custom properties. The lists live in the thread's arena, as the elements do.
  struct TRareTag {
    ORVEL_THREAD_NODE
    TOrvelCompactVector<std::string> ClassNames;  // the words of the "class" attribute in order
    TOrvelCompactVector<int32_t> ClassIds;        // their string ids, ascending, duplicates kept
    TOrvelCompactVector<int32_t> PseudoClasses;   // string ids of the dynamic pseudo-classes that hold
    TPresentationStyle PresentationStyle;         // null for none; the place they go is PresentationalAt
    // Names the presentational declarations: equal texts, equal declarations (the document's
    // interned copy, null without declarations; see FPresentationUnnamed).
    const std::string* PresentationName = nullptr;
    // What var() substitution learnt about the custom properties this element declares (and those
    // it inherits); see GetVarSizes.
    std::unique_ptr<TVarSizes> VarSizes;

    bool IsEmpty() const {
      return ClassNames.empty() && ClassIds.empty() && PseudoClasses.empty() && PresentationStyle.Get() == nullptr &&
             PresentationName == nullptr && VarSizes == nullptr;
    }
  };
  TRareTag& RareTag() const {
    if (FRareTag == nullptr) FRareTag.reset(new TRareTag);
    return *FRareTag;
  }
  // Lets the block go once nothing is left in it.
  void DropRareTagIfEmpty() const {
    if (FRareTag != nullptr && FRareTag->IsEmpty()) FRareTag.reset();
  }
  const std::string* PresentationName() const { return FRareTag != nullptr ? FRareTag->PresentationName : nullptr; }
  // The style changed: what var() substitution learnt goes (GetVarSizes).
  void ForgetVarSizes() const {
    if (FRareTag == nullptr || FRareTag->VarSizes == nullptr) return;
    FRareTag->VarSizes.reset();
    DropRareTagIfEmpty();
  }

  mutable std::unique_ptr<TRareTag> FRareTag;

  // How far a failed match reaches, so that the combinators stop searching where nothing can match.
  enum TMatchFailure : uint8_t {
    mfLocal,     // only this element fails
    mfSiblings,  // this element and every sibling before it fail
    mfComplete,  // this element, all its siblings and all its ancestors fail
  };

  // MatchSelector with the reach of a failure.
  int32_t MatchChain(const TOrvelCssSelector& selector, bool applyPseudo, TMatchFailure& failure);
  // MatchCompound with the reach of a failure: wider than this element only where the compound's
  // :is() list fails on it and as far as each of the list's selectors fails.
  int32_t MatchCompoundChain(const TOrvelCompoundSelector& compound, bool applyPseudo, TMatchFailure& failure);
  // The searches of the combinators: the matching element and its result, else null and the reach
  // of the failure. The ancestor search starts at this element (the parent of the one matched); the
  // sibling searches run on the parent of child and go from child towards the first child.
  TOrvelElement* SearchSelfAndAncestors(const TOrvelCssSelector& selector, bool applyPseudo, int32_t& result,
                                        TMatchFailure& failure);
  TOrvelElement* SearchAdjacentSibling(const TOrvelElement* child, const TOrvelCssSelector& selector, bool applyPseudo,
                                       int32_t& result, TMatchFailure& failure);
  TOrvelElement* SearchPrecedingSiblings(const TOrvelElement* child, const TOrvelCssSelector& selector,
                                         bool applyPseudo, int32_t& result, TMatchFailure& failure);
  // The presentational declarations are the document's interned copy (or none): they stay as long
  // as the document.
  bool PresentationInterned() const { return FRareTag == nullptr || !FRareTag->PresentationStyle.IsOwn(); }
  // The candidates of the element's key in the sheet, from the walk's table.
  TOrvelKeyCandidates& CandidatesOfKey(const TOrvelStylesheet& sheet);
  // Works them out for a key the walk has not met yet, and keeps them. Out of line: the walk meets
  // a key once and its elements many times.
  [[gnu::noinline]] TOrvelKeyCandidates& AddCandidatesOfKey(const TOrvelStylesheet& sheet);
  // The candidate selectors of the sheet for this element, in cascade order.
  void CollectCandidates(const TOrvelStylesheet& sheet, std::vector<const TOrvelCssSelector*>& candidates) const;
  // The walk of the children by ApplyStylesheet once this element's pass left rules for its
  // ::before or ::after element: each is handed its rules right before the walk enters it. Kept
  // out of line: most elements hand none, and their walk should not pay for it.
  [[gnu::noinline]] void ApplyStylesheetHandingOwnerRules(const TOrvelStylesheet& sheet);
  // The cascade of a sheet whose candidates for the key all match by the key alone.
  void ApplyKeyMatches(TOrvelKeyCandidates& keyed);
  // ApplySelectorTo of a selector known to match by the key alone.
  void ApplyKeyMatch(const TOrvelCssSelector& selector, TOrvelUsedSelectorLists::TScratch& usedSelectors);
  // ApplySelector, recording the match in the list of used selectors given.
  void ApplySelectorTo(const TOrvelCssSelector& selector, TOrvelUsedSelectorLists::TScratch& usedSelectors);
  // The shared list equal to list, from the document's table.
  const TOrvelUsedSelectorLists::TList* SharedUsedSelectors(std::span<const TOrvelUsedSelector> list);
  // The style of a matched rule, applied to what the match result targets. A rule for this element
  // (or a bare ::before/::after rule that matched this pseudo element) is merged at once. A rule
  // that targets this element's ::before or ::after element creates or removes it and is handed to
  // it, which merges it in its own cascade order. False when nothing took it.
  bool ApplyMatchedStyle(const TOrvelCssSelector& selector, int32_t match);
  // On a ::before/::after element: whether its owner's rule for it applies now.
  bool OwnerRuleApplies(const TOrvelCssSelector& selector);
  // Walks the children in order (or in reverse) for the nth tests.
  bool IsNthChildFrom(const TOrvelElement* child, int32_t a, int32_t b, bool ofType,
                      const TOrvelCssSelectorList* selectors, bool fromEnd);
  // The element's declared values come from its matched rules alone, so its computed values follow
  // from those, its parent's and its tag (see StyleSharing.h).
  bool SharesComputedValues() const;
  void ComputeOwnStyles(bool recursive);
  // ComputeStyles once the render tree stands: the anonymous boxes' values too, and what the new
  // values ask of the boxes. (Out of line: the first styling of a page takes the other way for
  // every element.)
  [[gnu::noinline]] void ComputeStylesOfBuiltPage(bool recursive);
  void ComputeChildStyles();
  // Clears and adds the presentational declarations (AddPresentationalDeclarations), naming them
  // with an interned text for the style-sharing cache (PresentationName).
  void CollectPresentationalDeclarations();
  // Adds one declaration to that name: kind, property and what the declaration was made from.
  void NamePresentation(char kind, int32_t propertyId, std::string_view payload);
  // One presentational declaration as a single numeric token.
  void AddNumericProperty(int32_t propertyId, int32_t tokenKind, float number, uint8_t numberType);

  // The declarations to add presentational ones to: the collection's while the attributes are read,
  // else the element's own copy (which no name covers).
  TOrvelStyle& PresentationTarget();
};

inline TOrvelHtmlTag* TOrvelElement::AsHtmlTag() {
  return FFlags.HtmlTag ? static_cast<TOrvelHtmlTag*>(this) : nullptr;
}
inline const TOrvelHtmlTag* TOrvelElement::AsHtmlTag() const {
  return FFlags.HtmlTag ? static_cast<const TOrvelHtmlTag*>(this) : nullptr;
}

}  // namespace orvel
