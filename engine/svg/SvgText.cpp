#include "engine/base/StrUtils.h"
#include "engine/base/Utf8.h"
#include "engine/svg/SvgRendererInternal.h"
#include "engine/svg/SvgValues.h"

namespace orvel {
namespace {

// A text coordinate: em and percentages count against the font size.
float TextLength(std::string_view text, float fontSize) {
  return IsRelativeFontSize(text) ? ParseLength(text) * fontSize : ParseLength(text);
}

bool IsTspan(const TDOMNode& node) {
  return node.NodeKind == kXmlElementNode && LowerEquals(static_cast<const TDOMElement&>(node).NodeName, "tspan");
}

}  // namespace

std::string NormalizeTextSpace(std::string_view Text, bool Preserve) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) {
    if (c == '\t' || (Preserve && (c == '\n' || c == '\r'))) c = ' ';
    if (c == '\n' || c == '\r') continue;
    if (!Preserve && c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return Preserve ? out : std::string(TrimSvgBlanks(out));
}

void TOrvelSvgRendererBase::RenderTextElement(const TDOMElement* Element, const TOrvelSvgState& State) {
  if (Prepared(Element).BlankText) return;
  // One length each: a list of numbers in the text element's own x or y is not split.
  float x = TextLength(GetAttribute(Element, "x", "0"), State.FontSize);
  float y = TextLength(GetAttribute(Element, "y", "0"), State.FontSize);
  if (const std::string& dx = Element->GetAttributeText("dx"); !dx.empty()) x += TextLength(dx, State.FontSize);
  if (const std::string& dy = Element->GetAttributeText("dy"); !dy.empty()) y += TextLength(dy, State.FontSize);
  TElementFrame frame(*this);
  // A mask on text is not applied.
  if (frame.Open(Element, State, TElementFrame::TMask::Ignore)) DrawAnchoredChunk(Element, State, x, y);
  frame.Close();
}

void TOrvelSvgRendererBase::DrawAnchoredChunk(const TDOMElement* Element, const TOrvelSvgState& State, float& X,
                                              float& Y) {
  const float width = MeasureTextChunk(Element, State);
  if (State.TextAnchor == 2) {
    X -= width * 0.5f;
  } else if (State.TextAnchor == 1) {
    X -= width;
  }
  DrawTextChildren(Element, State, X, Y);
}

float TOrvelSvgRendererBase::MeasureTextChunk(const TDOMElement* Element, const TOrvelSvgState& State) {
  float width = 0;
  for (const auto& child : Element->Children) {
    if (child->NodeKind == kXmlTextNode) {
      const std::string text = NormalizeTextSpace(child->NodeValue, State.PreserveSpace);
      if (!text.empty()) width += MeasureText(text, State);
    } else if (IsTspan(*child)) {
      // A tspan with its own x starts another chunk; dx shifts are not counted.
      const auto* tspan = static_cast<const TDOMElement*>(child.get());
      if (tspan->GetAttributeText("x").empty()) width += MeasureTextChunk(tspan, ComputeState(tspan, State));
    }
  }
  return width;
}

void TOrvelSvgRendererBase::DrawTextChildren(const TDOMElement* Element, const TOrvelSvgState& State, float& X,
                                             float& Y) {
  for (const auto& child : Element->Children) {
    if (child->NodeKind == kXmlTextNode) {
      const std::string text = NormalizeTextSpace(child->NodeValue, State.PreserveSpace);
      if (text.empty()) continue;
      DrawText(text, X, Y, State);
      X += MeasureText(text, State);
      continue;
    }
    if (!IsTspan(*child)) continue;  // links, textPath and the like draw nothing
    const auto* tspan = static_cast<const TDOMElement*>(child.get());
    const TOrvelSvgState cs = ComputeState(tspan, State);
    const float shift = cs.BaselineShift;
    const std::string& xText = tspan->GetAttributeText("x");
    const std::string& yText = tspan->GetAttributeText("y");
    const std::string& dxText = tspan->GetAttributeText("dx");
    const std::string& dyText = tspan->GetAttributeText("dy");
    const float dx = dxText.empty() ? 0 : TextLength(dxText, cs.FontSize);
    const float dy = dyText.empty() ? 0 : TextLength(dyText, cs.FontSize);
    // The baseline shift moves the tspan's content only: the pen is shifted here and shifted
    // back at the end, and an absolute y is shifted as well, so that the pen keeps it.
    Y += shift;
    if (!xText.empty()) {
      const TOrvelSingleArray xs = ParseNumberList(xText);  // plain numbers: "50%" is 50
      if (xs.size() <= 1) {
        // A new chunk, anchored with the tspan's own text-anchor.
        X = (xs.empty() ? 0 : xs[0]) + dx;
        if (!yText.empty()) Y = TextLength(yText, cs.FontSize) + shift;
        Y += dy;
        DrawAnchoredChunk(tspan, cs, X, Y);
      } else {
        TOrvelSingleArray ys{Y};
        if (!yText.empty()) {
          ys = ParseNumberList(yText);
          for (float& value : ys) value += shift;
        }
        DrawPositionedGlyphs(tspan, cs, xs, ys, dx, dy, X, Y);
      }
    } else {
      // The tspan continues the current chunk.
      if (!yText.empty()) Y = TextLength(yText, cs.FontSize) + shift;
      X += dx;
      Y += dy;
      DrawTextChildren(tspan, cs, X, Y);
    }
    Y -= shift;
  }
}

void TOrvelSvgRendererBase::DrawPositionedGlyphs(const TDOMElement* Element, const TOrvelSvgState& State,
                                                 const TOrvelSingleArray& Xs, const TOrvelSingleArray& Ys, float Dx,
                                                 float Dy, float& X, float& Y) {
  // The raw text of the whole tspan: no white-space handling, nested tspans flattened.
  const std::string text = GetElementText(Element);
  if (text.empty()) return;
  const auto size = static_cast<int32_t>(text.size());
  int32_t pos = 1;
  size_t i = 0;
  float gx = 0;
  float gy = Y;
  std::string glyph;  // the last one drawn
  while (pos <= size && i < Xs.size()) {
    const int32_t start = pos;
    if (DecodeUtf8CodePoint(text, pos) == 0) break;
    glyph = text.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(pos - start));
    gx = Xs[i] + Dx;
    gy = (i < Ys.size() ? Ys[i] : Ys.empty() ? Y : Ys.back()) + Dy;
    DrawText(glyph, gx, gy, State);
    ++i;
  }
  if (pos <= size && i == Xs.size()) {
    // The rest, past the positions, is one run after the last glyph.
    const float advance = MeasureText(glyph, State);
    const std::string rest = text.substr(static_cast<size_t>(pos) - 1);
    DrawText(rest, gx + advance, gy, State);
    X = gx + advance + MeasureText(rest, State);
  } else {
    X = glyph.empty() ? 0 : gx + MeasureText(glyph, State);
  }
  Y = gy;
}

}  // namespace orvel
