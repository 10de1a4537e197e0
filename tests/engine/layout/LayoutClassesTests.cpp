// The layout's class references: once registered, an element's CreateRenderItem makes the box
// class of its display.
#include "engine/layout/LayoutClasses.h"

#include <gtest/gtest.h>

#include "engine/dom/Document.h"
#include "engine/dom/HtmlTag.h"
#include "engine/layout/RenderBlock.h"
#include "engine/layout/RenderFlex.h"
#include "engine/layout/RenderGrid.h"
#include "engine/layout/RenderImage.h"
#include "engine/layout/RenderInline.h"
#include "engine/layout/RenderInput.h"
#include "engine/layout/RenderTable.h"

namespace orvel {
namespace {

// True when the item's dynamic type is TBox or derives from it, so a check passes for any subclass
// of the expected box. An empty pointer makes dynamic_cast give null, so the check is false rather
// than a dereference.
template <class TBox>
bool IsA(const std::unique_ptr<TOrvelRenderItem>& item) {
  return dynamic_cast<const TBox*>(item.get()) != nullptr;
}

TEST(LayoutClasses, EveryDisplayGetsItsBoxClass) {
  RegisterLayoutClasses();
  TOrvelDocument document(nullptr);
  TOrvelHtmlTag element(&document);
  // One element serves every display: each call changes only Display in its mutable style and asks
  // for a new box, so the expectations below differ in that one value.
  const auto box = [&](uint8_t display) {
    element.MutableCss().Display = display;
    return element.CreateRenderItem(nullptr);
  };
  EXPECT_TRUE(IsA<TOrvelRenderBlock>(box(dispTableCell)));
  EXPECT_TRUE(IsA<TOrvelRenderInline>(box(dispInline)));
  EXPECT_TRUE(IsA<TOrvelRenderTable>(box(dispInlineTable)));
  EXPECT_TRUE(IsA<TOrvelRenderTablePart>(box(dispTableHeaderGroup)));
  EXPECT_TRUE(IsA<TOrvelRenderTableRow>(box(dispTableRow)));
  EXPECT_TRUE(IsA<TOrvelRenderFlex>(box(dispInlineFlex)));
  EXPECT_TRUE(IsA<TOrvelRenderGrid>(box(dispGrid)));
  // Made by kind, not by display; the image box keeps a pointer to the element it was made for.
  const std::unique_ptr<TOrvelRenderItem> image = CreateRenderItemOfKind(rikImage, element);
  EXPECT_TRUE(IsA<TOrvelRenderImage>(image));
  EXPECT_EQ(image->Element, &element);
  EXPECT_TRUE(IsA<TOrvelRenderInput>(CreateRenderItemOfKind(rikInput, element)));
}

}  // namespace
}  // namespace orvel
