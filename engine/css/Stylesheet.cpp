/*
 * Turns CSS text into indexed selectors. ParseText tokenizes, and AddRules sends style rules to
 * AddStyleRule, walks @media, @layer and @supports blocks recursively, and hands @font-face blocks
 * to the registry. Each selector of a rule gets the rule's one shared style block, the current
 * media chain, and the next source order. SortSelectors orders the selectors for the cascade, and
 * BuildIndex groups them by key into one flat array reached through an open-addressed hash table.
 * Selectors added later are missing from the index until SortSelectors runs again.
 */
#include "engine/css/Stylesheet.h"

#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/css/Style.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace orvel {
namespace {

// What a sheet does with an at-rule.
enum class TAtRule { Ignored, Media, Contents, FontFace };

TAtRule AtRuleOf(std::string_view name) {
  if (LowerEquals(name, "media")) return TAtRule::Media;
  // The layer name and the supports condition are not looked at: their rules always apply.
  if (LowerEquals(name, "layer") || LowerEquals(name, "supports")) return TAtRule::Contents;
  if (LowerEquals(name, "font-face")) return TAtRule::FontFace;
  // Every other at-rule is dropped together with its block.
  return TAtRule::Ignored;  // charset, import, namespace, keyframes ...
}

// The key of a selector's bucket, from its rightmost compound.
const TOrvelAttrSelector* FirstCondition(const TOrvelCompoundSelector& compound, TOrvelAttrSelectorKind kind) {
  // The first condition of the kind in the compound's own order: "a.x.y" is keyed by class x.
  for (const TOrvelAttrSelector& condition : compound.Conditions) {
    if (condition.Kind == kind) return &condition;
  }
  return nullptr;
}

}  // namespace

TOrvelStylesheet::TOrvelStylesheet() : Serial([] {
  // This is a function-local atomic counter shared by every sheet. The pre-increment makes the
  // first serial 1, and sheets made on different threads still get distinct numbers.
  static std::atomic<uint64_t> made{0};
  return ++made;
}()) {}
TOrvelStylesheet::~TOrvelStylesheet() = default;

void TOrvelStylesheet::ParseText(std::string_view text, std::string_view baseUrl, bool quirks,
                                 const TOrvelMediaQueryListList* media, bool topLevel) {
  // Declarations arrive without white space, as their values are parsed; selectors and at-rule
  // preludes keep theirs.
  AddRules(TokenizeCss(text, kCssBuildComponentValues | kCssStripDeclarationWhitespace), baseUrl, quirks, media,
           topLevel);
}

void TOrvelStylesheet::AddRules(TOrvelCssTokenSpan tokens, std::string_view baseUrl, bool quirks,
                                const TOrvelMediaQueryListList* media, bool topLevel) {
  for (const auto& rule : ParseCssRules(tokens, topLevel)) {
    if (rule->Kind == rrkQualified) {
      AddStyleRule(*rule, baseUrl, quirks, media);
      continue;
    }
    switch (AtRuleOf(rule->Name)) {
      case TAtRule::Media:
        AddMediaRule(*rule, baseUrl, quirks, media);
        break;
      case TAtRule::Contents:
        // @layer and @supports contents are added under the same media chain, as if they were
        // written outside the block.
        if (rule->Block) AddRules(rule->Block.Children(), baseUrl, quirks, media, false);
        break;
      case TAtRule::FontFace:
        // Font faces are parsed only when a registry is set, and a failed parse adds nothing.
        if (rule->Block && FontFaceEntries != nullptr) {
          if (auto entry = ParseFontFaceRule(rule->Block.Children(), baseUrl))
            FontFaceEntries->push_back(std::move(entry));
        }
        break;
      case TAtRule::Ignored:
        break;
    }
  }
}

void TOrvelStylesheet::AddStyleRule(const TOrvelCssRawRule& rule, std::string_view baseUrl, bool quirks,
                                    const TOrvelMediaQueryListList* media) {
  // One invalid selector in the prelude empties the list, and the rule adds nothing.
  TOrvelCssSelectorList selectors = ParseSelectorList(rule.Prelude, 0, quirks);
  if (selectors.empty()) return;
  // One block serves every selector of the list: "a, .b {...}" gives two selectors pointing to one
  // style, owned by Styles. Moving the unique_ptr keeps the address that style.get() handed out.
  auto style = std::make_unique<TOrvelStyle>();
  if (rule.Block) style->ParseDeclarations(rule.Block.Children(), baseUrl);
  for (auto& selector : selectors) {
    selector->Style = style.get();
    selector->Media = media;
    // Specificity is computed here, before AddSelector, so that SortSelectors can compare it.
    CalcSpecificity(*selector);
    AddSelector(std::move(selector));
  }
  Styles.push_back(std::move(style));
}

void TOrvelStylesheet::AddMediaRule(const TOrvelCssRawRule& rule, std::string_view baseUrl, bool quirks,
                                    const TOrvelMediaQueryListList* enclosing) {
  // An @media rule without a block makes no chain at all.
  if (!rule.Block) return;
  // The rules inside match only when every enclosing @media list matches too.
  const TOrvelMediaQueryListList* chain = AddMediaChain(ParseMediaQueryList(rule.Prelude), enclosing);
  AddRules(rule.Block.Children(), baseUrl, quirks, chain, false);
}

const TOrvelMediaQueryListList* TOrvelStylesheet::AddMediaChain(std::unique_ptr<TOrvelMediaQueryList> list,
                                                                const TOrvelMediaQueryListList* enclosing) {
  auto chain = std::make_unique<TOrvelMediaQueryListList>();
  // Each @media rule gets a new chain: it copies the enclosing lists and adds its own. @media A {
  // @media B {...} } gives the inner rules the chain [A, B].
  if (enclosing != nullptr) chain->Lists = enclosing->Lists;
  chain->AddList(list.get());
  MediaLists.push_back(std::move(list));
  MediaListLists.push_back(std::move(chain));
  return MediaListLists.back().get();
}

void TOrvelStylesheet::AddSelector(std::unique_ptr<TOrvelCssSelector> selector) {
  // NextOrder is never reset, so source order continues across every text fed to the sheet.
  selector->Order = NextOrder++;
  Selectors.push_back(std::move(selector));
}

void TOrvelStylesheet::SortSelectors() {
  std::stable_sort(Selectors.begin(), Selectors.end(), [](const auto& a, const auto& b) {
    const int32_t bySpecificity = CompareSpecificity(a->Specificity, b->Specificity);
    // A negative comparison means a has the lower specificity and goes first; equal specificity
    // falls back to source order.
    return bySpecificity != 0 ? bySpecificity < 0 : a->Order < b->Order;
  });
  BuildIndex();
}

void TOrvelStylesheet::BuildIndex() {
  ClearIndex();
  // Each selector's slot key and place in the cascade order: sorted, they give the buckets' runs
  // with every run in cascade order.
  std::vector<std::pair<uint64_t, uint32_t>> keyed;
  keyed.reserve(Selectors.size());
  size_t keys = 0;
  for (uint32_t at = 0; at < Selectors.size(); ++at) {
    const TOrvelCompoundSelector& right = Selectors[at]->Right;
    uint64_t key;
    if (const TOrvelAttrSelector* id = FirstCondition(right, askId))
      key = SlotKey(TKeyKind::Id, id->NameId);
    else if (const TOrvelAttrSelector* cls = FirstCondition(right, askClass))
      key = SlotKey(TKeyKind::Class, cls->NameId);
    else if (right.TagId != StarNameId)
      key = SlotKey(TKeyKind::Tag, right.TagId);
    else
      key = SlotKey(TKeyKind::Universal, 0);
    keyed.emplace_back(key, at);
  }
  std::sort(keyed.begin(), keyed.end());
  FIndexEntries.reserve(keyed.size());
  for (size_t at = 0; at < keyed.size(); ++at) {
    FIndexEntries.push_back(Selectors[keyed[at].second].get());
    // keys counts distinct keys, the universal one included, by comparing each sorted key with its
    // neighbour.
    if (at == 0 || keyed[at].first != keyed[at - 1].first) ++keys;
  }
  size_t slots = 4;
  FSlotShift = 62;
  // Slots double from 4 until they are at least twice the key count, and the shift drops by one
  // each time: 5 keys give 16 slots and shift 60.
  while (slots < keys * 2) {
    slots *= 2;
    --FSlotShift;
  }
  FSlots.resize(slots);
  const uint64_t universal = SlotKey(TKeyKind::Universal, 0);
  for (size_t first = 0; first < keyed.size();) {
    size_t last = first + 1;
    while (last < keyed.size() && keyed[last].first == keyed[first].first) ++last;
    TSelectorBucket bucket;
    bucket.First = FIndexEntries.data() + first;
    bucket.Count = last - first;
    const uint64_t key = keyed[first].first;
    // The universal bucket is kept apart and never enters the table, so Find with that kind
    // returns null.
    if (key == universal) {
      FUniversal = bucket;
    } else {
      // The product's top log2(slots) bits give an index below the slot count; a taken slot moves
      // on linearly, wrapping through the mask.
      size_t slot = (key * 0x9E3779B97F4A7C15ull) >> FSlotShift;
      while (!FSlots[slot].Bucket.empty()) slot = (slot + 1) & (slots - 1);
      FSlots[slot] = {key, bucket};
    }
    first = last;
  }
  FIndexed = true;
}

void TOrvelStylesheet::ClearIndex() {
  FIndexEntries.clear();
  FSlots.clear();
  FUniversal = {};
  FIndexed = false;
}

const TOrvelStylesheet::TSelectorBucket* TOrvelStylesheet::Find(TKeyKind kind, int32_t key) const {
  if (!FIndexed) return nullptr;
  const uint64_t wanted = SlotKey(kind, key);
  const size_t mask = FSlots.size() - 1;
  for (size_t slot = (wanted * 0x9E3779B97F4A7C15ull) >> FSlotShift;; slot = (slot + 1) & mask) {
    const TSlot& found = FSlots[slot];
    // Every stored bucket holds at least one selector, so an empty bucket can only be a free slot.
    // The table is at most half full, so the probe always reaches one and ends.
    if (found.Bucket.empty()) return nullptr;
    if (found.Key == wanted) return &found.Bucket;
  }
}

void TOrvelStylesheet::EvaluateMedia(const TOrvelMediaFeatures& media) {
  for (const auto& chain : MediaListLists) chain->Evaluate(media);
}

bool TOrvelStylesheet::MediaResultDiffers(const TOrvelMediaFeatures& a, const TOrvelMediaFeatures& b) const {
  return std::any_of(MediaListLists.begin(), MediaListLists.end(),
                     [&](const auto& chain) { return chain->MatchesNow(a) != chain->MatchesNow(b); });
}

}  // namespace orvel
