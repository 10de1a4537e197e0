#include "engine/dom/ElSvg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/StringId.h"
#include "engine/base/Utf8.h"
#include "engine/css/PropertyValue.h"
#include "engine/dom/Document.h"
#include "engine/dom/ElImage.h"
#include "engine/dom/ElMisc.h"
#include "engine/svg/SvgRendererCanvas.h"

namespace orvel {
namespace {

// The presentation properties that a style sheet may set on SVG content, in the order they are
// written out.
constexpr std::array<int32_t, 6> kSvgPresentationProperties = {
    osid_fill, osid_stroke, osid_stroke_width, osid_fill_opacity, osid_stroke_opacity, osid_fill_rule,
};

constexpr std::string_view kSvgNamespaceAttribute = " xmlns=\"http://www.w3.org/2000/svg\"";

// The text escaped for XML, added to the end of the markup (no copy of its own).
void AppendXmlEscaped(std::string& result, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '"':
        result += "&quot;";
        break;
      case '&':
        result += "&amp;";
        break;
      case '<':
        result += "&lt;";
        break;
      case '>':
        result += "&gt;";
        break;
      default:
        result += c;
    }
  }
}

void AppendAttribute(std::string& text, std::string_view name, std::string_view value) {
  text += ' ';
  text += name;
  text += "=\"";
  AppendXmlEscaped(text, value);
  text += '"';
}

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD, as the renderer's reader expects.
std::string WellFormedUtf8(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  int32_t pos = 1;
  while (pos <= static_cast<int32_t>(text.size())) {
    // Runs of ASCII are well-formed as they stand: copied whole, not decoded and encoded again.
    const size_t start = static_cast<size_t>(pos) - 1;
    size_t end = start;
    while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
    if (end > start) {
      result.append(text, start, end - start);
      pos = static_cast<int32_t>(end) + 1;
      continue;
    }
    AppendUtf8CodePoint(result, DecodeUtf8CodePoint(text, pos));
  }
  return result;
}

}  // namespace

std::string SvgXmlEscape(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  AppendXmlEscaped(result, text);
  return result;
}

void SerializeSvgNode(const TOrvelElement& node, std::string& text) {
  const TOrvelHtmlTag* tag = node.AsHtmlTag();
  if (tag == nullptr) {
    // A style element is no tag of its own kind: only the nodes that are no tags can be one.
    if (const auto* style = dynamic_cast<const TOrvelElStyle*>(&node)) {
      // The sheet that the page's author sheet took in reaches the renderer too.
      text += "<style";
      if (!style->Media.empty()) AppendAttribute(text, "media", style->Media);
      text += '>';
      AppendXmlEscaped(text, style->Text);
      text += "</style>";
      return;
    }
    AppendXmlEscaped(text, node.GetText());
    return;
  }
  const std::string name = tag->GetTagName();
  if (name.empty()) return;
  text += '<';
  text += name;
  const TOrvelAttributeMap& attributes = tag->GetAttributes();
  for (const auto& [attribute, value] : attributes) AppendAttribute(text, attribute, value);
  // Presentation values that CSS set reach the renderer as attributes; an explicit attribute wins.
  for (const int32_t property : kSvgPresentationProperties) {
    const std::string& propertyName = NameOfId(property);
    if (attributes.contains(propertyName)) continue;
    const TOrvelPropertyValue& value = tag->GetOwnStyle().GetProperty(property);
    if (value.Kind() == pvkString) AppendAttribute(text, propertyName, value.Text());
  }
  if (node.GetChildren().empty()) {
    text += "/>";
    return;
  }
  text += '>';
  SerializeSvgChildren(node, text);
  text += "</";
  text += name;
  text += '>';
}

void SerializeSvgChildren(const TOrvelElement& node, std::string& text) {
  for (const TOrvelElement* child : node.GetChildren()) SerializeSvgNode(*child, text);
}

TOrvelElSvg::TOrvelElSvg(TOrvelDocument* document) : TOrvelHtmlTag(document) { SetMayDrawPastItsBox(); }

TOrvelElSvg::~TOrvelElSvg() = default;

void TOrvelElSvg::AdjustComputedValues(TOrvelCssProperties& values) { ApplyReplacedDisplay(*this, values); }

std::string TOrvelElSvg::GetDocumentText() const {
  std::string text;
  SerializeSvgNode(*this, text);
  // Markup inside an HTML page needs no namespace; the renderer's reader does. The text starts with
  // the element's own tag, with or without attributes.
  if (text.starts_with("<svg") && text.find("xmlns") == std::string::npos) text.insert(4, kSvgNamespaceAttribute);
  return WellFormedUtf8(text);
}

void TOrvelElSvg::EnsureLoaded() {
  if (Loaded) return;
  Loaded = true;
  TOrvelContainer* host = GetContainer();
  TOrvelCanvas* canvas = host != nullptr ? host->GetCanvas() : nullptr;
  if (canvas == nullptr) return;
  const std::string text = GetDocumentText();
  if (text.empty()) return;
  Renderer = std::make_unique<TOrvelSvgCanvasRenderer>(*canvas);
  if (!Renderer->Load(text, SvgWidth, SvgHeight)) Renderer.reset();
}

TOrvelSize TOrvelElSvg::GetContentSize(float /*availableWidth*/) {
  EnsureLoaded();
  return {SvgWidth, SvgHeight};
}

void TOrvelElSvg::Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) {
  TOrvelHtmlTag::Draw(dc, x, y, clip, item);
  EnsureLoaded();
  TOrvelPosition box;
  if (Renderer == nullptr || item == nullptr || !ReplacedContentBox(*item, x, y, nullptr, true, box)) return;
  // A box that meets the area is drawn without finding how far past it the drawing reaches (the
  // frame that shows an SVG measures nothing); only a box outside the area has it measured.
  const bool meets = clip == nullptr || box.Overlaps(*clip) || DrawnRect(box).Overlaps(*clip);
  // The ink pass took the reach for everywhere: once it is known, the frames that the drawing
  // misses may leave the box out again.
  if (InkAwaitsReach && MeasuredReach && item->InkKnown) {
    InkAwaitsReach = false;
    if (TOrvelDocument* document = GetDocument()) document->InkToNarrow.push_back(item);
  }
  if (!meets) return;
  Renderer->SetCurrentColor(GetCss()->Color);
  Renderer->Render(box.X, box.Y, box.Width, box.Height);
}

bool TOrvelElSvg::DrawnExtent(TOrvelRenderItem& item, TOrvelPosition& extent, bool takeMeasured) {
  EnsureLoaded();
  if (Renderer == nullptr) return false;
  const TOrvelPosition* reach = KnownReach(takeMeasured);
  InkAwaitsReach = reach == nullptr;
  if (reach == nullptr) {
    extent = TOrvelRenderItem::Everywhere();
    return true;
  }
  // Drawn into the content box snapped to whole pixels, whose edges move by half a pixel at most:
  // the extents of a box a pixel larger and one a pixel smaller on every side cover it.
  TOrvelPosition larger = item.Pos;
  larger.Inflate({1, 1, 1, 1});
  TOrvelPosition smaller = item.Pos;
  smaller.Deflate({1, 1, 1, 1});
  smaller.Width = std::max(smaller.Width, 0.0f);
  smaller.Height = std::max(smaller.Height, 0.0f);
  const TOrvelPosition a = DrawnRect(larger, *reach);
  const TOrvelPosition b = DrawnRect(smaller, *reach);
  const float left = std::min(a.X, b.X);
  const float top = std::min(a.Y, b.Y);
  extent =
      TOrvelPosition::Create(left, top, std::max(a.Right(), b.Right()) - left, std::max(a.Bottom(), b.Bottom()) - top);
  return true;
}

TOrvelPosition TOrvelElSvg::DrawnRect(const TOrvelPosition& box) {
  if (Renderer == nullptr) return box;
  return DrawnRect(box, Reach());
}

TOrvelPosition TOrvelElSvg::DrawnRect(const TOrvelPosition& box, const TOrvelPosition& reach) const {
  if (!std::isfinite(reach.Width) || !std::isfinite(reach.Height)) return TOrvelRenderItem::Everywhere();
  const TOrvelSvgCanvasRenderer::TFit fit = Renderer->FitInto(box.Width, box.Height);
  const float left = std::min(box.X, box.X + fit.Dx + reach.X * fit.Scale);
  const float top = std::min(box.Y, box.Y + fit.Dy + reach.Y * fit.Scale);
  const float right = std::max(box.Right(), box.X + fit.Dx + reach.Right() * fit.Scale);
  const float bottom = std::max(box.Bottom(), box.Y + fit.Dy + reach.Bottom() * fit.Scale);
  return TOrvelPosition::Create(left, top, right - left, bottom - top);
}

bool TOrvelElSvg::ClipsToViewBox() const {
  return !Renderer->OverflowVisible && Renderer->ViewBoxWidth > 0.01f && Renderer->ViewBoxHeight > 0.01f;
}

const TOrvelPosition* TOrvelElSvg::KnownReach(bool takeMeasured) {
  if (ClipsToViewBox()) return &Reach();
  return takeMeasured && MeasuredReach ? &*MeasuredReach : nullptr;
}

const TOrvelPosition& TOrvelElSvg::Reach() {
  if (MeasuredReach) return *MeasuredReach;
  TOrvelSvgCanvasRenderer& renderer = *Renderer;
  const TOrvelPosition viewBox = TOrvelPosition::Create(0, 0, renderer.ViewBoxWidth, renderer.ViewBoxHeight);
  if (ClipsToViewBox()) return MeasuredReach.emplace(viewBox);
  TOrvelPosition drawn;
  try {
    if (!renderer.MeasureDrawnExtent(drawn)) drawn = viewBox;
  } catch (...) {
    // What the drawing would reach is not known: anywhere.
    drawn =
        TOrvelPosition::Create(0, 0, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
  }
  return MeasuredReach.emplace(drawn);
}

std::unique_ptr<TOrvelRenderItem> TOrvelElSvg::CreateRenderItem(TOrvelRenderItem* parentItem) {
  return CreateReplacedRenderItem(*this, rikImage, parentItem);
}

}  // namespace orvel
