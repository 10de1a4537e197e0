// Orvel.HtmlTag: selector matching and the cascade.
//
// Matching runs from the rightmost compound leftwards. The combinators that search (descendant,
// adjacent and general sibling) know how far a failure reaches, so that a selector that cannot
// match anywhere above or before an element is not tried again at every ancestor or sibling: a
// descendant search that found no ancestor fails for every ancestor too, a sibling search that
// found no earlier sibling fails for every earlier sibling. Without that, a page could make a
// selector like "a b c d e f" cost the number of ways to pick its compounds among the ancestors.
#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <typeinfo>
#include <unordered_map>

#include "engine/base/CacheSwitch.h"
#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/base/WorkCounters.h"
#include "engine/css/MediaQuery.h"
#include "engine/css/Stylesheet.h"
#include "engine/dom/Document.h"
#include "engine/dom/HtmlTag.h"

namespace orvel {
namespace {

// A word or space node: passed over by the cascade and the structural selectors, also where a
// closed details element hid it.
bool IsTextRun(const TOrvelElement* element) { return element->IsTextNode(); }

bool AppliesNow(const TOrvelCssSelector& selector) { return selector.Media == nullptr || selector.Media->GetMatches(); }

// A compound made of nothing but a pseudo-element ("::before", "*::after"): it matches the pseudo
// element itself, never its owner.
bool IsBarePseudoElement(const TOrvelCompoundSelector& compound) {
  return compound.TagId == StarNameId && compound.Conditions.size() <= 1;
}

// The rule sets content: none (a string value "none").
bool DeclaresContentNone(const TOrvelStyle& style) {
  const TOrvelPropertyValue& content = style.GetProperty(osid_content);
  return content.Kind() == pvkString && content.Text() == "none";
}

// An item of counter-reset or counter-increment that is an integer; out-of-range numbers are
// clamped, so that every counter stays a 32-bit value.
bool ReadCounterValue(std::string_view text, int32_t& value) {
  const bool signed_ = !text.empty() && (text.front() == '+' || text.front() == '-');
  const bool negative = signed_ && text.front() == '-';
  const std::string_view digits = text.substr(signed_ ? 1 : 0);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  if (text.front() == '+') text.remove_prefix(1);
  int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  const bool fits = error == std::errc() && end == text.data() + text.size();
  if (!fits) number = negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  value = static_cast<int32_t>(
      std::clamp<int64_t>(number, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  return true;
}

// j is at an+b for some n >= 0.
bool IsAtStep(int64_t j, int32_t a, int32_t b) {
  const int64_t offset = j - b;
  if (a == 0) return offset == 0;
  if (offset != 0 && (offset > 0) != (a > 0)) return false;
  return offset % a == 0;
}

// Each id of an ascending list once (equal ids sit next to each other).
template <typename TVisit>
void ForEachDistinct(std::span<const int32_t> ids, TVisit visit) {
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i == 0 || ids[i] != ids[i - 1]) visit(ids[i]);
  }
}

// The candidates of the cascade, reused from element to element (the cascade runs on the GUI thread).
thread_local std::vector<const TOrvelCssSelector*> CascadeCandidates;
// The used selectors of the element being cascaded or restyled, before they are shared.
thread_local TOrvelUsedSelectorLists::TScratch CascadeUsed;
// The table of the elements without document.
thread_local TOrvelUsedSelectorLists DetachedUsedSelectorLists;

// The rules of the element whose candidates are being applied that target its ::before (or, with
// After, its ::after) element, in cascade order; Applies when they apply now. They are handed to the
// pseudo elements once all candidates are applied, since a later rule may still create or remove
// one.
struct TPseudoRule {
  const TOrvelCssSelector* Selector;
  bool After;
  bool Applies;
};
thread_local std::vector<TPseudoRule> PendingPseudoRules;

// A matched rule with a style for owner's ::before (or, with after, ::after) element: one that sets
// content none takes the element away, with the rules handed to it so far; another that applies now
// makes the element. Either way the rule waits to be handed to the element (see above).
void TakePseudoRule(TOrvelHtmlTag& owner, const TOrvelCssSelector& selector, bool after, bool none, bool applies) {
  if (!applies) {
    PendingPseudoRules.push_back({&selector, after, false});
    return;
  }
  TOrvelElement* pseudo = after ? owner.GetAfterElement(!none) : owner.GetBeforeElement(!none);
  if (!none) {
    PendingPseudoRules.push_back({&selector, after, true});
    return;
  }
  std::erase_if(PendingPseudoRules, [&](const TPseudoRule& rule) { return rule.After == after; });
  if (pseudo != nullptr) {
    // Removed while it still hangs below its owner, which takes hover and press off it.
    if (TOrvelDocument* document = owner.GetDocument())
      document->RemoveElement(pseudo, TOrvelPointerOnRemoval::MovesUp);
    owner.RemoveChild(pseudo);
  }
}

// The owners' rules that wait for their ::before/::after elements' passes, in the owners' cascade
// order, Used when they apply now. A pseudo element's own pass of the sheet, which the same walk
// makes among its owner's children, merges them with the bare ::before/::after rules that match it,
// by specificity and source order, and records them among its used selectors. They wait beside the
// walk rather than in the element, which would keep a word for them all its life.
//
// Only the owners on the way down from the root have rules waiting, each in a run of its own above
// its ancestors' runs: the rules for its ::before, then those for its ::after. The owner hands a
// pseudo element its part of the run right before the walk enters it, so that the pseudo element
// reads its rules in place, and cuts the list back to where its run began once its children are
// walked: the runs of the children are gone by the time the owner's ::after is reached.
struct TOwnerRulesOfWalk {
  std::vector<TOrvelUsedSelector> Waiting;
  const TOrvelElement* HandedTo = nullptr;  // the pseudo element the walk enters next, or null
  size_t HandedBegin = 0;                   // its rules: Waiting[HandedBegin, HandedEnd)
  size_t HandedEnd = 0;
};
thread_local TOwnerRulesOfWalk OwnerRulesOfWalk;

// The owner's rules handed to the pseudo element whose pass begins: none when it was handed none.
// They stay valid until the element hands rules of its own.
std::span<const TOrvelUsedSelector> TakeOwnerRules(const TOrvelElement& pseudo) {
  const TOwnerRulesOfWalk& rules = OwnerRulesOfWalk;
  if (rules.HandedTo != &pseudo) return {};
  return {rules.Waiting.data() + rules.HandedBegin, rules.Waiting.data() + rules.HandedEnd};
}

// The blocks of the rules that apply to the element whose candidates are being applied, in
// cascade order: merged into its declared values at once when all are known, so that each value
// is copied once instead of once per later rule.
thread_local std::vector<const TOrvelStyle*> CascadeStyles;
thread_local const TOrvelHtmlTag* CascadeStylesOf = nullptr;

// Gathers the blocks for the element from its start until Merge; an exception that leaves it
// before drops them, and stops the gathering.
class TCascadeStylesScope {
 public:
  explicit TCascadeStylesScope(TOrvelHtmlTag& element) : FElement(element) {
    CascadeStyles.clear();
    CascadeStylesOf = &element;
  }
  ~TCascadeStylesScope() {
    CascadeStylesOf = nullptr;
    CascadeStyles.clear();
  }
  void Merge() {
    CascadeStylesOf = nullptr;
    if (!CascadeStyles.empty()) FElement.MergeRuleStyles(CascadeStyles);
    CascadeStyles.clear();
  }
  TCascadeStylesScope(const TCascadeStylesScope&) = delete;
  TCascadeStylesScope& operator=(const TCascadeStylesScope&) = delete;

 private:
  TOrvelHtmlTag& FElement;
};

// The cascade order within one style sheet: ascending specificity (ids, then classes, then types),
// then source order.
bool CascadesBefore(const TOrvelCssSelector& a, const TOrvelCssSelector& b) {
  const TOrvelSpecificity& x = a.Specificity;
  const TOrvelSpecificity& y = b.Specificity;
  if (x.Ids != y.Ids) return x.Ids < y.Ids;
  if (x.Classes != y.Classes) return x.Classes < y.Classes;
  if (x.Types != y.Types) return x.Types < y.Types;
  return a.Order < b.Order;
}

// The candidates from several buckets, each in cascade order already, merged run by run into
// cascade order: fewer comparisons than sorting them whole. RunEnds holds where each run ends.
thread_local std::vector<const TOrvelCssSelector*> CascadeMergeBuffer;
void MergeCandidateRuns(std::vector<const TOrvelCssSelector*>& candidates, std::span<const size_t> runEnds) {
  const auto before = [](const TOrvelCssSelector* a, const TOrvelCssSelector* b) { return CascadesBefore(*a, *b); };
  std::vector<const TOrvelCssSelector*>& buffer = CascadeMergeBuffer;
  for (size_t run = 1; run < runEnds.size(); ++run) {
    const auto first = candidates.begin();
    const auto middle = first + static_cast<ptrdiff_t>(runEnds[run - 1]);
    const auto last = first + static_cast<ptrdiff_t>(runEnds[run]);
    buffer.resize(runEnds[run]);
    std::merge(first, middle, middle, last, buffer.begin(), before);
    std::copy(buffer.begin(), buffer.end(), first);
  }
}

// The flag of a pseudo-element condition in a compound on an element with tag id tagId: 0 when it
// rules the element out (another pseudo-element than ::before and ::after, or a lone ::before or
// ::after on any element but that pseudo element itself).
int32_t PseudoElementFlag(const TOrvelCompoundSelector& compound, const TOrvelAttrSelector& condition, int32_t tagId) {
  const bool after = condition.NameId == osid_after;
  if (!after && condition.NameId != osid_before) return 0;
  if (compound.Conditions.size() == 1 && compound.TagId == StarNameId &&
      tagId != (after ? osid_tag_after : osid_tag_before))
    return 0;
  return after ? kMatchAfter : kMatchBefore;
}

// The compound names a type other than the element's: the cheapest and most frequent failure,
// told before a call into the full match. It counts as a compound tested, as the full match does.
bool RejectedByType(const TOrvelCompoundSelector& compound, int32_t tagId) {
  if (compound.TagId == StarNameId || compound.TagId == tagId) return false;
  ++OrvelWork.SelectorSteps;
  return true;
}

// The tag, id and class ids of the ancestors of the element that the cascade is at, as a counting
// Bloom filter. A selector that needs an ancestor with a key the filter has never seen cannot
// match, and is dropped without walking the ancestors; a key that is there may still be a false
// positive, which the full match then settles.
class TAncestorFilter {
 public:
  bool Active() const { return FDepth > 0; }

  // Changes whenever a walk starts or ends: what was learnt under one number holds within its walk.
  uint64_t Walk() const { return FWalk; }

  // Entered for every element the cascade walks; the outermost one adds its own ancestors.
  void Enter(const TOrvelHtmlTag& element) {
    if (FDepth++ > 0) return;
    ++FWalk;
    for (const TOrvelElement* node = element.GetParent(); node != nullptr; node = node->GetParent()) {
      if (const TOrvelHtmlTag* ancestor = node->AsHtmlTag()) Add(*ancestor, 1);
    }
  }
  void Leave() {
    if (--FDepth > 0) return;
    FCounts.fill(0);
    ++FWalk;
  }
  // Around the walk of an element's children.
  void Add(const TOrvelHtmlTag& element, int delta) {
    Count(element.GetTagId(), delta);
    if (element.GetIdAtom() != -1) Count(element.GetIdAtom(), delta);
    ForEachDistinct(element.GetClassIds(), [&](int32_t classId) { Count(classId, delta); });
  }

  // False when some compound that the selector puts on an ancestor (left of descendant and child
  // combinators, up to the first sibling combinator) has a type, id or class no ancestor has.
  bool MayMatch(const TOrvelCssSelector& selector) const {
    for (const TOrvelCssSelector* part = &selector; part->Left != nullptr; part = part->Left.get()) {
      if (part->Combinator != kCombinatorDescendant && part->Combinator != kCombinatorChild) return true;
      const TOrvelCompoundSelector& compound = part->Left->Right;
      if (compound.TagId != StarNameId && !MayHave(compound.TagId)) return false;
      for (const TOrvelAttrSelector& condition : compound.Conditions) {
        if ((condition.Kind == askClass || condition.Kind == askId) && !MayHave(condition.NameId)) return false;
      }
    }
    return true;
  }

 private:
  static constexpr int kSlotBits = 12;
  static size_t Slot(int32_t id) { return (static_cast<uint32_t>(id) * 2654435761u) >> (32 - kSlotBits); }
  void Count(int32_t id, int delta) {
    if (id >= 0) FCounts[Slot(id)] += static_cast<uint32_t>(delta);  // -1 wraps back exactly
  }
  bool MayHave(int32_t id) const { return FCounts[Slot(id)] != 0; }

  // Per element at most one count per distinct key, so no count can wrap around.
  std::array<uint32_t, size_t{1} << kSlotBits> FCounts{};
  int32_t FDepth = 0;
  uint64_t FWalk = 0;
};

thread_local TAncestorFilter AncestorFilter;

// Keeps the filter in step with the cascade's walk, also when an exception leaves it.
class TAncestorScope {
 public:
  explicit TAncestorScope(const TOrvelHtmlTag& element) : FElement(element) { AncestorFilter.Enter(element); }
  ~TAncestorScope() {
    if (FChildren) AncestorFilter.Add(FElement, -1);
    AncestorFilter.Leave();
  }
  TAncestorScope(const TAncestorScope&) = delete;
  TAncestorScope& operator=(const TAncestorScope&) = delete;
  // Before the first child is matched; again at no cost.
  void EnterChildren() {
    if (FChildren) return;
    AncestorFilter.Add(FElement, 1);
    FChildren = true;
  }

 private:
  const TOrvelHtmlTag& FElement;
  bool FChildren = false;
};

// How far the search for the nearest earlier sibling that matches a selector got in one child
// list, while a sibling scope lives: Found is the answer for the child at ScannedTo (null when no
// child before it matches, or a failure that reaches every earlier sibling came after the last
// match).
struct TSiblingSearch {
  uint32_t Version = 0;
  int32_t ScannedTo = 0;
  TOrvelHtmlTag* Found = nullptr;
  int32_t Result = 0;  // Found's match result
};

struct TSiblingSearchKey {
  const TOrvelElement* Parent;
  const TOrvelCssSelector* Selector;
  bool ApplyPseudo;
  bool operator==(const TSiblingSearchKey&) const = default;
};

struct TSiblingSearchHash {
  size_t operator()(const TSiblingSearchKey& key) const {
    return std::hash<const void*>()(key.Parent) ^ (std::hash<const void*>()(key.Selector) * 31) ^
           static_cast<size_t>(key.ApplyPseudo);
  }
};

thread_local struct {
  uint64_t Generation = 0;
  std::unordered_map<TSiblingSearchKey, TSiblingSearch, TSiblingSearchHash> Searches;
} SiblingSearches;

// The answers of the searches among an element and its ancestors during one walk of the cascade
// over the tree: the children of an element ask for the same selectors from it, and nothing such a
// search reads changes during the walk (the element, its ancestors and their earlier siblings,
// which the walk has entered, and whose states, attributes and classes only change between walks;
// the walk adds and removes pseudo elements and generated words, which no search counts, and each
// within its owner's own pass, before its children ask). A direct-mapped table by the element the
// search starts at, the selector and applyPseudo: a later search that falls on the same slot
// replaces the answer, and an answer of another walk is no answer.
struct TAncestorSearch {
  uint64_t Walk = 0;  // TAncestorFilter::Walk() of the walk that found it; 0 for none
  TSiblingSearchKey Key{};
  TOrvelElement* Found = nullptr;
  int32_t Result = 0;
  uint8_t Failure = 0;  // a TOrvelHtmlTag::TMatchFailure
};
constexpr int kAncestorSearchSlotBits = 10;
thread_local std::array<TAncestorSearch, size_t{1} << kAncestorSearchSlotBits> AncestorSearches;

size_t AncestorSearchSlot(const TSiblingSearchKey& key) {
  const uint64_t mixed = (reinterpret_cast<uintptr_t>(key.Parent) * 0x9E3779B97F4A7C15ull) ^
                         (reinterpret_cast<uintptr_t>(key.Selector) * 0xC2B2AE3D27D4EB4Full) ^
                         (key.ApplyPseudo ? 1 : 0);
  return static_cast<size_t>(mixed >> (64 - kAncestorSearchSlotBits));
}

// The counts that :nth-child(An+B of S) needs in one child list, while a sibling scope lives:
// Before[i] is the number of counted children before position i that match S; the last entry is
// the number in the whole list.
struct TNthOfCounts {
  uint32_t Version = 0;
  std::vector<int32_t> Before;
};

struct TNthOfKey {
  const TOrvelElement* Parent;
  const TOrvelCssSelectorList* Selectors;
  bool operator==(const TNthOfKey&) const = default;
};

struct TNthOfHash {
  size_t operator()(const TNthOfKey& key) const {
    return std::hash<const void*>()(key.Parent) ^ (std::hash<const void*>()(key.Selectors) * 31);
  }
};

thread_local struct {
  uint64_t Generation = 0;
  std::unordered_map<TNthOfKey, TNthOfCounts, TNthOfHash> Counts;
} NthOfCounts;

// The media part of the sharing keys while a styling of a subtree runs: the host's media features
// stay as they are inside it, so they are told to the sharing once for the run, where it starts,
// not once per element.
struct TStylingMedia {
  int32_t Depth = 0;
  const TOrvelStyleSharing* Sharing = nullptr;  // null until the run asks
  const TOrvelContainer* Host = nullptr;
  uint32_t Key = 0;
};
thread_local TStylingMedia StylingMedia;

// One element's styling within the run, also when an exception leaves it.
class TStylingScope {
 public:
  TStylingScope() { ++StylingMedia.Depth; }
  ~TStylingScope() {
    if (--StylingMedia.Depth == 0) StylingMedia.Sharing = nullptr;
  }
  TStylingScope(const TStylingScope&) = delete;
  TStylingScope& operator=(const TStylingScope&) = delete;

  static uint32_t MediaKey(TOrvelStyleSharing& sharing, TOrvelContainer& host) {
    if (StylingMedia.Sharing != &sharing || StylingMedia.Host != &host) {
      StylingMedia.Key = sharing.MediaKey(host.GetMediaFeatures());
      StylingMedia.Sharing = &sharing;
      StylingMedia.Host = &host;
    }
    return StylingMedia.Key;
  }
};

}  // namespace

// Matching.

int32_t TOrvelHtmlTag::MatchSelectorList(const TOrvelCssSelectorList& list, bool applyPseudo) {
  // A query asks every element: most of them fail on the type, told without a call, and a selector
  // of one compound is that compound's match.
  for (const auto& selector : list) {
    if (RejectedByType(selector->Right, TagId)) continue;
    TMatchFailure failure;
    const int32_t m = selector->Left == nullptr ? MatchCompoundChain(selector->Right, applyPseudo, failure)
                                                : MatchChain(*selector, applyPseudo, failure);
    if (m != 0) return m;
  }
  return 0;
}

int32_t TOrvelHtmlTag::MatchSelector(const TOrvelCssSelector& selector, bool applyPseudo) {
  TMatchFailure failure;
  return MatchChain(selector, applyPseudo, failure);
}

int32_t TOrvelHtmlTag::MatchChain(const TOrvelCssSelector& selector, bool applyPseudo, TMatchFailure& failure) {
  failure = mfLocal;
  if (RejectedByType(selector.Right, TagId)) return 0;
  const int32_t r = MatchCompoundChain(selector.Right, applyPseudo, failure);
  if (r == 0 || selector.Left == nullptr) return r;
  TOrvelHtmlTag* parent = Parent != nullptr ? Parent->AsHtmlTag() : nullptr;
  if (parent == nullptr) {
    failure = mfComplete;
    return 0;
  }
  const TOrvelCssSelector& left = *selector.Left;
  int32_t found = 0;
  switch (selector.Combinator) {
    case kCombinatorDescendant:
      parent->SearchSelfAndAncestors(left, applyPseudo, found, failure);
      break;
    case kCombinatorChild:
      found = parent->MatchChain(left, applyPseudo, failure);
      if (found == 0) {
        if (failure != mfComplete) failure = mfLocal;
        return 0;
      }
      return r | found;
    case kCombinatorNextSibling:
      parent->SearchAdjacentSibling(this, left, applyPseudo, found, failure);
      break;
    case kCombinatorSubsequentSibling:
      parent->SearchPrecedingSiblings(this, left, applyPseudo, found, failure);
      break;
    default:
      return 0;
  }
  if (found == 0) return 0;
  return r | (found & kMatchDependsOnState);
}

TOrvelElement* TOrvelHtmlTag::SearchSelfAndAncestors(const TOrvelCssSelector& selector, bool applyPseudo,
                                                     int32_t& result, TMatchFailure& failure) {
  const auto search = [&]() -> TOrvelElement* {
    result = 0;
    for (TOrvelHtmlTag* node = this; node != nullptr;) {
      if (RejectedByType(selector.Right, node->TagId)) {  // a local failure: on to the parent
        node = node->Parent != nullptr ? node->Parent->AsHtmlTag() : nullptr;
        continue;
      }
      TMatchFailure nodeFailure;
      result = node->MatchChain(selector, applyPseudo, nodeFailure);
      if (result != 0) {
        failure = mfLocal;
        return node;
      }
      if (nodeFailure == mfComplete) break;
      node = node->Parent != nullptr ? node->Parent->AsHtmlTag() : nullptr;
    }
    // No ancestor matches: none of theirs can either, and siblings share them.
    failure = mfComplete;
    return nullptr;
  };
  if (!AncestorFilter.Active() || !OrvelCachesEnabled) return search();
  const uint64_t walk = AncestorFilter.Walk();
  const TSiblingSearchKey key{this, &selector, applyPseudo};
  const size_t slot = AncestorSearchSlot(key);
  if (const TAncestorSearch& kept = AncestorSearches[slot]; kept.Walk == walk && kept.Key == key) {
    result = kept.Result;
    failure = static_cast<TMatchFailure>(kept.Failure);
    return kept.Found;
  }
  // The search may ask for others first, which take slots: this one is kept after it.
  TOrvelElement* const node = search();
  AncestorSearches[slot] = {walk, key, node, result, failure};
  return node;
}

TOrvelElement* TOrvelHtmlTag::SearchAdjacentSibling(const TOrvelElement* child, const TOrvelCssSelector& selector,
                                                    bool applyPseudo, int32_t& result, TMatchFailure& failure) {
  result = 0;
  failure = mfLocal;
  const int32_t at = IndexOfChild(child);
  if (at < 0) return nullptr;
  for (int32_t i = at - 1; i >= 0; --i) {
    ++OrvelWork.SiblingSteps;
    TOrvelElement* sibling = Children[static_cast<size_t>(i)];
    if (IsTextRun(sibling)) continue;
    TOrvelHtmlTag* element = sibling->AsHtmlTag();
    if (element == nullptr) return nullptr;
    TMatchFailure siblingFailure;
    result = element->MatchChain(selector, applyPseudo, siblingFailure);
    if (result != 0) return element;
    // The sibling before any earlier sibling is itself earlier, so it fails the same way.
    if (siblingFailure != mfLocal) failure = mfSiblings;
    return nullptr;
  }
  return nullptr;
}

TOrvelElement* TOrvelHtmlTag::SearchPrecedingSiblings(const TOrvelElement* child, const TOrvelCssSelector& selector,
                                                      bool applyPseudo, int32_t& result, TMatchFailure& failure) {
  result = 0;
  failure = mfLocal;
  const int32_t at = IndexOfChild(child);
  if (at < 0) return nullptr;
  // One sibling's part of the search: its match, or whether its failure reaches every earlier one.
  const auto test = [&](int32_t i, int32_t& match, bool& blocks) -> TOrvelHtmlTag* {
    ++OrvelWork.SiblingSteps;
    match = 0;
    blocks = false;
    TOrvelElement* sibling = Children[static_cast<size_t>(i)];
    if (IsTextRun(sibling)) return nullptr;
    TOrvelHtmlTag* element = sibling->AsHtmlTag();
    if (element == nullptr) return nullptr;
    TMatchFailure siblingFailure;
    match = element->MatchChain(selector, applyPseudo, siblingFailure);
    blocks = match == 0 && siblingFailure != mfLocal;
    return element;
  };
  int32_t match = 0;
  bool blocks = false;
  if (TOrvelSiblingScope::Active()) {
    // A cascade or restyle asks for the children of a list in order: go forward from where the
    // search for an earlier child stopped, keeping the last match that no blocking failure followed.
    if (SiblingSearches.Generation != TOrvelSiblingScope::Generation()) {
      SiblingSearches.Searches.clear();
      SiblingSearches.Generation = TOrvelSiblingScope::Generation();
    }
    TSiblingSearch& search = SiblingSearches.Searches[{this, &selector, applyPseudo}];
    if (search.Version != GetChildrenVersion() || search.ScannedTo > at) search = {GetChildrenVersion(), 0, nullptr, 0};
    for (; search.ScannedTo < at; ++search.ScannedTo) {
      TOrvelHtmlTag* element = test(search.ScannedTo, match, blocks);
      if (match != 0) {
        search.Found = element;
        search.Result = match;
      } else if (blocks) {
        search.Found = nullptr;
      }
    }
    if (search.Found != nullptr) {
      result = search.Result;
      return search.Found;
    }
  } else {
    for (int32_t i = at - 1; i >= 0; --i) {
      TOrvelHtmlTag* element = test(i, match, blocks);
      if (match != 0) {
        result = match;
        return element;
      }
      if (blocks) break;
    }
  }
  // The earlier siblings have fewer siblings before them still.
  failure = mfSiblings;
  return nullptr;
}

TOrvelElement* TOrvelHtmlTag::FindMatchingAncestor(const TOrvelCssSelector& selector, bool applyPseudo,
                                                   bool& dependsOnState) {
  int32_t result = 0;
  TMatchFailure failure;
  TOrvelHtmlTag* parent = Parent != nullptr ? Parent->AsHtmlTag() : nullptr;
  TOrvelElement* found =
      parent != nullptr ? parent->SearchSelfAndAncestors(selector, applyPseudo, result, failure) : nullptr;
  dependsOnState = (result & kMatchDependsOnState) != 0;
  return found;
}

TOrvelElement* TOrvelHtmlTag::FindMatchingAdjacentSibling(const TOrvelElement* child, const TOrvelCssSelector& selector,
                                                          bool applyPseudo, bool& dependsOnState) {
  int32_t result = 0;
  TMatchFailure failure;
  TOrvelElement* found = SearchAdjacentSibling(child, selector, applyPseudo, result, failure);
  dependsOnState = (result & kMatchDependsOnState) != 0;
  return found;
}

TOrvelElement* TOrvelHtmlTag::FindMatchingPrecedingSibling(const TOrvelElement* child,
                                                           const TOrvelCssSelector& selector, bool applyPseudo,
                                                           bool& dependsOnState) {
  int32_t result = 0;
  TMatchFailure failure;
  TOrvelElement* found = SearchPrecedingSiblings(child, selector, applyPseudo, result, failure);
  dependsOnState = (result & kMatchDependsOnState) != 0;
  return found;
}

int32_t TOrvelHtmlTag::MatchCompound(const TOrvelCompoundSelector& compound, bool applyPseudo) {
  TMatchFailure failure;
  return MatchCompoundChain(compound, applyPseudo, failure);
}

int32_t TOrvelHtmlTag::MatchCompoundChain(const TOrvelCompoundSelector& compound, bool applyPseudo,
                                          TMatchFailure& failure) {
  ++OrvelWork.SelectorSteps;
  failure = mfLocal;
  if (compound.TagId != StarNameId && compound.TagId != TagId) return 0;
  int32_t flags = kMatchFound;
  for (const TOrvelAttrSelector& condition : compound.Conditions) {
    switch (condition.Kind) {
      case askClass:
        if (!std::ranges::binary_search(GetClassIds(), condition.NameId)) return 0;
        break;
      case askId:
        if (condition.NameId != IdAtom) return 0;
        break;
      case askPseudoElement: {
        const int32_t flag = PseudoElementFlag(compound, condition, TagId);
        if (flag == 0) return 0;
        flags |= flag;
        break;
      }
      case askPseudoClass:
        if (!applyPseudo) {
          flags |= kMatchDependsOnState;
        } else if (condition.NameId == osid_is && !condition.Selectors.empty()) {
          // The list fails on this element where each of its selectors does, and as far as the
          // nearest of their failures reaches: a combinator around it then stops searching there
          // instead of trying every selector of the list again on every ancestor.
          TMatchFailure narrowest = mfComplete;
          bool matched = false;
          for (const auto& selector : condition.Selectors) {
            TMatchFailure one;
            if (MatchChain(*selector, true, one) != 0) {
              matched = true;
              break;
            }
            narrowest = std::min(narrowest, one);
          }
          if (!matched) {
            failure = narrowest;
            return 0;
          }
        } else if (!MatchPseudoClass(condition)) {
          return 0;
        }
        break;
      default:
        if (!MatchAttributeCondition(condition)) return 0;
        break;
    }
  }
  return flags;
}

bool TOrvelHtmlTag::MatchPseudoClass(const TOrvelAttrSelector& condition) {
  const TOrvelCssSelectorList* selectors = condition.Selectors.empty() ? nullptr : &condition.Selectors;
  switch (condition.NameId) {
    case osid_only_child:
    case osid_only_of_type:
      return Parent != nullptr && Parent->IsOnlyChild(this, condition.NameId == osid_only_of_type);
    case osid_first_child:
    case osid_first_of_type:
      return Parent != nullptr && Parent->IsNthChild(this, 0, 1, condition.NameId == osid_first_of_type, nullptr);
    case osid_last_child:
    case osid_last_of_type:
      return Parent != nullptr && Parent->IsNthLastChild(this, 0, 1, condition.NameId == osid_last_of_type, nullptr);
    case osid_nth_child:
    case osid_nth_last_child:
    case osid_nth_of_type:
    case osid_nth_last_of_type: {
      if (Parent == nullptr || (condition.NthA == 0 && condition.NthB == 0)) return false;
      const bool ofType = condition.NameId == osid_nth_of_type || condition.NameId == osid_nth_last_of_type;
      const TOrvelCssSelectorList* of = ofType ? nullptr : selectors;
      if (condition.NameId == osid_nth_child || condition.NameId == osid_nth_of_type)
        return Parent->IsNthChild(this, condition.NthA, condition.NthB, ofType, of);
      return Parent->IsNthLastChild(this, condition.NthA, condition.NthB, ofType, of);
    }
    case osid_is:
      return selectors != nullptr && MatchSelectorList(*selectors, true) != 0;
    case osid_not:
      return !(selectors != nullptr && MatchSelectorList(*selectors, true) != 0);
    case osid_lang:
      return MatchLang(condition.Value);
    default:
      return std::ranges::find(GetPseudoClasses(), condition.NameId) != GetPseudoClasses().end();
  }
}

bool TOrvelHtmlTag::IsNthChild(const TOrvelElement* child, int32_t a, int32_t b, bool ofType,
                               const TOrvelCssSelectorList* selectors) {
  return IsNthChildFrom(child, a, b, ofType, selectors, false);
}

bool TOrvelHtmlTag::IsNthLastChild(const TOrvelElement* child, int32_t a, int32_t b, bool ofType,
                                   const TOrvelCssSelectorList* selectors) {
  return IsNthChildFrom(child, a, b, ofType, selectors, true);
}

bool TOrvelHtmlTag::IsNthChildFrom(const TOrvelElement* child, int32_t a, int32_t b, bool ofType,
                                   const TOrvelCssSelectorList* selectors, bool fromEnd) {
  const bool filtered = selectors != nullptr && !selectors->empty();
  if (!filtered) {
    // The places of the list answer without a walk.
    const int32_t at = IndexOfChild(child);
    if (at < 0) return false;
    const TOrvelChildPositions& positions = GetChildPositions();
    const TOrvelChildPositions::TPlace& place = positions.Places[static_cast<size_t>(at)];
    if (place.Ordinal == 0) return false;
    const int32_t index = ofType ? place.TypeOrdinal : place.Ordinal;
    const int32_t count = ofType ? place.TypeCount : positions.Count;
    return IsAtStep(fromEnd ? count - index + 1 : index, a, b);
  }
  // "of S" counts the siblings that match S, which no place of the list can tell; while a cascade
  // or restyle runs, they are counted once for the list.
  if (!ofType && TOrvelSiblingScope::Active()) {
    const int32_t at = IndexOfChild(child);
    if (at < 0 || IsTextRun(child) || child->IsPseudoElement()) return false;
    if (NthOfCounts.Generation != TOrvelSiblingScope::Generation()) {
      NthOfCounts.Counts.clear();
      NthOfCounts.Generation = TOrvelSiblingScope::Generation();
    }
    TNthOfCounts& counts = NthOfCounts.Counts[{this, selectors}];
    if (counts.Before.empty() || counts.Version != GetChildrenVersion()) {
      counts.Version = GetChildrenVersion();
      counts.Before.assign(Children.size() + 1, 0);
      for (size_t i = 0; i < Children.size(); ++i) {
        ++OrvelWork.SiblingSteps;
        const TOrvelElement* sibling = Children[i];
        const bool matches =
            !IsTextRun(sibling) && !sibling->IsPseudoElement() && Children[i]->MatchSelectorList(*selectors, true) != 0;
        counts.Before[i + 1] = counts.Before[i] + (matches ? 1 : 0);
      }
    }
    const auto position = static_cast<size_t>(at);
    if (counts.Before[position + 1] == counts.Before[position]) return false;
    const int64_t index = counts.Before[position] + 1;
    return IsAtStep(fromEnd ? counts.Before.back() - index + 1 : index, a, b);
  }
  const int32_t tagId = child->GetTagId();
  int64_t j = 1;
  const auto visit = [&](TOrvelElement* sibling, bool& result) {
    ++OrvelWork.SiblingSteps;
    if (IsTextRun(sibling) || sibling->IsPseudoElement()) return false;
    const bool skipped =
        ofType ? sibling->GetTagId() != tagId && !(filtered && sibling->MatchSelectorList(*selectors, true))
               : filtered && sibling->MatchSelectorList(*selectors, true) == 0;
    if (sibling == child) {
      result = !skipped && IsAtStep(j, a, b);
      return true;
    }
    if (!skipped) ++j;
    return false;
  };
  bool result = false;
  if (fromEnd) {
    for (auto it = Children.rbegin(); it != Children.rend(); ++it) {
      if (visit(*it, result)) return result;
    }
  } else {
    for (TOrvelElement* sibling : Children) {
      if (visit(sibling, result)) return result;
    }
  }
  return false;
}

bool TOrvelHtmlTag::IsOnlyChild(const TOrvelElement* child, bool ofType) {
  const int32_t at = IndexOfChild(child);
  const TOrvelChildPositions& positions = GetChildPositions();
  if (!ofType) return positions.Count <= 1;
  if (at >= 0 && positions.Places[static_cast<size_t>(at)].Ordinal != 0)
    return positions.Places[static_cast<size_t>(at)].TypeCount <= 1;
  // A node that is not counted itself: count the others of its tag.
  int32_t count = 0;
  for (const TOrvelElement* sibling : Children) {
    ++OrvelWork.SiblingSteps;
    if (IsTextRun(sibling) || sibling->IsPseudoElement()) continue;
    if (sibling->GetTagId() != child->GetTagId()) continue;
    if (++count > 1) return false;
  }
  return true;
}

bool TOrvelHtmlTag::MatchAttributeCondition(const TOrvelAttrSelector& condition) const {
  // Most elements have no attributes: no name to look up for them.
  if (Attributes.empty()) return false;
  const std::string* stored = FindAttribute(NameOfId(condition.NameId));
  if (stored == nullptr) return false;
  std::string lowered;
  std::string_view v = *stored;
  if (condition.CaseInsensitive) {
    lowered = AsciiLowerCase(v);
    v = lowered;
  }
  const std::string_view s = condition.Value;
  switch (condition.Operator) {
    case TOrvelAttrSelector::kPresence:
      return true;
    case TOrvelAttrSelector::kSuffix:
      return !s.empty() && v.ends_with(s);
    case TOrvelAttrSelector::kSubstring:
      return !s.empty() && v.find(s) != std::string_view::npos;
    case TOrvelAttrSelector::kEquals:
      return v == s;
    case TOrvelAttrSelector::kPrefix:
      return !s.empty() && v.starts_with(s);
    case TOrvelAttrSelector::kDashMatch:
      return v == s || (v.size() > s.size() && v.starts_with(s) && v[s.size()] == '-');
    case TOrvelAttrSelector::kIncludesWord: {
      if (s.empty()) return false;
      std::vector<std::string> words;
      SplitString(v, words, kHtmlWhitespace, "", "\"");
      return std::find(words.begin(), words.end(), s) != words.end();
    }
    default:
      return false;  // negative and unknown operators
  }
}

// The cascade.

void TOrvelHtmlTag::SortSelectorsBySpecificity(std::vector<const TOrvelCssSelector*>& list) {
  // CompareSpecificity's order (ids, then classes, then types), then the source order; spelled out
  // here because the cascade sorts for every element.
  std::sort(list.begin(), list.end(),
            [](const TOrvelCssSelector* a, const TOrvelCssSelector* b) { return CascadesBefore(*a, *b); });
}

void TOrvelHtmlTag::CollectCandidates(const TOrvelStylesheet& sheet,
                                      std::vector<const TOrvelCssSelector*>& candidates) const {
  candidates.clear();
  if (sheet.Indexed()) {
    constexpr size_t kMaxRuns = 16;
    std::array<size_t, kMaxRuns> runEnds;
    size_t buckets = 0;
    const auto add = [&](const TOrvelStylesheet::TSelectorBucket* bucket) {
      if (bucket == nullptr || bucket->empty()) return;
      candidates.insert(candidates.end(), bucket->begin(), bucket->end());
      if (buckets < kMaxRuns) runEnds[buckets] = candidates.size();
      ++buckets;
    };
    add(sheet.SelectorsByTag(TagId));
    // class="a a" must not apply the rules of .a twice.
    ForEachDistinct(GetClassIds(), [&](int32_t classId) { add(sheet.SelectorsByClass(classId)); });
    if (IdAtom != -1) add(sheet.SelectorsById(IdAtom));
    add(sheet.UniversalSelectors());
    // Each bucket is in cascade order already; only a mix of them needs merging (sorting, for an
    // element of very many classes).
    if (buckets > kMaxRuns)
      SortSelectorsBySpecificity(candidates);
    else if (buckets > 1)
      MergeCandidateRuns(candidates, std::span<const size_t>(runEnds.data(), buckets));
  } else {
    for (const auto& selector : sheet.Selectors) {
      const TOrvelCompoundSelector& right = selector->Right;
      if (right.TagId != StarNameId && right.TagId != TagId) continue;
      const TOrvelAttrSelector* first = right.Conditions.empty() ? nullptr : &right.Conditions.front();
      if (first == nullptr || first->Kind != askClass || std::ranges::binary_search(GetClassIds(), first->NameId))
        candidates.push_back(selector.get());
    }
  }
}

// The candidates of one key (the tag, the id and the distinct classes) in one sheet, worked out
// once per walk of the sheet over the tree for every element of the key. The candidates are a
// function of the key; so is the match of a selector that is one compound of a type, classes and
// an id, for which the first element of the key stands for all: a sheet of many rules of one class
// (or of common types) on many elements is then matched once, not once per element.
struct TOrvelKeyCandidates {
  // The candidates in cascade order, without those that fail by the key alone; Matched: matches by
  // the key alone.
  // ForPseudo: matched, for the element's ::before (or, with After, ::after) element rather than the
  // element; for those with a style, whether it sets content none and whether it applies now.
  struct TCandidate {
    const TOrvelCssSelector* Selector;
    bool Matched;
    bool ForPseudo = false;
    bool After = false;
    bool None = false;
    bool Applies = false;
  };
  std::vector<TCandidate> Candidates;
  // Every candidate matches by the key alone: an element of the key adds the same blocks and the
  // same used selectors, whatever else it is.
  bool AllMatched = true;
  // Some candidate with a style is for a pseudo element.
  bool ForPseudoElements = false;
  // When AllMatched: the blocks that apply, in cascade order; those of them that set counters.
  std::vector<const TOrvelStyle*> Applied;
  std::vector<const TOrvelStyle*> CounterBlocks;
  // What the elements of the key held before and after: used selectors, and declared values where
  // the block before is one of the document's merges (which it knows by address while it keeps it).
  std::unordered_map<const TOrvelUsedSelectorLists::TList*, const TOrvelUsedSelectorLists::TList*> UsedAfter;
  std::unordered_map<const TOrvelStyle*, TOrvelStyleRef> DeclaredAfter;
};

namespace {

// A selector whose match on an element depends on the element's tag, id and classes alone (a
// pseudo-element condition asks for the tag, where it stands alone, and otherwise only marks what the
// rule targets).
bool MatchesByKey(const TOrvelCssSelector& selector) {
  if (selector.Left != nullptr) return false;
  return std::all_of(
      selector.Right.Conditions.begin(), selector.Right.Conditions.end(), [](const TOrvelAttrSelector& condition) {
        return condition.Kind == askClass || condition.Kind == askId || condition.Kind == askPseudoElement;
      });
}

// The selector's last compound fails on every element with the tag, id and classes of the key
// through its type, a class, the id or a pseudo-element condition, whatever the element's
// ancestors, siblings, attributes and state: no element of the key can match it.
bool RuledOutByKey(const TOrvelCssSelector& selector, int32_t tagId, int32_t idAtom,
                   std::span<const int32_t> classIds) {
  const TOrvelCompoundSelector& compound = selector.Right;
  if (compound.TagId != StarNameId && compound.TagId != tagId) return true;
  return std::any_of(compound.Conditions.begin(), compound.Conditions.end(), [&](const TOrvelAttrSelector& condition) {
    switch (condition.Kind) {
      case askClass:
        return !std::ranges::binary_search(classIds, condition.NameId);
      case askId:
        return condition.NameId != idAtom;
      case askPseudoElement:
        return PseudoElementFlag(compound, condition, tagId) == 0;
      default:
        return false;
    }
  });
}

// The blocks that set counters (the cascade opens or counts them on every element they apply to).
const TOrvelPropertyIdSet kCounterProperties{osid_counter_reset, osid_counter_increment};

struct TKeyHash {
  using is_transparent = void;
  size_t operator()(std::span<const int32_t> key) const {
    size_t hash = key.size();
    for (const int32_t id : key) hash = hash * 0x9E3779B97F4A7C15ull + static_cast<uint32_t>(id);
    return hash;
  }
};
struct TKeyEqual {
  using is_transparent = void;
  bool operator()(std::span<const int32_t> a, std::span<const int32_t> b) const {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
};

// The keys' candidates of the walk under way (the cascade runs on the GUI thread), and the entry
// that answered last: elements of one key mostly follow each other in the walk (the siblings of a
// list or of prose, with their pseudo elements between them, which take other roads), and their
// key is told from that entry's key without building and hashing a key of their own.
class TKeyTable {
 public:
  using TMap = std::unordered_map<std::vector<int32_t>, std::unique_ptr<TOrvelKeyCandidates>, TKeyHash, TKeyEqual>;

  // The entry of the element's key (its tag, its id and its distinct classes in order).
  TOrvelKeyCandidates* Find(int32_t tag, int32_t id, std::span<const int32_t> classIds) {
    if (FLast != nullptr && HasKey(FLast->first, tag, id, classIds)) return FLast->second.get();
    std::vector<int32_t>& key = FScratch;
    key.assign({tag, id});
    ForEachDistinct(classIds, [&](int32_t classId) { key.push_back(classId); });
    const auto found = FEntries.find(std::span<const int32_t>(key));
    if (found == FEntries.end()) return nullptr;
    FLast = &*found;
    return found->second.get();
  }
  // The entries of a key's UsedAfter and DeclaredAfter that answered its last element: the elements
  // of a key mostly follow each other and start alike. (Kept here for the key met last, rather than
  // in every key's candidates.)
  struct TLastStart {
    const TOrvelKeyCandidates* Keyed = nullptr;
    std::pair<const TOrvelUsedSelectorLists::TList* const, const TOrvelUsedSelectorLists::TList*>* Used = nullptr;
    std::pair<const TOrvelStyle* const, TOrvelStyleRef>* Declared = nullptr;
  };
  TLastStart& LastStart(const TOrvelKeyCandidates& keyed) {
    if (FLastStart.Keyed != &keyed) FLastStart = {&keyed, nullptr, nullptr};
    return FLastStart;
  }
  // Keeps the candidates of the key that Find last missed.
  TOrvelKeyCandidates& Add(std::unique_ptr<TOrvelKeyCandidates> candidates) {
    FLast = &*FEntries.emplace(FScratch, std::move(candidates)).first;
    return *FLast->second;
  }
  void Clear() {
    FLast = nullptr;
    FLastStart = {};
    FEntries.clear();
  }

 private:
  static bool HasKey(std::span<const int32_t> key, int32_t tag, int32_t id, std::span<const int32_t> classIds) {
    if (key[0] != tag || key[1] != id) return false;
    size_t at = 2;
    bool same = true;
    ForEachDistinct(classIds, [&](int32_t classId) { same = same && at < key.size() && key[at++] == classId; });
    return same && at == key.size();
  }

  TMap FEntries;
  const TMap::value_type* FLast = nullptr;  // an entry of FEntries, or null
  TLastStart FLastStart;
  std::vector<int32_t> FScratch;            // the key that Find built last
};
thread_local TKeyTable KeyCandidates;

// The pass of the walk's sheet over a ::before or ::after element without id and classes, whose
// candidates in the sheet all match by its tag alone: what it starts from (its owner's rules for
// it, its used selectors and its declared values, a block of the document's table or none) decides
// every block it adds, in order, and so the used selectors and declared values it ends with. The
// twins of a page's alike elements start alike: the first one's pass stands for theirs, and they
// only add the blocks again, for what adding makes besides declared values (the generated content
// and the counters, which read the element's place).
struct TPseudoPassStart {
  int32_t Tag;
  const TOrvelUsedSelectorLists::TList* UsedBefore;
  const TOrvelStyle* DeclaredBefore;
  std::span<const TOrvelUsedSelector> OwnerRules;
};

struct TPseudoPassKey {
  explicit TPseudoPassKey(const TPseudoPassStart& start)
      : Tag(start.Tag),
        UsedBefore(start.UsedBefore),
        DeclaredBefore(start.DeclaredBefore),
        OwnerRules(start.OwnerRules.begin(), start.OwnerRules.end()) {}
  TPseudoPassStart Start() const { return {Tag, UsedBefore, DeclaredBefore, OwnerRules}; }
  int32_t Tag;
  const TOrvelUsedSelectorLists::TList* UsedBefore;
  const TOrvelStyle* DeclaredBefore;
  std::vector<TOrvelUsedSelector> OwnerRules;
};

struct TPseudoPassHash {
  using is_transparent = void;
  size_t operator()(const TPseudoPassStart& start) const {
    size_t hash = static_cast<uint32_t>(start.Tag);
    const auto mix = [&](size_t value) { hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2); };
    mix(std::hash<const void*>()(start.UsedBefore));
    mix(std::hash<const void*>()(start.DeclaredBefore));
    for (const TOrvelUsedSelector& rule : start.OwnerRules)
      mix(std::hash<const void*>()(rule.Selector) * 2 + (rule.Used ? 1 : 0));
    return hash;
  }
  size_t operator()(const TPseudoPassKey& key) const { return (*this)(key.Start()); }
};

struct TPseudoPassEqual {
  using is_transparent = void;
  static bool Equal(const TPseudoPassStart& a, const TPseudoPassStart& b) {
    return a.Tag == b.Tag && a.UsedBefore == b.UsedBefore && a.DeclaredBefore == b.DeclaredBefore &&
           std::equal(a.OwnerRules.begin(), a.OwnerRules.end(), b.OwnerRules.begin(), b.OwnerRules.end(),
                      [](const TOrvelUsedSelector& x, const TOrvelUsedSelector& y) {
                        return x.Selector == y.Selector && x.Used == y.Used && x.ViaOwner == y.ViaOwner;
                      });
  }
  bool operator()(const TPseudoPassKey& a, const TPseudoPassKey& b) const { return Equal(a.Start(), b.Start()); }
  bool operator()(const TPseudoPassStart& a, const TPseudoPassKey& b) const { return Equal(a, b.Start()); }
  bool operator()(const TPseudoPassKey& a, const TPseudoPassStart& b) const { return Equal(a.Start(), b); }
};

// What the pass did: the blocks it added in order, its used selectors and declared values after.
struct TPseudoPass {
  std::vector<const TOrvelStyle*> Added;
  const TOrvelUsedSelectorLists::TList* UsedAfter;
  TOrvelStyleRef DeclaredAfter;
};

// The pseudo elements' passes of the walk under way, and for ::before and for ::after the entry that
// answered last: the twins of a run of alike owners start alike, and are told from that entry's
// start without hashing theirs.
class TPseudoPassTable {
 public:
  using TMap = std::unordered_map<TPseudoPassKey, TPseudoPass, TPseudoPassHash, TPseudoPassEqual>;

  const TPseudoPass* Find(const TPseudoPassStart& start) {
    const TMap::value_type*& last = FLast[start.Tag == osid_tag_after ? 1 : 0];
    if (last != nullptr && TPseudoPassEqual::Equal(start, last->first.Start())) return &last->second;
    const auto found = FEntries.find(start);
    if (found == FEntries.end()) return nullptr;
    last = &*found;
    return &found->second;
  }
  void Add(TPseudoPassKey start, TPseudoPass pass) { FEntries.emplace(std::move(start), std::move(pass)); }
  void Clear() {
    FLast = {};
    FEntries.clear();
  }

 private:
  TMap FEntries;
  std::array<const TMap::value_type*, 2> FLast{};  // entries of FEntries, or null
};
thread_local TPseudoPassTable PseudoPasses;

}  // namespace

TOrvelKeyCandidates& TOrvelHtmlTag::CandidatesOfKey(const TOrvelStylesheet& sheet) {
  if (TOrvelKeyCandidates* found = KeyCandidates.Find(TagId, IdAtom, GetClassIds())) return *found;
  return AddCandidatesOfKey(sheet);
}

TOrvelKeyCandidates& TOrvelHtmlTag::AddCandidatesOfKey(const TOrvelStylesheet& sheet) {
  auto made = std::make_unique<TOrvelKeyCandidates>();
  std::vector<const TOrvelCssSelector*>& candidates = CascadeCandidates;
  CollectCandidates(sheet, candidates);
  for (const TOrvelCssSelector* selector : candidates) {
    if (!MatchesByKey(*selector)) {
      // A candidate that its last compound's key parts rule out is no candidate: the buckets
      // give every rule whose last compound names one of the key's parts, and most of those
      // name other parts too.
      if (RuledOutByKey(*selector, TagId, IdAtom, GetClassIds())) continue;
      made->Candidates.push_back({selector, false});
      made->AllMatched = false;
      continue;
    }
    TMatchFailure failure;
    const int32_t m = MatchChain(*selector, false, failure);
    if (m == 0) continue;
    const bool forPseudo = (m & (kMatchBefore | kMatchAfter)) != 0 && !IsBarePseudoElement(selector->Right);
    if (forPseudo && selector->Style != nullptr) {
      made->Candidates.push_back(
          {selector, true, true, (m & kMatchAfter) != 0, DeclaresContentNone(*selector->Style), AppliesNow(*selector)});
      made->ForPseudoElements = true;
      continue;
    }
    made->Candidates.push_back({selector, true, forPseudo});
    if (forPseudo || selector->Style == nullptr || !AppliesNow(*selector)) continue;
    made->Applied.push_back(selector->Style);
    if (selector->Style->HoldsAny(kCounterProperties)) made->CounterBlocks.push_back(selector->Style);
  }
  return KeyCandidates.Add(std::move(made));
}

void TOrvelHtmlTag::ApplyKeyMatches(TOrvelKeyCandidates& keyed) {
  if (keyed.Candidates.empty()) return;
  TKeyTable::TLastStart& last = KeyCandidates.LastStart(keyed);
  if (last.Used == nullptr || last.Used->first != UsedSelectors)
    last.Used = &*keyed.UsedAfter.try_emplace(UsedSelectors, nullptr).first;
  const TOrvelUsedSelectorLists::TList*& usedAfter = last.Used->second;
  if (usedAfter == nullptr) {
    TOrvelUsedSelectorLists::TScratch& used = CascadeUsed;
    used.assign(UsedSelectors->begin(), UsedSelectors->end());
    for (const TOrvelKeyCandidates::TCandidate& candidate : keyed.Candidates)
      used.emplace_back(candidate.Selector, candidate.Selector->Style != nullptr && AppliesNow(*candidate.Selector));
    usedAfter = SharedUsedSelectors(used);
  }
  UsedSelectors = usedAfter;
  if (keyed.ForPseudoElements) {
    for (const TOrvelKeyCandidates::TCandidate& rule : keyed.Candidates) {
      if (rule.ForPseudo && rule.Selector->Style != nullptr)
        TakePseudoRule(*this, *rule.Selector, rule.After, rule.None, rule.Applies);
    }
  }
  if (keyed.Applied.empty()) return;
  ForgetVarSizes();
  if (Document != nullptr && PresentationInterned() && (!OwnStyle || OwnStyle.Kept())) {
    if (last.Declared == nullptr || last.Declared->first != OwnStyle.Get())
      last.Declared = &*keyed.DeclaredAfter.try_emplace(OwnStyle.Get()).first;
    TOrvelStyleRef& after = last.Declared->second;
    if (after) {
      OwnStyle = after;
    } else {
      MergeRuleStyles(keyed.Applied);
      after = OwnStyle;
    }
  } else {
    MergeRuleStyles(keyed.Applied);
  }
  for (const TOrvelStyle* block : keyed.CounterBlocks) ApplyCounterProperties(*block);
}

void TOrvelHtmlTag::ApplyStylesheet(const TOrvelStylesheet& sheet) {
  // The walk over the tree begins here: the sheet's blocks are about to be merged, and what the
  // walk learns of the keys is its own.
  const bool walkStarts = !AncestorFilter.Active();
  if (walkStarts) {
    if (Document != nullptr) Document->DeclaredBlocks.UseSheet(sheet);
    KeyCandidates.Clear();
    PseudoPasses.Clear();
    OwnerRulesOfWalk.Waiting.clear();
    OwnerRulesOfWalk.HandedTo = nullptr;
  }
  TAncestorScope scope(*this);
  const TOrvelSiblingScope siblingScope;
  // A pseudo element takes its candidates in turn with its owner's rules for it, and makes its
  // content from the blocks it adds: it matches its own, or repeats a twin's pass.
  const bool pseudo = TagId == osid_tag_before || TagId == osid_tag_after;
  const std::span<const TOrvelUsedSelector> ownerRules =
      pseudo ? TakeOwnerRules(*this) : std::span<const TOrvelUsedSelector>();
  TOrvelKeyCandidates* keyed = OrvelCachesEnabled && !pseudo && ownerRules.empty() ? &CandidatesOfKey(sheet) : nullptr;
  const TPseudoPass* twinPass = nullptr;
  std::optional<TPseudoPassKey> passToKeep;
  if (pseudo && OrvelCachesEnabled && IdAtom == -1 && GetClassIds().empty() && Document != nullptr &&
      PresentationInterned() && (!OwnStyle || OwnStyle.Kept())) {
    const TPseudoPassStart start{TagId, UsedSelectors, OwnStyle.Get(), ownerRules};
    twinPass = PseudoPasses.Find(start);
    if (twinPass == nullptr) {
      if (const TOrvelKeyCandidates& own = CandidatesOfKey(sheet); own.AllMatched && !own.ForPseudoElements)
        passToKeep.emplace(start);
    }
  }
  // Rules for this element's pseudo elements may wait to be handed to them.
  bool handsPseudoRules = false;
  if (twinPass != nullptr) {
    UsedSelectors = twinPass->UsedAfter;
    TCascadeStylesScope styles(*this);
    for (const TOrvelStyle* block : twinPass->Added) AddStyle(*block);
    if (!twinPass->Added.empty()) OwnStyle = twinPass->DeclaredAfter;
  } else if (keyed != nullptr && keyed->AllMatched) {
    handsPseudoRules = keyed->ForPseudoElements;
    // Applying may create pseudo elements, but never runs another cascade, so the lists stay intact.
    if (handsPseudoRules) PendingPseudoRules.clear();
    ApplyKeyMatches(*keyed);
  } else {
    if (keyed == nullptr) CollectCandidates(sheet, CascadeCandidates);
    handsPseudoRules = true;
    PendingPseudoRules.clear();
    TOrvelUsedSelectorLists::TScratch& used = CascadeUsed;
    used.assign(UsedSelectors->begin(), UsedSelectors->end());
    TCascadeStylesScope styles(*this);
    if (keyed != nullptr) {
      for (const TOrvelKeyCandidates::TCandidate& candidate : keyed->Candidates) {
        if (candidate.Matched && !candidate.ForPseudo)
          ApplyKeyMatch(*candidate.Selector, used);
        else
          ApplySelectorTo(*candidate.Selector, used);
      }
    } else if (ownerRules.empty()) {
      for (const TOrvelCssSelector* selector : CascadeCandidates) ApplySelectorTo(*selector, used);
    } else {
      // A pseudo element: its owner's rules for it and its own take turns by cascade order, so that
      // "p::before" beats a later "::before" as it beats a later "*" on p itself.
      auto next = ownerRules.begin();
      const auto applyOwnerRule = [&] {
        used.push_back(*next);
        if (next->Used) AddStyle(*next->Selector->Style);
        ++next;
      };
      for (const TOrvelCssSelector* selector : CascadeCandidates) {
        while (next != ownerRules.end() && CascadesBefore(*next->Selector, *selector)) applyOwnerRule();
        ApplySelectorTo(*selector, used);
      }
      while (next != ownerRules.end()) applyOwnerRule();
    }
    std::vector<const TOrvelStyle*> added;
    if (passToKeep) added = CascadeStyles;
    styles.Merge();
    if (used.size() != UsedSelectors->size()) UsedSelectors = SharedUsedSelectors(used);
    if (passToKeep) PseudoPasses.Add(std::move(*passToKeep), TPseudoPass{std::move(added), UsedSelectors, OwnStyle});
  }
  // The rules for this element's pseudo elements go to those that the candidates left in place.
  if (handsPseudoRules && !PendingPseudoRules.empty()) {
    scope.EnterChildren();
    ApplyStylesheetHandingOwnerRules(sheet);
  } else {
    // The filter takes this element's keys for the children that are matched: an element of words
    // alone (a pseudo element's generated text) needs none.
    for (TOrvelElement* child : Children) {
      if (IsTextRun(child)) continue;
      scope.EnterChildren();
      child->ApplyStylesheet(sheet);
    }
  }
  if (walkStarts) {
    KeyCandidates.Clear();
    PseudoPasses.Clear();
  }
}

void TOrvelHtmlTag::ApplyStylesheetHandingOwnerRules(const TOrvelStylesheet& sheet) {
  // This element's run of the waiting list: [runBegin, runMiddle) for its ::before,
  // [runMiddle, runEnd) for its ::after.
  TOwnerRulesOfWalk& rules = OwnerRulesOfWalk;
  std::vector<TOrvelUsedSelector>& waiting = rules.Waiting;
  const size_t runBegin = waiting.size();
  for (const TPseudoRule& rule : PendingPseudoRules) {
    if (!rule.After) waiting.emplace_back(rule.Selector, rule.Applies, true);
  }
  const size_t runMiddle = waiting.size();
  for (const TPseudoRule& rule : PendingPseudoRules) {
    if (rule.After) waiting.emplace_back(rule.Selector, rule.Applies, true);
  }
  const size_t runEnd = waiting.size();
  PendingPseudoRules.clear();
  const auto hand = [&](TOrvelElement& pseudoElement, size_t begin, size_t end) {
    rules.HandedTo = &pseudoElement;
    rules.HandedBegin = begin;
    rules.HandedEnd = end;
    pseudoElement.ApplyStylesheet(sheet);
    rules.HandedTo = nullptr;
  };
  // The ::before element is the first child and the ::after element the last. (A pseudo element
  // without tag has no pass that takes rules.)
  TOrvelElement* const before = GetBeforeElement(false);
  TOrvelElement* const after = GetAfterElement(false);
  TOrvelElement* const* child = Children.begin();
  TOrvelElement* const* const end = after != nullptr ? Children.end() - 1 : Children.end();
  if (before != nullptr) {
    hand(*before, runBegin, runMiddle);
    ++child;
  }
  for (; child != end; ++child) {
    if (!IsTextRun(*child)) (*child)->ApplyStylesheet(sheet);
  }
  if (after != nullptr) hand(*after, runMiddle, runEnd);
  // The children's runs are gone already; this one goes too.
  waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(runBegin), waiting.end());
}

void TOrvelHtmlTag::MergeRuleStyles(std::span<const TOrvelStyle* const> styles) {
  if (Document != nullptr && PresentationInterned())
    Document->DeclaredBlocks.Merge(OwnStyle, styles);
  else if (!styles.empty())
    OwnStyle.Mutable().MergeFrom(styles);
}

void TOrvelHtmlTag::ApplySelector(const TOrvelCssSelector& selector) {
  TOrvelUsedSelectorLists::TScratch used(UsedSelectors->begin(), UsedSelectors->end());
  ApplySelectorTo(selector, used);
  if (used.size() != UsedSelectors->size()) UsedSelectors = SharedUsedSelectors(used);
}

void TOrvelHtmlTag::ApplySelectorTo(const TOrvelCssSelector& selector, TOrvelUsedSelectorLists::TScratch& usedSelectors) {
  if (AncestorFilter.Active() && OrvelCachesEnabled && !AncestorFilter.MayMatch(selector)) return;
  TMatchFailure failure;
  const int32_t m = MatchChain(selector, false, failure);
  if (m == 0) return;
  usedSelectors.emplace_back(&selector, false);
  const size_t used = usedSelectors.size() - 1;
  const bool applies =
      AppliesNow(selector) && ((m & kMatchDependsOnState) == 0 || MatchChain(selector, true, failure) != 0);
  if (!applies) {
    // A rule for a pseudo element that a change of state may apply later: the pseudo element keeps
    // it among its used selectors, in its place.
    if ((m & (kMatchBefore | kMatchAfter)) != 0 && !IsBarePseudoElement(selector.Right) && selector.Style != nullptr)
      TakePseudoRule(*this, selector, (m & kMatchAfter) != 0, false, false);
    return;
  }
  if (ApplyMatchedStyle(selector, m)) usedSelectors[used].Used = true;
}

void TOrvelHtmlTag::ApplyKeyMatch(const TOrvelCssSelector& selector, TOrvelUsedSelectorLists::TScratch& usedSelectors) {
  // What ApplySelectorTo does with a match that depends on nothing but the key.
  usedSelectors.emplace_back(&selector, false);
  if (selector.Style == nullptr || !AppliesNow(selector)) return;
  AddStyle(*selector.Style);
  usedSelectors.back().Used = true;
}

const TOrvelUsedSelectorLists::TList* TOrvelHtmlTag::SharedUsedSelectors(std::span<const TOrvelUsedSelector> list) {
  return (Document != nullptr ? Document->UsedSelectorLists : DetachedUsedSelectorLists).Intern(list);
}

bool TOrvelHtmlTag::ApplyMatchedStyle(const TOrvelCssSelector& selector, int32_t match) {
  if (selector.Style == nullptr) return false;
  const TOrvelStyle& style = *selector.Style;
  if ((match & (kMatchBefore | kMatchAfter)) == 0 || IsBarePseudoElement(selector.Right)) {
    // A rule for this element, or a bare ::before/::after rule, which matched this pseudo element.
    AddStyle(style);
    return true;
  }
  TakePseudoRule(*this, selector, (match & kMatchAfter) != 0, DeclaresContentNone(style), true);
  return true;
}

bool TOrvelHtmlTag::OwnerRuleApplies(const TOrvelCssSelector& selector) {
  TOrvelHtmlTag* owner = Parent != nullptr ? Parent->AsHtmlTag() : nullptr;
  if (owner == nullptr || !AppliesNow(selector)) return false;
  TMatchFailure failure;
  const int32_t m = owner->MatchChain(selector, false, failure);
  return m != 0 && ((m & kMatchDependsOnState) == 0 || owner->MatchChain(selector, true, failure) != 0);
}

void TOrvelHtmlTag::AddStyle(const TOrvelStyle& style) {
  if (CascadeStylesOf == this)
    CascadeStyles.push_back(&style);
  else
    OwnStyle.Mutable().MergeFrom(style);
  ForgetVarSizes();
  // Few blocks set counters: the others are told by two bits, without a call.
  if (!FRestyling && (style.Holds(osid_counter_reset) || style.Holds(osid_counter_increment)))
    ApplyCounterProperties(style);
}

void TOrvelHtmlTag::ApplyCounterProperties(const TOrvelStyle& style) {
  const TOrvelPropertyValue& reset = style.GetProperty(osid_counter_reset);
  const bool resets = reset.Kind() == pvkStringList;
  const TOrvelPropertyValue& items = resets ? reset : style.GetProperty(osid_counter_increment);
  if (items.Kind() != pvkStringList) return;
  const std::span<const std::string> list = items.StringList();
  for (size_t i = 0; i < list.size(); ++i) {
    const int32_t nameId = InternName(list[i]);
    int32_t value = resets ? 0 : 1;
    if (i + 1 < list.size() && ReadCounterValue(list[i + 1], value)) ++i;
    if (resets)
      ResetCounter(nameId, value);
    else
      IncrementCounter(nameId, value);
  }
}

bool TOrvelHtmlTag::SharesComputedValues() const {
  // A pseudo element's declared values come from its owner's rules for it and its own matched rules,
  // all of which its used selectors record in order, with whether each applied: it shares as any
  // other element (its generated words are children, not values).
  return Document != nullptr && Parent != nullptr && !FPresentationUnnamed &&
         (!FAnonymous || PresentationName() != nullptr);
}

void TOrvelHtmlTag::ComputeStyles(bool recursive) {
  // Before the render tree is built no box stands anywhere yet: the first styling needs no check.
  if (Document == nullptr || Document->GetRootRenderItem() == nullptr) {
    ComputeOwnStyles(recursive);
    return;
  }
  ComputeStylesOfBuiltPage(recursive);
}

void TOrvelHtmlTag::ComputeStylesOfBuiltPage(bool recursive) {
  // Held until the new values are in, to tell whether the box is still laid out and placed alike.
  const TOrvelValuesRef before = Values;
  ComputeOwnStyles(recursive);
  if (recursive) ComputeAnonymousStyles();
  if (Values->Values.LaysOutAlike(before->Values)) return;
  Document->LayoutWanted = true;
  if (!Document->DynamicRestyle) return;
  ++Document->LayoutValuesGeneration;
  // Boxes made, or left out, or given their content by the values of the last build stand for a
  // page that is no more: a hover that opens a menu is to show the menu.
  if (!Values->Values.BuildsAlike(before->Values)) Document->WantBoxTree();
}

void TOrvelHtmlTag::ComputeOwnStyles(bool recursive) {
  const TStylingScope styling;
  bool shares = SharesComputedValues();
  // Most elements have no attributes at all (and pseudo elements never have): no search for them.
  if (const std::string* inlineStyle = Attributes.empty() ? nullptr : FindAttribute("style");
      inlineStyle != nullptr && !inlineStyle->empty()) {
    OwnStyle.Mutable().ParseDeclarationsText(*inlineStyle, "");
    ForgetVarSizes();
    shares = false;
  }
  // What the element resolves against its own values it resolves in a block of its own: var() here,
  // calc() that waits for its font's metrics in the computation. var() reads custom properties of
  // this element and its ancestors, which no key holds; the calc() is resolved by the computation,
  // which an element that took its twin's block by key would skip, keeping its declared values as
  // they were parsed.
  if (OwnStyle && OwnStyle->HoldsVar()) {
    OwnStyle.Mutable().ResolveVariables(*this);
    shares = false;
  }
  if (OwnStyle && OwnStyle->MayDefer()) {
    OwnStyle.Mutable();
    shares = false;
  }
  // Every computation fills a new block (or takes a twin's): a block that children were computed
  // from, or that the cache keeps, is never written again.
  TOrvelStyleSharing* sharing = shares && OrvelCachesEnabled ? &Document->StyleSharing : nullptr;
  TOrvelSharingKey key;
  if (sharing != nullptr) {
    TOrvelContainer* host = GetContainer();
    key = {Parent->GetValuesBlock().Get(),
           UsedSelectors,
           PresentationName(),
           &typeid(*this),
           TagId,
           PresentationName() != nullptr ? static_cast<uint32_t>(PresentationalAt) : 0,
           host != nullptr ? TStylingScope::MediaKey(*sharing, *host) : 0};
    if (TOrvelValuesRef twin = sharing->Find(key)) {
      ++OrvelWork.SharedValues;
      SetValuesBlock(std::move(twin));
      if (recursive) ComputeChildStyles();
      return;
    }
  }
  ++OrvelWork.ComputedValues;
  // The text children follow once the block is computed: their block is made from it.
  Values = TOrvelSharedValues::Create();
  const TOrvelComputedReads reads = Values->Values.Compute(*this, Document);
  AdjustComputedValues(Values->Values);
  if (Document != nullptr && OrvelCachesEnabled) {
    // Other inputs often compute the same: then the kept block serves, and the children of
    // elements that differed find their twins again.
    if (TOrvelValuesRef same = Document->StyleSharing.FindEqual(Values->Values)) Values = std::move(same);
    // Values that measured an ancestor hold for this element alone, not for its key.
    if (sharing != nullptr && !reads.Ancestors)
      sharing->Keep(Values, key, Parent->GetValuesBlock());
    else
      Document->StyleSharing.KeepValues(Values);
  }
  if (reads.Viewport) {
    Values->ReadsViewport = true;
    if (Document != nullptr) Document->ValuesReadViewport = true;
  }
  SetValuesBlock(Values);
  if (recursive) ComputeChildStyles();
}

void TOrvelHtmlTag::ComputeChildStyles() {
  for (TOrvelElement* child : Children) child->ComputeStyles(true);
}

void TOrvelHtmlTag::ReapplyStyles() {
  const TOrvelSiblingScope siblingScope;
  for (TOrvelElement* child : Children) {
    if (!IsTextRun(child)) child->ReapplyStyles();
  }
  OwnStyle.Reset();
  ForgetVarSizes();
  // The declarations come back in the order of the first cascade: the rules matched before the
  // presentational attributes were read, those attributes, then the rest.
  FRestyling = true;
  TCascadeStylesScope styles(*this);
  const auto addPresentational = [this] {
    if (const TOrvelStyle& presentational = GetPresentationalStyle(); !presentational.IsEmpty())
      CascadeStyles.push_back(&presentational);
  };
  TOrvelUsedSelectorLists::TScratch& usedSelectors = CascadeUsed;
  usedSelectors.assign(UsedSelectors->begin(), UsedSelectors->end());
  const size_t presentationalAt = std::min<size_t>(PresentationalAt, usedSelectors.size());
  // Whether a build would make this element's ::before and ::after: the last of its rules for each
  // that applies says so, content none taking the element away.
  bool makesBefore = false;
  bool makesAfter = false;
  for (size_t i = 0; i < usedSelectors.size(); ++i) {
    if (i == presentationalAt) addPresentational();
    TOrvelUsedSelector& used = usedSelectors[i];
    used.Used = false;
    if (used.ViaOwner) {
      used.Used = OwnerRuleApplies(*used.Selector);
      if (used.Used) AddStyle(*used.Selector->Style);
      continue;
    }
    if (!AppliesNow(*used.Selector)) continue;
    TMatchFailure failure;
    const int32_t m = MatchChain(*used.Selector, false, failure);
    if (m == 0) continue;
    if ((m & kMatchDependsOnState) != 0 && MatchChain(*used.Selector, true, failure) == 0) continue;
    const TOrvelCssSelector& selector = *used.Selector;
    if ((m & (kMatchBefore | kMatchAfter)) != 0 && !IsBarePseudoElement(selector.Right)) {
      // The pseudo element merges this rule itself; here it counts as applied, as in a build.
      if (selector.Style == nullptr) continue;
      ((m & kMatchAfter) != 0 ? makesAfter : makesBefore) = !DeclaresContentNone(*selector.Style);
      used.Used = true;
      continue;
    }
    used.Used = ApplyMatchedStyle(selector, m);
  }
  if (presentationalAt == usedSelectors.size()) addPresentational();
  styles.Merge();
  // Counters stay as the build set them, and generated content counted with them: a rule that sets
  // counters and applies now where it did not (or no longer applies) has the tree built anew, which
  // counts afresh.
  bool countersChange = false;
  for (size_t i = 0; i < usedSelectors.size() && !countersChange; ++i) {
    const TOrvelStyle* style = usedSelectors[i].Selector->Style;
    countersChange = usedSelectors[i].Used != (*UsedSelectors)[i].Used && style != nullptr &&
                     (style->Holds(osid_counter_reset) || style->Holds(osid_counter_increment));
  }
  UsedSelectors = SharedUsedSelectors(usedSelectors);
  FRestyling = false;
  if (Document != nullptr && (countersChange || (GetBeforeElement(false) != nullptr) != makesBefore ||
                              (GetAfterElement(false) != nullptr) != makesAfter))
    Document->WantBoxTree();
}

}  // namespace orvel
