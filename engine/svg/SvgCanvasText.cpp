// Text runs of the canvas back end: one canvas font at a time, dominant-baseline, letter spacing,
// paint order and decorations.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/base/Utf8.h"
#include "engine/svg/SvgRendererCanvas.h"

namespace orvel {
namespace {

// Calls visit(piece) for each code point of text, as its bytes.
template <typename Visit>
void ForEachCodePoint(std::string_view text, Visit&& visit) {
  int32_t pos = 1;
  while (pos <= static_cast<int32_t>(text.size())) {
    const int32_t start = pos;
    DecodeUtf8CodePoint(text, pos);
    visit(text.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(pos - start)));
  }
}

// The baseline a run is drawn on, moved from y by the dominant-baseline code.
float MovedBaseline(float y, uint8_t dominantBaseline, const TOrvelFontMetrics& metrics) {
  switch (dominantBaseline) {
    case 1:  // hanging
      return static_cast<float>(y + static_cast<double>(metrics.Ascent) * 0.8);
    case 2:  // middle
      return y + metrics.XHeight * 0.5f;
    case 3:  // central
      return y + metrics.Ascent - metrics.Height * 0.5f;
    case 4:  // mathematical
      return y + metrics.Ascent * 0.5f;
    case 5:  // ideographic
    case 7:  // text-after-edge, text-bottom
      return y - metrics.Descent;
    case 6:  // text-before-edge, text-top
      return y + metrics.Ascent;
    default:
      return y;
  }
}

}  // namespace

void TOrvelSvgCanvasRenderer::SelectFont(const TOrvelSvgState& State) {
  const auto kept = std::find_if(KeptFonts.begin(), KeptFonts.end(), [&](const TKeptFont& font) {
    return font.Family == State.FontFamily && std::fabs(font.Size - State.FontSize) <= 0.01f &&
           font.Weight == State.FontWeight && font.Italic == State.Italic;
  });
  if (kept != KeptFonts.end()) {
    // The one used last goes to the end.
    std::rotate(kept, kept + 1, KeptFonts.end());
    Font = KeptFonts.back().Handle;
    FontMetrics = KeptFonts.back().Metrics;
    return;
  }
  TOrvelFontDescription description;
  description.Init();
  description.Family = State.FontFamily;
  description.Size = State.FontSize;  // not rounded: SVG text scales smoothly
  description.Weight = State.FontWeight;
  if (State.Italic) description.Style = 1;
  FontMetrics = TOrvelFontMetrics();
  Font = Canvas->CreateFont(description, FontMetrics);
  // A font the canvas could not make is asked again at the next run.
  if (Font == 0) return;
  if (KeptFonts.size() >= kSvgKeptFonts) {
    Canvas->ReleaseFontCached(KeptFonts.front().Handle);
    KeptFonts.erase(KeptFonts.begin());
  }
  KeptFonts.push_back({State.FontFamily, State.FontSize, State.FontWeight, State.Italic, Font, FontMetrics});
}

float TOrvelSvgCanvasRenderer::MeasureText(const std::string& Text, const TOrvelSvgState& State) {
  SelectFont(State);
  if (Font == 0) return 0;
  float width = Canvas->MeasureTextCached(Text, Font);
  if (State.LetterSpacing != 0) {
    int32_t codePoints = 0;
    ForEachCodePoint(Text, [&](std::string_view) { ++codePoints; });
    if (codePoints > 1) width += static_cast<float>(codePoints - 1) * State.LetterSpacing;
  }
  return width;
}

bool TOrvelSvgCanvasRenderer::PaidToDrawRun(const std::string& Text, float X, float Baseline,
                                            const TOrvelSvgState& State) {
  // The pixels of the run's box (the font's height, the stroke and the spacing around its advance),
  // the glyphs' outlines as paths are paid for (their steps, and the rows of their edges for the
  // fill and again for the stroke), and the clip the canvas clips it by again.
  const float spacing = State.LetterSpacing == 0 ? 0 : std::fabs(State.LetterSpacing) * static_cast<float>(Text.size());
  const float strokeWidth = State.HasStroke ? std::fabs(State.StrokeWidth) : 0;
  const float reach = std::isfinite(strokeWidth) ? strokeWidth : 0;
  const float width = std::fabs(Canvas->MeasureTextCached(Text, Font)) + spacing;
  const float above = std::max({FontMetrics.Ascent, FontMetrics.Height, std::fabs(State.FontSize)});
  const float below = std::max(FontMetrics.Descent, std::fabs(State.FontSize) * 0.5f);
  const TOrvelPosition box = DeviceRect(X - spacing - strokeWidth, Baseline - above - strokeWidth,
                                        width + spacing + 2 * strokeWidth, above + below + 2 * strokeWidth);
  int64_t glyphs = 0;
  ForEachCodePoint(Text, [&](std::string_view) { ++glyphs; });
  int64_t work = PaintWork(box) + ClipWorkOfPaint() + glyphs * kSvgGlyphOutlineSteps;
  if (State.HasFill) work += GlyphEdgeRowsWork(glyphs, State.FontSize, box, 0);
  if (State.HasStroke && State.StrokeWidth > 0) work += GlyphEdgeRowsWork(glyphs, State.FontSize, box, reach);
  return SpendWork(work);
}

void TOrvelSvgCanvasRenderer::DrawTextRun(const std::string& Text, float X, float Y, const TOrvelSvgState& State) {
  if (State.Visibility != 0) return;
  SelectFont(State);
  if (Font == 0) return;
  const float y = MovedBaseline(Y, State.DominantBaseline, FontMetrics);
  const bool fill = State.HasFill;
  const bool stroke = State.HasStroke && State.StrokeWidth > 0;
  if (!fill && !stroke) return;

  // A gradient fills text with its first stop's colour (a transparent one does not count); a stroke
  // server is not used for text.
  TOrvelWebColor fillColor = State.FillColor;
  if (!State.FillServer.empty()) {
    if (const TOrvelWebColor first = FirstStopColor(State.FillServer); first.A != 0) fillColor = first;
  }
  fillColor = SvgColorWithOpacity(fillColor, State.FillOpacity);
  const TOrvelWebColor strokeColor = SvgColorWithOpacity(State.StrokeColor, State.StrokeOpacity);
  if (!PaidToDrawRun(Text, X, y, State)) return;

  auto drawPiece = [&](std::string_view piece, float x) {
    auto drawFill = [&] { Canvas->DrawTextAtBaseline(piece, Font, FontMetrics, fillColor, x, y); };
    auto drawStroke = [&] { Canvas->StrokeText(piece, Font, FontMetrics, strokeColor, State.StrokeWidth, x, y); };
    if (fill && stroke && State.StrokeFirst) {
      drawStroke();
      drawFill();
    } else {
      if (fill) drawFill();
      if (stroke) drawStroke();
    }
  };
  float width = 0;
  if (State.LetterSpacing == 0) {
    drawPiece(Text, X);
    width = Canvas->MeasureTextCached(Text, Font);
  } else {
    // Each code point after the previous one's own width and the spacing.
    float advance = 0;
    ForEachCodePoint(Text, [&](std::string_view piece) {
      drawPiece(piece, X + advance);
      advance += Canvas->MeasureTextCached(piece, Font) + State.LetterSpacing;
    });
    width = advance > 0 ? advance - State.LetterSpacing : 0;
  }

  if (State.TextDecoration == 0) return;
  const TOrvelWebColor lineColor = fill ? fillColor : strokeColor;
  const float thickness = State.FontSize * 0.05f;
  auto line = [&](float lineY) { Canvas->DrawLine(X, lineY, X + width, lineY, lineColor, thickness, 0); };
  if ((State.TextDecoration & kDecorationUnderline) != 0) line(y + State.FontSize * 0.15f);
  if ((State.TextDecoration & kDecorationOverline) != 0) line(y - FontMetrics.Ascent);
  if ((State.TextDecoration & kDecorationLineThrough) != 0) line(y - FontMetrics.XHeight * 0.5f);
}

}  // namespace orvel
