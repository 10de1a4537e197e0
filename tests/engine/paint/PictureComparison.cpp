/*
 * Turns pictures into opaque BGRA over white, reads and writes PNG files through the platform
 * image library on Windows and through cairo elsewhere, and scores two pictures with a
 * neighbourhood-tolerant comparison that also writes a picture of the differences. Test cases then
 * check the score against their row of a difference list read from a text file, which both bounds
 * the score and asks for the limit to come down when the score falls well below it.
 */
#include "tests/engine/paint/PictureComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include "platform/gui/Image.h"
#else
#include <cairo.h>
#endif

namespace orvel {
namespace {

// Whether a pixel of one picture is explained by the 3 x 3 neighbourhood of the other.
bool HasNeighbour(const TComparedPicture& other, int32_t x, int32_t y, const uint8_t* pixel) {
  // Channels 0 to 2 only, alpha is ignored. The neighbourhood is clipped at the picture's edges,
  // so a corner pixel sees just 2 x 2. With tolerance 40, a range of 100 to 180 accepts 60 but not
  // 59.
  for (int32_t c = 0; c < 3; ++c) {
    int32_t low = 255;
    int32_t high = 0;
    for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, other.Height - 1); ++ny) {
      for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, other.Width - 1); ++nx) {
        low = std::min<int32_t>(low, other.At(nx, ny)[c]);
        high = std::max<int32_t>(high, other.At(nx, ny)[c]);
      }
    }
    if (pixel[c] < low - kChannelTolerance || pixel[c] > high + kChannelTolerance) return false;
  }
  return true;
}

}  // namespace

TComparedPicture OverWhite(TOrvelPixels pixels) {
  TComparedPicture picture{pixels.Width, pixels.Height, std::move(pixels.Bgra)};
  // Adding 255 - alpha to a premultiplied channel composites it over white: 128,0,0 at alpha 128
  // becomes 255,127,127. For premultiplied input (channel at most alpha) the sum stays within 255.
  // The i + 3 bound skips a trailing partial pixel.
  for (size_t i = 0; i + 3 < picture.Bgra.size(); i += 4) {
    const int32_t transparency = 255 - picture.Bgra[i + 3];
    for (size_t c = 0; c < 3; ++c) picture.Bgra[i + c] = static_cast<uint8_t>(picture.Bgra[i + c] + transparency);
    picture.Bgra[i + 3] = 255;
  }
  return picture;
}

#ifdef _WIN32

// Any image error yields an empty picture, which callers can tell by its zero size.
TComparedPicture ReadPicture(const std::filesystem::path& file) {
  try {
    platform::gui::Bitmap bitmap = platform::gui::LoadBitmapFile("Z:" + file.generic_string());
    return OverWhite({bitmap.width, bitmap.height, std::move(bitmap.pixels)});
  } catch (const platform::gui::EImageError&) {
    return {};
  }
}

bool WritePicture(const TComparedPicture& picture, const std::filesystem::path& file) {
  try {
    platform::gui::SaveBitmapPng({picture.Width, picture.Height, picture.Bgra}, "Z:" + file.generic_string());
    return true;
  } catch (const platform::gui::EImageError&) {
    return false;
  }
}

#else

TComparedPicture ReadPicture(const std::filesystem::path& file) {
  // A PNG that cairo cannot read still returns a surface, in an error status. Only its status is
  // checked, and it is destroyed on both paths, so failure ends in an empty picture.
  cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
  TOrvelPixels pixels;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    // Into premultiplied 32-bit pixels, whatever the file's own format.
    pixels.Width = cairo_image_surface_get_width(surface);
    pixels.Height = cairo_image_surface_get_height(surface);
    cairo_surface_t* converted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.Width, pixels.Height);
    cairo_t* cr = cairo_create(converted);
    cairo_set_source_surface(cr, surface, 0, 0);
    // The SOURCE operator copies pixels, not blends them, into the ARGB32 surface, whose 32-bit
    // words are BGRA in memory on little-endian machines. The flush is needed before the data
    // pointer is read.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(converted);
    const unsigned char* data = cairo_image_surface_get_data(converted);
    const int stride = cairo_image_surface_get_stride(converted);
    pixels.Bgra.reserve(static_cast<size_t>(pixels.Width) * 4 * pixels.Height);
    // Only Width * 4 bytes of each stride-long row are kept, so the result has no row padding.
    for (int32_t row = 0; row < pixels.Height && data != nullptr; ++row) {
      pixels.Bgra.insert(pixels.Bgra.end(), data + static_cast<size_t>(stride) * row,
                         data + static_cast<size_t>(stride) * row + static_cast<size_t>(pixels.Width) * 4);
    }
    cairo_surface_destroy(converted);
  }
  cairo_surface_destroy(surface);
  return OverWhite(std::move(pixels));
}

bool WritePicture(const TComparedPicture& picture, const std::filesystem::path& file) {
  // cairo only reads the pixels here.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      const_cast<uint8_t*>(picture.Bgra.data()), CAIRO_FORMAT_ARGB32, picture.Width, picture.Height, picture.Width * 4);
  const bool written = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

#endif

double CompareAndShow(const TComparedPicture& ours, const TComparedPicture& reference,
                      const std::filesystem::path& diffFile) {
  // The diff takes its size from the reference, and ours must be at least as large. A pixel counts
  // only if one of the two pictures fails to explain the other's pixel.
  TComparedPicture diff{reference.Width, reference.Height, std::vector<uint8_t>(reference.Bgra.size())};
  int64_t differing = 0;
  for (int32_t y = 0; y < reference.Height; ++y) {
    for (int32_t x = 0; x < reference.Width; ++x) {
      const uint8_t* mine = ours.At(x, y);
      const uint8_t* theirs = reference.At(x, y);
      // Equal pixels lie within each other's neighbourhood range; only the others need the search.
      const bool equal = mine[0] == theirs[0] && mine[1] == theirs[1] && mine[2] == theirs[2];
      const bool differs = !equal && (!HasNeighbour(reference, x, y, mine) || !HasNeighbour(ours, x, y, theirs));
      uint8_t* out = &diff.Bgra[(static_cast<size_t>(y) * reference.Width + x) * 4];
      if (differs) {
        ++differing;
        out[0] = 0, out[1] = 0, out[2] = 255;
      } else {
        // Unchanged pixels are faded towards white: 192 + c / 4 maps 0 to 192 and 255 to 255, so
        // red marks stand out.
        for (int32_t c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(192 + theirs[c] / 4);
      }
      out[3] = 255;
    }
  }
  WritePicture(diff, diffFile);
  // The result is a percentage of the reference's pixels: 50 differing pixels out of 100 x 100
  // gives 0.5.
  return 100.0 * static_cast<double>(differing) / (static_cast<double>(reference.Width) * reference.Height);
}

// A file that cannot be opened gives an empty list.
std::map<std::string, TPictureDifference> ReadPictureDifferences(const std::filesystem::path& file) {
  std::map<std::string, TPictureDifference> result;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    TPictureDifference difference;
    // If the limit does not parse, the stream fails, the rule stays empty and the line is
    // reported. A line fully read leaves the stream at eof.
    fields >> name >> difference.Limit;
    std::getline(fields >> std::ws, difference.Rule);
    EXPECT_FALSE(name.empty() || !fields.eof() || difference.Rule.empty()) << file.filename() << ": " << line;
    EXPECT_FALSE(result.contains(name)) << file.filename() << " names " << name << " twice";
    // A duplicate name is reported but still overwrites the earlier row.
    result[name] = difference;
  }
  return result;
}

void ExpectShareOfItsRow(const std::string& name, double share,
                         const std::map<std::string, TPictureDifference>& differences, double leastLimit) {
  const auto row = differences.find(name);
  // leastLimit only raises a row's limit, e.g. a row of 1 under a leastLimit of 3 is held to 3.
  const double limit = row != differences.end() ? std::max(row->second.Limit, leastLimit) : leastLimit;
  std::printf("%-36s %8.2f%% %6.2f%%  %s\n", name.c_str(), share, limit,
              row != differences.end() ? row->second.Rule.c_str() : "(no row)");
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.2f%%", share);
  if (row == differences.end()) {
    ADD_FAILURE() << name << " has no row in its differences.txt: give it its share (" << percent
                  << " of the pixels differ) and the reason";
    return;
  }
  EXPECT_LE(share, limit) << name << ": " << percent << " of the pixels differ from the browser's picture";
  // Only without a raised limit is the lower bound checked: a limit of 2.00 requires a share of at
  // least 0.95.
  if (leastLimit == 0) {
    EXPECT_GE(share, limit / 2 - 0.05) << name << " differs less now (" << percent
                                       << "): bring its limit in differences.txt down";
  }
}

}  // namespace orvel
