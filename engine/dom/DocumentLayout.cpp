// The document's layout and drawing entry points and the anonymous table-box fix-up.
#include <algorithm>
#include <string>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/dom/HtmlTag.h"
#include "engine/dom/RenderItem.h"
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

float TOrvelDocument::Layout(float width) {
  if (Root == nullptr || RootItem == nullptr) return 0;
  if (Container == nullptr) throw EOrvelNoContainer();
  ++LayoutGeneration;
  const TOrvelPosition viewport = Container->GetViewport();
  TOrvelContainingBlock cb;
  cb.Width = TOrvelSizeValue::Create(width, skAbsolute);
  cb.Height = TOrvelSizeValue::Create(viewport.Height, skAbsolute);
  const float result = RootItem->PlaceAndLayout(0, 0, cb, nullptr, false);
  // Every layout starts a new list, so a page that lost its fixed boxes keeps none.
  FixedBoxes.clear();
  if (RootItem->CollectPositioned()) RootItem->LayoutPositioned(0);
  TOrvelSize extent;
  RootItem->MeasureScrollExtent(extent, 0, 0);
  ContentWidth = extent.Width;
  ContentHeight = extent.Height;
  return result;
}

void TOrvelDocument::Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip) {
  if (Root == nullptr || RootItem == nullptr) return;
  Root->Draw(dc, x, y, clip, RootItem.get());
  RootItem->Paint(dc, x, y, clip, true);
}

TOrvelElement* TOrvelDocument::CreateAnonymousElement(TOrvelElement& parent, std::string_view name) {
  std::unique_ptr<TOrvelHtmlTag> element = TOrvelHtmlTag::CreateAnonymous(parent, "display:" + std::string(name));
  if (name == "table-cell") element->SetTagName("table_cell");
  return AddElement(std::move(element));
}

void TOrvelDocument::FixAnonymousTableBoxes() {
  size_t before = 0;
  do {
    before = TableItems.size();
    // Each pass walks the items the list held when it started.
    for (size_t i = 0, n = TableItems.size(); i < n; ++i) {
      const uint8_t display = TableItems[i]->Css().Display;
      if (display == dispInlineTable || display == dispTable)
        WrapChildren(*TableItems[i], dispTableRowGroup, "table-row-group");
    }
    for (size_t i = 0, n = TableItems.size(); i < n; ++i) {
      TOrvelRenderItem& item = *TableItems[i];
      if (!IsRowGroupDisplay(item.Css().Display)) continue;
      if (item.Parent != nullptr && item.Parent->Css().Display != dispInlineTable)
        WrapInAnonymousParent(item, dispTable, "table");
      WrapChildren(item, dispTableRow, "table-row");
    }
    for (size_t i = 0, n = TableItems.size(); i < n; ++i) {
      TOrvelRenderItem& item = *TableItems[i];
      if (item.Css().Display != dispTableRow) continue;
      WrapInAnonymousParent(item, dispTableRowGroup, "table-row-group");
      WrapChildren(item, dispTableCell, "table-cell");
    }
    for (size_t i = 0, n = TableItems.size(); i < n; ++i) {
      if (TableItems[i]->Css().Display == dispTableCell)
        WrapInAnonymousParent(*TableItems[i], dispTableRow, "table-row");
    }
  } while (TableItems.size() != before);
  TableItems.clear();
}

void TOrvelDocument::WrapChildren(TOrvelRenderItem& item, uint8_t wanted, std::string_view name) {
  std::vector<std::unique_ptr<TOrvelRenderItem>>& children = item.Children;
  std::vector<size_t> run;  // indices of the children in the open run, ascending
  const auto wrapRun = [&]() {
    TOrvelElement* element = CreateAnonymousElement(*item.Element, name);
    const TOrvelRenderItemKind kind = wanted == dispTableCell  ? rikBlock
                                      : wanted == dispTableRow ? rikTableRow
                                                               : rikTablePart;
    std::unique_ptr<TOrvelRenderItem> box = CreateRenderItemOfKind(kind, *element);
    for (const size_t index : run) box->AddChild(std::move(children[index]));
    std::erase(children, nullptr);
    box->Parent = &item;
    AddTableItem(box.get());
    const size_t at = std::min(run.front(), children.size());
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), std::move(box));
    run.clear();
    return at;
  };
  for (size_t i = 0; i < children.size(); ++i) {
    const TOrvelElement& element = *children[i]->Element;
    const uint8_t display = element.GetCss()->Display;
    if (HasWantedDisplay(display, wanted)) {
      if (!run.empty()) i = wrapRun();
      continue;
    }
    if (run.empty() && element.IsIgnorable()) continue;
    // A table's captions and column boxes stay where they are, without closing the run of rows.
    if (wanted == dispTableRowGroup &&
        (display == dispTableCaption || display == dispTableColumn || display == dispTableColumnGroup))
      continue;
    run.push_back(i);
  }
  if (!run.empty()) wrapRun();
}

void TOrvelDocument::WrapInAnonymousParent(TOrvelRenderItem& item, uint8_t wanted, std::string_view name) {
  TOrvelRenderItem* parent = item.Parent;
  if (parent == nullptr || HasWantedDisplay(parent->Css().Display, wanted)) return;
  std::vector<std::unique_ptr<TOrvelRenderItem>>& siblings = parent->Children;
  const auto found =
      std::find_if(siblings.begin(), siblings.end(),
                   [&item](const std::unique_ptr<TOrvelRenderItem>& child) { return child.get() == &item; });
  if (found == siblings.end()) return;
  // The siblings that go along: white space and boxes of the item's own display.
  const uint8_t display = item.Css().Display;
  const auto goesAlong = [display](const TOrvelRenderItem& sibling) {
    return sibling.Element->IsIgnorable() || sibling.Css().Display == display;
  };
  size_t first = static_cast<size_t>(found - siblings.begin());
  size_t last = first;
  while (first > 0 && goesAlong(*siblings[first - 1])) --first;
  while (last + 1 < siblings.size() && goesAlong(*siblings[last + 1])) ++last;

  TOrvelElement* element = CreateAnonymousElement(*parent->Element, name);
  const TOrvelRenderItemKind kind = wanted == dispTable || wanted == dispInlineTable ? rikTable
                                    : wanted == dispTableRow                         ? rikTableRow
                                                                                     : rikTablePart;
  std::unique_ptr<TOrvelRenderItem> box = CreateRenderItemOfKind(kind, *element);
  for (size_t i = first; i <= last; ++i) box->AddChild(std::move(siblings[i]));
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(first),
                 siblings.begin() + static_cast<std::ptrdiff_t>(last) + 1);
  box->Parent = parent;
  AddTableItem(box.get());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(first), std::move(box));
}

}  // namespace orvel
