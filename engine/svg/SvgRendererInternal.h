#pragma once
// What the renderer's source files share and nobody else needs: walking element children, a
// guard that undoes a change when its scope ends, and the drawing frame of one element.
#include <optional>
#include <utility>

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
  // Save, then the element's transform, clip path, mask and group opacity.
  void Open(const TDOMElement* Element, const TOrvelSvgState& State, TMask Mask);
  void Close();

 private:
  TOrvelSvgRendererBase& Renderer;
  bool Saved = false;
  bool Masked = false;
  bool Layered = false;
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
