#pragma once
// What the renderer's source files share and nobody else needs: walking element children, a
// guard that undoes a change when its scope ends, and the drawing frame of one element.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/svg/SvgRenderer.h"

namespace orvel {

template <typename Visit>
void ForEachChildElement(const TDOMElement* parent, Visit&& visit) {
  for (const auto& child : parent->Children) {
    if (child->NodeKind == kXmlElementNode) visit(static_cast<const TDOMElement*>(child.get()));
  }
}

// Runs undo when the scope ends, also when an exception passes (undoing a counter, a saved state
// of the drawing surface, a pushed layer). Close runs it early on the normal path and lets a
// failure through; when an exception passes instead, a failure of undo is dropped, since the first
// one is already on its way.
template <typename Undo>
class TSvgScopeExit {
 public:
  explicit TSvgScopeExit(Undo undo) : UndoAction(std::move(undo)) {}
  ~TSvgScopeExit() {
    if (!Armed) return;
    try {
      UndoAction();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the exception already passing is the one to report
    }
  }
  TSvgScopeExit(const TSvgScopeExit&) = delete;
  TSvgScopeExit& operator=(const TSvgScopeExit&) = delete;

  void Close() {
    if (!Armed) return;
    Armed = false;
    UndoAction();
  }

 private:
  Undo UndoAction;
  bool Armed = true;
};

// The drawing frame of one element: SaveState, then the element's transform, clip path, mask (when
// asked for) and group opacity. Close ends what was opened, in reverse order. When an exception
// passes instead, the destructor ends it, so that the surface's state, layer and mask stacks stay
// balanced; a second failure while doing so is dropped, since the first one is already on its way.
class TOrvelSvgRendererBase::TElementFrame {
 public:
  enum class TMask : bool { Ignore, Apply };

  explicit TElementFrame(TOrvelSvgRendererBase& renderer) : Renderer(renderer) {}
  ~TElementFrame();
  TElementFrame(const TElementFrame&) = delete;
  TElementFrame& operator=(const TElementFrame&) = delete;

  // SaveState only.
  void Save();
  // Save, then the element's transform, clip path, mask and group opacity. False when the
  // drawing's budget refused one of them: nothing of the element is drawn then (Close still ends
  // what was opened).
  [[nodiscard]] bool Open(const TDOMElement* Element, const TOrvelSvgState& State, TMask Mask);
  void Close();

 private:
  TOrvelSvgRendererBase& Renderer;
  bool Saved = false;
  bool Masked = false;
  bool Layered = false;
};

// The element names the walk tells apart (lower-cased as read).
enum class TSvgElementKind : uint8_t {
  Other,
  G,
  Symbol,
  A,
  Svg,
  Rect,
  Circle,
  Ellipse,
  Line,
  Polyline,
  Polygon,
  Path,
  Text,
  Image,
  Use,
  Switch,
  Defs,
  LinearGradient,
  RadialGradient,
};

// The presentation properties of an element's state, in the order ComputeState applies them: a
// later one sees what earlier ones set (fill sees color, baseline-shift the font size).
enum class TSvgProperty : uint8_t {
  Color,
  Fill,
  Stroke,
  StrokeWidth,
  StrokeLinecap,
  StrokeLinejoin,
  StrokeDasharray,
  StrokeDashoffset,
  Opacity,
  FillOpacity,
  StrokeOpacity,
  Font,  // the shorthand: from declarations only
  FontFamily,
  FontSize,
  FontWeight,
  FontStyle,
  LetterSpacing,
  BaselineShift,
  DominantBaseline,
  TextAnchor,
  TextDecoration,
  Visibility,
  FillRule,
  PaintOrder,
  Marker,
  MarkerStart,
  MarkerMid,
  MarkerEnd,
  Space,  // xml:space: the attribute only
  MixBlendMode,
};

// Where a shape's markers go: its first and last points and its directions there, in degrees.
struct TSvgMarkerPlaces {
  float StartX = 0;
  float StartY = 0;
  float EndX = 0;
  float EndY = 0;
  float StartAngle = 0;
  float EndAngle = 0;
};

// What the walk reads of one element. All of it follows from the element and the document's style
// sheet alone, never from where the element is drawn, so an element drawn many times (through use,
// markers and patterns) is read, styled and parsed once: with the caches on the renderer keeps one
// per element of the loaded document; with them off it makes one afresh at every reading.
struct TOrvelSvgRendererBase::TPreparedElement {
  TSvgElementKind Kind = TSvgElementKind::Other;
  bool Hidden = false;  // display is none
  // The presentation values given: a style declaration, else the attribute of the same name;
  // in TSvgProperty order.
  std::vector<std::pair<TSvgProperty, std::string>> Presentation;
  std::string Mask;      // the mask reference: the attribute, else the declarations
  std::string Overflow;  // the attribute trimmed and lower-cased, else the declarations as written
  // The transform attribute, parsed when it is given; drawing applies it unless it is the identity
  // (HasTransform), clip geometry always.
  bool TransformGiven = false;
  bool HasTransform = false;
  TOrvelSvgMatrix Transform;
  // A shape's outline as it is drawn (and clipped to); Drawable is False when the shape fails its
  // size or presence test. Lines, polylines and paths place their markers.
  bool Drawable = false;
  TOrvelSvgPathRecord Outline;
  // The box of the outline's points (control points included), when it has any.
  bool HasBounds = false;
  float MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  TSvgMarkerPlaces Markers;
  // A text element whose text content is blank draws nothing.
  bool BlankText = false;
};

// A rect element's box and corner radii, as drawn and as clipped to.
struct TSvgRectGeometry {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
  float Rx = 0;
  float Ry = 0;
};

// The rect element's geometry: a missing radius takes the other one, an explicit 0 stays 0 (square
// corners). Nothing when the box has no area.
std::optional<TSvgRectGeometry> RectGeometry(const TDOMElement* element);

inline void EmitRectOutline(TOrvelSvgPathSink& sink, const TSvgRectGeometry& rect) {
  EmitRectOutline(sink, rect.X, rect.Y, rect.Width, rect.Height, rect.Rx, rect.Ry);
}

}  // namespace orvel
