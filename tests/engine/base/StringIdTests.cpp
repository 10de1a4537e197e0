/*
 * Checks the table that turns names into integer ids. The predefined names hold fixed ids from 0
 * up, and lookups fold ASCII case only and keep the lowercase form. The empty name and '*' come
 * right after the predefined ones, and each new name takes the next id. Other code compares some
 * of these ids as literals, so the test pins them.
 */
#include "engine/base/StringId.h"

#include <gtest/gtest.h>

#include <set>

namespace orvel {
namespace {

TEST(StringId, PredefinedNamesRoundTripAtTheirFixedIds) {
  std::set<std::string> seen;
  for (int32_t id = 0; id < kPredefinedNameCount; ++id) {
    const std::string& name = NameOfId(id);
    ASSERT_FALSE(name.empty()) << "id " << id;
    EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name << " at id " << id;
    EXPECT_EQ(InternName(name), id) << "name " << name;
    std::string upper = name;
    // Upper-cases ASCII letters only, so the lookup must fold the case back to reach the same id.
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    EXPECT_EQ(InternName(upper), id) << "name " << upper;
    // A predefined name holding a capital could not be reached, since lookups fold to lowercase.
    EXPECT_EQ(name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << name;
  }
  // The 371 distinct names fill ids 0 to 370, so the empty name takes 371.
  EXPECT_EQ(seen.size(), 371u);
}

TEST(StringId, ConstantsNameTheirText) {
  struct Case {
    int32_t id;
    const char* text;
  };
  const Case cases[] = {
      {osid_a, "a"},
      {osid_div, "div"},
      {osid_xmp, "xmp"},
      {osid_annotation_xml, "annotation-xml"},
      {osid_tag_before, "-tag-before"},
      {osid_tag_after, "-tag-after"},
      {osid_before, "before"},
      {osid_focus, "focus"},
      {osid_background, "background"},
      {osid_orvel_border_spacing_x, "-orvel-border-spacing-x"},
      {osid_counter_increment, "counter-increment"},
      {osid_deg, "deg"},
      {osid_repeating_conic_gradient, "repeating-conic-gradient"},
      {osid_supports, "supports"},
      {osid_or, "or"},
      {osid_resolution, "resolution"},
      {osid_monochrome, "monochrome"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameOfId(c.id), c.text) << "id " << c.id;
  // A few ids other modules compare with literally.
  EXPECT_EQ(osid_div, 37);
  EXPECT_EQ(osid_tag_before, 152);
  EXPECT_EQ(osid_orvel_border_spacing_x, 193);
  EXPECT_EQ(osid_color, 265);
  EXPECT_EQ(osid_not, 168);
  EXPECT_EQ(osid_resolution, 359);
  EXPECT_EQ(osid_monochrome, 370);
}

TEST(StringId, FoldsAsciiCaseOnly) {
  EXPECT_EQ(InternName("DIV"), 37);
  EXPECT_EQ(InternName("dIv"), 37);
  EXPECT_EQ(InternName("Background-Color"), 176);
  // Accented capitals are not folded: U+00C9 and U+00E9 make two names.
  const int32_t upper = InternName("caf\xC3\x89");
  const int32_t lower = InternName("caf\xC3\xA9");
  EXPECT_NE(upper, lower);
  EXPECT_EQ(NameOfId(upper), "caf\xC3\x89");
}

TEST(StringId, EmptyAndStarFollowThePredefinedNames) {
  EXPECT_EQ(InternName(""), EmptyNameId);
  EXPECT_EQ(InternName("*"), StarNameId);
  EXPECT_EQ(EmptyNameId, 371);
  EXPECT_EQ(StarNameId, 372);
  EXPECT_EQ(NameOfId(StarNameId), "*");
}

TEST(StringId, NewNamesAppendInOrder) {
  const int32_t before = NameCount();
  // Other tests may already have added names, so new ids are measured from the count at the start;
  // 373 covers the predefined names, the empty name and '*'.
  ASSERT_GE(before, 373);
  const int32_t first = InternName("My-Custom-Name");
  EXPECT_EQ(first, before);
  EXPECT_EQ(InternName("my-custom-name"), first);
  EXPECT_EQ(InternName("MY-CUSTOM-NAME"), first);
  // The name is kept in lowercase, whichever spelling came first.
  EXPECT_EQ(NameOfId(first), "my-custom-name");
  EXPECT_EQ(InternName("another-name"), first + 1);
  EXPECT_EQ(NameCount(), before + 2);
}

TEST(StringId, UnknownIdsHaveNoName) {
  EXPECT_EQ(NameOfId(-1), "");
  // NameCount is one past the last id in use.
  EXPECT_EQ(NameOfId(NameCount()), "");
  EXPECT_EQ(NameOfId(193), "-orvel-border-spacing-x");
}

}  // namespace
}  // namespace orvel
