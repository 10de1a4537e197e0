#pragma once
// The fixed-metric test host: a document host for tests and tools that draws on its own
// TOrvelRecordingCanvas, so everything a page paints ends up as lines in Canvas().Log().
//
// - Fonts: every font has the metrics of the layout test font (TOrvelRecordingCanvas::FixedMetrics):
//   N code points at size S are N x S pixels wide, ascent 0.8 S, descent 0.2 S, no line gap.
// - Images and style sheets come from in-memory maps (AddImage, AddCss), keyed by the resolved URL:
//   a reference resolved against its base URL (kept as it is when the base is empty).
// - The viewport (800 x 600 at first, as in the layout references) and the media features are
//   settable; the default font is 16 px "serif".
// - Clicks, link activations, cursors, captions and pointer events are recorded in public fields.
// - Drawing goes to the canvas through the product host's own drawing (TOrvelCanvasContainer):
//   backgrounds clipped to their clip box, images drawn or tiled, gradients filled over the image
//   rectangle, list markers as shapes or "N." text.
// - GetCanvas() answers the canvas, so elements that draw on the host's canvas draw here too.
//
// Typical use:
//   TOrvelTestContainer host;
//   host.AddImage("img/logo.png", TOrvelTestImage::Solid(20, 10, red));
//   host.SetViewport(400, 300);
//   ... build, lay out and paint a document with &host ...
//   EXPECT_EQ(host.Canvas().LogText(), "SaveState\nClipRect 0 0 400 300 radii 0\n...");
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/paint/CanvasContainer.h"
#include "engine/testing/doubles/RecordingCanvas.h"

namespace orvel {

class TOrvelTestContainer : public TOrvelCanvasContainer {
 public:
  TOrvelTestContainer();

  TOrvelRecordingCanvas& Canvas() { return FRecording; }

  // Registers an image under a URL: a canvas image file that the first request loads.
  void AddImage(std::string_view url, TOrvelTestImage image);
  // Registers a style sheet text under a URL.
  void AddCss(std::string_view url, std::string_view cssText);
  // Sets the viewport and, with it, the width, height and device size of the media features.
  void SetViewport(float width, float height);
  // The reference resolved against the base, as the maps are keyed.
  static std::string ResolveReference(std::string_view url, std::string_view baseUrl);

  // Settings, read by the operations below (and DefaultFontSize, DefaultFontName).
  TOrvelMediaFeatures MediaFeatures;  // screen, 8 bits per colour, 96 dpi, the viewport's size
  bool CaretVisible = true;           // the text fields' caret blink phase
  // Answers ElementClick; without one no click is handled.
  std::function<bool(TOrvelElement* element)> OnElementClick;
  // Called with every MouseEvent, after it is recorded; may change the page, as a host may.
  std::function<void(TOrvelElement* element, TOrvelMouseEventKind kind)> OnMouseEvent;

  // What the engine told the host, in order.
  std::string Caption;                        // the last SetCaption
  std::string BaseUrl;                        // the last SetBaseUrl
  std::vector<std::string> Cursors;           // every SetCursor
  std::vector<std::string> AnchorClicks;      // the url of every AnchorClick
  std::vector<TOrvelElement*> ElementClicks;  // every element offered to ElementClick
  std::vector<std::pair<TOrvelElement*, TOrvelMouseEventKind>> MouseEvents;
  std::vector<TOrvelElement*> HandledLinks;  // every HandleLink
  std::vector<std::string> ImageRequests;    // the resolved URL of every LoadImage
  std::vector<std::string> CssRequests;      // the resolved URL of every ImportCss

  // The canvas image of a URL, loaded on first use; 0 when nothing is registered under it.
  TOrvelImageHandle GetImage(std::string_view url, std::string_view baseUrl) override;
  TOrvelFontHandle CreateFont(const TOrvelFontDescription& desc, TOrvelDocument* document,
                              TOrvelFontMetrics& metrics) override;
  void LoadImage(std::string_view url, std::string_view baseUrl, bool redraw) override;
  void SetCaption(std::string_view title) override { Caption = title; }
  void SetBaseUrl(std::string_view url) override { BaseUrl = url; }
  void HandleLink(TOrvelDocument* document, TOrvelElement* element) override;
  void AnchorClick(std::string_view url, TOrvelElement* element) override;
  bool ElementClick(TOrvelElement* element) override;
  void MouseEvent(TOrvelElement* element, TOrvelMouseEventKind kind) override;
  void SetCursor(std::string_view cursor) override { Cursors.emplace_back(cursor); }
  // ASCII letters only; other characters stay as they are.
  void TransformText(std::string& text, uint8_t transform) override;
  // The registered text, with baseUrl the folder of the sheet's resolved URL; empty when unknown.
  void ImportCss(std::string& cssText, std::string_view url, std::string& baseUrl) override;
  TOrvelPosition GetViewport() override { return FViewport; }
  TOrvelMediaFeatures GetMediaFeatures() override { return MediaFeatures; }
  bool IsCaretVisible() override { return CaretVisible; }

 private:
  TOrvelRecordingCanvas FRecording;  // what the base draws on
  TOrvelPosition FViewport;
  std::map<std::string, TOrvelImageHandle, std::less<>> FImages;  // by resolved URL, 0 for none
  std::map<std::string, std::string, std::less<>> FStyleSheets;
};

// The images the layout pages among the fuzz seeds name: a wide one ("a.png", 40x20), a tall one
// ("b.png", 3x90) and one with an aspect ratio only ("c.svg", 2:1).
void AddSeedImages(TOrvelTestContainer& host);

}  // namespace orvel
