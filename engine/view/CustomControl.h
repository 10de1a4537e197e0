#pragma once
// Orvel.CustomControl: an engine control that takes part in Tab navigation, hears when the pointer
// leaves it and shows the cursor kinds the engine asks for. Windows only.
#include <cstdint>

#include "engine/view/ControlBase.h"

namespace orvel {

class TOrvelCustomControl : public TOrvelControlBase {
 public:
  TOrvelCustomControl(platform::gui::Form& form, const platform::gui::ControlLayout& layout);

  // The cursor for the engine's kind: 0 default arrow, 1 hand, 2 I-beam, 3 cross, 4 four-way
  // arrows; any other kind the default arrow.
  void SetCursorKind(uint8_t kind);

 protected:
  // The pointer left the control.
  virtual void DoMouseLeave() {}
  void MouseLeave() override;
};

}  // namespace orvel
