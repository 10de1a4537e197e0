// One application object serves every test of the program, as in the real program, with a plain
// stand-in for the tray window as its main form (so closing the windows under test hides them).
#include <gtest/gtest.h>

#include "platform/gui/Application.h"
#include "platform/gui/Form.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  platform::gui::Application application;
  application.Initialize();
  application.CreateForm<platform::gui::Form>(platform::gui::FormLayout("TrayForm", "Korvane Package Updater"));
  return RUN_ALL_TESTS();
}
