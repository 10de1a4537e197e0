/*
 * Registers a factory for each render item kind, so that an element's kind decides its box class.
 * It also sets the two factories the block box uses to make the boxes of its block and inline
 * formatting contexts.
 */
#include "engine/layout/LayoutClasses.h"

#include <memory>

#include "engine/layout/RenderBlock.h"
#include "engine/layout/RenderBlockContext.h"
#include "engine/layout/RenderFlex.h"
#include "engine/layout/RenderGrid.h"
#include "engine/layout/RenderImage.h"
#include "engine/layout/RenderInline.h"
#include "engine/layout/RenderInlineContext.h"
#include "engine/layout/RenderInput.h"
#include "engine/layout/RenderTable.h"

namespace orvel {
namespace {

// Adapts a box constructor taking an element pointer to the factory shape the registry takes,
// which receives the element by reference.
template <class TBox>
std::unique_ptr<TOrvelRenderItem> Create(TOrvelElement& element) {
  return std::make_unique<TBox>(&element);
}

// The class references of the block box's Prepare.
template <class TBox>
std::unique_ptr<TOrvelRenderBlock> CreateBlock(TOrvelElement* element) {
  return std::make_unique<TBox>(element);
}

}  // namespace

void RegisterLayoutClasses() {
  // The block kind goes through the block box's own CreateFor instead of the generic Create.
  RegisterRenderItemClass(rikBlock, TOrvelRenderBlock::CreateFor);
  RegisterRenderItemClass(rikInline, Create<TOrvelRenderInline>);
  RegisterRenderItemClass(rikTable, Create<TOrvelRenderTable>);
  RegisterRenderItemClass(rikTablePart, Create<TOrvelRenderTablePart>);
  RegisterRenderItemClass(rikTableRow, Create<TOrvelRenderTableRow>);
  RegisterRenderItemClass(rikFlex, Create<TOrvelRenderFlex>);
  RegisterRenderItemClass(rikImage, Create<TOrvelRenderImage>);
  RegisterRenderItemClass(rikInput, Create<TOrvelRenderInput>);
  RegisterRenderItemClass(rikGrid, Create<TOrvelRenderGrid>);
  // These factories return a block box, not a general render item, so they are kept apart from the
  // registry.
  TOrvelRenderBlock::BlockContextClass = CreateBlock<TOrvelRenderBlockContext>;
  TOrvelRenderBlock::InlineContextClass = CreateBlock<TOrvelRenderInlineContext>;
}

}  // namespace orvel
