/*
 * Checks how records bound through DefineProperties are read from and written to JSON text. Each
 * test record names its fields once, and that one list drives both ReadJsonRecordText and
 * WriteJsonRecordText. The tests cover several rules: names must match exactly, null or missing
 * members leave fields as they were, and values convert only where their text allows. Failures
 * throw EJsonError naming the member. Collections come from bare arrays or from an "Items" wrapper
 * and are cleared first. Output is sorted by name, and written text reads back to the same record.
 */
#include "platform/json/JsonRecord.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A one-field record used both nested and as a collection item; its initial "default" shows which
// items the reader left unset.
class Child : public JsonRecord {
 public:
  std::string Name = "default";
  void DefineProperties(JsonProperties& p) override { p.Text("Name", Name); }
};

// List type bound by Sample's Collection property and read or written directly as a top-level
// collection.
class Children : public JsonList<Child> {};

// (Literals go through std::string: GCC 12 at -O3 warns falsely on assigning a literal to a
// string inside a freshly made item.)

class Sample : public JsonRecord {
 public:
  std::string Text = "unchanged";
  int32_t Small = 7;
  int64_t Big = 8;
  double Ratio = 0.5;
  bool Flag = false;
  std::string Scalar;
  Child Nested;
  Children List;

  // Each call ties one JSON member name to a field by reference; these exact names are what the
  // reader matches and what the writer sorts.
  void DefineProperties(JsonProperties& p) override {
    p.Text("Text", Text);
    p.Integer("Small", Small);
    p.Integer("Big", Big);
    p.Number("Ratio", Ratio);
    p.Boolean("Flag", Flag);
    p.ScalarText("Scalar", Scalar);
    p.Record("Nested", Nested);
    p.Collection("List", List);
  }
};

TEST(JsonRecord, ReadsByExactNameAndKeepsFieldsOnNullOrMissing) {
  Sample s;
  // "text" differs only in case and is ignored; the nulls keep Text and Small unchanged; the
  // unknown "Extra" is skipped even with nested content; only Big, set to 12, changes.
  ReadJsonRecordText(R"({"text":"wrong case","Text":null,"Small":null,"Extra":{"deep":[1]},"Big":12})", s);
  EXPECT_EQ(s.Text, "unchanged");
  EXPECT_EQ(s.Small, 7);
  EXPECT_EQ(s.Big, 12);
  EXPECT_EQ(s.Nested.Name, "default");
}

TEST(JsonRecord, ConvertsValuesWhereTheirTextAllows) {
  struct Case {
    const char* json;
    const char* expectText;
    int32_t expectSmall;
    double expectRatio;
    bool expectFlag;
    const char* expectScalar;
  };
  // The second and third rows show conversions: a number, a boolean or a string like "TRUE" or
  // "false" becomes text or a flag, and "-5" parses to an integer. The fourth row omits Small and
  // Ratio, so they stay at 7 and 0.5, while Flag 1 reads as true. The last row reads "0" as false
  // and leaves Scalar empty.
  const Case cases[] = {
      {R"({"Text":"a","Small":3,"Ratio":1.25,"Flag":true,"Scalar":"1.2.3"})", "a", 3, 1.25, true, "1.2.3"},
      {R"({"Text":42,"Small":"-5","Ratio":"2.5","Flag":"TRUE","Scalar":17})", "42", -5, 2.5, true, "17"},
      {R"({"Text":true,"Small":"0","Ratio":3,"Flag":"false","Scalar":false})", "true", 0, 3.0, false, "false"},
      {R"({"Text":1.5,"Flag":1,"Scalar":2.5})", "1.5", 7, 0.5, true, "2.5"},
      {R"({"Flag":"0"})", "unchanged", 7, 0.5, false, ""},
  };
  for (const Case& c : cases) {
    Sample s;
    // Starting Flag at the opposite of the expected value makes an ignored Flag member fail the
    // check instead of passing by default.
    s.Flag = !c.expectFlag;
    ReadJsonRecordText(c.json, s);
    EXPECT_EQ(s.Text, c.expectText) << c.json;
    EXPECT_EQ(s.Small, c.expectSmall) << c.json;
    EXPECT_EQ(s.Ratio, c.expectRatio) << c.json;
    EXPECT_EQ(s.Flag, c.expectFlag) << c.json;
    EXPECT_EQ(s.Scalar, c.expectScalar) << c.json;
  }
}

TEST(JsonRecord, RefusesValuesThatCannotBeConverted) {
  // Refused inputs include containers where text is wanted, digits with a leading blank, and
  // 2147483648, one past the 32-bit maximum. Also refused are fractions and booleans for integers,
  // the largest unsigned 64-bit value for Big, and "inf" for a double. So are "yes" for a flag and
  // a wrapper spelled "items". Non-record list items fail too, and so does a top-level value that
  // is not an object.
  const char* inputs[] = {
      R"({"Text":{}})",
      R"({"Text":[1]})",
      R"({"Small":"x"})",
      R"({"Small":" 1"})",
      R"({"Small":2147483648})",
      R"({"Small":1.5})",
      R"({"Small":true})",
      R"({"Big":18446744073709551615})",
      R"({"Ratio":"abc"})",
      R"({"Ratio":"inf"})",
      R"({"Ratio":false})",
      R"({"Flag":"yes"})",
      R"({"Flag":[true]})",
      R"({"Scalar":{}})",
      R"({"Nested":"x"})",
      R"({"List":{"items":[]}})",
      R"({"List":[1]})",
      R"({"List":"x"})",
      R"([])",
      R"("text")",
  };
  for (const char* input : inputs) {
    Sample s;
    EXPECT_THROW(ReadJsonRecordText(input, s), EJsonError) << "input: " << input;
  }
}

TEST(JsonRecord, ConversionErrorNamesTheMember) {
  Sample s;
  try {
    ReadJsonRecordText(R"({"Small":"seven"})", s);
    FAIL() << "no error";
  } catch (const EJsonError& error) {
    // The message quotes the raw value, the member name and the target type.
    EXPECT_STREQ(error.what(), R"(Cannot convert JSON value "seven" of "Small" to a 32-bit integer)");
  }
}

TEST(JsonRecord, ReadsCollectionsFromArraysOrItemsAndClearsFirst) {
  const char* inputs[] = {
      R"({"List":[{"Name":"a"},{"Name":"b"},null]})",
      R"({"List":{"Items":[{"Name":"a"},{"Name":"b"},{}]}})",
  };
  for (const char* input : inputs) {
    Sample s;
    // The old item must be gone after reading, which shows the collection is cleared before items
    // are added.
    s.List.Add().Name = std::string("old");
    ReadJsonRecordText(input, s);
    ASSERT_EQ(s.List.Count(), 3u) << input;
    EXPECT_EQ(s.List[0].Name, "a") << input;
    EXPECT_EQ(s.List[1].Name, "b") << input;
    // Both a null item and an empty object give an item with its initial name.
    EXPECT_EQ(s.List[2].Name, "default") << input;
  }

  Children top;
  ReadJsonCollectionText(R"({"Items":[{"Name":"x"}]})", top);
  ASSERT_EQ(top.Count(), 1u);
  EXPECT_EQ(top[0].Name, "x");
  // An empty array also clears a top-level collection that held an item.
  ReadJsonCollectionText(R"([])", top);
  EXPECT_EQ(top.Count(), 0u);
}

TEST(JsonRecord, WritesSortedMembersAndWrapsOnlyTopLevelCollections) {
  Sample s;
  s.Text = "t\"q";
  s.Small = -3;
  // 9000000000 is beyond the 32-bit range, so this checks that Big is written as a 64-bit value.
  s.Big = 9000000000;
  s.Ratio = 0.25;
  s.Flag = true;
  s.Scalar = "1.0";
  s.List.Add().Name = std::string("a");
  // Members appear in byte order: Big, Flag, List, Nested, Ratio, Scalar, Small, Text. The nested
  // List is a bare array, while WriteJsonCollectionText below wraps a top-level list in an "Items"
  // object, even when empty.
  EXPECT_EQ(WriteJsonRecordText(s),
            R"({ "Big" : 9000000000, "Flag" : true, "List" : [{ "Name" : "a" }], "Nested" : { "Name" : "default" }, )"
            R"("Ratio" : 0.25, "Scalar" : "1.0", "Small" : -3, "Text" : "t\"q" })");

  Children list;
  EXPECT_EQ(WriteJsonCollectionText(list), R"({ "Items" : [] })");
  list.Add().Name = std::string("x");
  list.Add().Name = std::string("y");
  EXPECT_EQ(WriteJsonCollectionText(list), R"({ "Items" : [{ "Name" : "x" }, { "Name" : "y" }] })");
}

TEST(JsonRecord, WrittenTextReadsBackTheSame) {
  Sample s;
  // A non-ASCII character and a newline must survive escaping, and a negative Big must survive the
  // sign.
  s.Text = "ü\n";
  s.Big = -1;
  s.List.Add().Name = std::string("n");
  Sample back;
  ReadJsonRecordText(WriteJsonRecordText(s), back);
  // Comparing written text rather than single fields makes every member, the list included, part
  // of the check.
  EXPECT_EQ(WriteJsonRecordText(back), WriteJsonRecordText(s));
}

}  // namespace
}  // namespace platform
