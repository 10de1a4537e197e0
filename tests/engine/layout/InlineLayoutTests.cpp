// The inline formatting context on whole pages: text flowing into lines beside floats, white space,
// inline boxes with their fragments, alignment and vertical-align, with the fixed-metric font.
#include <gtest/gtest.h>

#include "tests/engine/layout/InlineTestSupport.h"

namespace orvel {
namespace {

constexpr std::string_view kHead = "<!DOCTYPE html><style>html { font-size: 10px } body { margin: 8px }</style>";

TEST(InlineLayout, Smoke) {
  TInlinePage page(std::string(kHead) +
                   "<div id=d style='width: 100px; line-height: 10px'><span id=a>aaa</span> <span id=b>bbb</span> "
                   "<span id=c>ccc</span></div>");
  EXPECT_EQ(page.BoxText("d"), "8 8 100 20");
  EXPECT_EQ(page.BoxText("a"), "8 8 30 10");
  EXPECT_EQ(page.BoxText("b"), "48 8 30 10");
  EXPECT_EQ(page.BoxText("c"), "8 18 30 10");
}

}  // namespace
}  // namespace orvel
