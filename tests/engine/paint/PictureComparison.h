#pragma once
// Pictures the engine draws set beside pictures a browser drew of the same input: the score, the
// picture of the differences, and the list of cases drawn differently on purpose. The SVG reference
// cases and the page pictures share it.
//
// The score forgives antialiasing and one-pixel shifts: a pixel differs only when one of its colour
// channels lies more than kChannelTolerance outside the range that channel takes in the 3 x 3
// neighbourhood of the same place in the other picture, looked at from both pictures. An
// antialiased edge pixel lies between the colours on either side of the edge and a shifted edge
// keeps both colours nearby; a missing or misplaced shape, a wrong colour or a wrong gradient
// counts.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/paint/Canvas.h"

namespace orvel {

inline constexpr int32_t kChannelTolerance = 40;
// The share of differing pixels (in percent) a case may have unless its difference list says more.
inline constexpr double kDefaultDifferenceLimit = 0.5;

// An opaque picture: BGRA pixels, alpha 255, rows without padding.
struct TComparedPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Bgra;
  const uint8_t* At(int32_t x, int32_t y) const { return &Bgra[(static_cast<size_t>(y) * Width + x) * 4]; }
};

// The canvas's pixels (premultiplied) laid over white, as a browser shows a page.
TComparedPicture OverWhite(TOrvelPixels pixels);
// A PNG file over white; an empty picture when it cannot be read.
TComparedPicture ReadPicture(const std::filesystem::path& file);
// Writes a picture as a PNG file; false when it cannot.
bool WritePicture(const TComparedPicture& picture, const std::filesystem::path& file);

// The percentage of differing pixels of two pictures of one size; the picture of the differences
// (differing pixels red over the faded reference) goes to diffFile.
double CompareAndShow(const TComparedPicture& ours, const TComparedPicture& reference,
                      const std::filesystem::path& diffFile);

// A case drawn differently on purpose: how much of it may differ, and the rule behind it.
struct TPictureDifference {
  double Limit = 0;
  std::string Rule;
};

// A difference list: "name limit-percent rule...", one case a line; "#" starts a comment line. Adds
// a test failure for a line without a limit or a rule.
std::map<std::string, TPictureDifference> ReadPictureDifferences(const std::filesystem::path& file);

}  // namespace orvel
