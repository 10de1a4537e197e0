#pragma once
// Orvel.MediaQuery: media query lists (media types with "not" and "only"; conditions with "and",
// "or" and "not"; features in the plain, "min-"/"max-", boolean and range forms; general enclosed
// parts) and their evaluation, with three-valued logic, against the media features the host
// reports. Style sheets attach parsed lists to the rules inside @media; the document parses the
// media attributes of its style and link elements.
//
// Whatever does not parse becomes the query "not all" (it never matches); inside a condition,
// well-formed parentheses that are no feature are a general enclosed part, which evaluates to
// unknown. Nothing is raised.
#include "engine/base/Types.h"
#include "engine/css/CssParser.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

enum TOrvelMediaResult : uint8_t { mrFalse = 0, mrTrue = 1, mrUnknown = 2 };

// Comparison codes of media features; 0 is no operator.
enum TOrvelMediaOperator : int32_t {
  mopLessEqual = 1,
  mopGreaterEqual = 2,
  mopNotEqual = 3,
  mopLess = '<',
  mopEqual = '=',
  mopGreater = '>',
};

// One entry of the feature table.
enum TMfFeatureType : uint8_t { mftRange = 0, mftDiscrete = 1 };
enum TMfValueType : uint8_t { mvtLength = 0, mvtRatio = 1, mvtResolution = 2, mvtInteger = 3, mvtKeyword = 4 };
struct TMfInfo {
  TMfFeatureType FeatureType = mftRange;
  TMfValueType ValueType = mvtLength;
  std::vector<int32_t> Keywords;  // the string ids a keyword feature accepts
  bool Valid = false;             // false for an unknown feature
};

// The table entry of a feature name (lower case, without "min-"/"max-"); an entry that is not
// Valid for an unknown name.
const TMfInfo& GetMediaFeatureInfo(std::string_view name);

// Media type codes of TOrvelMediaQuery::MediaType and TOrvelMediaFeatures::MediaType.
inline constexpr int32_t kMediaTypeUnknown = 0;
inline constexpr int32_t kMediaTypeAll = 1;
inline constexpr int32_t kMediaTypePrint = 2;
inline constexpr int32_t kMediaTypeScreen = 3;

// One feature test: x Operator1 Value1, or for a two-sided range Value1 Operator1 x Operator2 Value2.
class TOrvelMediaFeature {
 public:
  std::string Name;  // lower case, without "min-"/"max-"
  float Value1 = 0;
  float Value2 = 0;
  int32_t Operator1 = 0;  // TOrvelMediaOperator
  int32_t Operator2 = 0;  // 0 unless the feature is a two-sided range
  // The unit of a value given in vw, vh, vmin or vmax, which is measured against the viewport of
  // the media features when evaluated; cssUnitsNone when the value is already final (pixels, a
  // number, a ratio, dots per inch or a keyword's string id).
  TOrvelCssUnits Units1 = cssUnitsNone;
  TOrvelCssUnits Units2 = cssUnitsNone;

  bool Evaluate(const TOrvelMediaFeatures& media) const;
};

class TOrvelMediaCondition;

enum TOrvelMediaInParensKind : uint8_t { mipFeature = 0, mipCondition = 1, mipUnknown = 2 };

// A part in parentheses: a feature, a nested condition, or a general enclosed part.
class TOrvelMediaInParens {
 public:
  TOrvelMediaInParensKind Kind = mipUnknown;
  std::unique_ptr<TOrvelMediaFeature> Feature;
  std::unique_ptr<TOrvelMediaCondition> Condition;

  TOrvelMediaResult Evaluate(const TOrvelMediaFeatures& media) const;
};

class TOrvelMediaCondition {
 public:
  int32_t Operator;  // osid_and, osid_or or osid_not (which has one part)
  std::vector<std::unique_ptr<TOrvelMediaInParens>> Parts;

  TOrvelMediaCondition();
  TOrvelMediaResult Evaluate(const TOrvelMediaFeatures& media) const;
};

class TOrvelMediaQuery {
 public:
  // A new query is "not all", which never matches.
  bool Negated = true;
  int32_t MediaType = kMediaTypeAll;                // 0 unknown, 1 all, 2 print, 3 screen, 4 tty ... 11 speech
  std::unique_ptr<TOrvelMediaCondition> Condition;  // null when none

  TOrvelMediaResult Evaluate(const TOrvelMediaFeatures& media) const;
};

class TOrvelMediaQueryList {
 public:
  std::vector<std::unique_ptr<TOrvelMediaQuery>> Queries;

  // True when the list is empty or some query evaluates to true (unknown does not match).
  bool Matches(const TOrvelMediaFeatures& media) const;
  bool IsEmpty() const { return Queries.empty(); }
};

// A chain of media query lists that must all match: the lists of the @media rules around a rule,
// or a style element's media attribute. The lists belong to whoever made the chain (a style
// sheet owns the lists of its chains).
class TOrvelMediaQueryListList {
 public:
  std::vector<const TOrvelMediaQueryList*> Lists;  // not owned
  bool Matches = false;                            // of the last Evaluate; false before the first

  void AddList(const TOrvelMediaQueryList* list) { Lists.push_back(list); }
  // Sets Matches to whether every list matches (true without lists); true when Matches changed.
  bool Evaluate(const TOrvelMediaFeatures& media);
  bool GetMatches() const { return Matches; }
  // Whether every list matches, without touching Matches.
  bool MatchesNow(const TOrvelMediaFeatures& media) const;
};

// The query list of a media attribute or an @media prelude; an empty text gives an empty list.
std::unique_ptr<TOrvelMediaQueryList> ParseMediaQueryListText(std::string_view text);
// The same from tokens (flat or component values); the input is not changed.
std::unique_ptr<TOrvelMediaQueryList> ParseMediaQueryList(TOrvelCssTokenSpan tokens);

// Keeps a whitespace token only between "<" or ">" and "=", so that "< =" does not read as "<=".
bool KeepMediaWhitespace(const TOrvelCssToken* before, const TOrvelCssToken* after);

// Three-valued logic.
TOrvelMediaResult MediaNot(TOrvelMediaResult a);
TOrvelMediaResult MediaAnd(TOrvelMediaResult a, TOrvelMediaResult b);
TOrvelMediaResult MediaOr(TOrvelMediaResult a, TOrvelMediaResult b);
// a op b; "=", "<=", ">=" and not-equal treat values closer than 0.00001 as equal.
bool CompareMediaValue(float a, int32_t op, float b);
// The operator with its sides swapped: "<" and ">", "<=" and ">=" trade places; others stay.
int32_t MirrorMediaOperator(int32_t op);

}  // namespace orvel
