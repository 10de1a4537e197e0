#pragma once
// Orvel.HtmlView.Core: the non-visual heart of the HTML view. The view control creates one core
// with its engine canvas, binds the callbacks below and forwards paint, size, keys and pointer to
// it. The core owns the page source (Lines), the page shown (an HTML document, or the SVG renderer of
// an SVG document), the host object that every page of the view shares (so images are decoded once
// per view), the scroll position with its overlay scrollbar, and the selection and auto-scroll
// state.
//
// Coordinates: the control delivers device pixels; the core works in CSS pixels, each GetScale()
// (zoom times DPI scale) device pixels. ScrollY and ContentHeight are CSS pixels. Pointer positions
// are divided by the scale and rounded to whole CSS pixels (halves to even); the document receives
// the page position (x, y + ScrollY) and, where it takes one, the position in the view (x, y).
//
// Work happens inside the calls that need it: a load builds the document, and a paint lays it out
// only when a load, resize, zoom or document change asked for it. A page's local files are read only
// from its own folder tree (the host's file access follows the base URL at every load).
//
// Ownership: the core owns the document, the SVG renderer, the host and its timers. The canvas
// belongs to the control and must outlive the core. Every callback and event may stay unbound.
// GUI thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/WebColor.h"
#include "engine/paint/Canvas.h"
#include "engine/view/NativeContainer.h"
#include "engine/view/ViewEvents.h"
#include "engine/view/ViewTimer.h"

namespace orvel {

class TOrvelDocument;
class TOrvelElement;
class TOrvelRenderItem;
class TOrvelSvgCanvasRenderer;

// When the overlay scrollbar shows.
enum TOrvelScrollbarMode : uint8_t {
  sbmAlways = 0,    // whenever the page is taller than the view
  sbmHidden = 1,    // never
  sbmAutoHide = 2,  // while scrolling or hovered, then fading out
};

// The look of the view's own scrollbar, in CSS pixels.
struct TOrvelScrollbarSettings {
  int32_t Width = 4;            // bar width
  int32_t Margin = 2;           // gap between the bar and the right, top and bottom edges of the view
  int32_t MinThumbLength = 16;  // smallest thumb length
  TOrvelWebColor ThumbColor = TOrvelWebColor::Create(128, 128, 128, 160);
  TOrvelWebColor TrackColor = TOrvelWebColor::Create(0, 0, 0, 0);  // the track is drawn only when not transparent
  TOrvelScrollbarMode Mode = sbmAutoHide;
};

// The mouse cursor the view asks its control for.
enum class TOrvelCursorKind : uint8_t { Default = 0, Pointer = 1, Text = 2, Crosshair = 3, Move = 4 };

// Virtual key codes the view handles itself.
inline constexpr uint16_t kVkTab = 9;
inline constexpr uint16_t kVkPageUp = 33;
inline constexpr uint16_t kVkPageDown = 34;
inline constexpr uint16_t kVkEnd = 35;
inline constexpr uint16_t kVkHome = 36;
inline constexpr uint16_t kVkUp = 38;
inline constexpr uint16_t kVkDown = 40;

class TOrvelHtmlViewCore {
 public:
  // Draws on canvas, reads files and resources through the host services and fades its scrollbar
  // and auto-scrolls with the two timers (both disabled here).
  TOrvelHtmlViewCore(TOrvelCanvas& canvas, TOrvelHostServices hostServices, std::unique_ptr<TOrvelTimer> fadeTimer,
                     std::unique_ptr<TOrvelTimer> autoScrollTimer);
  // The disk, the program's resources and the GUI message loop's timers.
  explicit TOrvelHtmlViewCore(TOrvelCanvas& canvas);
  // Frees the timers, the SVG renderer, the document and then the host (the document releases its
  // fonts through the host).
  virtual ~TOrvelHtmlViewCore();
  TOrvelHtmlViewCore(const TOrvelHtmlViewCore&) = delete;
  TOrvelHtmlViewCore& operator=(const TOrvelHtmlViewCore&) = delete;

  // --- Loading ---

  // Reads the file whole (an error opening or reading it propagates and the page stays), decodes
  // its bytes to UTF-8 and loads the text; the base is baseUrl, or the file's folder when empty.
  void LoadFromFile(std::string_view fileName, std::string_view baseUrl);
  // Sets the base URL, empties the host's style-sheet cache, takes the text as Lines and reloads.
  void LoadHtml(std::string_view html, std::string_view baseUrl);
  // Rebuilds the page from Lines: the old page goes, the scroll position returns to 0, and the text
  // becomes an SVG page or an HTML document. Raises EOrvelBinaryContent for binary text, leaving the
  // view empty.
  void Reload();
  // Copies the lines and reloads; the base URL and the style-sheet cache stay.
  void SetLines(std::vector<std::string> lines);
  // A copy of the lines, as SetLines or LoadHtml gave them.
  std::vector<std::string> GetLines() const;
  // A different value is stored, given to the host and the page reloaded; an equal one changes nothing.
  void SetBaseUrl(std::string_view url);
  const std::string& GetBaseUrl() const { return BaseUrl; }
  // A different value is stored and the page reloaded.
  void SetUserCss(std::string_view css);
  const std::string& GetUserCss() const { return UserCss; }
  // The control was read from a form file: reloads when Lines holds a page.
  void Loaded();
  // The folder tree the pages may read local files from. Empty (the default): the folder of each
  // page's base URL; tools that show pages beside shared files name the common folder.
  void SetFileRootFolder(std::string_view folder) { FileRootFolder = folder; }

  // The HTML document shown; null before a load, for an empty text and while an SVG page is shown.
  TOrvelDocument* GetDocument() const { return Document.get(); }
  // True while an SVG page is shown, with the intrinsic size its root gave.
  bool GetSvgSize(float& width, float& height) const;
  TOrvelNativeContainer& GetContainer() { return *Container; }

  // --- Scale, scroll position, painting ---

  // Zoom times the DPI scale (zoom alone without OnGetDpiScale).
  double GetScale() const;
  double GetZoom() const { return Zoom; }
  // Clamped to 0.25 .. 4; a new value rescales the canvas and lays the page out again.
  void SetZoom(double value);
  float GetScrollY() const { return ScrollY; }
  // Stores the position as it is (no clamping, no repaint) and fires OnScrollChanged when it changed.
  void SetScrollY(float y);
  float GetContentHeight() const { return ContentHeight; }
  // Asks the control for a repaint.
  void Invalidate();
  // Paints the view into the device context (the canvas's EndDraw runs also when painting fails).
  void Paint(TOrvelDC dc);
  // The control's size changed: new viewport, a refresh when a media query flips (else a restyle of
  // what measures the viewport), new layout.
  void Resize();

  // --- Input (positions in device pixels, the wheel's in CSS pixels of the view) ---

  // Tab moves the focus, a focused field takes its keys, Ctrl+A/C/0 select, copy and reset the
  // zoom, Home/End/Page Up/Page Down/Up/Down scroll; true when the key was handled.
  bool KeyDown(uint16_t key, uint32_t shift, bool ctrl);
  // Typed text for the focused field; true when it took it.
  bool KeyPress(std::string_view text);
  void MouseDown(bool isLeft, bool isDouble, int32_t x, int32_t y);
  void MouseMove(int32_t x, int32_t y);
  void MouseUp(bool isLeft, int32_t x, int32_t y);
  // The control lost the mouse capture while a button was down (another window took the pointer),
  // so no release will come: a thumb drag, a selection and a press end as a release ends them,
  // without a click.
  void MouseCaptureLost();
  void MouseLeave();
  // Zooms with Ctrl, else scrolls the element under the pointer or the view; always true.
  bool MouseWheel(int32_t delta, bool ctrl, int32_t x, int32_t y);
  // The caret blinks: every 530 ms from the control's timer.
  void CaretTimerTick();

  // The overlay scrollbar's look; as built it keeps these values.
  TOrvelScrollbarSettings ScrollbarSettings;

  // Events.
  TOrvelAnchorClickEvent OnAnchorClick;  // a link other than a same-page fragment was activated
  TOrvelElementClickEvent OnElementClick;
  TOrvelFetchUrlEvent OnFetchUrl;  // the bytes of an http(s) resource; unbound: nothing is fetched
  std::function<void()> OnBeforeParse;
  std::function<void()> OnAfterParse;
  std::function<void()> OnBeforePaint;
  std::function<void()> OnAfterPaint;
  std::function<void()> OnScrollChanged;  // the scroll position or the content height changed

  // What only the control can do. Unbound, the client size is 0 x 0, the background opaque white,
  // the DPI scale 1, the tick count unknown (no wheel block); the rest does nothing.
  std::function<void()> OnInvalidate;
  std::function<void(TOrvelCursorKind kind)> OnSetCursorKind;
  std::function<void()> OnSetFocus;
  std::function<float()> OnGetClientWidth;  // device pixels
  std::function<float()> OnGetClientHeight;
  std::function<float()> OnGetDpiScale;
  std::function<TOrvelWebColor()> OnGetBackgroundColor;
  std::function<void(std::string_view text)> OnCopyText;  // to the clipboard
  std::function<uint64_t()> OnGetTickCount;               // milliseconds
  std::function<void()> OnRestartCaretTimer;
  std::function<void()> OnUpdateImePosition;

 protected:
  // The document of an HTML text: built through the document model with the built-in user-agent
  // sheet, the user sheet and the host. Tests put a document of their own in its place.
  virtual std::unique_ptr<TOrvelDocument> CreateDocument(std::string_view html);

 private:
  // Where the overlay scrollbar lies in a view of w x h CSS pixels.
  struct TBarGeometry {
    float TrackLength = 0;
    float ThumbLength = 0;
    float MaxScroll = 0;  // ContentHeight - h; may be negative
    float ThumbTop = 0;
    float BarX = 0;
  };

  float ClientWidth() const;
  float ClientHeight() const;
  // The view's size in CSS pixels.
  float ViewWidth() const;
  float ViewHeight() const;
  // The largest scroll position in a view h CSS pixels high: ContentHeight - h, at least 0.
  float MaxScrollY(float h) const;
  // The host's base URL, and with it the folder tree whose files the page may read.
  void SetHostBaseUrl(std::string_view url);
  // The host's viewport: the view's size in whole CSS pixels; true when that changed it.
  bool UpdateViewport();
  // Steps 3 to 7 of a paint, between BeginDraw and EndDraw.
  void PaintPage();
  void DoScrollChanged();
  // The change notification every document built here gets: lay out and repaint.
  void DocumentChanged();
  void HandleAnchorClick(std::string_view url);
  bool HandleElementClick(TOrvelElement* element);
  void HandleFetchUrl(std::string_view url, std::string& stream, bool& success);

  // Scrolling by keys and wheel: clamped; shown and set when it moves; fading starts afterwards.
  void ScrollToTarget(double target);
  TBarGeometry BarGeometry(float w, float h) const;
  void DrawScrollbar(float w, float h);
  bool IsScrollbarVisible() const;
  void ShowScrollbar();
  void StartScrollbarFade();
  void FadeTimerTick();
  // The pointer selection follows the view position (x, y): inside the focused field, word by word,
  // or by characters; true when it changed.
  bool ExtendSelectionTo(int32_t x, int32_t y);
  // The end of a press, by its release or by a lost capture: a drag of the scroll bar's thumb ends
  // (true when one was on), or the pointer selection does, keeping what it selected.
  bool EndThumbDrag();
  void EndPointerSelection();
  void UpdateAutoScroll(int32_t y, float h, int32_t moved);
  void StopAutoScroll();
  void AutoScrollTimerTick();
  void UpdateCursor();
  void ShowCaret();
  // round(v / GetScale()), halves to even.
  int32_t ToCssPixels(int32_t devicePixels) const;

  TOrvelCanvas& Canvas;  // the control's; not owned
  std::unique_ptr<TOrvelNativeContainer> Container;
  std::unique_ptr<TOrvelTimer> FadeTimer;
  std::unique_ptr<TOrvelTimer> AutoScrollTimer;
  std::unique_ptr<TOrvelDocument> Document;
  std::unique_ptr<TOrvelSvgCanvasRenderer> SvgRenderer;
  float SvgWidth = 0;  // the SVG page's intrinsic size; not used for painting (the page is fitted)
  float SvgHeight = 0;
  // The page source, Lines, kept as one text: every line followed by CR LF (the text a page is built
  // from), and where each line starts in it. A page of ten thousand lines is one block, not ten
  // thousand strings to make and to free.
  std::string Source;
  std::vector<size_t> LineStarts;
  void ClearLines();
  void AddLine(std::string_view line);
  std::string BaseUrl;
  std::string UserCss;
  std::string FileRootFolder;  // empty: the base URL's folder
  bool NeedsLayout = true;     // the next paint lays the document out
  float ScrollY = 0;
  float ContentHeight = 0;
  double Zoom = 1.0;  // 0.25 .. 4

  // Scrollbar.
  float ScrollbarAlpha = 0;  // auto-hide fade: 1 shown, 0 hidden
  bool ScrollbarHover = false;
  bool ThumbDragging = false;
  float ThumbDragOffset = 0;  // the pointer's distance below the thumb's top at the press

  // Pointer selection and auto-scrolling.
  bool Selecting = false;      // a selection (or a drag inside a focused field) is in progress
  bool WordSelecting = false;  // that selection goes word by word
  float AutoScrollStep = 0;    // CSS pixels per tick, negative upwards
  int32_t AutoScrollSpeed = 20;
  int32_t AutoScrollAccel = 0;
  int32_t AutoScrollEdge = 10;
  int32_t AutoScrollMoveThreshold = 3;
  int32_t AutoScrollMaxAccel = 3;
  int32_t LastMouseX = 0;  // the last pointer position in view CSS pixels while selecting
  int32_t LastMouseY = 0;
  // Tick count of the last jump to a fragment or of the last wheel event swallowed after it; 0: no block.
  uint64_t WheelBlockTime = 0;
};

}  // namespace orvel
