/*
 * Tests transform parsing, ApplyTransform, group opacity, clip paths and masks, all read from the
 * recording renderer's log. ClipLog and MaskLog load a small document, apply the clip or mask to
 * the element with id "t", and return the log. The geometry tests compare that log with expected
 * path lines. The transform tests compare a transformed child's log with the log of an
 * untransformed child written with the moved coordinates.
 */
#include <gtest/gtest.h>

#include <string>

#include "SvgTestSupport.h"
#include "engine/svg/SvgMatrix.h"

namespace orvel {
namespace {

using testing::FormatNumber;
using testing::Lines;
using testing::TRecordingSvgRenderer;

// Gives the six coefficients A to F, separated by spaces, in the form the cases below use. A point
// maps to (A x + C y + E, B x + D y + F).
std::string MatrixText(const TOrvelSvgMatrix& m) {
  std::string text;
  for (float v : {m.A, m.B, m.C, m.D, m.E, m.F}) text += (text.empty() ? "" : " ") + FormatNumber(v);
  return text;
}

TEST(SvgTransforms, TransformLists) {
  struct Case {
    std::string_view text;
    std::string_view matrix;
  };
  // Rotating 90 degrees about (10, 10) works out to E = 10 - (0*10 - 1*10) = 20 and F = 10 - (1*10
  // + 0*10) = 0. In "scale(2) translate(10)" the later function acts on points first, so the move
  // becomes 2*10 = 20. A matrix with five numbers is dropped, one with seven keeps its first six,
  // and an empty scale gives zeros.
  const Case cases[] = {
      {"translate(10)", "1 0 0 1 10 0"},
      {"scale(2)", "2 0 0 2 0 0"},
      {"scale(2, 3)", "2 0 0 3 0 0"},
      {"rotate(90 10 10)", "0 1 -1 0 20 0"},  // maps (20, 10) to (10, 20)
      {"translate(10) scale(2)", "2 0 0 2 10 0"},
      {"scale(2) translate(10)", "2 0 0 2 20 0"},
      {"skewX(45)", "1 0 1 1 0 0"},
      {"SkewY(45)", "1 1 0 1 0 0"},
      {"matrix(1 0 0 1 5)", "1 0 0 1 0 0"},
      {"matrix(1,0,0,1,5,6)", "1 0 0 1 5 6"},
      {"matrix(1 0 0 1 5 6 7)", "1 0 0 1 5 6"},
      {"rotate(45deg)", "0.7071 0.7071 -0.7071 0.7071 0 0"},
      {"rotate(90deg 10 10)", "0 1 -1 0 20 0"},
      {"translate(10px, 20px)", "1 0 0 1 10 20"},
      {"translate(1e1,2.5E1) scale(5e-1)", "0.5 0 0 0.5 10 25"},
      {"translate() rotate()", "1 0 0 1 0 0"},
      {"scale()", "0 0 0 0 0 0"},
      {"foo(1) , translate(3 4)", "1 0 0 1 3 4"},
      {"translate(1", "1 0 0 1 1 0"},
      {"", "1 0 0 1 0 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(MatrixText(ParseTransform(c.text)), c.matrix) << "text: " << c.text;

  // Through 2 0 0 2 10 0, the point (1, 1) maps to (2*1 + 10, 2*1) = (12, 2).
  float x = 0, y = 0;
  ParseTransform("translate(10) scale(2)").Apply(1, 1, x, y);
  EXPECT_EQ(FormatNumber(x) + " " + FormatNumber(y), "12 2");
  // Through 0 1 -1 0 20 0, the point (20, 10) maps to (-10 + 20, 20) = (10, 20).
  ParseTransform("rotate(90 10 10)").Apply(20, 10, x, y);
  EXPECT_EQ(FormatNumber(x) + " " + FormatNumber(y), "10 20");
}

TEST(SvgTransforms, ApplyTransformSkipsIdentitiesAndOpacityLayers) {
  struct Case {
    std::string_view attributes;
    std::string_view log;
  };
  // A translation of 0.00005 counts as identity and writes no Transform line, while 0.001 does, so
  // the identity check has a tolerance between the two.
  const Case cases[] = {
      {"transform='translate(0,0) scale(1)'", ""},
      {"transform='translate(0.00005)'", ""},
      {"transform='translate(0.001)'", "Transform 1 0 0 1 0.001 0"},
      {"", ""},
  };
  for (const Case& c : cases) {
    TRecordingSvgRenderer renderer;
    const TDOMElement* root = renderer.LoadMarkup("<g " + std::string(c.attributes) + "/>");
    renderer.ApplyTransform(root);
    EXPECT_EQ(renderer.Log(), c.log) << c.attributes;
  }

  TRecordingSvgRenderer renderer;
  TOrvelSvgState state;
  // Only opacities below 1 open a layer: 0 and 0.25 do, while 1 and 1.5 open nothing.
  for (float opacity : {0.0f, 0.25f, 1.0f, 1.5f}) {
    state.Opacity = opacity;
    EXPECT_EQ(renderer.BeginGroupOpacity(state), opacity < 1 ? TSvgOpened::Opened : TSvgOpened::Nothing) << opacity;
  }
  EXPECT_EQ(renderer.Log(), Lines({"BeginOpacityLayer 0", "BeginOpacityLayer 0.25"}));
}

// The log of ApplyClipPath on the element with id "t", in a document that also holds the defs.
std::string ClipLog(std::string_view defs, std::string_view target = "<g id='t' clip-path='url(#c)'/>") {
  // A failed load is reported by EXPECT_TRUE, but the log is still returned.
  TRecordingSvgRenderer renderer;
  EXPECT_TRUE(renderer.LoadMarkup("<svg>" + std::string(defs) + std::string(target) + "</svg>"));
  renderer.ApplyClipPath(renderer.ById("t"));
  return renderer.Log();
}

std::string ClipOf(std::string_view children) {
  return ClipLog("<clipPath id='c'>" + std::string(children) + "</clipPath>");
}

TEST(SvgClipPaths, Geometry) {
  struct Case {
    std::string_view children;
    std::string expected;
  };
  // A rect's outline starts at (x, y) and runs clockwise. With rx 5, the control points sit 5 *
  // 0.5523 = 2.7614 from each corner's ends, so 25 + 2.7614 = 27.7614. With rx 20 on a 30 by 40
  // rect, rx is cut to 15 and ry keeps 20, half the height, so the side segments shrink to zero
  // length, as in "LineTo 15 0".
  const Case cases[] = {
      {"<rect x='1' y='2' width='3' height='4'/>",
       Lines({"MoveTo 1 2", "LineTo 4 2", "LineTo 4 6", "LineTo 1 6", "ClosePath", "ClipToPath"})},
      {"<rect width='30' height='20' rx='5'/>",  // rounded by 5 in both directions
       Lines({"MoveTo 5 0", "LineTo 25 0", "CurveTo 27.7614 0 30 2.2386 30 5", "LineTo 30 15",
              "CurveTo 30 17.7614 27.7614 20 25 20", "LineTo 5 20", "CurveTo 2.2386 20 0 17.7614 0 15", "LineTo 0 5",
              "CurveTo 0 2.2386 2.2386 0 5 0", "ClosePath", "ClipToPath"})},
      {"<rect width='30' height='20' rx='5' ry='0'/>",  // an explicit 0 stays: corners flat, as drawn
       Lines({"MoveTo 5 0", "LineTo 25 0", "CurveTo 27.7614 0 30 0 30 0", "LineTo 30 20",
              "CurveTo 30 20 27.7614 20 25 20", "LineTo 5 20", "CurveTo 2.2386 20 0 20 0 20", "LineTo 0 0",
              "CurveTo 0 0 2.2386 0 5 0", "ClosePath", "ClipToPath"})},
      {"<rect width='30' height='40' rx='20'/>",  // rx cut to 15
       Lines({"MoveTo 15 0", "LineTo 15 0", "CurveTo 23.2843 0 30 8.9543 30 20", "LineTo 30 20",
              "CurveTo 30 31.0457 23.2843 40 15 40", "LineTo 15 40", "CurveTo 6.7157 40 0 31.0457 0 20", "LineTo 0 20",
              "CurveTo 0 8.9543 6.7157 0 15 0", "ClosePath", "ClipToPath"})},
      {"<polygon points='0,0 10,0 10,10'/><path d='M1 1h1'/>",
       Lines({"MoveTo 0 0", "LineTo 10 0", "LineTo 10 10", "ClosePath", "MoveTo 1 1", "LineTo 2 1", "ClipToPath"})},
      // No geometry, yet the clip is still made.
      {"<line x2='5' y2='5'/><polyline points='0 0 5 5'/><g><rect width='5' height='5'/></g>text", "ClipToPath"},
      {"<circle r='0'/><circle r='-1'/><ellipse rx='5'/><rect width='5'/><path/>", "ClipToPath"},
  };
  for (const Case& c : cases) EXPECT_EQ(ClipOf(c.children), c.expected) << c.children;
}

TEST(SvgClipPaths, ChildTransformsMoveEveryPoint) {
  // Each transformed child must give the same outline as the untransformed one written out.
  struct Case {
    std::string_view transformed;
    std::string_view equivalent;
  };
  const Case cases[] = {
      {"<rect transform='translate(5,5)' width='10' height='10'/>", "<rect x='5' y='5' width='10' height='10'/>"},
      {"<rect transform='translate(5,5)' width='10' height='10' rx='2'/>",
       "<rect x='5' y='5' width='10' height='10' rx='2'/>"},
      {"<circle transform='translate(5,5)' r='10'/>", "<circle cx='5' cy='5' r='10'/>"},
      {"<ellipse transform='translate(5,5)' rx='10' ry='4'/>", "<ellipse cx='5' cy='5' rx='10' ry='4'/>"},
      {"<circle transform='scale(2,1)' r='10'/>", "<ellipse rx='20' ry='10'/>"},
      {"<path transform='translate(5,5)' d='M0 0 L10 0 L10 10 Z'/>", "<path d='M5 5 L15 5 L15 15 Z'/>"},
      {"<polygon transform='translate(5,5)' points='0,0 10,0 10,10'/>", "<polygon points='5,5 15,5 15,15'/>"},
      {"<path transform='scale(2)' d='M1 1 H5 V5 H1 Z'/>", "<path d='M2 2 L10 2 L10 10 L2 10 Z'/>"},
      // Relative commands, H and V, S and T and arcs are made absolute before the matrix applies.
      {"<path transform='translate(5,5) scale(2)' d='m1 1 l4 0 v4 h-4 z m1 1 l1 0'/>",
       "<path d='M7 7 L15 7 L15 15 L7 15 Z M9 9 L11 9'/>"},
      {"<path transform='scale(2)' d='M0 0 q5 5 10 0 t10 0 s5 5 10 0'/>",
       "<path d='M0 0 Q10 10 20 0 T40 0 S50 10 60 0'/>"},
      {"<path transform='scale(2,1)' d='M0 0 a10 10 0 0 1 20 0'/>", "<path d='M0 0 A20 10 0 0 1 40 0'/>"},
      {"<path transform='rotate(90)' d='M0 0 a10 10 0 0 1 20 0'/>", "<path d='M0 0 A10 10 0 0 1 0 20'/>"},
      // A use child's own transform applies as any child's; its x and y play no role.
      {"<use transform='translate(5,5)' x='100' href='#shape'/>", "<rect x='5' y='5' width='10' height='10'/>"},
  };
  // The referenced rect carries scale(9), yet the use case's equivalent is an unscaled 10 by 10
  // rect at (5, 5). Only the use's own transform moves the outline.
  const std::string shape = "<defs><rect id='shape' transform='scale(9)' width='10' height='10'/></defs>";
  for (const Case& c : cases) {
    const std::string transformed = ClipLog(shape + "<clipPath id='c'>" + std::string(c.transformed) + "</clipPath>");
    EXPECT_EQ(transformed, ClipOf(c.equivalent)) << c.transformed;
    // Stops an outline-free log on both sides from passing as equal.
    EXPECT_NE(transformed, "ClipToPath") << c.transformed;
  }
}

// Each of these targets logs nothing at all, not even ClipToPath, unlike a clipPath whose children
// give no geometry.
TEST(SvgClipPaths, ReferencesThatGoNowhere) {
  const std::string clip = "<clipPath id='c'><rect width='1' height='1'/></clipPath>";
  EXPECT_EQ(ClipLog(clip, "<g id='t' style='clip-path:url(#c)'/>"), "");  // a style does not count
  EXPECT_EQ(ClipLog(clip, "<g id='t' clip-path='url(#nothing)'/>"), "");
  EXPECT_EQ(ClipLog(clip, "<g id='t' clip-path='none'/>"), "");
  EXPECT_EQ(ClipLog(clip, "<g id='t'/>"), "");
}

TEST(SvgClipPaths, UseChainsEndAtLoopsAndAtTheDepthLimit) {
  const std::string rect = "<rect id='r' width='1' height='1'/>";
  const std::string rectLog =
      Lines({"MoveTo 0 0", "LineTo 1 0", "LineTo 1 1", "LineTo 0 1", "ClosePath", "ClipToPath"});
  // A use that refers to itself adds no geometry, yet the clip is still made.
  EXPECT_EQ(ClipOf("<use id='u' href='#u'/>"), "ClipToPath");
  EXPECT_EQ(ClipLog("<use id='u2' href='#u1'/><clipPath id='c'><use id='u1' xlink:href='#u2'/></clipPath>"),
            "ClipToPath");
  // A loop of three uses adds nothing, while the rect beside it in the clipPath is still outlined.
  EXPECT_EQ(ClipLog("<defs><use id='u3' href='#u1'/><use id='u2' href='#u3'/></defs>"
                    "<clipPath id='c'><use id='u1' href='#u2'/>" +
                    rect + "</clipPath>"),
            rectLog);

  // A chain of n use elements ending at the rect.
  auto chain = [&](int n) {
    // Builds rect r and uses u2 to un, each ui pointing at u(i+1) and un pointing at r. The
    // clipPath's own use is the first link, so the chain holds n uses. For n = 3 the chain is clip
    // use, u2, u3, r.
    std::string defs = "<defs>" + rect;
    for (int i = 2; i <= n; ++i) {
      defs += "<use id='u" + std::to_string(i) + "' href='#" +
              (i == n ? std::string("r") : "u" + std::to_string(i + 1)) + "'/>";
    }
    const std::string first = n == 1 ? "#r" : "#u2";
    return ClipLog(defs + "</defs><clipPath id='c'><use href='" + first + "'/></clipPath>");
  };
  EXPECT_EQ(chain(1), rectLog);
  // A chain of kSvgMaxUseDepth uses still reaches the rect; one more loses all geometry, but the
  // clip is still made.
  EXPECT_EQ(chain(kSvgMaxUseDepth), rectLog);
  EXPECT_EQ(chain(kSvgMaxUseDepth + 1), "ClipToPath");
}

// The log of ApplyMask on the element with id "t" and whether it asked for EndImageMask.
std::string MaskLog(std::string_view content, std::string_view sheet = "") {
  // The style sheet is parsed after the load and before ApplyMask, so class rules can supply the
  // mask.
  TRecordingSvgRenderer renderer;
  EXPECT_TRUE(renderer.LoadMarkup("<svg>" + std::string(content) + "</svg>"));
  renderer.ParseStyleSheet(sheet);
  const bool masked = renderer.ApplyMask(renderer.ById("t")) == TSvgOpened::Opened;
  return renderer.Log() + (masked ? " (masked)" : "");
}

TEST(SvgMasks, ImagesAndShapes) {
  struct Case {
    std::string_view content;
    std::string expected;
  };
  // In the second case, the rect before the use does not stop the image search, and the use's x of
  // 100 is not applied. A mask of shapes falls back to a clip of their outline, and a mask
  // attribute naming a clipPath gives nothing.
  const Case cases[] = {
      {"<mask id='m'><image href='a.png' x='1' y='2' width='3' height='4'/></mask><g id='t' mask='url(#m)'/>",
       "BeginImageMask a.png 1 2 3 4 (masked)"},
      {"<image id='i' xlink:href='b.png' x='5' y='6' width='7' height='8'/>"
       "<mask id='m'><rect width='1' height='1'/><use href='#i' x='100'/></mask><g id='t' mask='url(#m)'/>",
       "BeginImageMask b.png 5 6 7 8 (masked)"},
      {"<mask id='m'><image href='a.png' width='0' height='4'/></mask><g id='t' mask='url(#m)'/>", ""},
      {"<mask id='m'><circle cx='1' cy='1' r='1' fill='white'/></mask><g id='t' mask='url(#m)'/>",
       Lines({"MoveTo 1 0", "CurveTo 1.5523 0 2 0.4477 2 1", "CurveTo 2 1.5523 1.5523 2 1 2",
              "CurveTo 0.4477 2 0 1.5523 0 1", "CurveTo 0 0.4477 0.4477 0 1 0", "ClosePath", "ClipToPath"})},
      {"<mask id='m'/><g id='t' style='mask: url(#m)'/>", "ClipToPath"},
      {"<clipPath id='m'><rect width='1' height='1'/></clipPath><g id='t' mask='url(#m)'/>", ""},
      {"<mask id='m'/><g id='t' mask='url(#other)'/>", ""},
      {"<mask id='m'/><g id='t'/>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskLog(c.content), c.expected) << c.content;
  EXPECT_EQ(MaskLog("<mask id='m'/><g id='t' class='x'/>", ".x{mask:url(#m)}"), "ClipToPath");
}

}  // namespace
}  // namespace orvel
