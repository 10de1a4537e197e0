// The Direct2D canvas: targets and their life, saved levels with clips and layers, masks, solid and
// rounded fills, gradients, borders and stroke styles. Text is in D2DCanvasText.cpp; images, paths,
// shapes and offscreen drawing in D2DCanvasImages.cpp.
#include "engine/paint/d2d/D2DInternal.h"
// (D2DInternal.h first: it includes the Windows headers and takes their macros away.)

#include <cmath>
#include <type_traits>

#include "engine/paint/GradientShading.h"
#include "engine/paint/d2d/WebP.h"
#include "platform/core/Encoding.h"

namespace orvel {

// CreateStrokeStyle casts the engine's cap, join and dash values straight to Direct2D's enums, so
// each engine value must equal its Direct2D counterpart; these checks stop the build when one does
// not.
static_assert(static_cast<int>(TOrvelCapStyle::Flat) == D2D1_CAP_STYLE_FLAT);
static_assert(static_cast<int>(TOrvelCapStyle::Square) == D2D1_CAP_STYLE_SQUARE);
static_assert(static_cast<int>(TOrvelCapStyle::Round) == D2D1_CAP_STYLE_ROUND);
static_assert(static_cast<int>(TOrvelJoinStyle::Miter) == D2D1_LINE_JOIN_MITER);
static_assert(static_cast<int>(TOrvelJoinStyle::Bevel) == D2D1_LINE_JOIN_BEVEL);
static_assert(static_cast<int>(TOrvelJoinStyle::Round) == D2D1_LINE_JOIN_ROUND);
static_assert(static_cast<int>(TOrvelJoinStyle::MiterOrBevel) == D2D1_LINE_JOIN_MITER_OR_BEVEL);
static_assert(static_cast<int>(TOrvelDashStyle::Solid) == D2D1_DASH_STYLE_SOLID);
static_assert(static_cast<int>(TOrvelDashStyle::Dash) == D2D1_DASH_STYLE_DASH);
static_assert(static_cast<int>(TOrvelDashStyle::Dot) == D2D1_DASH_STYLE_DOT);
static_assert(static_cast<int>(TOrvelDashStyle::Custom) == D2D1_DASH_STYLE_CUSTOM);

namespace {

// Direct2D's word that the target must be made anew (the display device was lost).
constexpr HRESULT kRecreateTarget = static_cast<HRESULT>(D2DERR_RECREATE_TARGET);

// The content bounds of opacity and mask layers: everything that can be drawn.
constexpr D2D1_RECT_F kLayerBounds{-1000000, -1000000, 1000000, 1000000};

// Every target, screen or bitmap, uses premultiplied BGRA at 96 DPI. One device-independent unit
// is then one pixel before the scale that StartDrawing sets, and the mask and shaded-gradient
// bitmaps below are made in the same format.
D2D1_RENDER_TARGET_PROPERTIES TargetProperties() {
  return D2D1::RenderTargetProperties(D2D1_RENDER_TARGET_TYPE_DEFAULT,
                                      D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 96,
                                      96, D2D1_RENDER_TARGET_USAGE_NONE, D2D1_FEATURE_LEVEL_DEFAULT);
}

}  // namespace

// Builds a path geometry from whatever figures the callback adds to the sink. The holder is empty
// when there is no factory or when creating, opening or closing the path fails, so callers test it
// before drawing.
TOrvelComPtr<ID2D1PathGeometry> MakePathGeometry(ID2D1Factory* factory, D2D1_FILL_MODE fillMode,
                                                 const std::function<void(ID2D1GeometrySink*)>& figures) {
  TOrvelComPtr<ID2D1PathGeometry> path;
  if (factory == nullptr || FAILED(factory->CreatePathGeometry(path.Out()))) return {};
  TOrvelComPtr<ID2D1GeometrySink> sink;
  if (FAILED(path->Open(sink.Out()))) return {};
  sink->SetFillMode(fillMode);
  figures(sink.Get());
  if (FAILED(sink->Close())) return {};
  return path;
}

// Creates the Direct2D, DirectWrite and imaging factories. Any of them may fail and stay empty:
// CreateResources then makes no target, and MakeBitmapTarget returns null without an imaging
// factory.
TOrvelD2DCanvas::TOrvelD2DCanvas() {
  // The size bound at BeginDraw until SetSize says otherwise.
  FDCContext.Width = 800;
  FDCContext.Height = 600;
  D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr, FFactory.OutVoid());
  TOrvelComPtr<IUnknown> writeFactory;
  // The shared factory comes back as IUnknown and is queried for IDWriteFactory; when either step
  // fails, FWriteFactory stays empty, which the destructor checks.
  if (SUCCEEDED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory), writeFactory.Out()))) {
    FWriteFactory = QueryAs<IDWriteFactory>(writeFactory.Get());
  }
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                   FImagingFactory.OutVoid());
  SetWebPDecoder(WebPDecoder());
  CreateResources();
}

TOrvelD2DCanvas::~TOrvelD2DCanvas() {
  // One by one while the canvas is whole: an SVG image releases its images and font through it.
  FImages.ReleaseAll();
  AbandonOffscreen();
  // Nothing may use the web fonts' loader once it is unregistered.
  FFonts.clear();
  FWebFontCollection.Reset();
  FWebFonts.clear();
  if (FWebFontLoader && FWriteFactory) FWriteFactory->UnregisterFontFileLoader(FWebFontLoader.Get());
}

// Makes the DC target and its black solid brush anew. It first drops the device bitmaps made for
// the old target's serial and the old target itself. On any failure FDCTarget stays empty and
// BeginDraw starts no drawing.
void TOrvelD2DCanvas::CreateResources() {
  DropDeviceBitmaps(FDCContext.Serial);
  FDCContext.Brush.Reset();
  FDCContext.Target.Reset();
  FDCTarget.Reset();
  if (!FFactory) return;
  const D2D1_RENDER_TARGET_PROPERTIES properties = TargetProperties();
  if (FAILED(FFactory->CreateDCRenderTarget(&properties, FDCTarget.Out()))) return;
  TOrvelComPtr<ID2D1SolidColorBrush> brush;
  if (FAILED(FDCTarget->CreateSolidColorBrush(D2D1::ColorF(0, 0, 0, 1), brush.Out()))) {
    FDCTarget.Reset();
    return;
  }
  // The context holds its own reference to the same DC target as a generic render target, so the
  // drawing code treats it like a bitmap target; the fresh serial tells device bitmaps made for
  // this target from those of the one it replaced.
  FDCContext.Target = TOrvelComPtr<ID2D1RenderTarget>::Share(FDCTarget.Get());
  FDCContext.Brush = brush;
  FDCContext.Serial = ++FLastSerial;
}

// Makes a premultiplied BGRA WIC bitmap of the given size, with a render target and a black brush
// that draw into it. The result is null for a missing factory, a side that is not above zero, or
// any failed creation. Each target takes a fresh serial, by which device bitmaps are kept per
// target.
std::unique_ptr<TOrvelD2DTarget> TOrvelD2DCanvas::MakeBitmapTarget(int32_t width, int32_t height) {
  if (!FFactory || !FImagingFactory || width <= 0 || height <= 0) return nullptr;
  auto target = std::make_unique<TOrvelD2DTarget>();
  if (FAILED(FImagingFactory->CreateBitmap(static_cast<UINT>(width), static_cast<UINT>(height),
                                           GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad,
                                           target->Bitmap.Out()))) {
    return nullptr;
  }
  const D2D1_RENDER_TARGET_PROPERTIES properties = TargetProperties();
  if (FAILED(FFactory->CreateWicBitmapRenderTarget(target->Bitmap.Get(), &properties, target->Target.Out())) ||
      FAILED(target->Target->CreateSolidColorBrush(D2D1::ColorF(0, 0, 0, 1), target->Brush.Out()))) {
    return nullptr;
  }
  target->Serial = ++FLastSerial;
  target->Width = width;
  target->Height = height;
  return target;
}

// Empties the target's saved levels and path, then opens drawing with the scale as the base
// transform. At scale 1.5, for example, a box 10 units wide covers 15 pixels. Only a bitmap target
// is cleared to transparent; the DC target is drawn over.
void TOrvelD2DCanvas::StartDrawing(TOrvelD2DTarget& target, float scale) {
  target.States = {};
  target.Path.Clear();
  target.SnapScale = scale;
  ID2D1RenderTarget* rt = target.Target.Get();
  rt->BeginDraw();
  rt->SetAntialiasMode(D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
  // ClearType needs an opaque background to blend against, which a bitmap does not have.
  rt->SetTextAntialiasMode(target.Bitmap ? D2D1_TEXT_ANTIALIAS_MODE_GRAYSCALE : D2D1_TEXT_ANTIALIAS_MODE_CLEARTYPE);
  rt->SetTransform(D2D1::Matrix3x2F::Scale(scale, scale));
  if (target.Bitmap) rt->Clear(D2D1::ColorF(0, 0, 0, 0));
}

// Binds the DC target to the DC over the size SetSize gave, 800 by 600 until then. A lost device
// is answered once: the resources are made anew and the bind is tried again. If there is no target
// or the bind still fails, StartDrawing is not called.
void TOrvelD2DCanvas::BeginDraw(TOrvelDC dc) {
  AbandonOffscreen();
  FScreen = &FDCContext;
  if (!FDCTarget) return;
  const RECT area{0, 0, FDCContext.Width, FDCContext.Height};
  HRESULT result = FDCTarget->BindDC(reinterpret_cast<HDC>(dc), &area);
  if (result == kRecreateTarget) {
    CreateResources();
    if (FDCTarget) result = FDCTarget->BindDC(reinterpret_cast<HDC>(dc), &area);
  }
  if (FAILED(result)) return;
  StartDrawing(FDCContext, FScale);
}

// Draws into a new bitmap target of the given size. The previous bitmap target is dropped, with
// its device bitmaps, only once the new one exists, so a failed creation returns false and leaves
// the old bitmap for ReadBitmap and SaveBitmapPng.
bool TOrvelD2DCanvas::BeginDrawBitmap(int32_t width, int32_t height) {
  AbandonOffscreen();
  std::unique_ptr<TOrvelD2DTarget> target = MakeBitmapTarget(width, height);
  if (!target) return false;
  if (FBitmapContext) DropDeviceBitmaps(FBitmapContext->Serial);
  FBitmapContext = std::move(target);
  FScreen = FBitmapContext.get();
  StartDrawing(*FScreen, FScale);
  return true;
}

void TOrvelD2DCanvas::EndDraw() {
  AbandonOffscreen();
  // FScreen is dereferenced without a check, so BeginDraw or BeginDrawBitmap must have run before
  // EndDraw.
  TOrvelD2DTarget& screen = *FScreen;
  if (!screen.Target) return;
  // Pushes left open would fail the whole paint; what was drawn inside them stays.
  UnwindAll(screen);
  screen.Path.Clear();
  // Kept in FEndDrawResult so that the caller can learn how the paint ended, whatever target it
  // used.
  const HRESULT result = screen.Target->EndDraw();
  FEndDrawResult = static_cast<int32_t>(result);
  // What this paint drew is lost; the next paint draws anew on the new target.
  if (result == kRecreateTarget && FScreen == &FDCContext) CreateResources();
}

// Copies a WIC bitmap's pixels into rows without padding. The result is empty for a null or empty
// bitmap, a failed lock, or a lock whose stride or buffer is too small. The last row needs only
// width * 4 bytes, not a whole stride: 10 by 3 pixels with a stride of 48 need 48 * 2 + 40 = 136
// bytes.
TOrvelPixels ReadWicPixels(IWICBitmap* bitmap) {
  TOrvelPixels pixels;
  UINT width = 0;
  UINT height = 0;
  if (bitmap == nullptr || FAILED(bitmap->GetSize(&width, &height)) || width == 0 || height == 0) return pixels;
  const WICRect whole{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
  TOrvelComPtr<IWICBitmapLock> lock;
  UINT stride = 0;
  UINT size = 0;
  BYTE* data = nullptr;
  if (FAILED(bitmap->Lock(&whole, WICBitmapLockRead, lock.Out())) || FAILED(lock->GetStride(&stride)) ||
      FAILED(lock->GetDataPointer(&size, &data)) || stride < width * 4 ||
      static_cast<uint64_t>(stride) * (height - 1) + width * 4 > size) {
    return pixels;
  }
  return CopyPixelRows(data, static_cast<int32_t>(width), static_cast<int32_t>(height), stride);
}

// Empty until a BeginDrawBitmap has succeeded; after that it reads the most recent bitmap target.
TOrvelPixels TOrvelD2DCanvas::ReadBitmap() const {
  return FBitmapContext ? ReadWicPixels(FBitmapContext->Bitmap.Get()) : TOrvelPixels{};
}

// Writes the most recent bitmap target as a one-frame PNG. Its pixels are converted to straight
// BGRA and encoded into a file stream opened from the UTF-8 name widened. The chain of calls stops
// at the first failure and returns false.
bool TOrvelD2DCanvas::SaveBitmapPng(std::string_view fileName) const {
  if (!FImagingFactory || !FBitmapContext) return false;
  IWICImagingFactory* factory = FImagingFactory.Get();
  // PNG holds straight alpha: the premultiplied pixels go through a converter.
  TOrvelComPtr<IWICBitmapSource> straight;
  TOrvelComPtr<IWICStream> stream;
  TOrvelComPtr<IWICBitmapEncoder> encoder;
  TOrvelComPtr<IWICBitmapFrameEncode> frame;
  // Passed by pointer because the frame may replace it with the nearest format the PNG encoder
  // supports.
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  const TOrvelD2DTarget& bitmap = *FBitmapContext;
  return SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, bitmap.Bitmap.Get(), straight.Out())) &&
         SUCCEEDED(factory->CreateStream(stream.Out())) &&
         SUCCEEDED(stream->InitializeFromFilename(platform::Utf8ToWide(fileName).c_str(), GENERIC_WRITE)) &&
         SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) &&
         SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
         SUCCEEDED(encoder->CreateNewFrame(frame.Out(), nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
         SUCCEEDED(frame->SetSize(static_cast<UINT>(bitmap.Width), static_cast<UINT>(bitmap.Height))) &&
         SUCCEEDED(frame->SetPixelFormat(&format)) && SUCCEEDED(frame->WriteSource(straight.Get(), nullptr)) &&
         SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

// Undoes one push in the way it was made. An axis-aligned clip pops a clip, and a path clip or a
// group (opacity or mask layer) pops a layer. An EmptyGroup pushed nothing on the target, so it
// pops nothing.
void TOrvelD2DCanvas::Undo(TOrvelD2DTarget& target, TOrvelPushKind kind) {
  switch (kind) {
    case TOrvelPushKind::AxisClip:
      target.Target->PopAxisAlignedClip();
      break;
    case TOrvelPushKind::PathClip:
    case TOrvelPushKind::Group:
      target.Target->PopLayer();
      break;
    case TOrvelPushKind::EmptyGroup:
      break;
  }
}

// Pops every push still recorded in the target's saved levels through Undo, leaving no level open.
void TOrvelD2DCanvas::UnwindAll(TOrvelD2DTarget& target) {
  target.States.Clear([&](TOrvelPushKind kind) { Undo(target, kind); });
}

// A device bitmap belongs to the render target that made it. Each image loses the copies it holds
// for the target with this serial, so none of them is used with a later target.
void TOrvelD2DCanvas::DropDeviceBitmaps(uint64_t serial) {
  FImages.ForEach([serial](TOrvelD2DImage& image) {
    std::erase_if(image.DeviceBitmaps, [serial](const auto& entry) { return entry.TargetSerial == serial; });
  });
}

// The current target has a single solid brush that every solid fill and stroke shares, so its
// colour is set right before each use.
void TOrvelD2DCanvas::SetBrushColor(const TOrvelWebColor& color) { Current().Brush->SetColor(ToD2DColor(color)); }

TOrvelEdgeRect TOrvelD2DCanvas::Snap(float x, float y, float w, float h) const {
  return SnapRect(x, y, w, h, Current().SnapScale);
}

// Records the current transform in a new saved level; RestoreState gives it back after undoing the
// level's pushes.
void TOrvelD2DCanvas::SaveState() {
  TOrvelD2DTarget& target = Current();
  if (!target.Target) return;
  D2D1_MATRIX_3X2_F transform;
  target.Target->GetTransform(&transform);
  target.States.Save(FromD2DMatrix(transform));
}

// When Restore returns false, the transform is left as it is.
void TOrvelD2DCanvas::RestoreState() {
  TOrvelD2DTarget& target = Current();
  if (!target.Target) return;
  TOrvelMatrix transform;
  if (target.States.Restore([&](TOrvelPushKind kind) { Undo(target, kind); }, transform)) {
    target.Target->SetTransform(ToD2DMatrix(transform));
  }
}

// Pushes a layer over all drawable space at the given opacity. The ClearType option lets ClearType
// text still be drawn inside the layer. The push is recorded as a Group, so PopOpacity or
// RestoreState pops the layer.
void TOrvelD2DCanvas::PushOpacity(float opacity) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target) return;
  target.Target->PushLayer(
      D2D1::LayerParameters(kLayerBounds, nullptr, D2D1_ANTIALIAS_MODE_PER_PRIMITIVE, D2D1::IdentityMatrix(), opacity,
                            nullptr, D2D1_LAYER_OPTIONS_INITIALIZE_FOR_CLEARTYPE),
      nullptr);
  target.States.Pushed(TOrvelPushKind::Group);
}

// Pops the last group recorded in the saved levels through Undo; PopMask uses the same path.
void TOrvelD2DCanvas::PopOpacity() {
  TOrvelD2DTarget& target = Current();
  if (!target.Target) return;
  target.States.PopGroup([&](TOrvelPushKind kind) { Undo(target, kind); });
}

// Pushes a layer whose opacity mask is the image stretched over (x, y, w, h), with the image's red
// channel turned into the mask's alpha by RedToAlphaMask. The image's kept pixels are copied, or
// read from its WIC source when it keeps none, so the image's own data is not changed.
void TOrvelD2DCanvas::PushMask(TOrvelImageHandle image, float x, float y, float w, float h) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target) return;
  // A mask that cannot be made still pairs with its PopMask, which then pops nothing of anyone else's.
  auto pushNothing = [&] { target.States.Pushed(TOrvelPushKind::EmptyGroup); };
  TOrvelD2DImage* record = FImages.Find(image);
  // The negated comparisons also refuse NaN sizes.
  if (record == nullptr || !(w > 0) || !(h > 0) || record->Width == 0 || record->Height == 0) return pushNothing();
  const UINT32 width = record->Width;
  const UINT32 height = record->Height;
  // A bitmap with a side above the target's maximum could not be created, so the mask becomes an
  // empty push instead.
  const UINT32 maxSide = target.Target->GetMaximumBitmapSize();
  if (width > maxSide || height > maxSide) return pushNothing();

  std::vector<uint8_t> pixels = record->Pixels;
  if (pixels.empty()) {
    pixels.resize(static_cast<size_t>(width) * height * 4);
    if (!record->Source ||
        FAILED(record->Source->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data()))) {
      return pushNothing();
    }
  }
  RedToAlphaMask(pixels);
  TOrvelComPtr<ID2D1Bitmap> bitmap;
  TOrvelComPtr<ID2D1BitmapBrush> brush;
  const D2D1_BITMAP_PROPERTIES bitmapProperties =
      D2D1::BitmapProperties(D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 96, 96);
  const D2D1_BRUSH_PROPERTIES brushProperties =
      D2D1::BrushProperties(1.0f, D2D1::Matrix3x2F::Scale(w / width, h / height) * D2D1::Matrix3x2F::Translation(x, y));
  // With clamped edges, everything outside the box takes the mask's nearest edge pixel, since the
  // layer itself covers all drawable space.
  if (FAILED(target.Target->CreateBitmap(D2D1::SizeU(width, height), pixels.data(), width * 4, bitmapProperties,
                                         bitmap.Out())) ||
      FAILED(
          target.Target->CreateBitmapBrush(bitmap.Get(),
                                           D2D1::BitmapBrushProperties(D2D1_EXTEND_MODE_CLAMP, D2D1_EXTEND_MODE_CLAMP,
                                                                       D2D1_BITMAP_INTERPOLATION_MODE_LINEAR),
                                           brushProperties, brush.Out()))) {
    return pushNothing();
  }
  target.Target->PushLayer(D2D1::LayerParameters(kLayerBounds, nullptr, D2D1_ANTIALIAS_MODE_PER_PRIMITIVE,
                                                 D2D1::IdentityMatrix(), 1.0f, brush.Get(), D2D1_LAYER_OPTIONS_NONE),
                           nullptr);
  target.States.Pushed(TOrvelPushKind::Group);
}

// A mask is recorded as a group, like an opacity layer, so it is popped the same way.
void TOrvelD2DCanvas::PopMask() { PopOpacity(); }

// Pushes an axis-aligned clip of the rectangle, snapped to device pixels; the radii are not
// applied here. It is recorded so that RestoreState pops it.
void TOrvelD2DCanvas::ClipRect(const TOrvelPosition& rect, const TOrvelBorderRadii& /*radii*/) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target) return;
  target.Target->PushAxisAlignedClip(ToD2DRect(Snap(rect.X, rect.Y, rect.Width, rect.Height)),
                                     D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
  target.States.Pushed(TOrvelPushKind::AxisClip);
}

void TOrvelD2DCanvas::FillRect(float x, float y, float w, float h, const TOrvelWebColor& color) {
  TOrvelD2DTarget& target = Current();
  // Alpha 0 draws nothing. The brush colour is set only once a draw is sure to follow.
  if (!target.Target || color.A == 0) return;
  SetBrushColor(color);
  target.Target->FillRectangle(ToD2DRect(Snap(x, y, w, h)), target.Brush.Get());
}

// Turns the rounded-rectangle figure, made of lines and cubic Béziers from BuildRoundRectFigure,
// into one filled, closed path; the holder is empty when the geometry cannot be made.
TOrvelComPtr<ID2D1PathGeometry> TOrvelD2DCanvas::BuildRoundRectPath(float x, float y, float w, float h,
                                                                    const TOrvelBorderRadii& radii) {
  const TOrvelRoundRectFigure figure = BuildRoundRectFigure(x, y, w, h, radii);
  return MakePathGeometry(FFactory.Get(), D2D1_FILL_MODE_WINDING, [&](ID2D1GeometrySink* sink) {
    sink->BeginFigure(ToD2DPoint(figure.Start), D2D1_FIGURE_BEGIN_FILLED);
    for (const TOrvelFigureSegment& segment : figure.Segments) {
      if (segment.IsCurve) {
        sink->AddBezier(
            D2D1::BezierSegment(ToD2DPoint(segment.Control1), ToD2DPoint(segment.Control2), ToD2DPoint(segment.To)));
      } else {
        sink->AddLine(ToD2DPoint(segment.To));
      }
    }
    sink->EndFigure(D2D1_FIGURE_END_CLOSED);
  });
}

// Fills a box with any brush: a snapped rectangle when no radius is non-zero, else the unsnapped
// rounded path, and nothing when that path cannot be built. The caller must have checked that the
// current target exists.
void TOrvelD2DCanvas::FillBox(float x, float y, float w, float h, const TOrvelBorderRadii& radii, ID2D1Brush* brush) {
  ID2D1RenderTarget* target = Current().Target.Get();
  if (!radii.IsNonZero()) {
    target->FillRectangle(ToD2DRect(Snap(x, y, w, h)), brush);
  } else if (TOrvelComPtr<ID2D1PathGeometry> path = BuildRoundRectPath(x, y, w, h, radii)) {
    target->FillGeometry(path.Get(), brush);
  }
}

void TOrvelD2DCanvas::FillRoundRect(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                    const TOrvelWebColor& color) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target || color.A == 0) return;
  SetBrushColor(color);
  FillBox(x, y, w, h, radii, target.Brush.Get());
}

// Empty for fewer than two points or no target. Offsets are passed as they are, and the clamp mode
// paints the end colours beyond the ends.
TOrvelComPtr<ID2D1GradientStopCollection> TOrvelD2DCanvas::CreateGradientStops(const TOrvelColorPoints& points) {
  TOrvelD2DTarget& target = Current();
  TOrvelComPtr<ID2D1GradientStopCollection> result;
  if (!target.Target || points.size() < 2) return result;
  std::vector<D2D1_GRADIENT_STOP> stops;
  stops.reserve(points.size());
  for (const TOrvelColorPoint& point : points) stops.push_back({point.Offset, ToD2DColor(point.Color)});
  // Gamma 2.2: the colours mix in sRGB, as CSS gradients do.
  target.Target->CreateGradientStopCollection(stops.data(), static_cast<UINT32>(stops.size()), D2D1_GAMMA_2_2,
                                              D2D1_EXTEND_MODE_CLAMP, result.Out());
  return result;
}

// Gradients of more than kMostGradientStops points go to the shaded bitmap brush, and the rest to
// Direct2D's gradient brushes. withTransform applies the layer's BoundingBoxTransform as the brush
// transform only when the layer UsesBoundingBox, so that unit-square coordinates land on the box.
template <class TLayer>
TOrvelComPtr<ID2D1Brush> TOrvelD2DCanvas::CreateGradientBrush(const TLayer& gradient, bool withTransform,
                                                              const TOrvelEdgeRect& area) {
  if (gradient.ColorPoints().size() > kMostGradientStops)
    return CreateShadedGradientBrush(gradient, withTransform, area);
  TOrvelComPtr<ID2D1GradientStopCollection> stops = CreateGradientStops(gradient.ColorPoints());
  if (!stops) return {};
  ID2D1RenderTarget* target = Current().Target.Get();
  // The six values are the 3x2 matrix in Direct2D's order: M11, M12, M21, M22, then the
  // translation.
  const float* m = gradient.BoundingBoxTransform;
  const D2D1_BRUSH_PROPERTIES transformed =
      D2D1::BrushProperties(1.0f, D2D1::Matrix3x2F(m[0], m[1], m[2], m[3], m[4], m[5]));
  const D2D1_BRUSH_PROPERTIES* properties = withTransform && gradient.UsesBoundingBox ? &transformed : nullptr;
  if constexpr (std::is_same_v<TLayer, TOrvelLinearGradientLayer>) {
    TOrvelComPtr<ID2D1LinearGradientBrush> brush;
    const D2D1_LINEAR_GRADIENT_BRUSH_PROPERTIES line =
        D2D1::LinearGradientBrushProperties(ToD2DPoint(gradient.StartPoint), ToD2DPoint(gradient.EndPoint));
    if (FAILED(target->CreateLinearGradientBrush(&line, properties, stops.Get(), brush.Out()))) return {};
    // Share adds a reference for the generic brush; the typed holder releases its own at return,
    // leaving the caller the only one.
    return TOrvelComPtr<ID2D1Brush>::Share(brush.Get());
  } else {
    TOrvelComPtr<ID2D1RadialGradientBrush> brush;
    // The gradient origin offset is (0, 0), so the focus stays at the centre.
    const D2D1_RADIAL_GRADIENT_BRUSH_PROPERTIES ellipse = D2D1::RadialGradientBrushProperties(
        ToD2DPoint(gradient.Center), D2D1::Point2F(0, 0), gradient.RadiusX, gradient.RadiusY);
    if (FAILED(target->CreateRadialGradientBrush(&ellipse, properties, stops.Get(), brush.Out()))) return {};
    return TOrvelComPtr<ID2D1Brush>::Share(brush.Get());
  }
}

// Paints the gradient once into a bitmap that covers only the device pixels of the area inside the
// target, then hands the bitmap out as a brush. The bitmap is computed for the current transform,
// so the brush is only right while that transform stays set.
template <class TLayer>
TOrvelComPtr<ID2D1Brush> TOrvelD2DCanvas::CreateShadedGradientBrush(const TLayer& gradient, bool withTransform,
                                                                    const TOrvelEdgeRect& area) {
  TOrvelD2DTarget& target = Current();
  D2D1::Matrix3x2F transform;
  target.Target->GetTransform(&transform);
  const TOrvelMatrix toDevice = FromD2DMatrix(transform);
  // The area is in user space. Here it becomes whole device pixels within the target: a box from x
  // 10.3 to 20.6 at scale 2 spans device x 20.6 to 41.2, so it reaches pixels 20 to 41.
  const TOrvelPixelRect rect =
      DevicePixelsOf(toDevice, area.Left, area.Top, area.Right, area.Bottom, {0, 0, target.Width, target.Height});
  TOrvelShadedGradient shaded;
  // An area off the target, or a transform that cannot be inverted, gives no brush, so the caller
  // fills nothing.
  if (rect.Width <= 0 || rect.Height <= 0 || !MakeShadedGradient(gradient, withTransform, toDevice, shaded)) return {};
  TOrvelMatrix deviceToUser;
  if (!InvertMatrix(toDevice, deviceToUser)) return {};
  // The rows are packed, with a stride of width * 4, which is the pitch CreateBitmap is given
  // below.
  std::vector<uint8_t> pixels(static_cast<size_t>(rect.Width) * static_cast<size_t>(rect.Height) * 4);
  if (!ShadeGradient(gradient.ColorPoints(), shaded, rect, pixels.data(), static_cast<ptrdiff_t>(rect.Width) * 4)) {
    // A gradient without length or area paints its last colour.
    TOrvelComPtr<ID2D1SolidColorBrush> solid;
    if (FAILED(target.Target->CreateSolidColorBrush(ToD2DColor(gradient.ColorPoints().back().Color), solid.Out()))) {
      return {};
    }
    return TOrvelComPtr<ID2D1Brush>::Share(solid.Get());
  }
  TOrvelComPtr<ID2D1Bitmap> bitmap;
  const D2D1_BITMAP_PROPERTIES format =
      D2D1::BitmapProperties(D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 96, 96);
  if (FAILED(target.Target->CreateBitmap(D2D1::SizeU(static_cast<UINT32>(rect.Width), static_cast<UINT32>(rect.Height)),
                                         pixels.data(), static_cast<UINT32>(rect.Width) * 4, &format, bitmap.Out()))) {
    return {};
  }
  // Each device pixel takes its own pixel of the bitmap: the brush's space is the bitmap's pixels
  // from the rectangle's corner, carried back into the user space.
  TOrvelComPtr<ID2D1BitmapBrush> brush;
  // With rect.Left 20 under a scale of 2, bitmap column 0 is placed at device x 20, which is user
  // x 10; the target's scale then carries it back to device pixel 20. Nearest-neighbour sampling
  // keeps each pixel unblended.
  const D2D1_BRUSH_PROPERTIES placement = D2D1::BrushProperties(
      1.0f, D2D1::Matrix3x2F::Translation(static_cast<float>(rect.Left), static_cast<float>(rect.Top)) *
                ToD2DMatrix(deviceToUser));
  if (FAILED(
          target.Target->CreateBitmapBrush(bitmap.Get(),
                                           D2D1::BitmapBrushProperties(D2D1_EXTEND_MODE_CLAMP, D2D1_EXTEND_MODE_CLAMP,
                                                                       D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR),
                                           placement, brush.Out()))) {
    return {};
  }
  return TOrvelComPtr<ID2D1Brush>::Share(brush.Get());
}

// The path fills and strokes (D2DCanvasImages.cpp) use them too.
template TOrvelComPtr<ID2D1Brush> TOrvelD2DCanvas::CreateGradientBrush(const TOrvelLinearGradientLayer&, bool,
                                                                       const TOrvelEdgeRect&);
template TOrvelComPtr<ID2D1Brush> TOrvelD2DCanvas::CreateGradientBrush(const TOrvelRadialGradientLayer&, bool,
                                                                       const TOrvelEdgeRect&);

// The snapped box is the area the shaded brush is painted for, and FillBox fills that same box,
// with radii when there are any.
void TOrvelD2DCanvas::FillLinearGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                         const TOrvelLinearGradientLayer& gradient) {
  if (!Current().Target) return;
  if (TOrvelComPtr<ID2D1Brush> brush = CreateGradientBrush(gradient, false, Snap(x, y, w, h))) {
    FillBox(x, y, w, h, radii, brush.Get());
  }
}

// A rounded box is painted whole; a square one only inside the bounding rectangle of the ending
// ellipse (RadialGradientFillRect).
void TOrvelD2DCanvas::FillRadialGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                         const TOrvelRadialGradientLayer& gradient) {
  if (!Current().Target) return;
  if (radii.IsNonZero()) {
    if (TOrvelComPtr<ID2D1Brush> brush = CreateGradientBrush(gradient, false, Snap(x, y, w, h))) {
      FillBox(x, y, w, h, radii, brush.Get());
    }
    return;
  }
  const TOrvelEdgeRect part = RadialGradientFillRect(x, y, w, h, gradient, Current().SnapScale);
  // The negated comparisons also treat NaN edges as empty, so such a part draws nothing.
  if (!(part.Right > part.Left) || !(part.Bottom > part.Top)) return;
  // The brush is made for that part only, so a shaded bitmap covers no more than the rectangle
  // that is filled.
  if (TOrvelComPtr<ID2D1Brush> brush = CreateGradientBrush(gradient, false, part)) {
    Current().Target->FillRectangle(ToD2DRect(part), brush.Get());
  }
}

// Paints a conic gradient as solid wedges from the centre, each in its own colour. The wedges are
// drawn inside a clip to the box, pushed within a saved level that RestoreState pops together with
// the transform.
void TOrvelD2DCanvas::FillConicGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                        const TOrvelConicGradientLayer& gradient) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target) return;
  const std::vector<TOrvelConicWedge> wedges = BuildConicWedges(gradient, x, y, w, h);
  if (wedges.empty()) return;
  SaveState();
  ClipRect(TOrvelPosition::Create(x, y, w, h), radii);
  const D2D1_POINT_2F center = ToD2DPoint(gradient.Center);
  // Antialiased wedges would each leave their edges half covered, and the neighbours painted over
  // one another would let the background show through along every edge; aliased ones tile the
  // plane exactly. The box's edge is the clip's.
  const D2D1_ANTIALIAS_MODE antialias = target.Target->GetAntialiasMode();
  target.Target->SetAntialiasMode(D2D1_ANTIALIAS_MODE_ALIASED);
  for (const TOrvelConicWedge& wedge : wedges) {
    TOrvelComPtr<ID2D1PathGeometry> path =
        MakePathGeometry(FFactory.Get(), D2D1_FILL_MODE_WINDING, [&](ID2D1GeometrySink* sink) {
          sink->BeginFigure(center, D2D1_FIGURE_BEGIN_FILLED);
          sink->AddLine(ToD2DPoint(wedge.First));
          sink->AddLine(ToD2DPoint(wedge.Second));
          sink->EndFigure(D2D1_FIGURE_END_CLOSED);
        });
    // A wedge whose path cannot be made is skipped; the other wedges still draw.
    if (!path) continue;
    SetBrushColor(wedge.Color);
    target.Target->FillGeometry(path.Get(), target.Brush.Get());
  }
  // The antialias mode is put back by hand, because a saved level records only the transform.
  target.Target->SetAntialiasMode(antialias);
  RestoreState();
}

void TOrvelD2DCanvas::DrawBorders(const TOrvelBorders& borders, const TOrvelPosition& rect, bool /*isRoot*/) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target) return;
  // The plan is either an outline, one rounded path stroked with one width and colour, or a list
  // of straight lines, each stroked with its own width, colour and dash style.
  const TOrvelBorderPlan plan = PlanBorders(borders, rect);
  if (plan.IsOutline) {
    const TOrvelPosition& box = plan.OutlineBox;
    TOrvelComPtr<ID2D1PathGeometry> path = BuildRoundRectPath(box.X, box.Y, box.Width, box.Height, plan.OutlineRadii);
    // With no path, nothing of the outline is drawn.
    if (!path) return;
    SetBrushColor(plan.OutlineColor);
    target.Target->DrawGeometry(path.Get(), target.Brush.Get(), plan.OutlineWidth);
    return;
  }
  for (const TOrvelBorderLine& line : plan.Lines) {
    // Made for each line: a dash pattern counts in line widths, and sides differ in width.
    const std::optional<TOrvelStrokeStyle> style = BorderSideStrokeStyle(line.Style);
    // A side style that gives no stroke style passes null, which Direct2D draws as a solid line.
    const TOrvelComPtr<ID2D1StrokeStyle> strokeStyle = style ? CreateStrokeStyle(*style) : nullptr;
    SetBrushColor(line.Color);
    target.Target->DrawLine(ToD2DPoint(line.From), ToD2DPoint(line.To), target.Brush.Get(), line.Width,
                            strokeStyle.Get());
  }
}

// Casts the engine's styles straight to Direct2D's, as the checks at the top allow, and passes the
// dash lengths only when there are any. The result is empty when there is no factory.
TOrvelComPtr<ID2D1StrokeStyle> TOrvelD2DCanvas::CreateStrokeStyle(const TOrvelStrokeStyle& style) {
  TOrvelComPtr<ID2D1StrokeStyle> result;
  if (!FFactory) return result;
  const D2D1_STROKE_STYLE_PROPERTIES properties = D2D1::StrokeStyleProperties(
      static_cast<D2D1_CAP_STYLE>(style.StartCap), static_cast<D2D1_CAP_STYLE>(style.EndCap),
      static_cast<D2D1_CAP_STYLE>(style.DashCap), static_cast<D2D1_LINE_JOIN>(style.Join), style.MiterLimit,
      static_cast<D2D1_DASH_STYLE>(style.Dash), style.DashOffset);
  FFactory->CreateStrokeStyle(&properties, style.Dashes.empty() ? nullptr : style.Dashes.data(),
                              static_cast<UINT32>(style.Dashes.size()), result.Out());
  return result;
}

TOrvelComPtr<ID2D1StrokeStyle> TOrvelD2DCanvas::CreateCurrentStrokeStyle(float width) {
  return CreateStrokeStyle(PathStrokeStyle(FLineCap, FLineJoin, FDashArray, FDashOffset, width));
}

// Multiplies onto the current target's transform. Under a base scale of 2, Transform(1, 0, 0, 1,
// 5, 0) moves what follows by 10 device pixels, because the translation applies before the scale.
void TOrvelD2DCanvas::Transform(float a, float b, float c, float d, float e, float f) {
  TOrvelD2DTarget& target = Current();
  if (!target.Target) return;
  D2D1::Matrix3x2F current;
  target.Target->GetTransform(&current);
  // The new matrix applies first, then the transform that was there.
  target.Target->SetTransform(D2D1::Matrix3x2F(a, b, c, d, e, f) * current);
}

// For a scale of (2, 3) with no rotation, M11 = 2 and M22 = 3 while M12 = M21 = 0, which gives sx
// = 2 and sy = 3.
void TOrvelD2DCanvas::GetScale(float& sx, float& sy) {
  const TOrvelMatrix m = GetTransform();
  sx = std::sqrt(m.M11 * m.M11 + m.M21 * m.M21);
  sy = std::sqrt(m.M12 * m.M12 + m.M22 * m.M22);
}

// Without a target this returns a default-made TOrvelMatrix.
TOrvelMatrix TOrvelD2DCanvas::GetTransform() {
  TOrvelD2DTarget& target = Current();
  if (!target.Target) return {};
  D2D1_MATRIX_3X2_F m;
  target.Target->GetTransform(&m);
  return {m._11, m._12, m._21, m._22, m._31, m._32};
}

// Sets only the area the next BeginDraw binds to the DC. The scale argument is not used here;
// StartDrawing takes FScale.
void TOrvelD2DCanvas::SetSize(int32_t width, int32_t height, float /*scale*/) {
  FDCContext.Width = width;
  FDCContext.Height = height;
}

}  // namespace orvel
