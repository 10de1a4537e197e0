/*
 * Edits text in form fields: a single-line input (plain or password) and a multi-line text area
 * share a base that keeps the value as UTF-8 bytes, with the caret, the selection ends and the
 * saved word as byte offsets held on character boundaries. Key, text and mouse handlers change
 * Value through InsertText and the Delete methods, store one step of undo before each change, and
 * set CaretMoved. Draw then scrolls the caret into view, clears CaretMoved, and paints the frame,
 * the text or placeholder, the selection and the caret. ParseAttributes fills the value from
 * attributes or children; once an edit has set Dirty, SetInitialValue leaves the value alone.
 */
#include "engine/dom/ElTextInput.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/dom/Document.h"
#include "engine/dom/ElImage.h"
#include "engine/dom/ElInput.h"
#include "engine/paint/Canvas.h"
#include "engine/paint/Clipboard.h"

namespace orvel {
namespace {

// Virtual key codes of OnKeyDown.
constexpr uint16_t kKeyBackspace = 8;
constexpr uint16_t kKeyEnter = 13;
constexpr uint16_t kKeyEnd = 35;
constexpr uint16_t kKeyHome = 36;
constexpr uint16_t kKeyLeft = 37;
constexpr uint16_t kKeyUp = 38;
constexpr uint16_t kKeyRight = 39;
constexpr uint16_t kKeyDown = 40;
constexpr uint16_t kKeyDelete = 46;
constexpr uint16_t kKeyA = 65;
constexpr uint16_t kKeyC = 67;
constexpr uint16_t kKeyV = 86;
constexpr uint16_t kKeyX = 88;
constexpr uint16_t kKeyZ = 90;

constexpr std::string_view kBullet = "\xE2\x80\xA2";  // U+2022, shown for each character of a password
constexpr int32_t kBulletBytes = 3;
// Bytes that end a word for ctrl+arrow moves and double-click selection, along with every byte up
// to 0x20 (IsSeparatorAt); bytes of multi-byte UTF-8 characters are all 0x80 or above, so they
// never separate words.
constexpr std::string_view kSeparators = ",.!?;:\"'()/";

// The size attribute's default, and the text area's rows and cols.
constexpr int32_t kDefaultSize = 20;
constexpr int32_t kDefaultRows = 2;
constexpr int32_t kDefaultCols = 20;

constexpr TOrvelWebColor kPlaceholderColor = OpaqueRgb(153, 153, 153);
constexpr TOrvelWebColor kSelectionColor = OpaqueRgb(51, 102, 204);
constexpr TOrvelWebColor kSelectedTextColor = OpaqueRgb(255, 255, 255);
constexpr TOrvelWebColor kFocusRingColor = OpaqueRgb(0, 112, 201);

// Offsets are signed throughout so that -1 can mark a missing selection end.
int32_t Length(std::string_view text) { return static_cast<int32_t>(text.size()); }

// Takes a start and an end offset, not a length; callers keep start <= end <= text size.
std::string_view Slice(std::string_view text, int32_t start, int32_t end) {
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// The byte offset after the first count characters.
int32_t OffsetOfChars(std::string_view text, int32_t count) {
  // For example, "héllo" with count 2 steps over "h" (one byte) and "é" (two bytes) and returns 3;
  // a count past the last character returns the text's length.
  int32_t p = 0;
  for (int32_t i = 0; i < count && p < Length(text); ++i) p = NextCharBoundary(text, p);
  return p;
}

// A whole number attribute; fallback when absent, empty or not a number.
int32_t IntegerAttribute(const TOrvelHtmlTag& element, std::string_view name, int32_t fallback) {
  // A failed parse sets value back to fallback, so nothing the parser left in it is used.
  int32_t value = fallback;
  if (const std::string* text = element.FindAttribute(name)) {
    if (!TOrvelHtmlTag::ParseIntegerAttribute(*text, value)) value = fallback;
  }
  return value;
}

// Every line break of the text (CR LF, LF or CR) as one space, for a single-line field.
std::string JoinLines(std::string_view text) {
  // For example, "a\r\nb\rc" becomes "a b c": a CR followed by LF skips the CR, so the pair gives
  // one space.
  std::string joined;
  joined.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    joined += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return joined;
}

}  // namespace

// The step comes from the lead byte as UTF-8: below 0x80 one byte, below 0xE0 two, above 0xEF
// four, otherwise three. The result is capped at the length so a sequence cut off at the end does
// not overshoot, and a p outside the text is clamped.
int32_t NextCharBoundary(std::string_view text, int32_t p) {
  const int32_t length = Length(text);
  if (p >= length) return length;
  if (p < 0) return 0;
  const auto lead = static_cast<unsigned char>(text[static_cast<size_t>(p)]);
  const int32_t step = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead > 0xEF ? 4 : 3;
  return std::min(p + step, length);
}

// Steps back from p - 1 over continuation bytes (top bits 10) to the lead byte; for "aé" (three
// bytes) and p = 3 the scan goes 2, then 1, and returns 1.
int32_t PreviousCharBoundary(std::string_view text, int32_t p) {
  if (p < 1) return 0;
  int32_t q = std::min(p, Length(text)) - 1;
  while (q > 0 && (static_cast<unsigned char>(text[static_cast<size_t>(q)]) & 0xC0) == 0x80) --q;
  return q;
}

// Counts characters, not bytes, so the password bullets and maxlength follow what the user sees as
// characters.
int32_t CharCount(std::string_view text) {
  int32_t count = 0;
  for (int32_t p = 0; p < Length(text); p = NextCharBoundary(text, p)) ++count;
  return count;
}

// --- State ---

bool TOrvelElTextBase::IsDisabled() const { return HasPseudoClass(*this, osid_disabled); }
bool TOrvelElTextBase::IsFocused() const { return HasPseudoClass(*this, osid_focus); }

// SelStart is the anchor and SelEnd the moving end, in either order; -1 on either side, or equal
// ends, means no selection.
bool TOrvelElTextBase::HasSelection() const { return SelStart >= 0 && SelEnd >= 0 && SelStart != SelEnd; }

// The ordered range is filled even without a selection; the result says whether there is one.
bool TOrvelElTextBase::GetSelectionRange(int32_t& start, int32_t& end) const {
  start = std::min(SelStart, SelEnd);
  end = std::max(SelStart, SelEnd);
  return HasSelection();
}

// One bullet per character, so a character index i becomes the byte offset i * kBulletBytes in the
// displayed text; CaretIndexAt, CaretOffset and Draw rely on this.
std::string TOrvelElTextBase::GetDisplayText() const {
  if (!IsPassword) return Value;
  std::string bullets;
  const int32_t count = CharCount(Value);
  bullets.reserve(static_cast<size_t>(count) * kBullet.size());
  for (int32_t i = 0; i < count; ++i) bullets += kBullet;
  return bullets;
}

float TOrvelElTextBase::GetLineHeight() const { return GetCss()->FontMetrics.Height; }

// Once an edit has set Dirty, parsing the attributes again keeps the user's text. The clamp
// follows because the new value may be shorter than the old caret.
void TOrvelElTextBase::SetInitialValue(std::string value) {
  if (Dirty) return;
  Value = std::move(value);
  ClampIndexes();
}

// Restores a saved caret, selection and scroll: indexes are raised to -1 or 0 and scrolls to 0,
// then the indexes are clamped to the current value.
void TOrvelElTextBase::SetEditPlace(const TEditPlace& place) {
  CaretPos = std::max(place.CaretPos, 0);
  SelStart = std::max(place.SelStart, -1);
  SelEnd = std::max(place.SelEnd, -1);
  ScrollX = std::max(place.ScrollX, 0.0f);
  ScrollY = std::max(place.ScrollY, 0.0f);
  CaretMoved = place.CaretMoved;
  ClampIndexes();
}

// Keeps each of the five indexes within the value and on the start of a character; -1 is left as
// is. For Value "é" (two bytes), an index of 1 lands on the continuation byte and becomes 0.
void TOrvelElTextBase::ClampIndexes() {
  const auto clamp = [&](int32_t& index) {
    if (index < 0) return;  // -1: no selection end
    index = std::min(index, Length(Value));
    // Onto the boundary of the character the index points into.
    if (index < Length(Value) && (static_cast<unsigned char>(Value[static_cast<size_t>(index)]) & 0xC0) == 0x80)
      index = PreviousCharBoundary(Value, index);
  };
  for (int32_t* index : {&CaretPos, &SelStart, &SelEnd, &WordStart, &WordEnd}) clamp(*index);
}

// --- Lines and words ---

int32_t TOrvelElTextBase::LineCount() const {
  // Newlines plus one, so a value ending in LF has an empty last line; a single-line field always
  // has one line.
  if (!IsMultiLine) return 1;
  return 1 + static_cast<int32_t>(std::count(Value.begin(), Value.end(), '\n'));
}

int32_t TOrvelElTextBase::LineStart(int32_t line) const {
  if (!IsMultiLine || line <= 0) return 0;
  size_t at = 0;
  for (int32_t n = 0; n < line; ++n) {
    at = Value.find('\n', at);
    if (at == std::string::npos) return Length(Value);
    ++at;
  }
  return static_cast<int32_t>(at);
}

// The LF that ends the line is not part of it; the last line ends at the value's length.
int32_t TOrvelElTextBase::LineEnd(int32_t line) const {
  if (!IsMultiLine) return Length(Value);
  const size_t at = Value.find('\n', static_cast<size_t>(LineStart(line)));
  return at == std::string::npos ? Length(Value) : static_cast<int32_t>(at);
}

// Counts the LFs before p, so an offset on an LF belongs to the line that LF ends.
int32_t TOrvelElTextBase::LineOf(int32_t p) const {
  if (!IsMultiLine) return 0;
  const auto end = Value.begin() + std::clamp(p, 0, Length(Value));
  return static_cast<int32_t>(std::count(Value.begin(), end, '\n'));
}

// Offsets outside the value count as separators, so the word scans stop at both ends.
bool TOrvelElTextBase::IsSeparatorAt(int32_t p) const {
  if (p < 0 || p >= Length(Value)) return true;
  const auto c = static_cast<unsigned char>(Value[static_cast<size_t>(p)]);
  return c <= 0x20 || kSeparators.find(static_cast<char>(c)) != std::string_view::npos;
}

// Skips separators to the left, then the word before them. In "foo, bar" a caret at 8 moves to 5,
// and from 5 it moves to 0.
int32_t TOrvelElTextBase::WordLeft() const {
  int32_t p = CaretPos;
  while (p > 0 && IsSeparatorAt(p - 1)) --p;
  while (p > 0 && !IsSeparatorAt(p - 1)) --p;
  return p;
}

// Goes to the end of the current word, then past the separators after it, landing on the next
// word's start: in "foo, bar", 0 goes to 5.
int32_t TOrvelElTextBase::WordRight() const {
  int32_t p = CaretPos;
  const int32_t length = Length(Value);
  while (p < length && !IsSeparatorAt(p)) ++p;
  while (p < length && IsSeparatorAt(p)) ++p;
  return p;
}

// A word touching p on either side counts; with separators on both sides there is none. In "foo
// bar", p = 3 sits on the space but follows "o", giving 0 to 3.
bool TOrvelElTextBase::WordAt(int32_t p, int32_t& start, int32_t& end) const {
  if (Value.empty()) return false;
  p = std::clamp(p, 0, Length(Value));
  if (IsSeparatorAt(p) && (p <= 0 || IsSeparatorAt(p - 1))) return false;
  start = p;
  while (start > 0 && !IsSeparatorAt(start - 1)) --start;
  end = p;
  while (end < Length(Value) && !IsSeparatorAt(end)) ++end;
  return end > start;
}

// --- Editing ---

void TOrvelElTextBase::SaveUndo() {
  // One level only: each edit overwrites it. The selection is not saved, and Undo clears it.
  UndoValue = Value;
  UndoCaret = CaretPos;
  HasUndo = true;
}

// Saves no undo itself; callers call SaveUndo first. The caret goes to the start of the removed
// range.
void TOrvelElTextBase::DeleteSelection() {
  int32_t start = 0, end = 0;
  if (!GetSelectionRange(start, end)) return;
  Value.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
  CaretPos = start;
  CaretMoved = true;
  SelStart = SelEnd = -1;
  Dirty = true;
}

// maxlength counts characters, and the text is cut on a character boundary. With MaxLength 5,
// Value "abcd" and no selection, "xyz" has room 1, so only "x" goes in. A value already over the
// limit leaves no room, yet a selection is still replaced by nothing.
void TOrvelElTextBase::InsertText(std::string_view text) {
  if (ReadOnly || IsDisabled()) return;
  int32_t start = 0, end = 0;
  const bool replacing = GetSelectionRange(start, end);
  std::string_view inserted = text;
  if (MaxLength >= 0) {
    // The room left once the selection is gone, in characters.
    const int32_t kept = CharCount(Value) - (replacing ? CharCount(Slice(Value, start, end)) : 0);
    const int32_t room = MaxLength - kept;
    inserted = room < 1 ? std::string_view() : text.substr(0, static_cast<size_t>(OffsetOfChars(text, room)));
  }
  // An edit that changes nothing keeps the undo of the last one that did.
  if (!replacing && inserted.empty()) return;
  // The undo is saved before the selection goes, so Undo brings back the selected text; the
  // insertion point is the caret, which DeleteSelection has moved to the selection's start.
  SaveUndo();
  DeleteSelection();
  Value.insert(static_cast<size_t>(CaretPos), inserted);
  CaretPos += Length(inserted);
  CaretMoved = true;
  Dirty = true;
}

// Removes the whole character before the caret, not a single byte.
void TOrvelElTextBase::DeleteBackward() {
  if (ReadOnly || IsDisabled()) return;
  if (HasSelection()) {
    SaveUndo();
    DeleteSelection();
  } else if (CaretPos > 0) {
    SaveUndo();
    const int32_t from = PreviousCharBoundary(Value, CaretPos);
    Value.erase(static_cast<size_t>(from), static_cast<size_t>(CaretPos - from));
    CaretPos = from;
    CaretMoved = true;
    Dirty = true;
  }
}

// The caret stays where it is, and the character after it is removed.
void TOrvelElTextBase::DeleteForward() {
  if (ReadOnly || IsDisabled()) return;
  if (HasSelection()) {
    SaveUndo();
    DeleteSelection();
  } else if (CaretPos < Length(Value)) {
    SaveUndo();
    const int32_t to = NextCharBoundary(Value, CaretPos);
    Value.erase(static_cast<size_t>(CaretPos), static_cast<size_t>(to - CaretPos));
    CaretMoved = true;
    Dirty = true;
  }
}

// With extend, an existing anchor is kept, or the old caret becomes one; without it, the selection
// collapses. c is taken to be a character boundary.
void TOrvelElTextBase::MoveCaret(int32_t c, bool extend) {
  if (extend) {
    if (SelStart < 0) SelStart = CaretPos;
    SelEnd = c;
  } else {
    SelStart = SelEnd = -1;
  }
  CaretPos = c;
  CaretMoved = true;
}

// The caret is not moved and CaretMoved is not set, so the view does not scroll.
void TOrvelElTextBase::SelectAllText() {
  SelStart = 0;
  SelEnd = Length(Value);
}

// Copies bytes of Value; OnKeyDown declines ctrl+C and ctrl+X in a password field.
void TOrvelElTextBase::CopySelection() const {
  if (int32_t start = 0, end = 0; GetSelectionRange(start, end)) SetClipboardText(Slice(Value, start, end));
}

// Read-only is not checked here; OnKeyDown checks it before calling.
void TOrvelElTextBase::CutSelection() {
  if (!HasSelection()) return;
  CopySelection();
  SaveUndo();
  DeleteSelection();
}

// A single-line field gets line breaks as spaces. InsertText then applies read-only, disabled and
// maxlength.
void TOrvelElTextBase::PasteText() {
  std::string text = GetClipboardText();
  if (!IsMultiLine) text = JoinLines(text);
  InsertText(text);
}

// Restores the saved value and caret and clears HasUndo, so OnKeyDown declines a second ctrl+Z;
// there is no redo.
void TOrvelElTextBase::Undo() {
  Value = UndoValue;
  CaretPos = UndoCaret;
  CaretMoved = true;
  HasUndo = false;
  SelStart = SelEnd = -1;
  Dirty = true;
}

// --- Events ---

bool TOrvelElTextBase::OnTextInput(std::string_view text) {
  // A single control character, such as a backspace or enter sent as text, is refused and left to
  // OnKeyDown. Other text returns true even when maxlength lets nothing in.
  if (IsDisabled() || ReadOnly) return false;
  if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 32) return false;
  InsertText(text);
  return true;
}

bool TOrvelElTextBase::OnKeyDown(uint16_t key, uint32_t shift) {
  if (IsDisabled()) return false;
  const bool ctrl = (shift & kKeyCtrl) != 0;
  const bool extend = (shift & kKeyShift) != 0;
  const int32_t line = LineOf(CaretPos);
  switch (key) {
    case kKeyBackspace:
      DeleteBackward();
      return true;
    case kKeyEnd:
      MoveCaret(LineEnd(line), extend);
      return true;
    case kKeyHome:
      MoveCaret(LineStart(line), extend);
      return true;
    case kKeyLeft:
      MoveCaret(ctrl ? WordLeft() : PreviousCharBoundary(Value, CaretPos), extend);
      return true;
    case kKeyRight:
      MoveCaret(ctrl ? WordRight() : NextCharBoundary(Value, CaretPos), extend);
      return true;
    case kKeyDelete:
      DeleteForward();
      return true;
    case kKeyA:
      if (!ctrl) return false;
      SelectAllText();
      return true;
    case kKeyC:
      if (!ctrl || !HasSelection() || IsPassword) return false;
      CopySelection();
      return true;
    case kKeyV:
      if (!ctrl || ReadOnly) return false;
      PasteText();
      return true;
    case kKeyX:
      if (!ctrl || !HasSelection() || ReadOnly || IsPassword) return false;
      CutSelection();
      return true;
    case kKeyZ:
      if (!ctrl || !HasUndo) return false;
      Undo();
      return true;
    default:
      return false;
  }
}

// Without a selection anchor the caret goes to the end of the value; an existing anchor keeps
// caret and selection as they are.
void TOrvelElTextBase::OnFocus() {
  if (SelStart >= 0) return;
  CaretPos = Length(Value);
  CaretMoved = true;
}

void TOrvelElTextBase::OnBlur() { SelStart = SelEnd = -1; }

// The press position is the document's PressX/PressY made local. SelStart becomes the caret with
// SelEnd -1: a drag anchor but no selection yet, which OnMouseMove completes.
bool TOrvelElTextBase::OnLButtonDown() {
  const bool changed = TOrvelHtmlTag::OnLButtonDown();
  if (IsDisabled()) return changed;
  WordDrag = false;
  if (Document != nullptr) Document->SetFocusedElement(this);
  float localX = 0, localY = 0;
  if (Document != nullptr && ToLocalPoint(Document->PressX, Document->PressY, localX, localY))
    CaretPos = CaretIndexAt(localX, localY);
  CaretMoved = true;
  SelEnd = -1;
  SelStart = CaretPos;  // the anchor of a drag
  return true;
}

// Selects the word around the caret a preceding button press placed, and keeps its ends in
// WordStart/WordEnd so a following drag grows the selection by whole words.
bool TOrvelElTextBase::OnDoubleClick() {
  if (IsDisabled()) return false;
  int32_t start = 0, end = 0;
  if (WordAt(CaretPos, start, end)) {
    SelStart = start;
    SelEnd = end;
    CaretPos = end;
    CaretMoved = true;
  }
  if (!HasSelection()) return false;
  WordDrag = true;
  WordStart = SelStart;
  WordEnd = SelEnd;
  return true;
}

// In a word drag, a pointer before the word puts the anchor at the word's end and the caret at the
// start of the word under the pointer; otherwise the anchor is the word's start and the caret goes
// to a word's end. A plain drag moves SelEnd with the pointer and returns false when the caret
// would not change.
bool TOrvelElTextBase::OnMouseMove(float x, float y) {
  if (IsDisabled()) return false;
  float localX = 0, localY = 0;
  if (!ToLocalPoint(x, y, localX, localY)) return false;
  const int32_t e = CaretIndexAt(localX, localY);
  if (WordDrag) {
    const bool before = e < WordStart;
    int32_t start = 0, end = 0;
    SelStart = before ? WordEnd : WordStart;
    if (WordAt(e, start, end))
      CaretPos = before ? start : end;
    else
      CaretPos = e;
    SelEnd = CaretPos;
    CaretMoved = true;
    return true;
  }
  if (e == CaretPos) return false;
  SelEnd = e;
  CaretPos = e;
  CaretMoved = true;
  return true;
}

// --- Geometry ---

float TOrvelElTextBase::MeasureWidth(TOrvelCanvas& canvas, std::string_view text) const {
  // An empty text is 0 wide without asking the canvas.
  return text.empty() ? 0 : canvas.MeasureTextCached(text, GetCss()->Font);
}

// The hit test belongs to the container; without one the result is 0. The canvas argument is not
// used.
int32_t TOrvelElTextBase::NearestBoundary(TOrvelCanvas& /*canvas*/, std::string_view text, float x) const {
  TOrvelContainer* host = GetContainer();
  return host != nullptr ? host->TextIndexAtX(text, GetCss()->Font, x) : 0;
}

// Without a canvas, the font's average character width stands in for a zero's width.
float TOrvelElTextBase::WidthOfZeros(int32_t n) const {
  // n zeros are n times as wide as one: the attribute cannot make a text of its size.
  if (TOrvelCanvas* canvas = GetNativeCanvas(*this)) return static_cast<float>(n) * MeasureWidth(*canvas, "0");
  return static_cast<float>(n) * GetCss()->FontMetrics.AvgCharWidth;
}

int32_t TOrvelElTextBase::CaretIndexAt(float x, float y) {
  TOrvelCanvas* canvas = GetNativeCanvas(*this);
  if (canvas == nullptr) return 0;
  const float scrolledX = x + ScrollX;
  if (IsMultiLine) {
    const float h = GetLineHeight();
    const float row = h > 0 ? std::trunc((y + ScrollY) / h) : 0;
    const int32_t line = row >= 0 && row < static_cast<float>(LineCount()) ? static_cast<int32_t>(row)
                                                                           : (row >= 0 ? LineCount() - 1 : 0);
    const int32_t start = LineStart(line);
    return start + NearestBoundary(*canvas, Slice(Value, start, LineEnd(line)), scrolledX);
  }
  if (!IsPassword) return NearestBoundary(*canvas, Value, scrolledX);
  const int32_t bullets = NearestBoundary(*canvas, GetDisplayText(), scrolledX);
  return OffsetOfChars(Value, bullets / kBulletBytes);
}

// x is the width of the text before the caret on its line, less ScrollX; y is line * height less
// ScrollY, and 0 in a single-line field. A password measures the bullets.
void TOrvelElTextBase::CaretOffset(float& x, float& y) {
  TOrvelCanvas* canvas = GetNativeCanvas(*this);
  float width = 0;
  y = 0;
  if (IsMultiLine) {
    const int32_t line = LineOf(CaretPos);
    if (canvas != nullptr) width = MeasureWidth(*canvas, Slice(Value, LineStart(line), CaretPos));
    y = static_cast<float>(line) * GetLineHeight() - ScrollY;
  } else if (canvas != nullptr) {
    const int32_t chars = CharCount(Slice(Value, 0, CaretPos));
    width = IsPassword ? MeasureWidth(*canvas, Slice(GetDisplayText(), 0, chars * kBulletBytes))
                       : MeasureWidth(*canvas, Slice(Value, 0, CaretPos));
  }
  x = width - ScrollX;
}

// Subtracts the position of the item and of each box above it, skipping the display values from
// table footer group to row group; there is no result without a render item.
bool TOrvelElTextBase::ToLocalPoint(float x, float y, float& localX, float& localY) const {
  const TOrvelRenderItem* item = GetRenderItem();
  if (item == nullptr) return false;
  localX = x;
  localY = y;
  for (const TOrvelRenderItem* box = item; box != nullptr; box = box->Parent) {
    // Table row groups and rows are placed relative to the table, like their cells.
    const uint8_t display = box->Css().Display;
    if (display >= dispTableFooterGroup && display <= dispTableRowGroup) continue;
    localX -= box->Pos.X;
    localY -= box->Pos.Y;
  }
  return true;
}

// The local point of (0, 0) is minus the summed box positions, so subtracting it adds them back
// and gives the caret in the coordinates ToLocalPoint takes; height is one line.
bool TOrvelElTextBase::GetCaretPosition(float& x, float& y, float& height) {
  if (GetNativeCanvas(*this) == nullptr || GetRenderItem() == nullptr) return false;
  float originX = 0, originY = 0;
  ToLocalPoint(0, 0, originX, originY);
  CaretOffset(x, y);
  x -= originX;
  y -= originY;
  height = GetLineHeight();
  return true;
}

// Keeps a 4-pixel margin: for width 100 and a caret at 110, ScrollX grows by 14 and the caret ends
// at 96. Scrolls never drop below 0, and a text area scrolls until the caret's whole line is
// inside.
void TOrvelElTextBase::ScrollCaretIntoView(float width, float height) {
  float cx = 0, cy = 0;
  CaretOffset(cx, cy);
  if (cx > width - 4)
    ScrollX += cx - width + 4;
  else if (cx < 4)
    ScrollX += cx - 4;
  ScrollX = std::max(ScrollX, 0.0F);
  if (!IsMultiLine) return;
  const float h = GetLineHeight();
  if (cy < 0)
    ScrollY += cy;
  else if (cy + h > height)
    ScrollY += cy + h - height;
  ScrollY = std::max(ScrollY, 0.0F);
}

// --- Attributes, box and drawing ---

void TOrvelElTextBase::ParseAttributes() {
  // disabled becomes a pseudo-class, so IsDisabled and the style sheets read the same state.
  SetPseudoClass(osid_disabled, FindAttribute("disabled") != nullptr);
  ReadOnly = FindAttribute("readonly") != nullptr;
  TOrvelHtmlTag::ParseAttributes();
}

// The field is laid out as replaced content.
std::unique_ptr<TOrvelRenderItem> TOrvelElTextBase::CreateRenderItem(TOrvelRenderItem* parentItem) {
  return CreateReplacedRenderItem(*this, rikInput, parentItem);
}

// The base draws first. The frame is painted only when disabled or when the style sets neither a
// border nor a background. The CaretMoved scroll runs here, where the content box's size is known;
// text, selection and caret are then drawn under a clip to that box.
void TOrvelElTextBase::Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) {
  TOrvelHtmlTag::Draw(dc, x, y, clip, item);
  TOrvelCanvas* canvas = GetNativeCanvas(*this);
  TOrvelPosition r;
  if (canvas == nullptr || item == nullptr || !ReplacedContentBox(*item, x, y, clip, false, r)) return;
  TOrvelPosition b = r;
  b.Inflate(item->Paddings);
  const TOrvelControlLook look = TOrvelControlLook::Of(*this, b, 3);
  const bool disabled = IsDisabled();
  const bool focused = IsFocused();

  const TOrvelWebColor frame =
      disabled ? OpaqueRgb(204, 204, 204) : (look.Bordered ? GetCss()->Borders.Left.Color : OpaqueRgb(153, 153, 153));
  const TOrvelWebColor face =
      disabled ? OpaqueRgb(245, 245, 245) : (look.Filled ? GetCss()->Background.Color : OpaqueRgb(255, 255, 255));
  const TOrvelWebColor textColor = disabled ? OpaqueRgb(153, 153, 153) : GetCss()->Color;
  if ((!look.Bordered && !look.Filled) || disabled) {
    if (focused && !disabled)
      look.FillFrame(*canvas, b, 2, kFocusRingColor, face);
    else
      look.FillFrame(*canvas, b, look.FrameWidth, frame, face);
  }

  if (CaretMoved) {
    ScrollCaretIntoView(r.Width, r.Height);
    CaretMoved = false;
  }

  const float h = GetLineHeight();
  const TOrvelFontHandle font = GetCss()->Font;
  canvas->SaveState();
  canvas->ClipRect(r, TOrvelBorderRadii());
  int32_t selStart = 0, selEnd = 0;
  const bool showSelection = focused && GetSelectionRange(selStart, selEnd);
  const float textX = r.X - ScrollX;
  const float textWidth = r.Width + ScrollX + 100;
  // The placeholder shows only while the value is empty, and does not scroll.
  if (Value.empty() && !Placeholder.empty()) {
    canvas->DrawText(Placeholder, font, kPlaceholderColor, r.X, r.Y, r.Width, h);
  } else if (IsMultiLine) {
    const int32_t lines = LineCount();
    for (int32_t i = 0, start = 0; i < lines; ++i) {
      const size_t lf = Value.find('\n', static_cast<size_t>(start));
      const int32_t end = lf == std::string::npos ? Length(Value) : static_cast<int32_t>(lf);
      const float lineY = r.Y + static_cast<float>(i) * h - ScrollY;
      const std::string_view line = Slice(Value, start, end);
      // Lines below the box end the loop; lines above it are skipped.
      if (lineY > r.Y + r.Height) break;
      if (lineY + h >= r.Y) {
        canvas->DrawText(line, font, textColor, textX, lineY, textWidth, h);
        // The selection's part in this line is its overlap with [start, end), filled, then drawn
        // again in the selected-text color.
        if (showSelection && selStart < end && selEnd > start) {
          const int32_t from = std::max(selStart, start);
          const int32_t to = std::min(selEnd, end);
          const float selX = textX + MeasureWidth(*canvas, Slice(Value, start, from));
          const std::string_view selected = Slice(Value, from, to);
          float selWidth = MeasureWidth(*canvas, selected);
          // A selection that goes on past the line's end marks it, also when the line is empty.
          if (selEnd > end) selWidth += GetCss()->FontMetrics.AvgCharWidth * 0.5F;
          canvas->FillRect(selX, lineY, selWidth, h, kSelectionColor);
          canvas->DrawText(selected, font, kSelectedTextColor, selX, lineY, selWidth, h);
        }
      }
      // end + 1 steps past the LF that ended the line.
      start = end + 1;
    }
  } else {
    const std::string display = GetDisplayText();
    canvas->DrawText(display, font, textColor, textX, r.Y, textWidth, h);
    // For a password, byte offsets of Value become bullet offsets: character count times
    // kBulletBytes.
    if (showSelection) {
      if (IsPassword) {
        selEnd = CharCount(Slice(Value, 0, selEnd)) * kBulletBytes;
        selStart = CharCount(Slice(Value, 0, selStart)) * kBulletBytes;
      }
      const float selX = textX + MeasureWidth(*canvas, Slice(display, 0, selStart));
      const std::string_view selected = Slice(display, selStart, selEnd);
      const float selWidth = MeasureWidth(*canvas, selected);
      canvas->FillRect(selX, r.Y, selWidth, h, kSelectionColor);
      canvas->DrawText(selected, font, kSelectedTextColor, selX, r.Y, selWidth, h);
    }
  }
  TOrvelContainer* host = GetContainer();
  // The caret, a one-pixel line inset by one pixel at top and bottom, is drawn only when focused,
  // enabled and the container reports it visible.
  if (focused && !disabled && host != nullptr && host->IsCaretVisible()) {
    float cx = 0, cy = 0;
    CaretOffset(cx, cy);
    canvas->DrawLine(r.X + cx, r.Y + cy + 1, r.X + cx, r.Y + cy + h - 1, textColor, 1, bsSolid);
  }
  canvas->RestoreState();
}

// --- Single-line field ---

void TOrvelElTextInput::ParseAttributes() {
  // The type is compared lowercase; any type other than password is edited as plain text. An
  // absent or negative maxlength means no limit, as InsertText checks MaxLength >= 0.
  const std::string type = AsciiLowerCase(GetAttribute("type", "text"));
  IsPassword = type == "password";
  IsMultiLine = false;
  SetInitialValue(GetAttribute("value", ""));
  Placeholder = GetAttribute("placeholder", "");
  MaxLength = IntegerAttribute(*this, "maxlength", -1);
  TOrvelElTextBase::ParseAttributes();
}

// size is a width in zeros: an absent, bad or below-1 value uses 20. The height is one line.
TOrvelSize TOrvelElTextInput::GetContentSize(float /*availableWidth*/) {
  int32_t size = IntegerAttribute(*this, "size", kDefaultSize);
  if (size < 1) size = kDefaultSize;
  return {WidthOfZeros(size), GetCss()->GetLineHeight()};
}

std::string TOrvelElTextInput::GetDebugName() const {
  return IsPassword ? "input type=\"password\"" : "input type=\"text\"";
}

// --- Text area ---

TOrvelElTextArea::TOrvelElTextArea(TOrvelDocument* document) : TOrvelElTextBase(document) { IsMultiLine = true; }

// Enter inserts an LF; ctrl+Home and ctrl+End go to the ends of the whole value; Up and Down keep
// the caret's x. Other keys go to the base handler.
bool TOrvelElTextArea::OnKeyDown(uint16_t key, uint32_t shift) {
  if (IsDisabled()) return false;
  const bool ctrl = (shift & kKeyCtrl) != 0;
  const bool extend = (shift & kKeyShift) != 0;
  switch (key) {
    case kKeyEnter:
      if (ReadOnly) return false;
      InsertText("\n");
      return true;
    case kKeyEnd:
      MoveCaret(ctrl ? Length(Value) : LineEnd(LineOf(CaretPos)), extend);
      return true;
    case kKeyHome:
      MoveCaret(ctrl ? 0 : LineStart(LineOf(CaretPos)), extend);
      return true;
    case kKeyUp:
      MoveVertically(-1, extend);
      return true;
    case kKeyDown:
      MoveVertically(1, extend);
      return true;
    default:
      return TOrvelElTextBase::OnKeyDown(key, shift);
  }
}

// Measures the caret's x in its line and takes the nearest boundary in the target line. On the
// first or last line it returns false, though OnKeyDown still reports the key used.
bool TOrvelElTextArea::MoveVertically(int32_t direction, bool extend) {
  TOrvelCanvas* canvas = GetNativeCanvas(*this);
  const int32_t line = LineOf(CaretPos);
  const int32_t target = line + direction;
  if (canvas == nullptr || target < 0 || target >= LineCount()) return false;
  const float x = MeasureWidth(*canvas, Slice(Value, LineStart(line), CaretPos));
  const int32_t start = LineStart(target);
  MoveCaret(start + NearestBoundary(*canvas, Slice(Value, start, LineEnd(target)), x), extend);
  return true;
}

// A delta below 1 scrolls down three lines, any other delta up three. most is the content height
// less the visible one: 10 lines of 20 with 100 visible gives 100. The negated test also declines
// a NaN.
bool TOrvelElTextArea::OnMouseWheel(int32_t delta) {
  const int32_t lines = LineCount();
  if (lines <= 1) return false;
  const float h = GetLineHeight();
  const TOrvelRenderItem* item = GetRenderItem();
  const float visible = item != nullptr ? item->Pos.Height : static_cast<float>(Rows) * h;
  const float most = static_cast<float>(lines) * h - visible;
  if (!(most > 0)) return false;
  ScrollY += delta < 1 ? 3 * h : -3 * h;
  ScrollY = std::clamp(ScrollY, 0.0F, most);
  return true;
}

// rows and cols below 1 use the defaults. The value joins the children's raw text.
void TOrvelElTextArea::ParseAttributes() {
  Rows = IntegerAttribute(*this, "rows", kDefaultRows);
  if (Rows < 1) Rows = kDefaultRows;
  Cols = IntegerAttribute(*this, "cols", kDefaultCols);
  if (Cols < 1) Cols = kDefaultCols;
  // The parser already dropped the line feed that may follow the start tag; the content is the
  // value as it stands.
  std::string content;
  for (const TOrvelElement* child : Children) child->AppendTextContent(content);
  SetInitialValue(std::move(content));
  Placeholder = GetAttribute("placeholder", "");
  TOrvelElTextBase::ParseAttributes();
}

// Cols zeros wide and Rows lines high.
TOrvelSize TOrvelElTextArea::GetContentSize(float /*availableWidth*/) {
  return {WidthOfZeros(Cols), static_cast<float>(Rows) * GetLineHeight()};
}

}  // namespace orvel
