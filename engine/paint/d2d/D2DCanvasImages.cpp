// The Direct2D canvas's images (decoded with the Windows Imaging Component, or given as pixels),
// free-form paths with their fills, strokes and clips, lines, polylines, ellipses and rectangles,
// and drawing into offscreen bitmaps that become images.
#include "engine/paint/d2d/D2DInternal.h"
// (D2DInternal.h first: it includes the Windows headers and takes their macros away.)

#include <algorithm>
#include <type_traits>

#include "engine/base/StrUtils.h"
#include "platform/core/Encoding.h"
#include "platform/core/Files.h"

namespace orvel {

namespace {

// The shortest image file read whole when the imaging component cannot open it.
constexpr size_t kMinImageFileBytes = 12;

// Premultiplied BGRA matches the 32bppPBGRA pixels that RegisterDecoded converts to, and the
// tightly packed Pixels that DeviceBitmap uploads.
D2D1_BITMAP_PROPERTIES DeviceBitmapProperties() {
  // 96 DPI: one device-independent pixel per image pixel, so a bitmap's size is its pixel size.
  return D2D1::BitmapProperties(D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 96, 96);
}

// Replays the recorder's commands into the sink and consumes points in order: Move and Line take
// one point each, Bezier takes three, and Close takes none. For example, Move, Line, Bezier uses
// points 0, 1 and 2 to 4, leaving next at 5. Every figure is begun filled, and a Move made while a
// figure is open ends that figure without closing it.
void AddRecordedPath(const TOrvelPathRecorder& path, ID2D1GeometrySink* sink) {
  const std::span<const TOrvelPoint> points = path.Points();
  size_t next = 0;
  bool figureOpen = false;
  for (const TOrvelPathCommand command : path.Commands()) {
    switch (command) {
      case TOrvelPathCommand::Move:
        if (figureOpen) sink->EndFigure(D2D1_FIGURE_END_OPEN);
        sink->BeginFigure(ToD2DPoint(points[next++]), D2D1_FIGURE_BEGIN_FILLED);
        figureOpen = true;
        break;
      case TOrvelPathCommand::Line:
        sink->AddLine(ToD2DPoint(points[next++]));
        break;
      case TOrvelPathCommand::Bezier:
        sink->AddBezier(
            D2D1::BezierSegment(ToD2DPoint(points[next]), ToD2DPoint(points[next + 1]), ToD2DPoint(points[next + 2])));
        next += 3;
        break;
      case TOrvelPathCommand::Close:
        sink->EndFigure(D2D1_FIGURE_END_CLOSED);
        figureOpen = false;
        break;
    }
  }
  // Direct2D needs every BeginFigure matched by an EndFigure before the sink is closed, so a
  // trailing unclosed figure is ended open here.
  if (figureOpen) sink->EndFigure(D2D1_FIGURE_END_OPEN);
}

}  // namespace

// Only frame 0 is used, so a multi-frame file shows its first frame. The size comes from the frame
// after the converter is set up. On any failure the handle is 0 and the image passed in is
// destroyed with this call.
TOrvelImageHandle TOrvelD2DCanvas::RegisterDecoded(IWICBitmapDecoder* decoder, std::unique_ptr<TOrvelD2DImage> image) {
  // Decoding is lazy: the converter pulls the pixels when the first device bitmap is made.
  TOrvelComPtr<IWICBitmapFrameDecode> frame;
  TOrvelComPtr<IWICFormatConverter> converter;
  if (FAILED(decoder->GetFrame(0, frame.Out())) || FAILED(FImagingFactory->CreateFormatConverter(converter.Out())) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(frame->GetSize(&image->Width, &image->Height))) {
    return 0;
  }
  // The converter becomes the image's source. DeviceBitmap later builds each target's bitmap from
  // it.
  image->Source = TOrvelComPtr<IWICBitmapSource>::Share(converter.Get());
  return FImages.Add(std::move(image));
}

// Resolves the name to a full Windows path and sends .svg names to the SVG loader. It then checks
// the size, tries the imaging component by file name, and finally decodes the file's bytes. It
// returns 0 at the first failing step.
TOrvelImageHandle TOrvelD2DCanvas::LoadImageFile(std::string_view fileName) {
  std::wstring path = platform::Utf8ToWide(fileName);
  // Both separators are accepted in the name, but the path handed to Windows uses backslashes.
  std::replace(path.begin(), path.end(), L'/', L'\\');
  // With a zero-length buffer, the call reports the length including the terminator. The second
  // call returns the length without it, so the resize drops the trailing null. If that call fails
  // it returns 0, full is empty, and the path is kept unchanged.
  if (const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr); length > 0) {
    std::wstring full(length, L'\0');
    full.resize(GetFullPathNameW(path.c_str(), length, full.data(), nullptr));
    if (!full.empty()) path = std::move(full);
  }
  // The extension is tested on the name as given, lower-cased, while the loader gets the resolved
  // path back in UTF-8.
  if (AsciiLowerCase(fileName).ends_with(".svg")) return LoadSvgFile(platform::WideToUtf8(path));
  // Only a file that a picture can be: no device, pipe or folder, nothing longer than a picture's
  // file can be (the imaging component would read it all).
  const std::optional<uint64_t> size = platform::RegularFileSize(platform::WideToUtf8(path));
  // An absent size means the path is not a regular file or could not be examined.
  if (!size || *size > kMaxPictureFileBytes) return 0;
  TOrvelComPtr<IWICBitmapDecoder> decoder;
  // Without an imaging factory this step is skipped and only the byte decoders below are tried.
  if (FImagingFactory && SUCCEEDED(FImagingFactory->CreateDecoderFromFilename(
                             path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand, decoder.Out()))) {
    // A file the component opens but cannot convert falls through to the byte decoders as well.
    if (const TOrvelImageHandle image = RegisterDecoded(decoder.Get(), std::make_unique<TOrvelD2DImage>())) {
      return image;
    }
  }
  // What the imaging component cannot open by name goes through the decoders of encoded bytes: its
  // stream decoder, the WebP library and our own raster readers, so a file shows as its bytes would
  // in a data: URI.
  std::string bytes;
  // A read failure is reported as EFileError and becomes handle 0.
  try {
    bytes = platform::ReadRegularFileBytes(platform::WideToUtf8(path), kMaxPictureFileBytes);
  } catch (const platform::EFileError&) {
    return 0;
  }
  // Nothing shorter holds the signature of a format we read.
  return bytes.size() < kMinImageFileBytes ? 0 : LoadImageBytes(bytes);
}

// The byte count must fit the DWORD length that InitializeFromMemory takes, so anything past
// UINT32_MAX is refused.
TOrvelImageHandle TOrvelD2DCanvas::LoadImageStream(std::string_view bytes) {
  if (!FImagingFactory || bytes.empty() || bytes.size() > UINT32_MAX) return 0;
  // The image keeps its own copy of the bytes, which its decoder reads until the image goes.
  auto image = std::make_unique<TOrvelD2DImage>();
  // The stream is pointed at this buffer, so Bytes must not be resized or reassigned while the
  // stream lives. If a later step fails, the image is freed together with its stream and bytes.
  image->Bytes.assign(bytes);
  TOrvelComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(FImagingFactory->CreateStream(image->Stream.Out())) ||
      FAILED(image->Stream->InitializeFromMemory(reinterpret_cast<BYTE*>(image->Bytes.data()),
                                                 static_cast<DWORD>(image->Bytes.size()))) ||
      FAILED(FImagingFactory->CreateDecoderFromStream(image->Stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                      decoder.Out()))) {
    return 0;
  }
  // A failure here also frees the image, its stream and its bytes, and yields 0.
  return RegisterDecoded(decoder.Get(), std::move(image));
}

TOrvelImageHandle TOrvelD2DCanvas::CreateImage(int32_t width, int32_t height, const uint8_t* pixels, int32_t stride) {
  return FImages.AddCopy(width, height, pixels, stride);
}

// The pixels are moved into the image table.
TOrvelImageHandle TOrvelD2DCanvas::AdoptImage(TOrvelPixels&& pixels) { return FImages.AddPixels(std::move(pixels)); }

void TOrvelD2DCanvas::ReleaseImage(TOrvelImageHandle image) { FImages.Release(image); }

void TOrvelD2DCanvas::GetImageSize(TOrvelImageHandle image, float& width, float& height) {
  FImages.GetSize(image, width, height);
}

// Direct2D bitmaps belong to the target that made them, so each image caches one bitmap per
// target, keyed by the target's serial. The lookup is a linear search over the entries for this
// image.
ID2D1Bitmap* TOrvelD2DCanvas::DeviceBitmap(TOrvelD2DImage& image) {
  TOrvelD2DTarget& target = Current();
  for (const TOrvelD2DImage::TDeviceBitmap& entry : image.DeviceBitmaps) {
    if (entry.TargetSerial == target.Serial) return entry.Bitmap.Get();
  }
  TOrvelComPtr<ID2D1Bitmap> bitmap;
  const D2D1_BITMAP_PROPERTIES properties = DeviceBitmapProperties();
  // The decoded source wins over raw pixels. If the image has neither, no bitmap is created and a
  // null entry is cached.
  if (image.Source) {
    target.Target->CreateBitmapFromWicBitmap(image.Source.Get(), &properties, bitmap.Out());
  } else if (!image.Pixels.empty()) {
    // The stride of width * 4 assumes the pixels are tightly packed BGRA rows.
    target.Target->CreateBitmap(D2D1::SizeU(image.Width, image.Height), image.Pixels.data(), image.Width * 4,
                                &properties, bitmap.Out());
  }
  // A failure is kept too: a picture too large for the target is not decoded again on every draw.
  image.DeviceBitmaps.push_back({target.Serial, bitmap});
  // The result is null when creation failed, and callers check for that before drawing.
  return image.DeviceBitmaps.back().Bitmap.Get();
}

// SVG images are drawn as vectors. Other images are stretched to the rectangle from Snap at full
// opacity with linear filtering, and missing images or targets draw nothing.
void TOrvelD2DCanvas::DrawImage(TOrvelImageHandle image, float x, float y, float w, float h) {
  TOrvelD2DTarget& target = Current();
  TOrvelD2DImage* record = FImages.Find(image);
  if (record == nullptr || !target.Target) return;
  if (record->Svg) return DrawSvgImage(*record, x, y, w, h);
  if (ID2D1Bitmap* bitmap = DeviceBitmap(*record)) {
    target.Target->DrawBitmap(bitmap, ToD2DRect(Snap(x, y, w, h)), 1.0f, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR);
  }
}

void TOrvelD2DCanvas::DrawImageTiled(TOrvelImageHandle image, float x, float y, float tileW, float tileH, float areaX,
                                     float areaY, float areaW, float areaH) {
  TOrvelD2DTarget& target = Current();
  TOrvelD2DImage* record = FImages.Find(image);
  // Vectors are rendered once into a bitmap to repeat, or else tile by tile, cut at the tiles.
  if (record != nullptr && record->Svg) {
    // The SVG case is sent off before the checks below, so DrawSvgTiles handles the tile sizes and
    // the missing-target case itself.
    return DrawSvgTiles(*this, FImages, image, x, y, tileW, tileH, areaX, areaY, areaW, areaH);
  }
  // Writing !(tileW > 0) rejects NaN as well as zero and negatives. A 0 x 0 image is refused
  // because its size divides the tile scale below.
  if (record == nullptr || !target.Target || !(tileW > 0) || !(tileH > 0) || record->Width == 0 ||
      record->Height == 0) {
    return;
  }
  ID2D1Bitmap* bitmap = DeviceBitmap(*record);
  if (bitmap == nullptr) return;
  // One tile is the bitmap scaled to tileW x tileH with its corner at (x, y); the brush repeats it.
  TOrvelComPtr<ID2D1BitmapBrush> brush;
  // The scale is applied before the translation. For example, a 20 x 10 image with 40 x 40 tiles
  // at (5, 5) is scaled by 2 and 4, then shifted. Tile corners then fall at 5, 45, 85 and so on
  // along each axis, and also at -35 going the other way.
  const D2D1_BRUSH_PROPERTIES placement = D2D1::BrushProperties(
      1.0f,
      D2D1::Matrix3x2F::Scale(tileW / static_cast<float>(record->Width), tileH / static_cast<float>(record->Height)) *
          D2D1::Matrix3x2F::Translation(x, y));
  if (FAILED(target.Target->CreateBitmapBrush(bitmap,
                                              D2D1::BitmapBrushProperties(D2D1_EXTEND_MODE_WRAP, D2D1_EXTEND_MODE_WRAP,
                                                                          D2D1_BITMAP_INTERPOLATION_MODE_LINEAR),
                                              placement, brush.Out()))) {
    return;
  }
  // Only the area is painted. The tile grid is fixed by (x, y) rather than by the area's corner,
  // so the area can begin partway through a tile.
  target.Target->FillRectangle(ToD2DRect(Snap(areaX, areaY, areaW, areaH)), brush.Get());
}

// Each target keeps its own path recorder, so a path begun while one offscreen target is current
// is not seen by another.
void TOrvelD2DCanvas::BeginPath() { Current().Path.Begin(); }

void TOrvelD2DCanvas::MoveTo(float x, float y) { Current().Path.MoveTo(x, y); }

void TOrvelD2DCanvas::LineTo(float x, float y) { Current().Path.LineTo(x, y); }

void TOrvelD2DCanvas::BezierTo(float x1, float y1, float x2, float y2, float x, float y) {
  Current().Path.BezierTo(x1, y1, x2, y2, x, y);
}

void TOrvelD2DCanvas::ClosePath() { Current().Path.Close(); }

void TOrvelD2DCanvas::DiscardPath() { Current().Path.Clear(); }

// Converts the recorded path into a geometry and clears the recorder, so every fill, stroke or
// clip consumes the path. The recorder is cleared even when building the geometry fails.
TOrvelComPtr<ID2D1PathGeometry> TOrvelD2DCanvas::TakePath(uint8_t fillRule) {
  TOrvelPathRecorder& path = Current().Path;
  if (!path.IsOpen()) return nullptr;
  // Any rule other than even-odd is treated as non-zero winding.
  const D2D1_FILL_MODE mode = fillRule == kFillRuleEvenOdd ? D2D1_FILL_MODE_ALTERNATE : D2D1_FILL_MODE_WINDING;
  TOrvelComPtr<ID2D1PathGeometry> geometry =
      MakePathGeometry(FFactory.Get(), mode, [&](ID2D1GeometrySink* sink) { AddRecordedPath(path, sink); });
  path.Clear();
  return geometry;
}

// With a transparent stroke, only the fill step below runs.
void TOrvelD2DCanvas::FillPath(const TOrvelWebColor& color, uint8_t fillRule) {
  FillAndStrokePath(color, TOrvelWebColor::Transparent(), 0, fillRule);
}

// Strokes ignore the fill rule, so any rule would do here.
void TOrvelD2DCanvas::StrokePath(const TOrvelWebColor& color, float width) {
  FillAndStrokePath(TOrvelWebColor::Transparent(), color, width, kFillRuleNonZero);
}

// The path is taken before the colors are checked, so it is consumed even when both colors are
// transparent. The fill is drawn first so that the stroke lies over its edge. The one shared brush
// is recolored before each draw.
void TOrvelD2DCanvas::FillAndStrokePath(const TOrvelWebColor& fillColor, const TOrvelWebColor& strokeColor, float width,
                                        uint8_t fillRule) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target) return;
  const TOrvelComPtr<ID2D1PathGeometry> geometry = TakePath(fillRule);
  if (!geometry) return;
  if (fillColor.A != 0) {
    SetBrushColor(fillColor);
    target.Target->FillGeometry(geometry.Get(), target.Brush.Get());
  }
  if (strokeColor.A != 0) {
    // The stroke style depends on the width, so it is built for each stroke.
    const TOrvelComPtr<ID2D1StrokeStyle> style = CreateCurrentStrokeStyle(width);
    SetBrushColor(strokeColor);
    target.Target->DrawGeometry(geometry.Get(), target.Brush.Get(), width, style.Get());
  }
}

// Each clip is either a cheap axis-aligned clip or a geometry layer, and the kind is recorded in
// the target's states alongside it.
void TOrvelD2DCanvas::ClipToPath(uint8_t fillRule) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target) return;
  // A rectangle along the axes of the device (an SVG viewport, a pattern tile, a rectangular clip
  // path) clips without a layer, which is much cheaper.
  D2D1::Matrix3x2F transform;
  target.Target->GetTransform(&transform);
  if (const std::optional<TOrvelEdgeRect> rect = target.Path.AsRectangle();
      rect && transform._12 == 0 && transform._21 == 0) {
    // The rectangle consumes the path just as TakePath would. The fill rule does not matter for a
    // single rectangle.
    target.Path.Clear();
    target.Target->PushAxisAlignedClip(ToD2DRect(*rect), D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
    target.States.Pushed(TOrvelPushKind::AxisClip);
    return;
  }
  const TOrvelComPtr<ID2D1PathGeometry> geometry = TakePath(fillRule);
  if (!geometry) return;
  // The content bounds are made large enough never to cut anything, so only the geometric mask
  // clips.
  constexpr D2D1_RECT_F kEverything{-1000000000, -1000000000, 1000000000, 1000000000};
  target.Target->PushLayer(
      D2D1::LayerParameters(kEverything, geometry.Get(), D2D1_ANTIALIAS_MODE_PER_PRIMITIVE, D2D1::IdentityMatrix(),
                            1.0f, nullptr, D2D1_LAYER_OPTIONS_INITIALIZE_FOR_CLEARTYPE),
      nullptr);
  target.States.Pushed(TOrvelPushKind::PathClip);
}

// The bounds come without a world transform, in the path's own coordinates. The brush is asked for
// bounding-box units (true).
template <class TLayer>
void TOrvelD2DCanvas::FillPathGradient(const TLayer& gradient, uint8_t fillRule) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target) return;
  const TOrvelComPtr<ID2D1PathGeometry> geometry = TakePath(fillRule);
  if (!geometry) return;
  D2D1_RECT_F bounds{};
  if (FAILED(geometry->GetBounds(nullptr, &bounds))) return;
  // A gradient in the unit square of the shape's bounding box carries the transform onto the box.
  if (const TOrvelComPtr<ID2D1Brush> brush =
          CreateGradientBrush(gradient, true, {bounds.left, bounds.top, bounds.right, bounds.bottom})) {
    target.Target->FillGeometry(geometry.Get(), brush.Get());
  }
}

// Stroke gradients span the widened bounds, that is the outline grown by the width and style.
// Passing false means they are not in bounding-box units. The path is consumed with the non-zero
// rule, which strokes ignore.
template <class TLayer>
void TOrvelD2DCanvas::StrokePathGradient(const TLayer& gradient, float width) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target) return;
  const TOrvelComPtr<ID2D1PathGeometry> geometry = TakePath(kFillRuleNonZero);
  if (!geometry) return;
  const TOrvelComPtr<ID2D1StrokeStyle> style = CreateCurrentStrokeStyle(width);
  D2D1_RECT_F bounds{};
  if (FAILED(geometry->GetWidenedBounds(width, style.Get(), nullptr, D2D1_DEFAULT_FLATTENING_TOLERANCE, &bounds))) {
    return;
  }
  if (const TOrvelComPtr<ID2D1Brush> brush =
          CreateGradientBrush(gradient, false, {bounds.left, bounds.top, bounds.right, bounds.bottom})) {
    target.Target->DrawGeometry(geometry.Get(), brush.Get(), width, style.Get());
  }
}

// The four gradient entry points differ only in the layer type each instantiates the templates
// with.
void TOrvelD2DCanvas::FillPathLinearGradient(const TOrvelLinearGradientLayer& gradient, uint8_t fillRule) {
  FillPathGradient(gradient, fillRule);
}

void TOrvelD2DCanvas::FillPathRadialGradient(const TOrvelRadialGradientLayer& gradient, uint8_t fillRule) {
  FillPathGradient(gradient, fillRule);
}

void TOrvelD2DCanvas::StrokePathLinearGradient(const TOrvelLinearGradientLayer& gradient, float width) {
  StrokePathGradient(gradient, width);
}

void TOrvelD2DCanvas::StrokePathRadialGradient(const TOrvelRadialGradientLayer& gradient, float width) {
  StrokePathGradient(gradient, width);
}

// The box is turned into a center and radii without Snap. For example, x=10, y=20, w=40, h=30
// gives center (30, 35) and radii 20 and 15.
void TOrvelD2DCanvas::FillEllipse(float x, float y, float w, float h, const TOrvelWebColor& color) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target || color.A == 0) return;
  SetBrushColor(color);
  target.Target->FillEllipse(D2D1::Ellipse(D2D1::Point2F(x + w / 2, y + h / 2), w / 2, h / 2), target.Brush.Get());
}

void TOrvelD2DCanvas::StrokeEllipse(float x, float y, float w, float h, const TOrvelWebColor& color, float width) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target || color.A == 0) return;
  SetBrushColor(color);
  target.Target->DrawEllipse(D2D1::Ellipse(D2D1::Point2F(x + w / 2, y + h / 2), w / 2, h / 2), target.Brush.Get(),
                             width);
}

// Unlike ellipses, rectangle outlines go through Snap, as images do.
void TOrvelD2DCanvas::StrokeRect(float x, float y, float w, float h, const TOrvelWebColor& color, float width) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target || color.A == 0) return;
  SetBrushColor(color);
  target.Target->DrawRectangle(ToD2DRect(Snap(x, y, w, h)), target.Brush.Get(), width);
}

void TOrvelD2DCanvas::DrawLine(float x1, float y1, float x2, float y2, const TOrvelWebColor& color, float width,
                               uint8_t style) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target || color.A == 0) return;
  // Without its dotted or dashed style the line is drawn plain.
  const std::optional<TOrvelStrokeStyle> dashes = LineStrokeStyle(style);
  // A null stroke style makes Direct2D draw a solid line.
  const TOrvelComPtr<ID2D1StrokeStyle> strokeStyle = dashes ? CreateStrokeStyle(*dashes) : nullptr;
  SetBrushColor(color);
  target.Target->DrawLine(D2D1::Point2F(x1, y1), D2D1::Point2F(x2, y2), target.Brush.Get(), width, strokeStyle.Get());
}

// Fewer than two points draws nothing. The figure is begun hollow and ended open, so it is only
// stroked and never joined back to its first point.
void TOrvelD2DCanvas::DrawPolyline(std::span<const TOrvelPoint> points, const TOrvelWebColor& color, float width) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target || color.A == 0 || points.size() < 2) return;
  const TOrvelComPtr<ID2D1PathGeometry> geometry =
      MakePathGeometry(FFactory.Get(), D2D1_FILL_MODE_WINDING, [&](ID2D1GeometrySink* sink) {
        sink->BeginFigure(ToD2DPoint(points.front()), D2D1_FIGURE_BEGIN_HOLLOW);
        for (const TOrvelPoint& point : points.subspan(1)) sink->AddLine(ToD2DPoint(point));
        sink->EndFigure(D2D1_FIGURE_END_OPEN);
      });
  const TOrvelComPtr<ID2D1StrokeStyle> style = CreateStrokeStyle(PolylineStrokeStyle());
  // If either the geometry or the stroke style could not be made, nothing is drawn.
  if (!geometry || !style) return;
  SetBrushColor(color);
  target.Target->DrawGeometry(geometry.Get(), target.Brush.Get(), width, style.Get());
}

// The offscreen image is later drawn on the current target, so its sides are checked against that
// target's maximum bitmap size. Nesting is capped at kMaxOffscreenDepth. The new target has
// drawing started on it before it joins FOffscreen.
bool TOrvelD2DCanvas::BeginOffscreen(int32_t width, int32_t height) {
  const TOrvelD2DTarget& current = Current();
  // The image will be drawn on the current target, so it must fit a bitmap of it.
  if (!current.Target || FOffscreen.size() >= kMaxOffscreenDepth || width <= 0 || height <= 0) return false;
  const UINT32 maxSide = current.Target->GetMaximumBitmapSize();
  if (static_cast<UINT32>(width) > maxSide || static_cast<UINT32>(height) > maxSide) return false;
  std::unique_ptr<TOrvelD2DTarget> target = MakeBitmapTarget(width, height);
  if (!target) return false;
  StartDrawing(*target, 1);
  FOffscreen.push_back(std::move(target));
  return true;
}

// FOffscreen must not be empty. The innermost target is removed and its pushed clips and layers
// are unwound before EndDraw. Its serial's cached device bitmaps are dropped because no drawing
// will use them again. The target is returned so its pixels can still be read.
std::unique_ptr<TOrvelD2DTarget> TOrvelD2DCanvas::FinishOffscreen() {
  std::unique_ptr<TOrvelD2DTarget> target = std::move(FOffscreen.back());
  FOffscreen.pop_back();
  UnwindAll(*target);
  target->Target->EndDraw();
  DropDeviceBitmaps(target->Serial);
  return target;
}

// Ends every nested offscreen target, innermost first, and makes no images from them.
void TOrvelD2DCanvas::AbandonOffscreen() {
  while (!FOffscreen.empty()) FinishOffscreen();
}

// With no offscreen target open this returns 0. Otherwise the finished target's bitmap pixels
// become a new image, and the target is destroyed when this returns.
TOrvelImageHandle TOrvelD2DCanvas::EndOffscreen() {
  if (FOffscreen.empty()) return 0;
  const std::unique_ptr<TOrvelD2DTarget> target = FinishOffscreen();
  return FImages.AddPixels(ReadWicPixels(target->Bitmap.Get()));
}

}  // namespace orvel
