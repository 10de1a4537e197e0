/*
 * Tests parsing and matching of media query lists. Screen and Print build TOrvelMediaFeatures with
 * fixed device values, and Matches parses a text and evaluates it at once. This lets the
 * parameterized suites read as a table of query texts, each marked with whether it matches an 800
 * by 600 screen. Further tests look at the parsed structure, token input, deep nesting, the cached
 * result of TOrvelMediaQueryListList, and the three-valued logic and comparison helpers
 * underneath. Invalid queries become "not all", and unknown parts evaluate to unknown, which never
 * counts as a match.
 */
#include "engine/css/MediaQuery.h"

#include "engine/base/StringId.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace orvel {
namespace {

// Device size, 8 bits of color and 96 dpi (1dppx) are fixed; only the viewport width and height
// vary.
TOrvelMediaFeatures Screen(float width, float height) {
  TOrvelMediaFeatures media;
  media.MediaType = kMediaTypeScreen;
  media.Width = width;
  media.Height = height;
  media.DeviceWidth = 1920;
  media.DeviceHeight = 1080;
  media.Color = 8;
  media.Resolution = 96;
  return media;
}

// Same values as an 800 by 600 screen, so only the media type differs.
TOrvelMediaFeatures Print() {
  TOrvelMediaFeatures media = Screen(800, 600);
  media.MediaType = kMediaTypePrint;
  return media;
}

bool Matches(const std::string& text, const TOrvelMediaFeatures& media) {
  // The parser returns a list for every text used here, invalid ones included, and the list is
  // evaluated against media at once.
  return ParseMediaQueryListText(text)->Matches(media);
}

struct TMediaCase {
  std::string Text;
  bool On800x600;  // whether it matches a screen 800 px wide and 600 px high
};

class MediaQueries : public ::testing::TestWithParam<TMediaCase> {};

TEST_P(MediaQueries, MatchScreen800x600) {
  EXPECT_EQ(Matches(GetParam().Text, Screen(800, 600)), GetParam().On800x600) << "media: " << GetParam().Text;
}

// A list matches when any of its queries does, so "screen," matches through its one valid query,
// while "," holds no valid query. Unknown media types such as tv or foo match only under not.
INSTANTIATE_TEST_SUITE_P(
    Lists, MediaQueries,
    ::testing::Values(
        // The empty list matches; an invalid part is "not all"; a trailing comma harms no other query.
        TMediaCase{"", true}, TMediaCase{"  ", true}, TMediaCase{"garbage!", false}, TMediaCase{"screen,", true},
        TMediaCase{", screen", true}, TMediaCase{",", false},
        // Media types, "not" and "only".
        TMediaCase{"all", true}, TMediaCase{"SCREEN", true}, TMediaCase{"print", false}, TMediaCase{"tv", false},
        TMediaCase{"not tv", true}, TMediaCase{"not foo", true}, TMediaCase{"not screen", false},
        TMediaCase{"only screen and (min-width: 800px)", true}, TMediaCase{"only screen and (min-width: 801px)", false},
        TMediaCase{"screen and", false}, TMediaCase{"screen (color)", false}, TMediaCase{"and", false},
        TMediaCase{"print, screen and (color)", true}));

// On the 800 by 600 screen, 50em and 50rem are 800px at 16px each, 100ex is 800px at 8px, 600pt is
// 800px at 4/3 px each and 50pc is 800px at 16px. 8.3334in is just over 800/96. 75vw is 600px,
// 133vh is 798px so min-width holds, and 133.33vh is 799.98px, not equal. 37.79dpcm times 2.54 is
// just under 96dpi and 37.8dpcm just over. A unitless nonzero width such as 5 matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Features, MediaQueries,
    ::testing::Values(TMediaCase{"(color)", true}, TMediaCase{"(monochrome)", false}, TMediaCase{"(orientation)", true},
                      TMediaCase{"(orientation: landscape)", true}, TMediaCase{"(ORIENTATION: Portrait)", false},
                      TMediaCase{"(max-width: 799.99px)", false}, TMediaCase{"(width: 800px)", true},
                      TMediaCase{"(min-width: 0)", true}, TMediaCase{"(min-width: 5)", false},
                      // Fixed sizes for font-relative units: 1em = 16 px, 1ex = 8 px, whatever the font.
                      TMediaCase{"(width: 50em)", true}, TMediaCase{"(width: 100ex)", true},
                      TMediaCase{"(width: 50rem)", true}, TMediaCase{"(width: 600pt)", true},
                      TMediaCase{"(width: 50pc)", true}, TMediaCase{"(min-width: 8.3334in)", false},
                      TMediaCase{"(width: 50%)", false},
                      // Container units are lengths of boxes, not of the media.
                      TMediaCase{"(min-width: 0cqw)", false}, TMediaCase{"(max-width: 100cqmax)", false},
                      // Viewport units are measured against the viewport of the media features.
                      TMediaCase{"(height: 75vw)", true}, TMediaCase{"(min-height: 76vw)", false},
                      TMediaCase{"(width: 100vmax)", true}, TMediaCase{"(height: 100vmin)", true},
                      TMediaCase{"(width: 133.33vh)", false}, TMediaCase{"(min-width: 133vh)", true},
                      // Ratios and resolutions.
                      TMediaCase{"(aspect-ratio: 4/3)", true}, TMediaCase{"(aspect-ratio: 4 / 3)", true},
                      TMediaCase{"(min-aspect-ratio: 1/0)", false}, TMediaCase{"(max-aspect-ratio: 1/0)", true},
                      TMediaCase{"(min-aspect-ratio: 2)", false}, TMediaCase{"(min-resolution: 1dppx)", true},
                      TMediaCase{"(min-resolution: 2dppx)", false}, TMediaCase{"(resolution: 96dpi)", true},
                      TMediaCase{"(max-resolution: infinite)", true}, TMediaCase{"(min-resolution: 37.79dpcm)", true},
                      TMediaCase{"(min-resolution: 37.8dpcm)", false}, TMediaCase{"(width: 4/3)", false},
                      TMediaCase{"(min-orientation: portrait)", false}, TMediaCase{"(foo)", false},
                      TMediaCase{"(min-foo: 1px)", false}, TMediaCase{"(min-: 1px)", false},
                      // Range forms.
                      TMediaCase{"(width >= 800px)", true}, TMediaCase{"(800px <= width)", true},
                      TMediaCase{"(width > 800px)", false}, TMediaCase{"(width = 800px)", true},
                      TMediaCase{"(700px < width < 900px)", true}, TMediaCase{"(700px < width <= 800px)", true},
                      TMediaCase{"(900px > width > 700px)", true}, TMediaCase{"(700px < width > 300px)", false},
                      TMediaCase{"(width < = 900px)", false}, TMediaCase{"(orientation = landscape)", false},
                      // Conditions and three-valued logic: unknown parts never match, not even negated.
                      TMediaCase{"(screen)", false}, TMediaCase{"not (screen)", false},
                      TMediaCase{"not (700px < width > 300px)", false}, TMediaCase{"not (monochrome)", true},
                      TMediaCase{"(foo) or (color)", true}, TMediaCase{"(foo) and (color)", false},
                      TMediaCase{"not ((foo) and (monochrome))", true},
                      TMediaCase{"((color) or (foo)) and (width: 800px)", true},
                      TMediaCase{"(color) and (width: 800px) and (height: 600px)", true},
                      TMediaCase{"(color) and (monochrome) or (width: 800px)", false},
                      TMediaCase{"screen and (monochrome) or (color)", false}, TMediaCase{"foo(bar)", false},
                      TMediaCase{"(color) and foo(bar)", false}, TMediaCase{"(color) or foo(bar)", true}));

TEST(MediaQueryList, RangeAndMinMaxFormsAgreeAtTheEdge) {
  // Widths just below, at and above 600 must give the same answer in the min- form and in both
  // range forms.
  for (const float width : {599.0f, 599.99f, 600.0f, 601.0f}) {
    const bool expected = width >= 600;
    const TOrvelMediaFeatures media = Screen(width, 400);
    EXPECT_EQ(Matches("(min-width: 600px)", media), expected) << width;
    EXPECT_EQ(Matches("(width >= 600px)", media), expected) << width;
    EXPECT_EQ(Matches("(600px <= width)", media), expected) << width;
  }
  // 30em at 16px per em is 480px.
  EXPECT_TRUE(Matches("(width: 30em)", Screen(480, 400)));
  EXPECT_TRUE(Matches("(400px < width < 700px)", Screen(500, 400)));
  EXPECT_TRUE(Matches("(orientation: portrait)", Screen(500, 500)));  // square is portrait
  EXPECT_TRUE(Matches("(aspect-ratio: 16/9)", Screen(1600, 900)));
  EXPECT_FALSE(Matches("(aspect-ratio: 16/9)", Screen(1600, 0)));  // no ratio over a zero height
  EXPECT_FALSE(Matches("(min-resolution: 2dppx)", Screen(800, 600)));
  TOrvelMediaFeatures retina = Screen(800, 600);
  // 192 dpi is 2dppx at 96 dpi per dppx.
  retina.Resolution = 192;
  EXPECT_TRUE(Matches("(min-resolution: 2dppx)", retina));
}

TEST(MediaQueryList, MediaTypesAgainstOtherMedia) {
  EXPECT_TRUE(Matches("not screen", Print()));
  EXPECT_TRUE(Matches("print", Print()));
  EXPECT_TRUE(Matches("not tv, print and (color)", Print()));
  TOrvelMediaFeatures unknown = Screen(800, 600);
  // An unknown media type matches no named type, only all.
  unknown.MediaType = kMediaTypeUnknown;
  EXPECT_FALSE(Matches("screen", unknown));
  EXPECT_TRUE(Matches("all and (color)", unknown));
}

TEST(MediaQueryList, ParsedStructure) {
  auto list = ParseMediaQueryListText("not print and (min-width: 10em), (a) or (width < = 5px), screen");
  ASSERT_EQ(list->Queries.size(), 3u);
  const TOrvelMediaQuery& first = *list->Queries[0];
  EXPECT_TRUE(first.Negated);
  EXPECT_EQ(first.MediaType, kMediaTypePrint);
  ASSERT_TRUE(first.Condition);
  ASSERT_EQ(first.Condition->Parts.size(), 1u);
  const TOrvelMediaFeature& feature = *first.Condition->Parts[0]->Feature;
  EXPECT_EQ(feature.Name, "width");
  // min- becomes a greater-or-equal comparison.
  EXPECT_EQ(feature.Operator1, mopGreaterEqual);
  // em is converted when parsed, 10em * 16 = 160, while in the range form further down vh keeps
  // its unit in Units2, with Value2 at 20.
  EXPECT_EQ(feature.Value1, 160);

  // (width < = 5px) is no feature: a space splits the comparison. It is a general enclosed part.
  const TOrvelMediaQuery& second = *list->Queries[1];
  EXPECT_FALSE(second.Negated);
  EXPECT_EQ(second.MediaType, kMediaTypeAll);
  ASSERT_EQ(second.Condition->Parts.size(), 2u);
  EXPECT_EQ(second.Condition->Operator, osid_or);
  EXPECT_EQ(second.Condition->Parts[0]->Kind, mipUnknown);
  EXPECT_EQ(second.Condition->Parts[1]->Kind, mipUnknown);
  EXPECT_EQ(list->Queries[2]->MediaType, kMediaTypeScreen);

  // An invalid part is "not all".
  list = ParseMediaQueryListText("(color) and (monochrome) or (grid)");
  ASSERT_EQ(list->Queries.size(), 1u);
  EXPECT_TRUE(list->Queries[0]->Negated);
  EXPECT_EQ(list->Queries[0]->MediaType, kMediaTypeAll);
  EXPECT_FALSE(list->Queries[0]->Condition);

  // Boolean and range forms, and infinite as a value.
  list = ParseMediaQueryListText("(orientation), (resolution: infinite), (10px < height <= 20vh)");
  ASSERT_EQ(list->Queries.size(), 3u);
  const TOrvelMediaFeature& boolean = *list->Queries[0]->Condition->Parts[0]->Feature;
  // A boolean feature is stored as a comparison with none: (orientation) holds when the value is
  // not none.
  EXPECT_EQ(boolean.Operator1, mopNotEqual);
  EXPECT_EQ(boolean.Value1, osid_none);
  EXPECT_TRUE(std::isinf(list->Queries[1]->Condition->Parts[0]->Feature->Value1));
  const TOrvelMediaFeature& range = *list->Queries[2]->Condition->Parts[0]->Feature;
  EXPECT_EQ(range.Name, "height");
  // The first operator relates the left value to the name (10 < height), the second relates the
  // name to the right value (height <= 20vh).
  EXPECT_EQ(range.Operator1, mopLess);
  EXPECT_EQ(range.Operator2, mopLessEqual);
  EXPECT_EQ(range.Value1, 10);
  EXPECT_EQ(range.Value2, 20);
  EXPECT_EQ(range.Units2, cssUnitsVh);
}

TEST(MediaQueryList, TokensGiveTheSameAsTextAndStayUnchanged) {
  const TOrvelCssTokenList flat = TokenizeCss("screen and (width >= 600px)");
  // The tokens are serialized before and after parsing to show that parsing leaves them as they
  // were.
  const std::string before = SerializeCssTokens(flat, 0, -1, false);
  // Flat tokens built without component values are accepted: width 600 meets width >= 600, and 599
  // does not.
  EXPECT_TRUE(ParseMediaQueryList(flat)->Matches(Screen(600, 400)));
  EXPECT_FALSE(ParseMediaQueryList(flat)->Matches(Screen(599, 400)));
  EXPECT_EQ(SerializeCssTokens(flat, 0, -1, false), before);
  // An empty component value list gives an empty query list.
  EXPECT_TRUE(ParseMediaQueryList(TokenizeCss("", kCssBuildComponentValues))->IsEmpty());
}

TEST(MediaQueryList, DeepNestingIsParsedAndEvaluated) {
  const int depth = 5000;  // far beyond the nesting that is built into blocks
  // Each level adds one pair of parentheses around "color".
  const std::string text = std::string(depth, '(') + "color" + std::string(depth, ')');
  const auto list = ParseMediaQueryListText(text);
  ASSERT_EQ(list->Queries.size(), 1u);
  // Blocks nested deeper than the tokenizer builds stay flat tokens, which make no valid part.
  EXPECT_TRUE(list->Queries[0]->Negated);
  EXPECT_FALSE(list->Matches(Screen(800, 600)));
  // Four levels stay within the nesting the tokenizer builds and match like a plain (color).
  EXPECT_TRUE(Matches("((((color))))", Screen(800, 600)));
}

TEST(MediaQueryListList, EveryListMustMatchAndEvaluateReportsChanges) {
  const auto screen = ParseMediaQueryListText("screen");
  const auto wide = ParseMediaQueryListText("(min-width: 500px)");
  // A list of lists matches only when every list in it matches; GetMatches returns the result of
  // the last Evaluate and starts false.
  TOrvelMediaQueryListList chain;
  EXPECT_FALSE(chain.GetMatches());
  // Evaluate returns whether the cached result changed: with no lists the result becomes true, a
  // change from the initial false.
  EXPECT_TRUE(chain.Evaluate(Screen(400, 300)));  // no lists: matches
  EXPECT_TRUE(chain.GetMatches());
  chain.AddList(screen.get());
  chain.AddList(wide.get());
  // At 400px wide the min-width list fails, so the result drops to false, another change.
  EXPECT_TRUE(chain.Evaluate(Screen(400, 300)));
  EXPECT_FALSE(chain.GetMatches());
  // 450px still fails, so nothing changes and Evaluate returns false.
  EXPECT_FALSE(chain.Evaluate(Screen(450, 300)));
  // 500px meets min-width 500, so the result turns true.
  EXPECT_TRUE(chain.Evaluate(Screen(500, 300)));
  EXPECT_TRUE(chain.GetMatches());
  EXPECT_FALSE(chain.MatchesNow(Print()));
  EXPECT_TRUE(chain.GetMatches());  // MatchesNow leaves the cached result alone
}

TEST(MediaLogic, ThreeValuedOperatorsAndComparisons) {
  EXPECT_EQ(MediaNot(mrUnknown), mrUnknown);
  // Unknown stays unknown under not; a false side makes and false, and a true side makes or true,
  // whatever the other side is.
  EXPECT_EQ(MediaNot(mrFalse), mrTrue);
  EXPECT_EQ(MediaAnd(mrUnknown, mrFalse), mrFalse);
  EXPECT_EQ(MediaAnd(mrUnknown, mrTrue), mrUnknown);
  EXPECT_EQ(MediaOr(mrUnknown, mrTrue), mrTrue);
  EXPECT_EQ(MediaOr(mrUnknown, mrFalse), mrUnknown);
  // Values closer than 0.00001 are equal.
  EXPECT_TRUE(CompareMediaValue(1.000001f, mopLessEqual, 1));
  EXPECT_TRUE(CompareMediaValue(1.000001f, mopEqual, 1));
  EXPECT_FALSE(CompareMediaValue(1.000001f, mopNotEqual, 1));
  EXPECT_TRUE(CompareMediaValue(1.000001f, mopGreater, 1));
  EXPECT_FALSE(CompareMediaValue(600, mopLess, 600));
  EXPECT_FALSE(CompareMediaValue(1, 0, 1));
  // Swapping the two operands of a comparison turns <= into >=; equality stays the same.
  EXPECT_EQ(MirrorMediaOperator(mopLessEqual), mopGreaterEqual);
  EXPECT_EQ(MirrorMediaOperator(mopEqual), mopEqual);
}

}  // namespace
}  // namespace orvel
