#pragma once
// Painting on the Direct2D canvas into its own bitmap and reading the pixels back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/paint/d2d/D2DCanvas.h"

namespace orvel::d2d_test {

inline const TOrvelWebColor kRed = TOrvelWebColor::Create(255, 0, 0, 255);
inline const TOrvelWebColor kGreen = TOrvelWebColor::Create(0, 255, 0, 255);
inline const TOrvelWebColor kBlue = TOrvelWebColor::Create(0, 0, 255, 255);
inline const TOrvelWebColor kBlack = TOrvelWebColor::Create(0, 0, 0, 255);
inline const TOrvelWebColor kWhite = TOrvelWebColor::Create(255, 255, 255, 255);

// One premultiplied pixel.
struct TBgra {
  uint8_t B = 0, G = 0, R = 0, A = 0;
  bool operator==(const TBgra&) const = default;
  bool IsClear() const { return A == 0; }
};
std::ostream& operator<<(std::ostream& out, const TBgra& pixel);

inline TBgra Opaque(const TOrvelWebColor& c) { return {c.B, c.G, c.R, 255}; }

// The premultiplied BGRA bytes of w x h pixels of one colour.
std::vector<uint8_t> SolidPixels(int32_t w, int32_t h, const TOrvelWebColor& color);

// A file of the build folder: pictures to look at and files made for a test. As the test program
// under Wine sees it.
std::string ArtifactPath(const std::string& name);

class CanvasTest : public testing::Test {
 protected:
  // Paints w x h device pixels at the device scale with draw, then reads them back. The paint must
  // end without an error from Direct2D.
  void Paint(int32_t w, int32_t h, float scale, const std::function<void()>& draw);
  TBgra At(int32_t x, int32_t y) const;
  // The pixels of row y (or column x) from one position to another, as "." for clear and "#" for
  // anything drawn.
  std::string Row(int32_t y, int32_t fromX, int32_t toX) const;
  std::string Column(int32_t x, int32_t fromY, int32_t toY) const;
  // Saves the last paint as a PNG file in the build folder.
  void SaveArtifact(const std::string& name) const;

  TOrvelD2DCanvas canvas;
  TOrvelPixels pixels;
};

}  // namespace orvel::d2d_test
