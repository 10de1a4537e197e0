/*
 * Tests for the recording canvas double and the log it keeps: its number, colour and text formats
 * are checked against printf, and its fonts measure every code point at the font size. Images live
 * in memory and offscreen targets nest to a fixed depth. Each drawing call becomes one log line,
 * and a shared gradient point list is written out once per log and then cited by id. The log holds
 * its lines in blocks, and a line read early stays valid as more are added.
 */
#include "engine/testing/doubles/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace orvel {
namespace {

TEST(OrvelRecordingCanvas, NumbersColoursAndTexts) {
  // Numbers are rounded to thousandths and trailing zeros are dropped, so 12.8 is "12.8" and 1/3
  // is "0.333"; -0.0001 rounds to negative zero and is written "0" with no sign.
  const std::pair<float, const char*> numbers[] = {
      {12.8f, "12.8"},    {-100, "-100"}, {1.0f / 3, "0.333"}, {-0.0001f, "0"},     {1000000, "1000000"},
      {0.0005f, "0.001"}, {2.5f, "2.5"},  {NAN, "nan"},        {-INFINITY, "-inf"},
  };
  for (const auto& [value, expected] : numbers) EXPECT_EQ(TOrvelRecordingCanvas::FormatNumber(value), expected);
  // Channels are written as uppercase hex in R, G, B, A order: 255, 0, 10, 128 gives FF, 00, 0A,
  // 80.
  EXPECT_EQ(TOrvelRecordingCanvas::FormatColor(TOrvelWebColor::Create(255, 0, 10, 128)), "#FF000A80");
  // The text is quoted, and the quote, backslash, newline and tab inside it are escaped.
  EXPECT_EQ(TOrvelRecordingCanvas::FormatText("a\"b\\c\nd\te"), "\"a\\\"b\\\\c\\nd\\te\"");
}

TEST(OrvelRecordingCanvas, NumbersReadAsPrintfRoundedToThousandthsWritesThem) {
  // Every logged number, across magnitudes and signs, with halves and values just beside them.
  const auto printed = [](float value) {
    // The reference rounds in double to thousandths, then prints with %.3f; the zero test turns
    // -0.0 into 0.0, so "-0" is never expected.
    const double rounded = std::nearbyint(static_cast<double>(value) * 1000) / 1000;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", rounded == 0 ? 0.0 : rounded);
    std::string text = buffer;
    // Trailing zeros are cut, then a bare dot: "12.800" becomes "12.8", and "-100.000" becomes
    // "-100." and then "-100".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  };
  // A linear congruential generator with a fixed seed makes every run check the same 20,000
  // values.
  uint32_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1664525u + 1013904223u;
    // The top five bits give 0 to 31; less 12, that is an exponent from -12 to 19.
    const float scale = std::ldexp(1.0f, static_cast<int>(state >> 27) - 12);  // 2^-12 ... 2^19
    // The remainder 0 to 2,000,000 maps onto -1 to 1 in millionths, then it is scaled.
    const float value = (static_cast<float>(state % 2000001u) - 1000000.0f) / 1000000.0f * scale;
    // Each value is checked as drawn, snapped to a multiple of 1/2000 so that it lands on rounding
    // halves, moved one float toward zero to sit just beside it, and multiplied by 1e12, far past
    // the magnitudes drawn.
    for (float v : {value, std::nearbyint(value * 2000) / 2000, std::nextafter(value, 0.0f), 1e12f * value}) {
      ASSERT_EQ(TOrvelRecordingCanvas::FormatNumber(v), printed(v)) << v;
    }
  }
  // The value rounds to negative zero, which must print unsigned.
  EXPECT_EQ(TOrvelRecordingCanvas::FormatNumber(-0.0004f), "0");
  EXPECT_EQ(TOrvelRecordingCanvas::FormatNumber(-1.05f), "-1.05");
  EXPECT_EQ(TOrvelRecordingCanvas::FormatNumber(1e20f), printed(1e20f));
}

TEST(OrvelRecordingCanvas, ColoursReadAsPrintfWritesThem) {
  // Every channel value in every position.
  for (int value = 0; value < 256; ++value) {
    // v and w sum to 255, so across the loop each channel position takes every value from 0 to 255
    // in both orderings.
    const auto v = static_cast<uint8_t>(value);
    const auto w = static_cast<uint8_t>(255 - value);
    for (const TOrvelWebColor& color : {TOrvelWebColor::Create(v, w, v, w), TOrvelWebColor::Create(w, v, w, v)}) {
      // Ten bytes hold '#', eight hex digits and the terminating NUL.
      char buffer[10];
      std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", color.R, color.G, color.B, color.A);
      ASSERT_EQ(TOrvelRecordingCanvas::FormatColor(color), buffer) << value;
    }
  }
}

TEST(OrvelRecordingCanvas, FontsHaveTheLayoutTestFontsMetrics) {
  TOrvelRecordingCanvas canvas;
  TOrvelFontDescription desc;
  desc.Family = "serif";
  desc.Size = 20;
  TOrvelFontMetrics metrics;
  // CreateFont fills the metrics and hands out font 1 as the first font; the call is logged with
  // its size, weight, style and variant.
  const TOrvelFontHandle font = canvas.CreateFont(desc, metrics);
  EXPECT_EQ(canvas.LogText(), "CreateFont \"serif\" 20 weight 400 style 0 variant 0 -> font 1");
  EXPECT_TRUE(metrics.IsFilled);
  // At size 20 the expected metrics are height 20, ascent 16, descent 4, and an average character
  // width equal to the size.
  EXPECT_EQ(metrics.Height, 20);
  EXPECT_EQ(metrics.Ascent, 16);
  EXPECT_EQ(metrics.Descent, 4);
  EXPECT_EQ(metrics.XHeight, 16);
  EXPECT_EQ(metrics.AvgCharWidth, 20);
  EXPECT_EQ(metrics.SubShift, 4);
  // "ab \xC3\xA9" is four code points (the last takes two bytes), and 4 × 20 = 80; counting bytes
  // would give 100.
  EXPECT_EQ(canvas.MeasureText("ab \xC3\xA9", font), 80);  // code points, not bytes
  // Handle 0 names no font, so the width is 0.
  EXPECT_EQ(canvas.MeasureText("ab", 0), 0);
  EXPECT_EQ(canvas.FontDescription(font)->Family, "serif");

  canvas.SetLogMeasurements(true);
  // ClearLog drops the earlier lines, so the log holds only the measurement below.
  canvas.ClearLog();
  canvas.MeasureText("ab", font);
  EXPECT_EQ(canvas.LogText(), "MeasureText \"ab\" font 1 -> 40");
}

TEST(OrvelRecordingCanvas, ImagesLiveInMemory) {
  TOrvelRecordingCanvas canvas;
  canvas.AddImageFile("a.png", TOrvelTestImage::Solid(2, 1, TOrvelWebColor::Create(255, 0, 0, 128)));
  const TOrvelImageHandle image = canvas.LoadImageFile("a.png");
  // An unknown file gives handle 0, and the attempt is still logged.
  EXPECT_EQ(canvas.LoadImageFile("b.png"), 0u);
  ASSERT_NE(canvas.Image(image), nullptr);
  // Red at alpha 128 is premultiplied to 128 in the red channel and stored as B, G, R, A, giving
  // 0, 0, 128, 128 for each of the two pixels.
  EXPECT_EQ(canvas.Image(image)->Pixels, std::vector<uint8_t>({0, 0, 128, 128, 0, 0, 128, 128}));  // premultiplied BGRA

  // Rows are copied without their padding.
  const uint8_t padded[] = {1, 2, 3, 4, 9, 9, 5, 6, 7, 8, 9, 9};
  // The image is 1 wide and 2 high with a stride of 6, so each row has 4 pixel bytes followed by
  // two padding bytes of 9, which are not kept.
  const TOrvelImageHandle copy = canvas.CreateImage(1, 2, padded, 6);
  EXPECT_EQ(canvas.Image(copy)->Pixels, std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8}));
  float w = 0, h = 0;
  canvas.GetImageSize(copy, w, h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 2);

  // Offscreen targets nest as deep as the drawing canvases let them; the innermost ends first.
  EXPECT_TRUE(canvas.BeginOffscreen(3, 4));
  EXPECT_TRUE(canvas.BeginOffscreen(5, 6));
  // A handle is issued when a target ends, so the inner target gets image 3 before the outer one
  // gets image 4.
  const TOrvelImageHandle inner = canvas.EndOffscreen();
  const TOrvelImageHandle drawn = canvas.EndOffscreen();
  EXPECT_EQ(canvas.Image(inner)->Width, 5);
  EXPECT_EQ(canvas.Image(drawn)->Width, 3);
  // Ending with no target open returns 0 but still writes a line.
  EXPECT_EQ(canvas.EndOffscreen(), 0u) << "none open";

  canvas.ReleaseImage(image);
  canvas.ReleaseImage(copy);
  canvas.ReleaseImage(inner);
  canvas.ReleaseImage(drawn);
  // Releasing all four handles leaves no image alive.
  EXPECT_EQ(canvas.LiveImageCount(), 0u);
  EXPECT_EQ(canvas.LogText(),
            "LoadImageFile \"a.png\" -> image 1\n"
            "LoadImageFile \"b.png\" -> image 0\n"
            "CreateImage 1 2 -> image 2\n"
            "BeginOffscreen 3 4 -> true\n"
            "BeginOffscreen 5 6 -> true\n"
            "EndOffscreen -> image 3\n"
            "EndOffscreen -> image 4\n"
            "EndOffscreen -> image 0\n"
            "ReleaseImage image 1\n"
            "ReleaseImage image 2\n"
            "ReleaseImage image 3\n"
            "ReleaseImage image 4");

  canvas.ClearLog();
  // The canvas accepts exactly kMaxOffscreenDepth targets; each is then ended and released, so the
  // live count returns to zero.
  for (size_t depth = 0; depth < TOrvelCanvas::kMaxOffscreenDepth; ++depth) EXPECT_TRUE(canvas.BeginOffscreen(1, 1));
  EXPECT_FALSE(canvas.BeginOffscreen(1, 1)) << "one deeper than the drawing canvases go";
  for (size_t depth = 0; depth < TOrvelCanvas::kMaxOffscreenDepth; ++depth) canvas.ReleaseImage(canvas.EndOffscreen());
  EXPECT_EQ(canvas.LiveImageCount(), 0u);
}

TEST(OrvelRecordingCanvas, EveryDrawingCallIsOneLine) {
  TOrvelRecordingCanvas canvas;
  const TOrvelWebColor black = TOrvelWebColor::Black();
  TOrvelBorderRadii radii;
  radii.TopLeftX = 2;
  TOrvelBorders borders;
  borders.SetAll(1, bsSolid, black);
  borders.Top.Style = bsDashed;
  const TOrvelPoint points[] = {{0, 0}, {10, 10}};
  // Each call becomes one line in call order; all-zero radii are written as a single 0, and enum
  // arguments such as the line style and fill rule are written as numbers.
  canvas.SetSize(800, 600, 1);
  canvas.BeginDraw(0);
  canvas.SaveState();
  canvas.ClipRect(TOrvelPosition::Create(0, 0, 100, 50), radii);
  canvas.FillRoundRect(0, 0, 10, 10, radii, black);
  canvas.DrawBorders(borders, TOrvelPosition::Create(0, 0, 100, 50), true);
  canvas.DrawLine(0, 0, 10, 0, black, 1, kLineStyleDashed);
  canvas.DrawPolyline(points, black, 1.5f);
  canvas.BeginPath();
  canvas.MoveTo(1, 2);
  canvas.BezierTo(1, 2, 3, 4, 5, 6);
  canvas.ClosePath();
  canvas.FillAndStrokePath(black, black, 2, kFillRuleEvenOdd);
  canvas.RestoreState();
  canvas.EndDraw();
  // The save and restore are balanced, so the state depth returns to 0.
  EXPECT_EQ(canvas.StateDepth(), 0);
  EXPECT_EQ(canvas.LogText(),
            "SetSize 800 600 1\n"
            "BeginDraw 0\n"
            "SaveState\n"
            "ClipRect 0 0 100 50 radii 2 0 0 0 0 0 0 0\n"
            "FillRoundRect 0 0 10 10 radii 2 0 0 0 0 0 0 0 #000000FF\n"
            "DrawBorders 0 0 100 50 left 1 solid #000000FF top 1 dashed #000000FF right 1 solid #000000FF bottom 1 "
            "solid #000000FF radii 0 root 1\n"
            "DrawLine 0 0 10 0 #000000FF width 1 style 3\n"
            "DrawPolyline [0 0, 10 10] #000000FF width 1.5\n"
            "BeginPath\n"
            "MoveTo 1 2\n"
            "BezierTo 1 2 3 4 5 6\n"
            "ClosePath\n"
            "FillAndStrokePath #000000FF #000000FF width 2 rule 1\n"
            "RestoreState\n"
            "EndDraw");
}

// A list of points that many layers share is written out once per log and named after that, so a
// page of many shapes filled with one long repeated gradient keeps a log of its own size.
TEST(OrvelRecordingCanvas, SharedGradientPointsAreWrittenOncePerLog) {
  const TOrvelColorPoints stops = {TOrvelColorPoint::Create(0, TOrvelWebColor::Create(255, 0, 0, 255)),
                                   TOrvelColorPoint::Create(1, TOrvelWebColor::Create(0, 0, 255, 255))};
  // shared and equal hold the same points in two lists, so ids follow the list rather than its
  // contents.
  const auto shared = std::make_shared<const TOrvelColorPoints>(stops);
  const auto equal = std::make_shared<const TOrvelColorPoints>(stops);  // the same points, another list
  TOrvelLinearGradientLayer layer;
  layer.StartPoint = {0, 0};
  layer.EndPoint = {10, 0};
  TOrvelRadialGradientLayer radial;
  radial.Center = {5, 5};
  radial.RadiusX = radial.RadiusY = 5;
  TOrvelLinearGradientLayer own = layer;
  own.Points = stops;

  TOrvelRecordingCanvas canvas;
  const TOrvelBorderRadii none;
  layer.SharedPoints = shared;
  // The first use writes the list out under id 1; the next two fills, one of them radial, cite
  // only "shared 1".
  canvas.FillLinearGradient(0, 0, 10, 10, none, layer);
  canvas.FillLinearGradient(0, 10, 10, 10, none, layer);
  radial.SharedPoints = shared;
  canvas.FillRadialGradient(0, 20, 10, 10, none, radial);
  layer.SharedPoints = equal;
  // The equal list is new to this log, so it gets id 2 and is written out in full.
  canvas.FillLinearGradient(0, 30, 10, 10, none, layer);
  // Points held by the layer itself are written inline with no id.
  canvas.FillLinearGradient(0, 40, 10, 10, none, own);
  EXPECT_EQ(canvas.LogText(),
            "FillLinearGradient 0 0 10 10 radii 0 line 0 0 10 0 points shared 1 [0 #FF0000FF, 1 #0000FFFF]\n"
            "FillLinearGradient 0 10 10 10 radii 0 line 0 0 10 0 points shared 1\n"
            "FillRadialGradient 0 20 10 10 radii 0 center 5 5 radius 5 5 points shared 1\n"
            "FillLinearGradient 0 30 10 10 radii 0 line 0 0 10 0 points shared 2 [0 #FF0000FF, 1 #0000FFFF]\n"
            "FillLinearGradient 0 40 10 10 radii 0 line 0 0 10 0 points [0 #FF0000FF, 1 #0000FFFF]");
  ASSERT_NE(canvas.SharedPoints(1), nullptr);
  EXPECT_EQ(canvas.SharedPoints(1), shared.get()) << "a test reads the points a mark stands for";
  // No id 3 has been issued yet, so the lookup gives null.
  EXPECT_EQ(canvas.SharedPoints(3), nullptr);

  // A new log writes the list out again, under a new id, so that it reads on its own.
  const std::vector<std::string> first = canvas.TakeLog();
  EXPECT_EQ(first.size(), 5u);
  layer.SharedPoints = shared;
  canvas.FillLinearGradient(0, 0, 10, 10, none, layer);
  EXPECT_EQ(canvas.LogText(),
            "FillLinearGradient 0 0 10 10 radii 0 line 0 0 10 0 points shared 3 [0 #FF0000FF, 1 #0000FFFF]");
  EXPECT_EQ(canvas.SharedPoints(1), nullptr);
  // ClearLog also starts a new log, so the same list is written again under id 4.
  canvas.ClearLog();
  canvas.FillLinearGradient(0, 0, 10, 10, none, layer);
  EXPECT_EQ(canvas.LogText(),
            "FillLinearGradient 0 0 10 10 radii 0 line 0 0 10 0 points shared 4 [0 #FF0000FF, 1 #0000FFFF]");
}

TEST(OrvelRecordingCanvas, TheLogGivesBackEveryLineAsWritten) {
  // Lines of every length, empty ones and some longer than a block of the log among them, many
  // enough to fill many blocks: each reads back whole and apart from its neighbours, by index, by
  // iteration and as strings, and a line read early stays readable as the log grows.
  std::vector<std::string> written;
  for (size_t i = 0; i < 3000; ++i)
    written.push_back(i % 7 == 3 ? std::string() : std::string(i % 41, static_cast<char>('a' + i % 26)));
  written[0] = "the first line";
  // These two lines exceed a block, so they test oversized lines.
  written[100] = std::string(40000, 'x');
  written[101] = std::string(20000, 'y');
  TOrvelCanvasLog log;
  EXPECT_TRUE(log.empty());
  log.push_back(written.front());
  // The view is taken before 2,999 more lines are pushed, and it must still read the same
  // afterwards.
  const std::string_view early = log.front();
  for (size_t i = 1; i < written.size(); ++i) log.push_back(written[i]);
  EXPECT_EQ(early, written.front());
  ASSERT_EQ(log.size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) ASSERT_EQ(log[i], written[i]) << "line " << i;
  EXPECT_EQ(log.front(), written.front());
  EXPECT_EQ(log.back(), written.back());
  EXPECT_EQ(static_cast<size_t>(log.end() - log.begin()), written.size());
  // The log compares equal to a vector of strings only if every line and the line count match, as
  // the two checks below show.
  EXPECT_TRUE(log == written);
  EXPECT_EQ(log.Lines(), written);
  written.back() += "b";
  EXPECT_FALSE(log == written) << "a line that differs in its last byte";
  written.pop_back();
  EXPECT_FALSE(log == written) << "a log with a line more";
  {
    const std::vector<std::string> lines = log.Lines();
    // The copy owns its own blocks, so moving the original, clearing the moved-to log and
    // reassigning the original leave it intact.
    const TOrvelCanvasLog copy = log;  // blocks of its own: it reads the same after the log goes
    TOrvelCanvasLog moved = std::move(log);
    log = TOrvelCanvasLog();
    moved.clear();
    EXPECT_TRUE(copy == lines);
    log = copy;
    EXPECT_TRUE(log == lines);
  }
  log.clear();
  EXPECT_TRUE(log.empty());
  log.push_back("after");
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"after"});

  // The canvas takes its log whole and starts again empty.
  TOrvelRecordingCanvas canvas;
  canvas.SaveState();
  canvas.FillRect(0, 0, 1, 2, TOrvelWebColor::Create(0, 0, 0, 255));
  canvas.RestoreState();
  // TakeLog returns the lines and leaves the log empty.
  EXPECT_EQ(canvas.TakeLog(), (std::vector<std::string>{"SaveState", "FillRect 0 0 1 2 #000000FF", "RestoreState"}));
  EXPECT_TRUE(canvas.Log().empty());
  // EndDraw without a BeginDraw still writes its line.
  canvas.EndDraw();
  EXPECT_EQ(canvas.LogText(), "EndDraw");
}

}  // namespace
}  // namespace orvel
