#pragma once
// Orvel.ElInput: the form controls that the engine draws itself, without native widgets: check
// boxes, radio buttons, labels, buttons and input buttons (submit, button, reset).
//
// The controls paint straight onto the host's canvas, and only when the host has one
// (GetNativeCanvas); with any other host they draw nothing of their own. Check boxes and radio
// buttons are drawn on a grid of 24 units across their box, so the drawing scales with the box.
//
// State. Checked starts from the "checked" attribute and follows clicks. Once a click changed it
// (the control is "dirty"), reading the attributes again (a refresh of the page) leaves it alone,
// so neither a restyle nor a refresh undoes what the user did; a click keeps Checked and the
// checked pseudo-class equal.
//
// Clicks. A check box or radio button acts on its click, then lets it bubble to the host and its
// ancestors with CheckableClickActive set, so that a label around it does not act on it again. A
// disabled check box or radio button does not change, but its click still bubbles; a disabled
// button swallows its click.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Borders.h"
#include "engine/dom/HtmlTag.h"

namespace orvel {

class TOrvelCanvas;

// An opaque colour, as the controls build theirs.
constexpr TOrvelWebColor OpaqueRgb(uint8_t r, uint8_t g, uint8_t b) { return TOrvelWebColor::Create(r, g, b, 255); }

// The host's canvas when the element's host has one; null otherwise (no document, no host, or a
// host that draws no canvas of its own).
TOrvelCanvas* GetNativeCanvas(const TOrvelElement& element);
// The first check box or radio button below element: children in order, each child's subtree
// before the next child; null when none.
TOrvelElement* FindFirstCheckable(const TOrvelElement& element);
// The pseudo-class (a string id) holds on element.
bool HasPseudoClass(const TOrvelHtmlTag& element, int32_t id);
// Set while the click of a check box or radio button bubbles up to its ancestors.
bool IsCheckableClickActive();

// What the button and the text fields share in drawing their frame.
struct TOrvelControlLook {
  bool Bordered = false;    // a visible left border, or a declared border-left-style
  bool Filled = false;      // a background colour with alpha, or a declared background-color
  float FrameWidth = 1;     // the left border width (at least 1) when bordered, else 1
  TOrvelBorderRadii Radii;  // the computed radii against the padding box, else the control's default
  // The look of element over its padding box; defaultRadius on every corner when no radius is set.
  static TOrvelControlLook Of(const TOrvelHtmlTag& element, const TOrvelPosition& paddingBox, float defaultRadius);
  // Fills box in the edge colour and box shrunk by inset on every side in the face colour.
  void FillFrame(TOrvelCanvas& canvas, const TOrvelPosition& box, float inset, const TOrvelWebColor& edge,
                 const TOrvelWebColor& face) const;
};

// The state shared by check boxes and radio buttons.
class TOrvelElCheckable : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

  bool IsChecked() const { return Checked; }
  bool IsDisabled() const;
  // Sets Checked and the checked pseudo-class together and marks the state as the user's.
  void SetChecked(bool checked);

  // Overrides, in slot order.
  bool IsReplaced() const override { return true; }
  // The control's own action (Toggle, Select), then the inherited click with CheckableClickActive
  // set; the result is the inherited click's.
  bool OnClick() override;
  // "checked" (unless a click changed the state) and "disabled", then the inherited reading.
  void ParseAttributes() override;
  TOrvelSize GetContentSize(float /*availableWidth*/) override { return {16, 16}; }
  std::unique_ptr<TOrvelRenderItem> CreateRenderItem(TOrvelRenderItem* parentItem) override;

 protected:
  // The control's own action on a click.
  virtual void Activate() = 0;
  // The frame and face colours of the current state.
  void GetColors(TOrvelWebColor& frame, TOrvelWebColor& face) const;
  // The drawing box, when there is something to draw on (the inherited drawing has run).
  bool BeginDraw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item,
                 TOrvelCanvas*& canvas, TOrvelPosition& box);

 private:
  bool Checked = false;
  bool Dirty = false;  // a click set Checked; the attribute no longer does
};

class TOrvelElCheckbox : public TOrvelElCheckable {
 public:
  using TOrvelElCheckable::TOrvelElCheckable;
  // Flips Checked; nothing when disabled.
  void Toggle();
  void Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) override;
  std::string GetDebugName() const override;

 protected:
  void Activate() override { Toggle(); }
};

class TOrvelElRadio : public TOrvelElCheckable {
 public:
  using TOrvelElCheckable::TOrvelElCheckable;
  // Checks this radio button and unchecks the others of its group; nothing when disabled or
  // already checked.
  void Select();
  // Unchecks every other radio button of the document with the same name (exact); one without a
  // name unchecks every other radio button.
  void UncheckGroup();
  void Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) override;
  std::string GetDebugName() const override;

 protected:
  void Activate() override { Select(); }
};

// label: a click on it toggles or selects the control that "for" names, else the first check box
// or radio button inside it, unless the click came from that control.
class TOrvelElLabel : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
  bool OnClick() override;
};

class TOrvelElButton : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

  bool IsDisabled() const;
  // The text content with the characters up to the space removed at both ends, text-transformed.
  std::string GetLabel() const;

  // Overrides, in slot order.
  bool IsReplaced() const override { return true; }
  // A disabled button swallows the click; otherwise the inherited click.
  bool OnClick() override;
  // "disabled", then the inherited reading.
  void ParseAttributes() override;
  // The label's width ("Button" when it is empty) and the line height.
  TOrvelSize GetContentSize(float availableWidth) override;
  void Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) override;
  std::unique_ptr<TOrvelRenderItem> CreateRenderItem(TOrvelRenderItem* parentItem) override;
  std::string GetDebugName() const override { return "button"; }
};

// input of type submit, button or reset: labelled by its value attribute (even when empty), else
// "Submit", nothing or "Reset" by its type.
class TOrvelElInputButton : public TOrvelElButton {
 public:
  using TOrvelElButton::TOrvelElButton;
  void AppendTextContent(std::string& text) const override;
};

}  // namespace orvel
