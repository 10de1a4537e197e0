// One application object serves every test of the program, as in the real program.
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "platform/gui/Application.h"
#include "platform/gui/Translations.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  platform::gui::Application application;
  application.Initialize();
  platform::gui::LoadGuiTranslation(platform::gui::testing::HostPath(std::string(KORVANE_SOURCE_DIR) + "/dist/languages"),
                                    platform::gui::kGuiCatalogueName, "de");
  return RUN_ALL_TESTS();
}
