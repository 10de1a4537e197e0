#pragma once
// A renderer that records every drawing operation as one text line, numbers rounded to 1e-4, for
// the SVG tests.
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Utf8.h"
#include "engine/svg/SimpleXml.h"
#include "engine/svg/SvgRenderer.h"

namespace orvel::testing {

// The number rounded to 1e-4 without trailing zeros; -0 prints as 0.
inline std::string FormatNumber(double value) {
  const double rounded = std::nearbyint(value * 10000) / 10000;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.4f", rounded == 0 ? 0.0 : rounded);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

// What a drawing of the markup may spend, drawn into a box of boxPixels pixels.
inline size_t DrawingBudget(std::string_view markup, int64_t boxPixels = 0) {
  return static_cast<size_t>(kSvgDrawingWorkBase + kSvgDrawingWorkPerByte * static_cast<int64_t>(markup.size()) +
                             boxPixels / kSvgVisiblePixelsPerUnit);
}

// One recorded operation.
struct TRecordedCall {
  std::string Name;
  std::vector<float> Args;
};

class TRecordingSvgRenderer : public TOrvelSvgRendererBase {
 public:
  void MoveTo(float X, float Y) override { Record("MoveTo", {X, Y}); }
  void LineTo(float X, float Y) override { Record("LineTo", {X, Y}); }
  void CurveTo(float X1, float Y1, float X2, float Y2, float X, float Y) override {
    Record("CurveTo", {X1, Y1, X2, Y2, X, Y});
  }
  void ClosePath() override { Record("ClosePath", {}); }
  void SaveState() override { Record("SaveState", {}); }
  void RestoreState() override { Record("RestoreState", {}); }
  void Transform(const TOrvelSvgMatrix& M) override { Record("Transform", {M.A, M.B, M.C, M.D, M.E, M.F}); }
  void DrawPath(const TOrvelSvgState& State) override {
    Record("DrawPath", {});
    if (KeepCalls) PaintedStates.push_back(State);
  }
  bool BeginOpacityLayer(float Opacity) override {
    Record("BeginOpacityLayer", {Opacity});
    return true;
  }
  void EndOpacityLayer() override { Record("EndOpacityLayer", {}); }
  bool ClipToPath() override {
    Record("ClipToPath", {});
    return true;
  }
  bool BeginImageMask(const std::string& Href, float X, float Y, float Width, float Height) override {
    Record("BeginImageMask " + Href, {X, Y, Width, Height});
    return true;
  }
  void EndImageMask() override { Record("EndImageMask", {}); }
  void DrawTextRun(const std::string& Text, float X, float Y, const TOrvelSvgState&) override {
    Record("DrawText \"" + Text + "\"", {X, Y});
  }
  void DrawImage(const std::string& Href, float X, float Y, float Width, float Height) override {
    Record("DrawImage " + Href, {X, Y, Width, Height});
  }
  // Like the test host's fonts: one em per code point, plus the letter spacing between them.
  float MeasureText(const std::string& Text, const TOrvelSvgState& State) override {
    int32_t pos = 1;
    int32_t count = 0;
    while (DecodeUtf8CodePoint(Text, pos) != 0) ++count;
    return count == 0
               ? 0
               : static_cast<float>(count) * State.FontSize + static_cast<float>(count - 1) * State.LetterSpacing;
  }

  // Loads the markup as a document. Returns the root, null when it gives no document.
  const TDOMElement* LoadMarkup(std::string_view markup) {
    float width = 0, height = 0;
    return TOrvelSvgRendererBase::Load(markup, width, height) ? Root : nullptr;
  }

  const TDOMElement* ById(const std::string& id) const { return FindElementById(id); }

  // The log, one operation per line ("MoveTo 10 10").
  std::string Log() const {
    std::string text;
    for (const TRecordedCall& call : Calls) {
      if (!text.empty()) text += '\n';
      text += call.Name;
      for (float arg : call.Args) text += " " + FormatNumber(arg);
    }
    return text;
  }

  void Clear() {
    Calls.clear();
    PaintedStates.clear();
    Counts.clear();
  }

  std::vector<TRecordedCall> Calls;
  std::vector<TOrvelSvgState> PaintedStates;  // the state of every DrawPath, in order
  // False: only Counts is kept, for walks too long to log.
  bool KeepCalls = true;
  std::map<std::string, size_t> Counts;  // operation name (up to the first space) to how often it ran

 private:
  void Record(std::string name, std::initializer_list<float> args) {
    if (KeepCalls) {
      Calls.push_back({std::move(name), args});
    } else {
      ++Counts[name.substr(0, name.find(' '))];
    }
  }
};

// Lines joined with line feeds, so expected logs read one operation per line.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

}  // namespace orvel::testing
