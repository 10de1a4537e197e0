// One application object serves every test of the program, as in the real program.
#include <gtest/gtest.h>

#include "platform/gui/Application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  platform::gui::Application application;
  application.Initialize();
  // The build copies the catalogue beside the test program, as it ships beside the program.
  if (!application.LoadTranslation("de")) return 1;
  return RUN_ALL_TESTS();
}
