// The computed values on hand-built trees: each element's declared values come from a declaration
// list (TOrvelStyle::ParseDeclarationsText), the host is the fixed-metric test host (fonts of
// size S: height S, x-height 0.8 S, character width S; points to pixels truncated), and the font
// cache is kept the way the document keeps it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/StringId.h"
#include "engine/base/WorkCounters.h"
#include "engine/css/DeclaredValueSource.h"
#include "engine/style/CssProperties.h"
#include "engine/style/FontCache.h"
#include "engine/style/SharedValues.h"
#include "engine/testing/doubles/RecordingCanvas.h"
#include "engine/testing/doubles/TestContainer.h"

namespace orvel {
namespace {

// Stands in for a document element. It hands its declared values and its parent's computed values
// to TOrvelCssProperties::Compute, and holds the result in Css. The parent pointer is its only
// link to the tree, so every ancestor lookup walks up through it. Neither the parent nor the host
// is owned.
class TTestElement final : public TOrvelDeclaredValueSource {
 public:
  // parent is null for a root, and host is null in trees built with THost::No. replaced changes
  // how display is computed: in the first test, a replaced element with no display becomes
  // inline-block.
  TTestElement(TTestElement* parent, TOrvelContainer* host, bool replaced)
      : Parent(parent), Host(host), Replaced(replaced) {}

  // The declared values. SetStyle rewrites them, and some tests also set single properties on them
  // directly after Add. TTestTree::Compute resolves variables in them in place before each
  // computation.
  TOrvelStyle Style;
  // The computed values, reused across computations. Children read them through GetParentCss, so a
  // parent must be computed before its children in the same pass.
  TOrvelCssProperties Css;

  // Replaces the declared values.
  void SetStyle(std::string_view declarations) {
    // Clearing first keeps a restyle from carrying over declarations from the previous text; the
    // restyle test depends on the dropped display and text-decoration-line being gone.
    Style.Clear();
    Style.ParseDeclarationsText(declarations, "");
  }

  TOrvelStyle& GetDeclaredStyle() override { return Style; }
  const TOrvelStyle& GetDeclaredStyle() const override { return Style; }
  const TOrvelCssProperties& GetComputedValues() const override { return Css; }
  // Null marks the element as a root, which is what makes root blockification and the rem base
  // apply to it.
  const TOrvelCssProperties* GetParentCss() const override { return Parent != nullptr ? &Parent->Css : nullptr; }
  const TOrvelDeclaredValueSource* GetParentSource() const override { return Parent; }
  bool IsReplaced() const override { return Replaced; }
  TOrvelContainer* GetContainer() const override { return Host; }
  // Looks for a token-list value of propertyId on this element, then on each ancestor in turn, and
  // returns the first one found. It returns false, leaving tokens unchanged, when no element in
  // the chain has one.
  bool GetTokensProperty(int32_t propertyId, TOrvelCssTokenSpan& tokens) const override {
    for (const TTestElement* element = this; element != nullptr; element = element->Parent) {
      const TOrvelPropertyValue& value = element->Style.GetProperty(propertyId);
      // Only token-list values stop the walk: a value of any other kind on this element is passed
      // over and the parent is asked next.
      if (value.Kind() == pvkTokens) {
        tokens = value.Tokens();
        return true;
      }
    }
    return false;
  }

 private:
  TTestElement* Parent;
  TOrvelContainer* Host;
  bool Replaced;
};

// One font per description key, made by the host; no font for size 0.
class TTestFontCache final : public TOrvelFontCache {
 public:
  // Holds a reference to the host, so the host must outlive the cache; TTestTree declares Host
  // above Fonts, so Host is built first.
  explicit TTestFontCache(TOrvelContainer& host) : Host(host) {}

  // Counts each call, then returns handle 0 with zeroed metrics for size 0. Any other description
  // is looked up by CacheKey, and the host creates a font only for a key not seen before. So
  // descriptions with equal keys, such as weight bold and weight 700 below, get the same handle
  // and metrics.
  TOrvelFontHandle GetFont(const TOrvelFontDescription& description, TOrvelFontMetrics& metrics) override {
    ++Lookups;
    // Cleared first so the size-0 path hands back all-zero metrics; the zero-size font test
    // expects a height of 0.
    metrics = {};
    if (description.Size == 0) return 0;
    // try_emplace default-constructs the entry only for a new key, and added tells whether the
    // host still has to fill it.
    auto [entry, added] = Fonts.try_emplace(description.CacheKey());
    if (added) entry->second.Font = Host.CreateFont(description, nullptr, entry->second.Metrics);
    metrics = entry->second.Metrics;
    return entry->second.Font;
  }

  // Counts every call, size-0 calls and repeated keys included.
  int32_t Lookups = 0;

 private:
  struct TItem {
    TOrvelFontHandle Font = 0;
    TOrvelFontMetrics Metrics;
  };
  TOrvelContainer& Host;
  std::map<std::string, TItem> Fonts;
};

// Named two-valued options, so a TTestTree construction reads as THost::No rather than a bare
// bool.
enum class THost { Yes, No };
enum class TDocument { Yes, No };

// Elements are computed in the order they were added, so parents before children.
class TTestTree {
 public:
  // Fonts(Host) relies on Host being declared above Fonts; swapping the two members would hand the
  // cache a reference to a host not yet built.
  explicit TTestTree(THost host = THost::Yes, TDocument document = TDocument::Yes)
      : Fonts(Host), UseHost(host == THost::Yes), UseDocument(document == TDocument::Yes) {}

  // Each element lives in its own heap allocation, so the reference returned here stays valid when
  // later Add calls grow the vector. The parent has to be added earlier, since Compute runs in
  // insertion order.
  TTestElement& Add(TTestElement* parent, std::string_view declarations, bool replaced = false) {
    // Without a host the element gets a null container. The tests show the values then fall back
    // to fixed ones, such as serif at 16px and points left unrounded (10pt gives 13.333px).
    Elements.push_back(std::make_unique<TTestElement>(parent, UseHost ? &Host : nullptr, replaced));
    Elements.back()->SetStyle(declarations);
    return *Elements.back();
  }
  TTestElement& Add(TTestElement& parent, std::string_view declarations, bool replaced = false) {
    return Add(&parent, declarations, replaced);
  }
  // Recomputes every element, parents first, on each call. Nothing is reset between calls, so
  // calling it again after SetStyle is how the restyle tests recompute the same Css objects.
  void Compute() {
    for (const std::unique_ptr<TTestElement>& element : Elements) {
      // Variables are resolved before Compute, which otherwise would read the unresolved token
      // values.
      element->Style.ResolveVariables(*element);
      // With TDocument::No no font cache is passed. For 20px the element then gets font handle 0
      // and metrics of height 20, x-height 10 and character width 10, not the host's x-height of
      // 16.
      element->Css.Compute(*element, UseDocument ? &Fonts : nullptr);
    }
  }

  TOrvelTestContainer Host;
  TTestFontCache Fonts;

 private:
  bool UseHost;
  bool UseDocument;
  std::vector<std::unique_ptr<TTestElement>> Elements;
};

// Turns a computed length into the text the tests compare. Keywords read "keyword N"; other
// lengths read as the number with its unit suffix. Calc values read as the pixel part followed by
// " + P%" for the percentage part, so CreateCalc(5, 50) reads "5px + 50%".
std::string Describe(const TOrvelCssLength& length) {
  // Indexed by the unit's value, so the entries must follow the order of the unit enumeration; a
  // unit added there without an entry here would index past the end.
  static constexpr const char* kUnits[] = {"",   "%",   "in",  "cm",  "mm",   "em",    "ex",    "pt",
                                           "pc", "px",  "vw",  "vh",  "vmin", "vmax",  "rem",   "ch",
                                           "fr", "cqw", "cqh", "cqi", "cqb",  "cqmin", "cqmax", "px"};
  if (length.IsKeyword()) return "keyword " + std::to_string(length.Keyword());
  std::string text = TOrvelRecordingCanvas::FormatNumber(length.Value()) + kUnits[length.Units()];
  if (length.Units() == cssUnitsCalc) text += " + " + TOrvelRecordingCanvas::FormatNumber(length.CalcPercent()) + "%";
  return text;
}

// Joins the lengths with ", ", as for background positions ("20px, 0%") and grid tracks.
std::string Describe(const std::vector<TOrvelCssLength>& lengths) {
  std::string text;
  for (const TOrvelCssLength& length : lengths) text += (text.empty() ? "" : ", ") + Describe(length);
  return text;
}

// Uses the recording canvas's formatting, so colours compare as the same text the canvas writes;
// numbers come out trimmed, as "30" or "13.333".
std::string Describe(const TOrvelWebColor& color) { return TOrvelRecordingCanvas::FormatColor(color); }

std::string Describe(float number) { return TOrvelRecordingCanvas::FormatNumber(number); }

const TOrvelWebColor kRed = TOrvelWebColor::Create(255, 0, 0, 255);
const TOrvelWebColor kBlue = TOrvelWebColor::Create(0, 0, 255, 255);
const TOrvelWebColor kBlack = TOrvelWebColor::Black();

// --- Display and position ---

TEST(CssPropertiesTest, OutOfFlowRootReplacedAndItemElementsAreBlockified) {
  // Each case computes one element, alone or under one parent, and checks its display and float.
  // An empty Parent string still makes a parent with no declarations, so the element is not the
  // root. An empty declaration then stays inline, while the same declaration on a root becomes
  // block.
  struct TCase {
    const char* Parent;  // null: the element is the root
    const char* Declarations;
    bool Replaced;
    uint8_t Display;
    TOrvelElementFloat Float;
  };
  // Read each row as parent, declarations, replaced, expected display and expected float. Absolute
  // and fixed positioning drop the float. Display none stays none and also drops the float. A
  // float turns inline-table into table and table-row into block.
  const TCase cases[] = {
      {"", "position: absolute; float: left", false, dispBlock, efNone},
      {"", "position: fixed; display: inline-flex", false, dispInlineFlex, efNone},
      {"", "float: left; display: inline-table", false, dispTable, efLeft},
      {"", "float: right; display: table-row", false, dispBlock, efRight},
      {"", "float: right; display: inline-text", false, dispInlineText, efRight},
      {"", "display: none; float: left", false, dispNone, efNone},
      {"", "", false, dispInline, efNone},
      {"", "display: table-cell", false, dispTableCell, efNone},
      {"", "", true, dispInlineBlock, efNone},
      {"", "display: block", true, dispBlock, efNone},
      {nullptr, "display: list-item", false, dispBlock, efNone},
      {nullptr, "", false, dispBlock, efNone},
      {nullptr, "display: inline-table", false, dispTable, efNone},
      {nullptr, "display: inline-grid", false, dispInlineGrid, efNone},
      {nullptr, "display: none", false, dispNone, efNone},
      // Flex items.
      {"display: flex", "", false, dispBlock, efNone},
      {"display: inline-flex", "display: inline-block", false, dispBlock, efNone},
      {"display: flex", "display: inline-table", false, dispTable, efNone},
      {"display: flex", "display: inline-flex", false, dispFlex, efNone},
      {"display: flex", "display: inline-grid", false, dispInlineGrid, efNone},
      {"display: flex", "display: table-cell", false, dispTableCell, efNone},
      // Grid items.
      {"display: inline-grid", "display: inline-grid", false, dispGrid, efNone},
      {"display: grid", "display: inline-flex", false, dispFlex, efNone},
      {"display: grid", "", true, dispBlock, efNone},
      {"display: grid", "display: none", false, dispNone, efNone},
  };
  // A fresh tree per case, so no font cache entries or computed values carry over between cases.
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string("parent {") + (test.Parent ? test.Parent : "none") + "} element {" + test.Declarations +
                 "}" + (test.Replaced ? " replaced" : ""));
    TTestTree tree;
    // The parent is added before the element so that it is computed first.
    TTestElement* parent = test.Parent ? &tree.Add(nullptr, test.Parent) : nullptr;
    const TTestElement& element = tree.Add(parent, test.Declarations, test.Replaced);
    tree.Compute();
    // Casting to int32_t makes gtest print the enumeration values as numbers on a mismatch.
    EXPECT_EQ(int32_t{element.Css.Display}, int32_t{test.Display});
    EXPECT_EQ(int32_t{element.Css.Float}, int32_t{test.Float});
  }
}

// --- Lengths ---

TEST(CssPropertiesTest, AbsoluteUnitsGoThroughTheHostsPoints) {
  struct TCase {
    const char* Width;
    THost Host;
    const char* Expected;
  };
  // With a host, points are truncated to pixels: 10pt is 13.333px, which gives 13px with a host
  // and stays 13.333px without one; 1pt gives 1px. Inches, centimetres and picas convert exactly:
  // 1in and 2.54cm are 96px, and 1pc is 12pt, or 16px. 1mm is 96 / 25.4 = 3.7795, printed as 3.78.
  // Percentages and keywords pass through unchanged.
  const TCase cases[] = {
      {"10pt", THost::Yes, "13px"},
      {"10pt", THost::No, "13.333px"},
      {"1pt", THost::Yes, "1px"},
      {"1in", THost::Yes, "96px"},
      {"1in", THost::No, "96px"},
      {"2.54cm", THost::Yes, "96px"},
      {"1pc", THost::Yes, "16px"},
      {"1mm", THost::No, "3.78px"},
      {"50%", THost::Yes, "50%"},
      {"auto", THost::Yes, "keyword 0"},
      {"fit-content", THost::No, "keyword 1"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string("width: ") + test.Width + (test.Host == THost::Yes ? " with host" : " without host"));
    // THost::No leaves every element without a container, as TTestTree::Add shows.
    TTestTree tree(test.Host);
    // Only width is declared, so the font stays at the default and cannot affect the result.
    const TTestElement& root = tree.Add(nullptr, std::string("width: ") + test.Width);
    tree.Compute();
    EXPECT_EQ(Describe(root.Css.Width), test.Expected);
  }
}

// rem reaches a deep element through its parents' computed values, without a walk to the root
// per element, and follows the root when the tree is computed again.
TEST(CssPropertiesTest, RemInDeepTreesComesFromTheParentWithoutWalkingToTheRoot) {
  TTestTree tree;
  TTestElement& root = tree.Add(nullptr, "font-size: 10px");
  TTestElement* parent = &root;
  // Forty intermediate levels at 12px stand between the root and the deep element, so a
  // per-element walk to the root would show up as steps in the counter.
  for (int i = 0; i < 40; ++i) parent = &tree.Add(parent, "font-size: 12px");
  const TTestElement& deep = tree.Add(parent, "width: 3rem; font-size: 2rem");
  // Resetting the work counters here makes RootFontSteps cover only the computations below. Both
  // of them count, since the counters are not reset again before the second.
  OrvelWork.Reset();
  tree.Compute();
  EXPECT_EQ(Describe(deep.Css.Width), "30px");  // 3 × the root's 10px
  // 2rem with a 10px root gives 20, although the direct parent is 12px.
  EXPECT_EQ(Describe(deep.Css.FontSize), "20");
  EXPECT_EQ(OrvelWork.RootFontSteps, 0U);

  // Only the root's declarations change, but Compute recomputes all 42 elements. The new 5px root
  // size reaches the deep element through the forty recomputed parents: 3rem becomes 15px and 2rem
  // becomes 10.
  root.SetStyle("font-size: 5px");
  tree.Compute();
  EXPECT_EQ(Describe(deep.Css.Width), "15px");
  EXPECT_EQ(Describe(deep.Css.FontSize), "10");
  EXPECT_EQ(OrvelWork.RootFontSteps, 0U);
}

TEST(CssPropertiesTest, RelativeLengthsUseTheFontTheRootAndTheViewport) {
  TTestTree tree;
  // The 800 by 600 viewport is what the vw, vh and vmin values below are measured against.
  tree.Host.SetViewport(800, 600);
  TTestElement& root = tree.Add(nullptr, "font-size: 20px");
  const TTestElement& element = tree.Add(root,
                                         "font-size: 10px; width: 2em; height: 2ex; min-width: 3rem; max-width: 10vw;"
                                         "min-height: 50vmin; max-height: 2ch; margin-left: -1em; padding-top: 1em;"
                                         "text-indent: 2em; left: 1vh; margin-right: auto");
  // Using the element's own 10px font: 2em is 20px, 2ex is 2 × 8 = 16px, and 2ch is 2 × 10 = 20px
  // because the test font's characters are as wide as its size. 3rem uses the 20px root, giving
  // 60px. 10vw is 80px, 50vmin is half of 600 for 300px, and 1vh is 6px.
  tree.Compute();
  const TOrvelCssProperties& css = element.Css;
  EXPECT_EQ(Describe(css.Width), "20px");
  EXPECT_EQ(Describe(css.Height), "16px");  // the test font's x-height is 0.8 em
  EXPECT_EQ(Describe(css.MinWidth), "60px");
  EXPECT_EQ(Describe(css.MaxWidth), "80px");
  EXPECT_EQ(Describe(css.MinHeight), "300px");
  EXPECT_EQ(Describe(css.MaxHeight), "20px");
  EXPECT_EQ(Describe(css.MarginLeft), "-10px");
  EXPECT_EQ(Describe(css.MarginRight), "keyword 0");
  EXPECT_EQ(Describe(css.PaddingTop), "10px");
  EXPECT_EQ(Describe(css.TextIndent), "20px");
  EXPECT_EQ(Describe(css.Left), "6px");
  // top was never declared; it reads as keyword 0, the same as margin-right's declared auto.
  EXPECT_EQ(Describe(css.Top), "keyword 0");
}

TEST(CssPropertiesTest, DeferredCalcIsResolvedWithTheElementsFont) {
  TTestTree tree;
  TTestElement& root = tree.Add(nullptr, "font-size: 10px");
  const TTestElement& element =
      tree.Add(root, "font-size: calc(1em + 2px); width: calc(2em + 10px); padding-left: calc(50% + 1em)");
  tree.Compute();
  // In font-size, em refers to the parent's 10px, giving 12. The width's em then refers to the
  // element's own 12px: 2 × 12 + 10 = 34px. The padding's percentage cannot be resolved yet, so
  // only its em part becomes pixels and the 50% is kept beside it.
  EXPECT_EQ(Describe(element.Css.FontSize), "12");
  EXPECT_EQ(Describe(element.Css.Width), "34px");
  EXPECT_EQ(Describe(element.Css.PaddingLeft), "12px + 50%");
}

TEST(CssPropertiesTest, LengthConversionHelpers) {
  TOrvelTestContainer host;
  host.SetViewport(400, 300);
  // The context gives the helpers a root font size and a viewport without any element: rem is
  // measured against 10, and the viewport units against the host's 400 by 300 set just above.
  TOrvelLengthContext context;
  context.Container = &host;
  context.RootFontSize = 10;
  context.Media = host.GetMediaFeatures();
  // Fixed metrics of size 20 carry the font-relative units, so em and ch both measure 20px.
  TOrvelFontMetrics metrics = TOrvelRecordingCanvas::FixedMetrics(20);
  struct TCase {
    TOrvelCssLength Length;
    const char* Expected;
  };
  // 3pt is 3 × 4/3 = 4px, 2em is 40px and 2rem is 20px. 10vmax is 10% of 400. With no query
  // container, cqh and cqmin fall back to the viewport: 10% of 300, and 10% of min(400, 300), both
  // 30px. fr lengths, unitless numbers, calc values and keywords come back unchanged.
  const TCase cases[] = {
      {TOrvelCssLength::Create(3, cssUnitsPt), "4px"},      {TOrvelCssLength::Create(2, cssUnitsEm), "40px"},
      {TOrvelCssLength::Create(2, cssUnitsRem), "20px"},    {TOrvelCssLength::Create(1, cssUnitsCh), "20px"},
      {TOrvelCssLength::Create(10, cssUnitsVmax), "40px"},  {TOrvelCssLength::Create(10, cssUnitsCqh), "30px"},
      {TOrvelCssLength::Create(10, cssUnitsCqmin), "30px"}, {TOrvelCssLength::Create(2, cssUnitsFr), "2fr"},
      {TOrvelCssLength::Create(7, cssUnitsNone), "7"},      {TOrvelCssLength::CreateCalc(5, 50), "5px + 50%"},
      {TOrvelCssLength::CreateKeyword(2), "keyword 2"},
  };
  for (const TCase& test : cases) {
    TOrvelCssLength length = test.Length;
    // MakeLengthAbsolute changes the length in place, so each case works on a copy, and the
    // failure message can still print the original.
    MakeLengthAbsolute(length, metrics, context);
    EXPECT_EQ(Describe(length), test.Expected) << "made absolute: " << Describe(test.Length);
  }
  // A keyword has no pixel value; converting one gives 0.
  EXPECT_EQ(CssLengthToPixels(TOrvelCssLength::CreateKeyword(0), metrics, context), 0);
}

// --- Borders and outline ---

TEST(CssPropertiesTest, BorderWidthsAreWholePixelsAndZeroWithoutStyle) {
  struct TCase {
    const char* Declarations;
    const char* Expected;
  };
  // Each declaration is prefixed with a 10px font size. Widths are truncated to whole pixels:
  // 2.7px and 0.26em (2.6px) both give 2, and 1pt (1.333px) gives 1. 0.5px becomes 1, and 0.3em is
  // 3px. A style alone gives 3px and thin gives 1px. Style none or hidden makes the width 0
  // whatever was declared, also when the longhand style follows the shorthand.
  const TCase cases[] = {
      {"border: 5px none", "0px"},
      {"border: 5px hidden", "0px"},
      {"border: 0.5px solid", "1px"},
      {"border: 2.7px solid", "2px"},
      {"border: 0 solid", "0px"},
      {"border-style: solid", "3px"},
      {"border: thin dotted", "1px"},
      {"border: 0.3em solid", "3px"},
      {"border: 0.26em solid", "2px"},
      {"border: 1pt solid", "1px"},
      {"border: 5px solid; border-left-style: none", "0px"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Declarations);
    TTestTree tree;
    const TTestElement& root = tree.Add(nullptr, std::string("font-size: 10px; ") + test.Declarations);
    tree.Compute();
    // Only the left border is checked; the shorthand sets all four sides alike.
    EXPECT_EQ(Describe(root.Css.Borders.Left.Width), test.Expected);
  }
}

TEST(CssPropertiesTest, BorderColoursRadiiAndOutline) {
  TTestTree tree;
  // The root's red is the currentColor used by its borders and outline, which name no colour.
  TTestElement& root = tree.Add(nullptr, "color: red; border: 1px solid; border-top-color: blue; outline: 2px solid");
  const TTestElement& child = tree.Add(root,
                                       "font-size: 10px; border-radius: 1em 50%; border-bottom-width: inherit;"
                                       "border-bottom-style: solid; outline: 3px none blue");
  tree.Compute();
  const TOrvelCssBorders& borders = root.Css.Borders;
  EXPECT_EQ(Describe(borders.Left.Color), Describe(kRed));
  EXPECT_EQ(Describe(borders.Top.Color), Describe(kBlue));
  EXPECT_EQ(int32_t{borders.Right.Style}, int32_t{bsSolid});
  EXPECT_EQ(root.Css.OutlineWidth, 2);
  EXPECT_EQ(int32_t{root.Css.OutlineStyle}, int32_t{bsSolid});
  EXPECT_EQ(Describe(root.Css.OutlineColor), Describe(kRed));

  const TOrvelCssBorderRadii& radii = child.Css.Borders.Radii;
  // 1em is the child's own 10px. One radius value fills both axes of its corner, and 50% stays a
  // percentage.
  EXPECT_EQ(Describe(radii.TopLeftX), "10px");
  EXPECT_EQ(Describe(radii.TopLeftY), "10px");
  EXPECT_EQ(Describe(radii.TopRightX), "50%");
  // inherit takes the root's 1px. It is kept because the child declares its own bottom style. The
  // left side has no style, so its width is 0. Outline style none makes the declared 3px outline
  // width 0.
  EXPECT_EQ(Describe(child.Css.Borders.Bottom.Width), "1px");
  EXPECT_EQ(Describe(child.Css.Borders.Left.Width), "0px");
  EXPECT_EQ(child.Css.OutlineWidth, 0);
  EXPECT_EQ(Describe(child.Css.Borders.Left.Color), Describe(kRed));  // currentColor: the inherited red
}

// --- Line height ---

TEST(CssPropertiesTest, LineHeightFactorsAreInheritedAndPercentagesAsPixels) {
  struct TCase {
    const char* LineHeight;
    const char* Computed;
    const char* Inherited;  // LineHeight of a child with font-size 10px
    const char* ChildComputed;
  };
  // The root's font is 20px and the child's is 10px. A factor such as 1.5 computes to 30 and is
  // inherited as the factor, so the child gets 15. A percentage or em computes to pixels first
  // (30, 40), and the child inherits those pixels. normal follows each element's own font height.
  // calc(50% + 2px) is 10 + 2 = 12px.
  const TCase cases[] = {
      {"1.5", "30", "1.5", "15"},
      {"150%", "30", "30px", "30"},
      {"2em", "40", "40px", "40"},
      {"normal", "20", "keyword 0", "10"},  // the font's own height
      {"calc(50% + 2px)", "12", "12px", "12"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string("line-height: ") + test.LineHeight);
    TTestTree tree;
    TTestElement& root = tree.Add(nullptr, std::string("font-size: 20px; line-height: ") + test.LineHeight);
    const TTestElement& child = tree.Add(root, "font-size: 10px");
    tree.Compute();
    EXPECT_EQ(Describe(root.Css.ComputedLineHeight), test.Computed);
    EXPECT_EQ(Describe(child.Css.LineHeight), test.Inherited);
    EXPECT_EQ(Describe(child.Css.ComputedLineHeight), test.ChildComputed);
  }
}

// GetLineHeight takes the larger of the computed line height and the font's height: 12 gives 20
// and 30 gives 30. A NaN line height gives the font's height.
TEST(CssPropertiesTest, GetLineHeightIsNeverBelowTheFontsHeight) {
  TOrvelCssProperties css;
  css.FontMetrics.Height = 20;
  css.ComputedLineHeight = 12;
  EXPECT_EQ(css.GetLineHeight(), 20);
  css.ComputedLineHeight = 30;
  EXPECT_EQ(css.GetLineHeight(), 30);
  css.ComputedLineHeight = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(css.GetLineHeight(), 20);
}

// --- z-index ---

TEST(CssPropertiesTest, ZIndexRoundsHalvesToEvenAndClamps) {
  struct TCase {
    float Number;
    int32_t Expected;
  };
  // Halves go to the even neighbour: 3.5 to 4, 2.5 to 2, -2.5 to -2. Large values clamp to
  // 2147483647 above and -2147483647 below, so -2147483648 also becomes -2147483647. NaN gives 0.
  const TCase cases[] = {{3.5F, 4},
                         {2.5F, 2},
                         {-2.5F, -2},
                         {7, 7},
                         {1e10F, 2147483647},
                         {2147483648.0F, 2147483647},
                         {-2147483648.0F, -2147483647},
                         {-1e10F, -2147483647},
                         {std::numeric_limits<float>::quiet_NaN(), 0}};
  // One default object is reused, with only ZIndex set for each case.
  TOrvelCssProperties css;
  for (const TCase& test : cases) {
    css.ZIndex = TOrvelCssLength::Create(test.Number, cssUnitsNone);
    EXPECT_EQ(css.GetZIndex(), test.Expected) << "z-index " << test.Number;
  }
  // The keyword form, which is what an undeclared z-index holds, reads as 0.
  css.ZIndex = TOrvelCssLength::CreateKeyword(0);
  EXPECT_EQ(css.GetZIndex(), 0);

  TTestTree tree;
  // z-index is declared on the root only; the child shows it is not passed down.
  TTestElement& root = tree.Add(nullptr, "z-index: -3");
  const TTestElement& child = tree.Add(root, "");
  tree.Compute();
  EXPECT_EQ(root.Css.GetZIndex(), -3);
  EXPECT_TRUE(child.Css.ZIndex.IsKeyword());  // not inherited
}

// --- Fonts ---

TEST(CssPropertiesTest, FontSizes) {
  struct TCase {
    float DefaultSize;   // the host's
    const char* Parent;  // null: the element is the root
    const char* Element;
    const char* Expected;
  };
  // With a default of 16: medium is 16, large 18, xx-small 9; smaller divides the parent's 20 by
  // 1.2 (16.667), larger multiplies it (24); monospace with no size gives 13. The keywords follow
  // the default: at 12, small is 10 and xx-large 24; at 20, large is 24, x-small 15, x-large 30;
  // at 9.4, large is 11.
  const TCase cases[] = {
      {16, nullptr, "font-size: medium", "16"},
      {16, nullptr, "", "16"},
      {16, nullptr, "font-size: large", "18"},
      {16, nullptr, "font-size: xx-small", "9"},
      {16, "font-size: 20px", "font-size: smaller", "16.667"},
      {16, "font-size: 20px", "font-size: larger", "24"},
      {16, nullptr, "font-family: monospace; font-size: small", "10"},
      {16, nullptr, "font-family: monospace", "13"},
      {12, nullptr, "font-size: small", "10"},
      {12, nullptr, "font-size: xx-large", "24"},
      {9.4F, nullptr, "font-size: large", "11"},
      {20, nullptr, "font-size: large", "24"},
      {20, nullptr, "font-size: x-small", "15"},
      {20, nullptr, "font-size: x-large", "30"},
      {20, "font-size: 12px", "font-size: smaller", "10"},
      {16, "font-size: 10px", "font-size: 2em", "20"},
      {16, "font-size: 10px", "font-size: 2ex", "20"},
      {16, "font-size: 10px", "font-size: 2ch", "0"},
      {16, "font-size: 10px", "font-size: 50%", "5"},
      {16, "font-size: 10px", "font-size: calc(50% + 2px)", "7"},
      {16, "font-size: 10px", "font-size: 2rem", "20"},  // the parent is the root
      {16, "font-size: 10px", "font-size: 10pt", "13"},
      {16, "font-size: 10px", "font-size: 5vw", "40"},
      {16, "font-size: 10px", "font-size: inherit", "10"},
      {16, "font-size: 10px", "", "10"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string("default ") + Describe(test.DefaultSize) + ", parent {" +
                 (test.Parent ? test.Parent : "none") + "} element {" + test.Element + "}");
    TTestTree tree;
    // The host's default size is set before any element is added or computed.
    tree.Host.DefaultFontSize = test.DefaultSize;
    // Relative sizes use the parent's 10px: 2em is 20, 50% is 5, calc(50% + 2px) is 7, and 10pt is
    // 13 after the host's truncation. 5vw is 5% of this 800px viewport, 40.
    tree.Host.SetViewport(800, 600);
    TTestElement* parent = test.Parent ? &tree.Add(nullptr, test.Parent) : nullptr;
    const TTestElement& element = tree.Add(parent, test.Element);
    tree.Compute();
    EXPECT_EQ(Describe(element.Css.FontSize), test.Expected);
    // The font's metrics carry the size rounded to the nearest whole pixel, so a size of 16.667
    // gets a font of 17.
    EXPECT_EQ(element.Css.FontMetrics.Size, std::nearbyint(element.Css.GetFontSize()));
  }
}

TEST(CssPropertiesTest, MonospaceTextScalesWhenItsSizeComesFromThePlainParent) {
  TTestTree tree;
  TTestElement& body = tree.Add(nullptr, "font-size: 16px");
  TTestElement& pre = tree.Add(body, "font-family: monospace");
  const TTestElement& preChild = tree.Add(pre, "font-family: serif");
  const TTestElement& sizedPre = tree.Add(body, "font-family: monospace; font-size: 20px");
  const TTestElement& inheritedPre = tree.Add(pre, "");
  tree.Compute();
  // The monospace element's 16px, inherited from a parent with no monospace family, becomes 13.
  // Its serif child is back at 16, and an explicit 20px is kept. A child that inherits both the
  // family and the 13 stays at 13 and does not shrink again.
  EXPECT_EQ(Describe(pre.Css.FontSize), "13");
  EXPECT_EQ(Describe(preChild.Css.FontSize), "16");
  EXPECT_EQ(Describe(sizedPre.Css.FontSize), "20");
  EXPECT_EQ(Describe(inheritedPre.Css.FontSize), "13");
}

TEST(CssPropertiesTest, ContainerQueryFontSizesUseTheNearestAncestorWidth) {
  TTestTree tree;
  tree.Host.SetViewport(800, 600);
  TTestElement& outer = tree.Add(nullptr, "width: 300px");
  TTestElement& middle = tree.Add(outer, "max-width: 200px");
  // inner's own width is a percentage. The expected 20 is 10% of middle's 200px max-width, not of
  // outer's 300px.
  TTestElement& inner = tree.Add(middle, "width: 50%");
  TTestElement& viewportSized = tree.Add(nullptr, "");
  // The cq units are set directly on the declared values after Add, since Add's SetStyle clears
  // the declared values.
  TOrvelPropertyValue size;
  size.SetLength(TOrvelCssLength::Create(10, cssUnitsCqw), false);
  inner.Style.SetProperty(osid_font_size, size);
  viewportSized.Style.SetProperty(osid_font_size, size);
  TTestElement& heightSized = tree.Add(middle, "");
  // cqmax takes the larger of two values: middle's 200px width, and a height that no ancestor
  // declares and that comes from the 600px viewport.
  size.SetLength(TOrvelCssLength::Create(10, cssUnitsCqmax), false);
  heightSized.Style.SetProperty(osid_font_size, size);
  tree.Compute();
  EXPECT_EQ(Describe(inner.Css.FontSize), "20");  // the middle's max-width
  // A root has no ancestor, so its 10cqw uses the 800px viewport.
  EXPECT_EQ(Describe(viewportSized.Css.FontSize), "80");
  EXPECT_EQ(Describe(heightSized.Css.FontSize), "60");  // max(200, 600)
}

TEST(CssPropertiesTest, ContainerQueryUnitsAreReadFromDeclarations) {
  // Font sizes take the nearest ancestor's width; other lengths, with no query containers, the viewport.
  TTestTree tree;
  tree.Host.SetViewport(800, 600);
  TTestElement& outer = tree.Add(nullptr, "width: 300px");
  // font-size 10cqw is 10% of outer's 300px width, 30. width 10cqw and height 10cqh use the
  // viewport, giving 80px and 60px, and 10cqmin is 10% of min(800, 600).
  const TTestElement& sized = tree.Add(outer, "font-size: 10cqw; width: 10cqw; height: 10cqh; min-width: 10cqmin");
  // An fr font size is dropped too, leaving the host's default 16.
  const TTestElement& fraction = tree.Add(outer, "width: 1fr; font-size: 2fr");
  tree.Compute();
  EXPECT_EQ(Describe(sized.Css.FontSize), "30");
  EXPECT_EQ(Describe(sized.Css.Width), "80px");
  EXPECT_EQ(Describe(sized.Css.Height), "60px");
  EXPECT_EQ(Describe(sized.Css.MinWidth), "60px");
  EXPECT_EQ(Describe(fraction.Css.Width), "keyword 0") << "fr stays refused outside grid tracks";
  EXPECT_EQ(Describe(fraction.Css.FontSize), "16");
}

TEST(CssPropertiesTest, BolderAndLighterStepFromTheParentsWeight) {
  struct TCase {
    const char* Parent;  // null: the element is the root
    const char* Weight;
    const char* Expected;
  };
  // Read each row as parent weight, declared weight, expected weight. bolder goes from 300 to 400,
  // from 400 and 599 to 700, and from 700 to 900. lighter goes from 700 to 400, from 500 to 100,
  // and from 900 to 700. A root steps from 400. Absolute weights and numbers replace the parent's,
  // and inherit copies bold as 700.
  const TCase cases[] = {
      {"font-weight: 300", "bolder", "400"},
      {"font-weight: 400", "bolder", "700"},
      {"font-weight: 599", "bolder", "700"},
      {"font-weight: 700", "bolder", "900"},
      {"font-weight: 700", "lighter", "400"},
      {"font-weight: 500", "lighter", "100"},
      {"font-weight: 900", "lighter", "700"},
      {nullptr, "bolder", "700"},
      {nullptr, "lighter", "100"},
      {"font-weight: 300", "bold", "700"},
      {"font-weight: 800", "normal", "400"},
      {"font-weight: 800", "550", "550"},
      {"font-weight: bold", "inherit", "700"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(std::string("parent {") + (test.Parent ? test.Parent : "none") + "} font-weight: " + test.Weight);
    TTestTree tree;
    TTestElement* parent = test.Parent ? &tree.Add(nullptr, test.Parent) : nullptr;
    const TTestElement& element = tree.Add(parent, std::string("font-weight: ") + test.Weight);
    tree.Compute();
    EXPECT_EQ(Describe(element.Css.FontWeight), test.Expected);
  }

  // A chain of bolder: 400, 700, 900, 900; then lighter: 700.
  TTestTree tree;
  TTestElement* element = &tree.Add(nullptr, "");
  std::vector<TTestElement*> chain;
  // The chain starts below the undeclared root, so the root's own 400 is not in the string.
  for (const char* weight : {"bolder", "bolder", "bolder", "lighter"}) {
    element = &tree.Add(element, std::string("font-weight: ") + weight);
    chain.push_back(element);
  }
  tree.Compute();
  std::string weights;
  for (const TTestElement* link : chain) weights += Describe(link->Css.FontWeight) + " ";
  EXPECT_EQ(weights, "700 900 900 700 ");
}

TEST(CssPropertiesTest, FontFamilyStyleAndVariant) {
  TTestTree tree;
  // The host's default family is taken as is, spaces after commas included. A declared family
  // loses its quotes and is joined with plain commas.
  tree.Host.DefaultFontName = "Segoe UI, sans-serif";
  TTestElement& root = tree.Add(nullptr, "font-style: italic; font-variant: small-caps");
  const TTestElement& child = tree.Add(root, "font-family: 'Times New Roman', serif");
  tree.Compute();
  EXPECT_EQ(root.Css.FontFamily, "Segoe UI, sans-serif");
  EXPECT_EQ(child.Css.FontFamily, "Times New Roman,serif");
  // italic and small-caps are inherited from the root and read as 1.
  EXPECT_EQ(int32_t{child.Css.FontStyle}, 1);
  EXPECT_EQ(int32_t{child.Css.FontVariant}, 1);

  // Without a host the family falls back to serif and the size to 16.
  TTestTree hostless(THost::No);
  const TTestElement& alone = hostless.Add(nullptr, "");
  hostless.Compute();
  EXPECT_EQ(alone.Css.FontFamily, "serif");
  EXPECT_EQ(Describe(alone.Css.FontSize), "16");
}

TEST(CssPropertiesTest, FontsComeFromTheDocumentsCache) {
  TTestTree tree;
  TTestElement& root = tree.Add(nullptr, "font-size: 20px; text-decoration: underline");
  const TTestElement& same = tree.Add(root, "color: red; text-decoration: overline");
  const TTestElement& bold = tree.Add(root, "font-weight: bold");
  const TTestElement& boldAgain = tree.Add(root, "font-weight: 700");
  const TTestElement& halfPixel = tree.Add(root, "font-size: 20.4px");
  tree.Compute();
  // ASSERT stops the test if no font was made, since the handle comparisons below would then
  // compare zeros.
  ASSERT_NE(root.Css.Font, 0U);
  EXPECT_EQ(root.Css.FontMetrics.XHeight, 16);  // the host's metrics
  EXPECT_EQ(same.Css.Font, root.Css.Font);      // decorations take no part in the font
  EXPECT_NE(bold.Css.Font, root.Css.Font);
  // bold and 700 give the same description key, so the cache returns the font made for bold.
  EXPECT_EQ(boldAgain.Css.Font, bold.Css.Font);
  EXPECT_EQ(halfPixel.Css.Font, root.Css.Font);  // the font's size is whole pixels
  EXPECT_EQ(halfPixel.Css.FontMetrics.Size, 20);

  // Without a font cache no font is made. For the 20px root the handle is 0, the height is the
  // size, and the x-height and character width are half the size, not the host's 0.8.
  TTestTree documentless(THost::Yes, TDocument::No);
  const TTestElement& alone = documentless.Add(nullptr, "font-size: 20px");
  documentless.Compute();
  EXPECT_EQ(alone.Css.Font, 0U);
  EXPECT_EQ(alone.Css.FontMetrics.Size, 20);
  EXPECT_EQ(alone.Css.FontMetrics.Height, 20);
  EXPECT_EQ(alone.Css.FontMetrics.XHeight, 10);
  EXPECT_EQ(alone.Css.FontMetrics.AvgCharWidth, 10);

  // A zero size gives handle 0 and a zero height, as TTestFontCache::GetFont returns for size 0.
  TTestTree zero;
  const TTestElement& none = zero.Add(nullptr, "font-size: 0");
  zero.Compute();
  EXPECT_EQ(none.Css.Font, 0U);
  EXPECT_EQ(none.Css.FontMetrics.Height, 0);
}

// --- Decoration and emphasis ---

TEST(CssPropertiesTest, DecorationsPropagateIntoInlineContentOnly) {
  struct TCase {
    const char* Element;
    int32_t Expected;
  };
  // The root has underline. Each row gives its child's declarations and the line expected on that
  // child and on its undeclared grandchild. An inline or relatively positioned child carries the
  // underline, and a block adds its own line to it. inline-block, inline-table, inline-flex,
  // inline-grid, floats and absolutely positioned boxes start from nothing and keep only their own
  // line. text-decoration-line: inherit brings the underline back.
  const TCase cases[] = {
      {"", kDecorationUnderline},
      {"display: block; text-decoration: overline", kDecorationUnderline | kDecorationOverline},
      {"display: inline-block", 0},
      {"display: inline-block; text-decoration: line-through", kDecorationLineThrough},
      {"display: inline-table", 0},
      {"display: inline-flex", 0},
      {"display: inline-grid", 0},
      {"float: left", 0},
      {"position: absolute", 0},
      {"position: relative", kDecorationUnderline},
      {"display: inline-block; text-decoration-line: inherit", kDecorationUnderline},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Element);
    TTestTree tree;
    TTestElement& root = tree.Add(nullptr, "text-decoration: underline");
    TTestElement& element = tree.Add(root, test.Element);
    const TTestElement& grandchild = tree.Add(element, "");
    tree.Compute();
    EXPECT_EQ(element.Css.TextDecorationLine, test.Expected);
    EXPECT_EQ(grandchild.Css.TextDecorationLine, test.Expected);
  }
}

TEST(CssPropertiesTest, DecorationColourStyleAndThickness) {
  TTestTree tree;
  TTestElement& root = tree.Add(nullptr, "color: red; text-decoration: underline wavy 2px");
  const TTestElement& child = tree.Add(root, "color: blue");
  const TTestElement& atomic = tree.Add(root, "display: inline-block; text-decoration-style: dotted");
  tree.Compute();
  EXPECT_EQ(Describe(root.Css.TextDecorationColor), Describe(kRed));
  EXPECT_EQ(Describe(child.Css.TextDecorationColor), Describe(kRed));  // the decorating box's colour
  EXPECT_EQ(int32_t{child.Css.TextDecorationStyle}, 4);                // wavy
  EXPECT_EQ(Describe(child.Css.TextDecorationThickness), "2px");
  // The inline-block receives no decoration. Its colour stays currentColor, the declared dotted
  // style drops to 0, and the thickness stays the keyword; style and thickness count only
  // alongside a line.
  EXPECT_TRUE(atomic.Css.TextDecorationColor.IsCurrentColor);
  EXPECT_EQ(int32_t{atomic.Css.TextDecorationStyle}, 0);  // no decoration: solid
  EXPECT_EQ(Describe(atomic.Css.TextDecorationThickness), "keyword 0");
}

TEST(CssPropertiesTest, EmphasisIsInheritedAndUnitedWithTheParents) {
  TTestTree tree;
  TTestElement& root = tree.Add(nullptr, "text-emphasis: filled red; text-emphasis-position: over right");
  const TTestElement& black = tree.Add(root, "text-emphasis-color: black");
  const TTestElement& current = tree.Add(root, "text-emphasis-color: currentcolor; text-emphasis-position: under");
  const TTestElement& currentBlue = tree.Add(root, "color: blue; text-emphasis-color: currentcolor");
  const TTestElement& unset = tree.Add(root, "text-emphasis-style: unset");
  const TTestElement& own = tree.Add(root, "text-emphasis-style: open");
  tree.Compute();
  EXPECT_EQ(root.Css.TextEmphasisStyle, "filled");
  EXPECT_EQ(Describe(root.Css.TextEmphasisColor), Describe(kRed));
  // An explicit black is the element's own; currentColor over black text takes the parent's.
  EXPECT_EQ(Describe(black.Css.TextEmphasisColor), Describe(kBlack));
  // current's own text is the default black, so its currentcolor takes the root's red. currentBlue
  // has blue text and gets blue.
  EXPECT_EQ(Describe(current.Css.TextEmphasisColor), Describe(kRed));
  EXPECT_EQ(Describe(currentBlue.Css.TextEmphasisColor), Describe(kBlue));
  // Declaring under adds bit 1 to the root's position rather than replacing it.
  EXPECT_EQ(current.Css.TextEmphasisPosition, root.Css.TextEmphasisPosition | 1);
  // unset on an inherited property inherits, so the style stays filled.
  EXPECT_EQ(unset.Css.TextEmphasisStyle, "filled");
  EXPECT_EQ(own.Css.TextEmphasisStyle, "open");
}

// --- Backgrounds ---

TEST(CssPropertiesTest, BackgroundListsDefaultsAndImages) {
  TTestTree tree;
  // background-color: inherit on the root has nothing to inherit and gives transparent.
  TTestElement& root = tree.Add(nullptr, "font-size: 10px; background-color: inherit");
  const TTestElement& current = tree.Add(root, "color: red; background-color: currentcolor");
  TTestElement& blue = tree.Add(root, "background: blue");
  const TTestElement& inheriting = tree.Add(blue, "background-color: inherit");
  // The shorthand declares two layers with b.png; background-image then replaces the image list
  // with three entries. Positions, sizes, repeats and origins keep the shorthand's two entries.
  const TTestElement& layers =
      tree.Add(root,
               "background: url(a.png) no-repeat 2em 10px / 1em auto, url(b.png) repeat-x content-box;"
               "background-image: url(a.png), none, linear-gradient(red, blue)");
  tree.Compute();
  EXPECT_EQ(Describe(root.Css.Background.Color), Describe(TOrvelWebColor::Transparent()));
  EXPECT_EQ(Describe(current.Css.Background.Color), Describe(kRed));
  EXPECT_EQ(Describe(inheriting.Css.Background.Color), Describe(kBlue));

  // Undeclared lists stay empty, which stands for their initial value: a layer drawn with them
  // is scrolled, repeated, clipped to the border box, placed at 0% 0% of the padding box and
  // sized by the image.
  const TOrvelBackground& plain = root.Css.Background;
  EXPECT_TRUE(plain.PositionX.empty() && plain.PositionY.empty() && plain.Size.empty());
  EXPECT_TRUE(plain.Attachment.empty() && plain.Repeat.empty() && plain.Clip.empty() && plain.Origin.empty());
  EXPECT_TRUE(plain.Images.empty());
  TOrvelBackground drawn;
  drawn.Images.push_back(TOrvelImage::CreateUrl("a.png"));
  drawn.PositionX = plain.PositionX;
  drawn.PositionY = plain.PositionY;
  drawn.Size = plain.Size;
  drawn.Attachment = plain.Attachment;
  drawn.Repeat = plain.Repeat;
  drawn.Clip = plain.Clip;
  drawn.Origin = plain.Origin;
  // The content box is 100 by 50 at (10, 10), with 5px paddings and 2px borders. The border box
  // starts at 10 − 5 − 2 = 3 and is 100 + 10 + 4 = 114 wide. The padding box starts at 5 and is
  // 110 by 60.
  TOrvelBackgroundBox box;
  box.ContentBox = TOrvelPosition::Create(10, 10, 100, 50);
  box.Paddings = {5, 5, 5, 5};
  box.Borders = {2, 2, 2, 2};
  TOrvelBackgroundLayer layer;
  // ASSERT stops here if layer 0 gets no geometry, rather than checking the fields of an unfilled
  // layer.
  ASSERT_TRUE(drawn.ComputeLayerGeometry(0, box, nullptr, layer));
  EXPECT_EQ(layer.Attachment, baScroll);
  EXPECT_EQ(layer.Repeat, brRepeat);
  EXPECT_EQ(layer.ClipBox.X, 3);
  EXPECT_EQ(layer.ClipBox.Width, 114);
  EXPECT_EQ(layer.ImageRect.X, 5);
  EXPECT_EQ(layer.ImageRect.Y, 5);
  EXPECT_EQ(layer.ImageRect.Width, 110);
  EXPECT_EQ(layer.ImageRect.Height, 60);

  const TOrvelBackground& background = layers.Css.Background;
  ASSERT_EQ(background.Images.size(), 3U);
  EXPECT_EQ(background.Images[0]->Url, "a.png");
  EXPECT_EQ(background.Images[1]->Kind, ikNone);
  EXPECT_EQ(background.Images[2]->Kind, ikGradient);
  // 2em is 20px at the root's 10px. The second layer gave no position and reads 0% 0%.
  EXPECT_EQ(Describe(background.PositionX), "20px, 0%");
  EXPECT_EQ(Describe(background.PositionY), "10px, 0%");
  EXPECT_EQ(Describe(background.Size[0].Width), "10px");
  EXPECT_EQ(background.Repeat, (std::vector<int32_t>{brNoRepeat, brRepeatX}));
  // The first layer's origin is the initial padding-box, but it is kept because the list has two
  // entries. The second layer's single box, content-box, sets its origin.
  EXPECT_EQ(background.Origin, (std::vector<int32_t>{bbPaddingBox, bbContentBox}));
  // Only a.png is requested. b.png was replaced before computing, and none and the gradient are
  // not URLs.
  EXPECT_EQ(tree.Host.ImageRequests, std::vector<std::string>{"a.png"});
}

TEST(CssPropertiesTest, AListOfOnlyTheInitialEntryIsKeptEmpty) {
  // The shorthand declares every part it is not given at its initial value: those lists stay
  // empty, as undeclared ones do; any other entry, or more than one, is kept.
  TTestTree tree;
  TTestElement& root = tree.Add(nullptr, "font-size: 10px");
  const TTestElement& shorthand = tree.Add(root, "background: blue");
  const TTestElement& fixed = tree.Add(root, "background: blue fixed");
  // Two repeat entries are kept although both are initial. A lone padding-box origin is the
  // initial entry and is dropped.
  const TTestElement& twice = tree.Add(root, "background-repeat: repeat, repeat; background-origin: padding-box");
  tree.Compute();
  // Checks every list except Images, alongside which Color is compared separately.
  const auto allEmpty = [](const TOrvelBackground& b) {
    return b.PositionX.empty() && b.PositionY.empty() && b.Size.empty() && b.Attachment.empty() &&
           b.Repeat.empty() && b.Clip.empty() && b.Origin.empty();
  };
  EXPECT_TRUE(allEmpty(shorthand.Css.Background));
  EXPECT_EQ(Describe(shorthand.Css.Background.Color), Describe(kBlue));
  const TOrvelBackground& kept = fixed.Css.Background;
  // fixed is not the initial attachment, so that list keeps it while the others stay empty.
  EXPECT_EQ(kept.Attachment, std::vector<int32_t>{baFixed});
  EXPECT_TRUE(kept.PositionX.empty() && kept.Size.empty() && kept.Repeat.empty() && kept.Origin.empty());
  EXPECT_EQ(twice.Css.Background.Repeat, (std::vector<int32_t>{brRepeat, brRepeat}));
  EXPECT_TRUE(twice.Css.Background.Origin.empty());
}

// --- Flex and grid ---

TEST(CssPropertiesTest, FlexContainersAndItems) {
  TTestTree tree;
  TTestElement& flex = tree.Add(nullptr,
                                "display: flex; flex-flow: column wrap; justify-content: space-between;"
                                "align-items: first baseline; align-content: center; gap: 1em 5%; font-size: 10px");
  // flex: 2 0 3em sets grow, shrink and basis; 3em at the inherited 10px gives 30px.
  const TTestElement& item = tree.Add(flex, "flex: 2 0 3em; align-self: end; order: -2");
  // A zero basis is kept as 0px, not dropped.
  const TTestElement& zeroBasis = tree.Add(flex, "flex-basis: 0");
  TTestElement& unitless = tree.Add(flex, "");
  // A unitless 5 is set directly on the declared values after Add. The basis refuses it and keeps
  // the undeclared keyword, and the shrink stays at its initial 1.
  TOrvelPropertyValue basis;
  basis.SetLength(TOrvelCssLength::Create(5, cssUnitsNone), false);
  unitless.Style.SetProperty(osid_flex_basis, basis);
  tree.Compute();

  const TOrvelCssProperties& container = flex.Css;
  EXPECT_EQ(int32_t{container.FlexDirection}, int32_t{fdColumn});
  EXPECT_EQ(int32_t{container.FlexWrap}, int32_t{fwWrap});
  EXPECT_EQ(int32_t{container.JustifyContent}, int32_t{jcSpaceBetween});
  EXPECT_EQ(int32_t{container.AlignItems}, int32_t{alBaseline});
  EXPECT_EQ(int32_t{container.AlignContent}, int32_t{acCenter});
  // 1em is 10px at the container's own size, and 5% stays a percentage.
  EXPECT_EQ(Describe(container.RowGap), "10px");
  EXPECT_EQ(Describe(container.ColumnGap), "5%");

  EXPECT_EQ(item.Css.FlexGrow, 2);
  EXPECT_EQ(item.Css.FlexShrink, 0);
  EXPECT_EQ(Describe(item.Css.FlexBasis), "30px");
  EXPECT_EQ(int32_t{item.Css.AlignSelf}, int32_t{alEnd});
  EXPECT_EQ(item.Css.Order, -2);
  EXPECT_EQ(Describe(zeroBasis.Css.FlexBasis), "0px");
  EXPECT_EQ(Describe(unitless.Css.FlexBasis), "keyword 0");
  EXPECT_EQ(unitless.Css.FlexShrink, 1);
}

TEST(CssPropertiesTest, GridContainersAndItems) {
  TTestTree tree;
  TTestElement& grid = tree.Add(nullptr,
                                "display: inline-grid; font-size: 10px; grid-template-columns: 1fr 2em 50% "
                                "minmax(1em, auto); grid-template-rows: repeat(2, 1in); justify-items: center");
  const TTestElement& item = tree.Add(grid, "display: inline; grid-column: 2 / span 3; justify-self: end");
  const TTestElement& plain = tree.Add(grid, "");
  tree.Compute();
  // 1fr stays a fraction, 2em is 20px and 50% stays. minmax(1em, auto) becomes three entries: a
  // keyword entry, then its bounds 10px and auto's keyword 0. repeat(2, 1in) expands to two 96px
  // tracks.
  EXPECT_EQ(Describe(grid.Css.GridTemplateColumns), "1fr, 20px, 50%, keyword 32766, 10px, keyword 0");
  EXPECT_EQ(Describe(grid.Css.GridTemplateRows), "96px, 96px");
  EXPECT_EQ(int32_t{grid.Css.JustifyItems}, int32_t{alCenter});
  EXPECT_EQ(int32_t{grid.Css.AlignItems}, int32_t{alNormal});
  // A grid item is blockified, so the declared inline computes to block.
  EXPECT_EQ(int32_t{item.Css.Display}, int32_t{dispBlock});
  EXPECT_EQ(Describe(item.Css.GridColumnStart), "2");
  EXPECT_EQ(Describe(item.Css.GridColumnEnd), "-3");
  EXPECT_EQ(Describe(item.Css.GridRowStart), "keyword 0");
  EXPECT_EQ(int32_t{item.Css.JustifySelf}, int32_t{alEnd});
  // The undeclared item gets justify-self auto and does not inherit its container's track list.
  EXPECT_EQ(int32_t{plain.Css.JustifySelf}, int32_t{alAuto});
  EXPECT_TRUE(plain.Css.GridTemplateColumns.empty());
}

// --- Restyles ---

TEST(CssPropertiesTest, ARestyleLeavesNoValueThatItNoLongerReaches) {
  TTestTree tree;
  TTestElement& parent = tree.Add(nullptr, "display: flex");
  TTestElement& element = tree.Add(parent,
                                   "display: inline-grid; flex: 3 0 10px; flex-direction: column; row-gap: 4px;"
                                   "justify-content: center; align-items: center; justify-items: end;"
                                   "grid-template-columns: 1fr 1fr; text-decoration: underline wavy");
  TTestElement& child = tree.Add(element, "grid-row: 2 / 3; justify-self: center");
  tree.Compute();
  // These ASSERTs confirm the first computation took the flex, grid and decoration values. That
  // way, the checks after the restyle show those values being cleared, not values that were never
  // set.
  ASSERT_EQ(element.Css.FlexGrow, 3);
  ASSERT_EQ(element.Css.GridTemplateColumns.size(), 2U);
  ASSERT_EQ(Describe(child.Css.GridRowStart), "2");
  ASSERT_EQ(int32_t{element.Css.TextDecorationStyle}, 4);

  // Nothing is a flex or grid container any more; the same declarations are read again.
  parent.SetStyle("display: block");
  // The element's display and text-decoration-line are gone. It is now inline, no longer a flex
  // item, and has no line.
  element.SetStyle(
      "flex: 3 0 10px; flex-direction: column; row-gap: 4px; justify-content: center; align-items: center;"
      "justify-items: end; grid-template-columns: 1fr 1fr; text-decoration-style: wavy");
  // The same Css objects are recomputed, so every field checked below must be written again from
  // scratch; a value left over from the first pass would fail here.
  tree.Compute();
  const TOrvelCssProperties& css = element.Css;
  EXPECT_EQ(int32_t{css.Display}, int32_t{dispInline});
  EXPECT_EQ(css.FlexGrow, 0);
  EXPECT_EQ(css.FlexShrink, 1);
  EXPECT_EQ(Describe(css.FlexBasis), "keyword 0");
  EXPECT_EQ(int32_t{css.FlexDirection}, int32_t{fdRow});
  // The row gap reads as a plain 0, like a never-computed length, not as 0px.
  EXPECT_EQ(Describe(css.RowGap), "0");
  EXPECT_EQ(int32_t{css.JustifyContent}, int32_t{jcFlexStart});
  EXPECT_EQ(int32_t{css.AlignItems}, int32_t{alNormal});
  EXPECT_EQ(int32_t{css.JustifyItems}, int32_t{alNormal});
  EXPECT_TRUE(css.GridTemplateColumns.empty());
  // wavy with no line computes to 0, as for the inline-block in the decoration test.
  EXPECT_EQ(int32_t{css.TextDecorationStyle}, 0);
  // The child's declarations are unchanged, but its parent is no longer a grid container, so its
  // grid-row and justify-self fall back.
  EXPECT_EQ(Describe(child.Css.GridRowStart), "keyword 0");
  EXPECT_EQ(int32_t{child.Css.JustifySelf}, int32_t{alAuto});
}

// --- Everything else ---

TEST(CssPropertiesTest, InheritedAndOwnFields) {
  TTestTree tree;
  tree.Host.SetViewport(800, 600);
  // The root declares both inherited and non-inherited properties; the child declares nothing, so
  // each check below shows whether the value was passed down.
  TTestElement& root =
      tree.Add(nullptr,
               "color: red; visibility: hidden; text-align: center; white-space: pre; text-transform: uppercase;"
               "overflow-wrap: anywhere; border-collapse: collapse; caption-side: bottom; list-style: square inside "
               "url(dot.png); cursor: pointer; content: 'x'; opacity: 0.5; aspect-ratio: 16 / 9; order: 3;"
               "overflow: hidden; box-sizing: border-box; vertical-align: middle; clear: both; border-spacing: 1em 2px;"
               "position: relative; appearance: button");
  const TTestElement& child = tree.Add(root, "");
  tree.Compute();
  const TOrvelCssProperties& css = child.Css;
  EXPECT_EQ(Describe(css.Color), Describe(kRed));
  EXPECT_EQ(int32_t{css.Visibility}, 1);
  EXPECT_EQ(int32_t{css.TextAlign}, 2);
  EXPECT_EQ(int32_t{css.WhiteSpace}, 2);
  EXPECT_EQ(int32_t{css.TextTransform}, 2);
  EXPECT_EQ(int32_t{css.OverflowWrap}, 2);
  EXPECT_EQ(int32_t{css.BorderCollapse}, int32_t{bcCollapse});
  EXPECT_EQ(int32_t{css.CaptionSide}, 1);
  EXPECT_EQ(int32_t{css.ListStyleType}, int32_t{lstSquare});
  EXPECT_EQ(int32_t{css.ListStylePosition}, int32_t{lspInside});
  // The marker image keeps its URL text as written.
  EXPECT_EQ(css.ListStyleImage, "dot.png");
  EXPECT_EQ(css.Cursor, "pointer");
  // 1em of the default 16px font gives 16px.
  EXPECT_EQ(Describe(css.BorderSpacingX), "16px");
  EXPECT_EQ(Describe(css.BorderSpacingY), "2px");
  // Not inherited.
  EXPECT_EQ(css.Content, "");
  EXPECT_EQ(css.Opacity, 1);
  EXPECT_EQ(css.AspectRatio, 0);
  EXPECT_EQ(css.Order, 0);
  EXPECT_EQ(int32_t{css.Overflow}, 0);
  EXPECT_EQ(int32_t{css.BoxSizing}, 0);
  EXPECT_EQ(int32_t{css.VerticalAlign}, 0);
  EXPECT_EQ(int32_t{css.Clear}, int32_t{ecNone});
  EXPECT_EQ(int32_t{css.Position}, int32_t{posStatic});
  EXPECT_EQ(int32_t{css.Appearance}, 0);

  const TOrvelCssProperties& own = root.Css;
  EXPECT_EQ(own.Content, "'x'");
  EXPECT_EQ(own.Opacity, 0.5F);
  // 16 / 9 is 1.7778, printed as 1.778.
  EXPECT_EQ(Describe(own.AspectRatio), "1.778");
  EXPECT_EQ(own.Order, 3);
  EXPECT_EQ(int32_t{own.Overflow}, 1);
  EXPECT_EQ(int32_t{own.BoxSizing}, 1);
  EXPECT_EQ(int32_t{own.VerticalAlign}, 5);
  EXPECT_EQ(int32_t{own.Clear}, int32_t{ecBoth});
  EXPECT_EQ(int32_t{own.Position}, int32_t{posRelative});
  EXPECT_EQ(int32_t{own.Appearance}, 4);
  // The marker image is requested for every element that shows it.
  EXPECT_EQ(tree.Host.ImageRequests, (std::vector<std::string>{"dot.png", "dot.png"}));

  // A separate tree with one empty root shows the computed initial values. Some differ from those
  // of a never-computed object in the last test: list-style-type is disc there, not none.
  TTestTree defaults;
  const TTestElement& plain = defaults.Add(nullptr, "");
  defaults.Compute();
  EXPECT_EQ(int32_t{plain.Css.ListStyleType}, int32_t{lstDisc});
  EXPECT_EQ(plain.Css.Cursor, "auto");
  EXPECT_EQ(Describe(plain.Css.Color), Describe(kBlack));
  EXPECT_EQ(Describe(plain.Css.MaxWidth), "keyword 0");
}

// LaysOutAlike compares field by field without copying the blocks; it answers as the plain
// comparison of two copies with what painting alone reads set alike on both (the colours of text,
// decoration, emphasis and borders, the outline, the background, the cursor, and offsets and
// z-index of a box static before and after). Each field changed alone, on a static and on a
// relative box.
TEST(CssPropertiesTest, LaysOutAlikeAnswersAsTheComparisonOfCopiesWithoutThePaintedFields) {
  using P = TOrvelCssProperties;
  // The reference copies both sides, blanks what only painting reads, and compares the copies with
  // ==. Offsets and z-index are blanked only when both boxes are static, so on a relative box they
  // count for layout.
  const auto reference = [](const TOrvelSharedValues& x, const TOrvelSharedValues& y) {
    const TOrvelValuesRef a = x.Copy();
    const TOrvelValuesRef b = y.Copy();
    const bool staticBoth = a->Values.Position == posStatic && b->Values.Position == posStatic;
    // Both sides get the same blanking, so any difference that remains is one that layout reads.
    for (P* side : {&a->Values, &b->Values}) {
      side->Color = side->OutlineColor = side->TextDecorationColor = side->TextEmphasisColor = TOrvelWebColor();
      side->OutlineWidth = 0;
      side->OutlineStyle = bsNone;
      side->Cursor.clear();
      side->Borders.Left.Color = side->Borders.Top.Color = side->Borders.Right.Color = side->Borders.Bottom.Color =
          TOrvelWebColor();
      side->Background = TOrvelBackground();
      if (staticBoth) side->Left = side->Top = side->Right = side->Bottom = side->ZIndex = TOrvelCssLength();
    }
    return a->Values == b->Values;
  };
  // 7px differs from the initial value of every length field it is written to; the guard in the
  // loop checks this for each change.
  const TOrvelCssLength px = TOrvelCssLength::Create(7, cssUnitsPx);
  struct TChange {
    const char* Field;
    void (*Change)(P& values, const TOrvelCssLength& px);
  };
  // Each entry changes one field of the copy. Field names the field for failure messages only, and
  // px is passed to the entries that set a length.
  const TChange changes[] = {
      {"Position", [](P& v, const TOrvelCssLength&) { v.Position = posAbsolute; }},
      {"Display", [](P& v, const TOrvelCssLength&) { v.Display = dispBlock; }},
      {"Visibility", [](P& v, const TOrvelCssLength&) { v.Visibility = 1; }},
      {"TextAlign", [](P& v, const TOrvelCssLength&) { v.TextAlign = 2; }},
      {"Overflow", [](P& v, const TOrvelCssLength&) { v.Overflow = 1; }},
      {"WhiteSpace", [](P& v, const TOrvelCssLength&) { v.WhiteSpace = 1; }},
      {"Appearance", [](P& v, const TOrvelCssLength&) { v.Appearance = 1; }},
      {"BoxSizing", [](P& v, const TOrvelCssLength&) { v.BoxSizing = 1; }},
      {"VerticalAlign", [](P& v, const TOrvelCssLength&) { v.VerticalAlign = 1; }},
      {"Float", [](P& v, const TOrvelCssLength&) { v.Float = efLeft; }},
      {"Clear", [](P& v, const TOrvelCssLength&) { v.Clear = ecBoth; }},
      {"TextTransform", [](P& v, const TOrvelCssLength&) { v.TextTransform = 1; }},
      {"OverflowWrap", [](P& v, const TOrvelCssLength&) { v.OverflowWrap = 1; }},
      {"BorderCollapse", [](P& v, const TOrvelCssLength&) { v.BorderCollapse = bcCollapse; }},
      {"CaptionSide", [](P& v, const TOrvelCssLength&) { v.CaptionSide = 1; }},
      {"ListStyleType", [](P& v, const TOrvelCssLength&) { v.ListStyleType = lstSquare; }},
      {"ListStylePosition", [](P& v, const TOrvelCssLength&) { v.ListStylePosition = lspInside; }},
      {"FontStyle", [](P& v, const TOrvelCssLength&) { v.FontStyle = 1; }},
      {"FontVariant", [](P& v, const TOrvelCssLength&) { v.FontVariant = 1; }},
      {"FlexDirection", [](P& v, const TOrvelCssLength&) { v.FlexDirection = 2; }},
      {"FlexWrap", [](P& v, const TOrvelCssLength&) { v.FlexWrap = 1; }},
      {"JustifyContent", [](P& v, const TOrvelCssLength&) { v.JustifyContent = 3; }},
      {"AlignItems", [](P& v, const TOrvelCssLength&) { v.AlignItems = 3; }},
      {"AlignSelf", [](P& v, const TOrvelCssLength&) { v.AlignSelf = 3; }},
      {"AlignContent", [](P& v, const TOrvelCssLength&) { v.AlignContent = 3; }},
      {"JustifyItems", [](P& v, const TOrvelCssLength&) { v.JustifyItems = 3; }},
      {"JustifySelf", [](P& v, const TOrvelCssLength&) { v.JustifySelf = 3; }},
      {"Width", [](P& v, const TOrvelCssLength& x) { v.Width = x; }},
      {"Height", [](P& v, const TOrvelCssLength& x) { v.Height = x; }},
      {"MinWidth", [](P& v, const TOrvelCssLength& x) { v.MinWidth = x; }},
      {"MinHeight", [](P& v, const TOrvelCssLength& x) { v.MinHeight = x; }},
      {"MaxWidth", [](P& v, const TOrvelCssLength& x) { v.MaxWidth = x; }},
      {"MaxHeight", [](P& v, const TOrvelCssLength& x) { v.MaxHeight = x; }},
      {"TextIndent", [](P& v, const TOrvelCssLength& x) { v.TextIndent = x; }},
      {"BorderSpacingX", [](P& v, const TOrvelCssLength& x) { v.BorderSpacingX = x; }},
      {"BorderSpacingY", [](P& v, const TOrvelCssLength& x) { v.BorderSpacingY = x; }},
      {"FontSize", [](P& v, const TOrvelCssLength& x) { v.FontSize = x; }},
      {"FontWeight", [](P& v, const TOrvelCssLength& x) { v.FontWeight = x; }},
      {"TextDecorationThickness", [](P& v, const TOrvelCssLength& x) { v.TextDecorationThickness = x; }},
      {"ZIndex", [](P& v, const TOrvelCssLength& x) { v.ZIndex = x; }},
      {"FlexBasis", [](P& v, const TOrvelCssLength& x) { v.FlexBasis = x; }},
      {"RowGap", [](P& v, const TOrvelCssLength& x) { v.RowGap = x; }},
      {"ColumnGap", [](P& v, const TOrvelCssLength& x) { v.ColumnGap = x; }},
      {"GridTemplateColumns", [](P& v, const TOrvelCssLength& x) { v.GridTemplateColumns = {x}; }},
      {"GridTemplateRows", [](P& v, const TOrvelCssLength& x) { v.GridTemplateRows = {x}; }},
      {"GridColumnStart", [](P& v, const TOrvelCssLength& x) { v.GridColumnStart = x; }},
      {"GridColumnEnd", [](P& v, const TOrvelCssLength& x) { v.GridColumnEnd = x; }},
      {"GridRowStart", [](P& v, const TOrvelCssLength& x) { v.GridRowStart = x; }},
      {"GridRowEnd", [](P& v, const TOrvelCssLength& x) { v.GridRowEnd = x; }},
      {"MarginLeft", [](P& v, const TOrvelCssLength& x) { v.MarginLeft = x; }},
      {"MarginRight", [](P& v, const TOrvelCssLength& x) { v.MarginRight = x; }},
      {"MarginTop", [](P& v, const TOrvelCssLength& x) { v.MarginTop = x; }},
      {"MarginBottom", [](P& v, const TOrvelCssLength& x) { v.MarginBottom = x; }},
      {"PaddingLeft", [](P& v, const TOrvelCssLength& x) { v.PaddingLeft = x; }},
      {"PaddingRight", [](P& v, const TOrvelCssLength& x) { v.PaddingRight = x; }},
      {"PaddingTop", [](P& v, const TOrvelCssLength& x) { v.PaddingTop = x; }},
      {"PaddingBottom", [](P& v, const TOrvelCssLength& x) { v.PaddingBottom = x; }},
      {"Borders.Left.Width", [](P& v, const TOrvelCssLength& x) { v.Borders.Left.Width = x; }},
      {"Borders.Top.Style", [](P& v, const TOrvelCssLength&) { v.Borders.Top.Style = bsSolid; }},
      {"Borders.Right.Width", [](P& v, const TOrvelCssLength& x) { v.Borders.Right.Width = x; }},
      {"Borders.Bottom.Style", [](P& v, const TOrvelCssLength&) { v.Borders.Bottom.Style = bsSolid; }},
      {"Borders.Radii", [](P& v, const TOrvelCssLength& x) { v.Borders.Radii.TopLeftX = x; }},
      {"Borders.Left.Color", [](P& v, const TOrvelCssLength&) { v.Borders.Left.Color = TOrvelWebColor::Create(9, 8, 7, 255); }},
      {"Borders.Bottom.Color",
       [](P& v, const TOrvelCssLength&) { v.Borders.Bottom.Color = TOrvelWebColor::Create(9, 8, 7, 255); }},
      {"Left", [](P& v, const TOrvelCssLength& x) { v.Left = x; }},
      {"Top", [](P& v, const TOrvelCssLength& x) { v.Top = x; }},
      {"Right", [](P& v, const TOrvelCssLength& x) { v.Right = x; }},
      {"Bottom", [](P& v, const TOrvelCssLength& x) { v.Bottom = x; }},
      {"OutlineWidth", [](P& v, const TOrvelCssLength&) { v.OutlineWidth = 3; }},
      {"OutlineStyle", [](P& v, const TOrvelCssLength&) { v.OutlineStyle = bsSolid; }},
      {"OutlineColor", [](P& v, const TOrvelCssLength&) { v.OutlineColor = TOrvelWebColor::Create(9, 8, 7, 255); }},
      {"Color", [](P& v, const TOrvelCssLength&) { v.Color = TOrvelWebColor::Create(9, 8, 7, 255); }},
      {"TextDecorationColor", [](P& v, const TOrvelCssLength&) { v.TextDecorationColor = TOrvelWebColor::Create(9, 8, 7, 255); }},
      {"TextEmphasisColor", [](P& v, const TOrvelCssLength&) { v.TextEmphasisColor = TOrvelWebColor::Create(9, 8, 7, 255); }},
      {"Opacity", [](P& v, const TOrvelCssLength&) { v.Opacity = 0.5F; }},
      {"FlexGrow", [](P& v, const TOrvelCssLength&) { v.FlexGrow = 2; }},
      {"FlexShrink", [](P& v, const TOrvelCssLength&) { v.FlexShrink = 2; }},
      {"AspectRatio", [](P& v, const TOrvelCssLength&) { v.AspectRatio = 2; }},
      {"TextDecorationLine", [](P& v, const TOrvelCssLength&) { v.TextDecorationLine = 1; }},
      {"Order", [](P& v, const TOrvelCssLength&) { v.Order = 1; }},
      {"Font", [](P& v, const TOrvelCssLength&) { v.Font = 5; }},
      {"FontFamily", [](P& v, const TOrvelCssLength&) { v.FontFamily = "mono"; }},
      {"FontMetrics", [](P& v, const TOrvelCssLength&) { v.FontMetrics.Height = 31; }},
      {"TextDecorationStyle", [](P& v, const TOrvelCssLength&) { v.TextDecorationStyle = 2; }},
      {"TextEmphasisStyle", [](P& v, const TOrvelCssLength&) { v.TextEmphasisStyle = "dot"; }},
      {"TextEmphasisPosition", [](P& v, const TOrvelCssLength&) { v.TextEmphasisPosition = 2; }},
      {"Background.Color", [](P& v, const TOrvelCssLength&) { v.Background.Color = TOrvelWebColor::Create(9, 8, 7, 255); }},
      {"Background.Repeat", [](P& v, const TOrvelCssLength&) { v.Background.Repeat = {1}; }},
      {"ListStyleImage", [](P& v, const TOrvelCssLength&) { v.ListStyleImage = "a.png"; }},
      {"ListStyleImageBaseUrl", [](P& v, const TOrvelCssLength&) { v.ListStyleImageBaseUrl = "b/"; }},
      {"Content", [](P& v, const TOrvelCssLength&) { v.Content = "\"x\""; }},
      {"Cursor", [](P& v, const TOrvelCssLength&) { v.Cursor = "pointer"; }},
      {"LineHeight", [](P& v, const TOrvelCssLength& x) { v.LineHeight = x; }},
      {"ComputedLineHeight", [](P& v, const TOrvelCssLength&) { v.ComputedLineHeight = 19; }},
      {"TreeRootFontSize", [](P& v, const TOrvelCssLength&) { v.TreeRootFontSize = 12; }},
  };
  // Counts the changes the reference calls alike. The static box contributes eleven painted
  // entries plus Left, Top, Right, Bottom and ZIndex; the relative box contributes only the
  // eleven.
  size_t painted = 0;
  // Each change is tried on a static box and on a relative one.
  for (const uint8_t position : {uint8_t(posStatic), uint8_t(posRelative)}) {
    for (const TChange& change : changes) {
      // A fresh default object per change. Position is set before the copy so that both sides
      // share it.
      const TOrvelValuesRef a = TOrvelSharedValues::Create();
      a->Values.Position = position;
      const TOrvelValuesRef b = a->Copy();
      change.Change(b->Values, px);
      // Guards against a change that sets a field to its initial value, which would make both
      // answers trivially true.
      EXPECT_FALSE(a->Values == b->Values) << change.Field << " is no change";
      const bool expected = reference(*a, *b);
      painted += expected ? 1 : 0;
      // Both argument orders must agree with the reference.
      EXPECT_EQ(a->Values.LaysOutAlike(b->Values), expected) << change.Field << " at position " << int(position);
      EXPECT_EQ(b->Values.LaysOutAlike(a->Values), expected) << change.Field << " at position " << int(position);
      // Any object must lay out like itself.
      EXPECT_TRUE(a->Values.LaysOutAlike(a->Values));
    }
  }
  // The painted fields (eleven), and the offsets and z-index of the static box (five).
  EXPECT_EQ(painted, 2 * 11 + 5u);
}

// A default-constructed object that has never been computed holds its own starting values, and
// some differ from the computed initial ones: align-items is stretch, list-style-type is none, and
// the width is a plain 0 rather than a keyword.
TEST(CssPropertiesTest, ValuesBeforeTheFirstComputation) {
  const TOrvelCssProperties css;
  EXPECT_EQ(int32_t{css.Display}, int32_t{dispInline});
  EXPECT_EQ(int32_t{css.AlignItems}, int32_t{alStretch});
  EXPECT_EQ(int32_t{css.ListStyleType}, int32_t{lstNone});
  EXPECT_EQ(int32_t{css.BorderCollapse}, int32_t{bcSeparate});
  EXPECT_EQ(Describe(css.Width), "0");
  EXPECT_EQ(css.Opacity, 1);
  EXPECT_EQ(css.FlexShrink, 1);
  EXPECT_TRUE(css.Background.IsEmpty());
}

}  // namespace
}  // namespace orvel
