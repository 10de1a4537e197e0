/*
 * Tests the font description's cache key and its reset, along with the family-name helpers:
 * generic-name and alias mapping, resolving a family list against an installed-font check, and the
 * monospace test. ResolveFontFamily is driven through a callback that logs each name it asks
 * about, so the cases pin down both the chosen face and the order of lookups.
 */
#include "engine/paint/FontDescription.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace orvel {
namespace {

// The key holds family, size, style, variant, weight and the emphasis fields. Decoration line and
// colour are absent, so an underlined bold font shares the plain bold font's key. A fractional
// size is written as given, e.g. 16.5.
TEST(OrvelFontDescription, CacheKeyLeavesTheDecorationOut) {
  TOrvelFontDescription bold;
  bold.Init();
  bold.Family = "'My Font', serif";
  bold.Size = 16;
  bold.Weight = 700;
  EXPECT_EQ(bold.CacheKey(), "'My Font', serif:sz=16:st=0:va=0:w=700:ephs=:ephc=000000FF:ephp=0");

  TOrvelFontDescription underlined = bold;
  underlined.DecorationLine = kDecorationUnderline;
  underlined.DecorationColor = TOrvelWebColor::Create(255, 0, 0, 255);
  EXPECT_EQ(underlined.CacheKey(), bold.CacheKey());

  TOrvelFontDescription normal = bold;
  normal.Weight = 400;
  EXPECT_NE(normal.CacheKey(), bold.CacheKey());

  TOrvelFontDescription fractional = bold;
  fractional.Size = 16.5f;
  EXPECT_NE(fractional.CacheKey().find(":sz=16.5:"), std::string::npos) << fractional.CacheKey();
}

// Init empties the family, sets weight to 400 and both colours to currentColor, but a thickness
// set beforehand survives it.
TEST(OrvelFontDescription, InitKeepsTheDecorationThickness) {
  TOrvelFontDescription desc;
  desc.Family = "serif";
  desc.Weight = 900;
  desc.EmphasisColor = TOrvelWebColor::Black();
  desc.DecorationThickness = TOrvelCssLength::Create(3, cssUnitsPx);
  desc.Init();
  EXPECT_EQ(desc.Family, "");
  EXPECT_EQ(desc.Weight, 400);
  EXPECT_TRUE(desc.EmphasisColor.IsCurrentColor);
  EXPECT_TRUE(desc.DecorationColor.IsCurrentColor);
  EXPECT_EQ(desc.DecorationThickness.Value(), 3);
}

// Generic names match case-insensitively, and an unknown family passes through GenericFamilyToFace
// unchanged. FamilyAlias answers empty when a name has no alias.
TEST(OrvelFontFamily, GenericNamesAndAliases) {
  EXPECT_EQ(GenericFamilyToFace("Sans-Serif"), "Segoe UI");
  EXPECT_EQ(GenericFamilyToFace("monospace"), "Consolas");
  EXPECT_EQ(GenericFamilyToFace("My Font"), "My Font");
  EXPECT_EQ(FamilyAlias("HELVETICA"), "Arial");
  EXPECT_EQ(FamilyAlias("MS Serif"), "Times New Roman");
  EXPECT_EQ(FamilyAlias("Arial"), "");
}

TEST(OrvelFontFamily, ResolveAsksFontExistsInOrder) {
  struct Case {
    std::string list;
    std::set<std::string> installed;
    std::vector<std::string> expectedAsks;
    std::string expected;
  };
  // In the first case the asks are My Font, Helvetica, its alias Arial, sans-serif as Segoe UI,
  // then a last Segoe UI try. With nothing installed the answer falls back to Arial. Blank entries
  // are skipped, and a quoted generic name still maps to its face.
  const Case cases[] = {
      {"'My Font', Helvetica, sans-serif", {}, {"My Font", "Helvetica", "Arial", "Segoe UI", "Segoe UI"}, "Arial"},
      {"'My Font', Helvetica, sans-serif", {"Arial"}, {"My Font", "Helvetica", "Arial"}, "Arial"},
      {"'My Font', Helvetica, sans-serif", {"My Font"}, {"My Font"}, "My Font"},
      {"", {}, {"Segoe UI"}, "Arial"},
      {"", {"Segoe UI"}, {"Segoe UI"}, "Segoe UI"},
      {"a,,  ,b", {}, {"a", "b", "Segoe UI"}, "Arial"},
      {"\"serif\"", {"Times New Roman"}, {"Times New Roman"}, "Times New Roman"},
      {"  '  ", {"'"}, {"'"}, "'"},
      {"courier", {"Courier New"}, {"courier", "Courier New"}, "Courier New"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> asks;
    const std::string face = ResolveFontFamily(c.list, [&](std::string_view name) {
      asks.emplace_back(name);
      return c.installed.count(std::string(name)) > 0;
    });
    EXPECT_EQ(face, c.expected) << "list [" << c.list << "]";
    EXPECT_EQ(asks, c.expectedAsks) << "list [" << c.list << "]";
  }
}

TEST(OrvelFontFamily, MonospaceIsTheFirstName) {
  // Only the first name counts, matched case-insensitively after trimming quotes and whitespace. A
  // first name left blank, as in "' '", gives false.
  const std::pair<const char*, bool> cases[] = {
      {" 'Monospace', serif", true}, {"serif, monospace", false}, {"\"monospace\"", true},
      {"\tmonospace , serif", true}, {"monospaced", false},       {"", false},
      {"' ', monospace", false},    {"\n monospace\r, serif", true}, {"\f", false},
      {"MONOSPACE", true},          {"'monospace ", true},           {"mono space", false},
      {"monospace2, monospace", false},
  };
  for (const auto& [list, expected] : cases) EXPECT_EQ(IsMonospaceFamily(list), expected) << "list [" << list << "]";
}

}  // namespace
}  // namespace orvel
