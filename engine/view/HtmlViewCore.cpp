// The view core's page: loading a file or text, the zoom and DPI scale, and painting. Scrolling, the
// scrollbar and input are in HtmlViewCoreInput.cpp.
#include "engine/view/HtmlViewCore.h"

#include <algorithm>
#include <cmath>

#include "engine/base/StrUtils.h"
#include "engine/base/Types.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/html/Encoding.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/svg/SvgRendererCanvas.h"
#include "platform/core/Files.h"

namespace orvel {
namespace {

// SetZoom clamps into this range: 0.1 becomes 0.25 and 10 becomes 4.
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4;
// The background of a view whose control does not say: the control's own default colour.
constexpr TOrvelWebColor kDefaultBackground = TOrvelWebColor::Create(255, 255, 255, 255);

}  // namespace

// Wires the timers and the container's events to this core. Both timers start disabled; once
// enabled, the auto-scroll timer ticks every 50 ms.
TOrvelHtmlViewCore::TOrvelHtmlViewCore(TOrvelCanvas& canvas, TOrvelHostServices hostServices,
                                       std::unique_ptr<TOrvelTimer> fadeTimer,
                                       std::unique_ptr<TOrvelTimer> autoScrollTimer)
    : Canvas(canvas),
      Container(std::make_unique<TOrvelNativeContainer>(canvas, std::move(hostServices))),
      FadeTimer(std::move(fadeTimer)),
      AutoScrollTimer(std::move(autoScrollTimer)) {
  // The view is the one driver of documents: the layout's box classes must be known before the
  // first one builds its render tree.
  RegisterLayoutClasses();
  FadeTimer->SetEnabled(false);
  FadeTimer->OnTimer = [this] { FadeTimerTick(); };
  AutoScrollTimer->SetEnabled(false);
  AutoScrollTimer->SetInterval(50);
  AutoScrollTimer->OnTimer = [this] { AutoScrollTimerTick(); };
  Container->OnAnchorClick = [this](std::string_view url) { HandleAnchorClick(url); };
  Container->OnElementClick = [this](TOrvelElement* element) { return HandleElementClick(element); };
  Container->OnFetchUrl = [this](std::string_view url, std::string& stream, bool& success) {
    HandleFetchUrl(url, stream, success);
  };
}

TOrvelHtmlViewCore::TOrvelHtmlViewCore(TOrvelCanvas& canvas)
    : TOrvelHtmlViewCore(canvas, TOrvelHostServices::CreateSystem(), CreateSystemTimer(), CreateSystemTimer()) {}

// The timers go first so that no tick reaches a half-destroyed core. The SVG renderer and the
// document go next, and the container they were built with goes last.
TOrvelHtmlViewCore::~TOrvelHtmlViewCore() {
  AutoScrollTimer.reset();
  FadeTimer.reset();
  SvgRenderer.reset();
  Document.reset();
  Container.reset();
}

void TOrvelHtmlViewCore::LoadFromFile(std::string_view fileName, std::string_view baseUrl) {
  // Whatever ReadFileBytes raises for an unreadable file passes through; an empty baseUrl makes
  // the file's folder the base.
  const std::string text = DecodeHtmlBytes(platform::ReadFileBytes(fileName));
  const std::string base = baseUrl.empty() ? platform::FolderOfPath(fileName) : std::string(baseUrl);
  LoadHtml(text, base);
}

void TOrvelHtmlViewCore::LoadHtml(std::string_view html, std::string_view baseUrl) {
  BaseUrl = baseUrl;
  SetHostBaseUrl(BaseUrl);
  Container->ClearStyleSheetCache();
  // The source is rebuilt line by line, so GetLines returns the text split into lines before
  // Reload parses it.
  ClearLines();
  ForEachLine(html, [this](std::string_view line) { AddLine(line); });
  Reload();
}

void TOrvelHtmlViewCore::Reload() {
  SvgRenderer.reset();
  SvgWidth = 0;
  SvgHeight = 0;
  Document.reset();
  // OnScrollChanged fires only when the scroll position or the content height actually changes.
  if (ScrollY != 0 || ContentHeight != 0) {
    ScrollY = 0;
    ContentHeight = 0;
    DoScrollChanged();
  }
  NeedsLayout = true;
  StopAutoScroll();
  Selecting = false;
  WordSelecting = false;
  ThumbDragging = false;
  // With no source lines, the view shows only its background.
  if (LineStarts.empty()) {
    Invalidate();
    return;
  }
  const std::string text = Source;
  if (IsBinaryContent(text)) {
    // The old page is gone: the view shows its background.
    Invalidate();
    throw EOrvelBinaryContent();
  }
  if (IsSvgDocument(text)) {
    SvgRenderer = std::make_unique<TOrvelSvgCanvasRenderer>(Canvas);
    // An SVG that fails to load leaves neither a renderer nor a document, so only the background
    // is painted.
    if (!SvgRenderer->Load(text, SvgWidth, SvgHeight)) {
      SvgRenderer.reset();
      SvgWidth = 0;
      SvgHeight = 0;
    }
  } else {
    if (OnBeforeParse) OnBeforeParse();
    SetHostBaseUrl(BaseUrl);
    // The viewport is sized before parsing, so the new document starts with the current view size.
    UpdateViewport();
    Document = CreateDocument(text);
    // Any refresh of the document marks the layout stale and asks for a repaint.
    Document->OnRefreshed = [this](TOrvelDocument& /*document*/) { DocumentChanged(); };
    if (OnAfterParse) OnAfterParse();
  }
  Invalidate();
}

std::unique_ptr<TOrvelDocument> TOrvelHtmlViewCore::CreateDocument(std::string_view html) {
  return TOrvelDocument::CreateFromHtml(html, Container.get(), std::string_view(), UserCss);
}

void TOrvelHtmlViewCore::SetLines(std::vector<std::string> lines) {
  ClearLines();
  for (const std::string& line : lines) AddLine(line);
  Reload();
}

std::vector<std::string> TOrvelHtmlViewCore::GetLines() const {
  std::vector<std::string> lines;
  lines.reserve(LineStarts.size());
  for (size_t i = 0; i < LineStarts.size(); ++i) {
    // Each line is followed by its CR LF.
    const size_t end = (i + 1 < LineStarts.size() ? LineStarts[i + 1] : Source.size()) - 2;
    lines.emplace_back(Source, LineStarts[i], end - LineStarts[i]);
  }
  return lines;
}

void TOrvelHtmlViewCore::ClearLines() {
  Source.clear();
  LineStarts.clear();
}

void TOrvelHtmlViewCore::AddLine(std::string_view line) {
  // LineStarts holds the byte offset in Source of each line.
  LineStarts.push_back(Source.size());
  Source += line;
  Source += "\r\n";
}

void TOrvelHtmlViewCore::SetBaseUrl(std::string_view url) {
  // An unchanged base does not reload the page.
  if (url == BaseUrl) return;
  BaseUrl = url;
  SetHostBaseUrl(BaseUrl);
  Reload();
}

void TOrvelHtmlViewCore::SetUserCss(std::string_view css) {
  if (css == UserCss) return;
  UserCss = css;
  Reload();
}

// Reloads only when there are source lines.
void TOrvelHtmlViewCore::Loaded() {
  if (!LineStarts.empty()) Reload();
}

bool TOrvelHtmlViewCore::GetSvgSize(float& width, float& height) const {
  width = SvgWidth;
  height = SvgHeight;
  return SvgRenderer != nullptr;
}

void TOrvelHtmlViewCore::SetHostBaseUrl(std::string_view url) {
  Container->BaseUrl = url;
  // An explicit FileRootFolder takes precedence over the base. Otherwise an http base allows no
  // files, and a local base allows its own tree.
  if (!FileRootFolder.empty()) {
    Container->FileAccess.SetRootFolder(FileRootFolder);
  } else {
    // A page from the web has no folder of ours; a local base is the page's folder.
    Container->FileAccess.SetRootFolder(IsHttpUrl(url) ? std::string_view() : url);
  }
}

// Zoom times DPI scale: zoom 2 with a DPI scale of 1.5 gives 3. Without the DPI callback, only the
// zoom is used.
double TOrvelHtmlViewCore::GetScale() const { return OnGetDpiScale ? Zoom * OnGetDpiScale() : Zoom; }

void TOrvelHtmlViewCore::SetZoom(double value) {
  value = std::clamp(value, kMinZoom, kMaxZoom);
  // Compared after clamping, so repeating a request beyond the range does nothing.
  if (value == Zoom) return;
  Zoom = value;
  Canvas.SetScale(static_cast<float>(GetScale()));
  NeedsLayout = true;
  Invalidate();
}

void TOrvelHtmlViewCore::SetScrollY(float y) {
  if (y == ScrollY) return;
  ScrollY = y;
  DoScrollChanged();
}

void TOrvelHtmlViewCore::DoScrollChanged() {
  if (OnScrollChanged) OnScrollChanged();
}

void TOrvelHtmlViewCore::Invalidate() {
  if (OnInvalidate) OnInvalidate();
}

void TOrvelHtmlViewCore::DocumentChanged() {
  NeedsLayout = true;
  Invalidate();
}

float TOrvelHtmlViewCore::ClientWidth() const { return OnGetClientWidth ? OnGetClientWidth() : 0; }
float TOrvelHtmlViewCore::ClientHeight() const { return OnGetClientHeight ? OnGetClientHeight() : 0; }
// Client size over the scale gives CSS pixels: 600 device pixels at scale 1.5 is 400.
float TOrvelHtmlViewCore::ViewWidth() const { return static_cast<float>(ClientWidth() / GetScale()); }
float TOrvelHtmlViewCore::ViewHeight() const { return static_cast<float>(ClientHeight() / GetScale()); }

// Never negative: a page shorter than h cannot scroll.
float TOrvelHtmlViewCore::MaxScrollY(float h) const { return std::max(ContentHeight - h, 0.0f); }

// Sizes are rounded to whole CSS pixels. The method answers true only when they changed, so
// callers report a viewport resize just once.
bool TOrvelHtmlViewCore::UpdateViewport() {
  const float width = std::nearbyint(ViewWidth());
  const float height = std::nearbyint(ViewHeight());
  if (width == Container->ViewportWidth && height == Container->ViewportHeight) return false;
  Container->ViewportWidth = width;
  Container->ViewportHeight = height;
  return true;
}

void TOrvelHtmlViewCore::Paint(TOrvelDC dc) {
  if (OnBeforePaint) OnBeforePaint();
  Canvas.SetScale(static_cast<float>(GetScale()));
  Canvas.BeginDraw(dc);
  // EndDraw runs on both the normal and the throwing path, so a failing page never leaves the
  // canvas in the middle of a draw.
  try {
    PaintPage();
  } catch (...) {
    Canvas.EndDraw();
    throw;
  }
  Canvas.EndDraw();
  if (OnAfterPaint) OnAfterPaint();
}

void TOrvelHtmlViewCore::PaintPage() {
  const float w = ViewWidth();
  const float h = ViewHeight();
  // The whole view is filled first, so areas the page does not cover show the background.
  Canvas.FillRect(0, 0, w, h, OnGetBackgroundColor ? OnGetBackgroundColor() : kDefaultBackground);
  if (SvgRenderer) {
    // The SVG page is fitted into the view; it never scrolls.
    SvgRenderer->Render(0, 0, w, h);
    return;
  }
  if (!Document) return;
  // A hover, press or focus that restyled a box into another stacking context or place asks for a
  // layout too: painted without one, it would keep the last layout's paint order.
  if (NeedsLayout || Document->LayoutWanted) {
    // A zoom changes the viewport's size in CSS pixels as a resize does.
    if (UpdateViewport()) Document->ViewportResized();
    const float old = ContentHeight;
    // Laid out at the view width rounded to whole CSS pixels; a content height that changed is
    // reported as a scroll change.
    Document->Layout(std::nearbyint(w));
    ContentHeight = Document->GetContentHeight();
    if (ContentHeight != old) DoScrollChanged();
    NeedsLayout = false;
  }
  const TOrvelPosition clip = TOrvelPosition::Create(0, 0, w, h);
  // The page is shifted up by the scroll position and clipped to the view.
  Document->Draw(0, 0, -ScrollY, &clip);
  // The scrollbar is drawn only when the page is taller than the view.
  if (ContentHeight > h && IsScrollbarVisible()) DrawScrollbar(w, h);
}

// Layout waits for the next paint; only the viewport and the document's notion of it are updated
// now.
void TOrvelHtmlViewCore::Resize() {
  UpdateViewport();
  if (Document) Document->ViewportResized();
  NeedsLayout = true;
  Invalidate();
}

}  // namespace orvel
