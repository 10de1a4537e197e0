// Pseudo-class state, click bubbling and presentational attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/StringId.h"
#include "engine/dom/HtmlTag.h"
#include "engine/testing/doubles/TestContainer.h"
#include "tests/engine/dom/DomTestSupport.h"

namespace orvel {
namespace {

// A press and then a release with true on div report a click to the host for div and then for
// body; the walk stops before page.Root, so the root is never offered.
TEST(Pointer, AClickIsOfferedToTheElementThenItsAncestorsButNeverToTheRoot) {
  TOrvelTestContainer host;
  TTestPage page("<div><span>x</span></div>", &host);
  TOrvelHtmlTag* div = page.First("div");
  EXPECT_TRUE(div->OnLButtonDown());
  EXPECT_TRUE(div->OnLButtonUp(true)) << "active went off";
  EXPECT_EQ(host.ElementClicks, (std::vector<TOrvelElement*>{div, page.First("body")}));

  host.ElementClicks.clear();
  // The handler returns true only for div. The span's click is therefore offered to span, then to
  // div, where it counts as handled, and body is never reached.
  host.OnElementClick = [&](TOrvelElement* element) { return element == div; };
  EXPECT_TRUE(page.First("span")->OnClick());
  EXPECT_EQ(host.ElementClicks, (std::vector<TOrvelElement*>{page.First("span"), div}));

  host.ElementClicks.clear();
  // Clicking the root itself returns true without reporting anything to the host.
  EXPECT_TRUE(page.Root->OnClick()) << "a click on the root ends there, handled";
  EXPECT_TRUE(host.ElementClicks.empty());
  // The earlier release already cleared the active state, so this release has no click to report.
  EXPECT_FALSE(div->OnLButtonUp(false)) << "nothing was active";
  EXPECT_TRUE(host.ElementClicks.empty());
}

TEST(Pointer, PseudoClassesChangeOnceAndCoverEveryAncestor) {
  TTestPage page("<div><span>x</span></div>");
  TOrvelHtmlTag* span = page.First("span");
  // SetPseudoClass returns true only when the state actually flips. Setting hover twice, or
  // clearing it twice, reports false the second time.
  EXPECT_TRUE(span->SetPseudoClass(osid_hover, true));
  EXPECT_FALSE(span->SetPseudoClass(osid_hover, true));
  EXPECT_TRUE(span->SetPseudoClass(osid_hover, false));
  EXPECT_FALSE(span->SetPseudoClass(osid_hover, false));

  EXPECT_FALSE(span->OnMouseLeave()) << "never hovered nor active";
  EXPECT_TRUE(span->OnMouseOver());
  // OnMouseOver puts hover on span and on every ancestor up to and including page.Root. Each of
  // these lists then holds hover and nothing else.
  for (TOrvelHtmlTag* node : {span, page.First("div"), page.First("body"), page.Root})
    EXPECT_EQ(std::vector<int32_t>(node->GetPseudoClasses().begin(), node->GetPseudoClasses().end()),
              std::vector<int32_t>{osid_hover})
        << node->GetTagName();
  // Everything is already hovered, so a second OnMouseOver changes nothing and returns false.
  EXPECT_FALSE(span->OnMouseOver());
  // Pressing div adds a state to div. The following leave still clears the chain, and the test
  // checks only that the root's list ends up empty.
  EXPECT_TRUE(page.First("div")->OnLButtonDown());
  EXPECT_TRUE(span->OnMouseLeave());
  EXPECT_TRUE(page.Root->GetPseudoClasses().empty());
}

// The declaration one helper adds, as a dumped declared value ("none" when nothing was added).
template <typename TAdd>
std::string Presentational(int32_t propertyId, TAdd add) {
  // Each call builds a new document with no host and a lone element, so one case's declarations
  // never carry into the next.
  TOrvelDocument document(nullptr);
  TOrvelHtmlTag element(&document);
  add(element);
  // Only propertyId is read back, so a helper that wrote some other property would also dump as
  // "none".
  return DumpValue(element.GetPresentationalStyle().GetProperty(propertyId));
}

TEST(PresentationalAttributes, LengthsPixelsAndAlignment) {
  struct TCase {
    const char* Text;
    const char* Length;    // AddLengthProperty
    const char* Positive;  // AddPositiveLengthProperty
    const char* Pixels;    // AddPixelProperty
    const char* OrOne;     // AddPixelPropertyOrDefault with 1
  };
  // Worked rows: "-5", "abc" and "" are refused by every parser, and only the OrDefault form falls
  // back to 1px. "0" passes the length and pixel parsers but not the positive one. "1.5" keeps its
  // fraction as a length but becomes 1px as pixels. "1.2.3" fails as a length, yet the pixel
  // parsers read its leading 1. "99999999999" is a length of 1e+11px but is refused as pixels. A
  // percentage stays a percentage as a length but becomes px in the pixel forms.
  const TCase cases[] = {
      {"50%", "50%", "50%", "50px", "50px"},   {"120", "120px", "120px", "120px", "120px"},
      {" 3px ", "3px", "3px", "3px", "3px"},   {"-5", "none", "none", "none", "1px"},
      {"abc", "none", "none", "none", "1px"},  {"", "none", "none", "none", "1px"},
      {"0", "0px", "none", "0px", "0px"},      {"1.5", "1.5px", "1.5px", "1px", "1px"},
      {"1.2.3", "none", "none", "1px", "1px"}, {"99999999999", "1e+11px", "1e+11px", "none", "1px"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Presentational(osid_width, [&](TOrvelHtmlTag& e) { e.AddLengthProperty(osid_width, c.Text); }), c.Length)
        << "'" << c.Text << "'";
    EXPECT_EQ(Presentational(osid_width, [&](TOrvelHtmlTag& e) { e.AddPositiveLengthProperty(osid_width, c.Text); }),
              c.Positive)
        << "'" << c.Text << "'";
    EXPECT_EQ(Presentational(osid_width, [&](TOrvelHtmlTag& e) { e.AddPixelProperty(osid_width, c.Text); }), c.Pixels)
        << "'" << c.Text << "'";
    EXPECT_EQ(Presentational(osid_width, [&](TOrvelHtmlTag& e) { e.AddPixelPropertyOrDefault(osid_width, c.Text, 1); }),
              c.OrOne)
        << "'" << c.Text << "'";
  }
  // The keyword check ignores case, so "CENTER" and "Left" are accepted like lower-case words.
  const auto align = [](const char* text) {
    return Presentational(osid_text_align, [&](TOrvelHtmlTag& e) { e.AddAlignProperty(text); });
  };
  EXPECT_EQ(align("CENTER"), "kw 4");  // -webkit-center
  EXPECT_EQ(align("Left"), "kw 5");
  EXPECT_EQ(align("right"), "kw 6");
  EXPECT_EQ(align("justify"), "kw 3");
  // "middle" is not among the accepted words, so no text-align is declared.
  EXPECT_EQ(align("middle"), "none");
}

// Declarations that many elements repeat are parsed once and copied; what an element gets is what
// parsing its own text gives, for more distinct texts than are kept and when a later declaration
// replaces part of an earlier shorthand.
TEST(PresentationalAttributes, RepeatedDeclarationsGiveWhatParsingGives) {
  // This is the reference value: the text is added straight to a fresh TOrvelStyle and read back
  // through readId. readId may be a longhand of a shorthand propertyId.
  const auto parsed = [](int32_t propertyId, const std::string& text, int32_t readId) {
    TOrvelStyle style;
    style.AddProperty(propertyId, text, "", false);
    return DumpValue(style.GetProperty(readId));
  };
  // There are two rounds over 86 colours (i = 0, 7, …, 595). The second round repeats every text,
  // so its answers come from whatever the first round kept, and they must still match a fresh
  // parse.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 600; i += 7) {
      // The texts run from "#100000" to "#100595": six hex digits each, all distinct.
      const std::string color = "#" + std::to_string(100000 + i);
      EXPECT_EQ(Presentational(osid_background_color,
                               [&](TOrvelHtmlTag& e) { e.AddPresentationalProperty(osid_background_color, color); }),
                parsed(osid_background_color, color, osid_background_color))
          << color;
    }
  }
  // "1px solid" comes twice, so its third run meets a text seen before. In each run, border-top
  // "none" replaces only the top of the shorthand, and the left side must still read what the
  // shorthand alone gives.
  for (const char* width : {"1px solid", "3px dashed", "1px solid"}) {
    TOrvelDocument document(nullptr);
    TOrvelHtmlTag element(&document);
    element.AddPresentationalProperty(osid_border, width);
    element.AddPresentationalProperty(osid_border_top, "none");
    const TOrvelStyle& style = element.GetPresentationalStyle();
    EXPECT_EQ(DumpValue(style.GetProperty(osid_border_left_style)), parsed(osid_border, width, osid_border_left_style));
    EXPECT_EQ(DumpValue(style.GetProperty(osid_border_top_style)),
              parsed(osid_border_top, "none", osid_border_top_style));
  }
}

}  // namespace
}  // namespace orvel
