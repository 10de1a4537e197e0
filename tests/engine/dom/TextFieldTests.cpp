// Text inputs and text areas: typing, keys, the clipboard, undo, word moves, the pointer, scrolling,
// their attributes and sizes, and drawing. Characters are 16 px wide and lines 16 px high.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/StringId.h"
#include "engine/dom/ElInput.h"
#include "engine/dom/ElTextInput.h"
#include "engine/paint/Clipboard.h"
#include "tests/engine/dom/ControlTestSupport.h"

namespace orvel {
namespace {

// Key codes as named; A, C, V, X and Z are the capital letters' codes.
constexpr uint16_t kBack = 8, kEnter = 13, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
                   kDel = 46, kA = 65, kC = 67, kV = 86, kX = 88, kZ = 90;

// A page whose clipboard is held in memory while it lives.
class TFieldPage : public TControlPage<> {
 public:
  // The page installs its memory clipboard as the current one and saves the previous one. The
  // destructor puts the previous one back, so the page must outlive every clipboard use it makes.
  explicit TFieldPage(std::string_view html) : TControlPage<>(html) { Previous = SetCurrentClipboard(&Clipboard); }
  ~TFieldPage() { SetCurrentClipboard(Previous); }
  // Copying is deleted; a copy would restore the previous clipboard a second time.
  TFieldPage(const TFieldPage&) = delete;
  TFieldPage& operator=(const TFieldPage&) = delete;

  // Fields default to the element with id "f".
  TOrvelElTextBase& Field(std::string_view query = "#f") { return Get<TOrvelElTextBase>(query); }

  TOrvelMemoryClipboard Clipboard;
  TOrvelClipboard* Previous = nullptr;
};

// The value with the caret as "|" and the selection's ends as "[" and "]" (anchor and moving end in
// text order).
std::string Shown(const TOrvelElTextBase& field) {
  std::string text = field.GetValue();
  int32_t start = 0, end = 0;
  if (field.GetSelectionRange(start, end)) {
    // The end marker is inserted first, so the start offset (≤ end) is not shifted. Example:
    // "abcd" with a range of 2 to 4 gives "ab[cd]".
    text.insert(static_cast<size_t>(end), "]");
    text.insert(static_cast<size_t>(start), "[");
    return text;
  }
  // The caret is a byte offset into the UTF-8 value.
  text.insert(static_cast<size_t>(field.GetCaretPos()), "|");
  return text;
}

TEST(TextFieldAttributes, TypeValueMaxLengthSizeRowsAndCols) {
  TFieldPage page(
      "<input id=a type=PASSWORD value=pw maxlength=3 size=5 placeholder=p readonly>"
      "<input id=b maxlength=x size=0><input id=c maxlength=''>"
      "<textarea id=t rows=3 cols=0>x</textarea><textarea id=u rows=-1></textarea>");
  auto& a = page.Field("#a");
  EXPECT_TRUE(a.GetIsPassword());
  EXPECT_TRUE(a.GetReadOnly());
  EXPECT_EQ(a.GetValue(), "pw");
  EXPECT_EQ(a.GetPlaceholder(), "p");
  EXPECT_EQ(a.GetMaxLength(), 3);
  // The password shows one bullet per character of "pw", two in all.
  EXPECT_EQ(a.GetDisplayText(), "\xE2\x80\xA2\xE2\x80\xA2");
  // The type attribute shows in lower case in the debug name, although the markup wrote PASSWORD.
  EXPECT_EQ(a.GetDebugName(), "input type=\"password\"");
  // size=5 gives 5 characters of 16 px.
  EXPECT_EQ(a.GetContentSize(500).Width, 5 * 16);
  EXPECT_EQ(page.Field("#b").GetMaxLength(), -1);
  // Both "x" and an empty maxlength mean no limit, reported as -1.
  EXPECT_EQ(page.Field("#c").GetMaxLength(), -1);
  EXPECT_EQ(page.Field("#b").GetContentSize(500).Width, 20 * 16) << "a size below 1 is the default 20";
  EXPECT_EQ(page.Field("#b").GetDebugName(), "input type=\"text\"");
  auto& t = page.Get<TOrvelElTextArea>("#t");
  EXPECT_EQ(t.GetRows(), 3);
  // cols=0 falls back to 20 columns.
  EXPECT_EQ(t.GetCols(), 20);
  EXPECT_EQ(t.GetContentSize(500).Width, 20 * 16);
  EXPECT_EQ(t.GetContentSize(500).Height, 3 * 16);
  // rows=-1 falls back to 2 rows.
  EXPECT_EQ(page.Get<TOrvelElTextArea>("#u").GetRows(), 2);
  EXPECT_EQ(t.GetDebugName(), "textarea");
}

TEST(TextFieldAttributes, TextAreaKeepsAllButTheLineFeedTheParserDrops) {
  TFieldPage page("<textarea id=a>\n\nab &amp; c</textarea><textarea id=b>\nx\n</textarea>");
  // Only the first of the two leading line feeds is dropped, and &amp; is decoded.
  EXPECT_EQ(page.Field("#a").GetValue(), "\nab & c");
  EXPECT_EQ(page.Field("#b").GetValue(), "x\n");
}

TEST(TextFieldEditing, MaxLengthCountsCharactersAndTruncatesPastes) {
  struct TCase {
    const char* Html;
    const char* Paste;
    const char* Expected;
  };
  // maxlength counts characters, not bytes. "ab" leaves room for x only, and a full "abc" takes
  // nothing. In the third row, é, € and the emoji make 3 characters (9 bytes), so z is cut. -1
  // means no limit, and 0 accepts nothing.
  const TCase cases[] = {
      {"<input id=f maxlength=3 value=ab>", "xyz", "abx|"},
      {"<input id=f maxlength=3 value=abc>", "xyz", "abc|"},
      {"<input id=f maxlength=3 value=\xC3\xA9>", "\xE2\x82\xAC\xF0\x9F\x98\x80z",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80|"},
      {"<input id=f maxlength=-1 value=ab>", "xyz", "abxyz|"},
      {"<input id=f maxlength=0 value=>", "xyz", "|"},
  };
  for (const TCase& c : cases) {
    TFieldPage page(c.Html);
    auto& field = page.Field();
    // Focusing puts the caret at the end of the value, so the paste is appended.
    page.Document->SetFocusedElement(&field);
    page.Clipboard.SetText(c.Paste);
    EXPECT_TRUE(field.OnKeyDown(kV, kKeyCtrl)) << c.Html;
    EXPECT_EQ(Shown(field), c.Expected) << c.Html << " paste " << c.Paste;
  }
  // A selection makes room: what it held goes first.
  TFieldPage page("<input id=f maxlength=3 value=abc>");
  auto& field = page.Field();
  // Select-all marks "abc" for replacement, so all three characters are free again.
  field.OnKeyDown(kA, kKeyCtrl);
  EXPECT_TRUE(field.OnTextInput("wxyz"));
  EXPECT_EQ(Shown(field), "wxy|");
}

TEST(TextFieldEditing, TypingRefusesControlCharactersAndEnterBreaksLinesOnlyInTextAreas) {
  TFieldPage page("<input id=f value=ab><textarea id=t>ab</textarea>");
  auto& field = page.Field();
  page.Document->SetFocusedElement(&field);
  // Control characters and tab are refused, and OnTextInput returns false.
  EXPECT_FALSE(field.OnTextInput("\x01"));
  EXPECT_FALSE(field.OnTextInput("\t"));
  // In a single-line input, Enter is not handled.
  EXPECT_FALSE(field.OnKeyDown(kEnter, 0));
  EXPECT_TRUE(field.OnTextInput("\xC3\xA9"));
  EXPECT_EQ(Shown(field), "ab\xC3\xA9|");
  auto& area = page.Field("#t");
  page.Document->SetFocusedElement(&area);
  EXPECT_TRUE(area.OnKeyDown(kEnter, 0));
  EXPECT_TRUE(area.OnTextInput("c"));
  EXPECT_EQ(Shown(area), "ab\nc|");
}

TEST(TextFieldEditing, PastedLineBreaksBecomeSpacesInASingleLineField) {
  TFieldPage page("<input id=f><textarea id=t></textarea>");
  // A CRLF pair counts as one break: "\r\n" becomes a single space in the input, just as a lone
  // "\n" or "\r" does.
  page.Clipboard.SetText("one\r\ntwo\nthree\rfour");
  auto& field = page.Field();
  // No focus is set, so the paste goes in at the caret's start position of 0.
  field.OnKeyDown(kV, kKeyCtrl);
  EXPECT_EQ(Shown(field), "one two three four|");
  auto& area = page.Field("#t");
  area.OnKeyDown(kV, kKeyCtrl);
  // The text area keeps every break exactly as it was pasted.
  EXPECT_EQ(Shown(area), "one\r\ntwo\nthree\rfour|");
}

TEST(TextFieldEditing, ClipboardKeysAndPasswords) {
  TFieldPage page("<input id=f value='hello world'><input id=p type=password value=secret>");
  auto& field = page.Field();
  page.Document->SetFocusedElement(&field);  // caret at the end
  // Ctrl+Shift+Left selects back to the start of the word before the caret.
  field.OnKeyDown(kLeft, kKeyCtrl | kKeyShift);
  EXPECT_EQ(Shown(field), "hello [world]");
  EXPECT_TRUE(field.OnKeyDown(kC, kKeyCtrl));
  EXPECT_EQ(page.Clipboard.GetText(), "world");
  EXPECT_TRUE(field.OnKeyDown(kX, kKeyCtrl));
  EXPECT_EQ(Shown(field), "hello |");
  // With the selection cut, there is nothing to copy.
  EXPECT_FALSE(field.OnKeyDown(kC, kKeyCtrl)) << "nothing selected: not handled";
  EXPECT_FALSE(field.OnKeyDown(kC, 0));

  auto& password = page.Field("#p");
  password.OnKeyDown(kA, kKeyCtrl);
  page.Clipboard.SetText("kept");
  // Copy and cut are refused for a password even when everything is selected.
  EXPECT_FALSE(password.OnKeyDown(kC, kKeyCtrl));
  EXPECT_FALSE(password.OnKeyDown(kX, kKeyCtrl));
  // The clipboard keeps its earlier text, and the value is untouched.
  EXPECT_EQ(page.Clipboard.GetText(), "kept");
  EXPECT_EQ(password.GetValue(), "secret");
}

TEST(TextFieldEditing, UndoRestoresTheLastEditOnce) {
  TFieldPage page("<input id=f value=abc>");
  auto& field = page.Field();
  page.Document->SetFocusedElement(&field);
  EXPECT_FALSE(field.OnKeyDown(kZ, kKeyCtrl)) << "nothing to undo yet";
  field.OnTextInput("d");
  field.OnKeyDown(kLeft, 0);
  field.OnKeyDown(kLeft, 0);
  // The caret sits between b and c, so Backspace removes b.
  field.OnKeyDown(kBack, 0);
  EXPECT_EQ(Shown(field), "a|cd");
  EXPECT_TRUE(field.OnKeyDown(kZ, kKeyCtrl));
  // Undo restores the text from before the Backspace, not from before "d" was typed, and puts the
  // caret back at 2.
  EXPECT_EQ(Shown(field), "ab|cd");
  // Only the last edit is kept, so a second undo finds nothing and returns false.
  EXPECT_FALSE(field.OnKeyDown(kZ, kKeyCtrl));
  EXPECT_EQ(Shown(field), "ab|cd");
}

TEST(TextFieldEditing, DeletingAtTheEndsRemovesNothingAndKeepsTheUndo) {
  TFieldPage page("<input id=f value=ab>");
  auto& field = page.Field();
  field.OnTextInput("x");  // the caret starts at 0
  field.OnKeyDown(kHome, 0);
  // Backspace at the start deletes nothing, yet it still reports the key as handled.
  EXPECT_TRUE(field.OnKeyDown(kBack, 0));
  field.OnKeyDown(kEnd, 0);
  EXPECT_TRUE(field.OnKeyDown(kDel, 0));
  EXPECT_EQ(field.GetValue(), "xab");
  field.OnKeyDown(kZ, kKeyCtrl);
  // The Backspace and Delete that removed nothing did not replace the undo of typing x, which
  // restores "ab" with the caret at 0.
  EXPECT_EQ(Shown(field), "|ab");
}

TEST(TextFieldMoves, CaretStepsOverWholeCharacters) {
  // é (2 bytes), € (3), 😀 (4)
  TFieldPage page("<input id=f value='a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80'>");
  auto& field = page.Field();
  // The offsets run 1, 3 (1+2), 6 (3+3) and 10 (6+4); a step right at the end stays at 10.
  const int32_t expected[] = {1, 3, 6, 10, 10};
  for (const int32_t position : expected) {
    field.OnKeyDown(kRight, 0);
    EXPECT_EQ(field.GetCaretPos(), position);
  }
  const int32_t back[] = {6, 3, 1, 0, 0};
  for (const int32_t position : back) {
    field.OnKeyDown(kLeft, 0);
    EXPECT_EQ(field.GetCaretPos(), position);
  }
  field.OnKeyDown(kEnd, 0);
  // Backspace at the end removes the whole 4-byte character.
  field.OnKeyDown(kBack, 0);
  EXPECT_EQ(field.GetValue(), "a\xC3\xA9\xE2\x82\xAC");
  field.OnKeyDown(kHome, 0);
  field.OnKeyDown(kDel, 0);
  // The two Deletes at the start remove a and then the 2-byte é.
  field.OnKeyDown(kDel, 0);
  EXPECT_EQ(field.GetValue(), "\xE2\x82\xAC");
}

TEST(TextFieldMoves, WordStepsSkipSeparatorsAndKeepHyphenatedWords) {
  struct TCase {
    const char* Value;
    int32_t Caret;
    uint16_t Key;
    int32_t Expected;
  };
  const TCase cases[] = {
      {"Hello, world", 12, kLeft, 7},
      {"Hello, world", 7, kLeft, 0},
      {"Hello, world", 0, kRight, 7},
      {"well-known fact", 15, kLeft, 11},
      {"well-known fact", 11, kLeft, 0},
      {"(a) b", 0, kRight, 1},
      {"a_b/c", 5, kLeft, 4},
  };
  for (const TCase& c : cases) {
    TFieldPage page(std::string("<input id=f value='") + c.Value + "'>");
    auto& field = page.Field();
    // false places the caret without extending a selection, so every case starts from a bare
    // caret.
    field.MoveCaret(c.Caret, false);
    field.OnKeyDown(c.Key, kKeyCtrl);
    EXPECT_EQ(field.GetCaretPos(), c.Expected)
        << c.Value << " from " << c.Caret << (c.Key == kLeft ? " left" : " right");
  }
}

TEST(TextFieldMoves, ShiftExtendsFromTheAnchorAndSelectAllKeepsTheCaret) {
  TFieldPage page("<input id=f value=abcd>");
  auto& field = page.Field();
  field.MoveCaret(2, false);
  // Shift steps grow the selection from the anchor at 2.
  field.OnKeyDown(kRight, kKeyShift);
  field.OnKeyDown(kRight, kKeyShift);
  EXPECT_EQ(Shown(field), "ab[cd]");
  // Shift+Home keeps the anchor at 2 and moves the moving end to 0.
  field.OnKeyDown(kHome, kKeyShift);
  EXPECT_EQ(Shown(field), "[ab]cd");
  // A plain Right drops the selection and steps from the caret at 0 to 1; it does not jump to the
  // selection's far end.
  field.OnKeyDown(kRight, 0);
  EXPECT_EQ(Shown(field), "a|bcd");
  field.OnKeyDown(kA, kKeyCtrl);
  // Ctrl+A selects the whole value but leaves the caret position at 1.
  EXPECT_EQ(Shown(field), "[abcd]");
  EXPECT_EQ(field.GetCaretPos(), 1);
}

TEST(TextFieldMoves, TextAreaLinesUpDownAndWholeText) {
  TFieldPage page("<textarea id=f>abcd\nx\nlonger</textarea>");
  auto& area = page.Field();
  area.MoveCaret(3, false);
  area.OnKeyDown(kDown, 0);  // 48 px into "x", 16 px wide: its end
  EXPECT_EQ(area.GetCaretPos(), 6);
  // Shift+Down keeps the x of 16 px from the end of "x" and lands after "l" at 8, so the selection
  // holds the line feed and l.
  EXPECT_TRUE(area.OnKeyDown(kDown, kKeyShift));
  EXPECT_EQ(Shown(area), "abcd\nx[\nl]onger");
  EXPECT_TRUE(area.OnKeyDown(kDown, 0));  // no line below: handled, nothing moves
  EXPECT_EQ(area.GetCaretPos(), 8);
  area.OnKeyDown(kEnd, 0);
  // End goes to the end of "longer": 7 + 6 = 13.
  EXPECT_EQ(area.GetCaretPos(), 13);
  area.OnKeyDown(kHome, 0);
  // Home goes to the start of "longer", at 7.
  EXPECT_EQ(area.GetCaretPos(), 7);
  // The anchor is the caret at 7, and the selection reaches back to 0.
  area.OnKeyDown(kHome, kKeyCtrl | kKeyShift);
  EXPECT_EQ(Shown(area), "[abcd\nx\n]longer");
  area.OnKeyDown(kEnd, kKeyCtrl);
  EXPECT_EQ(Shown(area), "abcd\nx\nlonger|");
  area.OnKeyDown(kUp, 0);  // 96 px into "longer": the end of "x"
  EXPECT_EQ(area.GetCaretPos(), 6);
  area.OnKeyDown(kUp, 0);  // 16 px into "abcd"
  EXPECT_EQ(area.GetCaretPos(), 1);
}

TEST(TextFieldModes, ReadOnlyNavigatesSelectsAndCopiesButRefusesEdits) {
  TFieldPage page("<input id=f readonly value='one two'><textarea id=t readonly>x</textarea>");
  auto& field = page.Field();
  page.Document->SetFocusedElement(&field);
  // A read-only field still takes focus.
  EXPECT_TRUE(field.IsFocused());
  page.Clipboard.SetText("paste");
  EXPECT_FALSE(field.OnTextInput("z"));
  EXPECT_FALSE(field.OnKeyDown(kV, kKeyCtrl));
  // Moving by word with Shift is still allowed, and it selects "two".
  EXPECT_TRUE(field.OnKeyDown(kLeft, kKeyCtrl | kKeyShift));
  EXPECT_FALSE(field.OnKeyDown(kX, kKeyCtrl));
  // Backspace and Delete change nothing in a read-only field.
  field.OnKeyDown(kBack, 0);
  field.OnKeyDown(kDel, 0);
  EXPECT_TRUE(field.OnKeyDown(kC, kKeyCtrl));
  EXPECT_EQ(page.Clipboard.GetText(), "two");
  EXPECT_EQ(field.GetValue(), "one two");
  // Enter in a read-only text area is not handled.
  EXPECT_FALSE(page.Field("#t").OnKeyDown(kEnter, 0));
  EXPECT_EQ(page.Field("#t").GetValue(), "x");
}

TEST(TextFieldModes, ADisabledFieldTakesNoFocusNoKeysNoPresses) {
  TFieldPage page("<input id=f disabled value=ab>");
  auto& field = page.Field();
  // A disabled field cannot take focus.
  EXPECT_FALSE(field.CanFocus());
  EXPECT_FALSE(field.OnKeyDown(kLeft, 0));
  EXPECT_FALSE(field.OnTextInput("x"));
  EXPECT_FALSE(field.OnDoubleClick());
  // A press does not focus it either, and the value stays as it was.
  field.OnLButtonDown();
  EXPECT_EQ(page.Document->GetFocusedElement(), nullptr);
  EXPECT_EQ(field.GetValue(), "ab");
}

// A field laid out at (x, y) in the page with the given content size.
void Place(TOrvelElTextBase& field, float x, float y, float width, float height) {
  TOrvelRenderItem* item = field.GetRenderItem();
  // ASSERT_NE returns from this void helper on failure, so Pos is written only when the field has
  // a render item.
  ASSERT_NE(item, nullptr);
  item->Pos = {x, y, width, height};
}

TEST(TextFieldPointer, PressPlacesTheCaretAndDragsSelect) {
  TFieldPage page("<input id=f value='abc def'>");
  auto& field = page.Field();
  Place(field, 100, 10, 200, 16);
  // 141 px is 9 px into "c", past its middle at 8, so the caret goes after c, at 3.
  page.Document->PressX = 100 + 2 * 16 + 9;  // past the middle of "c"
  page.Document->PressY = 12;
  EXPECT_TRUE(field.OnLButtonDown());
  EXPECT_EQ(page.Document->GetFocusedElement(), &field);
  EXPECT_EQ(Shown(field), "abc| def");
  // 150 px still rounds to offset 3, the caret, so nothing changes and the move returns false.
  EXPECT_FALSE(field.OnMouseMove(100 + 3 * 16 + 2, 12)) << "still at the caret";
  EXPECT_TRUE(field.OnMouseMove(100 + 6 * 16, 12));
  EXPECT_EQ(Shown(field), "abc[ de]f");
  // A point left of the field clamps to 0 and keeps the anchor at 3.
  EXPECT_TRUE(field.OnMouseMove(100 - 50, 12));
  EXPECT_EQ(Shown(field), "[abc] def");
}

TEST(TextFieldPointer, DoubleClickSelectsAWordAndDragsByWordsBothWays) {
  TFieldPage page("<input id=f value='one two, three four'>");
  auto& field = page.Field();
  Place(field, 0, 0, 1000, 16);
  // 80 px is character 5, the "w" of "two".
  page.Document->PressX = 5 * 16;  // inside "two"
  field.OnLButtonDown();
  EXPECT_TRUE(field.OnDoubleClick());
  EXPECT_EQ(Shown(field), "one [two], three four");
  // The drag extends the selection to the end of the word under the pointer, 14.
  EXPECT_TRUE(field.OnMouseMove(11 * 16, 8));  // inside "three"
  EXPECT_EQ(Shown(field), "one [two, three] four");
  EXPECT_EQ(field.GetCaretPos(), 14);
  // Dragging back before the word moves the anchor to the far end of "two" (7), so the whole first
  // word joins the selection.
  EXPECT_TRUE(field.OnMouseMove(1 * 16, 8));  // inside "one"
  EXPECT_EQ(Shown(field), "[one two], three four");
  EXPECT_EQ(field.GetCaretPos(), 0);
  EXPECT_TRUE(field.OnMouseMove(7 * 16, 8));  // before the comma: the word before it
  EXPECT_EQ(Shown(field), "one [two], three four");
  EXPECT_TRUE(field.OnMouseMove(8 * 16, 8));  // after the comma, before the space: no word
  EXPECT_EQ(Shown(field), "one [two,] three four");
  // A double click on a separator after a separator selects nothing.
  field.MoveCaret(8, false);
  EXPECT_FALSE(field.OnDoubleClick());
}

TEST(TextFieldPointer, PasswordClicksLandOnCharacterBoundaries) {
  TFieldPage page(
      "<input id=f type=password value='\xC3\xA9\xE2\x82\xAC"
      "ab'>");
  auto& field = page.Field();
  Place(field, 0, 0, 500, 16);
  // The value é€ab has four characters of 2, 3, 1 and 1 bytes. A press 3 px into bullet i lands at
  // the byte offset where that character starts: 0, 2, 5 and 6. Presses at 67 and 83 px lie past
  // the last bullet and land at the end, 7.
  const int32_t expected[] = {0, 2, 5, 6, 7, 7};
  for (int32_t i = 0; i < 6; ++i) {
    page.Document->PressX = static_cast<float>(i) * 16 + 3;
    field.OnLButtonDown();
    EXPECT_EQ(field.GetCaretPos(), expected[i]) << "press at bullet " << i;
  }
}

TEST(TextFieldPointer, WheelScrollsATallTextAreaWithinItsLines) {
  TFieldPage page("<textarea id=t rows=2>1\n2\n3\n4\n5</textarea><textarea id=s rows=4>1\n2</textarea>");
  auto& area = page.Get<TOrvelElTextArea>("#t");
  Place(area, 0, 0, 100, 32);  // 2 of 5 lines: at most 48 px
  // A wheel value of -120 scrolls down, and a single notch already reaches the 48 px limit (80 px
  // of lines minus the 32 px box).
  EXPECT_TRUE(area.OnMouseWheel(-120));
  EXPECT_EQ(area.GetScrollY(), 48);
  EXPECT_TRUE(area.OnMouseWheel(-120));
  EXPECT_EQ(area.GetScrollY(), 48);
  EXPECT_TRUE(area.OnMouseWheel(120));
  EXPECT_EQ(area.GetScrollY(), 0);
  EXPECT_TRUE(area.OnMouseWheel(120));
  EXPECT_EQ(area.GetScrollY(), 0);
  auto& small = page.Get<TOrvelElTextArea>("#s");
  Place(small, 0, 0, 100, 64);
  // Two lines fit in the 64 px box, so there is nothing to scroll and the wheel is not handled.
  EXPECT_FALSE(small.OnMouseWheel(-120));
  EXPECT_EQ(small.GetScrollY(), 0);
}

TEST(TextFieldPointer, CaretPositionForTheInputMethodWindow) {
  TFieldPage page("<div style='padding:5px'><textarea id=t>ab\ncd</textarea></div>");
  auto& area = page.Field("#t");
  Place(area, 30, 40, 200, 64);
  area.GetRenderItem()->Parent->Pos = {5, 7, 400, 100};
  // Offset 4 falls after "c" on the second line of "ab\ncd".
  area.MoveCaret(4, false);
  float x = 0, y = 0, height = 0;
  ASSERT_TRUE(area.GetCaretPosition(x, y, height));
  // x adds up the parent's 5, the field's 30 and one 16 px character.
  EXPECT_EQ(x, 5 + 30 + 16);
  // y adds up the parent's 7, the field's 40 and one 16 px line.
  EXPECT_EQ(y, 7 + 40 + 16);
  EXPECT_EQ(height, 16);
}

TEST(TextFieldState, RestylesAndRefreshesKeepTheUsersTextAndClampTheCaret) {
  TFieldPage page("<input id=f value=abc><input id=g value=abcdef><textarea id=t>ab</textarea>");
  auto& field = page.Field();
  auto& untouched = page.Field("#g");
  auto& area = page.Field("#t");
  page.Document->SetFocusedElement(&field);
  // Focus put the caret at the end, so "xyz" follows "abc".
  field.OnTextInput("xyz");
  // The unfocused text area has its caret at 0, so "!" comes first.
  area.OnTextInput("!");
  // The caret goes to 6, past the length of "ab", which the refresh will bring in.
  untouched.MoveCaret(6, false);
  // A hover restyle in between must not reset the typed value either.
  field.SetPseudoClass(osid_hover, true);
  field.ReapplyStyles();
  // The page changes its attributes and refreshes: the edited fields keep what the user typed,
  // the untouched one takes the new value and its caret stays inside it.
  page.Document->BeginUpdate();
  field.SetAttribute("value", "other");
  untouched.SetAttribute("value", "ab");
  page.Document->Changed();
  page.Document->EndUpdate();
  EXPECT_EQ(field.GetValue(), "abcxyz");
  EXPECT_EQ(area.GetValue(), "!ab");
  EXPECT_EQ(untouched.GetValue(), "ab");
  // The caret is clamped from 6 to the new length of 2.
  EXPECT_EQ(untouched.GetCaretPos(), 2);
  EXPECT_FALSE(field.IsFocused()) << "a refresh drops the focus";
}

TEST(TextFieldDrawing, FrameTextSelectionAndCaret) {
  TFieldPage page("<input id=f value=abc style='font-size:10px'>");
  auto& field = page.Field();
  page.Document->SetFocusedElement(&field);
  field.MoveCaret(1, false);
  field.OnKeyDown(kRight, kKeyShift);
  // With paddings of 4 on the left and right and 2 on the top and bottom, the 100×10 box gets an
  // outer frame of 108×14 at 0,0 and an inner fill inset by 2.
  const TOrvelMargins paddings{4, 4, 2, 2};
  // At font-size 10px each character is 10 px wide. "b", the selection from 1 to 2, is filled at 4
  // + 10 = 14 and 10 wide, and redrawn in the selection's text colour. The caret line stands at
  // 24, after "b".
  EXPECT_EQ(Joined(page.Draw(field, {4, 2, 100, 10}, paddings)),
            "FillRoundRect 0 0 108 14 radii 3 3 3 3 3 3 3 3 #0070C9FF\n"
            "FillRoundRect 2 2 104 10 radii 3 3 3 3 3 3 3 3 #FFFFFFFF\n"
            "SaveState\n"
            "ClipRect 4 2 100 10 radii 0\n"
            "DrawText \"abc\" font 2 #000000FF 4 2 200 10\n"
            "FillRect 14 2 10 10 #3366CCFF\n"
            "DrawText \"b\" font 2 #FFFFFFFF 14 2 10 10\n"
            "DrawLine 24 3 24 11 #000000FF width 1 style 4\n"
            "RestoreState\n");
  // With the caret hidden and the focus gone, no caret line is drawn, and the frame takes another
  // colour.
  page.Host.CaretVisible = false;
  page.Document->SetFocusedElement(nullptr);
  const std::vector<std::string> blurred = page.Draw(field, {4, 2, 100, 10}, paddings);
  EXPECT_EQ(blurred[0], "FillRoundRect 0 0 108 14 radii 3 3 3 3 3 3 3 3 #999999FF");
  for (const std::string& line : blurred) EXPECT_EQ(line.find("DrawLine"), std::string::npos) << line;
}

TEST(TextFieldDrawing, PlaceholderPasswordBulletsAndScrolling) {
  TFieldPage page("<input id=p placeholder=hint><input id=f type=password value=abcdefgh>");
  const std::vector<std::string> hint = page.Draw(page.Field("#p"), {0, 0, 100, 16});
  EXPECT_EQ(hint[4], "DrawText \"hint\" font 2 #999999FF 0 0 100 16") << Joined(hint);
  auto& field = page.Field("#f");
  page.Document->SetFocusedElement(&field);  // caret at the end: 128 px into a 64 px box
  const std::vector<std::string> lines = page.Draw(field, {0, 0, 64, 16});
  // Eight bullets of 16 px put the caret at 128 px in a 64 px box, so the text scrolls by 128 − 64
  // + 4 = 68.
  EXPECT_EQ(field.GetScrollX(), 128 - 64 + 4);
  // After a draw, GetCaretMoved reports false.
  EXPECT_FALSE(field.GetCaretMoved());
  EXPECT_EQ(
      lines[4],
      "DrawText \"\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\" "
      "font 2 #000000FF -68 0 232 16")
      << Joined(lines);
  field.OnKeyDown(kHome, 0);
  page.Draw(field, {0, 0, 64, 16});
  // With the caret back at 0, the next draw scrolls back to 0.
  EXPECT_EQ(field.GetScrollX(), 0);
}

TEST(TextFieldDrawing, TextAreaDrawsOnlyItsVisibleLinesAndMarksSelectedLineEnds) {
  TFieldPage page("<textarea id=t>ab\n\ncd\nef\ngh</textarea>");
  auto& area = page.Get<TOrvelElTextArea>("#t");
  page.Document->SetFocusedElement(&area);
  area.MoveCaret(1, false);
  // The selection runs from offset 1 to offset 6.
  area.MoveCaret(6, true);  // from "b" to the end of "cd"
  // Four lines fit: the fifth is not drawn.
  EXPECT_EQ(Joined(page.Draw(area, {0, 0, 100, 48})),
            "FillRoundRect 0 0 100 48 radii 3 3 3 3 3 3 3 3 #0070C9FF\n"
            "FillRoundRect 2 2 96 44 radii 3 3 3 3 3 3 3 3 #FFFFFFFF\n"
            "SaveState\n"
            "ClipRect 0 0 100 48 radii 0\n"
            "DrawText \"ab\" font 2 #000000FF 0 0 200 16\n"
            "FillRect 16 0 24 16 #3366CCFF\n"
            "DrawText \"b\" font 2 #FFFFFFFF 16 0 24 16\n"
            "DrawText \"\" font 2 #000000FF 0 16 200 16\n"
            "FillRect 0 16 8 16 #3366CCFF\n"
            "DrawText \"\" font 2 #FFFFFFFF 0 16 8 16\n"
            "DrawText \"cd\" font 2 #000000FF 0 32 200 16\n"
            "FillRect 0 32 32 16 #3366CCFF\n"
            "DrawText \"cd\" font 2 #FFFFFFFF 0 32 32 16\n"
            "DrawText \"ef\" font 2 #000000FF 0 48 200 16\n"
            "DrawLine 32 33 32 47 #000000FF width 1 style 4\n"
            "RestoreState\n");
  // In a box of 40 px the caret's line scrolls into view: every line moves up 8 px.
  area.MoveCaret(6, true);
  const std::vector<std::string> scrolled = page.Draw(area, {0, 0, 100, 40});
  // In a 40 px box the caret's line ends at 48, so every line moves up 48 − 40 = 8.
  EXPECT_EQ(area.GetScrollY(), 8);
  EXPECT_EQ(scrolled[4], "DrawText \"ab\" font 2 #000000FF 0 -8 200 16") << Joined(scrolled);
}

}  // namespace
}  // namespace orvel
