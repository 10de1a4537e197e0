// The cascade's shared answers (one merged block of declared values per sequence of blocks, the
// candidates and matches of an element's tag, id and classes worked out once per walk of a sheet,
// shared computed values) change no result: every page is built and laid out with the cache switch
// on and off, and every element's computed values and border box must be equal. The pages: the
// layout reference pages (shared and this engine's own) and generated shapes of alike elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/CacheSwitch.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/doubles/TestContainer.h"
#include "engine/testing/generators/WorkShapes.h"
#include "tools/layout-dump/LayoutDump.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

struct TPage {
  std::string Name;
  std::string Markup;
};

// A page built and laid out at 800 px on the test host.
struct TLaidOutPage {
  explicit TLaidOutPage(const std::string& markup) {
    RegisterLayoutClasses();
    Host.SetViewport(800, 600);
    Document = TOrvelDocument::CreateFromHtml(markup, &Host, "", "");
    Document->Layout(800);
  }
  // Every node in the document's order, generated ones last.
  std::vector<const TOrvelElement*> Nodes() const {
    std::vector<const TOrvelElement*> nodes;
    for (const auto& node : Document->Elements) nodes.push_back(node.get());
    Document->ForEachGenerated([&](const TOrvelElement& node) { nodes.push_back(&node); });
    return nodes;
  }
  TOrvelTestContainer Host;
  std::unique_ptr<TOrvelDocument> Document;
};

// Equal computed values; the font is compared by what it is (its family, size and metrics), not by
// the handle the font cache gave out, which differs where the cache is off.
bool SameValues(const TOrvelElement& a, const TOrvelElement& b) {
  const TOrvelValuesRef first = a.GetValuesBlock()->Copy();
  const TOrvelValuesRef second = b.GetValuesBlock()->Copy();
  first->Values.Font = second->Values.Font = 0;
  // Backgrounds with images never compare equal: the images are compared by their number.
  if (first->Values.Background.Images.size() != second->Values.Background.Images.size()) return false;
  first->Values.Background.Images.clear();
  second->Values.Background.Images.clear();
  return first->Values == second->Values;
}

bool SameBox(const std::optional<TOrvelPosition>& a, const std::optional<TOrvelPosition>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return a->X == b->X && a->Y == b->Y && a->Width == b->Width && a->Height == b->Height;
}

// The first node whose computed values or border box differ, as a message; empty when none does.
std::string FirstDifference(const TLaidOutPage& shared, const TLaidOutPage& fresh) {
  const std::vector<const TOrvelElement*> a = shared.Nodes();
  const std::vector<const TOrvelElement*> b = fresh.Nodes();
  if (a.size() != b.size())
    return std::to_string(a.size()) + " nodes with the caches, " + std::to_string(b.size()) + " without";
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string where = "node " + std::to_string(i) + " " + a[i]->GetDebugName();
    if (a[i]->GetDebugName() != b[i]->GetDebugName()) return where + " is " + b[i]->GetDebugName() + " without";
    if (!SameValues(*a[i], *b[i])) return "the computed values of " + where;
    if (!SameBox(ElementPageBox(*a[i]), ElementPageBox(*b[i]))) return "the box of " + where;
  }
  return {};
}

std::vector<TPage> ReferencePages() {
  std::vector<fs::path> folders{fs::path(KORVANE_SOURCE_DIR) / "tests/engine/layout/pages"};
  if (const char* root = std::getenv("KORVANE_TESTDATA");
      root != nullptr && fs::is_directory(fs::path(root) / "layout/pages"))
    folders.push_back(fs::path(root) / "layout/pages");
  else
    std::printf("KORVANE_TESTDATA does not name a folder with layout/pages: the shared pages are not compared\n");
  std::vector<TPage> pages;
  for (const fs::path& folder : folders) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() != ".html") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      pages.push_back({entry.path().filename().string(), text.str()});
    }
  }
  std::sort(pages.begin(), pages.end(), [](const TPage& a, const TPage& b) { return a.Name < b.Name; });
  return pages;
}

TEST(SharedCascade, PagesGiveTheSameValuesAndBoxesWithTheCachesOnAndOff) {
  std::vector<TPage> pages = ReferencePages();
  // Alike elements under rules of their key and rules that are not, with generated content, var()
  // from ancestors and inputs of one tag and different classes.
  for (const char* shape : {"class-rules", "generated-paragraphs", "counters-list"}) {
    for (const TOrvelWorkShape& made : WorkShapes())
      if (made.Name == std::string_view(shape)) pages.push_back({shape, made.Make(40)});
  }
  pages.push_back({"mixed",
                   "<!DOCTYPE html><style>.c{margin-left:1px}.c{margin-left:2px}.c.d{width:var(--w)}"
                   "div.c{height:3px}#x{height:4px}p::before{content:'b' counter(n)}p{counter-increment:n}"
                   ".c p{color:red}input{display:inline}</style>"
                   "<div class=c style='--w:10px'><p class=c>x</p><div class='c d'></div></div>"
                   "<div class=c style='--w:20px'><p class=c>y</p><div class='c d'></div></div>"
                   "<div class=c id=x><input><input type=range></div><p><input type=range><input></p>"});
  for (const TPage& page : pages) {
    const TLaidOutPage shared(page.Markup);
    const auto fresh = [&] {
      const TOrvelCachesOff off;
      return std::make_unique<TLaidOutPage>(page.Markup);
    }();
    EXPECT_EQ(FirstDifference(shared, *fresh), "") << page.Name;
  }
}

}  // namespace
}  // namespace orvel
