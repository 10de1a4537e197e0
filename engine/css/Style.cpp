#include "engine/css/Style.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <tuple>

#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/css/CssCalc.h"
#include "engine/css/CssParser.h"
#include "engine/css/CssTokenizer.h"
#include "engine/css/CssValueReaders.h"
#include "engine/css/CssVariables.h"

namespace orvel {
namespace {

bool HoldsWhitespace(TOrvelCssTokenSpan tokens) {
  return std::any_of(tokens.begin(), tokens.end(), [](TOrvelCssToken token) {
    return token.Kind() == ctkWhitespace || (token.IsComponentValue() && HoldsWhitespace(token.Children()));
  });
}

// The property that a legacy or alternative name stands for; the id itself when it stands for
// itself, -1 when the property is not read at all.
int32_t CanonicalPropertyId(int32_t propertyId) {
  switch (propertyId) {
    case osid_word_wrap:
      return osid_overflow_wrap;
    case osid_grid_gap:
      return osid_gap;
    case osid_grid_row_gap:
      return osid_row_gap;
    case osid_grid_column_gap:
      return osid_column_gap;
    case osid_font_variant_caps:
      return osid_font_variant;
    case osid_overflow_y:
      return osid_overflow;
    case osid_overflow_x:
      return -1;
    default:
      return propertyId;
  }
}

// The value indices of the four sides for a count of 1 to 4 values: top, right, bottom, left.
template <typename T, typename Store>
void ForEachBoxSide(std::span<const T> values, Store store) {
  const size_t count = values.size();
  if (count < 1 || count > 4) return;
  const size_t sides[4] = {0, count > 1 ? 1U : 0U, count / 3 * 2, count / 4 + count / 2};
  for (int32_t side = 0; side < 4; ++side) store(side, values[sides[side]]);
}

}  // namespace

// --- Lookup and storage ---

void TOrvelStyle::RecountWordStarts() {
  size_t count = 0;
  for (size_t word = 0; word < FPresent.size(); ++word) {
    FWordStart[word] = static_cast<uint16_t>(count);
    count += CountBits(FPresent[word]);
  }
}

size_t TOrvelStyle::LowerBound(int32_t propertyId, size_t from) const {
  if (IsPredefined(propertyId)) return PlaceOf(propertyId);
  const auto at = std::lower_bound(Entries.begin() + static_cast<ptrdiff_t>(from), Entries.end(), propertyId,
                                   [](const TEntry& entry, int32_t id) { return entry.Id < id; });
  return static_cast<size_t>(at - Entries.begin());
}

// Constant-initialised: static initialisers elsewhere may ask a block for a value.
constinit const TOrvelPropertyValue TOrvelStyle::kNoValue;

const TOrvelPropertyValue& TOrvelStyle::FindProperty(int32_t propertyId) const {
  const size_t at = LowerBound(propertyId);
  return at < Entries.size() && Entries[at].Id == propertyId ? Entries[at].Value : kNoValue;
}

TOrvelPropertyValue* TOrvelStyle::SlotFor(size_t index, int32_t propertyId, bool important) {
  if (index == Entries.size() || Entries[index].Id != propertyId) {
    Entries.insert(Entries.begin() + static_cast<ptrdiff_t>(index), TEntry{propertyId, {}});
    if (IsPredefined(propertyId)) {
      FPresent[Word(propertyId)] |= Bit(propertyId);
      for (size_t word = Word(propertyId) + 1; word < FWordStart.size(); ++word) ++FWordStart[word];
    }
  } else if (Entries[index].Value.Important() && !important) {
    return nullptr;  // a stored important value is kept against a later normal one
  }
  return &Entries[index].Value;
}

void TOrvelStyle::SetProperty(int32_t propertyId, TOrvelPropertyValue value) {
  if (TOrvelPropertyValue* slot = SlotFor(LowerBound(propertyId), propertyId, value.Important())) {
    FMayDefer = FMayDefer || value.DeferredCalc();
    *slot = std::move(value);
  }
}

void TOrvelStyle::MergeFrom(const TOrvelStyle& other) {
  if (&other == this || other.Entries.empty()) return;  // every value would replace itself
  FMayDefer = FMayDefer || other.FMayDefer;
  if (Entries.empty()) {
    Entries = other.Entries;
    FPresent = other.FPresent;
    FWordStart = other.FWordStart;
    return;
  }
  // Both blocks are in id order: count the ids that are new here, make room for them at the end
  // once, and merge from the back, so that no entry moves more than once.
  size_t added = 0;
  for (const TEntry& entry : other.Entries) {
    if (!Holds(entry.Id)) ++added;
  }
  size_t mine = Entries.size();
  // Exactly what is needed: an element's block takes a handful of merges, and it lives as long as
  // the element.
  if (added > 0) Entries.reserve(mine + added);
  Entries.resize(mine + added);
  size_t theirs = other.Entries.size();
  for (size_t to = mine + added; theirs > 0;) {
    const TEntry& entry = other.Entries[theirs - 1];
    if (mine > 0 && Entries[mine - 1].Id > entry.Id) {
      --mine;
      if (--to != mine) Entries[to] = std::move(Entries[mine]);
    } else if (mine > 0 && Entries[mine - 1].Id == entry.Id) {
      TEntry& held = Entries[--mine];
      // A stored important value is kept against a later normal one.
      if (!held.Value.Important() || entry.Value.Important()) held.Value = entry.Value;
      if (--to != mine) Entries[to] = std::move(held);
      --theirs;
    } else {
      Entries[--to] = entry;
      if (IsPredefined(entry.Id)) FPresent[Word(entry.Id)] |= Bit(entry.Id);
      --theirs;
    }
  }
  RecountWordStarts();
}

void TOrvelStyle::MergeFrom(std::span<const TOrvelStyle* const> others) {
  // Only known properties go through the table below (custom properties, whose ids have no bound,
  // are rare in rules): blocks with others, and this block among the others, merge one by one.
  const auto onlyKnown = [](const TOrvelStyle& style) {
    return style.Entries.empty() || IsPredefined(style.Entries.back().Id);
  };
  if (others.size() < 2 || !onlyKnown(*this) ||
      !std::all_of(others.begin(), others.end(),
                   [&](const TOrvelStyle* other) { return other != this && onlyKnown(*other); })) {
    for (const TOrvelStyle* other : others) MergeFrom(*other);
    return;
  }
  // The winner of each id under the importance rule (a later value replaces an earlier one unless
  // the earlier is important and the later is not), found by walking the blocks in order; only
  // the slots of ids that some block holds are read, and they are written before.
  thread_local std::array<const TEntry*, kPredefinedNameCount> winners;
  std::array<uint64_t, std::tuple_size_v<decltype(FPresent)>> present{};
  size_t count = 0;  // the ids held
  const auto take = [&](const TOrvelStyle& style) {
    for (const TEntry& entry : style.Entries) {
      const TEntry*& held = winners[static_cast<size_t>(entry.Id)];
      const uint64_t bit = Bit(entry.Id);
      uint64_t& word = present[Word(entry.Id)];
      if ((word & bit) == 0) {
        ++count;
        word |= bit;
        held = &entry;
      } else if (!held->Value.Important() || entry.Value.Important()) {
        held = &entry;
      }
    }
  };
  take(*this);
  for (const TOrvelStyle* other : others) {
    take(*other);
    FMayDefer = FMayDefer || other->FMayDefer;
  }

  TEntryList merged(Entries.get_allocator());
  merged.reserve(count);
  const TEntry* const mine = Entries.data();
  const TEntry* const mineEnd = mine + Entries.size();
  for (size_t w = 0; w < present.size(); ++w) {
    for (uint64_t word = present[w]; word != 0; word &= word - 1) {
      const auto id = static_cast<int32_t>(w * 64 + static_cast<size_t>(std::countr_zero(word)));
      const TEntry* entry = winners[static_cast<size_t>(id)];
      // A value of this block itself is given up, so it moves.
      if (!std::less<>()(entry, mine) && std::less<>()(entry, mineEnd)) {
        merged.push_back(std::move(Entries[static_cast<size_t>(entry - mine)]));
      } else {
        merged.push_back(*entry);
      }
    }
  }
  Entries = std::move(merged);
  FPresent = present;
  RecountWordStarts();
}

template <typename Predicate>
std::vector<int32_t> TOrvelStyle::IdsWhere(Predicate predicate) const {
  std::vector<int32_t> ids;
  for (const TEntry& entry : Entries) {
    if (predicate(entry.Value)) ids.push_back(entry.Id);
  }
  return ids;
}

void TOrvelStyle::SetInherit(int32_t propertyId, bool important) {
  TOrvelPropertyValue inherit;
  inherit.SetInherit(important);
  const std::span<const int32_t> longhands = GetShorthandLonghands(propertyId);
  if (longhands.empty()) {
    SetProperty(propertyId, inherit);
    return;
  }
  for (const int32_t longhand : longhands) SetProperty(longhand, inherit);
}

void TOrvelStyle::StoreKeyword(int32_t propertyId, int32_t keyword, bool important) {
  TOrvelPropertyValue value;
  value.SetKeyword(keyword, important);
  SetProperty(propertyId, std::move(value));
}

void TOrvelStyle::StoreLength(int32_t propertyId, const TOrvelCssLength& length, bool important) {
  TOrvelPropertyValue value;
  value.SetLength(length, important);
  SetProperty(propertyId, std::move(value));
}

void TOrvelStyle::StoreNumber(int32_t propertyId, float number, bool important) {
  TOrvelPropertyValue value;
  value.SetNumber(number, important);
  SetProperty(propertyId, std::move(value));
}

void TOrvelStyle::StoreColor(int32_t propertyId, const TOrvelWebColor& color, bool important) {
  TOrvelPropertyValue value;
  value.SetColor(color, important);
  SetProperty(propertyId, std::move(value));
}

void TOrvelStyle::StoreString(int32_t propertyId, std::string text, bool important) {
  TOrvelPropertyValue value;
  value.SetString(std::move(text), important);
  SetProperty(propertyId, std::move(value));
}

bool TOrvelStyle::SetLengthProperty(int32_t propertyId, TOrvelCssToken token, TOrvelCssKeywordList keywords,
                                    uint32_t flags, bool important) {
  TOrvelCssLength length;
  if (!ParseLengthToken(token, length, flags, keywords)) return false;
  StoreLength(propertyId, length, important);
  return true;
}

void TOrvelStyle::SetBoxSides(int32_t firstId, std::span<const TOrvelCssLength> lengths, bool important) {
  ForEachBoxSide(lengths,
                 [&](int32_t side, const TOrvelCssLength& length) { StoreLength(firstId + side, length, important); });
}

void TOrvelStyle::SetBoxSideKeywords(int32_t firstId, std::span<const int32_t> indices, bool important) {
  ForEachBoxSide(indices, [&](int32_t side, int32_t index) { StoreKeyword(firstId + side, index, important); });
}

void TOrvelStyle::SetBoxSideColors(int32_t firstId, std::span<const TOrvelWebColor> colors, bool important) {
  ForEachBoxSide(colors,
                 [&](int32_t side, const TOrvelWebColor& color) { StoreColor(firstId + side, color, important); });
}

// --- Parsing ---

void TOrvelStyle::ParseDeclarationsText(std::string_view text, std::string_view baseUrl) {
  // Without whitespace tokens from the start; declarations read the same either way.
  ParseDeclarations(TokenizeCss(text, kCssBuildComponentValues | kCssStripWhitespace), baseUrl);
}

void TOrvelStyle::ParseDeclarations(TOrvelCssTokenSpan tokens, std::string_view baseUrl) {
  TOrvelCssRawDeclarationList declarations;
  TOrvelCssRawRuleList nestedRules;  // not applied: nested rules are parsed and dropped
  ParseCssDeclarations(tokens, declarations, nestedRules);

  // Values that hold white space are copied without it into one list for the whole block, each
  // as the children of a block of its own; the others are read where they are.
  TOrvelCssTokenListBuilder builder;
  size_t strippedCount = 0;
  for (const TOrvelCssRawDeclaration& declaration : declarations) {
    if (!HoldsWhitespace(declaration.Value)) continue;
    builder.Open(ctkParenBlock);
    AppendStrippedCssTokens(builder, declaration.Value, nullptr);
    builder.Close();
    ++strippedCount;
  }
  TOrvelCssTokenList stripped;
  if (strippedCount != 0) stripped = builder.Finish();

  if (Entries.empty()) Entries.reserve(declarations.size());
  size_t nextStripped = 0;
  for (const TOrvelCssRawDeclaration& declaration : declarations) {
    TOrvelCssTokenSpan value = declaration.Value;
    if (strippedCount != 0 && HoldsWhitespace(value)) value = stripped[nextStripped++].Children();
    AddParsedProperty(InternName(declaration.Name), value, baseUrl, declaration.Important);
  }
}

void TOrvelStyle::AddProperty(int32_t propertyId, std::string_view text, std::string_view baseUrl, bool important) {
  AddParsedProperty(propertyId, TokenizeCss(text, kCssBuildComponentValues | kCssStripWhitespace), baseUrl, important);
}

void TOrvelStyle::AddParsedProperty(int32_t propertyId, TOrvelCssTokenSpan tokens, std::string_view baseUrl,
                                    bool important) {
  // 1. An empty value is one only for a custom property.
  const std::string& name = NameOfId(propertyId);
  const bool custom = name.starts_with("--");
  if (tokens.empty() && !custom) return;

  // 2. and 3. Values that wait: for var() substitution, or for the metrics of a calc().
  const bool hasVar = ContainsVarFunction(tokens);
  if (hasVar || (CurrentCalcMetrics() == nullptr && ContainsDeferredCalc(tokens))) {
    TOrvelPropertyValue raw;
    raw.SetTokens(CloneCssTokens(tokens), important, hasVar, !hasVar);
    SetProperty(propertyId, std::move(raw));
    return;
  }

  // 4. and 5. The single token, and the names that stand for another property.
  const TOrvelCssToken single = tokens.size() == 1 ? tokens.front() : TOrvelCssToken();
  propertyId = CanonicalPropertyId(propertyId);
  if (propertyId < 0) return;

  // 6. "inherit" for any property; "initial" and "unset" only where a grammar names them.
  if (single.Kind() == ctkIdent && LowerEquals(single.Value(), "inherit")) {
    SetInherit(propertyId, important);
    return;
  }

  // 7. The property's grammar.
  if (ParseByGrammar(propertyId, tokens, baseUrl, important)) return;

  // 8. A custom property keeps its tokens as they are.
  if (custom && name.size() >= 3 && (tokens.empty() || IsCssAnyValueFrom(tokens, 0))) {
    TOrvelPropertyValue raw;
    raw.SetTokens(CloneCssTokens(tokens), important, false);
    SetProperty(propertyId, std::move(raw));
  }
}

// --- Resolution ---

bool TOrvelStyle::ResolveVariables(const TOrvelCustomPropertySource& element) {
  const std::vector<int32_t> ids = IdsWhere([](const TOrvelPropertyValue& value) { return value.HasVar(); });
  for (const int32_t id : ids) {
    // An earlier resolution (of a shorthand) may have replaced the value meanwhile.
    const TOrvelPropertyValue& value = GetProperty(id);
    if (!value.HasVar()) continue;
    TOrvelCssTokenList tokens = value.TokenList();  // shares the tokens; the stored value may go
    const bool important = value.Important();
    if (!SubstituteVars(id, tokens, element)) continue;
    // The substituted tokens stay raw when they do not parse (no longer waiting for anything).
    TOrvelPropertyValue substituted;
    substituted.SetTokens(tokens, important, false);
    SetProperty(id, std::move(substituted));
    AddParsedProperty(id, tokens, {}, important);
  }
  return !ids.empty();
}

bool TOrvelStyle::HoldsVar() const {
  return std::any_of(Entries.begin(), Entries.end(), [](const TEntry& entry) { return entry.Value.HasVar(); });
}

bool TOrvelStyle::ResolveDeferredCalc(int32_t propertyId, const TOrvelCalcMetrics& metrics) {
  if (!FMayDefer) return false;
  const TOrvelPropertyValue& value = GetProperty(propertyId);
  if (!value.DeferredCalc()) return false;
  const TOrvelCssTokenList tokens = value.TokenList();  // shares the tokens; the stored value may go
  const bool important = value.Important();
  const TOrvelCalcMetricsScope scope(metrics);
  AddParsedProperty(propertyId, tokens, {}, important);
  return ContainsViewportUnit(tokens);
}

bool TOrvelStyle::ResolveAllDeferredCalc(const TOrvelCalcMetrics& metrics) {
  if (!FMayDefer) return false;
  bool readViewport = false;
  for (const int32_t id : IdsWhere([](const TOrvelPropertyValue& value) { return value.DeferredCalc(); })) {
    readViewport = ResolveDeferredCalc(id, metrics) || readViewport;
  }
  return readViewport;
}

}  // namespace orvel
