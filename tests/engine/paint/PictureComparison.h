#pragma once
// Pictures the engine draws set beside pictures a browser drew of the same input: the score, the
// picture of the differences, and the list that holds each case to its own share of differing
// pixels. The SVG reference cases and the page pictures share it.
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

// A case's row of its difference list: how much of it may differ, and the reason (the rule behind
// the difference, or what is seen).
struct TPictureDifference {
  double Limit = 0;
  std::string Rule;
};

// A difference list: "name limit-percent reason...", one case a line; "#" starts a comment line.
// Adds a test failure for a line without a limit or a reason.
std::map<std::string, TPictureDifference> ReadPictureDifferences(const std::filesystem::path& file);

// Holds a case to its row: its share of differing pixels at most the limit, and not below half the
// limit less 0.05 (the limit is to come down then: a limit far above the share would let a new
// difference, a text drawn over another, pass unseen). A case without a row fails. leastLimit
// raises every limit (and leaves the lower bound out), for a canvas that draws edges otherwise.
// Prints the case's line of the report. Adds test failures.
void ExpectShareOfItsRow(const std::string& name, double share,
                         const std::map<std::string, TPictureDifference>& differences, double leastLimit = 0);

}  // namespace orvel
