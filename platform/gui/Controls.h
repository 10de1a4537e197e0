#pragma once
// The standard controls of the forms: label, link label, button, sorted drop-down list, progress
// bar and status bar. Each is built from its ControlLayout by its form.
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Control.h"

namespace platform::gui {

// Static text; CR LF separates lines.
class Label : public Control {
 public:
  Label(Form& form, const ControlLayout& layout);

 protected:
  HBRUSH ControlColors(HDC dc) override;
};

// Blue underlined text with a hand cursor that reports clicks.
class LinkLabel : public Label {
 public:
  LinkLabel(Form& form, const ControlLayout& layout);
  std::function<void()> OnClick;

 protected:
  HBRUSH ControlColors(HDC dc) override;
  HCURSOR Cursor() const override;
  HFONT Font() const override;
  void HandleCommand(WORD notification) override;
};

// Push button with an optional glyph left of its caption.
class Button : public Control {
 public:
  Button(Form& form, const ControlLayout& layout);
  ~Button() override;
  std::function<void()> OnClick;
  // Clicks the button as the user would (runs OnClick when enabled).
  void Click();
  // A picture drawn beside the caption: a PNG file (through the imaging component) or an icon
  // resource of the program file. Throws when the file cannot be read.
  void SetGlyphFromFile(std::string_view path);
  void SetGlyphIcon(HICON icon);  // not owned

 protected:
  void HandleCommand(WORD notification) override;

 private:
  HBITMAP glyph_ = nullptr;  // owned
};

// A sorted drop-down list whose items carry an object of the caller (not owned).
class ComboBox : public Control {
 public:
  ComboBox(Form& form, const ControlLayout& layout);

  // Adds an item at its sorted place and answers that index.
  int Add(std::string_view text, void* data = nullptr);
  void Clear();
  int Count() const;
  std::string Item(int index) const;
  void* ItemData(int index) const;
  // The selected item, -1 for none; an index outside the items selects none.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // Brackets many changes so that the list is drawn once.
  void BeginUpdate();
  void EndUpdate();
  // The user picked another item.
  std::function<void()> OnChange;

 protected:
  void HandleCommand(WORD notification) override;

 private:
  int updateDepth_ = 0;
};

enum class ProgressStyle : uint8_t { Normal, Marquee };

class ProgressBar : public Control {
 public:
  ProgressBar(Form& form, const ControlLayout& layout);
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetRange(int min, int max);
  int Position() const;
  void SetPosition(int position);  // clamped to the range
  ProgressStyle Style() const { return style_; }
  // Marquee shows a continuous animation instead of the position.
  void SetStyle(ProgressStyle style);

 private:
  int min_ = 0;
  int max_ = 100;
  ProgressStyle style_ = ProgressStyle::Normal;
};

// Along the bottom edge of its form, showing one simple text.
class StatusBar : public Control {
 public:
  StatusBar(Form& form, const ControlLayout& layout);
  std::string SimpleText() const { return text_; }
  void SetSimpleText(std::string_view text);

 protected:
  void FollowParent(const Size& client) override;

 private:
  std::string text_;
};

}  // namespace platform::gui
