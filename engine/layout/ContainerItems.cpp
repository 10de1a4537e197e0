#include "engine/layout/ContainerItems.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/base/CssLength.h"
#include "engine/dom/Document.h"
#include "engine/dom/HtmlTag.h"

namespace orvel {
namespace {

using TItemList = TOrvelRenderItemList;

// Prepares box with parent as its parent and answers what stands in its place.
std::unique_ptr<TOrvelRenderItem> Prepared(std::unique_ptr<TOrvelRenderItem> box, TOrvelRenderItem& parent) {
  box->Parent = &parent;
  if (std::unique_ptr<TOrvelRenderItem> replacement = box->Prepare()) return replacement;
  return box;
}

// A new anonymous "display: block" box whose element hangs below parentElement.
std::unique_ptr<TOrvelRenderItem> AnonymousBlock(TOrvelDocument& document, TOrvelElement& parentElement) {
  TOrvelElement* anonymous = document.AddElement(TOrvelHtmlTag::CreateAnonymous(parentElement, "display: block"));
  return std::make_unique<TOrvelRenderBlock>(anonymous);
}

}  // namespace

void PrepareContainerItems(TOrvelRenderBlock& container) {
  TOrvelDocument* document = container.Element->GetDocument();
  TItemList children = std::move(container.Children);
  container.Children.clear();
  TItemList items;
  TItemList run;  // consecutive text runs

  // Trailing spaces are dropped, and a run of spaces alone makes no item.
  const auto closeRun = [&]() {
    while (!run.empty() && run.back()->Element->IsSpace()) run.pop_back();
    if (run.empty()) return;
    std::unique_ptr<TOrvelRenderItem> block = AnonymousBlock(*document, *container.Element);
    for (std::unique_ptr<TOrvelRenderItem>& text : run) block->AddChild(std::move(text));
    items.push_back(Prepared(std::move(block), container));
    run.clear();
  };

  for (std::unique_ptr<TOrvelRenderItem>& child : children) {
    if (document == nullptr) {
      items.push_back(Prepared(std::move(child), container));
      continue;
    }
    if (child->Css().Display == dispInlineText) {
      // White space never starts a run.
      if (!run.empty() || !child->Element->IsWhiteSpace()) run.push_back(std::move(child));
      continue;
    }
    closeRun();
    if (child->Element->IsBlockLevel()) {
      items.push_back(Prepared(std::move(child), container));
      continue;
    }
    TOrvelElement& childElement = *child->Element;
    std::unique_ptr<TOrvelRenderItem> block = AnonymousBlock(*document, childElement);
    block->AddChild(Prepared(std::move(child), container));
    items.push_back(Prepared(std::move(block), container));
  }
  closeRun();

  for (std::unique_ptr<TOrvelRenderItem>& item : items) container.AddChild(std::move(item));
  container.Element->AddRenderItem(&container);
}

}  // namespace orvel

namespace orvel {

float GapSize(const TOrvelCssLength& gap) {
  if (gap.IsKeyword() || gap.Value() < 0) return 0;
  return gap.Value();
}

}  // namespace orvel
