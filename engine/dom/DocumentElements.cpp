// Orvel.Document: the element list, queries, batched updates and the refresh.
#include <algorithm>
#include <exception>
#include <unordered_set>
#include <utility>

#include "engine/base/FlagScope.h"
#include "engine/base/StringId.h"
#include "engine/css/CssSelector.h"
#include "engine/css/CssTokenizer.h"
#include "engine/css/Stylesheet.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/dom/HtmlTag.h"
#include "engine/layout/tree/RenderItem.h"

namespace orvel {
namespace {

// An element made for an anonymous box of the table fix-up or of layout: it has a parent but is
// not among its children, and the refresh makes the boxes and their elements anew. Known by the mark
// its maker sets, never by its tag name, which a page's own element may share.
bool IsAnonymousElement(const TOrvelElement& element) {
  const TOrvelHtmlTag* tag = element.AsHtmlTag();
  return tag != nullptr && tag->IsAnonymous();
}

// The node of the tree of children that the node goes with: itself, or for the element of an
// anonymous box the nearest node it hangs below that is not one. Those elements are no children of
// their parents, so a walk of the children never meets them, yet they go with the node they hang
// below, and the pointer may be over one.
const TOrvelElement* InChildTree(const TOrvelElement* node) {
  while (node != nullptr && IsAnonymousElement(*node)) node = node->GetParent();
  return node;
}

// A ::before/::after element or a node inside one.
bool IsInGeneratedContent(const TOrvelElement* node) {
  for (; node != nullptr; node = node->GetParent()) {
    if (node->IsPseudoElement()) return true;
  }
  return false;
}

}  // namespace

// The lists of nodes.

void TOrvelNodeList::DeleteFrom(size_t index) {
  if (index >= FSize) return;
  // Dropped from the list first: a node's destructor never finds itself in it. Their handles stay
  // where they were, past the end, until each is deleted (in the order they were taken): a node's
  // destructor adds no node to a list. The generated nodes they own go first, while every node
  // whose children are read still lives.
  const size_t end = FSize;
  FSize = index;
  for (size_t i = index; i < end; ++i) {
    if (At(i).Node->MayOwnGenerated()) DeleteOwnedGenerated(*At(i).Node);
  }
  for (size_t i = index; i < end; ++i) delete At(i).Node;
}

void TOrvelNodeList::MoveFirstToEnd(size_t count) {
  if (count == 0 || count >= FSize) return;
  const auto reverse = [this](size_t first, size_t last) {
    while (first < last) std::swap(At(first++), At(--last));
  };
  reverse(0, count);
  reverse(count, FSize);
  reverse(0, FSize);
}

// The element list.

TOrvelElement* TOrvelDocument::AddElement(std::unique_ptr<TOrvelElement> element) {
  if (element == nullptr) return nullptr;
  Elements.push_back(std::move(element));
  return Elements.back().get();
}

void TOrvelDocument::ListGeneratedOwner(TOrvelElement* owner) {
  const size_t listed = GeneratedOwners.size();
  if (listed >= kAlwaysListedOwners && listed * kNodesPerListedOwner >= Elements.size()) {
    GeneratedOwnersUnlisted = true;
    GeneratedOwners.Clear();
    return;
  }
  GeneratedOwners.push_back(owner);
}

void TOrvelDocument::ForEachGenerated(const std::function<void(TOrvelElement& node)>& visit) const {
  ForEachGeneratedOwner(
      [&](TOrvelElement* owner) { ForEachOwnedGenerated(*owner, [&](TOrvelElement* node) { visit(*node); }); });
}

void TOrvelDocument::RemoveElement(TOrvelElement* element, TOrvelPointerOnRemoval pointer) {
  RemoveElements({&element, 1}, pointer);
}

void TOrvelDocument::RemoveElements(std::span<TOrvelElement* const> elements, TOrvelPointerOnRemoval pointer) {
  // Generated content removes what it held before, mostly nothing: no set to build then.
  if (elements.empty()) return;
  // Every node of the subtrees, walked with an explicit stack. A node already off the page is no
  // longer the page's to remove: it waits to be freed already.
  std::unordered_set<const TOrvelElement*> removed;
  std::vector<TOrvelElement*> pending;
  // The generated nodes among those named: leaving their parents, they leave their owners.
  std::vector<TOrvelElement*> leaving;
  for (TOrvelElement* element : elements) {
    if (element == nullptr || element->IsOffPage()) continue;
    pending.push_back(element);
    if (element->IsGeneratedNode()) leaving.push_back(element);
  }
  std::sort(leaving.begin(), leaving.end());
  leaving.erase(std::unique(leaving.begin(), leaving.end()), leaving.end());
  DeferredReleases.Reserve(leaving.size());  // then no node is lost half-way
  bool registered = false;                   // a registered node is among them, not only generated ones
  while (!pending.empty()) {
    TOrvelElement* node = pending.back();
    pending.pop_back();
    if (node->IsOffPage() || !removed.insert(node).second) continue;
    node->SetOffPage();
    registered = registered || !node->IsGeneratedNode();
    // The render tree may still draw the node while its parent's blocks move on.
    node->CountValuesLink();
    pending.insert(pending.end(), node->GetChildren().begin(), node->GetChildren().end());
  }
  if (removed.empty()) return;
  TakeInteractionOff(removed, pointer);
  for (TOrvelElement* node : leaving) DeferredReleases.push_back(std::unique_ptr<TOrvelElement>(node));
  // The generated nodes inside them stay with their owners. The elements of the anonymous boxes
  // below them go along: left in the list, they would outlive the nodes they hang below. (Those
  // below generated nodes alone wait for the refresh that makes every anonymous box anew.)
  if (registered) {
    Elements.MoveTo(DeferredReleases, [&](TOrvelElement& element) {
      if (!removed.contains(InChildTree(&element))) return false;
      element.SetOffPage();
      return true;
    });
  }
}

// The lifetime rule. A node taken off the page (removed, its parent given a text, or dropped by a
// refresh with the generated content and anonymous boxes it makes anew) stays good until the
// outermost call of the document that began while it was on the page has returned: a batch (from
// BeginUpdate to the EndUpdate that closes it), a refresh, a layout, a pointer or key event, with
// everything that call calls back into the host. The render tree built before it left must be gone
// as well. Only then is it freed, here, and nowhere else while the document lives. So a caller
// deep in a call (the element a click is offered to, a hover chain, a host's handler that keeps an
// element it looked up) may go on reading what it holds after the host changed the page; it must
// not go on working with it as a node of the page (IsOffPage says which it is), and a host's
// handle to such a node is good to the end of that outermost call, no longer. A newcomer adding a
// call back into the host runs it inside a TCallScope and, after it, goes on only with what is
// still on the page.

TOrvelDocument::TCallScope::TCallScope(TOrvelDocument& document)
    : FDocument(document), FExceptions(std::uncaught_exceptions()) {
  ++document.CallDepth;
}

TOrvelDocument::TCallScope::~TCallScope() noexcept(false) {
  // Still counted while the host is told: what the host calls then runs inside this call.
  if (FDocument.CallDepth == 1 && std::uncaught_exceptions() == FExceptions) {
    try {
      FDocument.EndOutermostCall();
    } catch (...) {
      --FDocument.CallDepth;
      throw;
    }
  }
  --FDocument.CallDepth;
}

void TOrvelDocument::EndOutermostCall() {
  if (UpdateCount > 0) return;  // the batch the host holds open is the outermost call
  TellAndRelease();
}

void TOrvelDocument::TellAndRelease() {
  // The host may change the page again as it hears: what that takes off the page is told and
  // freed in turn.
  while (!LeftWithThePage.empty()) {
    const std::vector<TOrvelElement*> left = std::exchange(LeftWithThePage, {});
    if (Container == nullptr) continue;
    for (TOrvelElement* element : left) Container->MouseEvent(element, mekLeave);
  }
  ValuesKeptToCallEnd.clear();
  const size_t count = std::exchange(UnreferencedReleases, 0);
  if (count == 0) return;
  DeferredReleases.MoveFirstToEnd(count);
  DeleteNodes(DeferredReleases, DeferredReleases.size() - count);
}

void TOrvelDocument::RenderTreeReleased() {
  MoveInteractionOffDeferred();
  UnreferencedReleases = DeferredReleases.size();
}

void TOrvelDocument::ReleaseDeferred() {
  RenderTreeReleased();
  TellAndRelease();
}

void TOrvelDocument::DeleteNodes(TOrvelNodeList& nodes, size_t index) {
  // Mostly no owner leaves: a look at each node first, and a search of the list only for those
  // that do.
  std::vector<const TOrvelElement*> leaving;
  if (!GeneratedOwners.empty()) {  // (empty when unlisted)
    for (size_t i = index; i < nodes.size(); ++i) {
      const TOrvelElement* node = nodes[i].get();
      if (node->MayOwnGenerated() && !node->IsGeneratedNode()) leaving.push_back(node);
    }
  }
  if (!leaving.empty()) {
    std::sort(leaving.begin(), leaving.end());
    GeneratedOwners.EraseIf(
        [&](const TOrvelElement* owner) { return std::binary_search(leaving.begin(), leaving.end(), owner); });
  }
  nodes.DeleteFrom(index);
}

void TOrvelDocument::MoveInteractionOffDeferred() {
  // Mostly none of them is reached: a look at each node first, and the set only when one is.
  const TOrvelElement* const references[] = {InChildTree(Hovered),      InChildTree(Pressed),
                                             InChildTree(Focused),      InChildTree(SelectionStart),
                                             InChildTree(SelectionEnd), InChildTree(WordAnchor)};
  bool reached = false;
  const auto note = [&](const TOrvelElement* node) {
    reached = reached || std::find(std::begin(references), std::end(references), node) != std::end(references) ||
              (!SelectedElements.empty() && SelectedElements.contains(node));
  };
  DeferredReleases.ForEach([&](const TOrvelOwnedNode node) {
    note(node.get());
    ForEachOwnedGenerated(*node, note);
  });
  if (!reached) return;
  std::unordered_set<const TOrvelElement*> removed;
  const auto insert = [&](const TOrvelElement* node) { removed.insert(node); };
  DeferredReleases.ForEach([&](const TOrvelOwnedNode node) {
    insert(node.get());
    ForEachOwnedGenerated(*node, insert);
  });
  // A pointer over the render tree built before the removal reached them: it is still over the
  // page there.
  TakeInteractionOff(removed, TOrvelPointerOnRemoval::MovesUp);
}

void TOrvelDocument::TakeInteractionOff(const std::unordered_set<const TOrvelElement*>& removed,
                                        TOrvelPointerOnRemoval pointer) {
  const auto goes = [&](const TOrvelElement* node) { return node != nullptr && removed.contains(InChildTree(node)); };
  if (pointer == TOrvelPointerOnRemoval::Leaves) {
    if (goes(Hovered)) LeaveHovered(TTellHost::AtCallEnd);
    if (goes(Pressed)) DropPressed();
  } else {
    // Hover and press were set on the chain up from the node: the nearest ancestor that stays holds
    // them too, and takes the reference, so that leaving it clears the chain.
    for (TOrvelElement** reference : {&Hovered, &Pressed}) {
      while (goes(*reference)) *reference = (*reference)->GetParent();
    }
  }
  for (TOrvelElement** reference : {&Focused, &SelectionStart, &SelectionEnd, &WordAnchor}) {
    if (goes(*reference)) *reference = nullptr;
  }
  if (!SelectedElements.empty()) std::erase_if(SelectedElements, goes);
}

// Queries.

TOrvelElement* TOrvelDocument::GetElementById(std::string_view id) const {
  if (id.empty()) return nullptr;
  const int32_t atom = InternName(id);
  for (const auto& element : Elements) {
    if (element->GetIdAtom() == atom) return element.get();
  }
  return nullptr;
}

TOrvelElement* TOrvelDocument::GetElementByIdOrName(std::string_view text) const {
  if (TOrvelElement* found = GetElementById(text)) return found;
  for (const auto& element : Elements) {
    if (element->GetAttribute("name", "") == text) return element.get();
  }
  return nullptr;
}

std::vector<TOrvelElement*> TOrvelDocument::QuerySelectorAll(std::string_view selectorText) const {
  std::vector<TOrvelElement*> result;
  if (Root == nullptr || selectorText.empty()) return result;
  const TOrvelCssTokenList tokens = TokenizeCss(selectorText, kCssBuildComponentValues);
  const TOrvelCssSelectorList selectors = ParseSelectorList(tokens, 0, QuirksMode == 1);
  if (selectors.empty()) return result;
  Elements.ForEach([&](const TOrvelOwnedNode element) {
    if (!IsAnonymousElement(*element) && element->MatchSelectorList(selectors, false) != 0)
      result.push_back(element.get());
  });
  return result;
}

void TOrvelDocument::SetElementText(TOrvelElement* element, std::string_view text) {
  if (element == nullptr || element->IsOffPage()) return;
  const TCallScope call(*this);
  element->SetText(text);
  Changed();
}

// Batched updates and the refresh.

void TOrvelDocument::EndUpdate() {
  // The batch's end is the end of a call: what the batch took off the page goes after it.
  const TCallScope call(*this);
  --UpdateCount;
  if (UpdateCount != 0 || !UpdatePending) return;
  UpdatePending = false;
  Refresh();
}

void TOrvelDocument::Changed() {
  if (Refreshing) return;
  if (UpdateCount != 0)
    UpdatePending = true;
  else
    Refresh();
}

void TOrvelDocument::Refresh() {
  const TCallScope call(*this);
  Rebuild(false);
}

void TOrvelDocument::Rebuild(bool keepInteraction) {
  BoxTreeWanted = false;
  if (Root == nullptr) return;
  const TOrvelFlagScope refreshing(Refreshing);

  // The old render tree goes first; with it the last references to the nodes removed since it was
  // built, which go at the end of the call.
  for (const auto& element : Elements) element->ClearRenderItems();
  ForEachGenerated([](TOrvelElement& node) { node.ClearRenderItems(); });
  ReleaseRenderTree(std::move(RootItem), RenderArena);
  InkIndex.Clear();
  FixedBoxes.clear();
  TableItems.clear();
  RenderTreeReleased();

  if (keepInteraction)
    KeepInteractionOnPage();
  else
    ResetInteractionState();

  // Generated content and anonymous boxes are made anew: every ::before/::after element leaves its
  // owner (the cascade makes those of the rules that still match), and the elements of anonymous
  // boxes go. A caller may still be handling an event on one of them, so they are freed by the
  // next refresh.
  ForEachGeneratedOwner([&](TOrvelElement* owner) {
    for (size_t i = 0; i < owner->GetChildren().size();) {
      TOrvelElement* child = owner->GetChildren()[i];
      if (!child->IsGeneratedNode()) {
        ++i;
        continue;
      }
      DeferredReleases.Reserve(1);  // then the node is never lost
      if (owner->RemoveChild(child)) {
        child->SetOffPage();
        ForEachOwnedGenerated(*child, [](TOrvelElement* node) { node->SetOffPage(); });
        DeferredReleases.push_back(std::unique_ptr<TOrvelElement>(child));
      } else {
        ++i;
      }
    }
  });
  Elements.MoveTo(DeferredReleases, [](TOrvelElement& element) {
    if (!IsAnonymousElement(element)) return false;
    element.SetOffPage();
    return true;
  });

  for (const auto& element : Elements) {
    element->FreeUsedSelectors();
    element->ClearStyle();
    element->FreeCounters();
  }
  // The last author's sheet lives until the new cascade has run, so that no rule made meanwhile
  // stands where one of its rules stood (the lists of matched rules, and the sharing keys through
  // them, name rules by their addresses); it then goes, unless it serves again.
  TLastAuthorSheet last{std::exchange(AuthorSheet, std::make_unique<TOrvelStylesheet>()), std::exchange(CssTexts, {})};
  const auto letGo = [&] {
    if (last.Sheet != nullptr) ForgetRulesOf(*last.Sheet);
    last.Sheet.reset();
  };
  try {
    ApplyStyles(false, &last);
  } catch (...) {
    letGo();
    throw;
  }
  letGo();
  BuildRenderTree();
  if (keepInteraction) {
    // The selection's text nodes again: a display that changed hides or shows some. The host is
    // not told: the page did not change, and the rebuild is part of the layout it asked for.
    UpdateSelectedElements();
    return;
  }
  if (OnRefreshed) OnRefreshed(*this);
}

void TOrvelDocument::ForgetRulesOf(const TOrvelStylesheet& sheet) {
  const auto forget = [](TOrvelElement* node) { node->FreeUsedSelectors(); };
  DeferredReleases.ForEach([&](const TOrvelOwnedNode node) {
    forget(node.Node);
    ForEachOwnedGenerated(*node, forget);
  });
  std::unordered_set<const TOrvelCssSelector*> rules;
  rules.reserve(sheet.Selectors.size());
  for (const auto& selector : sheet.Selectors) rules.insert(selector.get());
  const auto gone =
      UsedSelectorLists.Naming([&](const TOrvelCssSelector* selector) { return rules.contains(selector); });
  // The keys name the lists by their addresses: they go first.
  StyleSharing.ForgetKeys([&](const TOrvelSharingKey& key) {
    return gone.contains(static_cast<const TOrvelUsedSelectorLists::TList*>(key.Rules));
  });
  UsedSelectorLists.Free(gone);
}

void TOrvelDocument::KeepInteractionOnPage() {
  // Hover and press were set on the whole chain up from the element: the nearest element of the
  // page's own holds them already and takes the reference. Focus and the selection on a node that
  // goes with the tree go too.
  const auto goes = [](const TOrvelElement* element) {
    return element != nullptr && (IsInGeneratedContent(element) || IsAnonymousElement(*element));
  };
  for (TOrvelElement** reference : {&Hovered, &Pressed}) {
    while (goes(*reference)) *reference = (*reference)->GetParent();
  }
  if (goes(Focused)) {
    Focused->SetPseudoClass(osid_focus, false);
    Focused->OnBlur();
    Focused = nullptr;
  }
  if (goes(SelectionStart) || goes(SelectionEnd) || goes(WordAnchor)) TOrvelDocument::ClearSelection();
}

void TOrvelDocument::ResetInteractionState() {
  // Hover, active and focus leave the elements with the references, so that none stays styled.
  LeaveHovered(TTellHost::AtCallEnd);
  DropPressed();
  if (Focused != nullptr) {
    Focused->SetPseudoClass(osid_focus, false);
    Focused->OnBlur();
  }
  Focused = nullptr;
  // The selection's fields only, without the virtual call: a reset is no clearing by the user.
  TOrvelDocument::ClearSelection();
}

}  // namespace orvel
