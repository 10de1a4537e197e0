#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/CacheSwitch.h"
#include "engine/base/StrUtils.h"
#include "engine/base/WorkCounters.h"
#include "engine/svg/SvgRendererInternal.h"
#include "engine/svg/SvgValues.h"

namespace orvel {
namespace {

// The document being drawn on this thread, innermost: a document drawn as an image inside another
// one's drawing draws on that drawing's budget.
thread_local TOrvelSvgRendererBase* DrawingNow = nullptr;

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
    DocumentBytes = Text.size();
    PatternSearchVisitsLeft = kSvgDrawingWorkBase + kSvgDrawingWorkPerByte * static_cast<int64_t>(DocumentBytes);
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
  // A document drawn as an image inside another document's drawing is part of that drawing, whose
  // budget pays for it: pictures that draw pictures do not multiply their budgets.
  TOrvelSvgRendererBase* const outer = DrawingNow;
  for (const TOrvelSvgRendererBase* drawing = outer; drawing; drawing = drawing->OuterDrawing) {
    if (drawing == this) return;  // a document is never drawn inside its own drawing
  }
  FreshPrepared.clear();
  ClipGeometries.clear();
  RenderingBoundary();
  OuterDrawing = outer;
  Payer = outer ? outer->Payer : this;
  WorkLeft = DrawingBudget();
  DrawingNow = this;
  try {
    RenderChildren(Root, RootState);
  } catch (...) {  // NOLINT(bugprone-empty-catch)
    // The frames were closed and the counters restored on the way out; this drawing ends here and
    // the caller's painting goes on.
  }
  LastDrawingRefused = Spent();
  DrawingNow = outer;
  OuterDrawing = nullptr;
  Payer = this;
  WorkLeft = kNotDrawing;
  FreshPrepared.clear();
  ClipGeometries.clear();
  RenderingBoundary();
}

int64_t TOrvelSvgRendererBase::DrawingBudget() const {
  return kSvgDrawingWorkBase + kSvgDrawingWorkPerByte * static_cast<int64_t>(DocumentBytes) +
         VisiblePixels() / kSvgVisiblePixelsPerUnit;
}

bool TOrvelSvgRendererBase::Spent() const { return Payer->WorkLeft < 0; }

bool TOrvelSvgRendererBase::SpendWork(int64_t Units) {
  int64_t& left = Payer->WorkLeft;
  if (left < 0) return false;
  if (Units > left) {
    left = -1;  // what lies past the budget is not drawn, however little it would cost
    ++OrvelWork.SvgRefusals;
    return false;
  }
  left -= Units;
  OrvelWork.SvgWork += static_cast<uint64_t>(Units);
  return true;
}

void TOrvelSvgRendererBase::RenderChildren(const TDOMElement* Element, const TOrvelSvgState& ParentState) {
  for (const auto& child : Element->Children) {
    if (child->NodeKind != kXmlElementNode) continue;
    if (Spent()) return;
    const auto* element = static_cast<const TDOMElement*>(child.get());
    RenderElement(element, ComputeState(element, ParentState));
  }
}

void TOrvelSvgRendererBase::RenderElement(const TDOMElement* Element, const TOrvelSvgState& State) {
  if (WalkDepth >= kSvgMaxWalkDepth) return;
  const TPreparedElement& prepared = Prepared(Element);
  if (prepared.Hidden) return;
  // The element itself; the layers it opens pay for themselves as they open.
  if (!SpendWork(1)) return;
  ++WalkDepth;
  const TSvgScopeExit leave([this] { --WalkDepth; });

  switch (prepared.Kind) {
    case TSvgElementKind::G:
    case TSvgElementKind::Symbol:
    case TSvgElementKind::A: {
      TElementFrame frame(*this);
      if (frame.Open(Element, State, TElementFrame::TMask::Apply)) RenderChildren(Element, State);
      frame.Close();
      break;
    }
    case TSvgElementKind::Svg:
      RenderNestedSvg(Element, State);
      break;
    case TSvgElementKind::Rect:
      RenderRect(Element, State);
      break;
    case TSvgElementKind::Circle:
      RenderCircle(Element, State);
      break;
    case TSvgElementKind::Ellipse:
      RenderEllipse(Element, State);
      break;
    case TSvgElementKind::Line:
      RenderLine(Element, State);
      break;
    case TSvgElementKind::Polyline:
    case TSvgElementKind::Polygon:
      RenderPolyline(Element, State, prepared.Kind == TSvgElementKind::Polygon);
      break;
    case TSvgElementKind::Path:
      RenderPath(Element, State);
      break;
    case TSvgElementKind::Text:
      RenderTextElement(Element, State);
      break;
    case TSvgElementKind::Image:
      RenderImageElement(Element, State);
      break;
    case TSvgElementKind::Use:
      RenderUse(Element, State);
      break;
    case TSvgElementKind::Switch:
      RenderSwitch(Element, State);
      break;
    case TSvgElementKind::Defs:
      ProcessDefs(Element);
      break;
    case TSvgElementKind::LinearGradient:
    case TSvgElementKind::RadialGradient:
      ParseGradient(Element, prepared.Kind == TSvgElementKind::RadialGradient);
      break;
    case TSvgElementKind::Other:
      // tspan outside text, pattern, mask, clipPath, marker, style, ...: nothing is drawn.
      break;
  }
}

void TOrvelSvgRendererBase::RenderNestedSvg(const TDOMElement* Element, const TOrvelSvgState& State) {
  const float x = ParseLengthAttribute(Element, "x");
  const float y = ParseLengthAttribute(Element, "y");
  const float width = ParseLengthAttribute(Element, "width");
  const float height = ParseLengthAttribute(Element, "height");
  // A viewport clips by default.
  const bool clip = Prepared(Element).Overflow != "visible" && width > 0 && height > 0;

  TElementFrame frame(*this);
  if (frame.Open(Element, State, TElementFrame::TMask::Ignore)) {
    TranslateBy(*this, x, y);
    if (!clip || ClipToViewport(width, height)) {
      FitViewBox(*this, width, height, Element->GetAttributeText("viewBox"));
      RenderChildren(Element, State);
    }
  }
  frame.Close();
}

bool TOrvelSvgRendererBase::ClipToViewport(float Width, float Height) {
  // Its outline is paid like any other, and the clip's layer when it is made.
  if (!SpendWork(5)) return false;
  EmitRectOutline(*this, 0, 0, Width, Height, 0, 0);
  return ClipToPath();
}

void TOrvelSvgRendererBase::RenderUse(const TDOMElement* Element, const TOrvelSvgState& State) {
  if (UseDepth >= kSvgMaxUseDepth) return;
  const TDOMElement* target = FindElementByHref(GetHref(Element));  // other documents are not followed
  if (!target || IsCircularUse(Element)) return;

  TElementFrame frame(*this);
  if (frame.Open(Element, State, TElementFrame::TMask::Apply)) {
    TranslateBy(*this, ParseLengthAttribute(Element, "x"), ParseLengthAttribute(Element, "y"));
    // The target inherits from the use element, not from its own place in the document.
    const TOrvelSvgState targetState = ComputeState(target, State);
    ++UseDepth;
    const TSvgScopeExit leaveUse([this] { --UseDepth; });
    if (Prepared(target).Kind == TSvgElementKind::Symbol) {
      // Scaled into the use's width and height; the symbol's own transform, clip, mask and opacity
      // play no role, and it is not clipped to its viewport.
      FitViewBox(*this, ParseLengthAttribute(Element, "width"), ParseLengthAttribute(Element, "height"),
                 target->GetAttributeText("viewBox"));
      RenderChildren(target, targetState);
    } else {
      RenderElement(target, targetState);
    }
  }
  frame.Close();
}

bool TOrvelSvgRendererBase::IsCircularUse(const TDOMElement* Use) {
  if (!OrvelCachesEnabled) return LeadsBackTo(Use);
  if (!CircularUsesFound) FindCircularUses();
  return CircularUses.contains(Use);
}

namespace {

// What the walk reaches from an element: a use element its reference, any other element its
// element children.
template <typename Visit>
void ForEachReached(const TOrvelSvgRendererBase& renderer, const TDOMElement* element, Visit&& visit) {
  if (LowerEquals(element->NodeName, "use")) {
    if (const TDOMElement* target = renderer.FindElementByHref(GetHref(element))) visit(target);
    return;
  }
  ForEachChildElement(element, visit);
}

}  // namespace

bool TOrvelSvgRendererBase::LeadsBackTo(const TDOMElement* Use) const {
  const TDOMElement* target = FindElementByHref(GetHref(Use));
  if (!target) return false;
  std::unordered_set<const TDOMElement*> seen{target};
  std::vector<const TDOMElement*> open{target};
  while (!open.empty()) {
    const TDOMElement* element = open.back();
    open.pop_back();
    if (element == Use) return true;
    ForEachReached(*this, element, [&](const TDOMElement* next) {
      if (seen.insert(next).second) open.push_back(next);
    });
  }
  return false;
}

void TOrvelSvgRendererBase::FindCircularUses() {
  CircularUsesFound = true;
  CircularUses.clear();
  if (!Root) return;
  // A use leads back to itself when its reference lies in its own strongly connected part of the
  // graph of what the walk reaches (Tarjan's algorithm, without recursion: the chains of
  // references are as long as the document).
  std::vector<const TDOMElement*> elements;
  std::unordered_map<const TDOMElement*, int32_t> number;
  for (std::vector<const TDOMElement*> open{Root}; !open.empty();) {
    const TDOMElement* element = open.back();
    open.pop_back();
    number.emplace(element, static_cast<int32_t>(elements.size()));
    elements.push_back(element);
    ForEachChildElement(element, [&](const TDOMElement* child) { open.push_back(child); });
  }
  const auto count = elements.size();
  std::vector<std::vector<int32_t>> reached(count);
  for (size_t i = 0; i < count; ++i) {
    ForEachReached(*this, elements[i], [&](const TDOMElement* next) { reached[i].push_back(number.at(next)); });
  }
  constexpr int32_t kUnvisited = -1;
  std::vector<int32_t> order(count, kUnvisited);  // when each was first visited
  std::vector<int32_t> low(count, 0);             // the earliest visit it reaches back to
  std::vector<int32_t> part(count, kUnvisited);   // its strongly connected part, once known
  std::vector<int32_t> onPath;                    // visited, part not yet known
  std::vector<std::pair<int32_t, size_t>> calls;  // the depth-first search: element, next edge
  int32_t visits = 0;
  int32_t parts = 0;
  for (int32_t start = 0; start < static_cast<int32_t>(count); ++start) {
    if (order[start] != kUnvisited) continue;
    calls.emplace_back(start, 0);
    order[start] = low[start] = visits++;
    onPath.push_back(start);
    while (!calls.empty()) {
      auto& [v, edge] = calls.back();
      if (edge < reached[v].size()) {
        const int32_t w = reached[v][edge++];
        if (order[w] == kUnvisited) {
          order[w] = low[w] = visits++;
          onPath.push_back(w);
          calls.emplace_back(w, 0);
        } else if (part[w] == kUnvisited) {
          low[v] = std::min(low[v], order[w]);
        }
        continue;
      }
      const int32_t done = v;
      calls.pop_back();
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[done]);
      if (low[done] != order[done]) continue;
      int32_t w = 0;
      do {
        w = onPath.back();
        onPath.pop_back();
        part[w] = parts;
      } while (w != done);
      ++parts;
    }
  }
  for (size_t i = 0; i < count; ++i) {
    if (!LowerEquals(elements[i]->NodeName, "use") || reached[i].empty()) continue;
    if (part[reached[i].front()] == part[i]) CircularUses.insert(elements[i]);
  }
}

void TOrvelSvgRendererBase::RenderSwitch(const TDOMElement* Element, const TOrvelSvgState& State) {
  TElementFrame frame(*this);
  if (!frame.Open(Element, State, TElementFrame::TMask::Ignore)) return frame.Close();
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
  if (href.empty() || !(width > 0 && height > 0) || State.Visibility != 0 || !SpendWork(kSvgImageWork)) return;
  const float x = ParseLengthAttribute(Element, "x");
  const float y = ParseLengthAttribute(Element, "y");
  TElementFrame frame(*this);
  LayerBox = {x, y, width, height};
  const bool open = frame.Open(Element, State, TElementFrame::TMask::Apply);
  LayerBox = {};
  // Stretched to its box: preserveAspectRatio is not read.
  if (open) DrawImage(href, x, y, width, height);
  frame.Close();
}

}  // namespace orvel
