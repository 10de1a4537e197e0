/*
 * Parses media query lists from CSS component values and evaluates them against a snapshot of
 * media features (TOrvelMediaFeatures). Parsing runs top-down: ReadQueryList splits at commas,
 * ReadQuery tries a bare condition and then the media-type form, ReadCondition chains
 * parenthesized parts with one kind of keyword per level, and ReadInParens and ReadFeature turn
 * each block into a nested condition, a feature or an unknown general part. Feature names resolve
 * through one static table that both parsing (GetMediaFeatureInfo) and evaluation (MediaValueOf)
 * use. Evaluation uses three-valued logic (true, false, unknown), and a list matches only when
 * some query is definitely true.
 */
#include "engine/css/MediaQuery.h"

#include "engine/base/CssLength.h"
#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/css/CssKeywords.h"
#include "engine/css/CssValueReaders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace orvel {
namespace {

// Stands for a ratio with a zero denominator and for the resolution keyword "infinite".
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Which field of the media features a feature compares.
enum class TMediaValue : uint8_t {
  Width,
  Height,
  AspectRatio,
  Orientation,
  Resolution,
  Color,
  ColorIndex,
  Monochrome,
  DeviceWidth,
  DeviceHeight,
  DeviceAspectRatio,
};

// One row of the feature table: the CSS name, which media value it reads, and the parse-time rules
// (feature type, value type, allowed keywords, validity).
struct TFeatureEntry {
  std::string_view Name;
  TMediaValue Value;
  TMfInfo Info;
};

// Built once on first use; lookups compare names exactly, so a name must already be in the table's
// spelling to be found.
const std::vector<TFeatureEntry>& FeatureTable() {
  static const std::vector<TFeatureEntry> table = {
      {"width", TMediaValue::Width, {mftRange, mvtLength, {}, true}},
      {"height", TMediaValue::Height, {mftRange, mvtLength, {}, true}},
      {"aspect-ratio", TMediaValue::AspectRatio, {mftRange, mvtRatio, {}, true}},
      {"orientation", TMediaValue::Orientation, {mftDiscrete, mvtKeyword, {osid_portrait, osid_landscape}, true}},
      {"resolution", TMediaValue::Resolution, {mftRange, mvtResolution, {}, true}},
      {"color", TMediaValue::Color, {mftRange, mvtInteger, {}, true}},
      {"color-index", TMediaValue::ColorIndex, {mftRange, mvtInteger, {}, true}},
      {"monochrome", TMediaValue::Monochrome, {mftRange, mvtInteger, {}, true}},
      {"device-width", TMediaValue::DeviceWidth, {mftRange, mvtLength, {}, true}},
      {"device-height", TMediaValue::DeviceHeight, {mftRange, mvtLength, {}, true}},
      {"device-aspect-ratio", TMediaValue::DeviceAspectRatio, {mftRange, mvtRatio, {}, true}},
  };
  return table;
}

// A linear search over the table; null for any name that is not listed, including one still
// carrying a "min-" or "max-" prefix.
const TFeatureEntry* FindFeature(std::string_view name) {
  for (const TFeatureEntry& entry : FeatureTable()) {
    if (entry.Name == name) return &entry;
  }
  return nullptr;
}

// The media types in code order from 1; any other name is the unknown type 0.
constexpr std::array<std::string_view, 11> kMediaTypes = {
    "all", "print", "screen", "tty", "tv", "projection", "handheld", "braille", "embossed", "aural", "speech"};
// Words that cannot be a media type.
constexpr std::array<std::string_view, 5> kReservedTypeWords = {"only", "not", "and", "or", "layer"};

// These are the only units kept unconverted at parse time, because their pixel size depends on the
// viewport at evaluation time.
bool IsViewportUnit(TOrvelCssUnits units) {
  return units == cssUnitsVw || units == cssUnitsVh || units == cssUnitsVmin || units == cssUnitsVmax;
}

// Media queries measure font-relative lengths with fixed sizes, not with any font.
constexpr TOrvelCalcMetrics kMediaFontMetrics = {16, 16, 8, 8, 0, 0};

// A value in a feature's final form: viewport lengths are measured against the viewport now.
float FinalValue(float value, TOrvelCssUnits units, const TOrvelMediaFeatures& media) {
  // Non-viewport values were already turned into pixels by ConvertValue, so they pass through
  // unchanged.
  if (!IsViewportUnit(units)) return value;
  TOrvelCalcMetrics viewport;
  viewport.ViewportWidth = media.Width;
  viewport.ViewportHeight = media.Height;
  return viewport.ToPixels(TOrvelCssLength::Create(value, units));
}

// Reading past the end yields a default token, so callers can look ahead without checking the size
// and simply fail on its kind.
TOrvelCssToken TokenAt(TOrvelCssTokenSpan tokens, size_t index) {
  return index < tokens.size() ? tokens[index] : TOrvelCssToken();
}

// A raw value read from tokens: a number, dimension or ident, and for a ratio its denominator.
struct TMfVal {
  TOrvelCssToken Token;   // the number, dimension or ident
  float Denominator = 0;  // valid with HasDenominator
  bool HasDenominator = false;
};

// A value at pos: a number, dimension or ident, or a ratio of two non-negative numbers.
bool ReadValue(TOrvelCssTokenSpan tokens, size_t& pos, TMfVal& value) {
  const TOrvelCssToken token = TokenAt(tokens, pos);
  const int32_t kind = token.Kind();
  if (kind != ctkNumber && kind != ctkDimension && kind != ctkIdent) return false;
  value = TMfVal{token};
  ++pos;
  // Looks one past the '/' for the denominator; a ratio such as "16/9" is three adjacent tokens
  // once white space is stripped, and any other shape leaves pos after the lone value.
  const TOrvelCssToken denominator = TokenAt(tokens, pos + 1);
  if (kind == ctkNumber && token.Number() >= 0 && TokenAt(tokens, pos).Kind() == '/' &&
      denominator.Kind() == ctkNumber && denominator.Number() >= 0) {
    value.Denominator = denominator.Number();
    value.HasDenominator = true;
    pos += 2;
  }
  return true;
}

// "=", "<", "<=", ">" or ">=" at pos ("<=" and ">=" are two adjacent delimiters).
bool ReadComparison(TOrvelCssTokenSpan tokens, size_t& pos, int32_t& op) {
  // A single delimiter's kind doubles as its operator code; only a following '=' turns '<' or '>'
  // into the compound operator.
  const int32_t kind = TokenAt(tokens, pos).Kind();
  if (kind != '<' && kind != '>' && kind != '=') return false;
  ++pos;
  op = kind;
  // Because KeepMediaWhitespace keeps white space between '<' or '>' and '=', "< =" never reaches
  // here as two adjacent tokens and does not read as "<=".
  if (kind != '=' && TokenAt(tokens, pos).Kind() == '=') {
    op = kind == '<' ? mopLessEqual : mopGreaterEqual;
    ++pos;
  }
  return true;
}

// A feature's name at pos: any ident but "infinite", which is a value.
bool ReadFeatureName(TOrvelCssTokenSpan tokens, size_t& pos, TOrvelCssToken& name) {
  name = TokenAt(tokens, pos);
  // Rejecting "infinite" lets "infinite > resolution" be read as value op name instead of name op
  // value.
  if (name.Kind() != ctkIdent || IsCssIdent(name, "infinite")) return false;
  ++pos;
  return true;
}

// The value converted by the feature's value type; false when the type does not accept it.
bool ConvertValue(const TMfVal& raw, const TMfInfo& info, float& value, TOrvelCssUnits& units) {
  units = cssUnitsNone;
  const TOrvelCssToken token = raw.Token;
  // A ratio is accepted only by ratio features; "(width: 16/9)" fails here.
  if (raw.HasDenominator && info.ValueType != mvtRatio) return false;
  switch (info.ValueType) {
    case mvtLength: {
      // The number 0 or a dimension in a length unit; idents, percentages and container units fail.
      TOrvelCssLength length;
      if (!ParseLengthToken(token, length, kCssLength)) return false;
      // Container query units compare against a container, which media queries do not have, so
      // they are refused.
      if (length.Units() >= cssUnitsCqw && length.Units() <= cssUnitsCqmax) return false;
      if (IsViewportUnit(length.Units())) {
        value = length.Value();
        units = length.Units();
      } else {
        value = kMediaFontMetrics.ToPixels(length);
      }
      return true;
    }
    case mvtRatio:
      if (token.Kind() != ctkNumber || token.Number() < 0) return false;
      // Examples: "16/9" gives about 1.778, "2" gives 2, and "1/0" gives infinity; a negative
      // numerator was already refused by ReadValue or the check above.
      value = !raw.HasDenominator    ? token.Number()
              : raw.Denominator == 0 ? kInfinity
                                     : token.Number() / raw.Denominator;
      return true;
    case mvtResolution:
      if (IsCssIdent(token, "infinite")) {
        value = kInfinity;
        return true;
      }
      if (token.Kind() != ctkDimension || token.Number() < 0) return false;
      // Resolutions are stored in dpi: "2dppx" or "2x" gives 192, and "dpcm" values are multiplied
      // by 2.54.
      if (LowerEquals(token.Value(), "dpi")) {
        value = token.Number();
      } else if (LowerEquals(token.Value(), "dpcm")) {
        value = static_cast<float>(token.Number() * 2.54);
      } else if (LowerEquals(token.Value(), "dppx") || LowerEquals(token.Value(), "x")) {
        value = token.Number() * 96;
      } else {
        return false;
      }
      return true;
    case mvtInteger:
      // Any number is taken, fractional or negative, with no rounding.
      if (token.Kind() != ctkNumber) return false;
      value = token.Number();
      return true;
    case mvtKeyword: {
      if (token.Kind() != ctkIdent) return false;
      // Keywords are compared as interned ids, and the id itself becomes the stored value that
      // MediaValueOf's orientation id is compared with.
      const int32_t id = InternName(token.Value());
      if (std::find(info.Keywords.begin(), info.Keywords.end(), id) == info.Keywords.end()) return false;
      value = static_cast<float>(id);
      return true;
    }
  }
  return false;
}

// Completes a range form: the name must be a range feature and the values must convert.
std::unique_ptr<TOrvelMediaFeature> RangeFeature(TOrvelCssToken name, const TMfVal& value1, int32_t op1,
                                                 const TMfVal* value2, int32_t op2) {
  // Shared by all three range forms; op1 and op2 must already be written relative to the name,
  // with value1 on the left when two values are given.
  auto feature = std::make_unique<TOrvelMediaFeature>();
  feature->Name = name.KeywordText();
  const TMfInfo& info = GetMediaFeatureInfo(feature->Name);
  // Discrete features such as orientation have no range form, so "(orientation < portrait)" is
  // null.
  if (!info.Valid || info.FeatureType == mftDiscrete) return nullptr;
  if (!ConvertValue(value1, info, feature->Value1, feature->Units1)) return nullptr;
  feature->Operator1 = op1;
  if (value2 != nullptr) {
    if (!ConvertValue(*value2, info, feature->Value2, feature->Units2)) return nullptr;
    feature->Operator2 = op2;
  }
  return feature;
}

// A feature from the contents of a ( ) block, white space already stripped; null when they are
// none of the feature forms.
std::unique_ptr<TOrvelMediaFeature> ReadFeature(TOrvelCssTokenSpan tokens) {
  // Tries the boolean, plain and range forms in that order; each later form is reached only when
  // the earlier ones do not fit the token shape.
  const TOrvelCssToken first = TokenAt(tokens, 0);
  if (tokens.size() == 1 && first.Kind() == ctkIdent) {
    // Boolean form: true unless the value is zero (or none, for a keyword feature).
    auto feature = std::make_unique<TOrvelMediaFeature>();
    feature->Name = first.KeywordText();
    const TMfInfo& info = GetMediaFeatureInfo(feature->Name);
    if (!info.Valid) return nullptr;
    feature->Operator1 = mopNotEqual;
    // "(color)" becomes color != 0, and "(orientation)" becomes orientation != none, which is
    // always true because MediaValueOf gives only portrait or landscape.
    feature->Value1 = info.ValueType == mvtKeyword ? static_cast<float>(osid_none) : 0;
    return feature;
  }
  // The plain form needs a name, a colon and exactly one value (a ratio counts as one); trailing
  // tokens make the whole block fail.
  if (tokens.size() >= 3 && first.Kind() == ctkIdent && tokens[1].Kind() == ':') {
    // Plain form, with "min-" and "max-" for range features.
    size_t pos = 2;
    TMfVal value;
    if (!ReadValue(tokens, pos, value) || pos != tokens.size()) return nullptr;
    auto feature = std::make_unique<TOrvelMediaFeature>();
    feature->Name = first.KeywordText();
    feature->Operator1 = mopEqual;
    // The length check requires at least one character after the prefix, so "min-" alone stays an
    // unprefixed name that then fails the table lookup.
    const bool prefixed =
        feature->Name.size() >= 5 && (feature->Name.starts_with("min-") || feature->Name.starts_with("max-"));
    if (prefixed) {
      // "min-width: 600px" becomes width >= 600, and "max-width: 600px" becomes width <= 600; the
      // second character tells the two prefixes apart.
      feature->Operator1 = feature->Name[1] == 'i' ? mopGreaterEqual : mopLessEqual;
      feature->Name.erase(0, 4);
    }
    const TMfInfo& info = GetMediaFeatureInfo(feature->Name);
    // A prefix on a discrete feature, as in "min-orientation", makes the block invalid.
    if (!info.Valid || (prefixed && info.FeatureType == mftDiscrete)) return nullptr;
    if (!ConvertValue(value, info, feature->Value1, feature->Units1)) return nullptr;
    return feature;
  }
  // Every range form needs at least three tokens.
  if (tokens.size() < 3) return nullptr;
  TOrvelCssToken name;
  TMfVal value1, value2;
  int32_t op1 = 0, op2 = 0;
  size_t pos = 0;
  // name op value
  if (ReadFeatureName(tokens, pos, name) && ReadComparison(tokens, pos, op1) && ReadValue(tokens, pos, value1) &&
      pos == tokens.size()) {
    // A failed conversion here does not end parsing; the next forms are still tried.
    if (auto feature = RangeFeature(name, value1, op1, nullptr, 0)) return feature;
  }
  // value op name
  pos = 0;
  // The operator is mirrored to keep it relative to the name: "600px < width" is stored as width >
  // 600px.
  if (ReadValue(tokens, pos, value1) && ReadComparison(tokens, pos, op1) && ReadFeatureName(tokens, pos, name) &&
      pos == tokens.size()) {
    if (auto feature = RangeFeature(name, value1, MirrorMediaOperator(op1), nullptr, 0)) return feature;
  }
  // value < name < value, value > name > value ("<=" and ">=" likewise)
  pos = 0;
  // The double range keeps both operators as written, and Evaluate reads them as value1 op1 x op2
  // value2.
  if (ReadValue(tokens, pos, value1) && ReadComparison(tokens, pos, op1) && ReadFeatureName(tokens, pos, name) &&
      ReadComparison(tokens, pos, op2) && ReadValue(tokens, pos, value2) && pos == tokens.size()) {
    const auto isLess = [](int32_t op) { return op == mopLess || op == mopLessEqual; };
    const auto isGreater = [](int32_t op) { return op == mopGreater || op == mopGreaterEqual; };
    // Mixed directions such as "400px < width > 800px" are rejected.
    if ((isLess(op1) && isLess(op2)) || (isGreater(op1) && isGreater(op2))) {
      return RangeFeature(name, value1, op1, &value2, op2);
    }
  }
  return nullptr;
}

std::unique_ptr<TOrvelMediaCondition> ReadCondition(TOrvelCssTokenSpan tokens, size_t& pos, bool orAllowed);

// One component value in parentheses (or a function): a condition, a feature or a general
// enclosed part; null when it is none of them.
std::unique_ptr<TOrvelMediaInParens> ReadInParens(TOrvelCssToken token) {
  // Contents of a default (non-block) token are taken to be empty, which the general-enclosed
  // check below accepts.
  const TOrvelCssTokenSpan contents = token.Children();
  auto part = std::make_unique<TOrvelMediaInParens>();
  // A parenthesized block is tried first as a whole condition, such as "((a) and (b))", and only
  // then as a single feature.
  if (token.Kind() == ctkParenBlock) {
    size_t pos = 0;
    part->Condition = ReadCondition(contents, pos, true);
    if (part->Condition && pos == contents.size()) {
      part->Kind = mipCondition;
      return part;
    }
    // The partly read condition is dropped so that only one of the two results is ever kept.
    part->Condition.reset();
    part->Feature = ReadFeature(contents);
    if (part->Feature) {
      part->Kind = mipFeature;
      return part;
    }
  } else if (token.Kind() != ctkFunctionValue) {
    return nullptr;
  }
  // Anything that was neither a condition nor a feature, or any function, is kept as an unknown
  // part when its contents are a valid general value; it then evaluates to unknown instead of
  // failing the whole query.
  if (!contents.empty() && !IsCssAnyValue(contents)) return nullptr;
  part->Kind = mipUnknown;
  return part;
}

// A condition from pos; pos moves past what it used. Without orAllowed, "or" ends it. "and" and
// "or" are not mixed at one level: the second kind of keyword ends the condition.
std::unique_ptr<TOrvelMediaCondition> ReadCondition(TOrvelCssTokenSpan tokens, size_t& pos, bool orAllowed) {
  // The constructor starts Operator at osid_and, so a condition of one part evaluates as a plain
  // conjunction.
  auto condition = std::make_unique<TOrvelMediaCondition>();
  // A "not" condition takes exactly one parenthesized part and stops; a following "and" or "or" is
  // left for the caller, which then sees unused tokens.
  if (IsCssIdent(TokenAt(tokens, pos), "not")) {
    auto part = ReadInParens(TokenAt(tokens, pos + 1));
    if (!part) return nullptr;
    condition->Operator = osid_not;
    condition->Parts.push_back(std::move(part));
    pos += 2;
    return condition;
  }
  auto first = ReadInParens(TokenAt(tokens, pos));
  if (!first) return nullptr;
  condition->Parts.push_back(std::move(first));
  ++pos;
  // Tracks whether "and" was used at this level, so that a later "or" ends the condition.
  bool andUsed = false;
  for (;;) {
    const TOrvelCssToken keyword = TokenAt(tokens, pos);
    int32_t op = 0;
    // "and" is accepted unless this level already became an "or" chain, so "(a) or (b) and (c)"
    // stops before the "and".
    if (IsCssIdent(keyword, "and") && condition->Operator != osid_or) {
      op = osid_and;
    } else if (IsCssIdent(keyword, "or") && orAllowed && !andUsed) {
      op = osid_or;
    } else {
      break;
    }
    auto part = ReadInParens(TokenAt(tokens, pos + 1));
    // A keyword not followed by a valid part ends the condition with pos still on the keyword,
    // which makes the callers that require all tokens used fail.
    if (!part) break;
    condition->Operator = op;
    andUsed = andUsed || op == osid_and;
    orAllowed = orAllowed && op != osid_and;
    condition->Parts.push_back(std::move(part));
    pos += 2;
  }
  return condition;
}

// One comma-separated part; "not all" when it does not parse.
std::unique_ptr<TOrvelMediaQuery> ReadQuery(TOrvelCssTokenSpan tokens) {
  // Every early return below hands back this query as default-constructed, which is how an
  // unparseable part ends up matching nothing.
  auto query = std::make_unique<TOrvelMediaQuery>();
  size_t pos = 0;
  // A bare condition such as "(width > 600px)" has no media type and always has a type that
  // matches.
  if (auto condition = ReadCondition(tokens, pos, true); condition && pos == tokens.size()) {
    query->Negated = false;
    query->Condition = std::move(condition);
    return query;
  }
  // Otherwise the media-type form: optional "not" or "only", a type name, and optionally "and"
  // with a condition.
  pos = 0;
  bool negated = false;
  if (IsCssIdent(TokenAt(tokens, pos), "not")) {
    negated = true;
    ++pos;
  } else if (IsCssIdent(TokenAt(tokens, pos), "only")) {
    ++pos;
  }
  const TOrvelCssToken type = TokenAt(tokens, pos);
  // A reserved word cannot be the type, so "only not screen" or "not and" fail.
  if (type.Kind() != ctkIdent || FindCssKeyword(type, kReservedTypeWords) >= 0) return query;
  ++pos;
  std::unique_ptr<TOrvelMediaCondition> condition;
  if (pos < tokens.size()) {
    // Only "and" may follow the type; anything else invalidates this part.
    if (!IsCssIdent(tokens[pos], "and")) return query;
    ++pos;
    // "or" is not allowed directly after a media type, so "screen and (a) or (b)" fails to parse.
    condition = ReadCondition(tokens, pos, false);
    if (!condition || pos != tokens.size()) return query;
  }
  // FindCssKeyword gives -1 for an unknown name, so adding one maps "all" to 1, "print" to 2, and
  // an unlisted type to 0.
  query->MediaType = FindCssKeyword(type, kMediaTypes) + 1;  // 0, the unknown type, when none
  query->Negated = negated;
  query->Condition = std::move(condition);
  return query;
}

// The list from component values whose white space is already stripped.
std::unique_ptr<TOrvelMediaQueryList> ReadQueryList(TOrvelCssTokenSpan tokens) {
  auto list = std::make_unique<TOrvelMediaQueryList>();
  // An empty list has no queries, and Matches treats that as a match.
  if (tokens.empty()) return list;
  for (const TOrvelCssTokenSpan part : SplitTokensAtCommas(tokens)) list->Queries.push_back(ReadQuery(part));
  return list;
}

// The value that a feature compares; false when it has none (a ratio over a zero height).
bool MediaValueOf(std::string_view name, const TOrvelMediaFeatures& media, float& value) {
  const TFeatureEntry* entry = FindFeature(name);
  if (entry == nullptr) return false;
  // A zero height gives no value, so the feature it belongs to evaluates to false.
  const auto ratio = [&value](float width, float height) {
    if (height == 0) return false;
    value = width / height;
    return true;
  };
  switch (entry->Value) {
    case TMediaValue::Width:
      value = media.Width;
      return true;
    case TMediaValue::Height:
      value = media.Height;
      return true;
    case TMediaValue::AspectRatio:
      return ratio(media.Width, media.Height);
    case TMediaValue::Orientation:
      // A square viewport counts as portrait.
      value = static_cast<float>(media.Height >= media.Width ? osid_portrait : osid_landscape);
      return true;
    case TMediaValue::Resolution:
      value = media.Resolution;
      return true;
    case TMediaValue::Color:
      value = static_cast<float>(media.Color);
      return true;
    case TMediaValue::ColorIndex:
      value = static_cast<float>(media.ColorIndex);
      return true;
    case TMediaValue::Monochrome:
      value = static_cast<float>(media.Monochrome);
      return true;
    case TMediaValue::DeviceWidth:
      value = media.DeviceWidth;
      return true;
    case TMediaValue::DeviceHeight:
      value = media.DeviceHeight;
      return true;
    case TMediaValue::DeviceAspectRatio:
      return ratio(media.DeviceWidth, media.DeviceHeight);
  }
  return false;
}

}  // namespace

const TMfInfo& GetMediaFeatureInfo(std::string_view name) {
  // Unlisted names get this default-constructed info, whose Valid flag the parsers check before
  // going on.
  static const TMfInfo unknown;
  const TFeatureEntry* entry = FindFeature(name);
  return entry != nullptr ? entry->Info : unknown;
}

// The white-space filter for media queries: white space is kept only between '<' or '>' and a
// following '=', so only adjacent delimiters read as "<=" or ">=".
bool KeepMediaWhitespace(const TOrvelCssToken* before, const TOrvelCssToken* after) {
  return before != nullptr && after != nullptr && (before->Kind() == '<' || before->Kind() == '>') &&
         after->Kind() == '=';
}

std::unique_ptr<TOrvelMediaQueryList> ParseMediaQueryListText(std::string_view text) {
  // Text is tokenized straight into component values with white space stripped, under the same
  // keep rule as ParseMediaQueryList.
  return ReadQueryList(
      ParseCssComponentValues(text, kCssBuildComponentValues | kCssStripWhitespace, KeepMediaWhitespace));
}

std::unique_ptr<TOrvelMediaQueryList> ParseMediaQueryList(TOrvelCssTokenSpan tokens) {
  // Rebuilds the given flat tokens as component values so blocks and functions nest, then strips
  // white space the same way as text input.
  TOrvelCssTokenListBuilder builder(kCssBuildComponentValues);
  builder.AppendBuilding(tokens);
  TOrvelCssTokenList list = builder.Finish();
  StripWhitespaceTokens(list, KeepMediaWhitespace);
  return ReadQueryList(list);
}

// --- Evaluation ---

TOrvelMediaResult MediaNot(TOrvelMediaResult a) { return a == mrTrue ? mrFalse : a == mrFalse ? mrTrue : mrUnknown; }

// Three-valued conjunction: any false wins, and both must be true for true.
TOrvelMediaResult MediaAnd(TOrvelMediaResult a, TOrvelMediaResult b) {
  if (a == mrFalse || b == mrFalse) return mrFalse;
  return a == mrTrue && b == mrTrue ? mrTrue : mrUnknown;
}

// Three-valued disjunction: any true wins, and both must be false for false.
TOrvelMediaResult MediaOr(TOrvelMediaResult a, TOrvelMediaResult b) {
  if (a == mrTrue || b == mrTrue) return mrTrue;
  return a == mrFalse && b == mrFalse ? mrFalse : mrUnknown;
}

bool CompareMediaValue(float a, int32_t op, float b) {
  // Values within 0.00001 of each other count as equal, so a computed 16/9 matches a stored 16/9;
  // with equal values "<=" and "=" are true and "!=" is false.
  const bool equal = std::fabs(a - b) < 0.00001f;
  switch (op) {
    case mopLessEqual:
      return equal || a <= b;
    case mopGreaterEqual:
      return equal || a >= b;
    case mopEqual:
      return equal || a == b;
    case mopNotEqual:
      return !equal && a != b;
    case mopLess:
      // The strict comparisons take no tolerance, so a value a hair below the limit still passes
      // "<".
      return a < b;
    case mopGreater:
      return a > b;
    default:
      return false;
  }
}

// Turns "value op name" into "name op value"; '=' and any unknown code stay as they are.
int32_t MirrorMediaOperator(int32_t op) {
  switch (op) {
    case mopLess:
      return mopGreater;
    case mopGreater:
      return mopLess;
    case mopLessEqual:
      return mopGreaterEqual;
    case mopGreaterEqual:
      return mopLessEqual;
    default:
      return op;
  }
}

bool TOrvelMediaFeature::Evaluate(const TOrvelMediaFeatures& media) const {
  float x = 0;
  // A feature without a current value, such as aspect-ratio with zero height, is false, never
  // unknown.
  if (!MediaValueOf(Name, media, x)) return false;
  const float value1 = FinalValue(Value1, Units1, media);
  // A nonzero second operator marks the double range form, whose first value stands left of the
  // feature's value.
  if (Operator2 != 0) {
    return CompareMediaValue(value1, Operator1, x) &&
           CompareMediaValue(x, Operator2, FinalValue(Value2, Units2, media));
  }
  // The single forms store the operator relative to the name, so the feature's value goes on the
  // left.
  return CompareMediaValue(x, Operator1, value1);
}

TOrvelMediaResult TOrvelMediaInParens::Evaluate(const TOrvelMediaFeatures& media) const {
  // Features are always definite; only unknown parts or conditions made of them can yield unknown.
  if (Kind == mipFeature && Feature) return Feature->Evaluate(media) ? mrTrue : mrFalse;
  if (Kind == mipCondition && Condition) return Condition->Evaluate(media);
  return mrUnknown;
}

// Defaulting to "and" makes a single-part condition evaluate to its one part's result.
TOrvelMediaCondition::TOrvelMediaCondition() : Operator(osid_and) {}

TOrvelMediaResult TOrvelMediaCondition::Evaluate(const TOrvelMediaFeatures& media) const {
  // A "not" condition reads only its first part, and an unknown result stays unknown.
  if (Operator == osid_not) return Parts.empty() ? mrUnknown : MediaNot(Parts[0]->Evaluate(media));
  const bool isOr = Operator == osid_or;
  TOrvelMediaResult result = isOr ? mrFalse : mrTrue;
  for (const auto& part : Parts) {
    result = isOr ? MediaOr(result, part->Evaluate(media)) : MediaAnd(result, part->Evaluate(media));
    // Stops at the first decisive result: true for an "or" chain, false for an "and" chain.
    if (result == (isOr ? mrTrue : mrFalse)) break;
  }
  return result;
}

TOrvelMediaResult TOrvelMediaQuery::Evaluate(const TOrvelMediaFeatures& media) const {
  // Only "all", or "print" and "screen" equal to the current type, can match; every other listed
  // type and the unknown type 0 never match.
  const bool typeMatches =
      MediaType == kMediaTypeAll ||
      ((MediaType == kMediaTypePrint || MediaType == kMediaTypeScreen) && MediaType == media.MediaType);
  TOrvelMediaResult result = mrFalse;
  // A condition's result passes through unchanged, so an unknown part keeps the whole query
  // unknown.
  if (typeMatches) result = Condition ? MediaAnd(mrTrue, Condition->Evaluate(media)) : mrTrue;
  // Negation applies after the type check, so "not tty" is true and a negated unknown stays
  // unknown.
  return Negated ? MediaNot(result) : result;
}

bool TOrvelMediaQueryList::Matches(const TOrvelMediaFeatures& media) const {
  // A list with no queries, such as an empty media attribute, always matches.
  if (Queries.empty()) return true;
  TOrvelMediaResult result = mrFalse;
  for (const auto& query : Queries) {
    result = MediaOr(result, query->Evaluate(media));
    if (result == mrTrue) break;
  }
  return result == mrTrue;
}

bool TOrvelMediaQueryListList::MatchesNow(const TOrvelMediaFeatures& media) const {
  // Every list must match; with no lists the result is true.
  return std::all_of(Lists.begin(), Lists.end(),
                     [&media](const TOrvelMediaQueryList* list) { return list->Matches(media); });
}

bool TOrvelMediaQueryListList::Evaluate(const TOrvelMediaFeatures& media) {
  // Stores the new result and reports whether it changed since the previous call, so a caller can
  // react only to transitions.
  const bool before = Matches;
  Matches = MatchesNow(media);
  return Matches != before;
}

}  // namespace orvel
