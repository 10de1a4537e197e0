// An element's attributes: one per name, in the order of their names whatever the order they came
// in, found, added, set and removed by exact name.
#include "engine/base/AttributeMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvel {
namespace {

// Writes each pair as name=value; in the map's iteration order, so one expected string checks both
// the order and which value a repeated name kept.
std::string Listed(const TOrvelAttributeMap& attributes) {
  std::string text;
  for (const auto& [name, value] : attributes) text += name + "=" + value + ";";
  return text;
}

TEST(AttributeMap, KeepsOneAttributePerNameInTheOrderOfTheNames) {
  struct TCase {
    std::vector<std::pair<std::string, std::string>> Added;
    const char* Listed;
  };
  // The expected listings put names in byte order: the empty name first, "ID" before "id" because
  // capitals sort before small letters, and "href" before "xlink:href". A repeated emplace keeps
  // the first value, so "id" stays "first".
  const TCase cases[] = {
      {{}, ""},
      {{{"id", "a"}}, "id=a;"},
      {{{"a", "1"}, {"b", "2"}, {"c", "3"}}, "a=1;b=2;c=3;"},
      {{{"c", "3"}, {"a", "1"}, {"b", "2"}}, "a=1;b=2;c=3;"},
      {{{"id", "first"}, {"ID", "upper"}, {"id", "second"}}, "ID=upper;id=first;"},
      {{{"xlink:href", "#p"}, {"href", "u"}, {"", "empty"}}, "=empty;href=u;xlink:href=#p;"},
  };
  for (const TCase& c : cases) {
    TOrvelAttributeMap attributes;
    for (const auto& [name, value] : c.Added) attributes.emplace(name, value);
    EXPECT_EQ(Listed(attributes), c.Listed);
  }
}

TEST(AttributeMap, TakesAWholeListInAnyOrder) {
  struct TAttribute {
    std::string Name;
    std::string Value;
  };
  struct TCase {
    std::vector<TAttribute> Given;
    const char* Listed;
  };
  const TCase cases[] = {
      {{}, ""},
      {{{"c", "3"}, {"a", "1"}, {"b", "2"}}, "a=1;b=2;c=3;"},
      {{{"id", "first"}, {"ID", "upper"}, {"x", "0"}, {"id", "second"}, {"id", "third"}}, "ID=upper;id=first;x=0;"},
  };
  for (const TCase& c : cases) {
    // The map starts with "old", which no listing contains, so AssignNamed replaces the whole
    // content instead of adding to it; of repeated names the first one given wins.
    TOrvelAttributeMap attributes{{"old", "gone"}};
    attributes.AssignNamed(c.Given);
    EXPECT_EQ(Listed(attributes), c.Listed);
    for (const TAttribute& attribute : c.Given) EXPECT_TRUE(attributes.contains(attribute.Name)) << attribute.Name;
  }
  // Many names, last first: each one found afterwards.
  std::vector<TAttribute> many;
  // Names arrive from a2999 down to a0, against the map's order; the size check shows that none
  // was lost or doubled.
  for (int i = 3000; i-- > 0;) many.push_back({"a" + std::to_string(i), std::to_string(i)});
  TOrvelAttributeMap attributes;
  attributes.AssignNamed(many);
  ASSERT_EQ(attributes.size(), many.size());
  for (int i = 0; i < 3000; ++i) EXPECT_EQ(attributes.find("a" + std::to_string(i))->second, std::to_string(i));
}

// emplace answers false and keeps the value when the name is already there, while insert_or_assign
// answers false when it overwrote. erase answers how many it removed, 0 or 1. reserve(2) does not
// stop a third name from being added.
TEST(AttributeMap, FindsSetsAndRemovesByExactName) {
  TOrvelAttributeMap attributes;
  attributes.reserve(2);
  EXPECT_TRUE(attributes.emplace("src", "a.png").second);
  EXPECT_TRUE(attributes.emplace("alt", "A").second);
  EXPECT_FALSE(attributes.emplace("src", "b.png").second) << "the first value stays";
  EXPECT_EQ(attributes.find("src")->second, "a.png");
  EXPECT_FALSE(attributes.insert_or_assign("src", "c.png").second);
  EXPECT_EQ(attributes.find("src")->second, "c.png") << "set in place";
  EXPECT_TRUE(attributes.insert_or_assign("width", "10").second);
  EXPECT_EQ(attributes.find("SRC"), attributes.end()) << "names are compared exactly";
  EXPECT_FALSE(attributes.contains("sr"));
  EXPECT_EQ(attributes.erase("missing"), 0u);
  EXPECT_EQ(attributes.erase("alt"), 1u);
  EXPECT_EQ(Listed(attributes), "src=c.png;width=10;");
  EXPECT_EQ(attributes.size(), 2u);
}

}  // namespace
}  // namespace orvel
