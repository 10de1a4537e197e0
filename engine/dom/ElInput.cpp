/*
 * Implements the self-drawn form controls: check boxes, radio buttons, labels and buttons. A click
 * on a checkable first runs Activate (Toggle or Select) and then bubbles through
 * BubbleCheckableClick with the file-wide CheckableClickActive flag raised; TOrvelElLabel::OnClick
 * reads that flag so it does not act a second time on the control whose click is passing through
 * it. TOrvelElCheckable holds the checked state, and SetChecked keeps the field, the dirty mark
 * and the pseudo-class together, while ParseAttributes reseeds the state only while it is clean.
 * The drawing goes through GetNativeCanvas and ReplacedContentBox, so each control paints on the
 * host canvas inside its own box.
 */
#include "engine/dom/ElInput.h"

#include <algorithm>
#include <array>

#include "engine/base/FlagScope.h"
#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/css/PropertyValue.h"
#include "engine/dom/Document.h"
#include "engine/dom/ElImage.h"
#include "engine/paint/Canvas.h"

namespace orvel {
namespace {

// One flag for the program: clicks are handled one at a time on the GUI thread.
bool CheckableClickActive = false;

// The colour of the check box tick and of the checked radio button's dot.
constexpr TOrvelWebColor kWhite = OpaqueRgb(255, 255, 255);

// Frame and face colours of check boxes and radio buttons by state.
struct TCheckableColors {
  TOrvelWebColor Frame, Face;
};
// GetColors picks a pair first by Checked, then by disabled; each pair has a darker frame than its
// face.
constexpr TCheckableColors kCheckedEnabled = {OpaqueRgb(0, 97, 169), OpaqueRgb(0, 112, 201)};
constexpr TCheckableColors kCheckedDisabled = {OpaqueRgb(120, 120, 120), OpaqueRgb(140, 140, 140)};
constexpr TCheckableColors kUncheckedEnabled = {OpaqueRgb(160, 160, 160), OpaqueRgb(192, 192, 192)};
constexpr TCheckableColors kUncheckedDisabled = {OpaqueRgb(140, 140, 140), OpaqueRgb(160, 160, 160)};

// The text without the characters up to the space (codes 0 to 32) at either end.
std::string TrimControls(std::string_view text) {
  // Bytes are compared unsigned, so UTF-8 bytes (128 and above) never count as trimmable; e.g. "\t
  // OK \n" gives "OK", and text made only of such characters gives empty.
  size_t first = 0;
  size_t last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
  return std::string(text.substr(first, last - first));
}

TOrvelBorderRadii AllCorners(float radius) {
  TOrvelBorderRadii radii;
  radii.TopLeftX = radii.TopLeftY = radii.TopRightX = radii.TopRightY = radius;
  radii.BottomRightX = radii.BottomRightY = radii.BottomLeftX = radii.BottomLeftY = radius;
  return radii;
}

// Runs the inherited click of element with CheckableClickActive set, clearing it however that ends.
bool BubbleCheckableClick(TOrvelHtmlTag& element) {
  const TOrvelFlagScope active(CheckableClickActive);
  // The qualified call skips the virtual dispatch, so the checkable's own OnClick is not entered
  // again.
  return element.TOrvelHtmlTag::OnClick();
}

// The first element in document order below root (root included) that satisfies the test; visits
// are bounded by the document's element depth.
template <typename TTest>
TOrvelElement* FindInSubtree(TOrvelElement& root, const TTest& test) {
  // The recursion is as deep as the tree and stops at the first match; a test that always returns
  // false, as in UncheckGroup, visits every element.
  if (test(root)) return &root;
  for (TOrvelElement* child : root.GetChildren()) {
    if (TOrvelElement* found = FindInSubtree(*child, test)) return found;
  }
  return nullptr;
}

}  // namespace

bool HasPseudoClass(const TOrvelHtmlTag& element, int32_t id) {
  const std::span<const int32_t> list = element.GetPseudoClasses();
  return std::find(list.begin(), list.end(), id) != list.end();
}

TOrvelCanvas* GetNativeCanvas(const TOrvelElement& element) {
  const TOrvelDocument* document = element.GetDocument();
  // A missing document, host or canvas at any step gives null.
  TOrvelContainer* host = document != nullptr ? document->GetContainer() : nullptr;
  return host != nullptr ? host->GetCanvas() : nullptr;
}

TOrvelElement* FindFirstCheckable(const TOrvelElement& element) {
  for (TOrvelElement* child : element.GetChildren()) {
    // Only the children's subtrees are searched, so element itself is never the result.
    TOrvelElement* found = FindInSubtree(
        *child, [](const TOrvelElement& node) { return dynamic_cast<const TOrvelElCheckable*>(&node) != nullptr; });
    if (found != nullptr) return found;
  }
  return nullptr;
}

bool IsCheckableClickActive() { return CheckableClickActive; }

// The look of buttons and text fields.

TOrvelControlLook TOrvelControlLook::Of(const TOrvelHtmlTag& element, const TOrvelPosition& paddingBox,
                                        float defaultRadius) {
  const TOrvelCssProperties& css = *element.GetCss();
  const TOrvelStyle& own = element.GetOwnStyle();
  TOrvelControlLook look;
  // A border counts when its computed style compares above bsHidden, or when the own style
  // declares any border-left-style at all.
  look.Bordered = css.Borders.Left.Style > bsHidden || own.GetProperty(osid_border_left_style).Kind() != pvkNone;
  // Any alpha above 0 counts as filled; a declared background-color counts even when it computes
  // to transparent.
  look.Filled = css.Background.Color.A > 0 || own.GetProperty(osid_background_color).Kind() != pvkNone;
  // A bordered control with a 0.5 px left border still gets a 1 px frame.
  if (look.Bordered) look.FrameWidth = std::max(css.Borders.Left.Width.Value(), 1.0F);
  // No radius of its own (none declared, so none computed from a declaration): the control's.
  if (css.Borders.Radii.TopLeftX.IsKeyword() || own.GetProperty(osid_border_top_left_radius).Kind() == pvkNone)
    look.Radii = AllCorners(defaultRadius);
  else
    css.Borders.Radii.ToPixels(paddingBox.Width, paddingBox.Height, look.Radii);
  return look;
}

void TOrvelControlLook::FillFrame(TOrvelCanvas& canvas, const TOrvelPosition& box, float inset,
                                  const TOrvelWebColor& edge, const TOrvelWebColor& face) const {
  // The face covers the edge fill except for a ring inset wide, e.g. a 100 x 30 box with inset 1
  // gives a 98 x 28 face at (X + 1, Y + 1); both fills use the same radii.
  canvas.FillRoundRect(box.X, box.Y, box.Width, box.Height, Radii, edge);
  canvas.FillRoundRect(box.X + inset, box.Y + inset, box.Width - 2 * inset, box.Height - 2 * inset, Radii, face);
}

// Check boxes and radio buttons.

bool TOrvelElCheckable::IsDisabled() const { return HasPseudoClass(*this, osid_disabled); }

void TOrvelElCheckable::SetChecked(bool checked) {
  Checked = checked;
  // Dirty is set on every call, including the unchecking done by UncheckGroup, so those radio
  // buttons stop following their attribute as well.
  Dirty = true;
  SetPseudoClass(osid_checked, checked);
}

bool TOrvelElCheckable::OnClick() {
  // The action runs before the bubbling, so the ancestors' handlers see the new state; when the
  // control is disabled, Toggle and Select leave it unchanged.
  Activate();
  return BubbleCheckableClick(*this);
}

void TOrvelElCheckable::ParseAttributes() {
  if (!Dirty) {
    // Only the presence of checked counts, not its value.
    Checked = FindAttribute("checked") != nullptr;
    SetPseudoClass(osid_checked, Checked);
  }
  // Unlike checked, disabled follows the attribute whatever Dirty says.
  SetPseudoClass(osid_disabled, FindAttribute("disabled") != nullptr);
  TOrvelHtmlTag::ParseAttributes();
}

std::unique_ptr<TOrvelRenderItem> TOrvelElCheckable::CreateRenderItem(TOrvelRenderItem* parentItem) {
  return CreateReplacedRenderItem(*this, rikInput, parentItem);
}

void TOrvelElCheckable::GetColors(TOrvelWebColor& frame, TOrvelWebColor& face) const {
  const bool disabled = IsDisabled();
  const TCheckableColors& colors =
      Checked ? (disabled ? kCheckedDisabled : kCheckedEnabled) : (disabled ? kUncheckedDisabled : kUncheckedEnabled);
  frame = colors.Frame;
  face = colors.Face;
}

bool TOrvelElCheckable::BeginDraw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item,
                                  TOrvelCanvas*& canvas, TOrvelPosition& box) {
  // The inherited drawing runs even when the control itself then draws nothing; the box is not
  // snapped, so the control keeps fractional coordinates.
  TOrvelHtmlTag::Draw(dc, x, y, clip, item);
  canvas = GetNativeCanvas(*this);
  return canvas != nullptr && item != nullptr && ReplacedContentBox(*item, x, y, clip, false, box);
}

void TOrvelElCheckbox::Toggle() {
  if (!IsDisabled()) SetChecked(!IsChecked());
}

void TOrvelElCheckbox::Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) {
  TOrvelCanvas* canvas = nullptr;
  TOrvelPosition r;
  if (!BeginDraw(dc, x, y, clip, item, canvas, r)) return;
  // The unit comes from the width alone, e.g. a 16 px box gives u = 2/3 and a frame inset of 2.5u,
  // about 1.67 px.
  const float u = r.Width / 24;
  TOrvelWebColor frame, face;
  GetColors(frame, face);
  const TOrvelBorderRadii radii = AllCorners(4 * u);
  // The frame is inset 2.5u and the face 3.5u, leaving a 1u ring; a 24 px box gives a 19 x 19
  // frame and a 17 x 17 face.
  canvas->FillRoundRect(r.X + 2.5F * u, r.Y + 2.5F * u, r.Width - 5 * u, r.Height - 5 * u, radii, frame);
  canvas->FillRoundRect(r.X + 3.5F * u, r.Y + 3.5F * u, r.Width - 7 * u, r.Height - 7 * u, radii, face);
  if (!IsChecked()) return;
  // The tick on the 24-unit grid runs from (7, 12) down to (10, 15) and then up to (17, 8),
  // stroked 2u wide.
  const std::array<TOrvelPoint, 3> tick = {TOrvelPoint{r.X + 7 * u, r.Y + 12 * u},
                                           TOrvelPoint{r.X + 10 * u, r.Y + 15 * u},
                                           TOrvelPoint{r.X + 17 * u, r.Y + 8 * u}};
  canvas->DrawPolyline(tick, kWhite, 2 * u);
}

std::string TOrvelElCheckbox::GetDebugName() const {
  return IsChecked() ? "input type=\"checkbox\" checked" : "input type=\"checkbox\"";
}

void TOrvelElRadio::Select() {
  if (IsDisabled() || IsChecked()) return;
  // The others are cleared before this one is checked, so at most one in the group stays checked.
  UncheckGroup();
  SetChecked(true);
}

void TOrvelElRadio::UncheckGroup() {
  TOrvelElement* top = this;
  while (top->GetParent() != nullptr) top = top->GetParent();
  const std::string name = GetAttribute("name", "");
  FindInSubtree(*top, [&](TOrvelElement& node) {
    auto* radio = dynamic_cast<TOrvelElRadio*>(&node);
    if (radio != nullptr && radio != this && (name.empty() || radio->GetAttribute("name", "") == name) &&
        radio->IsChecked())
      radio->SetChecked(false);
    return false;  // visit every element
  });
}

void TOrvelElRadio::Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) {
  TOrvelCanvas* canvas = nullptr;
  TOrvelPosition r;
  if (!BeginDraw(dc, x, y, clip, item, canvas, r)) return;
  const float u = r.Width / 24;
  TOrvelWebColor frame, face;
  GetColors(frame, face);
  // The centre uses both the width and the height, so the circles stay centred in a box that is
  // not square.
  const float cx = r.X + r.Width / 2;
  const float cy = r.Y + r.Height / 2;
  const auto circle = [&](float radius, const TOrvelWebColor& color) {
    canvas->FillEllipse(cx - radius, cy - radius, 2 * radius, 2 * radius, color);
  };
  // The frame radius is 9.5u and the face radius 8.5u, leaving a 1u ring, with a 4u dot; a 24 px
  // box gives diameters of 19, 17 and 8.
  circle(9.5F * u, frame);
  circle(8.5F * u, face);
  if (IsChecked()) circle(4 * u, kWhite);
}

std::string TOrvelElRadio::GetDebugName() const {
  return IsChecked() ? "input type=\"radio\" checked" : "input type=\"radio\"";
}

// label

bool TOrvelElLabel::OnClick() {
  // While a wrapped control's click bubbles through, the label only passes it on; without this a
  // label around a check box would toggle it back.
  if (!CheckableClickActive) {
    TOrvelElement* target = nullptr;
    if (const std::string id = GetAttribute("for", ""); !id.empty() && Document != nullptr)
      target = Document->GetElementById(id);
    // The search inside the label is used only when for is empty, names no element, or there is no
    // document; a for naming some other kind of element toggles nothing.
    if (target == nullptr) target = FindFirstCheckable(*this);
    if (auto* checkbox = dynamic_cast<TOrvelElCheckbox*>(target))
      checkbox->Toggle();
    else if (auto* radio = dynamic_cast<TOrvelElRadio*>(target))
      radio->Select();
  }
  // The click goes on bubbling whether or not the label acted.
  return TOrvelHtmlTag::OnClick();
}

// Buttons.

bool TOrvelElButton::IsDisabled() const { return HasPseudoClass(*this, osid_disabled); }

std::string TOrvelElButton::GetLabel() const {
  std::string content;
  // AppendTextContent is virtual, so an input button takes its text from value or type here.
  AppendTextContent(content);
  std::string label = TrimControls(content);
  if (TOrvelContainer* host = GetContainer(); host != nullptr && GetCss()->TextTransform != 0 && !label.empty())
    host->TransformText(label, GetCss()->TextTransform);
  return label;
}

bool TOrvelElButton::OnClick() { return IsDisabled() ? false : TOrvelHtmlTag::OnClick(); }

void TOrvelElButton::ParseAttributes() {
  SetPseudoClass(osid_disabled, FindAttribute("disabled") != nullptr);
  TOrvelHtmlTag::ParseAttributes();
}

TOrvelSize TOrvelElButton::GetContentSize(float /*availableWidth*/) {
  std::string label = GetLabel();
  if (label.empty()) {
    // The default text is transformed like a real label, so its size matches the "Button" that
    // Draw shows for a plain button.
    label = "Button";
    if (TOrvelContainer* host = GetContainer(); host != nullptr && GetCss()->TextTransform != 0)
      host->TransformText(label, GetCss()->TextTransform);
  }
  TOrvelCanvas* canvas = GetNativeCanvas(*this);
  // Without a canvas the width is estimated from the byte count, e.g. "OK" with AvgCharWidth 7
  // gives 14; the height is the line height, not the font height.
  const float width = canvas != nullptr ? canvas->MeasureTextCached(label, GetCss()->Font)
                                        : static_cast<float>(label.size()) * GetCss()->FontMetrics.AvgCharWidth;
  return {width, GetCss()->GetLineHeight()};
}

void TOrvelElButton::Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, TOrvelRenderItem* item) {
  TOrvelHtmlTag::Draw(dc, x, y, clip, item);
  TOrvelCanvas* canvas = GetNativeCanvas(*this);
  TOrvelPosition b;
  if (canvas == nullptr || item == nullptr || !ReplacedContentBox(*item, x, y, clip, false, b)) return;
  // The look and the frame use the padding box, not the content box.
  b.Inflate(item->Paddings);
  const TOrvelControlLook look = TOrvelControlLook::Of(*this, b, 2);
  // A plain button, with neither border nor background of its own, gets built-in greys that follow
  // hover and active.
  const bool plain = !look.Bordered && !look.Filled;
  const bool disabled = IsDisabled();

  TOrvelWebColor face, edge, text;
  const TOrvelWebColor background = GetCss()->Background.Color;
  const TOrvelWebColor border = GetCss()->Borders.Left.Color;
  // Disabled takes precedence over every other state: the declared colours are kept where present,
  // and the text is grey whatever color says.
  if (disabled) {
    face = look.Filled ? background : OpaqueRgb(239, 239, 239);
    edge = look.Bordered ? border : OpaqueRgb(206, 206, 206);
    text = OpaqueRgb(169, 169, 169);
  } else if (!plain) {
    face = look.Filled ? background : OpaqueRgb(0, 112, 201);
    edge = look.Bordered ? border : face;
    text = GetCss()->Color;
  } else if (HasPseudoClass(*this, osid_active)) {
    face = OpaqueRgb(200, 200, 200), edge = OpaqueRgb(150, 150, 150), text = OpaqueRgb(0, 0, 0);
  } else if (HasPseudoClass(*this, osid_hover)) {
    face = OpaqueRgb(228, 228, 228), edge = OpaqueRgb(170, 170, 170), text = OpaqueRgb(0, 0, 0);
  } else {
    face = OpaqueRgb(239, 239, 239), edge = OpaqueRgb(185, 185, 185), text = OpaqueRgb(0, 0, 0);
  }
  // An enabled button that is bordered or filled is painted by its CSS background and border.
  if (plain || disabled) look.FillFrame(*canvas, b, look.FrameWidth, edge, face);

  std::string label = GetLabel();
  // A styled button with an empty label draws no text; only a plain one falls back to "Button".
  if (label.empty() && plain) label = "Button";
  if (label.empty()) return;
  const float tw = canvas->MeasureTextCached(label, GetCss()->Font);
  // text-indent resolves against the padding box width and moves the centred label; without a
  // document its raw value is used.
  const float indent = Document != nullptr ? Document->ToPixels(GetCss()->TextIndent, GetCss()->FontMetrics, b.Width)
                                           : GetCss()->TextIndent.Value();
  // E.g. b.Width 80, tw 30 and indent 0 place the text at b.X + 25; it is centred vertically on
  // the font height.
  canvas->DrawText(label, GetCss()->Font, text, b.X + (b.Width - tw) * 0.5F + indent,
                   b.Y + (b.Height - GetCss()->FontMetrics.Height) * 0.5F, b.Width, b.Height);
}

std::unique_ptr<TOrvelRenderItem> TOrvelElButton::CreateRenderItem(TOrvelRenderItem* parentItem) {
  return CreateReplacedRenderItem(*this, rikInput, parentItem);
}

void TOrvelElInputButton::AppendTextContent(std::string& text) const {
  // A present value attribute wins even when it is empty.
  if (const std::string* value = FindAttribute("value")) {
    text += *value;
    return;
  }
  const std::string type = GetAttribute("type", "");
  // type is compared ignoring ASCII case; any other type, including none, gives "Submit".
  if (AsciiSameText(type, "reset"))
    text += "Reset";
  else if (!AsciiSameText(type, "button"))
    text += "Submit";
}

}  // namespace orvel
