// Images of the canvas back end: loaded by reference (a file name as written or a data: URI),
// cached per renderer, drawn stretched, and used as masks.
#include <cstdio>
#include <functional>
#include <string_view>

#include "engine/base/DataUri.h"
#include "engine/svg/SvgRendererCanvas.h"

namespace orvel {
namespace {

// Data URIs longer than this are cached under a short key instead of their whole text.
constexpr size_t kLongDataUri = 256;

// The image cache's key: the href, or for a long data: URI its length and a hash of its whole text
// (two long URIs that share their length and ending still get their own images).
std::string ImageCacheKey(const std::string& href) {
  if (href.size() <= kLongDataUri || !href.starts_with("data:")) return href;
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(std::hash<std::string_view>()(href)));
  return "data:" + std::to_string(href.size()) + ":" + hash;
}

}  // namespace

TOrvelImageHandle TOrvelSvgCanvasRenderer::LoadImage(const std::string& Href) {
  std::string key = ImageCacheKey(Href);
  if (const auto cached = ImageCache.find(key); cached != ImageCache.end()) return cached->second;
  TOrvelImageHandle image = 0;
  if (Href.starts_with("data:")) {
    if (std::string bytes; DecodeDataUri(Href, bytes)) image = Canvas->LoadImageBytes(bytes);
  } else if (const std::string file = Canvas->ResolveImageFile(Href); !file.empty()) {
    // Where the canvas's host says, only as far as it allows.
    image = Canvas->LoadImageFile(file);
  }
  // A failure is kept as a success is: a picture the canvas refuses (too large, cut short) is not
  // decoded again at each of its uses.
  ImageCache.emplace(std::move(key), image);
  return image;
}

void TOrvelSvgCanvasRenderer::ClearImageCache() {
  for (const auto& [key, image] : ImageCache) {
    if (image != 0) Canvas->ReleaseImage(image);
  }
  ImageCache.clear();
}

void TOrvelSvgCanvasRenderer::ReleaseImages() { ClearImageCache(); }

void TOrvelSvgCanvasRenderer::DrawImage(const std::string& Href, float X, float Y, float Width, float Height) {
  if (const TOrvelImageHandle image = LoadImage(Href)) Canvas->DrawImage(image, X, Y, Width, Height);
}

void TOrvelSvgCanvasRenderer::BeginImageMask(const std::string& Href, float X, float Y, float Width, float Height) {
  const TOrvelImageHandle image = LoadImage(Href);
  MaskPushed.push_back(false);
  if (image == 0) return;
  try {
    Canvas->PushMask(image, X, Y, Width, Height);
  } catch (...) {
    MaskPushed.pop_back();  // no EndImageMask follows a failed begin
    throw;
  }
  MaskPushed.back() = true;
}

void TOrvelSvgCanvasRenderer::EndImageMask() {
  if (MaskPushed.empty()) return;
  const bool pushed = MaskPushed.back();
  MaskPushed.pop_back();
  if (pushed) Canvas->PopMask();
}

}  // namespace orvel
