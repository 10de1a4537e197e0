// WebP pictures on the Direct2D canvas under Wine, through the real WebP library beside this test
// program (the one built for the program), and the library's binding by folder. Wine's imaging
// component reads no WebP, so every WebP picture here goes through the library.
//
// blocks.webp: 8 x 2 pixels, lossless, in blocks two pixels wide: opaque red, opaque blue,
// (R 50, G 100, B 200, A 128) and transparent.
#include <windows.h>
#undef CreateFont
#undef DrawText
#undef LoadImage

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "D2DTestSupport.h"
#include "engine/paint/d2d/WebP.h"
#include "platform/core/Encoding.h"
#include "platform/core/Files.h"

namespace orvel::d2d_test {
namespace {

const std::string kBlocksWebP = "Z:" KORVANE_SOURCE_DIR "/tests/engine/paint/d2d/blocks.webp";
// The four blocks as premultiplied pixels.
const TBgra kBlockPixels[] = {{0, 0, 255, 255}, {255, 0, 0, 255}, {100, 50, 25, 128}, {0, 0, 0, 0}};

// The WebP library built for the program, or empty when its sources were not there to build it.
const std::string kWebPLibrary = KORVANE_WEBP_DLL;

#define SKIP_WITHOUT_WEBP_LIBRARY()                                                          \
  if (kWebPLibrary.empty()) {                                                                \
    GTEST_SKIP() << "the WebP library was not built: tools/setup fetches libwebp's sources"; \
  }

TBgra PixelOf(const uint8_t* pixels, int32_t width, int32_t x, int32_t y) {
  const uint8_t* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(OrvelWebP, DecodesAFileToItsSizeAndPremultipliedPixels) {
  SKIP_WITHOUT_WEBP_LIBRARY();
  ASSERT_TRUE(IsWebPAvailable()) << "the library beside the test program";
  const std::string bytes = platform::ReadFileBytes(kBlocksWebP);
  int32_t width = 0, height = 0;
  uint8_t* pixels = nullptr;
  ASSERT_TRUE(DecodeWebP(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), width, height, pixels));
  EXPECT_EQ(width, 8);
  EXPECT_EQ(height, 2);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      EXPECT_EQ(PixelOf(pixels, width, x, y), kBlockPixels[x / 2]) << "pixel (" << x << ", " << y << ")";
    }
  }
  FreeWebPPixels(pixels);

  const std::string cut = bytes.substr(0, 20);
  EXPECT_FALSE(DecodeWebP(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), width, height, pixels));
  EXPECT_EQ(pixels, nullptr);
  EXPECT_EQ(width, 0);
}

class OrvelD2DCanvasWebP : public CanvasTest {};

// A file the imaging component cannot open is read whole and decoded by the WebP library, and WebP
// bytes (a data: URI's) likewise; both draw their pixels as they are.
TEST_F(OrvelD2DCanvasWebP, FilesAndBytesAreDecodedByTheLibrary) {
  SKIP_WITHOUT_WEBP_LIBRARY();
  const TOrvelImageHandle file = canvas.LoadImageFile(kBlocksWebP);
  const TOrvelImageHandle bytes = canvas.LoadImageBytes(platform::ReadFileBytes(kBlocksWebP));
  ASSERT_NE(file, 0u);
  ASSERT_NE(bytes, 0u);
  float w = 0, h = 0;
  canvas.GetImageSize(file, w, h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 2);

  Paint(8, 4, 1, [&] {
    canvas.DrawImage(file, 0, 0, 8, 2);
    canvas.DrawImage(bytes, 0, 2, 8, 2);
  });
  SaveArtifact("d2d-webp.png");
  for (int32_t y : {0, 3}) {
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(At(x, y), kBlockPixels[x / 2]) << "pixel (" << x << ", " << y << ")";
  }
}

// A PNM file, which no platform decoder reads, is read by our own reader.
TEST_F(OrvelD2DCanvasWebP, PnmFilesAreReadByOurOwnReader) {
  const std::string path = ArtifactPath("halves.ppm");
  platform::WriteFileAtomic(path, "P3\n# red, blue\n2 1\n255\n255 0 0  0 0 255\n");
  const TOrvelImageHandle image = canvas.LoadImageFile(path);
  ASSERT_NE(image, 0u);
  Paint(2, 1, 1, [&] { canvas.DrawImage(image, 0, 0, 2, 1); });
  EXPECT_EQ(At(0, 0), Opaque(kRed));
  EXPECT_EQ(At(1, 0), Opaque(kBlue));
}

// Only the named folder's library is bound: libwebp64.dll first, else libwebp.dll; never one of
// the current folder.
TEST(OrvelWebP, BindsTheLibraryOfTheGivenFolderOnly) {
  SKIP_WITHOUT_WEBP_LIBRARY();
  namespace fs = std::filesystem;
  const fs::path root = fs::path(ArtifactPath("webp-folders"));
  const std::string library = platform::ReadFileBytes(kWebPLibrary);
  struct Case {
    const char* name;
    const char* file64;  // the content of libwebp64.dll, or null for none
    const char* file;    // of libwebp.dll
    bool bound;
  };
  const std::string real = "real";
  const Case cases[] = {
      {"no library", nullptr, nullptr, false},
      {"libwebp.dll", nullptr, "real", true},
      {"libwebp64.dll", "real", nullptr, true},
      {"libwebp64.dll that does not load, then libwebp.dll", "not a library", "real", true},
      {"libwebp64.dll and libwebp.dll that do not load", "not a library", "nor this", false},
  };
  int index = 0;
  for (const Case& c : cases) {
    const fs::path folder = root / std::to_string(index++);
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto put = [&](const char* name, const char* content) {
      if (content != nullptr) {
        platform::WriteFileAtomic((folder / name).generic_string(), content == real ? library : content);
      }
    };
    put("libwebp64.dll", c.file64);
    put("libwebp.dll", c.file);
    TOrvelWebPFunctions functions;
    void* module = BindWebPLibrary(folder.generic_string() + "/", functions);
    EXPECT_EQ(module != nullptr, c.bound) << c.name;
    EXPECT_EQ(functions.IsComplete(), c.bound) << c.name;
    if (module != nullptr) FreeLibrary(static_cast<HMODULE>(module));
  }

  // The current folder holds a library, the named folder none.
  const fs::path withLibrary = root / "1";
  wchar_t previous[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(withLibrary.wstring().c_str()));
  TOrvelWebPFunctions functions;
  void* module = BindWebPLibrary((root / "0").generic_string() + "/", functions);
  EXPECT_EQ(module, nullptr) << "a library of the current folder";
  if (module != nullptr) FreeLibrary(static_cast<HMODULE>(module));
  EXPECT_EQ(BindWebPLibrary("", functions), nullptr) << "no folder: nothing is looked for";
  SetCurrentDirectoryW(previous);
}

}  // namespace
}  // namespace orvel::d2d_test
