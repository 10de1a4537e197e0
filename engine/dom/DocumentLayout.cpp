// The document's layout and drawing entry points and the anonymous table-box fix-up.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/base/WorkCounters.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/dom/HtmlTag.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/paint/Container.h"

namespace orvel {
namespace {

bool IsRowGroupDisplay(uint8_t display) {
  return display == dispTableRowGroup || display == dispTableHeaderGroup || display == dispTableFooterGroup;
}

// True when a box of this display is what the fix-up wants: a header or footer group counts as a
// row group.
bool HasWantedDisplay(uint8_t display, uint8_t wanted) {
  return display == wanted || (wanted == dispTableRowGroup && IsRowGroupDisplay(display));
}

}  // namespace

// One pass of the fix-up over the table boxes. It knows where each child sits among its siblings,
// so that wrapping a box finds it without searching them, and wrapping leaves the places of the
// boxes it took along empty (nullptr) instead of moving the siblings after them up: those close up
// once, when the pass ends or before a box's children are walked. Wrapping the boxes of a long
// child list one by one therefore costs each box its own work, not the length of the list.
class TOrvelWrapPass {
  // Drops the emptied places of a list of children.
  static void EraseEmptied(TOrvelRenderItemList& children) {
    children.erase(std::remove(children.begin(), children.end(), nullptr), children.end());
  }

 public:
  static constexpr size_t kNotFound = static_cast<size_t>(-1);

  // The index of item among parent's children; kNotFound when it is not among them.
  size_t IndexOf(TOrvelRenderItem& parent, const TOrvelRenderItem& item) {
    auto [at, isNew] = FParents.try_emplace(&parent);
    if (isNew) {
      for (size_t i = 0; i < parent.Children.size(); ++i) {
        ++OrvelWork.TableFixSteps;
        if (parent.Children[i] != nullptr) at->second.emplace(parent.Children[i].get(), i);
      }
    }
    const auto found = at->second.find(&item);
    return found == at->second.end() ? kNotFound : found->second;
  }

  // Closes up the places emptied among parent's children and forgets their indices.
  void CloseUp(TOrvelRenderItem& parent) {
    if (FParents.erase(&parent) > 0) EraseEmptied(parent.Children);
  }

  void CloseUpAll() {
    for (auto& [parent, index] : FParents) EraseEmptied(parent->Children);
    FParents.clear();
  }

 private:
  std::unordered_map<TOrvelRenderItem*, std::unordered_map<const TOrvelRenderItem*, size_t>> FParents;
};

float TOrvelDocument::Layout(float width) {
  // A call: the rebuild frees nothing before the layout ends, nor does a write to the values
  // release the block a box of the layout is reading.
  const TCallScope call(*this);
  if (BoxTreeWanted) Rebuild(true);
  LayoutWanted = false;
  if (Root == nullptr || RootItem == nullptr) {
    // Nothing is laid out, and nothing of an earlier layout stays for the view to scroll by or
    // paint: the page is as a fresh one without a box.
    ContentWidth = 0;
    ContentHeight = 0;
    FixedBoxes.clear();
    InkIndex.Clear();
    return 0;
  }
  if (Container == nullptr) throw EOrvelNoContainer();
  // The lines the layout makes belong to the render tree.
  const TOrvelNodeArena::TScope inArena(RenderArena);
  ++LayoutGeneration;
  const TOrvelPosition viewport = Container->GetViewport();
  TOrvelContainingBlock cb;
  cb.Width = TOrvelSizeValue::Create(width, skAbsolute);
  cb.Height = TOrvelSizeValue::Create(viewport.Height, skAbsolute);
  const float result = RootItem->PlaceAndLayout(0, 0, cb, nullptr, false);
  // Every layout starts a new list, so a page that lost its fixed boxes keeps none.
  FixedBoxes.clear();
  // The positioned boxes, the extent and the ink in one walk of the tree where no box is absolute
  // or fixed, else the extent and the ink in one walk after the positioned pass; with the caches
  // off, in a walk each, as a check of the shared walks.
  TOrvelSize extent;
  if (OrvelCachesEnabled) {
    InkIndex.Clear();
    if (RootItem->CollectMeasureAndUpdateInk(extent, InkIndex)) {
      RootItem->LayoutPositioned(0);
      extent = {};
      InkIndex.Clear();
      RootItem->MeasureAndUpdateInk(extent, InkIndex);
    }
  } else {
    if (RootItem->CollectPositioned()) RootItem->LayoutPositioned(0);
    RootItem->MeasureScrollExtent(extent, 0, 0);
    UpdateInk();
  }
  ContentWidth = extent.Width;
  ContentHeight = extent.Height;
  return result;
}

void TOrvelDocument::UpdateInk() {
  InkIndex.Clear();
  if (RootItem != nullptr) RootItem->UpdateInkOverflow(InkIndex);
}

void TOrvelDocument::Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip) {
  if (Root == nullptr || RootItem == nullptr) return;
  InkToNarrow.clear();  // left by a frame that did not finish, whose boxes may be gone
  Root->Draw(dc, x, y, clip, RootItem.get());
  RootItem->Paint(dc, x, y, clip, true);
  if (!InkToNarrow.empty()) {
    RootItem->NarrowInk(InkToNarrow, InkIndex);
    InkToNarrow.clear();
  }
}

TOrvelElement* TOrvelDocument::CreateAnonymousElement(TOrvelElement& parent, std::string_view name) {
  std::unique_ptr<TOrvelHtmlTag> element = TOrvelHtmlTag::CreateAnonymous(parent, "display:" + std::string(name));
  if (name == "table-cell") element->SetTagName("table_cell");
  return AddElement(std::move(element));
}

void TOrvelDocument::FixAnonymousTableBoxes() {
  size_t before = 0;
  TOrvelWrapPass pass;
  do {
    before = TableItems.size();
    // Each pass walks the items the list held when it started.
    for (size_t i = 0, n = TableItems.size(); i < n; ++i) {
      const uint8_t display = TableItems[i]->Css().Display;
      if (display == dispInlineTable || display == dispTable)
        WrapChildren(*TableItems[i], dispTableRowGroup, "table-row-group", pass);
    }
    pass.CloseUpAll();
    for (size_t i = 0, n = TableItems.size(); i < n; ++i) {
      TOrvelRenderItem& item = *TableItems[i];
      if (!IsRowGroupDisplay(item.Css().Display)) continue;
      if (item.Parent != nullptr && item.Parent->Css().Display != dispInlineTable)
        WrapInAnonymousParent(item, dispTable, "table", pass);
      WrapChildren(item, dispTableRow, "table-row", pass);
    }
    pass.CloseUpAll();
    for (size_t i = 0, n = TableItems.size(); i < n; ++i) {
      TOrvelRenderItem& item = *TableItems[i];
      if (item.Css().Display != dispTableRow) continue;
      WrapInAnonymousParent(item, dispTableRowGroup, "table-row-group", pass);
      WrapChildren(item, dispTableCell, "table-cell", pass);
    }
    pass.CloseUpAll();
    for (size_t i = 0, n = TableItems.size(); i < n; ++i) {
      if (TableItems[i]->Css().Display == dispTableCell)
        WrapInAnonymousParent(*TableItems[i], dispTableRow, "table-row", pass);
    }
    pass.CloseUpAll();
  } while (TableItems.size() != before);
  TableItems.clear();
}

void TOrvelDocument::WrapChildren(TOrvelRenderItem& item, uint8_t wanted, std::string_view name, TOrvelWrapPass& pass) {
  pass.CloseUp(item);
  // The children again, with each run in an anonymous box that takes the place of the run's first
  // child; the children that a run passes over (captions, columns) stay where they are, after it.
  TOrvelRenderItemList children = std::move(item.Children);
  item.Children.clear();
  TOrvelRenderItemList run;
  size_t runAt = 0;  // where the run's box goes in item.Children
  const auto wrapRun = [&]() {
    TOrvelElement* element = CreateAnonymousElement(*item.Element, name);
    const TOrvelRenderItemKind kind = wanted == dispTableCell  ? rikBlock
                                      : wanted == dispTableRow ? rikTableRow
                                                               : rikTablePart;
    std::unique_ptr<TOrvelRenderItem> box = CreateRenderItemOfKind(kind, *element);
    for (std::unique_ptr<TOrvelRenderItem>& child : run) box->AddChild(std::move(child));
    box->Parent = &item;
    AddTableItem(box.get());
    item.Children[runAt] = std::move(box);
    run.clear();
  };
  for (std::unique_ptr<TOrvelRenderItem>& child : children) {
    ++OrvelWork.TableFixSteps;
    const TOrvelElement& element = *child->Element;
    const uint8_t display = element.GetCss()->Display;
    const bool stays = HasWantedDisplay(display, wanted) || (run.empty() && element.IsIgnorable()) ||
                       // A table's captions and column boxes stay where they are, without closing the run of rows.
                       (wanted == dispTableRowGroup &&
                        (display == dispTableCaption || display == dispTableColumn || display == dispTableColumnGroup));
    if (HasWantedDisplay(display, wanted) && !run.empty()) wrapRun();
    if (stays) {
      item.Children.push_back(std::move(child));
      continue;
    }
    if (run.empty()) {
      runAt = item.Children.size();
      item.Children.push_back(nullptr);
    }
    run.push_back(std::move(child));
  }
  if (!run.empty()) wrapRun();
}

void TOrvelDocument::WrapInAnonymousParent(TOrvelRenderItem& item, uint8_t wanted, std::string_view name,
                                           TOrvelWrapPass& pass) {
  TOrvelRenderItem* parent = item.Parent;
  if (parent == nullptr || HasWantedDisplay(parent->Css().Display, wanted)) return;
  TOrvelRenderItemList& siblings = parent->Children;
  const size_t at = pass.IndexOf(*parent, item);
  if (at == TOrvelWrapPass::kNotFound) return;
  // The siblings that go along: white space and boxes of the item's own display. An emptied place
  // belongs to a box already wrapped, and ends the run.
  const uint8_t display = item.Css().Display;
  const auto goesAlong = [display](const std::unique_ptr<TOrvelRenderItem>& sibling) {
    ++OrvelWork.TableFixSteps;
    return sibling != nullptr && (sibling->Element->IsIgnorable() || sibling->Css().Display == display);
  };
  size_t first = at;
  size_t last = at;
  while (first > 0 && goesAlong(siblings[first - 1])) --first;
  while (last + 1 < siblings.size() && goesAlong(siblings[last + 1])) ++last;

  TOrvelElement* element = CreateAnonymousElement(*parent->Element, name);
  const TOrvelRenderItemKind kind = wanted == dispTable || wanted == dispInlineTable ? rikTable
                                    : wanted == dispTableRow                         ? rikTableRow
                                                                                     : rikTablePart;
  std::unique_ptr<TOrvelRenderItem> box = CreateRenderItemOfKind(kind, *element);
  for (size_t i = first; i <= last; ++i) box->AddChild(std::move(siblings[i]));
  box->Parent = parent;
  AddTableItem(box.get());
  siblings[first] = std::move(box);
}

}  // namespace orvel
