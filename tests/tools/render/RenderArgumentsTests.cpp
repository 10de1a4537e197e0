// The render tool's command line, read before anything is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/render/RenderArguments.h"

namespace orvel {
namespace {

// Options may stand before, between or after the two positional names: the first bare word is the
// input and the second the output.
TEST(RenderToolArguments, AreCheckedBeforeAnythingIsDrawn) {
  const TRenderOptions options =
      ParseRenderArguments({"--width", "640", "page.html", "--scale", "1.5", "out.png", "--root", "pages"});
  EXPECT_EQ(options.Input, "page.html");
  EXPECT_EQ(options.Output, "out.png");
  EXPECT_EQ(options.Width, 640);
  // Height stays empty when no --height is given.
  EXPECT_FALSE(options.Height.has_value());
  EXPECT_EQ(options.Scale, 1.5f);
  EXPECT_EQ(options.RootFolder, "pages");

  // Each list must be refused: a missing or third name, a zero, negative, unparsable or too large
  // number, an option without its value, and an unknown option.
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"page.html"},
      {"a", "b", "c"},
      {"--width", "0", "a", "b"},
      {"--height", "-5", "a", "b"},
      {"--scale", "2x", "a", "b"},
      {"--width", "99999", "a", "b"},
      {"a", "b", "--height"},
      {"--zoom", "2", "a", "b"},
  };
  for (const std::vector<std::string>& arguments : wrong) {
    EXPECT_THROW(ParseRenderArguments(arguments), ERenderUsage) << testing::PrintToString(arguments);
  }
}

}  // namespace
}  // namespace orvel
