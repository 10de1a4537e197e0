#include <gtest/gtest.h>

#include <string>

#include "SvgTestSupport.h"

namespace orvel {
namespace {

using testing::FormatNumber;
using testing::TRecordingSvgRenderer;

// A gradient's parts as one line: kind, units, geometry, spread, transform, then every stop as
// offset and colour.
std::string Describe(const TOrvelSvgGradient* g) {
  if (!g) return "none";
  std::string text = g->IsRadial ? "radial" : "linear";
  text += g->UserSpaceOnUse ? " user" : " box";
  if (g->IsRadial) {
    for (float v : {g->Cx, g->Cy, g->R, g->Fx, g->Fy}) text += " " + FormatNumber(v);
  } else {
    for (float v : {g->X1, g->Y1, g->X2, g->Y2}) text += " " + FormatNumber(v);
  }
  text += " spread " + std::to_string(g->SpreadMethod);
  if (!g->TransformText.empty()) text += " [" + g->TransformText + "]";
  text += " |";
  for (const TOrvelSvgGradientStop& stop : g->Stops)
    text += " " + FormatNumber(stop.Offset) + " " + stop.Color.ToHexString();
  return text;
}

std::string ResolvedGradient(std::string_view defs, const std::string& id = "a") {
  TRecordingSvgRenderer renderer;
  EXPECT_TRUE(renderer.LoadMarkup("<svg><defs>" + std::string(defs) + "</defs></svg>")) << defs;
  return Describe(renderer.ResolveGradient(id));
}

TEST(SvgGradients, Parsing) {
  struct Case {
    std::string_view defs;
    std::string_view expected;
  };
  const Case cases[] = {
      {"<linearGradient id='a'><stop/></linearGradient>", "linear box 0 0 1 0 spread 0 | 0 000000FF"},
      {"<radialGradient id='a' gradientUnits='UserSpaceOnUse' spreadMethod='REFLECT' cx='10' r='50%' "
       "gradientTransform='rotate(45)'><stop offset='1' stop-color='#00f'/></radialGradient>",
       "radial user 10 0.5 0.5 -1 -1 spread 2 [rotate(45)] | 1 0000FFFF"},
      {"<linearGradient id='a' spreadMethod='Repeat' gradientUnits='objectBoundingBox'><stop/></linearGradient>",
       "linear box 0 0 1 0 spread 1 | 0 000000FF"},
      {"<linearGradient id='a' spreadMethod='mirror'><stop/></linearGradient>",
       "linear box 0 0 1 0 spread 0 | 0 000000FF"},
      // Offsets as fractions or percentages, clamped; colours from the attribute, else the style,
      // else black; an unreadable colour is black too. stop-opacity multiplies the alpha, halves
      // to even (255 x 0.5 = 127.5 gives 128).
      {"<linearGradient id='a'><stop offset='50%'/><stop offset='0.5' stop-color='none'/>"
       "<stop offset='150%' style='stop-color:red;stop-opacity:0.5'/><stop offset='-1' stop-color='#0f0' "
       "stop-opacity='2' style='stop-color:blue'/><stop offset='1' stop-color='rgba(0,0,255,0.5)' "
       "stop-opacity='0.5'/><g><stop offset='0.7'/></g></linearGradient>",
       "linear box 0 0 1 0 spread 0 | 0.5 000000FF 0.5 000000FF 1 FF000080 0 00FF00FF 1 0000FF40"},
      // No stops: nothing to paint with.
      {"<linearGradient id='a'/>", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvedGradient(c.defs), c.expected) << c.defs;
}

TEST(SvgGradients, Inheritance) {
  struct Case {
    std::string_view defs;
    std::string_view expected;
  };
  const Case cases[] = {
      // Stops come from the reference; what the gradient gives itself stays its own.
      {"<linearGradient id='a' href='#b' x2='0.5' spreadMethod='pad'/>"
       "<linearGradient id='b' x1='0.2' gradientUnits='userSpaceOnUse' gradientTransform='scale(2)' "
       "spreadMethod='repeat'><stop/><stop offset='0.5'/><stop offset='1'/></linearGradient>",
       "linear user 0 0 0.5 0 spread 0 [scale(2)] | 0 000000FF 0.5 000000FF 1 000000FF"},
      // A gradient with its own stops never takes those of its reference.
      {"<linearGradient id='a' xlink:href='#b'><stop stop-color='red'/></linearGradient>"
       "<linearGradient id='b'><stop/><stop/></linearGradient>",
       "linear box 0 0 1 0 spread 0 | 0 FF0000FF"},
      // Along a chain: a takes c's stops, and b's geometry before c's.
      {"<linearGradient id='a' href='#b'/><linearGradient id='b' href='#c' y2='1'/>"
       "<linearGradient id='c' x1='0.3'><stop stop-color='#0f0'/></linearGradient>",
       "linear box 0 0 1 1 spread 0 | 0 00FF00FF"},
      // fx alone is no geometry: all of it, fx included, comes from the reference.
      {"<radialGradient id='a' fx='0.1' href='#b'/><radialGradient id='b' cx='0.4' fx='0.2'><stop/></radialGradient>",
       "radial box 0.4 0.5 0.5 0.2 -1 spread 0 | 0 000000FF"},
      // A cycle without stops resolves to nothing; an href that is not "#id" is no reference.
      {"<linearGradient id='a' href='#b'/><linearGradient id='b' href='#a'/>", "none"},
      {"<linearGradient id='a' href='other.svg#b'/><linearGradient id='b'><stop/></linearGradient>", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvedGradient(c.defs), c.expected) << c.defs;
}

TEST(SvgGradients, EqualIds) {
  // The first gradient parsed keeps the id; a defs element's own gradients are parsed before
  // gradients nested deeper in it, even when written after them.
  EXPECT_EQ(ResolvedGradient("<linearGradient id='a' x1='0.1'><stop/></linearGradient>"
                             "<linearGradient id='a' x1='0.2'><stop/></linearGradient>"),
            "linear box 0.1 0 1 0 spread 0 | 0 000000FF");
  EXPECT_EQ(ResolvedGradient("<g><linearGradient id='a' x1='0.1'><stop/></linearGradient></g>"
                             "<linearGradient id='a' x1='0.2'><stop/></linearGradient>"),
            "linear box 0.2 0 1 0 spread 0 | 0 000000FF");
  // Other elements: the last one indexed keeps the id.
  TRecordingSvgRenderer renderer;
  ASSERT_TRUE(renderer.LoadMarkup("<svg><rect id='x' width='1'/><g><circle id='x'/></g></svg>"));
  EXPECT_EQ(renderer.ById("x")->NodeName, "circle");
}

TEST(SvgIndex, StyleElementsApplyInDocumentOrder) {
  TRecordingSvgRenderer renderer;
  ASSERT_TRUE(
      renderer.LoadMarkup("<svg><g><style>.a{fill:red}</style></g><style><![CDATA[.a{fill:blue}]]></style>"
                          "<rect class='a' width='1' height='1'/></svg>"));
  renderer.RenderDocument();
  ASSERT_EQ(renderer.PaintedStates.size(), 1u);
  EXPECT_EQ(renderer.PaintedStates[0].FillColor.ToHexString(), "0000FFFF");
}

TEST(SvgIndex, ElementText) {
  TRecordingSvgRenderer renderer;
  ASSERT_TRUE(
      renderer.LoadMarkup("<svg id='s'>a<title>t</title><g>b<desc>d</desc><metadata>m</metadata><tspan>c</tspan></g>"
                          "<![CDATA[ e ]]></svg>"));
  EXPECT_EQ(GetElementText(renderer.ById("s")), "abc e ");
  EXPECT_EQ(GetElementText(nullptr), "");
}

// A pattern's resolution as one line: the result, then the tile, view box, image and content.
std::string ResolvedPattern(std::string_view defs, const std::string& id = "p") {
  TRecordingSvgRenderer renderer;
  EXPECT_TRUE(renderer.LoadMarkup("<svg><defs>" + std::string(defs) + "</defs></svg>")) << defs;
  TOrvelSvgPatternInfo info;
  const bool drawable = renderer.ResolvePattern(id, info);
  std::string text = drawable ? "yes" : "no";
  for (float v : {info.X, info.Y, info.Width, info.Height}) text += " " + FormatNumber(v);
  if (info.HasViewBox) {
    text += " vb";
    for (float v : {info.ViewBoxX, info.ViewBoxY, info.ViewBoxWidth, info.ViewBoxHeight}) text += " " + FormatNumber(v);
  }
  if (info.UserSpaceOnUse) text += " user";
  if (info.ContentObjectBoundingBox) text += " content-box";
  if (info.HasTransform) text += " transform " + FormatNumber(info.Transform.A);
  if (!info.ImageHref.empty()) {
    text += " image " + info.ImageHref;
    for (float v : {info.ImageX, info.ImageY, info.ImageWidth, info.ImageHeight}) text += " " + FormatNumber(v);
  }
  if (info.HasContent) text += " content " + info.ContentElement->GetAttributeText("id");
  // A second request gives the same answer, from the cache.
  TOrvelSvgPatternInfo again;
  EXPECT_EQ(renderer.ResolvePattern(id, again), drawable) << defs;
  EXPECT_EQ(renderer.Patterns.contains(id), renderer.IsPatternElement(id)) << defs;
  return text;
}

TEST(SvgPatterns, Resolution) {
  struct Case {
    std::string defs;
    std::string_view expected;
  };
  const Case cases[] = {
      {"<pattern id='p' x='1' y='2' width='10' height='20' viewBox='0 0 5 5' patternUnits='userSpaceOnUse' "
       "patternContentUnits='ObjectBoundingBox' patternTransform='scale(3)'><rect/></pattern>",
       "yes 1 2 10 20 vb 0 0 5 5 user content-box transform 3 content p"},
      {"<pattern id='p' width='0' height='5'><rect/></pattern>", "no 0 0 0 5 content p"},
      {"<pattern id='p' width='5' height='5'>text only</pattern>", "no 0 0 5 5"},
      {"<pattern id='p' width='5' height='5' viewBox='0 0 0 5'><rect/></pattern>", "yes 0 0 5 5 content p"},
      // An image reached through use gives its href and box.
      {"<image id='i' href='tile.png' x='1' y='2' width='3' height='4'/>"
       "<pattern id='p' width='5' height='5'><use href='#i'/></pattern>",
       "yes 0 0 5 5 image tile.png 1 2 3 4 content p"},
      // The pattern's own size over that of the one it refers to, which holds the content.
      {"<pattern id='p' href='#q' width='7' height='8'/><pattern id='q' width='1' height='1' x='3'><rect/></pattern>",
       "yes 3 0 7 8 content q"},
      // Not patterns.
      {"<rect id='p' width='5' height='5'/>", "no 0 0 0 0"},
      {"", "no 0 0 0 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvedPattern(c.defs), c.expected) << c.defs;
}

TEST(SvgPatterns, ImageSearchThroughFannedOutUsesEnds) {
  // Every group uses the one below a hundred times and no image is anywhere: 100^5 visits without
  // a bound on the search.
  std::string defs = "<g id='g0'><rect/></g>";
  for (int level = 1; level <= 5; ++level) {
    defs += "<g id='g" + std::to_string(level) + "'>";
    for (int i = 0; i < 100; ++i) defs += "<use href='#g" + std::to_string(level - 1) + "'/>";
    defs += "</g>";
  }
  defs += "<pattern id='p' width='1' height='1'><use href='#g5'/></pattern>";
  EXPECT_EQ(ResolvedPattern(defs), "yes 0 0 1 1 content p");
}

}  // namespace
}  // namespace orvel
