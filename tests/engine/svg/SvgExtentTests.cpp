// How far an SVG drawing reaches, measured by drawing it on the extent canvas: never less than what
// a canvas paints, and where it can be told, no more than the shapes, strokes, text and pictures
// drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "engine/paint/ExtentCanvas.h"
#include "engine/svg/SvgRendererCanvas.h"
#include "engine/testing/RecordingCanvas.h"

namespace orvel {
namespace {

// The extent of the content drawn in a 100 x 100 document as "left top right bottom" (3 decimals),
// "nothing" when nothing was drawn.
std::string ExtentOf(const std::string& content) {
  TOrvelRecordingCanvas fonts;
  TOrvelExtentCanvas canvas(fonts);
  {
    TOrvelSvgCanvasRenderer renderer(canvas);
    float width = 0;
    float height = 0;
    EXPECT_TRUE(renderer.Load("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + content + "</svg>",
                              width, height));
    renderer.Render(0, 0, 100, 100);
  }
  if (!canvas.HasExtent()) return "nothing";
  const TOrvelPosition extent = canvas.Extent();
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
      {"a picture by its box, without being read", "<image href='none.png' x='-50' width='20' height='20'/>",
       "-50 0 -30 20"},
      {"a pattern's content is drawn offscreen and counts where its tiles cover the shape",
       "<pattern id='p' width='10' height='10' patternUnits='userSpaceOnUse'><circle cx='5' cy='5' r='200'/>"
       "</pattern><rect x='5' y='5' width='20' height='20' fill='url(#p)'/>",
       "0 0 30 30"},
      {"nothing drawn", "<rect width='10' height='10' fill='none'/>", "nothing"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ExtentOf(c.Content), c.Expected) << c.What << ": " << c.Content;
}

}  // namespace
}  // namespace orvel
