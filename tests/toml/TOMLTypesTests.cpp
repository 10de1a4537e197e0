/*
 * Tests the value classes directly, without parsing. Each As* accessor converts only its own kind,
 * widening integer to float being the one cross-kind read accepted here. Array indexing is
 * bounds-checked. Tables keep exact, unique keys in insertion order. MessageOf turns a thrown
 * exception into its what() text so exact messages can be compared.
 */
#include "toml/TOMLTypes.h"

#include <gtest/gtest.h>

#include "toml/TOML.h"

namespace tomllib {
namespace {

// The message of the exception the call raises, or "<no exception>".
template <class Call>
std::string MessageOf(Call call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<no exception>";
}

TEST(TOMLValue, ConvertsOnlyToItsOwnKind) {
  TTOMLInteger three(3);
  EXPECT_EQ(three.AsFloat(), 3.0);
  // A float is refused as integer even when whole, and a numeric string is not parsed as a number.
  EXPECT_EQ(MessageOf([] { TTOMLFloat(3.0).AsInteger(); }), "Cannot convert this TOML value to integer");
  EXPECT_EQ(MessageOf([] { TTOMLString("1").AsInteger(); }), "Cannot convert this TOML value to integer");
  EXPECT_EQ(MessageOf([] { TTOMLInteger(1).AsBoolean(); }), "Cannot convert this TOML value to boolean");
  EXPECT_EQ(MessageOf([] { TTOMLBoolean(true).AsDateTime(); }), "Cannot convert this TOML value to datetime");
  EXPECT_EQ(MessageOf([] { TTOMLString("x").AsFloat(); }), "Cannot convert this TOML value to float");
  EXPECT_EQ(MessageOf([] { TTOMLTable().AsArray(); }), "Cannot convert this TOML value to array");
  EXPECT_EQ(MessageOf([] { TTOMLArray().AsTable(); }), "Cannot convert this TOML value to table");

  // Every non-string kind refuses AsString, including a date-time that carries text.
  std::vector<TTOMLValuePtr> notStrings;
  notStrings.push_back(std::make_unique<TTOMLInteger>(1));
  notStrings.push_back(std::make_unique<TTOMLBoolean>(false));
  notStrings.push_back(std::make_unique<TTOMLDateTime>(1.5, dkLocalDateTime, "1899-12-31T12:00:00"));
  notStrings.push_back(std::make_unique<TTOMLArray>());
  notStrings.push_back(std::make_unique<TTOMLTable>());
  for (const auto& value : notStrings) {
    EXPECT_EQ(MessageOf([&] { value->AsString(); }), "Cannot convert this TOML value to string")
        << "kind " << value->Kind;
  }
  EXPECT_THROW(TTOMLFloat(1).AsString(), ETOMLException);
}

TEST(TOMLValue, ArraysAndTablesConvertToThemselves) {
  TTOMLArray array;
  TTOMLTable table;
  EXPECT_EQ(&array.AsArray(), &array);
  EXPECT_EQ(&table.AsTable(), &table);
}

TEST(TOMLArray, GetItemChecksTheIndex) {
  TTOMLArray array;
  array.Add(TOMLInteger(7));
  EXPECT_EQ(array.GetItem(0).AsInteger(), 7);
  // -1 and Count() give the same message, so only indexes in [0, Count()) are accepted.
  EXPECT_EQ(MessageOf([&] { array.GetItem(-1); }), "Argument out of range");
  EXPECT_EQ(MessageOf([&] { array.GetItem(array.Count()); }), "Argument out of range");
}

TEST(TOMLTable, KeysAreExactAndUnique) {
  TTOMLTable table;
  // Keys are case-sensitive, and the empty string is a key like any other, so all three coexist.
  table.Add("a", TOMLInteger(1));
  table.Add("A", TOMLInteger(2));
  table.Add("", TOMLString("empty key"));
  EXPECT_EQ(table.Count(), 3);

  TTOMLValuePtr second = TOMLInteger(99);
  // A duplicate throws the parser's duplicate-key error and leaves the first value in place.
  // Passing the pointer with std::move does not empty it unless the key is accepted.
  EXPECT_EQ(MessageOf([&] { table.Add("a", std::move(second)); }), "Duplicate key \"a\" found");
  EXPECT_THROW(table.Add("a", TOMLInteger(3)), ETOMLParserException);
  ASSERT_NE(second, nullptr) << "a refused value stays with the caller";
  EXPECT_EQ(table.Find("a")->AsInteger(), 1);

  TTOMLValue* found = nullptr;
  // TryGetValue reports presence apart from the value, so the empty key is found, and a missing
  // key gives false.
  ASSERT_TRUE(table.TryGetValue("", found));
  EXPECT_EQ(found->AsString(), "empty key");
  EXPECT_FALSE(table.TryGetValue("b", found));
}

TEST(TOMLTable, EnumeratesInInsertionOrderAtAnySize) {
  TTOMLTable table;
  std::vector<std::string> keys;
  // i * 7919 mod 1000 gives 40 distinct, scattered keys (0, 919, 838, 757, ...). Enumeration must
  // follow insertion order, not key order, and lookup must reach every key.
  for (int i = 0; i < 40; ++i) keys.push_back(std::to_string((i * 7919) % 1000));
  for (const auto& key : keys) table.Add(key, TOMLBoolean(true));
  std::vector<std::string> seen;
  for (const auto& pair : table.Items()) seen.push_back(pair.first);
  EXPECT_EQ(seen, keys);
  for (const auto& key : keys) EXPECT_NE(table.Find(key), nullptr) << key;
  EXPECT_EQ(table.Find("1000"), nullptr);
  EXPECT_THROW(table.Add(keys[30], TOMLBoolean(false)), ETOMLParserException) << "the index sees late keys";
}

TEST(TOMLTable, FreesNestedArraysOfTables) {
  // Run under the address sanitizer: every nested value is freed exactly once.
  auto root = TOMLTable();
  auto array = std::make_unique<TTOMLArray>();
  for (int i = 0; i < 3; ++i) {
    auto element = TOMLTable();
    element->Add("name", TOMLString(std::to_string(i)));
    array->Add(std::move(element));
  }
  root->Add("fruit", std::move(array));
  // Dropping the root must release the array and every element table it owns.
  root.reset();
}

}  // namespace
}  // namespace tomllib
