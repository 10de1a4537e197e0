#include "engine/paint/RasterImage.h"

#include <algorithm>
#include <cstddef>
#include <vector>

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

// Rows of samples (one per pixel, or red, green and blue per pixel) written as what a reader makes
// of them. TValue uint16_t: 16-bit red, green, blue and alpha into the image's Pixels. TValue
// uint8_t: premultiplied blue, green, red and alpha bytes into its Bgra; every pixel is opaque, so
// a byte is the high byte of the 16-bit value, as the conversion of a 16-bit picture takes it.
template <class TValue>
class TPnmRows {
 public:
  static constexpr bool kBytes = sizeof(TValue) == 1;

  TPnmRows(TOrvelRasterImage& image, uint32_t maxValue) : FImage(image) {
    FLevels.resize(maxValue + 1);
    for (uint32_t sample = 0; sample <= maxValue; ++sample) {
      FLevels[sample] = static_cast<TValue>(Scaled(sample, maxValue) >> (kBytes ? 8 : 0));
    }
  }
  void Start(uint32_t width, uint32_t height) {
    FImage.Width = static_cast<int32_t>(width);
    FImage.Height = static_cast<int32_t>(height);
    std::vector<TValue>& values = Values();
    values.assign(size_t{width} * height * 4, static_cast<TValue>(kBytes ? 255 : 65535));
    FOut = values.data();
  }
  // One row of samples, 8-bit (raw bytes as they are) or 16-bit.
  template <class TSample>
  void Row(const TSample* samples, uint32_t width, bool colour) {
    constexpr int kRed = kBytes ? 2 : 0;
    constexpr int kBlue = 2 - kRed;
    const TValue* levels = FLevels.data();
    TValue* out = FOut;
    if (colour) {
      for (const TSample* end = samples + size_t{width} * 3; samples != end; samples += 3, out += 4) {
        out[kRed] = levels[samples[0]];
        out[1] = levels[samples[1]];
        out[kBlue] = levels[samples[2]];
      }
    } else {
      for (const TSample* end = samples + width; samples != end; ++samples, out += 4) {
        out[0] = out[1] = out[2] = levels[*samples];
      }
    }
    FOut = out;
  }

 private:
  std::vector<TValue>& Values() {
    if constexpr (kBytes) {
      return FImage.Bgra;
    } else {
      return FImage.Pixels;
    }
  }

  TOrvelRasterImage& FImage;
  std::vector<TValue> FLevels;  // the value of every sample up to maxval
  TValue* FOut = nullptr;
};

// Reads the picture row by row into rows made by TRows(image, maxval): a bitmap as a grey map of
// maxval 1 whose ink (1) is sample 0.
template <class TRows>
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

  const uint32_t channels = kind == TPnmKind::PixelMap ? 3 : 1;
  const size_t sampleBytes = maxValue > 255 ? 2 : 1;
  const size_t rowBytes = kind == TPnmKind::Bitmap ? (width + 7) / 8 : size_t{width} * channels * sampleBytes;
  // A sample takes its exact share of a raw raster, and at least one byte of a plain bitmap or two
  // of a plain map (a digit and its separator): a header that claims more than the bytes after it
  // can hold is refused before anything is made.
  uint64_t needed = 0;
  if (raw) {
    if (!scanner.EndOfHeader()) return false;
    needed = uint64_t{rowBytes} * height;
  } else {
    needed = pixels * channels * (kind == TPnmKind::Bitmap ? 1 : 2);
  }
  if (needed > scanner.Remaining()) return false;

  TRows rows(image, maxValue);
  rows.Start(width, height);
  std::vector<uint16_t> samples(size_t{width} * channels);
  const auto* raster = reinterpret_cast<const uint8_t*>(scanner.Rest().data());
  for (uint32_t y = 0; y < height; ++y) {
    if (!raw) {
      for (uint16_t& sample : samples) {
        uint32_t value = 0;
        if (kind == TPnmKind::Bitmap ? !scanner.Bit(value) : !scanner.Number(maxValue, value)) return false;
        sample = static_cast<uint16_t>(kind == TPnmKind::Bitmap ? 1 - value : value);
      }
    } else if (kind == TPnmKind::Bitmap) {
      const uint8_t* row = raster + y * rowBytes;
      for (uint32_t x = 0; x < width; ++x) samples[x] = static_cast<uint16_t>(1 - ((row[x / 8] >> (7 - x % 8)) & 1));
    } else {
      const uint8_t* row = raster + y * rowBytes;
      // A sample above maxval makes the picture unreadable; the check is folded over the row, and
      // a raw row of bytes is read as it lies.
      uint32_t highest = 0;
      if (sampleBytes == 1) {
        if (maxValue < 255) {
          for (size_t i = 0; i < rowBytes; ++i) highest = std::max<uint32_t>(highest, row[i]);
          if (highest > maxValue) return false;
        }
        rows.Row(row, width, channels == 3);
        continue;
      }
      for (size_t i = 0; i < samples.size(); ++i) {
        const uint32_t value = (uint32_t{row[2 * i]} << 8) | row[2 * i + 1];
        samples[i] = static_cast<uint16_t>(value);
        highest = std::max(highest, value);
      }
      if (highest > maxValue) return false;
    }
    rows.Row(samples.data(), width, channels == 3);
  }
  return true;
}

template <class TRows>
bool ReadPnmInto(std::string_view bytes, TOrvelRasterImage& image) {
  image = TOrvelRasterImage();
  if (ReadPnm<TRows>(bytes, image)) return true;
  image = TOrvelRasterImage();
  return false;
}

}  // namespace

bool IsPictureSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxRasterSide && height <= kMaxRasterSide &&
         width * height <= kMaxRasterPixels;
}

bool ReadPngSize(std::string_view bytes, uint32_t& width, uint32_t& height) {
  if (bytes.size() < 24 || !bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.compare(12, 4, "IHDR") != 0) return false;
  const auto read = [&bytes](size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
  };
  width = read(16);
  height = read(20);
  return true;
}

bool ReadPnmImage(std::string_view bytes, TOrvelRasterImage& image) {
  return ReadPnmInto<TPnmRows<uint16_t>>(bytes, image);
}

bool ReadPnmPicture(std::string_view bytes, TOrvelRasterImage& image) {
  return ReadPnmInto<TPnmRows<uint8_t>>(bytes, image);
}

}  // namespace orvel
