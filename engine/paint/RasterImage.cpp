#include "engine/paint/RasterImage.h"

#include <cstddef>

namespace orvel {
namespace {

bool IsPnmSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads the tokens of a PNM header and of the plain rasters, which are separated by white space
// and comments ("#" to the end of the line).
class TPnmScanner {
 public:
  explicit TPnmScanner(std::string_view bytes) : FBytes(bytes) {}

  size_t Remaining() const { return FBytes.size() - FPos; }
  std::string_view Rest() const { return FBytes.substr(FPos); }

  // Skips white space and comments; true when there was at least one of them.
  bool SkipSpace() {
    const size_t start = FPos;
    while (FPos < FBytes.size()) {
      if (IsPnmSpace(FBytes[FPos])) {
        ++FPos;
      } else if (FBytes[FPos] == '#') {
        SkipComment();
      } else {
        break;
      }
    }
    return FPos > start;
  }

  // A decimal number of at most limit after its separator (at least one white space character or
  // comment: the token before it ends in a digit too).
  bool Number(uint32_t limit, uint32_t& value) {
    if (!SkipSpace()) return false;
    const size_t start = FPos;
    uint64_t number = 0;
    while (FPos < FBytes.size() && FBytes[FPos] >= '0' && FBytes[FPos] <= '9') {
      number = number * 10 + static_cast<uint64_t>(FBytes[FPos] - '0');
      if (number > limit) return false;  // also keeps a long run of digits from overflowing
      ++FPos;
    }
    value = static_cast<uint32_t>(number);
    return FPos > start;
  }

  // A single bit of a plain bitmap: "0" or "1", with or without white space before it.
  bool Bit(uint32_t& value) {
    SkipSpace();
    if (FPos >= FBytes.size() || (FBytes[FPos] != '0' && FBytes[FPos] != '1')) return false;
    value = FBytes[FPos++] == '1' ? 1 : 0;
    return true;
  }

  // The one white space character (or comment up to its line end) that ends a raw header.
  bool EndOfHeader() {
    if (FPos >= FBytes.size()) return false;
    if (FBytes[FPos] == '#') {
      SkipComment();
      return true;
    }
    return IsPnmSpace(FBytes[FPos++]);
  }

 private:
  void SkipComment() {
    while (FPos < FBytes.size() && FBytes[FPos] != '\n' && FBytes[FPos] != '\r') ++FPos;
    if (FPos < FBytes.size()) ++FPos;
  }

  std::string_view FBytes;
  size_t FPos = 0;
};

enum class TPnmKind : uint8_t { Bitmap, GreyMap, PixelMap };

uint16_t Scaled(uint32_t sample, uint32_t maxValue) {
  return static_cast<uint16_t>((uint64_t{sample} * 65535 + maxValue / 2) / maxValue);
}

bool ReadPnm(std::string_view bytes, TOrvelRasterImage& image) {
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6') return false;
  const int format = bytes[1] - '0';
  const bool raw = format >= 4;
  const auto kind = static_cast<TPnmKind>((format - 1) % 3);
  TPnmScanner scanner(bytes.substr(2));

  uint32_t width = 0, height = 0, maxValue = 1;
  if (!scanner.Number(kMaxRasterSide, width) || !scanner.Number(kMaxRasterSide, height) || width == 0 || height == 0) {
    return false;
  }
  if (kind != TPnmKind::Bitmap && (!scanner.Number(65535, maxValue) || maxValue == 0)) return false;
  const uint64_t pixels = uint64_t{width} * height;
  if (pixels > static_cast<uint64_t>(kMaxRasterPixels)) return false;

  const uint64_t channels = kind == TPnmKind::PixelMap ? 3 : 1;
  const uint64_t samples = pixels * channels;
  // A sample takes its exact share of a raw raster, and at least one byte of a plain bitmap or two
  // of a plain map (a digit and its separator): a header that claims more than the bytes after it
  // can hold is refused before anything is made.
  uint64_t needed = 0;
  if (raw) {
    if (!scanner.EndOfHeader()) return false;
    needed = kind == TPnmKind::Bitmap ? uint64_t{(width + 7) / 8} * height : samples * (maxValue > 255 ? 2 : 1);
  } else {
    needed = kind == TPnmKind::Bitmap ? samples : samples * 2;
  }
  if (needed > scanner.Remaining()) return false;

  image.Width = static_cast<int32_t>(width);
  image.Height = static_cast<int32_t>(height);
  image.Pixels.assign(static_cast<size_t>(pixels) * 4, 65535);
  uint16_t* out = image.Pixels.data();

  if (kind == TPnmKind::Bitmap) {
    const std::string_view raster = scanner.Rest();
    const size_t rowBytes = (width + 7) / 8;
    for (uint32_t y = 0; y < height; ++y) {
      for (uint32_t x = 0; x < width; ++x, out += 4) {
        uint32_t bit = 0;
        if (raw) {
          bit = (static_cast<uint8_t>(raster[y * rowBytes + x / 8]) >> (7 - x % 8)) & 1;
        } else if (!scanner.Bit(bit)) {
          return false;
        }
        if (bit == 1) out[0] = out[1] = out[2] = 0;  // 1 is ink
      }
    }
    return true;
  }

  const std::string_view raster = scanner.Rest();
  const size_t sampleBytes = maxValue > 255 ? 2 : 1;
  for (uint64_t i = 0; i < samples; ++i) {
    uint32_t sample = 0;
    if (raw) {
      const auto* at = reinterpret_cast<const uint8_t*>(raster.data()) + i * sampleBytes;
      sample = sampleBytes == 2 ? (uint32_t{at[0]} << 8) | at[1] : at[0];
      if (sample > maxValue) return false;
    } else if (!scanner.Number(maxValue, sample)) {
      return false;
    }
    const uint16_t value = Scaled(sample, maxValue);
    if (kind == TPnmKind::GreyMap) {
      out[0] = out[1] = out[2] = value;
      out += 4;
    } else {
      out[i % 3] = value;
      if (i % 3 == 2) out += 4;
    }
  }
  return true;
}

}  // namespace

bool ReadPnmImage(std::string_view bytes, TOrvelRasterImage& image) {
  image = TOrvelRasterImage();
  if (ReadPnm(bytes, image)) return true;
  image = TOrvelRasterImage();
  return false;
}

}  // namespace orvel
