// The deepest nest of every kind that the tree builder lets a page have (512 elements deep) is laid
// out, painted and hit-tested: the recursion over its boxes stays within the program's stack. Under
// Windows the test program reserves the program's stack (cmake/Korvane.cmake), and the test checks
// that it does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/WorkCounters.h"
#include "engine/dom/Document.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/doubles/TestContainer.h"
#include "engine/testing/generators/WorkShapes.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace orvel {
namespace {

// Deeper than the tree builder lets any page be: html and body take two of its 512 levels, and a
// nest of several elements per level stops where they reach the bound.
constexpr int kDeeperThanAllowed = 600;

#ifdef _WIN32
TEST(DeepNests, TheProgramReservesItsStack) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(GetModuleHandleW(nullptr));
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const uint8_t*>(dos) + dos->e_lfanew);
  EXPECT_EQ(nt->OptionalHeader.SizeOfStackReserve, static_cast<uint64_t>(KORVANE_STACK_RESERVE));
}
#endif

TEST(DeepNests, LayOutPaintAndHitTestWithinTheStack) {
  // The nests whose layout costs the same per level at any depth.
  struct TKind {
    std::string_view Shape;
    bool HitTest;
    uint64_t LayoutsPerLevel = 16;
  };
  const TKind kinds[] = {{"nested-tables", true},
                         {"nested-table-cells", true},
                         {"nested-inline-tables", true},
                         {"nested-grids", true},
                         {"nested-percent-max-widths", true},
                         {"nested-percent-min-widths", true},
                         {"nested-float-percent-margins", true},
                         {"nested-inline-blocks", true},
                         {"nested-fit-contents", true},
                         {"nested-float-percent-max-widths", true},
                         {"nested-absolutes", true},
                         {"nested-fit-contents-beside-floats", true},
                         {"deep-siblings", true},
                         // A flex level measures its item for its base size and lays it out in its
                         // line; the forms of one question that the levels above ask share an answer.
                         {"nested-flex-rows", true},
                         {"nested-flex-columns", true}};
  RegisterLayoutClasses();
  for (const auto& [kind, hitTest, layoutsPerLevel] : kinds) {
    const TOrvelWorkShape* shape = nullptr;
    for (const TOrvelWorkShape& candidate : WorkShapes()) {
      if (candidate.Name == kind) shape = &candidate;
    }
    ASSERT_NE(shape, nullptr) << kind;
    TOrvelTestContainer host;
    host.SetViewport(800, 600);
    const auto document = TOrvelDocument::CreateFromHtml(shape->Make(kDeeperThanAllowed), &host, "", "");
    OrvelWork.Reset();
    document->Layout(800);
    document->Draw(0, 0, 0, nullptr);
    if (hitTest) document->OnMouseOver(5, 5, 5, 5);
    // The innermost word is there: the nest was laid out down to its bottom.
    EXPECT_GT(document->GetContentHeight(), 0) << kind;
    EXPECT_GT(OrvelWork.BoxLayouts, 500u) << kind;
    // Each level is laid out a bounded number of times, however deep it lies.
    EXPECT_LE(OrvelWork.BoxLayouts, layoutsPerLevel * kDeeperThanAllowed) << kind;
    EXPECT_GT(OrvelWork.PaintSteps, 500u) << kind;
  }
}

}  // namespace
}  // namespace orvel
