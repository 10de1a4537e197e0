#include "engine/dom/Element.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <unordered_map>

#include "engine/base/CacheSwitch.h"
#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/base/WorkCounters.h"
#include "engine/dom/Document.h"
#include "engine/dom/ElBeforeAfter.h"
#include "engine/dom/ElText.h"
#include "engine/layout/tree/RenderItem.h"

namespace orvel {
namespace {

// The generated-content module's factory from the start; tests may put another in its place.
TOrvelPseudoElementFactory PseudoElementFactory = CreateBeforeAfterElement;

// Counters add and store in 32 bits without wrapping around.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  return static_cast<int32_t>(
      std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

const TOrvelElement::TCounter* FindOwnCounter(std::span<const TOrvelElement::TCounter> counters, int32_t nameId) {
  for (const TOrvelElement::TCounter& counter : counters) {
    if (counter.first == nameId) return &counter;
  }
  return nullptr;
}

bool IsTableDisplay(uint8_t display) {
  return display == dispInlineTable || (display >= dispTable && display <= dispTableRowGroup);
}

// The box class of a display; false for none.
bool RenderItemKindOf(uint8_t display, TOrvelRenderItemKind& kind) {
  switch (display) {
    case dispNone:
      return false;
    case dispInline:
    case dispInlineText:
      kind = rikInline;
      break;
    case dispInlineTable:
    case dispTable:
      kind = rikTable;
      break;
    case dispTableColumn:
    case dispTableColumnGroup:
    case dispTableFooterGroup:
    case dispTableHeaderGroup:
    case dispTableRowGroup:
      kind = rikTablePart;
      break;
    case dispTableRow:
      kind = rikTableRow;
      break;
    case dispFlex:
    case dispInlineFlex:
      kind = rikFlex;
      break;
    case dispGrid:
    case dispInlineGrid:
      kind = rikGrid;
      break;
    default:  // block, inline-block, list-item, table-caption, table-cell, flow-root
      kind = rikBlock;
      break;
  }
  return true;
}

// A node that the structural pseudo-classes count among its siblings.
bool IsCountedSibling(const TOrvelElement* node) { return !node->IsTextNode() && !node->IsPseudoElement(); }

// How far the search of counters() for the nearest earlier sibling that holds a counter got in one
// child list, while a sibling scope lives: the holder among the children before ScannedTo.
struct TCounterSearch {
  uint32_t Version = 0;
  int32_t ScannedTo = 0;
  const TOrvelElement* Holder = nullptr;
};

struct TCounterSearchKey {
  const TOrvelElement* Parent;
  int32_t NameId;
  bool operator==(const TCounterSearchKey&) const = default;
};

struct TCounterSearchHash {
  size_t operator()(const TCounterSearchKey& key) const {
    return std::hash<const void*>()(key.Parent) ^ (static_cast<size_t>(key.NameId) * 0x9E3779B97F4A7C15ull);
  }
};

thread_local struct {
  uint64_t Generation = 0;
  std::unordered_map<TCounterSearchKey, TCounterSearch, TCounterSearchHash> Searches;
} CounterSearches;

}  // namespace

void RegisterPseudoElementFactory(TOrvelPseudoElementFactory factory) { PseudoElementFactory = factory; }

std::string CounterToText(int32_t value, std::string_view style) {
  const int32_t type = IndexInList(style, kListStyleTypes);
  return type >= 0 ? ListMarkerText(value, static_cast<uint8_t>(type)) : std::to_string(value);
}

TOrvelElement::TOrvelElement(TOrvelDocument* document) : Document(document), Values(TOrvelSharedValues::Initial()) {}

TOrvelElement::TOrvelElement(TOrvelDocument* document, TSharedValues)
    : Document(document),
      Values(TOrvelValuesRef::Uncounted(TOrvelSharedValues::Initial()->TextChild().Get())),
      FFlags{.TextValues = true} {}

void TOrvelElement::SetParent(TOrvelElement* parent) {
  Parent = parent;
  if (FFlags.TextValues && !FFlags.PrivateTextValues) FollowParentValues();
}

void TOrvelElement::FollowParentValues() {
  // The link is not counted: the parent's block keeps its text block alive, and the parent points
  // its followers anew whenever it changes blocks. A page has a word or space node per word, and
  // none of them then counts its block up on the way in nor down when the page goes.
  if (FFlags.PrivateTextValues)
    Values.Reset();
  else
    Values.Forget();
  FFlags.PrivateTextValues = false;
  const TOrvelValuesRef& block =
      Parent != nullptr ? Parent->Values->TextChild() : TOrvelSharedValues::Initial()->TextChild();
  Values = TOrvelValuesRef::Uncounted(block.Get());
}

void TOrvelElement::CountValuesLink() {
  if (!FFlags.TextValues || FFlags.PrivateTextValues) return;
  TOrvelSharedValues* block = Values.Forget();
  FFlags.PrivateTextValues = true;
  Values = TOrvelValuesRef(block);
}

void TOrvelElement::SetValuesBlock(TOrvelValuesRef values) {
  Values = std::move(values);
  for (TOrvelElement* child : Children) {
    if (child->FFlags.TextValues && !child->FFlags.PrivateTextValues) child->FollowParentValues();
  }
}

TOrvelCssProperties& TOrvelElement::MutableCss() {
  if (FFlags.TextValues && !FFlags.PrivateTextValues) {
    // A follower's block is its parent's text block, never its own to change.
    TOrvelSharedValues* followed = Values.Forget();
    FFlags.PrivateTextValues = true;
    SetValuesBlock(followed->Copy());
  } else if (!Values->MakePrivate()) {
    FFlags.PrivateTextValues = FFlags.TextValues;
    TOrvelValuesRef copy = Values->Copy();
    if (Document != nullptr) Document->KeepValuesToCallEnd(Values);
    SetValuesBlock(std::move(copy));
  }
  return Values->Values;
}

TOrvelElement::~TOrvelElement() {
  if (FFlags.TextValues && !FFlags.PrivateTextValues) Values.Forget();  // not counted, so not counted down
}

bool TOrvelElement::IsInFlow() const {
  const TOrvelCssProperties& css = *GetCss();
  return css.Position != posAbsolute && css.Position != posFixed && css.Display != dispNone;
}

bool TOrvelElement::IsInlineLevel() const {
  switch (GetCss()->Display) {
    case dispInline:
    case dispInlineBlock:
    case dispInlineTable:
    case dispInlineText:
    case dispInlineFlex:
    case dispInlineGrid:
      return true;
    default:
      return false;
  }
}

bool TOrvelElement::IsAtomicInline() const {
  const uint8_t d = GetCss()->Display;
  return d == dispInlineBlock || d == dispInlineTable || d == dispInlineFlex || d == dispInlineGrid;
}

bool TOrvelElement::IsBlockLevel() const {
  const uint8_t d = GetCss()->Display;
  return d == dispBlock || d == dispListItem || d == dispTable || d == dispFlex || d == dispGrid || d == dispFlowRoot;
}

bool TOrvelElement::EstablishesBlockContext() const {
  const TOrvelCssProperties& css = *GetCss();
  const uint8_t d = css.Display;
  if (d == dispBlock && Parent != nullptr) {
    const uint8_t p = Parent->GetCss()->Display;
    if (p == dispFlex || p == dispInlineFlex || p == dispGrid || p == dispInlineGrid) return true;
  }
  switch (d) {
    case dispInlineBlock:
    case dispTableCaption:
    case dispTableCell:
    case dispFlex:
    case dispInlineFlex:
    case dispGrid:
    case dispInlineGrid:
    case dispFlowRoot:
      return true;
    default:
      return IsRoot() || css.Float != efNone || css.Position == posAbsolute || css.Position == posFixed ||
             css.Overflow != 0;
  }
}

bool TOrvelElement::IsPseudoElement() const {
  const int32_t tag = GetTagId();
  return tag == osid_tag_before || tag == osid_tag_after;
}

TOrvelElement* TOrvelElement::CreatePseudoElement(bool isBefore) {
  if (PseudoElementFactory == nullptr || Document == nullptr) return nullptr;
  std::unique_ptr<TOrvelElement> made = PseudoElementFactory(*Document, isBefore);
  if (made == nullptr) return nullptr;
  return AdoptGenerated(std::move(made), isBefore && !Children.empty() ? Children.front() : nullptr);
}

TOrvelElement* TOrvelElement::AdoptGenerated(std::unique_ptr<TOrvelElement> node, TOrvelElement* before) {
  if (node == nullptr) return nullptr;
  node->FFlags.Generated = true;
  // A node of the page (registered: the cascade reaches no other) joins the document's owners
  // before its first generated child comes, kept or not: should the child operations throw, it is
  // listed and marked all the same, so that it leaves the list when it is freed. A generated owner
  // is reached through its own owner.
  if (!FFlags.OwnsGenerated) {
    if (!FFlags.Generated && Document != nullptr) Document->NoteGeneratedOwner(this);
    FFlags.OwnsGenerated = true;
  }
  // The node is this one's only once it is among the children: until then, and when it is not
  // kept, it goes with the unique pointer.
  const bool kept =
      (before != nullptr ? InsertChildBefore(node.get(), before) : AppendChild(node.get())) && node->Parent == this;
  if (!kept) return nullptr;
  return node.release();
}

void DeleteOwnedGenerated(TOrvelElement& node) {
  ForEachOwnedGenerated(node, [](TOrvelElement* generated) { delete generated; });
}

// Counters.

void TOrvelElement::ResetCounter(int32_t nameId, int32_t value) {
  TOrvelCompactVector<TCounter>& counters = Rare().Counters;
  for (TCounter& counter : counters) {
    if (counter.first == nameId) {
      counter.second = value;
      return;
    }
  }
  counters.emplace_back(nameId, value);
}

bool TOrvelElement::FindCounter(int32_t nameId, TOrvelElement*& owner, int32_t& value) {
  for (TOrvelElement* node = this; node != nullptr; node = node->Parent) {
    if (const TCounter* counter = FindOwnCounter(node->OwnCounters(), nameId)) {
      owner = node;
      value = counter->second;
      return true;
    }
  }
  owner = nullptr;
  value = 0;
  return false;
}

void TOrvelElement::IncrementCounter(int32_t nameId, int32_t delta) {
  TOrvelElement* owner = nullptr;
  int32_t value = 0;
  if (FindCounter(nameId, owner, value)) {
    owner->ResetCounter(nameId, SaturatingAdd(value, delta));
    return;
  }
  // A counter nobody holds opens on the parent, so that the siblings share it; a pseudo element
  // counts for its owner, so it opens the counter beside the owner.
  TOrvelElement* node = IsPseudoElement() && Parent != nullptr ? Parent : this;
  if (node->Parent != nullptr) node = node->Parent;
  node->ResetCounter(nameId, delta);
}

std::string TOrvelElement::GetCounterText(std::string_view name, std::string_view style) {
  TOrvelElement* owner = nullptr;
  int32_t value = 0;
  FindCounter(InternName(name), owner, value);
  return CounterToText(value, style);
}

std::vector<TOrvelElement*> TOrvelElement::GetPrecedingSiblings() const {
  if (Parent == nullptr) return {};
  const TChildList& siblings = Parent->Children;
  const int32_t at = Parent->IndexOfChild(this);
  return {siblings.begin(), at < 0 ? siblings.end() : siblings.begin() + at};
}

const TOrvelElement* TOrvelElement::FindEarlierCounterHolder(const TOrvelElement* child, int32_t nameId) const {
  const int32_t at = IndexOfChild(child);
  if (at < 0) return nullptr;
  const auto holds = [&](const TOrvelElement* sibling) {
    ++OrvelWork.CounterSteps;
    return !sibling->IsPseudoElement() && FindOwnCounter(sibling->OwnCounters(), nameId) != nullptr;
  };
  if (TOrvelSiblingScope::Active()) {
    // Continue the search of an earlier child of this list: the children before it hold what
    // they held then.
    if (CounterSearches.Generation != TOrvelSiblingScope::Generation()) {
      CounterSearches.Searches.clear();
      CounterSearches.Generation = TOrvelSiblingScope::Generation();
    }
    TCounterSearch& search = CounterSearches.Searches[{this, nameId}];
    if (search.Version != FChildrenVersion || search.ScannedTo > at) search = {FChildrenVersion, 0, nullptr};
    for (; search.ScannedTo < at; ++search.ScannedTo) {
      const TOrvelElement* sibling = Children[static_cast<size_t>(search.ScannedTo)];
      if (holds(sibling)) search.Holder = sibling;
    }
    return search.Holder;
  }
  for (int32_t i = at - 1; i >= 0; --i) {
    if (holds(Children[static_cast<size_t>(i)])) return Children[static_cast<size_t>(i)];
  }
  return nullptr;
}

int32_t TOrvelElement::IndexOfChild(const TOrvelElement* child) const {
  const auto isAt = [&](int32_t at) {
    return at >= 0 && static_cast<size_t>(at) < Children.size() && Children[static_cast<size_t>(at)] == child;
  };
  if (child == nullptr) return -1;
  if (isAt(child->FSiblingPosition)) return child->FSiblingPosition;
  // The list changed since the positions were last written: write them all again.
  for (size_t i = 0; i < Children.size(); ++i) {
    ++OrvelWork.SiblingSteps;
    Children[i]->FSiblingPosition = static_cast<int32_t>(i);
  }
  return isAt(child->FSiblingPosition) ? child->FSiblingPosition : -1;
}

const TOrvelChildPositions& TOrvelElement::GetChildPositions() const {
  std::unique_ptr<TOrvelChildPositions>& kept = Rare().ChildPositions;
  if (kept != nullptr && kept->Version == FChildrenVersion && OrvelCachesEnabled) return *kept;
  if (kept == nullptr) kept = std::make_unique<TOrvelChildPositions>();
  TOrvelChildPositions& positions = *kept;
  positions.Version = FChildrenVersion;
  positions.Count = 0;
  positions.Places.assign(Children.size(), {});
  // The counted children by tag, in a table indexed by the tag's id (ids are small and dense; -1,
  // no tag, is the first slot), reused from list to list and left all zero again.
  thread_local std::vector<int32_t> ofType;
  const auto slot = [](int32_t tagId) -> int32_t& {
    const auto index = static_cast<size_t>(std::max(tagId, -1) + 1);
    if (index >= ofType.size()) ofType.resize(std::max(index + 1, ofType.size() * 2), 0);
    return ofType[index];
  };
  for (size_t i = 0; i < Children.size(); ++i) {
    ++OrvelWork.SiblingSteps;
    const TOrvelElement* child = Children[i];
    child->FSiblingPosition = static_cast<int32_t>(i);
    if (!IsCountedSibling(child)) continue;
    positions.Places[i].Ordinal = ++positions.Count;
    positions.Places[i].TypeOrdinal = ++slot(child->GetTagId());
  }
  for (size_t i = 0; i < Children.size(); ++i) {
    if (positions.Places[i].Ordinal != 0) positions.Places[i].TypeCount = slot(Children[i]->GetTagId());
  }
  for (size_t i = 0; i < Children.size(); ++i) {
    if (positions.Places[i].Ordinal != 0) slot(Children[i]->GetTagId()) = 0;
  }
  return positions;
}

std::string TOrvelElement::GetCountersText(std::span<const std::string> arguments) {
  if (arguments.size() < 2) return {};
  const int32_t nameId = InternName(arguments[0]);
  const std::string separator = TrimChars(arguments[1], "\"'");
  const std::string style = arguments.size() > 2 ? TrimChars(arguments[2], " \n\r\t\f") : std::string();
  std::vector<std::string> texts;  // innermost first
  for (TOrvelElement* node = this; node != nullptr; node = node->Parent) {
    if (const TCounter* counter = FindOwnCounter(node->OwnCounters(), nameId)) {
      texts.push_back(CounterToText(counter->second, style));
      continue;
    }
    if (node->Parent == nullptr) continue;
    if (const TOrvelElement* holder = node->Parent->FindEarlierCounterHolder(node, nameId))
      texts.push_back(CounterToText(FindOwnCounter(holder->OwnCounters(), nameId)->second, style));
  }
  if (texts.empty()) return CounterToText(0, style);
  std::string text;
  for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
    if (it != texts.rbegin()) text += separator;
    text += *it;
  }
  return text;
}

// The neutral defaults of the virtual operations.

void TOrvelElement::SelectAll(const TOrvelCssSelector& /*selector*/, std::vector<TOrvelElement*>& /*list*/) {}
bool TOrvelElement::AppendChild(TOrvelElement* /*child*/) { return false; }
bool TOrvelElement::InsertChildBefore(TOrvelElement* /*child*/, TOrvelElement* /*before*/) { return false; }
bool TOrvelElement::RemoveChild(TOrvelElement* /*child*/) { return false; }
void TOrvelElement::ClearChildren() {}
int32_t TOrvelElement::GetIdAtom() const { return -1; }
int32_t TOrvelElement::GetTagId() const { return -1; }
std::string TOrvelElement::GetTagName() const { return {}; }
void TOrvelElement::SetTagName(std::string_view /*name*/) {}
void TOrvelElement::AppendData(std::string_view /*text*/) {}
void TOrvelElement::SetAttribute(std::string_view /*name*/, std::string_view /*value*/) {}
std::string TOrvelElement::GetAttribute(std::string_view /*name*/, std::string_view defaultValue) const {
  return std::string(defaultValue);
}
void TOrvelElement::ApplyStylesheet(const TOrvelStylesheet& /*sheet*/) {}
void TOrvelElement::ReapplyStyles() {}
void TOrvelElement::ComputeStyles(bool /*recursive*/) {}
int32_t TOrvelElement::MatchSelectorList(const TOrvelCssSelectorList& /*list*/, bool /*applyPseudo*/) { return 0; }
int32_t TOrvelElement::MatchSelector(const TOrvelCssSelector& /*selector*/, bool /*applyPseudo*/) { return 0; }
int32_t TOrvelElement::MatchCompound(const TOrvelCompoundSelector& /*compound*/, bool /*applyPseudo*/) { return 0; }
TOrvelElement* TOrvelElement::FindMatchingAncestor(const TOrvelCssSelector& /*selector*/, bool /*applyPseudo*/,
                                                   bool& /*dependsOnState*/) {
  return nullptr;
}
bool TOrvelElement::HasAncestor(const TOrvelElement* element) const {
  for (const TOrvelElement* node = Parent; node != nullptr; node = node->Parent) {
    if (node == element) return true;
  }
  return false;
}
TOrvelElement* TOrvelElement::FindMatchingAdjacentSibling(const TOrvelElement* /*child*/,
                                                          const TOrvelCssSelector& /*selector*/, bool /*applyPseudo*/,
                                                          bool& /*dependsOnState*/) {
  return nullptr;
}
TOrvelElement* TOrvelElement::FindMatchingPrecedingSibling(const TOrvelElement* /*child*/,
                                                           const TOrvelCssSelector& /*selector*/, bool /*applyPseudo*/,
                                                           bool& /*dependsOnState*/) {
  return nullptr;
}
bool TOrvelElement::SetPseudoClass(int32_t /*id*/, bool /*on*/) { return false; }
bool TOrvelElement::IsWhiteSpace() const { return false; }
bool TOrvelElement::IsSpace() const { return false; }
bool TOrvelElement::IsComment() const { return false; }
bool TOrvelElement::IsBody() const { return false; }
bool TOrvelElement::IsLineBreak() const { return false; }
bool TOrvelElement::IsText() const { return false; }
bool TOrvelElement::IsReplaced() const { return false; }
bool TOrvelElement::OnMouseOver() { return false; }
bool TOrvelElement::OnMouseLeave() { return false; }
bool TOrvelElement::OnLButtonDown() { return false; }
bool TOrvelElement::OnLButtonUp(bool /*isClick*/) { return false; }
bool TOrvelElement::OnDoubleClick() { return false; }
bool TOrvelElement::OnClick() { return false; }
void TOrvelElement::OnFocus() {}
void TOrvelElement::OnBlur() {}
bool TOrvelElement::OnKeyDown(uint16_t /*key*/, uint32_t /*shift*/) { return false; }
bool TOrvelElement::OnTextInput(std::string_view /*text*/) { return false; }
bool TOrvelElement::CanFocus() const { return false; }
bool TOrvelElement::OnMouseMove(float /*x*/, float /*y*/) { return false; }
bool TOrvelElement::OnMouseWheel(int32_t /*delta*/) { return false; }
void TOrvelElement::AppendTextContent(std::string& /*text*/) const {}
std::string TOrvelElement::GetText() const { return {}; }
std::string TOrvelElement::GetTextContent() const {
  std::string text;
  AppendTextContent(text);
  return text;
}
void TOrvelElement::SetText(std::string_view /*text*/) {}
void TOrvelElement::ParseAttributes() {}
TOrvelSize TOrvelElement::GetContentSize(float /*availableWidth*/) { return {}; }
void TOrvelElement::AddStyle(const TOrvelStyle& /*style*/) {}
void TOrvelElement::Draw(TOrvelDC /*dc*/, float /*x*/, float /*y*/, const TOrvelPosition* /*clip*/,
                         TOrvelRenderItem* /*item*/) {}
void TOrvelElement::DrawBackground(TOrvelDC /*dc*/, float /*x*/, float /*y*/, const TOrvelPosition* /*clip*/,
                                   TOrvelRenderItem* /*item*/) {}
bool TOrvelElement::IsNthChild(const TOrvelElement* /*child*/, int32_t /*a*/, int32_t /*b*/, bool /*ofType*/,
                               const TOrvelCssSelectorList* /*selectors*/) {
  return false;
}
bool TOrvelElement::IsNthLastChild(const TOrvelElement* /*child*/, int32_t /*a*/, int32_t /*b*/, bool /*ofType*/,
                                   const TOrvelCssSelectorList* /*selectors*/) {
  return false;
}
bool TOrvelElement::IsOnlyChild(const TOrvelElement* /*child*/, bool /*ofType*/) { return false; }
const TOrvelBackground* TOrvelElement::GetPaintedBackground(bool /*ownOnly*/) { return nullptr; }

std::unique_ptr<TOrvelRenderItem> TOrvelElement::CreateRenderItem(TOrvelRenderItem* parentItem) {
  const uint8_t display = GetCss()->Display;
  TOrvelRenderItemKind kind = rikBlock;
  if (!RenderItemKindOf(display, kind)) return nullptr;
  std::unique_ptr<TOrvelRenderItem> item = CreateRenderItemOfKind(kind, *this);
  if (item == nullptr) return nullptr;
  if (IsTableDisplay(display) && Document != nullptr) Document->AddTableItem(item.get());
  item->Parent = parentItem;
  // Words, the most frequent nodes, have no children to walk.
  if (Children.empty()) return item;
  // Most children make one box each: room for them at once, not grown box by box.
  item->Children.reserve(Children.size());
  for (TOrvelElement* child : Children) {
    if (std::unique_ptr<TOrvelRenderItem> childItem = child->CreateRenderItem(item.get()))
      item->AddChild(std::move(childItem));
  }
  return item;
}

void TOrvelElement::ClearStyle() {}
std::string TOrvelElement::GetDebugName() const { return "element"; }
bool TOrvelElement::HidesChild(const TOrvelElement& /*child*/) const { return false; }

bool TOrvelElement::DrawnExtent(TOrvelRenderItem& /*item*/, TOrvelPosition& /*extent*/, bool /*takeMeasured*/) {
  return false;
}

}  // namespace orvel
