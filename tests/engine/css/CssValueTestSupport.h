#pragma once
// Short texts for declared values, so that a table of cases reads like CSS and a failing case
// shows what it got.
#include "engine/base/CssLength.h"
#include "engine/base/StringId.h"
#include "engine/base/WebColor.h"
#include "engine/css/CssTokenizer.h"
#include "engine/css/PropertyValue.h"
#include "engine/css/Style.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace orvel {

// A value's tokens as the declaration parser hands them over: component values, no whitespace.
inline TOrvelCssTokenList ValueTokens(std::string_view text) {
  return TokenizeCss(text, kCssBuildComponentValues | kCssStripWhitespace);
}

inline std::string DescribeNumber(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  return buffer;
}

// "12px", "50%", "3" (a plain number), "keyword 2", "calc(-20px + 100%)".
inline std::string DescribeLength(const TOrvelCssLength& length) {
  static constexpr const char* kUnits[] = {"",   "%",   "in",  "cm",  "mm",   "em",    "ex",   "pt",
                                           "pc", "px",  "vw",  "vh",  "vmin", "vmax",  "rem",  "ch",
                                           "fr", "cqw", "cqh", "cqi", "cqb",  "cqmin", "cqmax"};
  if (length.IsKeyword()) return "keyword " + std::to_string(length.Keyword());
  if (length.Units() == cssUnitsCalc) {
    return "calc(" + DescribeNumber(length.Value()) + "px + " + DescribeNumber(length.CalcPercent()) + "%)";
  }
  return DescribeNumber(length.Value()) + kUnits[length.Units()];
}

// "rgba(255,0,0,128)", or "currentcolor" for the marker.
inline std::string DescribeColor(const TOrvelWebColor& color) {
  if (color.IsCurrentColor) return "currentcolor";
  return "rgba(" + std::to_string(color.R) + "," + std::to_string(color.G) + "," + std::to_string(color.B) + "," +
         std::to_string(color.A) + ")";
}

// " [a b c]": the items described one by one.
template <typename T, typename Describe>
std::string DescribeList(std::span<const T> items, Describe describe) {
  std::string text = " [";
  for (size_t i = 0; i < items.size(); ++i) text += (i > 0 ? " " : "") + describe(items[i]);
  return text + "]";
}

// The kind and payload, "!" after an important value: "length 2px", "keyword 3 !", "inherit",
// "tokens [a b] var", "ints [1 3]", "lengths [50% 0px]", "sizes [10px/keyword 0]", "none".
inline std::string DescribeValue(const TOrvelPropertyValue& value) {
  std::string text;
  switch (value.Kind()) {
    case pvkNone:
      return "none";
    case pvkInherit:
      text = "inherit";
      break;
    case pvkKeyword:
      text = "keyword " + std::to_string(value.Keyword());
      break;
    case pvkLength:
      text = "length " + DescribeLength(value.Length());
      break;
    case pvkNumber:
      text = "number " + DescribeNumber(value.Number());
      break;
    case pvkColor:
      text = "color " + DescribeColor(value.Color());
      break;
    case pvkString:
      text = "string " + value.Text();
      break;
    case pvkTokens:
      text = "tokens [" + SerializeCssTokens(value.Tokens(), 0, -1, true) + "]";
      if (value.HasVar()) text += " var";
      if (value.DeferredCalc()) text += " deferred";
      break;
    case pvkIntList:
      text = "ints" + DescribeList(value.IntList(), [](int32_t i) { return std::to_string(i); });
      break;
    case pvkLengthList:
      text = "lengths" + DescribeList(value.LengthList(), DescribeLength);
      break;
    case pvkSizeList:
      text = "sizes" + DescribeList(value.SizeList(), [](const TOrvelCssSize& size) {
               return DescribeLength(size.Width) + "/" + DescribeLength(size.Height);
             });
      break;
    case pvkStringList:
      text = "strings" + DescribeList(value.StringList(), [](const std::string& item) { return item; });
      break;
    default:
      text = "kind " + std::to_string(value.Kind());
      break;
  }
  return value.Important() ? text + " !" : text;
}

// "name: value; ..." for every stored value in id order, values as DescribeValue gives them.
inline std::string DumpStyle(const TOrvelStyle& style) {
  std::string text;
  for (const TOrvelStyle::TEntry& entry : style.Properties()) {
    if (!text.empty()) text += "; ";
    text += NameOfId(entry.Id) + ": " + DescribeValue(entry.Value);
  }
  return text;
}

// DumpStyle of a block that parsed the declarations.
inline std::string DumpDeclarations(std::string_view declarations, std::string_view baseUrl = "") {
  TOrvelStyle style;
  style.ParseDeclarationsText(declarations, baseUrl);
  return DumpStyle(style);
}

// A declaration block and what the block then holds as DumpStyle gives it ("" when nothing is stored).
struct TBlockCase {
  std::string_view Declarations;
  std::string_view Expected;
};

inline void ExpectBlocks(std::span<const TBlockCase> cases) {
  for (const TBlockCase& c : cases) {
    EXPECT_EQ(DumpDeclarations(c.Declarations), c.Expected) << "declarations: " << c.Declarations;
  }
}

}  // namespace orvel
