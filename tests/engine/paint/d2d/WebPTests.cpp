// The WebP decoding contract on stand-ins for the library's functions: what reaches the caller,
// premultiplied, and when nothing does. (The real library is tested under Wine.)
#include "engine/paint/d2d/WebP.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvel {
namespace {

// The stand-in library: a picture of the pixels below, or a failure where a test asks for one.
struct TFakeLibrary {
  static inline int InfoAnswer = 1;
  static inline bool DecodeGivesBlock = true;
  static inline int DecodedWidth = 2;
  static inline std::vector<uint8_t> Block;
  static inline int Frees = 0;

  static int GetInfo(const uint8_t*, size_t, int* width, int* height) {
    *width = 2;
    *height = 2;
    return InfoAnswer;
  }
  static uint8_t* DecodeBGRA(const uint8_t*, size_t, int* width, int* height) {
    *width = DecodedWidth;
    *height = 2;
    return DecodeGivesBlock ? Block.data() : nullptr;
  }
  static void Free(void* block) {
    EXPECT_EQ(block, Block.data());
    ++Frees;
  }
};

class OrvelWebPDecoding : public testing::Test {
 protected:
  void SetUp() override {
    TFakeLibrary::InfoAnswer = 1;
    TFakeLibrary::DecodeGivesBlock = true;
    TFakeLibrary::DecodedWidth = 2;
    TFakeLibrary::Frees = 0;
    // B, G, R, A
    TFakeLibrary::Block = {200, 100, 50,  128,  //
                           10,  20,  30,  0,    //
                           1,   2,   3,   255,  //
                           255, 255, 255, 1};
    library = {TFakeLibrary::GetInfo, TFakeLibrary::DecodeBGRA, TFakeLibrary::Free};
  }

  bool Decode() {
    width = height = -1;
    pixels = reinterpret_cast<uint8_t*>(this);
    return DecodeWebPWith(library, data, sizeof data, width, height, pixels);
  }

  TOrvelWebPFunctions library;
  const uint8_t data[4] = {'R', 'I', 'F', 'F'};
  int32_t width = -1, height = -1;
  uint8_t* pixels = nullptr;
};

TEST_F(OrvelWebPDecoding, PremultipliesTheLibrarysBlockInPlace) {
  ASSERT_TRUE(Decode());
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
  ASSERT_EQ(pixels, TFakeLibrary::Block.data()) << "the block stays the library's";
  const std::vector<uint8_t> expected = {100, 50, 25, 128,  // (c x 128 + 127) div 255
                                         0,   0,  0,  0,    // alpha 0 takes the colour away
                                         1,   2,  3,  255,  // opaque stays
                                         1,   1,  1,  1};
  EXPECT_EQ(TFakeLibrary::Block, expected);
  EXPECT_EQ(TFakeLibrary::Frees, 0);
}

TEST_F(OrvelWebPDecoding, GivesNothingWhenTheLibraryCannot) {
  struct Case {
    const char* name;
    void (*arrange)(TOrvelWebPFunctions&);
    int frees;  // a block the caller never sees goes back at once
  };
  const Case cases[] = {
      {"no size query", [](TOrvelWebPFunctions& f) { f.GetInfo = nullptr; }, 0},
      {"no decode", [](TOrvelWebPFunctions& f) { f.DecodeBGRA = nullptr; }, 0},
      {"no free", [](TOrvelWebPFunctions& f) { f.Free = nullptr; }, 0},
      {"the size query refuses the data", [](TOrvelWebPFunctions&) { TFakeLibrary::InfoAnswer = 0; }, 0},
      {"the decode gives no block", [](TOrvelWebPFunctions&) { TFakeLibrary::DecodeGivesBlock = false; }, 0},
      {"a block of no pixels", [](TOrvelWebPFunctions&) { TFakeLibrary::DecodedWidth = 0; }, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    c.arrange(library);
    EXPECT_FALSE(Decode()) << c.name;
    EXPECT_EQ(width, 0) << c.name;
    EXPECT_EQ(height, 0) << c.name;
    EXPECT_EQ(pixels, nullptr) << c.name;
    EXPECT_EQ(TFakeLibrary::Frees, c.frees) << c.name;
    EXPECT_EQ(TFakeLibrary::Block[0], 200) << c.name << ": nothing premultiplied";
  }
}

}  // namespace
}  // namespace orvel
