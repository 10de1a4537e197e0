/*
 * Tests the named character reference table and the repair of numeric references.
 * LookupNamedEntity matches names exactly: "AMP" is listed but "Amp" is not. It fills First and
 * Second, where Second is 0 for a one-character name. IsLegacyEntityName accepts only a subset of
 * the named ones.
 */
#include "engine/html/HtmlEntities.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(HtmlEntities, NamedAndLegacyNames) {
  struct Case {
    const char* name;
    bool named;
    bool legacy;
    uint32_t first;
    uint32_t second;
  };
  const Case cases[] = {
      {"amp", true, true, '&', 0},
      {"AMP", true, true, '&', 0},
      {"lt", true, true, '<', 0},
      {"nbsp", true, true, 0xA0, 0},
      {"AElig", true, true, 0xC6, 0},
      {"Amp", false, false, 0, 0},
      {"notin", true, false, 0x2209, 0},
      {"not", true, true, 0xAC, 0},
      {"NotEqualTilde", true, false, 0x2242, 0x338},
      {"ThickSpace", true, false, 0x205F, 0x200A},
      {"CounterClockwiseContourIntegral", true, false, 0x2233, 0},
      {"", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    TOrvelEntityData data;
    EXPECT_EQ(LookupNamedEntity(c.name, data), c.named) << c.name;
    EXPECT_EQ(IsLegacyEntityName(c.name), c.legacy) << c.name;
    if (c.named) {
      EXPECT_EQ(data.First, c.first) << c.name;
      EXPECT_EQ(data.Second, c.second) << c.name;
    }
  }
}

TEST(HtmlEntities, NumericRepair) {
  // 0x80 up to 0x9F are mapped through windows-1252 except where it has no character, as with
  // 0x81. Zero, surrogates and values above 0x10FFFF become U+FFFD. Other control and noncharacter
  // values pass through unchanged.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0x80, 0x20AC},     {0x81, 0x81},         {0x9F, 0x178}, {0, 0xFFFD},  {0xD800, 0xFFFD}, {0xDFFF, 0xFFFD},
      {0x110000, 0xFFFD}, {0x10FFFF, 0x10FFFF}, {0x0D, 0x0D},  {0x7F, 0x7F}, {0xFFFE, 0xFFFE}, {'A', 'A'},
  };
  for (auto [in, out] : cases) EXPECT_EQ(FixNumericCharRef(in), out) << std::hex << "0x" << in;
}

}  // namespace
}  // namespace orvel
