// The host's images: references told apart by their source, the image cache, format sniffing and
// decoding, program resources, and background images.
#include "engine/base/DataUri.h"
#include "engine/view/NativeContainer.h"

namespace orvel {

TOrvelImageFormat SniffImageFormat(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, 12);
  if (head.size() < 4) return TOrvelImageFormat::None;
  if (head.starts_with("\x89PNG")) return TOrvelImageFormat::Png;
  if (head.starts_with("\xFF\xD8\xFF")) return TOrvelImageFormat::Jpeg;
  if (head.starts_with("BM")) return TOrvelImageFormat::Bmp;
  if (head.starts_with("GIF8")) return TOrvelImageFormat::Gif;
  if (head.starts_with("<svg") || head.starts_with("<?xm") || head.starts_with("\xEF\xBB\xBF<")) {
    return TOrvelImageFormat::Svg;
  }
  if (IsWebPData(head)) return TOrvelImageFormat::WebP;
  return TOrvelImageFormat::None;
}

TOrvelImageHandle TOrvelNativeContainer::DecodeImageStream(std::string_view bytes) {
  if (bytes.empty()) return 0;
  // An SVG image is final either way: the raster decoders cannot read it.
  if (SniffImageFormat(bytes) == TOrvelImageFormat::Svg) return FCanvas.LoadSvgImage(bytes);
  // The platform's decoder, then for WebP data the WebP library beside the program, then our own
  // raster readers.
  return FCanvas.LoadImageBytes(bytes);
}

TOrvelImageHandle TOrvelNativeContainer::LoadResourceImage(std::string_view name) {
  std::string bytes;
  return FServices.Resources->ReadResource(name, bytes) ? DecodeImageStream(bytes) : 0;
}

TOrvelImageHandle TOrvelNativeContainer::GetImage(std::string_view url, std::string_view baseUrl) {
  // "#name" names nothing that can be loaded.
  if (url.size() >= 2 && url[0] == '#') return 0;
  // Resources and data: URIs are cached under the reference itself, and only when they load.
  const bool resource = url.size() >= 2 && url[0] == '@';
  if (resource || (url.size() >= 6 && url.starts_with("data:"))) {
    if (const auto cached = FImageCache.find(url); cached != FImageCache.end()) return cached->second;
    TOrvelImageHandle image = 0;
    if (resource) {
      image = LoadResourceImage(url.substr(1));
    } else if (std::string bytes; DecodeDataUri(url, bytes)) {
      image = DecodeImageStream(bytes);
    }
    if (image != 0) FImageCache.emplace(url, image);
    return image;
  }
  return GetResolvedImage(ResolveUrl(url, baseUrl));
}

TOrvelImageHandle TOrvelNativeContainer::GetResolvedImage(const std::string& resolved) {
  if (const auto cached = FImageCache.find(resolved); cached != FImageCache.end()) return cached->second;
  if (IsHttpUrl(resolved)) {
    // Tried again at the next request until it loads.
    std::string bytes;
    const TOrvelImageHandle image = Fetch(resolved, bytes) ? DecodeImageStream(bytes) : 0;
    if (image != 0) FImageCache.emplace(resolved, image);
    return image;
  }
  // A file is tried once per view, a refused or missing one too.
  const TOrvelImageHandle image = FileAccess.Allows(resolved) ? FCanvas.LoadImageFile(resolved) : 0;
  FImageCache.emplace(resolved, image);
  return image;
}

}  // namespace orvel
