#pragma once
// Orvel.ElSvg: an svg element inside an HTML page; its subtree is the SVG document it draws.
//
// The first time it is measured or drawn, the element writes its subtree back out as SVG text
// (with the presentation values that style sheets set turned into attributes, and the SVG
// namespace declared when the text mentions none) and loads that text into an SVG renderer on the
// host's canvas. It loads once: later changes of the subtree are not shown. Without a host canvas,
// or when the renderer cannot read the text, it measures 0 x 0 and draws only its background.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/dom/HtmlTag.h"

namespace orvel {

class TOrvelSvgCanvasRenderer;

// The text with every double quote written as "&quot;", every ampersand as "&amp;", "<" as "&lt;"
// and ">" as "&gt;"; apostrophes and everything else unchanged.
std::string SvgXmlEscape(std::string_view text);
// Appends the node as SVG text: a node without a tag as its escaped text, an element with its
// attributes, the CSS presentation values it declares without an attribute of that name, and its
// children; an element whose tag name is empty appends nothing.
void SerializeSvgNode(const TOrvelElement& node, std::string& text);
void SerializeSvgChildren(const TOrvelElement& node, std::string& text);

class TOrvelElSvg : public TOrvelHtmlTag {
 public:
  explicit TOrvelElSvg(TOrvelDocument* document);
  ~TOrvelElSvg() override;

  // The loaded renderer; null until loaded or when loading failed.
  const TOrvelSvgCanvasRenderer* GetRenderer() const { return Renderer.get(); }
  bool IsLoaded() const { return Loaded; }
  // The element as the renderer reads it: serialised, with the SVG namespace declared when the
  // text mentions none, and made well-formed UTF-8.
  std::string GetDocumentText() const;
  // Serialises the element and loads it into a renderer on the host's canvas, once.
  void EnsureLoaded();

  // Overrides, in slot order.
  void AdjustComputedValues(TOrvelCssProperties& values) override;
  bool IsReplaced() const override { return true; }
  // Loads when not yet attempted, then the size the renderer reported.
  TOrvelSize GetContentSize(float availableWidth) override;
  // Drawn wherever its drawing meets the area, which may be past its box.
  void Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) override;
  std::unique_ptr<TOrvelRenderItem> CreateRenderItem(TOrvelRenderItem* parentItem) override;
  // Where the drawing reaches when the box is drawn where the layout put it, by pixel snapping
  // either way; false without a renderer.
  bool DrawnExtent(TOrvelRenderItem& item, TOrvelPosition& extent, bool takeMeasured) override;

  // Where the drawing reaches when it is rendered into the box, the box included; measures the
  // reach when it is not known yet.
  TOrvelPosition DrawnRect(const TOrvelPosition& box);

 private:
  // Where the drawing reaches in units of the view box, from its corner: the view box when the
  // root clips to it; else measured once, the first time it is asked
  // (TOrvelSvgCanvasRenderer::MeasureDrawnExtent), the view box when nothing is drawn and
  // everywhere when the measuring failed.
  const TOrvelPosition& Reach();
  // Reach() where it is known without drawing (the root clips to the view box), or, with
  // takeMeasured, was measured already; else null.
  const TOrvelPosition* KnownReach(bool takeMeasured);
  bool ClipsToViewBox() const;
  // DrawnRect with that reach.
  TOrvelPosition DrawnRect(const TOrvelPosition& box, const TOrvelPosition& reach) const;

  std::unique_ptr<TOrvelSvgCanvasRenderer> Renderer;
  std::optional<TOrvelPosition> MeasuredReach;  // Reach(), once known
  // The last ink pass took the reach for everywhere, not knowing it: the first frame that draws
  // the element once the reach is known has the box's ink narrowed to it.
  bool InkAwaitsReach = false;
  float SvgWidth = 0;  // intrinsic size from the renderer; 0 until loaded
  float SvgHeight = 0;
  bool Loaded = false;  // loading was attempted
};

}  // namespace orvel
