#pragma once
// What the Windows sources of the Direct2D canvas share: the platform headers (included before the
// canvas's own, with the windows.h macros that would rename its operations taken away), the records
// behind font and image handles, and small conversions.
#include <windows.h>
// clang-format off: the order matters, d2d1.h before dwrite.h.
#include <d2d1.h>
#include <dwrite_3.h>
#include <wincodec.h>
// clang-format on

#undef CreateFont
#undef DrawText
#undef LoadImage

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/paint/d2d/D2DCanvas.h"
#include "engine/svg/SvgImage.h"

namespace orvel {

struct TOrvelD2DFont {
  TOrvelComPtr<IDWriteTextFormat> TextFormat;
  TOrvelFontMetrics Metrics;  // as CreateFont answered them
  bool SmallCaps = false;     // lower-case letters drawn as capitals at 0.8 of the size
};

// An image: decoded from a file or bytes (Source), pixels given to the canvas (Pixels), or an SVG
// document drawn as vectors (Svg) through the SVG renderer on the canvas. A raster image is drawn
// through a device bitmap made for each render target it is drawn on, so a bitmap never crosses
// targets, and it can always be made again: after the target is recreated, or on another.
struct TOrvelD2DImage : TOrvelCanvasImage {
  std::string Bytes;                      // what Stream reads, for images decoded from bytes
  TOrvelComPtr<IWICStream> Stream;        // lives as long as the decoder reading it
  TOrvelComPtr<IWICBitmapSource> Source;  // 32-bit premultiplied BGRA over frame 0, decoded lazily

  struct TDeviceBitmap {
    uint64_t TargetSerial = 0;
    TOrvelComPtr<ID2D1Bitmap> Bitmap;
  };
  std::vector<TDeviceBitmap> DeviceBitmaps;  // one per target
};

inline D2D1_COLOR_F ToD2DColor(const TOrvelWebColor& color) {
  return {color.R / 255.0f, color.G / 255.0f, color.B / 255.0f, color.A / 255.0f};
}

inline D2D1_RECT_F ToD2DRect(const TOrvelEdgeRect& rect) { return {rect.Left, rect.Top, rect.Right, rect.Bottom}; }

inline D2D1::Matrix3x2F ToD2DMatrix(const TOrvelMatrix& m) {
  return D2D1::Matrix3x2F(m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy);
}

inline TOrvelMatrix FromD2DMatrix(const D2D1_MATRIX_3X2_F& m) { return {m._11, m._12, m._21, m._22, m._31, m._32}; }

inline D2D1_POINT_2F ToD2DPoint(const TOrvelPoint& point) { return {point.X, point.Y}; }

// A path geometry whose figures figures(sink) adds, with the fill mode set before them (Direct2D
// refuses a fill mode set later); null when it cannot be made.
TOrvelComPtr<ID2D1PathGeometry> MakePathGeometry(ID2D1Factory* factory, D2D1_FILL_MODE fillMode,
                                                 const std::function<void(ID2D1GeometrySink*)>& figures);

// The pixels of a WIC bitmap of 32-bit premultiplied BGRA; empty when they cannot be read.
TOrvelPixels ReadWicPixels(IWICBitmap* bitmap);

// The interface U of an object, or null.
template <class U, class T>
TOrvelComPtr<U> QueryAs(T* object) {
  TOrvelComPtr<U> result;
  if (object != nullptr) object->QueryInterface(__uuidof(U), result.OutVoid());
  return result;
}

}  // namespace orvel
