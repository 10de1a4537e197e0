#pragma once
// Orvel.RasterImage: raster pictures as the last-resort readers decode them, and our own reader of
// Netpbm pictures (PNM: P1 to P6), the one raster format of pages that the platform's imaging
// component does not read. A canvas takes these images after its own decoders gave up.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace orvel {

// A raster image as the general readers decode it: Width x Height pixels, rows from the top
// without padding, four 16-bit values each (red, green, blue, alpha). A reader that can give the
// canvas's own form fills Bgra instead (premultiplied BGRA bytes, rows of 4 x Width bytes without
// padding) and leaves Pixels empty, so a large picture is held once, not three times on its way.
struct TOrvelRasterImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint16_t> Pixels;
  std::vector<uint8_t> Bgra;
};

// A general raster image reader: false when it cannot read the bytes.
using TOrvelRasterImageReader = std::function<bool(std::string_view bytes, TOrvelRasterImage& image)>;

// The largest picture a reader of ours makes. A side longer than the largest bitmap a Direct2D
// target takes could never be drawn; the pixel bound keeps a short file that claims a huge picture
// (a packed bitmap holds eight pixels a byte) from taking gigabytes.
inline constexpr int32_t kMaxRasterSide = 16384;
inline constexpr int64_t kMaxRasterPixels = int64_t{1} << 26;
// The largest image file a canvas reads: the largest picture's pixels at four bytes each, and room
// for its headers. Anything longer (or a device that never ends) is no picture.
inline constexpr uint64_t kMaxPictureFileBytes = uint64_t{kMaxRasterPixels} * 4 + (uint64_t{1} << 20);

// True for a picture within those bounds (and not empty). The raster canvas refuses a larger PNG
// picture before it decodes its pixels.
bool IsPictureSizeAllowed(int64_t width, int64_t height);
// The width and height that the header of a PNG picture declares, read without decoding anything:
// the signature, then the IHDR chunk's big-endian width and height. False for bytes that do not
// begin so.
bool ReadPngSize(std::string_view bytes, uint32_t& width, uint32_t& height);

// Reads a Netpbm picture: plain or raw bitmaps (P1, P4: 1 is black), grey maps (P2, P5) and pixel
// maps (P3, P6), with a maxval of 1 to 65535 (raw samples above 255 take two bytes, high byte
// first) and "#" comments in the header. Samples are scaled to 16 bits; every pixel is opaque.
// Only the first picture of the bytes is read. False, with the image empty, for anything else: a
// header that is not whole, a size of 0 or above the bounds, a header that claims more pixels
// than the bytes after it can hold, a sample above maxval or a raster cut short.
bool ReadPnmImage(std::string_view bytes, TOrvelRasterImage& image);
// The same picture read into Bgra, as ImageToPremultipliedBgra turns what ReadPnmImage reads into:
// the canvas's reader of last resort. Rows are read whole, a raw raster a row at a time.
bool ReadPnmPicture(std::string_view bytes, TOrvelRasterImage& image);

}  // namespace orvel
