#pragma once
// Orvel.DataUri: the payload of data: URIs, and decoded raster images turned into the
// premultiplied BGRA rows that the canvas takes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// Appends the bytes of s from the 1-based position start on, with every "%" followed by two
// hexadecimal digits replaced by the byte they give. Every other byte, a lone "%" and "+"
// included, is copied as it is.
void PercentDecodeToStream(std::string& stream, std::string_view s, int32_t start);

// Decodes a data: URI into data. A URI holding ";base64," (anywhere, case-sensitive) has the text
// after it Base64-decoded leniently: bytes outside the alphabet are skipped and the data ends
// with the first group that holds "=" padding. Otherwise the URI must start with "data:" and
// hold a ","; the text after the first "," is percent-decoded. False, with data empty, when
// nothing was decoded.
bool DecodeDataUri(std::string_view uri, std::string& data);

// A decoded raster image: Width x Height pixels, row by row from the top without padding,
// four 16-bit values each (red, green, blue, alpha).
struct TOrvelImageView {
  int32_t Width = 0;
  int32_t Height = 0;
  const uint16_t* Pixels = nullptr;  // 4 x Width x Height values; owned by the image
};

// The image as rows of premultiplied BGRA bytes (stride 4 x width, alpha 0 makes the pixel all
// zero). Width and height are the image's; nothing is made (pixels empty, false) when either is
// below 1 or the block would be larger than memory can address.
bool ImageToPremultipliedBgra(const TOrvelImageView& image, std::vector<uint8_t>& pixels, int32_t& width,
                              int32_t& height, int32_t& stride);

}  // namespace orvel
