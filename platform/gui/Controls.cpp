/*
 * Wraps the common Windows controls (static text, link label, push button, sorted drop-down list,
 * progress bar and status bar) behind the Control base. Each constructor creates its native window
 * with a style chosen for that kind of control, and later calls talk to it through SendMessageW on
 * Handle(). The owning form calls back into HandleCommand for WM_COMMAND notifications and into
 * ControlColors for colour messages, and those callbacks raise the public OnClick and OnChange
 * functions. The button owns the bitmap it builds from a file, the combo box counts nested update
 * brackets, and the progress bar keeps its range so that positions can be clamped.
 */
#include "platform/gui/Controls.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/core/Encoding.h"
#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "platform/gui/Image.h"

namespace platform::gui {

namespace {

// Maps the layout's alignment to a static-control style; Left, and any value not listed, gives
// SS_LEFT.
DWORD AlignmentStyle(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::Center:
      return SS_CENTER;
    case TextAlignment::Right:
      return SS_RIGHT;
    case TextAlignment::Left:
      break;
  }
  return SS_LEFT;
}

}  // namespace

// Label

Label::Label(Form& form, const ControlLayout& layout) : Control(form, layout) {
  // SS_NOPREFIX shows an ampersand as itself instead of an underlined mnemonic, and SS_NOTIFY
  // makes the control send STN_CLICKED, which LinkLabel relies on.
  CreateHandle(WC_STATICW, AlignmentStyle(layout.alignment) | SS_NOPREFIX | SS_NOTIFY, 0);
}

HBRUSH Label::ControlColors(HDC dc) {
  // Drawn on the form's own face colour, so the text sits on the form.
  SetBkMode(dc, TRANSPARENT);
  // The brush comes from GetSysColorBrush, so it belongs to the system and the caller must not
  // delete it.
  return GetSysColorBrush(COLOR_BTNFACE);
}

// LinkLabel

LinkLabel::LinkLabel(Form& form, const ControlLayout& layout) : Label(form, layout) {
  // Gives the native control the underlined font from this class's Font(), which the constructor
  // of this class resolves to LinkLabel::Font().
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
}

HBRUSH LinkLabel::ControlColors(HDC dc) {
  // Reuses the label's transparent background and face brush, then only changes the text colour.
  HBRUSH brush = Label::ControlColors(dc);
  SetTextColor(dc, RGB(0, 0, 255));
  return brush;
}

HCURSOR LinkLabel::Cursor() const { return LoadCursorW(nullptr, IDC_HAND); }

HFONT LinkLabel::Font() const { return Owner().UnderlinedFont(); }

void LinkLabel::HandleCommand(WORD notification) {
  // Clicks reach this point only because Label creates the control with SS_NOTIFY.
  if (notification == STN_CLICKED && OnClick) OnClick();
}

// Button

Button::Button(Form& form, const ControlLayout& layout) : Control(form, layout) {
  CreateHandle(WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0);
}

Button::~Button() {
  // Only a bitmap built by SetGlyphFromFile is held here; an icon given to SetGlyphIcon is not
  // released.
  if (glyph_ != nullptr) DeleteObject(glyph_);
}

void Button::Click() {
  // A click made from code does nothing while the button is disabled, just as a click by the user
  // would.
  if (Enabled() && OnClick) OnClick();
}

void Button::HandleCommand(WORD notification) {
  if (notification == BN_CLICKED) Click();
}

void Button::SetGlyphFromFile(std::string_view path) {
  const Bitmap picture = LoadBitmapFile(path);
  // A glyph is drawn at the size of a small icon at the form's resolution.
  const int size = Scale(16);
  // The picture is scaled to a square of size by size pixels before it becomes a native bitmap.
  HBITMAP glyph = CreateBitmapHandle(ScaleBitmap(picture, size, size, true));
  SendMessageW(Handle(), BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(glyph));
  // The new bitmap is handed to the button before the old one is deleted, so the button never
  // points at a deleted bitmap.
  if (glyph_ != nullptr) DeleteObject(glyph_);
  glyph_ = glyph;
}

void Button::SetGlyphIcon(HICON icon) {
  SendMessageW(Handle(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

// ComboBox

ComboBox::ComboBox(Form& form, const ControlLayout& layout) : Control(form, layout) {
  // CBS_SORT keeps the items in text order, so the index that CB_ADDSTRING answers is the item's
  // sorted place, not its insertion order.
  CreateHandle(WC_COMBOBOXW, CBS_DROPDOWNLIST | CBS_SORT | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0);
}

int ComboBox::Add(std::string_view text, void* data) {
  const std::wstring wide = Utf8ToWide(text);
  const auto index = SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  // CB_ADDSTRING answers a negative value (CB_ERR or CB_ERRSPACE) on failure; no item data is set
  // then.
  if (index < 0) throw std::runtime_error("Could not add an item to a list");
  SendMessageW(Handle(), CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(data));
  return static_cast<int>(index);
}

void ComboBox::Clear() { SendMessageW(Handle(), CB_RESETCONTENT, 0, 0); }

int ComboBox::Count() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0)); }

std::string ComboBox::Item(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("List index out of bounds");
  const auto length = SendMessageW(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // One extra unit gives room for the terminating zero that CB_GETLBTEXT writes, and the resize
  // afterwards drops it.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return WideToUtf8(text);
}

void* ComboBox::ItemData(int index) const {
  if (index < 0 || index >= Count()) throw std::out_of_range("List index out of bounds");
  return reinterpret_cast<void*>(SendMessageW(Handle(), CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// Answers CB_ERR, which is -1, when nothing is selected.
int ComboBox::ItemIndex() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)); }

void ComboBox::SetItemIndex(int index) {
  // An index of -1 passed to CB_SETCURSEL clears the selection; for example, SetItemIndex(5) on a
  // list of three items selects nothing.
  if (index < 0 || index >= Count()) index = -1;
  SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void ComboBox::BeginUpdate() {
  // Only the outermost call turns redrawing off: Begin, Begin, End, End stops drawing at the first
  // call and draws again after the last.
  if (updateDepth_++ == 0) SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
}

void ComboBox::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, so the depth never goes below zero.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ == 0) {
    SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    Invalidate();
  }
}

void ComboBox::HandleCommand(WORD notification) {
  if (notification == CBN_SELCHANGE && OnChange) OnChange();
}

// ProgressBar

ProgressBar::ProgressBar(Form& form, const ControlLayout& layout) : Control(form, layout) {
  CreateHandle(PROGRESS_CLASSW, 0, 0);
  // Sends the default range of 0 to 100 from the member initialisers to the native control.
  SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
}

void ProgressBar::SetRange(int min, int max) {
  min_ = min;
  // A maximum below the minimum collapses the range to one value: SetRange(10, 5) gives 10 to 10.
  max_ = std::max(min, max);
  SendMessageW(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
}

int ProgressBar::Position() const { return static_cast<int>(SendMessageW(Handle(), PBM_GETPOS, 0, 0)); }

void ProgressBar::SetPosition(int position) {
  // For example, with the range 0 to 100, SetPosition(150) shows 100 and SetPosition(-3) shows 0.
  SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(std::clamp(position, min_, max_)), 0);
}

void ProgressBar::SetStyle(ProgressStyle style) {
  if (style == style_) return;
  style_ = style;
  const LONG_PTR windowStyle = GetWindowLongPtrW(Handle(), GWL_STYLE);
  if (style == ProgressStyle::Marquee) {
    // The style bit is set before the animation is started and cleared only after the animation is
    // stopped.
    SetWindowLongPtrW(Handle(), GWL_STYLE, windowStyle | PBS_MARQUEE);
    SendMessageW(Handle(), PBM_SETMARQUEE, TRUE, 0);
  } else {
    SendMessageW(Handle(), PBM_SETMARQUEE, FALSE, 0);
    SetWindowLongPtrW(Handle(), GWL_STYLE, windowStyle & ~static_cast<LONG_PTR>(PBS_MARQUEE));
  }
  Invalidate();
}

// StatusBar

StatusBar::StatusBar(Form& form, const ControlLayout& layout) : Control(form, layout) {
  CreateHandle(STATUSCLASSNAMEW, 0, 0);
  // Switches the bar to simple mode, one part that spans the whole bar, which SB_SIMPLEID
  // addresses.
  SendMessageW(Handle(), SB_SIMPLE, TRUE, 0);
}

void StatusBar::SetSimpleText(std::string_view text) {
  // Keeps a UTF-8 copy so SimpleText() can answer without asking the native control.
  text_ = std::string(text);
  const std::wstring wide = Utf8ToWide(text);
  SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(wide.c_str()));
}

void StatusBar::FollowParent(const Size& client) {
  (void)client;
  // The bar places itself along the bottom edge when told its parent's size changed.
  SendMessageW(Handle(), WM_SIZE, 0, 0);
}

}  // namespace platform::gui
