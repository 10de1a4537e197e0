#pragma once
// A renderer that records every drawing operation as one text line, numbers rounded to 1e-4, and
// a small loader that parses markup and indexes the ids, for the SVG tests.
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  void DrawPath(const TOrvelSvgState&) override { Record("DrawPath", {}); }
  void BeginOpacityLayer(float Opacity) override { Record("BeginOpacityLayer", {Opacity}); }
  void EndOpacityLayer() override { Record("EndOpacityLayer", {}); }
  void ClipToPath() override { Record("ClipToPath", {}); }
  void BeginImageMask(const std::string& Href, float X, float Y, float Width, float Height) override {
    Record("BeginImageMask " + Href, {X, Y, Width, Height});
  }
  void EndImageMask() override { Record("EndImageMask", {}); }
  float MeasureText(const std::string&, const TOrvelSvgState&) override { return 0; }

  // Parses the markup into Document and Root and puts every element with an id into ElementsById
  // (the first of equal ids wins). Returns the root, null when the markup gives no document.
  const TDOMElement* Load(std::string_view markup) {
    Reset();
    Document = ParseXml(markup);
    if (!Document) return nullptr;
    Root = Document->DocumentElement.get();
    Index(*Root);
    return Root;
  }

  const TDOMElement* ById(const std::string& id) const {
    const auto found = ElementsById.find(id);
    return found == ElementsById.end() ? nullptr : found->second;
  }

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

  void Clear() { Calls.clear(); }

  std::vector<TRecordedCall> Calls;

 private:
  void Record(std::string name, std::initializer_list<float> args) { Calls.push_back({std::move(name), args}); }

  void Index(const TDOMElement& element) {
    const std::string& id = element.GetAttributeText("id");
    if (!id.empty()) ElementsById.try_emplace(id, &element);
    for (const auto& child : element.Children) {
      if (child->NodeKind == kXmlElementNode) Index(static_cast<const TDOMElement&>(*child));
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
