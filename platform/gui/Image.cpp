/*
 * Loads, scales, saves and draws pictures through the Windows Imaging Component. Each public
 * function creates its own imaging factory, and every HRESULT passes through Check, which throws
 * EImageError naming the step and the path. Pixels leave the imaging component only through
 * CopyFromSource, as 32-bit BGRA rows without padding, and the size limit is applied there. Image
 * keeps the decoded picture plus a copy scaled to the size it last drew. Paint rebuilds that copy
 * only when the size changes, then blends it onto the control through a temporary DIB section.
 */
#include "platform/gui/Image.h"

#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/core/Encoding.h"
#include "platform/gui/Form.h"
#include "platform/log/Format.h"

namespace platform::gui {

namespace {

// Holds one COM interface and releases it.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (p_ != nullptr) p_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  // The pointer a COM call writes through Out is released by the destructor; each ComRef here is
  // filled exactly once.
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// Pictures larger than this many pixels are refused rather than allocated.
constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

// The code is printed as an unsigned number, so a failure code shows as a large positive value
// rather than a negative one.
void Check(HRESULT result, const char* what, std::string_view path) {
  if (FAILED(result))
    throw EImageError(FormatText("%s \"%s\" failed (HRESULT %u)", what, path, static_cast<uint32_t>(result)));
}

// The factory is filled into the caller's ComRef, so it lives until the caller's scope ends; its
// error message carries an empty path.
ComRef<IWICImagingFactory>& Factory(ComRef<IWICImagingFactory>& factory) {
  Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                         reinterpret_cast<void**>(factory.Out())),
        "Creating the imaging factory for", "");
  return factory;
}

Bitmap CopyFromSource(IWICBitmapSource* source, std::string_view path) {
  UINT width = 0, height = 0;
  Check(source->GetSize(&width, &height), "Reading the size of", path);
  // The product is taken in 64 bits, so two large UINTs cannot wrap. For example, 8192 × 8192 is
  // exactly the limit and is allowed, while 8193 × 8192 is refused.
  if (static_cast<uint64_t>(width) * height > kMaxPixels)
    throw EImageError(FormatText("Picture \"%s\" is too large", path));
  Bitmap bitmap;
  bitmap.width = static_cast<int>(width);
  bitmap.height = static_cast<int>(height);
  // Each row is width × 4 bytes with no padding, matching the stride passed to CopyPixels, so the
  // buffer is exactly stride × height.
  bitmap.pixels.resize(static_cast<size_t>(width) * height * 4);
  Check(source->CopyPixels(nullptr, width * 4, static_cast<UINT>(bitmap.pixels.size()), bitmap.pixels.data()),
        "Copying the pixels of", path);
  return bitmap;
}

}  // namespace

Bitmap LoadBitmapFile(std::string_view path) {
  ComRef<IWICImagingFactory> factory;
  Factory(factory);
  ComRef<IWICBitmapDecoder> decoder;
  Check(factory->CreateDecoderFromFilename(Utf8ToWide(path).c_str(), nullptr, GENERIC_READ,
                                           WICDecodeMetadataCacheOnDemand, decoder.Out()),
        "Opening the picture", path);
  ComRef<IWICBitmapFrameDecode> frame;
  Check(decoder->GetFrame(0, frame.Out()), "Decoding the picture", path);
  ComRef<IWICBitmapSource> converted;
  // Premultiplied BGRA is the layout Bitmap documents and the one AlphaBlend with AC_SRC_ALPHA
  // expects.
  Check(WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.Get(), converted.Out()), "Converting the picture",
        path);
  return CopyFromSource(converted.Get(), path);
}

Bitmap ScaleBitmap(const Bitmap& source, int width, int height, bool smooth) {
  // An empty source or a non-positive target gives an empty Bitmap; an unchanged size returns a
  // copy without touching the imaging component.
  if (source.Empty() || width <= 0 || height <= 0) return {};
  if (source.width == width && source.height == height) return source;
  ComRef<IWICImagingFactory> factory;
  Factory(factory);
  ComRef<IWICBitmap> memory;
  Check(factory->CreateBitmapFromMemory(static_cast<UINT>(source.width), static_cast<UINT>(source.height),
                                        GUID_WICPixelFormat32bppPBGRA, static_cast<UINT>(source.width) * 4,
                                        static_cast<UINT>(source.pixels.size()),
                                        const_cast<BYTE*>(source.pixels.data()), memory.Out()),
        "Scaling", "picture");
  ComRef<IWICBitmapScaler> scaler;
  Check(factory->CreateBitmapScaler(scaler.Out()), "Scaling", "picture");
  Check(scaler->Initialize(memory.Get(), static_cast<UINT>(width), static_cast<UINT>(height),
                           smooth ? WICBitmapInterpolationModeFant : WICBitmapInterpolationModeNearestNeighbor),
        "Scaling", "picture");
  return CopyFromSource(scaler.Get(), "picture");
}

BITMAPINFO TopDownBitmapInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // With a negative height, row 0 is the top row, as in Bitmap, so the copy into the DIB needs no
  // row flipping.
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

HBITMAP CreateBitmapHandle(const Bitmap& bitmap) {
  BITMAPINFO info = TopDownBitmapInfo(bitmap.width, bitmap.height);
  void* bits = nullptr;
  // 32-bit rows are already aligned, so the DIB's buffer has the same size as pixels and one
  // memcpy fills it.
  HBITMAP handle = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (handle == nullptr) throw EImageError("Could not create a bitmap");
  std::memcpy(bits, bitmap.pixels.data(), bitmap.pixels.size());
  return handle;
}

void SaveBitmapPng(const Bitmap& bitmap, std::string_view path) {
  ComRef<IWICImagingFactory> factory;
  Factory(factory);
  ComRef<IWICStream> stream;
  Check(factory->CreateStream(stream.Out()), "Writing", path);
  Check(stream->InitializeFromFilename(Utf8ToWide(path).c_str(), GENERIC_WRITE), "Writing", path);
  ComRef<IWICBitmapEncoder> encoder;
  Check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out()), "Writing", path);
  Check(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "Writing", path);
  ComRef<IWICBitmapFrameEncode> frame;
  Check(encoder->CreateNewFrame(frame.Out(), nullptr), "Writing", path);
  Check(frame->Initialize(nullptr), "Writing", path);
  Check(frame->SetSize(static_cast<UINT>(bitmap.width), static_cast<UINT>(bitmap.height)), "Writing", path);
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  Check(frame->SetPixelFormat(&format), "Writing", path);
  Check(frame->WritePixels(static_cast<UINT>(bitmap.height), static_cast<UINT>(bitmap.width) * 4,
                           static_cast<UINT>(bitmap.pixels.size()), const_cast<BYTE*>(bitmap.pixels.data())),
        "Writing", path);
  // The frame is committed before the encoder, whose commit finishes the file.
  Check(frame->Commit(), "Writing", path);
  Check(encoder->Commit(), "Writing", path);
}

Image::Image(Form& form, const ControlLayout& layout) : CustomControl(form, layout) {}

void Image::LoadFromFile(std::string_view path) {
  // Clearing first means a throw from LoadBitmapFile leaves the control empty rather than showing
  // the old picture.
  Clear();
  picture_ = LoadBitmapFile(path);
  Invalidate();
}

void Image::Clear() {
  picture_ = {};
  scaled_ = {};
  Invalidate();
}

void Image::Paint(HDC dc, const RECT& clip) {
  (void)clip;  // drawn whole: the picture is small
  RECT client;
  GetClientRect(Handle(), &client);
  FillRect(dc, &client,
           transparent ? GetSysColorBrush(COLOR_BTNFACE) : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (picture_.Empty()) return;
  // Example: stretch is off, the client is 200×100 and the picture is 300×80. Then width =
  // min(200,300) = 200 and height = min(100,80) = 80. The picture is scaled to 200×80 without
  // keeping its aspect and drawn at x 0, y (100−80)/2 = 10.
  const int width = stretch ? client.right : std::min<int>(client.right, picture_.width);
  const int height = stretch ? client.bottom : std::min<int>(client.bottom, picture_.height);
  if (width <= 0 || height <= 0) return;
  // scaled_ is reused while the drawn size stays the same; Resize and Clear empty it.
  if (scaled_.width != width || scaled_.height != height) {
    // Unstretched pictures larger than the control are shrunk to it rather than cut.
    scaled_ = ScaleBitmap(picture_, width, height, smooth);
  }
  // The old object is selected back before DeleteDC, so the bitmap is no longer selected when it
  // is deleted on each paint.
  HBITMAP handle = CreateBitmapHandle(scaled_);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, handle);
  // A constant alpha of 255 with AC_SRC_ALPHA uses each pixel's own premultiplied alpha, so
  // transparent pixels show the background filled above.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, (client.right - width) / 2, (client.bottom - height) / 2, width, height, memory, 0, 0, width, height,
             blend);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(handle);
}

}  // namespace platform::gui
