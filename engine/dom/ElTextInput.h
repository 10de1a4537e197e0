#pragma once
// Orvel.ElTextInput: the editable text fields: single-line inputs (no type, or text, password,
// search, email, url, tel, number) and text areas.
//
// A field keeps its text as UTF-8 and edits it with a caret and a selection counted in bytes, always
// on character boundaries: typed text, the editing and movement keys (by character, by word, to the
// line's or the text's ends, and up and down in a text area), a single level of undo, the clipboard
// (GetClipboardText, SetClipboardText), password bullets, a placeholder, a maximum length in code
// points, read-only fields that can still be navigated and copied from, horizontal (and, in a text
// area, vertical) scrolling that keeps the caret in view, and the caret position for the
// input-method window. It paints itself straight onto the host's canvas, like the other form
// controls, and only when the host has one.
//
// The document drives a field: it gives and takes the focus (OnFocus, OnBlur), routes keys and
// typed text to the focused field, and pointer presses, double clicks, drags and the wheel. The
// caret blinks through the host's caret-visible flag.
//
// State. Value starts from the "value" attribute (a text area: from its content). Once the user
// edited the text (the field is "dirty"), reading the attributes again (a refresh of the page)
// keeps it; the caret, selection and undo state are kept too, and are clamped to the text whenever
// the text changes under them, so no index ever points past the text or into a character.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/dom/HtmlTag.h"

namespace orvel {

class TOrvelCanvas;

// UTF-8 stepping over byte offsets (0-based), as the fields edit.
// The boundary after p: the length when p is at or beyond it; never beyond the length.
int32_t NextCharBoundary(std::string_view text, int32_t p);
// The boundary before p: 0 when p < 1; else p - 1 moved back over continuation bytes.
int32_t PreviousCharBoundary(std::string_view text, int32_t p);
// The number of characters (code points) of the text.
int32_t CharCount(std::string_view text);

class TOrvelElTextBase : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

  // Accessors.
  const std::string& GetValue() const { return Value; }
  int32_t GetCaretPos() const { return CaretPos; }
  int32_t GetSelStart() const { return SelStart; }
  int32_t GetSelEnd() const { return SelEnd; }
  float GetScrollX() const { return ScrollX; }
  float GetScrollY() const { return ScrollY; }
  bool GetIsPassword() const { return IsPassword; }
  bool GetReadOnly() const { return ReadOnly; }
  int32_t GetMaxLength() const { return MaxLength; }
  const std::string& GetPlaceholder() const { return Placeholder; }
  bool GetCaretMoved() const { return CaretMoved; }
  bool GetHasUndo() const { return HasUndo; }
  bool IsDisabled() const;
  bool IsFocused() const;
  // Where editing left the field beside its text: the caret, the selection, the scroll offsets and
  // whether the next paint scrolls the caret into view. A page loaded in the state another page's
  // history left takes them over with SetEditPlace (the differential check's fresh pages), as a
  // check box takes its checked state.
  struct TEditPlace {
    int32_t CaretPos = 0;
    int32_t SelStart = -1;
    int32_t SelEnd = -1;
    float ScrollX = 0;
    float ScrollY = 0;
    bool CaretMoved = false;
  };
  TEditPlace GetEditPlace() const { return {CaretPos, SelStart, SelEnd, ScrollX, ScrollY, CaretMoved}; }
  // The indexes are kept inside the text, on character boundaries.
  void SetEditPlace(const TEditPlace& place);
  // SelStart and SelEnd both set and different.
  bool HasSelection() const;
  // The selection's bytes from the smaller to the larger end; false without a selection.
  bool GetSelectionRange(int32_t& start, int32_t& end) const;
  // Value, or one bullet per character for a password field.
  std::string GetDisplayText() const;
  // The line height: the font's height.
  float GetLineHeight() const;

  // Editing, as the keys use it.
  void SaveUndo();
  void DeleteSelection();
  // Typed or pasted text at the caret, in place of the selection; within MaxLength.
  void InsertText(std::string_view text);
  void DeleteBackward();
  void DeleteForward();
  // Puts the caret at c; with extend the selection runs from its anchor to c, else it is cleared.
  void MoveCaret(int32_t c, bool extend);
  void SelectAllText();
  // The word around p (a separator after a word counts as its end); false when there is none.
  bool WordAt(int32_t p, int32_t& start, int32_t& end) const;
  void CopySelection() const;
  void CutSelection();
  void PasteText();
  void Undo();
  // The caret inside the content box; relative to its top-left.
  void CaretOffset(float& x, float& y);
  // The caret index nearest to a point inside the content box.
  int32_t CaretIndexAt(float x, float y);
  // A point in document coordinates relative to the content box; false without a render item.
  bool ToLocalPoint(float x, float y, float& localX, float& localY) const;
  // Scrolls so that the caret is inside a content box of width by height.
  void ScrollCaretIntoView(float width, float height);
  // The caret in document coordinates, for the input-method window; false without the host's
  // canvas or without a render item.
  bool GetCaretPosition(float& x, float& y, float& height);

  // Overrides, in slot order.
  bool IsReplaced() const override { return true; }
  // The inherited press; then (unless disabled) the focus, the caret at the pointer and the
  // selection's anchor there.
  bool OnLButtonDown() override;
  // Selects the word at the caret and starts a word drag.
  bool OnDoubleClick() override;
  // The caret goes to the end unless a press set a selection anchor.
  void OnFocus() override;
  void OnBlur() override;
  bool OnKeyDown(uint16_t key, uint32_t shift) override;
  // Typed text; control characters, read-only and disabled fields refuse it.
  bool OnTextInput(std::string_view text) override;
  bool CanFocus() const override { return !IsDisabled(); }
  // Extends the selection while dragging (by words after a double click).
  bool OnMouseMove(float x, float y) override;
  // "disabled" and "readonly", then the children.
  void ParseAttributes() override;
  void Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) override;
  std::unique_ptr<TOrvelRenderItem> CreateRenderItem(TOrvelRenderItem* parentItem) override;

 protected:
  // Sets the text from the attributes unless the user edited it; the caret and the selection are
  // then clamped to it.
  void SetInitialValue(std::string value);
  // The start and end of line n (lines are separated by LF); the whole text for a single line.
  int32_t LineStart(int32_t line) const;
  int32_t LineEnd(int32_t line) const;
  int32_t LineCount() const;
  // The line of byte offset p.
  int32_t LineOf(int32_t p) const;
  // The width of text in the field's font.
  float MeasureWidth(TOrvelCanvas& canvas, std::string_view text) const;
  // The byte offset in text whose prefix width is nearest to x.
  int32_t NearestBoundary(TOrvelCanvas& canvas, std::string_view text, float x) const;
  // The content width of n "0" characters.
  float WidthOfZeros(int32_t n) const;

  std::string Value;        // the text being edited; lines separated by LF
  int32_t CaretPos = 0;     // byte offset into Value
  int32_t SelStart = -1;    // selection anchor; -1 for none
  int32_t SelEnd = -1;      // moving end of the selection; -1 for none
  float ScrollX = 0;        // horizontal scroll of the text in CSS pixels
  bool IsPassword = false;  // shown as bullets
  std::string Placeholder;  // shown while Value is empty
  bool ReadOnly = false;    // edits are refused; moving and selecting are not
  int32_t MaxLength = -1;   // most code points Value may hold; negative for no limit
  bool IsMultiLine = false;
  float ScrollY = 0;        // vertical scroll (text area)
  bool CaretMoved = false;  // the next paint scrolls the caret into view
  std::string UndoValue;    // Value before the last edit
  int32_t UndoCaret = 0;    // CaretPos before the last edit
  bool HasUndo = false;     // UndoValue may be restored
  bool WordDrag = false;    // a drag after a double click selects whole words
  int32_t WordStart = 0;    // the word that double click selected
  int32_t WordEnd = 0;
  bool Dirty = false;  // the user edited Value; the attributes no longer set it

 private:
  // Keeps every index inside Value and on a character boundary.
  void ClampIndexes();
  // One word step from the caret.
  int32_t WordLeft() const;
  int32_t WordRight() const;
  bool IsSeparatorAt(int32_t p) const;
};

class TOrvelElTextInput : public TOrvelElTextBase {
 public:
  using TOrvelElTextBase::TOrvelElTextBase;
  // type, value, placeholder and maxlength, then the base.
  void ParseAttributes() override;
  // n "0" characters wide for the size attribute n (20 by default), one line high.
  TOrvelSize GetContentSize(float availableWidth) override;
  std::string GetDebugName() const override;
};

class TOrvelElTextArea : public TOrvelElTextBase {
 public:
  explicit TOrvelElTextArea(TOrvelDocument* document);

  int32_t GetRows() const { return Rows; }
  int32_t GetCols() const { return Cols; }

  // Enter, Home, End, Up and Down; every other key goes to the base.
  bool OnKeyDown(uint16_t key, uint32_t shift) override;
  // Scrolls three lines when the text is taller than the box.
  bool OnMouseWheel(int32_t delta) override;
  // rows, cols, the content as the value and placeholder, then the base.
  void ParseAttributes() override;
  // Cols "0" characters wide, Rows lines high.
  TOrvelSize GetContentSize(float availableWidth) override;
  std::string GetDebugName() const override { return "textarea"; }

 private:
  // The caret one line up or down, at the x nearest to where it is.
  bool MoveVertically(int32_t direction, bool extend);

  int32_t Rows = 2;
  int32_t Cols = 20;
};

}  // namespace orvel
