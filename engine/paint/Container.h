#pragma once
// Orvel.Container: the abstract host of a document. Everything the engine needs from the program
// that shows a page goes through it: fonts and text measurement, drawing, images, URLs and style
// sheets, media features, and the title, link, click and cursor callbacks. The document keeps one
// host and hands it to its elements, computed values and render tree.
//
// Drawing operations take a TOrvelDC first: an opaque target passed through unchanged from the call
// that started the paint (the view passes 0, and its host draws on its own canvas). The host has no
// state of its own here. Used on the GUI thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/base/AttributeMap.h"
#include "engine/base/Borders.h"
#include "engine/base/NodeArena.h"
#include "engine/base/Types.h"
#include "engine/base/WebColor.h"
#include "engine/paint/Background.h"
#include "engine/paint/FontDescription.h"
#include "engine/paint/GradientLayer.h"
#include "engine/paint/Handles.h"

namespace orvel {

class TOrvelCanvas;
class TOrvelDocument;  // the document model's; defined above this layer
class TOrvelElement;

// TOrvelListMarker::MarkerType values drawn as shapes; every other value is a numbered type.
inline constexpr uint8_t kListMarkerCircle = 1;
inline constexpr uint8_t kListMarkerDisc = 2;
inline constexpr uint8_t kListMarkerSquare = 3;

// A list-item marker handed to the host.
struct TOrvelListMarker {
  std::string ImageUrl;    // list-style-image; empty for none
  std::string BaseUrl;     // the base of ImageUrl
  uint8_t MarkerType = 0;  // the list-style-type index
  TOrvelWebColor Color;
  TOrvelPosition Pos;         // the marker box
  int32_t Index = 0;          // the item's number
  TOrvelFontHandle Font = 0;  // for a numbered type; nothing is drawn for one without a font
};

// TOrvelContainer::MouseEvent kinds.
enum TOrvelMouseEventKind : uint8_t { mekEnter = 0, mekLeave = 1 };

// The characters that SplitText makes words of their own: lines may break before and after each.
bool IsSplitIdeograph(uint32_t c);

// Receives the pieces of SplitText in order.
using TOrvelSplitTextCallback = std::function<void(std::string_view piece, bool isSpace)>;

class TOrvelContainer {
 public:
  TOrvelContainer() = default;
  virtual ~TOrvelContainer() = default;
  TOrvelContainer(const TOrvelContainer&) = delete;
  TOrvelContainer& operator=(const TOrvelContainer&) = delete;

  // The font for the description and its metrics; a family that the document registered with
  // @font-face is loaded first. The document caches the result under desc.CacheKey().
  virtual TOrvelFontHandle CreateFont(const TOrvelFontDescription& desc, TOrvelDocument* document,
                                      TOrvelFontMetrics& metrics) = 0;
  // Destroys a font of CreateFont, its measured widths with it.
  virtual void ReleaseFont(TOrvelFontHandle font) = 0;
  // Withdraws a web font loaded for @font-face.
  virtual void RemoveFontData(TOrvelFontDataHandle /*handle*/) {}
  // The width of one line of text, measured through the canvas's width cache.
  virtual float TextWidth(std::string_view text, TOrvelFontHandle font) = 0;
  // One line of text whose line box's top-left is at (rect.X, rect.Y).
  virtual void DrawText(TOrvelDC dc, std::string_view text, TOrvelFontHandle font, const TOrvelWebColor& color,
                        const TOrvelPosition& rect) = 0;
  virtual float PointsToPixels(float points) = 0;
  virtual float GetDefaultFontSize() = 0;        // pixels
  virtual std::string GetDefaultFontName() = 0;  // a font-family list
  // Circle (stroked, width 1), disc and square in the square of side min(Pos.Width, Pos.Height) at
  // Pos's top-left; a numbered type as the decimal Index and "." in Font.
  virtual void DrawListMarker(TOrvelDC dc, const TOrvelListMarker& marker) = 0;

  // Requests an image, so that it is decoded and cached before it is drawn or measured.
  virtual void LoadImage(std::string_view url, std::string_view baseUrl, bool redraw) = 0;
  // The natural size in pixels; 0 x 0 when the image cannot be had.
  virtual TOrvelSize GetImageSize(std::string_view url, std::string_view baseUrl) = 0;
  // The natural size, and the intrinsic aspect ratio when the image has one of its own (SVG). The
  // base knows of no ratio and asks GetImageSize.
  virtual void GetImageSizeEx(std::string_view url, std::string_view baseUrl, TOrvelSize& size, bool& hasRatio,
                              float& ratio);
  virtual void DrawBackgroundImage(TOrvelDC dc, const TOrvelBackgroundLayer& layer, std::string_view url,
                                   std::string_view baseUrl) = 0;
  // Nothing for alpha 0.
  virtual void DrawBackgroundColor(TOrvelDC dc, const TOrvelBackgroundLayer& layer, const TOrvelWebColor& color) = 0;
  virtual void DrawLinearGradient(TOrvelDC dc, const TOrvelBackgroundLayer& layer,
                                  const TOrvelLinearGradientLayer& gradient) = 0;
  virtual void DrawRadialGradient(TOrvelDC dc, const TOrvelBackgroundLayer& layer,
                                  const TOrvelRadialGradientLayer& gradient) = 0;
  virtual void DrawConicGradient(TOrvelDC dc, const TOrvelBackgroundLayer& layer,
                                 const TOrvelConicGradientLayer& gradient) = 0;
  // An element's borders around the border box rect.
  virtual void DrawBorders(TOrvelDC dc, const TOrvelBorders& borders, const TOrvelPosition& rect, bool isRoot) = 0;

  virtual void SetCaption(std::string_view title) = 0;  // from the title element
  virtual void SetBaseUrl(std::string_view url) = 0;    // from a base element
  // A link element that gave no style sheet (another rel, no href, or an empty sheet).
  virtual void HandleLink(TOrvelDocument* document, TOrvelElement* element) = 0;
  virtual void AnchorClick(std::string_view url, TOrvelElement* element) = 0;
  // True when the host handled the click; the document then offers it to no further ancestor. The
  // base handles nothing.
  virtual bool ElementClick(TOrvelElement* /*element*/) { return false; }
  virtual void MouseEvent(TOrvelElement* element, TOrvelMouseEventKind kind) = 0;
  // The CSS cursor of the element under the pointer, "auto" when none.
  virtual void SetCursor(std::string_view cursor) = 0;
  // text-transform in place: 1 capitalize (first letter of each word), 2 upper case, 3 lower case.
  virtual void TransformText(std::string& text, uint8_t transform) = 0;
  // The text of a linked style sheet (empty when it cannot be had); baseUrl comes in as the
  // referring base and goes out as the sheet's own, against which its references resolve.
  virtual void ImportCss(std::string& cssText, std::string_view url, std::string& baseUrl) = 0;
  // Splits text into words and white space: every tab, line feed, form feed, carriage return and
  // blank is a space piece of its own, every ideograph U+4E00 to U+9FCC a word of its own (lines may
  // break between them), and the runs of other characters are words.
  virtual void SplitText(std::string_view text, const TOrvelSplitTextCallback& callback);

  // What is drawn until the matching pop is composited with the opacity.
  virtual void PushOpacity(float /*opacity*/) {}
  virtual void PopOpacity() {}
  // Saves the drawing state and clips to the rectangle; PopClip restores it.
  virtual void PushClip(const TOrvelPosition& rect, const TOrvelBorderRadii& radii) = 0;
  virtual void PopClip() = 0;
  // The visible area in CSS pixels, X and Y 0.
  virtual TOrvelPosition GetViewport() = 0;
  // What media queries and viewport units read.
  virtual TOrvelMediaFeatures GetMediaFeatures() = 0;
  virtual void GetLanguage(std::string& language, std::string& culture) = 0;
  // A host-made element for the tag, asked before the element factory's own table; null lets the
  // factory decide. The caller (the document) owns the element.
  virtual TOrvelElement* CreateElement(std::string_view tagName, const TOrvelAttributeMap& attributes,
                                       TOrvelDocument* document) = 0;
  // The background of selected text.
  virtual void FillSelection(TOrvelDC /*dc*/, const TOrvelPosition& /*rect*/, const TOrvelWebColor& /*color*/) {}
  // One text-decoration line; style as for TOrvelCanvas::DrawLine.
  virtual void DrawDecorationLine(TOrvelDC /*dc*/, float /*x1*/, float /*y1*/, float /*x2*/, float /*y2*/,
                                  const TOrvelWebColor& /*color*/, float /*width*/, uint8_t /*style*/) {}
  // The canvas that the host draws everything on, for the elements that draw on it directly (the
  // svg element, the form controls); null when the host has none, and they then draw nothing.
  virtual TOrvelCanvas* GetCanvas() { return nullptr; }
  // The blink phase of the text fields' caret: true while it shows. The base never shows one.
  virtual bool IsCaretVisible() { return false; }

  // The byte length of the prefix of text whose width is nearest to x; ties keep the shorter
  // prefix, and the answer is always a character boundary. Widths grow with the prefix, so the
  // nearest prefix is found by bisection: a few prefixes are measured, never every one.
  int32_t TextIndexAtX(std::string_view text, TOrvelFontHandle font, float x);
};

}  // namespace orvel
