// How far an SVG drawing reaches, measured by drawing it once more on a canvas that only measures:
// never less than what a canvas paints, and where it can be told, no more than the shapes, strokes,
// text and pictures drawn; and the renderer draws on its own canvas afterwards as before.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/svg/SvgRendererCanvas.h"
#include "engine/testing/doubles/RecordingCanvas.h"

namespace orvel {
namespace {

// The extent of the content drawn in a 100 x 100 document as "left top right bottom" (3 decimals),
// "nothing" when nothing was drawn, measured by the renderer of a recording canvas that holds the
// picture "pic.png".
std::string ExtentOf(const std::string& content) {
  TOrvelRecordingCanvas canvas;
  canvas.AddImageFile("pic.png", {2, 2, std::vector<uint8_t>(16, 255)});
  TOrvelSvgCanvasRenderer renderer(canvas);
  float width = 0;
  float height = 0;
  EXPECT_TRUE(renderer.Load("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + content + "</svg>",
                            width, height));
  TOrvelPosition extent;
  if (!renderer.MeasureDrawnExtent(extent)) return "nothing";
  std::ostringstream text;
  const auto number = [&](float value) { text << std::round(value * 1000) / 1000; };
  number(extent.X);
  text << ' ';
  number(extent.Y);
  text << ' ';
  number(extent.Right());
  text << ' ';
  number(extent.Bottom());
  return text.str();
}

TEST(SvgExtent, WhatTheDrawingReaches) {
  struct TCase {
    const char* What;
    const char* Content;
    const char* Expected;
  };
  const TCase cases[] = {
      {"a rectangle", "<rect x='10' y='10' width='20' height='20'/>", "10 10 30 30"},
      {"a stroke with mitred joins reaches four half widths past its path",
       "<path d='M0 0L50 0' stroke='black' stroke-width='10'/>", "-20 -20 70 20"},
      {"round joins and caps only half a width",
       "<path d='M0 0L50 0' stroke='black' stroke-width='10' stroke-linejoin='round' stroke-linecap='round'/>",
       "-5 -5 55 5"},
      {"a curve within its control points", "<path d='M0 0C0 -40 100 -40 100 0'/>", "0 -40 100 0"},
      {"a turned rectangle by its corners", "<rect transform='rotate(45)' width='10' height='10'/>",
       "-7.071 0 7.071 14.142"},
      {"past the view box, and in a group moved and scaled",
       "<g transform='translate(200 -50) scale(2)'><circle r='10'/></g>", "180 -70 220 -30"},
      {"clips are not applied",
       "<clipPath id='c'><rect width='5' height='5'/></clipPath><rect clip-path='url(#c)' width='50' height='50'/>",
       "0 0 50 50"},
      {"text by its line box and a quarter of its height around it", "<text x='10' y='50' font-size='10'>abc</text>",
       "7.5 39.5 42.5 54.5"},
      {"a picture by its box", "<image href='pic.png' x='-50' width='20' height='20'/>", "-50 0 -30 20"},
      {"a picture that cannot be read draws nothing", "<image href='none.png' x='-50' width='20' height='20'/>",
       "nothing"},
      {"a pattern's content is drawn offscreen and counts where its tiles cover the shape",
       "<pattern id='p' width='10' height='10' patternUnits='userSpaceOnUse'><circle cx='5' cy='5' r='200'/>"
       "</pattern><rect x='5' y='5' width='20' height='20' fill='url(#p)'/>",
       "0 0 30 30"},
      {"nothing drawn", "<rect width='10' height='10' fill='none'/>", "nothing"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ExtentOf(c.Content), c.Expected) << c.What << ": " << c.Content;

  // A drawing its budget cuts short: a drawing into a larger box, with a larger budget, may draw
  // more and reach anywhere.
  std::string fanOut = "<defs><g id='l0'><circle r='1'/></g>";
  for (int level = 1; level < 10; ++level) {
    const std::string use = "<use href='#l" + std::to_string(level - 1) + "' x='3'/>";
    fanOut += "<g id='l" + std::to_string(level) + "'>" + use + use + use + "</g>";
  }
  EXPECT_EQ(ExtentOf(fanOut + "</defs><use href='#l9'/>"), "0 0 inf inf");
}

// Measuring loads the fonts and pictures the renderer keeps through its canvas, once: its next
// rendering on that canvas draws with them the calls of a renderer never measured, without loading
// them again.
TEST(SvgExtent, MeasuringLeavesTheRendererDrawingAsBefore) {
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><image href='pic.png' width='20' "
      "height='20'/><text x='10' y='50'>abc</text><pattern id='p' width='10' height='10' "
      "patternUnits='userSpaceOnUse'><circle cx='5' cy='5' r='3'/></pattern><rect x='30' width='40' height='40' "
      "fill='url(#p)'/></svg>";
  // The calls after the load, and then the loads among them taken out.
  const auto draw = [&](bool measureFirst, std::string& loads) {
    TOrvelRecordingCanvas canvas;
    canvas.AddImageFile("pic.png", {2, 2, std::vector<uint8_t>(16, 255)});
    TOrvelSvgCanvasRenderer renderer(canvas);
    float width = 0;
    float height = 0;
    EXPECT_TRUE(renderer.Load(svg, width, height));
    canvas.ClearLog();
    TOrvelPosition extent;
    if (measureFirst) {
      EXPECT_TRUE(renderer.MeasureDrawnExtent(extent));
    }
    renderer.Render(0, 0, 100, 100);
    std::string drawn;
    for (const std::string& line : canvas.TakeLog()) {
      (line.starts_with("LoadImageFile") || line.starts_with("CreateFont") ? loads : drawn) += line + "\n";
    }
    return drawn;
  };
  std::string measuredLoads;
  std::string loads;
  EXPECT_EQ(draw(true, measuredLoads), draw(false, loads));
  EXPECT_EQ(measuredLoads, loads);
}

}  // namespace
}  // namespace orvel
