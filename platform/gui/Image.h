#pragma once
// A picture on a form, decoded by the Windows Imaging Component (PNG, and whatever else it
// reads), drawn stretched to the control or centred, blended over the form's background where
// the picture is transparent, scaled smoothly or by nearest pixel.
#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/gui/CustomControl.h"

namespace platform::gui {

class EImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Premultiplied BGRA pixels, rows without padding.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  bool Empty() const { return width == 0 || height == 0; }
};

// Decodes the first frame of an image file; throws EImageError with the path on failure.
Bitmap LoadBitmapFile(std::string_view path);
// `source` scaled to width × height, smoothly (Fant) or by nearest pixel.
Bitmap ScaleBitmap(const Bitmap& source, int width, int height, bool smooth);
// The header of a 32-bit DIB of width × height whose rows run from the top, as Bitmap's do.
BITMAPINFO TopDownBitmapInfo(int width, int height);
// A 32-bit top-down DIB section holding the pixels; the caller owns it.
HBITMAP CreateBitmapHandle(const Bitmap& bitmap);
// Encodes the pixels as a PNG file; throws EImageError.
void SaveBitmapPng(const Bitmap& bitmap, std::string_view path);

class Image : public CustomControl {
 public:
  Image(Form& form, const ControlLayout& layout);

  // Loads the picture; throws EImageError (the picture is then empty).
  void LoadFromFile(std::string_view path);
  void Clear();
  bool Empty() const { return picture_.Empty(); }
  const Bitmap& Picture() const { return picture_; }

  bool stretch = true;      // fill the control; else drawn at its size, centred
  bool transparent = true;  // transparent pixels show the form; else white
  bool smooth = true;       // smooth scaling; else nearest pixel

 protected:
  void Paint(HDC dc, const RECT& clip) override;
  void Resize() override { scaled_ = {}; }

 private:
  Bitmap picture_;
  Bitmap scaled_;  // picture_ at the size last drawn
};

}  // namespace platform::gui
