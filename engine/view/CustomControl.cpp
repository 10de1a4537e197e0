/*
 * Gives the engine control Tab navigation and maps the engine's numeric cursor kinds to platform
 * cursors. After the base handling, it passes pointer-leave on to DoMouseLeave.
 */
#include "engine/view/CustomControl.h"

namespace orvel {

namespace {

using platform::gui::CursorKind;

constexpr CursorKind kCursors[] = {CursorKind::Default, CursorKind::Hand, CursorKind::IBeam, CursorKind::Cross,
                                   CursorKind::SizeAll};

}  // namespace

TOrvelCustomControl::TOrvelCustomControl(platform::gui::Form& form, const platform::gui::ControlLayout& layout)
    : TOrvelControlBase(form, layout) {
  SetTabStop(true);
}

void TOrvelCustomControl::SetCursorKind(uint8_t kind) {
  // kind indexes kCursors; 5 or more gives the default arrow.
  platform::gui::CustomControl::SetCursorKind(kind < std::size(kCursors) ? kCursors[kind] : CursorKind::Default);
}

void TOrvelCustomControl::MouseLeave() {
  TOrvelControlBase::MouseLeave();
  DoMouseLeave();
}

}  // namespace orvel
