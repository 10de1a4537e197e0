/*
 * Turns every canvas call into one text line of a log, so a page's painting can be compared as
 * plain text. Each call builds its line with TLine in the thread's one buffer and hands it to
 * Record; numbers are rounded to thousandths and colours written as eight hex digits. Fonts get
 * fixed metrics scaled by their size, measuring counts code points times that size, and fonts and
 * images draw their handles from one counter. A shared gradient point list is written in full once
 * per log and by its id after that, until ClearLog or TakeLog begins a new log.
 */
#include "engine/testing/doubles/RecordingCanvas.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/Utf8.h"

namespace orvel {
namespace {

// Indexed by a border side's style value; a style past the end of the table is written as its
// number instead (TLine::Side).
constexpr std::string_view kBorderStyleNames[] = {"none",   "hidden", "dotted", "dashed", "solid",
                                                  "double", "groove", "ridge",  "inset",  "outset"};

// A number as the log writes it (FormatNumber), after out.
void AppendNumber(std::string& out, float value) {
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  if (std::isinf(value)) {
    out += value > 0 ? "inf" : "-inf";
    return;
  }
  // Rounding to thousandths first fixes every digit written below: 12.3456 becomes 12346
  // thousandths and is written "12.346".
  const double thousandths = std::nearbyint(static_cast<double>(value) * 1000);
  // Every canvas call writes a few numbers: below 10^15 thousandths the digits are written
  // directly, as printf would write them, without its cost.
  if (std::fabs(thousandths) < 1e15) {
    const bool negative = thousandths < 0;
    const auto magnitude = static_cast<uint64_t>(std::fabs(thousandths));
    // A small negative value that rounds to nothing, such as -0.0004, lands here as well and is
    // written "0".
    if (magnitude == 0) {
      out += '0';  // no "-0"
      return;
    }
    // Room for a sign, at most twelve integer digits (below 10^15 thousandths), the point and
    // three decimals.
    char buffer[24];
    char* end = buffer;
    if (negative) *end++ = '-';
    end = std::to_chars(end, buffer + sizeof buffer, magnitude / 1000).ptr;
    // The three decimals with trailing zeros dropped: 1250 thousandths gives "1" and ".250",
    // written "1.25". The fraction is not zero, so the loop never strips the point itself.
    if (uint64_t fraction = magnitude % 1000; fraction != 0) {
      const char digits[4] = {'.', static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
                              static_cast<char>('0' + fraction % 10)};
      size_t length = 4;
      while (digits[length - 1] == '0') --length;
      for (size_t i = 0; i < length; ++i) *end++ = digits[i];
    }
    out.append(buffer, end);
    return;
  }
  // Past 10^15 thousandths printf writes the value, and the trim below drops its zeros and point:
  // "2000000000000000.000" becomes "2000000000000000".
  const double rounded = thousandths / 1000;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", rounded == 0 ? 0.0 : rounded);  // no "-0"
  std::string_view text = buffer;
  text = text.substr(0, text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.remove_suffix(1);
  out += text;
}

// A colour as the log writes it (FormatColor), after out: the digits are written directly rather
// than through printf, as most canvas calls write a colour.
void AppendColor(std::string& out, const TOrvelWebColor& color) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  // Written in R, G, B, A order, two upper-case digits each: R 255, G 0, B 128, A 255 is
  // "#FF0080FF". All nine characters are appended and no terminator is kept.
  const uint8_t channels[4] = {color.R, color.G, color.B, color.A};
  char text[9] = {'#'};
  for (size_t i = 0; i < 4; ++i) {
    text[1 + 2 * i] = kHexDigits[channels[i] >> 4];
    text[2 + 2 * i] = kHexDigits[channels[i] & 0x0F];
  }
  out.append(text, sizeof text);
}

// One log line: words separated by blanks, numbers and colours in the log's forms. Lines are written
// one at a time, each into the thread's one buffer, which keeps its room: a frame of thousands of
// lines then allocates nothing per line before the log copies it.
class TLine {
 public:
  // Every line binds to the same thread-local string, so assign replaces the last line's text but
  // keeps its capacity; the assert catches a second line begun while one is still alive on this
  // thread.
  explicit TLine(std::string_view name) : FText(Buffer()) {
    assert(!FBusy && "one line at a time");
    FBusy = true;
    FText.assign(name);
  }
  ~TLine() { FBusy = false; }
  TLine(const TLine&) = delete;
  TLine& operator=(const TLine&) = delete;
  // Each word gets one blank before it, so the line reads "Name word word" with no trailing blank.
  TLine& operator<<(std::string_view word) {
    FText += ' ';
    FText += word;
    return *this;
  }
  TLine& operator<<(const char* word) { return *this << std::string_view(word); }
  TLine& operator<<(const std::string& word) { return *this << std::string_view(word); }
  TLine& operator<<(float value) {
    FText += ' ';
    AppendNumber(FText, value);
    return *this;
  }
  // Callers cast uint8_t values to int32_t to reach this overload, so a style or mode is written
  // as a number and not as a character.
  TLine& operator<<(int32_t value) { return *this << std::to_string(value); }
  TLine& operator<<(const TOrvelWebColor& color) {
    FText += ' ';
    AppendColor(FText, color);
    return *this;
  }
  // Writes the kind and then the number, such as "font 3" or "image 0".
  TLine& Handle(std::string_view kind, uint64_t handle) { return *this << kind << std::to_string(handle); }
  TLine& Rect(float x, float y, float w, float h) { return *this << x << y << w << h; }
  TLine& Radii(const TOrvelBorderRadii& r) {
    *this << "radii";
    // Radii that are all zero are written as "radii 0" rather than eight zeros.
    if (!(r.TopLeftX != 0 || r.TopLeftY != 0 || r.TopRightX != 0 || r.TopRightY != 0 || r.BottomRightX != 0 ||
          r.BottomRightY != 0 || r.BottomLeftX != 0 || r.BottomLeftY != 0)) {
      return *this << "0";
    }
    return *this << r.TopLeftX << r.TopLeftY << r.TopRightX << r.TopRightY << r.BottomRightX << r.BottomRightY
                 << r.BottomLeftX << r.BottomLeftY;
  }
  // The bounding-box transform where there is one, then the points as the canvas formats them.
  TLine& Points(const TOrvelGradientBase& gradient, std::string_view points) {
    if (gradient.UsesBoundingBox) {
      *this << "bbox";
      for (float value : gradient.BoundingBoxTransform) *this << value;
    }
    return *this << "points" << points;
  }
  TLine& Side(std::string_view name, const TOrvelBorderSide& side) {
    *this << name << side.Width;
    // A side reads as name, width, style and colour, such as "left 1 solid #000000FF".
    return side.Style < std::size(kBorderStyleNames) ? *this << kBorderStyleNames[side.Style] << side.Color
                                                     : *this << int32_t{side.Style} << side.Color;
  }
  // The line, until the next one is begun.
  std::string_view Take() const { return FText; }

 private:
  static std::string& Buffer() {
    // One buffer per thread, so lines recorded on different threads never share text.
    thread_local std::string buffer;
    return buffer;
  }
  static thread_local bool FBusy;
  std::string& FText;
};
thread_local bool TLine::FBusy = false;

}  // namespace

// Pixels are stored in B, G, R, A order with the colour channels premultiplied by alpha and
// rounded: R 255 at A 128 gives (32640 + 127) / 255 = 128. A width or height of zero or less keeps
// those sizes but leaves no pixels.
TOrvelTestImage TOrvelTestImage::Solid(int32_t width, int32_t height, const TOrvelWebColor& color) {
  TOrvelTestImage image;
  image.Width = width;
  image.Height = height;
  auto premultiplied = [&](uint8_t c) { return static_cast<uint8_t>((c * color.A + 127) / 255); };
  const uint8_t pixel[4] = {premultiplied(color.B), premultiplied(color.G), premultiplied(color.R), color.A};
  const int64_t pixels = width > 0 && height > 0 ? int64_t{width} * height : 0;
  // Made at once: the first pixel, then copies of what is filled so far, doubling.
  image.Pixels.resize(static_cast<size_t>(4 * pixels));
  if (pixels == 0) return image;
  uint8_t* const bytes = image.Pixels.data();
  std::memcpy(bytes, pixel, 4);
  // Copies double what is already filled and the last copy is clipped: 3 pixels are 12 bytes, so 4
  // bytes are copied at 4, then min(8, 4) bytes at 8.
  for (size_t filled = 4; filled < image.Pixels.size(); filled *= 2) {
    std::memcpy(bytes + filled, bytes, std::min(filled, image.Pixels.size() - filled));
  }
  return image;
}

// Height equals the size and the ascent and descent split it 0.8 to 0.2: size 16 gives ascent
// 12.8, descent 3.2, x-height 12.8 and an average character width of 16, the same per-character
// width MeasureText uses.
TOrvelFontMetrics TOrvelRecordingCanvas::FixedMetrics(float size) {
  TOrvelFontMetrics metrics;
  metrics.Size = size;
  metrics.Height = size;
  metrics.Ascent = 0.8f * size;
  metrics.Descent = 0.2f * size;
  metrics.XHeight = 0.8f * size;
  metrics.AvgCharWidth = size;
  metrics.SetScriptShifts();
  metrics.IsFilled = true;
  return metrics;
}

std::string TOrvelRecordingCanvas::FormatNumber(float value) {
  std::string text;
  AppendNumber(text, value);
  return text;
}

std::string TOrvelRecordingCanvas::FormatColor(const TOrvelWebColor& color) {
  std::string text;
  AppendColor(text, color);
  return text;
}

bool TOrvelRecordingCanvas::IsResourceLine(std::string_view line) {
  // Each prefix ends in a blank, so only lines of these font, image and measuring calls match and
  // not a call whose name merely begins the same way.
  static constexpr std::string_view kResources[] = {"CreateFont ",  "ReleaseFont ",  "LoadImageFile ",
                                                    "CreateImage ", "ReleaseImage ", "MeasureText "};
  return std::any_of(std::begin(kResources), std::end(kResources),
                     [&](std::string_view resource) { return line.starts_with(resource); });
}

// Quotes the text and escapes quote, backslash, newline and tab; every other byte passes
// unchanged, so a"b is written "a\"b".
std::string TOrvelRecordingCanvas::FormatText(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        quoted += c;
    }
  }
  return quoted + "\"";
}

// Lines joined by newlines with none after the last; an empty log gives an empty string.
std::string TOrvelRecordingCanvas::LogText() const {
  std::string text;
  for (const std::string_view line : FLog) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

std::vector<std::string> TOrvelRecordingCanvas::TakeLog() {
  // The lines are taken before the clear, and the clear also forgets the shared point lists, so
  // the next log writes them out again.
  std::vector<std::string> log = FLog.Lines();
  ClearLog();
  return log;
}

void TOrvelRecordingCanvas::ClearLog() {
  FLog.clear();
  // A new log reads on its own: the next use of a shared list writes it out again.
  FSharedPoints.clear();
}

// A linear search by id; null for an id not written since the last clear.
const TOrvelColorPoints* TOrvelRecordingCanvas::SharedPoints(int32_t id) const {
  for (const auto& [address, shared] : FSharedPoints) {
    if (shared.Id == id) return shared.Points.get();
  }
  return nullptr;
}

// A shared list is keyed by its address and the entry keeps a copy of its owner, so that address
// cannot come back as another list while the log lasts. Its first use writes "shared 4 [0
// #FF0000FF, 1 #0000FFFF]" when its id is 4; later uses write "shared 4" alone.
std::string TOrvelRecordingCanvas::FormatPoints(const TOrvelGradientBase& gradient) {
  std::string text;
  if (gradient.SharedPoints) {
    const auto [found, first] = FSharedPoints.try_emplace(gradient.SharedPoints.get());
    if (first) found->second = {FNextSharedPoints++, gradient.SharedPoints};
    text = "shared " + std::to_string(found->second.Id);
    if (!first) return text;
    text += ' ';
  }
  text += '[';
  bool more = false;
  for (const TOrvelColorPoint& point : gradient.ColorPoints()) {
    if (more) text += ", ";
    more = true;
    text += FormatNumber(point.Offset) + " " + FormatColor(point.Color);
  }
  return text + ']';
}

const TOrvelTestImage* TOrvelRecordingCanvas::Image(TOrvelImageHandle image) const {
  const auto found = FImages.find(image);
  return found == FImages.end() ? nullptr : &found->second;
}

const TOrvelFontDescription* TOrvelRecordingCanvas::FontDescription(TOrvelFontHandle font) const {
  const auto found = FFonts.find(font);
  return found == FFonts.end() ? nullptr : &found->second.Description;
}

float TOrvelRecordingCanvas::MeasureText(std::string_view text, TOrvelFontHandle font) {
  // The call is counted whether or not it is logged and whether or not the font is known.
  ++FMeasureTextCalls;
  float width = 0;
  // An unknown handle measures 0. A known one counts code points by decoding from the first byte
  // until past the end: "héllo" is 6 bytes but 5 code points, so at size 16 it measures 80.
  if (const auto found = FFonts.find(font); found != FFonts.end()) {
    int32_t codePoints = 0;
    for (int32_t pos = 1; static_cast<size_t>(pos) <= text.size(); ++codePoints) DecodeUtf8CodePoint(text, pos);
    width = static_cast<float>(codePoints) * found->second.Metrics.Size;
  }
  // Measurements appear in the log only when FLogMeasurements is set.
  if (FLogMeasurements)
    Record(((TLine("MeasureText") << FormatText(text)).Handle("font", font) << "->" << width).Take());
  return width;
}

void TOrvelRecordingCanvas::ReleaseFont(TOrvelFontHandle font) {
  // A handle never created, or already released, is still logged.
  FFonts.erase(font);
  Record(TLine("ReleaseFont").Handle("font", font).Take());
}

void TOrvelRecordingCanvas::BeginDraw(TOrvelDC dc) { Record((TLine("BeginDraw") << std::to_string(dc)).Take()); }

void TOrvelRecordingCanvas::EndDraw() { Record("EndDraw"); }

void TOrvelRecordingCanvas::SaveState() {
  // FStateDepth follows the nesting of saves and restores.
  ++FStateDepth;
  Record("SaveState");
}

void TOrvelRecordingCanvas::RestoreState() {
  --FStateDepth;
  Record("RestoreState");
}

void TOrvelRecordingCanvas::PushOpacity(float opacity) { Record((TLine("PushOpacity") << opacity).Take()); }

void TOrvelRecordingCanvas::PopOpacity() { Record("PopOpacity"); }

void TOrvelRecordingCanvas::PushMask(TOrvelImageHandle image, float x, float y, float w, float h) {
  Record(TLine("PushMask").Handle("image", image).Rect(x, y, w, h).Take());
}

void TOrvelRecordingCanvas::PopMask() { Record("PopMask"); }

bool TOrvelRecordingCanvas::PushBlendMode(uint8_t mode) {
  // Logged before the base canvas decides; the base's answer is returned.
  Record((TLine("PushBlendMode") << int32_t{mode}).Take());
  return TOrvelCanvas::PushBlendMode(mode);
}

void TOrvelRecordingCanvas::PopBlendMode() { Record("PopBlendMode"); }

void TOrvelRecordingCanvas::SetLineStyle(uint8_t cap, uint8_t join) {
  TOrvelCanvas::SetLineStyle(cap, join);
  Record((TLine("SetLineStyle") << int32_t{cap} << int32_t{join}).Take());
}

void TOrvelRecordingCanvas::SetLineDash(std::span<const float> dashes, float offset) {
  TOrvelCanvas::SetLineDash(dashes, offset);
  std::string list = "[";
  // Dashes are written blank-separated in brackets, such as "[4 2]"; list.size() > 1 means
  // something already follows the bracket.
  for (float dash : dashes) list += (list.size() > 1 ? " " : "") + FormatNumber(dash);
  Record((TLine("SetLineDash") << list + "]" << offset).Take());
}

void TOrvelRecordingCanvas::ClearLineDash() {
  TOrvelCanvas::ClearLineDash();
  Record("ClearLineDash");
}

void TOrvelRecordingCanvas::ClipRect(const TOrvelPosition& rect, const TOrvelBorderRadii& radii) {
  Record(TLine("ClipRect").Rect(rect.X, rect.Y, rect.Width, rect.Height).Radii(radii).Take());
}

void TOrvelRecordingCanvas::FillRect(float x, float y, float w, float h, const TOrvelWebColor& color) {
  Record((TLine("FillRect").Rect(x, y, w, h) << color).Take());
}

void TOrvelRecordingCanvas::FillRoundRect(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                          const TOrvelWebColor& color) {
  Record((TLine("FillRoundRect").Rect(x, y, w, h).Radii(radii) << color).Take());
}

void TOrvelRecordingCanvas::FillLinearGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                               const TOrvelLinearGradientLayer& gradient) {
  TLine line("FillLinearGradient");
  line.Rect(x, y, w, h).Radii(radii) << "line" << gradient.StartPoint.X << gradient.StartPoint.Y << gradient.EndPoint.X
                                     << gradient.EndPoint.Y;
  Record(line.Points(gradient, FormatPoints(gradient)).Take());
}

void TOrvelRecordingCanvas::FillRadialGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                               const TOrvelRadialGradientLayer& gradient) {
  TLine line("FillRadialGradient");
  line.Rect(x, y, w, h).Radii(radii) << "center" << gradient.Center.X << gradient.Center.Y << "radius"
                                     << gradient.RadiusX << gradient.RadiusY;
  Record(line.Points(gradient, FormatPoints(gradient)).Take());
}

void TOrvelRecordingCanvas::FillConicGradient(float x, float y, float w, float h, const TOrvelBorderRadii& radii,
                                              const TOrvelConicGradientLayer& gradient) {
  TLine line("FillConicGradient");
  line.Rect(x, y, w, h).Radii(radii) << "center" << gradient.Center.X << gradient.Center.Y << "angle" << gradient.Angle
                                     << "radius" << gradient.Radius;
  Record(line.Points(gradient, FormatPoints(gradient)).Take());
}

void TOrvelRecordingCanvas::DrawBorders(const TOrvelBorders& borders, const TOrvelPosition& rect, bool isRoot) {
  TLine line("DrawBorders");
  // The sides are always written left, top, right, bottom, then the radii and "root 1" or "root
  // 0".
  line.Rect(rect.X, rect.Y, rect.Width, rect.Height)
          .Side("left", borders.Left)
          .Side("top", borders.Top)
          .Side("right", borders.Right)
          .Side("bottom", borders.Bottom)
          .Radii(borders.Radii)
      << "root" << (isRoot ? "1" : "0");
  Record(line.Take());
}

TOrvelFontHandle TOrvelRecordingCanvas::CreateFont(const TOrvelFontDescription& desc, TOrvelFontMetrics& metrics) {
  // Fonts and images share FNextHandle, so no font and image ever get the same handle.
  const TOrvelFontHandle font = FNextHandle++;
  // The caller's metrics are overwritten with the fixed ones whatever they held.
  metrics = FixedMetrics(desc.Size);
  FFonts[font] = {desc, metrics};
  Record((TLine("CreateFont") << FormatText(desc.Family) << desc.Size << "weight" << desc.Weight << "style"
                              << int32_t{desc.Style} << "variant" << int32_t{desc.Variant} << "->")
             .Handle("font", font)
             .Take());
  return font;
}

void TOrvelRecordingCanvas::DrawText(std::string_view text, TOrvelFontHandle font, const TOrvelWebColor& color, float x,
                                     float y, float w, float h) {
  Record(((TLine("DrawText") << FormatText(text)).Handle("font", font) << color).Rect(x, y, w, h).Take());
}

void TOrvelRecordingCanvas::StrokeText(std::string_view text, TOrvelFontHandle font,
                                       const TOrvelFontMetrics& /*metrics*/, const TOrvelWebColor& color, float width,
                                       float x, float baseline) {
  Record(((TLine("StrokeText") << FormatText(text)).Handle("font", font)
          << color << "width" << width << "at" << x << baseline)
             .Take());
}

// Points to pixels at 96 per 72, truncated: 12 pt gives 16, 10 pt gives 13.33, written as 13.
float TOrvelRecordingCanvas::PointsToPixels(float points) { return std::trunc(points * 96 / 72); }

TOrvelImageHandle TOrvelRecordingCanvas::LoadImageFile(std::string_view fileName) {
  const auto found = FImageFiles.find(fileName);
  // A file not set up for this canvas gets handle 0 and no image, and its line still reads "->
  // image 0".
  const TOrvelImageHandle image = found == FImageFiles.end() ? 0 : AddImage(found->second);
  Record((TLine("LoadImageFile") << FormatText(fileName) << "->").Handle("image", image).Take());
  return image;
}

TOrvelImageHandle TOrvelRecordingCanvas::CreateImage(int32_t width, int32_t height, const uint8_t* pixels,
                                                     int32_t stride) {
  TOrvelTestImage copy;
  // With no pixels or a size of zero or less the image is empty but still gets a handle of its
  // own.
  if (width > 0 && height > 0 && pixels) {
    copy.Width = width;
    copy.Height = height;
    copy.Pixels = CopyPixelRows(pixels, width, height, stride).Bgra;
  }
  const TOrvelImageHandle image = AddImage(std::move(copy));
  Record((TLine("CreateImage") << width << height << "->").Handle("image", image).Take());
  return image;
}

TOrvelImageHandle TOrvelRecordingCanvas::AddImage(TOrvelTestImage image) {
  const TOrvelImageHandle handle = FNextHandle++;
  FImages[handle] = std::move(image);
  return handle;
}

void TOrvelRecordingCanvas::ReleaseImage(TOrvelImageHandle image) {
  // Handle 0 is the handle for no image (as LoadImageFile and EndOffscreen return it), so it is
  // ignored and not logged.
  if (image == 0) return;
  FImages.erase(image);
  Record(TLine("ReleaseImage").Handle("image", image).Take());
}

void TOrvelRecordingCanvas::GetImageSize(TOrvelImageHandle image, float& width, float& height) {
  const TOrvelTestImage* found = Image(image);
  // An unknown handle reads as 0 by 0.
  width = found ? static_cast<float>(found->Width) : 0;
  height = found ? static_cast<float>(found->Height) : 0;
}

bool TOrvelRecordingCanvas::GetImageAspectRatio(TOrvelImageHandle image, float& ratio) {
  const TOrvelTestImage* found = Image(image);
  // Only a positive Ratio set on the image counts; otherwise ratio is 0 and the answer false.
  ratio = found && found->Ratio > 0 ? found->Ratio : 0;
  return ratio > 0;
}

void TOrvelRecordingCanvas::DrawImage(TOrvelImageHandle image, float x, float y, float w, float h) {
  Record(TLine("DrawImage").Handle("image", image).Rect(x, y, w, h).Take());
}

void TOrvelRecordingCanvas::DrawImageTiled(TOrvelImageHandle image, float x, float y, float tileW, float tileH,
                                           float areaX, float areaY, float areaW, float areaH) {
  // Tiles smaller than a unit square, or more of them than a log can read: the work of writing
  // them one by one would grow past any drawing's, which fills the area once whatever the tiles.
  const auto across = [](float area, float tile) { return std::ceil(static_cast<double>(area) / tile) + 1; };
  // Tiles of 10 by 10 over a 1000 by 1000 area count as 101 × 101 = 10201 and are compared with
  // kMostTilesWritten; past it, or for tiles under a unit square, one line holds the tile and the
  // area. Handle 0 or tiles without a positive size go to the base canvas.
  if (image != 0 && tileW > 0 && tileH > 0 &&
      (static_cast<double>(tileW) * tileH < 1 || across(areaW, tileW) * across(areaH, tileH) > kMostTilesWritten)) {
    Record((TLine("DrawImageTiled").Handle("image", image).Rect(x, y, tileW, tileH) << "area")
               .Rect(areaX, areaY, areaW, areaH)
               .Take());
    return;
  }
  TOrvelCanvas::DrawImageTiled(image, x, y, tileW, tileH, areaX, areaY, areaW, areaH);
}

bool TOrvelRecordingCanvas::BeginOffscreen(int32_t width, int32_t height) {
  // Refused past kMaxOffscreenDepth or for an empty size; a refusal is still logged, as "->
  // false".
  const bool started = FOffscreen.size() < kMaxOffscreenDepth && width > 0 && height > 0;
  if (started) FOffscreen.emplace_back(width, height);
  Record((TLine("BeginOffscreen") << width << height << "->" << (started ? "true" : "false")).Take());
  return started;
}

TOrvelImageHandle TOrvelRecordingCanvas::EndOffscreen() {
  TOrvelImageHandle image = 0;
  // Ends the newest open offscreen and returns a fully transparent image of its size; with none
  // open it returns 0.
  if (!FOffscreen.empty()) {
    const auto [width, height] = FOffscreen.back();
    FOffscreen.pop_back();
    image = AddImage(TOrvelTestImage::Solid(width, height, TOrvelWebColor::Transparent()));
  }
  Record((TLine("EndOffscreen") << "->").Handle("image", image).Take());
  return image;
}

void TOrvelRecordingCanvas::FillEllipse(float x, float y, float w, float h, const TOrvelWebColor& color) {
  Record((TLine("FillEllipse").Rect(x, y, w, h) << color).Take());
}

void TOrvelRecordingCanvas::StrokeEllipse(float x, float y, float w, float h, const TOrvelWebColor& color,
                                          float width) {
  Record((TLine("StrokeEllipse").Rect(x, y, w, h) << color << "width" << width).Take());
}

void TOrvelRecordingCanvas::StrokeRect(float x, float y, float w, float h, const TOrvelWebColor& color, float width) {
  Record((TLine("StrokeRect").Rect(x, y, w, h) << color << "width" << width).Take());
}

void TOrvelRecordingCanvas::DrawLine(float x1, float y1, float x2, float y2, const TOrvelWebColor& color, float width,
                                     uint8_t style) {
  // The two end points go through Rect, so they are written as x1 y1 x2 y2.
  Record((TLine("DrawLine").Rect(x1, y1, x2, y2) << color << "width" << width << "style" << int32_t{style}).Take());
}

void TOrvelRecordingCanvas::DrawPolyline(std::span<const TOrvelPoint> points, const TOrvelWebColor& color,
                                         float width) {
  // Points are written in brackets, comma-separated, each as "x y".
  std::string list = "[";
  for (const TOrvelPoint& point : points) {
    if (list.size() > 1) list += ", ";
    list += FormatNumber(point.X) + " " + FormatNumber(point.Y);
  }
  Record((TLine("DrawPolyline") << list + "]" << color << "width" << width).Take());
}

void TOrvelRecordingCanvas::BeginPath() { Record("BeginPath"); }

void TOrvelRecordingCanvas::MoveTo(float x, float y) { Record((TLine("MoveTo") << x << y).Take()); }

void TOrvelRecordingCanvas::LineTo(float x, float y) { Record((TLine("LineTo") << x << y).Take()); }

void TOrvelRecordingCanvas::BezierTo(float x1, float y1, float x2, float y2, float x, float y) {
  Record((TLine("BezierTo") << x1 << y1 << x2 << y2 << x << y).Take());
}

void TOrvelRecordingCanvas::ClosePath() { Record("ClosePath"); }

void TOrvelRecordingCanvas::FillPath(const TOrvelWebColor& color, uint8_t fillRule) {
  Record((TLine("FillPath") << color << "rule" << int32_t{fillRule}).Take());
}

void TOrvelRecordingCanvas::StrokePath(const TOrvelWebColor& color, float width) {
  Record((TLine("StrokePath") << color << "width" << width).Take());
}

void TOrvelRecordingCanvas::FillAndStrokePath(const TOrvelWebColor& fillColor, const TOrvelWebColor& strokeColor,
                                              float width, uint8_t fillRule) {
  Record((TLine("FillAndStrokePath") << fillColor << strokeColor << "width" << width << "rule" << int32_t{fillRule})
             .Take());
}

void TOrvelRecordingCanvas::ClipToPath(uint8_t fillRule) {
  Record((TLine("ClipToPath") << "rule" << int32_t{fillRule}).Take());
}

void TOrvelRecordingCanvas::Transform(float a, float b, float c, float d, float e, float f) {
  Record((TLine("Transform") << a << b << c << d << e << f).Take());
}

void TOrvelRecordingCanvas::SetSize(int32_t width, int32_t height, float scale) {
  // Only logged; nothing about the canvas changes here.
  Record((TLine("SetSize") << width << height << scale).Take());
}

void TOrvelRecordingCanvas::SetScale(float scale) {
  // The base canvas takes the scale before the line is recorded.
  TOrvelCanvas::SetScale(scale);
  Record((TLine("SetScale") << scale).Take());
}

}  // namespace orvel
