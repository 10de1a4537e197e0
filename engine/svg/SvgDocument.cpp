#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/StrUtils.h"
#include "engine/svg/SvgRendererInternal.h"
#include "engine/svg/SvgValues.h"

namespace orvel {
namespace {

bool Beyond(float value) { return std::fabs(value) > 0.0001f; }

void TranslateBy(TOrvelSvgRendererBase& renderer, float x, float y) {
  if (Beyond(x) || Beyond(y)) renderer.Transform(SvgMatrixTranslate(x, y));
}

// Stretches a viewBox onto a viewport of width x height, each axis on its own (no aspect ratio);
// nothing when either is empty.
void FitViewBox(TOrvelSvgRendererBase& renderer, float width, float height, const std::string& viewBox) {
  float vx = 0, vy = 0, vw = 0, vh = 0;
  ParseViewBox(viewBox, vx, vy, vw, vh);
  if (!(vw > 0.0001f && vh > 0.0001f && width > 0.0001f && height > 0.0001f)) return;
  const float sx = width / vw;
  const float sy = height / vh;
  if (Beyond(sx - 1) || Beyond(sy - 1)) renderer.Transform(SvgMatrixScale(sx, sy));
  TranslateBy(renderer, -vx, -vy);
}

// The root's width or height: 0 when absent or a percentage.
float RootSize(const TDOMElement* root, std::string_view name) {
  const std::string_view value = TrimSvgBlanks(root->GetAttributeText(name));
  if (value.empty() || value.back() == '%') return 0;
  return ParseLength(value);
}

// Removes the document type declaration, after expanding the entities its internal subset declares.
void RemoveDoctype(std::string& text) {
  const size_t start = text.find("<!DOCTYPE");
  if (start == std::string::npos) return;
  // The declaration ends at the first ">" outside the bracketed subset.
  size_t i = start + 9;
  while (i < text.size() && text[i] != '>') {
    if (text[i] == '[') i = std::min(text.find(']', i), text.size());
    if (i < text.size()) ++i;
  }
  auto startPos = static_cast<int32_t>(start + 1);
  auto endPos = static_cast<int32_t>(std::min(i, text.size() - 1) + 1);
  ExpandDtdEntities(text, startPos, endPos);
  text.erase(static_cast<size_t>(startPos) - 1, static_cast<size_t>(endPos - startPos) + 1);
}

}  // namespace

bool TOrvelSvgRendererBase::Load(std::string_view Text, float& Width, float& Height) {
  Width = 0;
  Height = 0;
  if (Text.empty()) return false;
  Reset();
  if (Text.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
  try {
    std::string text(Text);
    RemoveDoctype(text);
    Document = ParseXml(text);
    if (!Document) return false;
    Root = Document->DocumentElement.get();

    ParseViewBox(Root->GetAttributeText("viewBox"), ViewBoxX, ViewBoxY, ViewBoxWidth, ViewBoxHeight);
    float width = RootSize(Root, "width");
    float height = RootSize(Root, "height");
    HasIntrinsicSize = width > 0 && height > 0;
    OverflowVisible = AsciiLowerCase(TrimSvgBlanks(Root->GetAttributeText("overflow"))) != "hidden";

    // Missing sizes: the view box's ratio, then its size, then a square, then 300 x 150.
    const bool validViewBox = ViewBoxWidth > 0 && ViewBoxHeight > 0;
    if (width <= 0 && height > 0 && validViewBox) width = height * ViewBoxWidth / ViewBoxHeight;
    if (height <= 0 && width > 0 && validViewBox) height = width * ViewBoxHeight / ViewBoxWidth;
    if (width <= 0 && ViewBoxWidth > 0) width = ViewBoxWidth;
    if (height <= 0 && ViewBoxHeight > 0) height = ViewBoxHeight;
    if (width <= 0 && height > 0) width = height;
    if (height <= 0 && width > 0) height = width;
    if (width <= 0) width = 300;
    if (height <= 0) height = 150;
    if (ViewBoxWidth <= 0) ViewBoxWidth = width;
    if (ViewBoxHeight <= 0) ViewBoxHeight = height;

    // The document defaults, whole: nothing of an earlier document's root carries over.
    RootState = TOrvelSvgState();
    Language = "en";
    IndexDocument(Root);
    RootState = ComputeState(Root, RootState);
    Width = width;
    Height = height;
    return true;
  } catch (...) {  // running out of memory on a huge document: nothing to show
    Reset();
    return false;
  }
}

float TOrvelSvgRendererBase::AspectRatio() const { return ViewBoxHeight > 0 ? ViewBoxWidth / ViewBoxHeight : 0; }

void TOrvelSvgRendererBase::SetCurrentColor(const TOrvelWebColor& Color) {
  if (Color == RootState.Color) return;
  RootState.Color = Color;
  if (Root) RootState = ComputeState(Root, RootState);
}

void TOrvelSvgRendererBase::RenderDocument() {
  if (!Root) return;
  ExpandedElements = 0;
  RenderingBoundary();
  try {
    RenderChildren(Root, RootState);
  } catch (...) {  // NOLINT(bugprone-empty-catch)
    // The frames were closed and the counters restored on the way out; this drawing ends here and
    // the caller's painting goes on.
  }
  RenderingBoundary();
}

bool TOrvelSvgRendererBase::InExpansion() const { return UseDepth > 0 || PatternDepth > 0 || !MarkerChain.empty(); }

bool TOrvelSvgRendererBase::ExpansionSpent() const {
  return InExpansion() && ExpandedElements >= kSvgMaxExpandedElements;
}

void TOrvelSvgRendererBase::RenderChildren(const TDOMElement* Element, const TOrvelSvgState& ParentState) {
  for (const auto& child : Element->Children) {
    if (child->NodeKind != kXmlElementNode) continue;
    if (ExpansionSpent()) return;
    const auto* element = static_cast<const TDOMElement*>(child.get());
    RenderElement(element, ComputeState(element, ParentState));
  }
}

void TOrvelSvgRendererBase::RenderElement(const TDOMElement* Element, const TOrvelSvgState& State) {
  if (WalkDepth >= kSvgMaxWalkDepth) return;
  if (InExpansion()) {
    if (ExpandedElements >= kSvgMaxExpandedElements) return;
    ++ExpandedElements;
  }
  ++WalkDepth;
  const TSvgScopeExit leave([this] { --WalkDepth; });
  // The attribute as written (" none" does not hide), else the declarations, the style attribute
  // last among them.
  std::string display = GetAttribute(Element, "display", "");
  if (display.empty()) display = FindStyleDeclaration(GatherElementStyle(Element), "display");
  if (display == "none") return;

  const std::string name = AsciiLowerCase(Element->NodeName);
  if (name == "g" || name == "symbol" || name == "a") {
    TElementFrame frame(*this);
    frame.Open(Element, State, TElementFrame::TMask::Apply);
    RenderChildren(Element, State);
    frame.Close();
  } else if (name == "svg") {
    RenderNestedSvg(Element, State);
  } else if (name == "rect") {
    RenderRect(Element, State);
  } else if (name == "circle") {
    RenderCircle(Element, State);
  } else if (name == "ellipse") {
    RenderEllipse(Element, State);
  } else if (name == "line") {
    RenderLine(Element, State);
  } else if (name == "polyline" || name == "polygon") {
    RenderPolyline(Element, State, name == "polygon");
  } else if (name == "path") {
    RenderPath(Element, State);
  } else if (name == "text") {
    RenderTextElement(Element, State);
  } else if (name == "image") {
    RenderImageElement(Element, State);
  } else if (name == "use") {
    RenderUse(Element, State);
  } else if (name == "switch") {
    RenderSwitch(Element, State);
  } else if (name == "defs") {
    ProcessDefs(Element);
  } else if (name == "lineargradient" || name == "radialgradient") {
    ParseGradient(Element, name == "radialgradient");
  }
  // Anything else (tspan outside text, pattern, mask, clipPath, marker, style, ...) draws nothing.
}

void TOrvelSvgRendererBase::RenderNestedSvg(const TDOMElement* Element, const TOrvelSvgState& State) {
  const float x = ParseLengthAttribute(Element, "x");
  const float y = ParseLengthAttribute(Element, "y");
  const float width = ParseLengthAttribute(Element, "width");
  const float height = ParseLengthAttribute(Element, "height");
  std::string overflow = AsciiLowerCase(TrimSvgBlanks(Element->GetAttributeText("overflow")));
  if (overflow.empty()) overflow = FindStyleDeclaration(GatherElementStyle(Element), "overflow");
  const bool clip = overflow != "visible" && width > 0 && height > 0;  // a viewport clips by default

  TElementFrame frame(*this);
  frame.Open(Element, State, TElementFrame::TMask::Ignore);
  TranslateBy(*this, x, y);
  if (clip) {
    MoveTo(0, 0);
    LineTo(width, 0);
    LineTo(width, height);
    LineTo(0, height);
    ClosePath();
    ClipToPath();
  }
  FitViewBox(*this, width, height, Element->GetAttributeText("viewBox"));
  RenderChildren(Element, State);
  frame.Close();
}

void TOrvelSvgRendererBase::RenderUse(const TDOMElement* Element, const TOrvelSvgState& State) {
  if (UseDepth >= kSvgMaxUseDepth) return;
  const TDOMElement* target = FindElementByHref(GetHref(Element));  // other documents are not followed
  if (!target) return;

  TElementFrame frame(*this);
  frame.Open(Element, State, TElementFrame::TMask::Apply);
  TranslateBy(*this, ParseLengthAttribute(Element, "x"), ParseLengthAttribute(Element, "y"));
  // The target inherits from the use element, not from its own place in the document.
  const TOrvelSvgState targetState = ComputeState(target, State);
  ++UseDepth;
  const TSvgScopeExit leaveUse([this] { --UseDepth; });
  if (AsciiLowerCase(target->NodeName) == "symbol") {
    // Scaled into the use's width and height; the symbol's own transform, clip, mask and opacity
    // play no role, and it is not clipped to its viewport.
    FitViewBox(*this, ParseLengthAttribute(Element, "width"), ParseLengthAttribute(Element, "height"),
               target->GetAttributeText("viewBox"));
    RenderChildren(target, targetState);
  } else {
    RenderElement(target, targetState);
  }
  frame.Close();
}

void TOrvelSvgRendererBase::RenderSwitch(const TDOMElement* Element, const TOrvelSvgState& State) {
  TElementFrame frame(*this);
  frame.Open(Element, State, TElementFrame::TMask::Ignore);
  // A child whose systemLanguage matches is drawn at once; otherwise the first child without any
  // condition is.
  const TDOMElement* chosen = nullptr;
  for (const auto& node : Element->Children) {
    if (node->NodeKind != kXmlElementNode) continue;
    const auto* child = static_cast<const TDOMElement*>(node.get());
    const std::string& languages = child->GetAttributeText("systemLanguage");
    if (!languages.empty()) {
      if (LanguageMatches(languages)) {
        chosen = child;
        break;
      }
    } else if (!chosen && child->GetAttributeText("requiredFeatures").empty() &&
               child->GetAttributeText("requiredExtensions").empty()) {
      chosen = child;
    }
  }
  if (chosen) RenderElement(chosen, ComputeState(chosen, State));
  frame.Close();
}

bool TOrvelSvgRendererBase::LanguageMatches(std::string_view List) const {
  size_t start = 0;
  while (start < List.size()) {
    const size_t end = std::min(List.find_first_of(" ,", start), List.size());
    const std::string token = AsciiLowerCase(List.substr(start, end - start));
    start = end + 1;
    if (token.empty()) continue;
    if (token == Language) return true;
    if (token.size() < Language.size() && Language.starts_with(token + "-")) return true;
  }
  return false;
}

void TOrvelSvgRendererBase::RenderImageElement(const TDOMElement* Element, const TOrvelSvgState& State) {
  const std::string href = GetHref(Element);
  const float width = ParseLengthAttribute(Element, "width");
  const float height = ParseLengthAttribute(Element, "height");
  if (href.empty() || !(width > 0 && height > 0) || State.Visibility != 0) return;
  TElementFrame frame(*this);
  frame.Open(Element, State, TElementFrame::TMask::Apply);
  // Stretched to its box: preserveAspectRatio is not read.
  DrawImage(href, ParseLengthAttribute(Element, "x"), ParseLengthAttribute(Element, "y"), width, height);
  frame.Close();
}

}  // namespace orvel
