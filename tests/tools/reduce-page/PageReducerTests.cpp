// The page reducer (tools/reduce-page/PageReducer.h) against tests that look at the page's text:
// every piece the test does not need goes, whole elements, tags, rules, declarations, attributes,
// the doctype and words alike, and what the test needs stays as it was written.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tools/reduce-page/PageReducer.h"

namespace orvel {
namespace {

// Whether text holds first, then after it second.
bool InOrder(std::string_view text, std::string_view first, std::string_view second) {
  const size_t at = text.find(first);
  return at != std::string_view::npos && text.find(second, at + first.size()) != std::string_view::npos;
}

TEST(PageReducer, KeepsOnlyWhatTheTestNeeds) {
  struct TCase {
    const char* Name;
    const char* Page;
    bool (*Test)(const std::string& page);
    const char* Reduced;
  };
  const TCase cases[] = {
      {"a rule of the sheet and a declaration of a box",
       "<!DOCTYPE html><style>p{color:red}.a{margin:1px;float:left}</style>"
       "<div id=x title='x>y'><p>one two</p><span class=a style='width:5px;height:3px'>needle</span></div>",
       [](const std::string& page) {
         return InOrder(page, "<style>", "float:left}</style>") && InOrder(page, "<span", "height:3px'>needle</span>");
       },
       "<style>.a{float:left}</style><span style='height:3px'>needle</span>"},
      {"tags without their end tags",
       "<table><tr><td style=\"width:50px\">a<td>b<tr><td colspan=2>aaaa<!---->b</table>",
       [](const std::string& page) { return InOrder(page, "<td colspan=2>", "a<!---->b"); },
       "<td colspan=2>aaaa<!---->b"},
      {"words of a text", "<p>one two three four</p>",
       [](const std::string& page) { return page.find("three") != std::string::npos; }, "three "},
  };
  for (const TCase& c : cases) {
    const TOrvelReduction reduction = ReducePage(c.Page, c.Test);
    EXPECT_EQ(reduction.Page, c.Reduced) << c.Name << "\n  " << c.Page;
    EXPECT_TRUE(c.Test(reduction.Page)) << c.Name;
  }
}

TEST(PageReducer, LeavesAPageThatShowsNothingAsItIs) {
  const std::string page = "<p>one <b>two</b></p>";
  const TOrvelReduction reduction = ReducePage(page, [](const std::string&) { return false; });
  EXPECT_EQ(reduction.Page, page);
  EXPECT_EQ(reduction.Tests, 1u);
}

}  // namespace
}  // namespace orvel
