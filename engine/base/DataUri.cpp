#include "engine/base/DataUri.h"

#include <limits>

#include "engine/base/StrUtils.h"

namespace orvel {
namespace {

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Lenient Base64 in the manner of MIME: bytes outside the alphabet (white space, line breaks,
// anything else) are skipped, and the data ends with the group that holds the first "=" padding.
// A last group cut short without padding gives the whole bytes it holds. Reads straight from
// the view, without a copy of the payload.
void DecodeBase64(std::string_view payload, std::string& out) {
  out.reserve(out.size() + payload.size() / 4 * 3 + 3);
  uint32_t group = 0;  // the bits of the group so far
  int count = 0;       // alphabet characters in the group
  for (char c : payload) {
    if (c == '=') break;
    const int value = Base64Value(c);
    if (value < 0) continue;
    group = (group << 6) | static_cast<uint32_t>(value);
    if (++count == 4) {
      out += static_cast<char>(group >> 16);
      out += static_cast<char>((group >> 8) & 0xFF);
      out += static_cast<char>(group & 0xFF);
      group = 0;
      count = 0;
    }
  }
  // Two characters carry one byte, three carry two; a single one carries no whole byte.
  if (count >= 2) {
    group <<= 6 * (4 - count);
    out += static_cast<char>(group >> 16);
    if (count == 3) out += static_cast<char>((group >> 8) & 0xFF);
  }
}

}  // namespace

void PercentDecodeToStream(std::string& stream, std::string_view s, int32_t start) {
  if (start < 1 || static_cast<size_t>(start) > s.size()) return;
  stream.reserve(stream.size() + s.size() - static_cast<size_t>(start) + 1);
  for (size_t i = static_cast<size_t>(start) - 1; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexDigitValue(s[i + 1]) >= 0 && HexDigitValue(s[i + 2]) >= 0) {
      stream += static_cast<char>(HexDigitValue(s[i + 1]) * 16 + HexDigitValue(s[i + 2]));
      i += 2;
    } else {
      // "+" stays "+": it is a plus sign here, not a blank, and payloads such as "1e+2" need it.
      stream += s[i];
    }
  }
}

bool DecodeDataUri(std::string_view uri, std::string& data) {
  data.clear();
  constexpr std::string_view kBase64Marker = ";base64,";
  if (const size_t marker = uri.find(kBase64Marker); marker != std::string_view::npos) {
    const std::string_view payload = uri.substr(marker + kBase64Marker.size());
    if (payload.empty()) return false;
    DecodeBase64(payload, data);
  } else {
    const size_t comma = uri.find(',');
    if (uri.size() < 6 || !uri.starts_with("data:") || comma == std::string_view::npos) return false;
    PercentDecodeToStream(data, uri, static_cast<int32_t>(comma) + 2);
  }
  return !data.empty();
}

bool ImageToPremultipliedBgra(const TOrvelImageView& image, std::vector<uint8_t>& pixels, int32_t& width,
                              int32_t& height, int32_t& stride) {
  pixels.clear();
  width = image.Width;
  height = image.Height;
  stride = 0;
  if (width < 1 || height < 1) return false;
  // The stride must fit its 32-bit field and the block the address space; refuse, never wrap.
  const size_t rowBytes = 4 * static_cast<size_t>(width);
  if (rowBytes > static_cast<size_t>(std::numeric_limits<int32_t>::max()) ||
      static_cast<size_t>(height) > pixels.max_size() / rowBytes) {
    return false;
  }
  stride = static_cast<int32_t>(rowBytes);
  pixels.resize(rowBytes * static_cast<size_t>(height));

  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < count; ++i) {
    const uint16_t* in = image.Pixels + 4 * i;
    uint8_t* out = pixels.data() + 4 * i;
    const unsigned r = in[0] >> 8, g = in[1] >> 8, b = in[2] >> 8, a = in[3] >> 8;
    if (a == 0) continue;  // already four zero bytes
    if (a == 255) {
      out[0] = static_cast<uint8_t>(b);
      out[1] = static_cast<uint8_t>(g);
      out[2] = static_cast<uint8_t>(r);
    } else {
      out[0] = static_cast<uint8_t>(b * a / 255);
      out[1] = static_cast<uint8_t>(g * a / 255);
      out[2] = static_cast<uint8_t>(r * a / 255);
    }
    out[3] = static_cast<uint8_t>(a);
  }
  return true;
}

}  // namespace orvel
