/*
 * Implements the test host, which answers the engine's requests for images, fonts and style sheets
 * from in-memory maps keyed by resolved URL, draws through its own recording canvas, and appends
 * each notification (link, click, mouse event, image or CSS request) to a public list in call
 * order. An image URL is loaded through the canvas once and the handle is cached in FImages,
 * failures included. A PNG data URI with no registered file becomes a solid image of the size in
 * its header. ImportCss rewrites the base URL so that references inside a sheet resolve against
 * the sheet's own folder.
 */
#include "engine/testing/doubles/TestContainer.h"

#include <cstdint>

#include "engine/base/DataUri.h"
#include "engine/base/StrUtils.h"
#include "engine/base/Url.h"
#include "engine/base/WebColor.h"
#include "engine/paint/RasterImage.h"

namespace orvel {
namespace {

constexpr uint8_t kMediaTypeScreen = 3;

bool IsWordSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

char AsciiUpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Pictures written into pages as PNG data: URIs keep their size: the header's width and height, read
// without decoding the pixels; anything else, or a size past the bounds of the product's readers, is
// no picture.

bool PngDataUriSize(std::string_view url, int32_t& width, int32_t& height) {
  std::string bytes;
  // Anything that is not a decodable data: URI is no picture; width and height are written only
  // when every check passes.
  if (!url.starts_with("data:") || !DecodeDataUri(url, bytes)) return false;
  uint32_t w = 0;
  uint32_t h = 0;
  if (!ReadPngSize(bytes, w, h) || !IsPictureSizeAllowed(w, h)) return false;
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return true;
}

}  // namespace

// SetViewport runs last so that the media features' width, height and device size start at 800 x
// 600.
TOrvelTestContainer::TOrvelTestContainer() : TOrvelCanvasContainer(FRecording) {
  MediaFeatures.MediaType = kMediaTypeScreen;
  MediaFeatures.Color = 8;
  MediaFeatures.Resolution = 96;
  SetViewport(800, 600);
}

void TOrvelTestContainer::AddImage(std::string_view url, TOrvelTestImage image) {
  FRecording.AddImageFile(url, std::move(image));
}

void TOrvelTestContainer::AddCss(std::string_view url, std::string_view cssText) {
  FStyleSheets[std::string(url)] = cssText;
}

void TOrvelTestContainer::SetViewport(float width, float height) {
  FViewport = TOrvelPosition::Create(0, 0, width, height);
  MediaFeatures.Width = MediaFeatures.DeviceWidth = width;
  MediaFeatures.Height = MediaFeatures.DeviceHeight = height;
}

std::string TOrvelTestContainer::ResolveReference(std::string_view url, std::string_view baseUrl) {
  // An empty base keeps the reference as written, so "a.png" finds an image registered as "a.png".
  if (baseUrl.empty()) return std::string(url);
  return ResolveUrl(TOrvelUrl::Create(baseUrl), TOrvelUrl::Create(url)).Href;
}

TOrvelImageHandle TOrvelTestContainer::GetImage(std::string_view url, std::string_view baseUrl) {
  // As the product's host does with files: loaded through the canvas once, failures included.
  const std::string resolved = ResolveReference(url, baseUrl);
  // A cached 0 is returned as well, so a missing image is not loaded through the canvas again.
  if (const auto loaded = FImages.find(resolved); loaded != FImages.end()) return loaded->second;
  TOrvelImageHandle image = FRecording.LoadImageFile(resolved);
  // A data URI is never a registered file, so one is registered under the URI itself at the PNG's
  // header size and then loaded again.
  if (int32_t width = 0, height = 0; image == 0 && PngDataUriSize(resolved, width, height)) {
    FRecording.AddImageFile(resolved, TOrvelTestImage::Solid(width, height, TOrvelWebColor()));
    image = FRecording.LoadImageFile(resolved);
  }
  FImages.emplace(resolved, image);
  return image;
}

TOrvelFontHandle TOrvelTestContainer::CreateFont(const TOrvelFontDescription& desc, TOrvelDocument* /*document*/,
                                                 TOrvelFontMetrics& metrics) {
  return FRecording.CreateFont(desc, metrics);
}

void TOrvelTestContainer::LoadImage(std::string_view url, std::string_view baseUrl, bool redraw) {
  // The URL is recorded resolved, before the base container handles the request.
  ImageRequests.push_back(ResolveReference(url, baseUrl));
  TOrvelCanvasContainer::LoadImage(url, baseUrl, redraw);
}

void TOrvelTestContainer::HandleLink(TOrvelDocument* /*document*/, TOrvelElement* element) {
  HandledLinks.push_back(element);
}

void TOrvelTestContainer::AnchorClick(std::string_view url, TOrvelElement* /*element*/) {
  AnchorClicks.emplace_back(url);
}

bool TOrvelTestContainer::ElementClick(TOrvelElement* element) {
  ElementClicks.push_back(element);
  // Without a callback the click counts as not handled.
  return OnElementClick && OnElementClick(element);
}

void TOrvelTestContainer::MouseEvent(TOrvelElement* element, TOrvelMouseEventKind kind) {
  MouseEvents.emplace_back(element, kind);
  if (OnMouseEvent) OnMouseEvent(element, kind);
}

void TOrvelTestContainer::TransformText(std::string& text, uint8_t transform) {
  switch (transform) {
    case 1: {  // capitalize: the first character and every one after white space
      bool wordStart = true;
      for (char& c : text) {
        // Only printable characters are upper-cased; wordStart follows the character just seen, so
        // "ab  cd" becomes "Ab  Cd".
        if (wordStart && static_cast<unsigned char>(c) > ' ') c = AsciiUpperChar(c);
        wordStart = IsWordSpace(c);
      }
      break;
    }
    case 2:
      for (char& c : text) c = AsciiUpperChar(c);
      break;
    case 3:
      text = AsciiLowerCase(text);
      break;
    // Any other transform value leaves the text unchanged.
    default:
      break;
  }
}

void TOrvelTestContainer::ImportCss(std::string& cssText, std::string_view url, std::string& baseUrl) {
  const std::string resolved = ResolveReference(url, baseUrl);
  CssRequests.push_back(resolved);
  const auto found = FStyleSheets.find(resolved);
  // An unregistered sheet is still recorded as requested, answers empty text and leaves baseUrl
  // unchanged.
  if (found == FStyleSheets.end()) {
    cssText.clear();
    return;
  }
  cssText = found->second;
  const TOrvelUrl sheet = TOrvelUrl::Create(resolved);
  // The new base keeps the sheet's scheme, authority and path directory, with empty query and
  // fragment.
  baseUrl = TOrvelUrl::CreateFromParts(sheet.Scheme, sheet.Authority, PathDirectory(sheet.Path), "", "").Href;
}

void AddSeedImages(TOrvelTestContainer& host) {
  host.AddImage("a.png", TOrvelTestImage::Solid(40, 20, TOrvelWebColor::Create(255, 0, 0, 255)));
  host.AddImage("b.png", TOrvelTestImage::Solid(3, 90, TOrvelWebColor::Create(0, 0, 255, 255)));
  // A 1 x 1 image with Ratio 2 gives "c.svg" an intrinsic aspect ratio that differs from its pixel
  // size.
  TOrvelTestImage ratio = TOrvelTestImage::Solid(1, 1, TOrvelWebColor::Create(0, 128, 0, 255));
  ratio.Ratio = 2;
  host.AddImage("c.svg", ratio);
}

}  // namespace orvel
