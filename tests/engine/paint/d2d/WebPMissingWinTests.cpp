// A program without the WebP library beside it, under Wine: WebP pictures give no image, and the
// library is not looked for again once it was missing, even when it appears later. This program is
// built into a folder of its own, where no library is copied.
#include <windows.h>
#undef CreateFont
#undef DrawText
#undef LoadImage

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/paint/d2d/D2DCanvas.h"
#include "engine/paint/d2d/WebP.h"
#include "platform/core/Environment.h"
#include "platform/core/Files.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

const std::string kBlocksWebP = "Z:" KORVANE_SOURCE_DIR "/tests/engine/paint/d2d/blocks.webp";
const std::string kWebPLibrary = KORVANE_WEBP_DLL;

// The library beside this program, removed again at the end (and before, should a run that broke
// off have left it).
class OrvelWithoutWebP : public testing::Test {
 protected:
  void SetUp() override { fs::remove(Beside()); }
  void TearDown() override { fs::remove(Beside()); }
  static fs::path Beside() { return fs::path(platform::ProgramFilePath()).parent_path() / "libwebp.dll"; }
};

TEST_F(OrvelWithoutWebP, WebPPicturesGiveNoImageAndTheLibraryIsNotLookedForAgain) {
  const std::string bytes = platform::ReadFileBytes(kBlocksWebP);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  TOrvelD2DCanvas canvas;
  auto expectNothing = [&](const char* when) {
    EXPECT_FALSE(IsWebPAvailable()) << when;
    int32_t width = 1, height = 1;
    uint8_t* pixels = reinterpret_cast<uint8_t*>(&width);
    EXPECT_FALSE(DecodeWebP(data, bytes.size(), width, height, pixels)) << when;
    EXPECT_EQ(width, 0) << when;
    EXPECT_EQ(height, 0) << when;
    EXPECT_EQ(pixels, nullptr) << when;
    FreeWebPPixels(pixels);
    EXPECT_EQ(canvas.LoadImageFile(kBlocksWebP), 0u) << when;
    EXPECT_EQ(canvas.LoadImageBytes(bytes), 0u) << when;
  };
  expectNothing("without the library");

  if (kWebPLibrary.empty()) GTEST_SKIP() << "the WebP library was not built: tools/setup fetches libwebp's sources";
  fs::copy_file(fs::path(kWebPLibrary), Beside());
  expectNothing("with the library put beside the program after the first attempt");
}

}  // namespace
}  // namespace orvel
