#pragma once
// The arithmetic of window layouts, free of any window: scaling positions designed at 96 dpi to
// the screen's resolution, following a control's anchors when its parent changes size, and
// centring a window. Forms use it when they are built and resized; tests run it on every build.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::gui {

// Pixels per inch at which every layout is designed.
inline constexpr int kDesignPixelsPerInch = 96;

struct Rect {
  int left = 0;    // x of the left edge
  int top = 0;     // y of the top edge
  int width = 0;   // extent to the right
  int height = 0;  // extent downwards
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  bool operator==(const Rect&) const = default;
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// The sides of its parent that a control keeps its distance to. Left and right together stretch
// the control with its parent, right alone moves it along; neither keeps its centre at the same
// fraction of the parent. The same holds for top and bottom.
enum class Anchor : uint8_t { Left = 1, Top = 2, Right = 4, Bottom = 8 };
using Anchors = uint8_t;
inline constexpr Anchors kAnchorsTopLeft = static_cast<Anchors>(Anchor::Left) | static_cast<Anchors>(Anchor::Top);
inline constexpr Anchors kAnchorsAll = 15;
constexpr Anchors operator|(Anchor a, Anchor b) {
  return static_cast<Anchors>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr Anchors operator|(Anchors a, Anchor b) { return static_cast<Anchors>(a | static_cast<int>(b)); }
constexpr bool HasAnchor(Anchors anchors, Anchor a) { return (anchors & static_cast<Anchors>(a)) != 0; }

// value × pixelsPerInch / fromPixelsPerInch (96 unless given), rounded to the nearest pixel with
// halves to even.
int ScaleForDpi(int value, int pixelsPerInch, int fromPixelsPerInch = kDesignPixelsPerInch);
Rect ScaleForDpi(const Rect& rect, int pixelsPerInch, int fromPixelsPerInch = kDesignPixelsPerInch);
Size ScaleForDpi(const Size& size, int pixelsPerInch, int fromPixelsPerInch = kDesignPixelsPerInch);

// Where a control that had `original` bounds in a parent client area of `originalParent` goes when
// the parent's client area becomes `parent`. Sizes never go below zero.
Rect AnchoredBounds(const Rect& original, const Size& originalParent, const Size& parent, Anchors anchors);

// A window of `size` centred in `area` (integer halves toward zero, as the work area's origin
// plus (area − window) div 2).
Rect CentredIn(const Rect& area, const Size& size);

// How a form's frame looks and what it allows.
enum class BorderStyle : uint8_t {
  Sizeable,  // resizable frame with caption
  Single,    // fixed frame with caption
  Dialog,    // fixed dialog frame with caption
  None,      // no frame and no caption
};

// Buttons in a form's caption.
enum class BorderIcon : uint8_t { SystemMenu = 1, Minimize = 2, Maximize = 4 };
using BorderIcons = uint8_t;
inline constexpr BorderIcons kAllBorderIcons = 7;

enum class WindowState : uint8_t { Normal = 0, Minimized = 1, Maximized = 2 };

// Where a form appears the first time it is placed.
enum class FormPosition : uint8_t {
  Designed,      // at the layout's left and top
  ScreenCenter,  // centred in the work area of the primary monitor
};

enum class ControlKind : uint8_t {
  Label,        // static text
  LinkLabel,    // blue underlined text with a hand cursor that reports clicks
  Button,       // push button, optionally with a glyph
  ComboBox,     // sorted drop-down list
  StringGrid,   // report list with one header row
  ProgressBar,  // normal or marquee progress bar
  StatusBar,    // bar along the bottom edge with one simple text
  Image,        // a picture drawn stretched or centred
};

enum class TextAlignment : uint8_t { Left, Center, Right };

// One control of a form layout, in design pixels (96 dpi). Built by its constructor and the
// With... setters, which read like the layout they describe:
//   ControlLayout(ControlKind::Button, "StartUpdate", {657, 296, 120, 25}, "Update starten")
//       .WithAnchors(Anchor::Right | Anchor::Bottom).Disabled()
struct ControlLayout {
  ControlLayout(ControlKind kind, std::string name, Rect bounds = {}, std::string caption = {})
      : kind(kind), name(std::move(name)), bounds(bounds), caption(std::move(caption)) {}
  ControlLayout& WithAnchors(Anchors value) {
    anchors = value;
    return *this;
  }
  ControlLayout& WithAlignment(TextAlignment value) {
    alignment = value;
    return *this;
  }
  ControlLayout& WithColumns(std::vector<std::string> titles, int width = 64) {
    columns = std::move(titles);
    columnWidth = width;
    return *this;
  }
  ControlLayout& Hidden() {
    visible = false;
    return *this;
  }
  ControlLayout& Disabled() {
    enabled = false;
    return *this;
  }

  ControlKind kind;
  std::string name;     // component name, unique within the form
  Rect bounds;          // position in the form's client area (a status bar ignores it)
  std::string caption;  // label, button or link text (UTF-8; lines separated by CR LF)
  Anchors anchors = kAnchorsTopLeft;
  bool visible = true;
  bool enabled = true;
  TextAlignment alignment = TextAlignment::Left;  // labels only
  std::vector<std::string> columns;               // string grid: header titles
  int columnWidth = 64;                           // string grid: initial width of every column
};

// A whole form: its frame and client size in design pixels and its controls in creation order.
struct FormLayout {
  FormLayout(std::string name, std::string caption, Size clientSize = {})
      : name(std::move(name)), caption(std::move(caption)), clientSize(clientSize) {}
  FormLayout& At(int left, int top) {
    bounds.left = left, bounds.top = top;
    return *this;
  }
  FormLayout& WithBorder(BorderStyle style, BorderIcons icons = kAllBorderIcons) {
    borderStyle = style;
    borderIcons = icons;
    return *this;
  }
  FormLayout& WithPosition(FormPosition value) {
    position = value;
    return *this;
  }
  FormLayout& NotInTaskBar() {
    showInTaskBar = false;
    return *this;
  }
  FormLayout& With(ControlLayout control) {
    controls.push_back(std::move(control));
    return *this;
  }

  std::string name;     // component name of the form
  std::string caption;  // title bar text
  Size clientSize;      // client area; zero means take bounds' width and height as the window's size
  Rect bounds;          // left and top of the window (width and height used only without client size)
  BorderStyle borderStyle = BorderStyle::Sizeable;
  BorderIcons borderIcons = kAllBorderIcons;
  FormPosition position = FormPosition::Designed;
  bool showInTaskBar = true;  // the form has its own task-bar button
  std::vector<ControlLayout> controls;
};

}  // namespace platform::gui
