#pragma once
// Orvel.CanvasContainer: the document host that draws everything on one canvas, and how a host puts
// its list markers and background layers on a canvas. The view's host and the test host are both
// built on it, so a test that paints through the test host sees the calls the product makes.
#include <string>
#include <string_view>

#include "engine/paint/Background.h"
#include "engine/paint/Canvas.h"
#include "engine/paint/Container.h"
#include "engine/paint/GradientLayer.h"

namespace orvel {

// The marker's image (the host's handle of its ImageUrl; 0 for none or one that did not load)
// stretched over Pos; else circle (stroked, width 1), disc and square in the square of side
// min(Pos.Width, Pos.Height) at Pos's top-left; any other type as the decimal Index and "." in the
// marker's font, nothing without one.
void DrawListMarkerOn(TOrvelCanvas& canvas, const TOrvelListMarker& marker, TOrvelImageHandle image);

// The background colour over the border box with its radii, clipped to the clip box; nothing for
// alpha 0.
void DrawBackgroundColorOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer, const TOrvelWebColor& color);

// A gradient over the image rectangle, with the layer's radii, clipped to the clip box.
void DrawGradientOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer,
                    const TOrvelLinearGradientLayer& gradient);
void DrawGradientOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer,
                    const TOrvelRadialGradientLayer& gradient);
void DrawGradientOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer, const TOrvelConicGradientLayer& gradient);

// The image stretched over the image rectangle, or tiled through it in the layer's repeat
// directions, clipped to the clip box and its rounded corners (as a path: a canvas's rectangle
// clip may ignore radii). Nothing for image 0 or an image rectangle without area.
void DrawBackgroundImageOn(TOrvelCanvas& canvas, const TOrvelBackgroundLayer& layer, TOrvelImageHandle image);

// A document host that measures and draws on one canvas: text, list markers, backgrounds, borders,
// clips, opacity, selections and decoration lines go to it as above, and image sizes are the
// canvas's sizes of the images GetImage finds. Where images come from, and everything that is not
// drawing, is the derived host's. Language "en"; it makes no elements of its own.
class TOrvelCanvasContainer : public TOrvelContainer {
 public:
  float DefaultFontSize = 16;
  std::string DefaultFontName = "serif";

  // The canvas image a reference names, loaded on first use; 0 when it cannot be had.
  virtual TOrvelImageHandle GetImage(std::string_view url, std::string_view baseUrl) = 0;

  void ReleaseFont(TOrvelFontHandle font) override;
  void RemoveFontData(TOrvelFontDataHandle handle) override;
  float TextWidth(std::string_view text, TOrvelFontHandle font) override;
  void DrawText(TOrvelDC dc, std::string_view text, TOrvelFontHandle font, const TOrvelWebColor& color,
                const TOrvelPosition& rect) override;
  float PointsToPixels(float points) override;
  float GetDefaultFontSize() override { return DefaultFontSize; }
  std::string GetDefaultFontName() override { return DefaultFontName; }
  void DrawListMarker(TOrvelDC dc, const TOrvelListMarker& marker) override;
  // Loads the image at once (GetImage): a page's images are on the canvas before its first paint.
  void LoadImage(std::string_view url, std::string_view baseUrl, bool redraw) override;
  TOrvelSize GetImageSize(std::string_view url, std::string_view baseUrl) override;
  void GetImageSizeEx(std::string_view url, std::string_view baseUrl, TOrvelSize& size, bool& hasRatio,
                      float& ratio) override;
  void DrawBackgroundImage(TOrvelDC dc, const TOrvelBackgroundLayer& layer, std::string_view url,
                           std::string_view baseUrl) override;
  void DrawBackgroundColor(TOrvelDC dc, const TOrvelBackgroundLayer& layer, const TOrvelWebColor& color) override;
  void DrawLinearGradient(TOrvelDC dc, const TOrvelBackgroundLayer& layer,
                          const TOrvelLinearGradientLayer& gradient) override;
  void DrawRadialGradient(TOrvelDC dc, const TOrvelBackgroundLayer& layer,
                          const TOrvelRadialGradientLayer& gradient) override;
  void DrawConicGradient(TOrvelDC dc, const TOrvelBackgroundLayer& layer,
                         const TOrvelConicGradientLayer& gradient) override;
  void DrawBorders(TOrvelDC dc, const TOrvelBorders& borders, const TOrvelPosition& rect, bool isRoot) override;
  void PushOpacity(float opacity) override;
  void PopOpacity() override;
  void PushClip(const TOrvelPosition& rect, const TOrvelBorderRadii& radii) override;
  void PopClip() override;
  void GetLanguage(std::string& language, std::string& culture) override;
  TOrvelElement* CreateElement(std::string_view tagName, const TOrvelAttributeMap& attributes,
                               TOrvelDocument* document) override;
  void FillSelection(TOrvelDC dc, const TOrvelPosition& rect, const TOrvelWebColor& color) override;
  void DrawDecorationLine(TOrvelDC dc, float x1, float y1, float x2, float y2, const TOrvelWebColor& color, float width,
                          uint8_t style) override;
  TOrvelCanvas* GetCanvas() override { return &FCanvas; }

 protected:
  // The canvas may be a member of the derived host: nothing here uses it while either is made or
  // destroyed.
  explicit TOrvelCanvasContainer(TOrvelCanvas& canvas) : FCanvas(canvas) {}

  TOrvelCanvas& FCanvas;  // not owned
};

}  // namespace orvel
