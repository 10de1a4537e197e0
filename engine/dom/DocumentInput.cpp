// Orvel.Document: pointer, keyboard, focus and text selection. The view turns its messages into
// these calls; the document hit-tests the render tree, keeps hover, press and focus with their
// pseudo-classes, routes keys and typed text to the focused element, and keeps a selection over the
// page's word nodes.
#include <algorithm>
#include <utility>

#include "engine/base/StringId.h"
#include "engine/dom/Document.h"
#include "engine/dom/ElTextInput.h"
#include "engine/dom/Element.h"
#include "engine/layout/tree/RenderItem.h"

namespace orvel {
namespace {

// element is node or one of node's ancestors.
bool IsSelfOrAncestor(const TOrvelElement* element, const TOrvelElement* node) {
  return node != nullptr && (element == node || node->HasAncestor(element));
}

int32_t TextLength(const TOrvelElement& element) { return static_cast<int32_t>(element.GetText().size()); }

}  // namespace

// --- Pointer ---

bool TOrvelDocument::OnMouseOver(float x, float y, float clientX, float clientY) {
  if (Root == nullptr || RootItem == nullptr) return false;
  const TCallScope call(*this);
  TOrvelElement* p = RootItem->ElementAtPoint(x, y, clientX, clientY, nullptr);
  const bool changed = HoverElement(p);
  // The cursor of what the pointer is over now: nothing, when the host's handler took the page
  // from under it.
  if (Container != nullptr)
    Container->SetCursor(p != nullptr && p == Hovered ? std::string_view(p->GetCss()->Cursor) : "auto");
  return changed;
}

bool TOrvelDocument::HoverElement(TOrvelElement* element) {
  if (element == Hovered) return false;
  const TCallScope call(*this);
  bool changed = false;
  if (TOrvelElement* const old = Hovered) {
    // Up to the first ancestor that stays in the hovered chain: it and those above keep hover, and
    // it is what is hovered while the host hears of the leave.
    TOrvelElement* kept = old;
    for (; kept != nullptr && !IsSelfOrAncestor(kept, element); kept = kept->GetParent()) {
      const bool hover = kept->SetPseudoClass(osid_hover, false);
      const bool active = kept->SetPseudoClass(osid_active, false);
      changed = changed || hover || active;
    }
    Hovered = kept;
    const bool onPage = element != nullptr && !element->IsOffPage();
    if (Container != nullptr) Container->MouseEvent(old, mekLeave);
    // The host's handler may have changed the page: the pointer enters only what it still holds,
    // from the hover the page holds now. After a refresh or a removal under the pointer nothing is
    // hovered until the pointer moves again. (Over the render tree built before a removal, the
    // pointer may enter what the host had taken off the page before: the tree still shows it.)
    if (Hovered != kept || (onPage && element->IsOffPage())) element = nullptr;
  }
  if (element != nullptr) {
    for (TOrvelElement* e = element; e != nullptr && !IsSelfOrAncestor(e, Hovered); e = e->GetParent())
      changed = e->SetPseudoClass(osid_hover, true) || changed;
    // Hovered while the host hears of it: a change the handler makes leaves it as it leaves any.
    Hovered = element;
    if (Container != nullptr) Container->MouseEvent(element, mekEnter);
  }
  if (changed && Root != nullptr) UpdateDynamicStyles(*Root);
  return changed;
}

bool TOrvelDocument::OnMouseLeave() {
  if (Root == nullptr || RootItem == nullptr) return false;
  const TCallScope call(*this);
  const bool hover = LeaveHovered(TTellHost::Now);
  // After the host's handler: the press it did not end.
  const bool press = DropPressed();
  if (Container != nullptr) Container->SetCursor("auto");
  if (hover || press) UpdateDynamicStyles(*Root);
  return hover || press;
}

bool TOrvelDocument::LeaveHovered(TTellHost tell) {
  TOrvelElement* const old = std::exchange(Hovered, nullptr);
  if (old == nullptr) return false;
  const bool changed = old->OnMouseLeave();
  if (Container == nullptr) return changed;
  if (tell == TTellHost::Now)
    Container->MouseEvent(old, mekLeave);
  else
    LeftWithThePage.push_back(old);
  return changed;
}

bool TOrvelDocument::DropPressed() {
  TOrvelElement* const old = std::exchange(Pressed, nullptr);
  return old != nullptr && old->OnLButtonUp(false);
}

bool TOrvelDocument::OnLButtonDown(float x, float y, float clientX, float clientY) {
  if (Root == nullptr || RootItem == nullptr) return false;
  const TCallScope call(*this);
  TOrvelElement* p = RootItem->ElementAtPoint(x, y, clientX, clientY, nullptr);
  PressX = x;
  PressY = y;
  if (p == nullptr || !p->CanFocus()) SetFocusedElement(nullptr);
  // A press while another is held (its release never came: the window lost the pointer) ends that
  // one first, without a click, as its release would have: otherwise its elements stayed active
  // with nothing left to take it off them.
  bool changed = p != Pressed && DropPressed();
  changed = (p != nullptr && p->OnLButtonDown()) || changed;
  Pressed = p;
  if (changed) UpdateDynamicStyles(*Root);
  return changed;
}

bool TOrvelDocument::OnLButtonUp(float x, float y, float clientX, float clientY) {
  if (Root == nullptr || RootItem == nullptr) return false;
  const TCallScope call(*this);
  TOrvelElement* p = RootItem->ElementAtPoint(x, y, clientX, clientY, nullptr);
  const bool isClick =
      p != nullptr && Pressed != nullptr && (p == Pressed || p->HasAncestor(Pressed) || Pressed->HasAncestor(p));
  bool changed = p != nullptr && p->OnLButtonUp(isClick);
  // The click's handlers may have changed the page: a press still held is one the page still has
  // (a removal or a refresh let go of any other).
  if (Pressed != nullptr && Pressed != p) changed = Pressed->OnLButtonUp(false) || changed;
  Pressed = nullptr;
  if (changed) UpdateDynamicStyles(*Root);
  return changed;
}

bool TOrvelDocument::CancelPress() {
  if (Root == nullptr || RootItem == nullptr) return false;
  const TCallScope call(*this);
  const bool changed = DropPressed();
  if (changed) UpdateDynamicStyles(*Root);
  return changed;
}

bool TOrvelDocument::OnMouseWheel(float x, float y, int32_t delta) {
  if (Root == nullptr || RootItem == nullptr) return false;
  const TCallScope call(*this);
  TOrvelElement* p = RootItem->ElementAtPoint(x, y, x, y, nullptr);
  return p != nullptr && p->OnMouseWheel(delta);
}

// --- Keyboard and focus ---

bool TOrvelDocument::OnDoubleClick() {
  const TCallScope call(*this);
  return Focused != nullptr && Focused->OnDoubleClick();
}
bool TOrvelDocument::OnMouseMove(float x, float y) {
  const TCallScope call(*this);
  return Focused != nullptr && Focused->OnMouseMove(x, y);
}
bool TOrvelDocument::OnKeyDown(uint16_t key, uint32_t shift) {
  const TCallScope call(*this);
  return Focused != nullptr && Focused->OnKeyDown(key, shift);
}
bool TOrvelDocument::OnTextInput(std::string_view text) {
  const TCallScope call(*this);
  return Focused != nullptr && Focused->OnTextInput(text);
}

void TOrvelDocument::SetFocusedElement(TOrvelElement* element) {
  if (element == Focused) return;
  // The focus styles the element's own subtree, and where a rule tests it on another element than
  // the one it styles, the element's siblings and what they hold too: the subtree of its parent is
  // everything such a rule can reach.
  const bool stylesOthers = TestsPseudoClassOnOthers(osid_focus);
  const auto restyle = [&](TOrvelElement& changed) {
    TOrvelElement* parent = changed.GetParent();
    UpdateDynamicStyles(stylesOthers && parent != nullptr ? *parent : changed);
  };
  if (Focused != nullptr) {
    Focused->SetPseudoClass(osid_focus, false);
    Focused->OnBlur();
    restyle(*Focused);
  }
  Focused = element;
  if (element != nullptr) {
    element->SetPseudoClass(osid_focus, true);
    element->OnFocus();
    restyle(*element);
  }
}

bool TOrvelDocument::FocusNext() {
  const size_t count = Elements.size();
  if (count == 0) return false;
  size_t start = 0;
  if (Focused != nullptr) {
    const auto found =
        std::find_if(Elements.begin(), Elements.end(), [this](const auto& e) { return e.get() == Focused; });
    if (found != Elements.end()) start = static_cast<size_t>(found - Elements.begin()) + 1;
  }
  // From start to the end, then around from the first up to start.
  for (size_t step = 0; step < count; ++step) {
    TOrvelElement* candidate = Elements[(start + step) % count].get();
    if (candidate->CanFocus()) {
      SetFocusedElement(candidate);
      return true;
    }
  }
  return false;
}

bool TOrvelDocument::FocusPrevious() {
  const size_t count = Elements.size();
  if (count == 0) return false;
  size_t start = count - 1;
  if (Focused != nullptr) {
    const auto found =
        std::find_if(Elements.begin(), Elements.end(), [this](const auto& e) { return e.get() == Focused; });
    if (found != Elements.end()) start = (static_cast<size_t>(found - Elements.begin()) + count - 1) % count;
  }
  for (size_t step = 0; step < count; ++step) {
    TOrvelElement* candidate = Elements[(start + count - step) % count].get();
    if (candidate->CanFocus()) {
      SetFocusedElement(candidate);
      return true;
    }
  }
  return false;
}

bool TOrvelDocument::GetCaretPosition(float& x, float& y, float& height) const {
  auto* field = dynamic_cast<TOrvelElTextBase*>(Focused);
  return field != nullptr && field->GetCaretPosition(x, y, height);
}

// --- Text selection ---

int32_t TOrvelDocument::GetTextOffsetAt(const TOrvelElement* element, float x) const {
  if (element == nullptr || Container == nullptr) return 0;
  const TOrvelRenderItem* item = element->GetRenderItem();
  const TOrvelElement* parent = element->GetParent();
  if (item == nullptr || parent == nullptr || parent->GetCss() == nullptr || parent->GetCss()->Font == 0) return 0;
  // Row groups and rows are passed over as by every other sum of positions.
  const float left = item->PageContentOrigin(true).X;
  return Container->TextIndexAtX(element->GetText(), parent->GetCss()->Font, x - left);
}

void TOrvelDocument::StartSelection(float x, float y, float /*clientX*/, float /*clientY*/) {
  if (Root == nullptr || RootItem == nullptr) return;
  TOrvelElement* e = RootItem->TextElementAt(x, y);
  if (e == nullptr) e = RootItem->NearestTextElement(x, y);
  SelectionStart = e;
  SelectionEnd = nullptr;
  SelectionStartOffset = 0;
  SelectionEndOffset = 0;
  SelectedElements.clear();
  Selecting = true;
  if (e != nullptr) SelectionStartOffset = GetTextOffsetAt(e, x);
}

bool TOrvelDocument::ExtendSelection(float x, float y, float /*clientX*/, float /*clientY*/) {
  if (!Selecting || SelectionStart == nullptr || Root == nullptr || RootItem == nullptr) return false;
  TOrvelElement* e = RootItem->TextElementAt(x, y);
  if (e == nullptr) e = RootItem->NearestTextElement(x, y);
  if (e == nullptr) return false;
  const int32_t offset = GetTextOffsetAt(e, x);
  if (e == SelectionEnd && offset == SelectionEndOffset) return false;
  SelectionEnd = e;
  SelectionEndOffset = offset;
  UpdateSelectedElements();
  return true;
}

bool TOrvelDocument::SelectWordAt(float x, float y) {
  if (Root == nullptr || RootItem == nullptr) return false;
  TOrvelElement* e = RootItem->TextElementAt(x, y);
  if (e == nullptr || e->IsSpace()) return false;
  ClearSelection();
  SelectionStart = e;
  SelectionEnd = e;
  SelectionStartOffset = 0;
  SelectionEndOffset = TextLength(*e);
  WordAnchor = e;
  Selecting = true;
  SelectedElements.insert(e);
  return true;
}

bool TOrvelDocument::ExtendWordSelection(float x, float y, float /*clientX*/, float /*clientY*/) {
  if (!Selecting || WordAnchor == nullptr || Root == nullptr || RootItem == nullptr) return false;
  TOrvelElement* e = RootItem->TextElementAt(x, y);
  if (e == nullptr) e = RootItem->NearestTextElement(x, y);
  if (e == nullptr) return false;
  const auto indexOf = [this](const TOrvelElement* element) {
    return std::find_if(Elements.begin(), Elements.end(), [element](const auto& e) { return e.get() == element; });
  };
  const auto at = indexOf(e);
  const auto anchor = indexOf(WordAnchor);
  if (at == Elements.end() || anchor == Elements.end()) return false;
  if (at < anchor) {
    SelectionStart = e;
    SelectionEnd = WordAnchor;
  } else {
    SelectionStart = WordAnchor;
    SelectionEnd = e;
  }
  SelectionStartOffset = 0;
  SelectionEndOffset = TextLength(*SelectionEnd);
  UpdateSelectedElements();
  return true;
}

void TOrvelDocument::SelectAll() {
  const auto isText = [](const TOrvelOwnedNode& e) { return e->IsText(); };
  const auto first = std::find_if(Elements.begin(), Elements.end(), isText);
  const auto last = std::find_if(Elements.rbegin(), Elements.rend(), isText);
  if (first == Elements.end() || first->get() == last->get()) return;
  SelectionStart = first->get();
  SelectionStartOffset = 0;
  SelectionEnd = last->get();
  SelectionEndOffset = TextLength(*SelectionEnd);
  UpdateSelectedElements();
}

void TOrvelDocument::ClearSelection() {
  SelectedElements.clear();
  SelectionStart = nullptr;
  SelectionEnd = nullptr;
  SelectionStartOffset = 0;
  SelectionEndOffset = 0;
  SelectionStartIndex = -1;
  SelectionEndIndex = -1;
  Selecting = false;
  WordAnchor = nullptr;
}

void TOrvelDocument::UpdateSelectedElements() {
  SelectedElements.clear();
  if (SelectionStart == nullptr || SelectionEnd == nullptr) return;
  int32_t start = -1;
  int32_t end = -1;
  for (size_t i = 0; i < Elements.size(); ++i) {
    if (Elements[i].get() == SelectionStart) start = static_cast<int32_t>(i);
    if (Elements[i].get() == SelectionEnd) end = static_cast<int32_t>(i);
  }
  if (start < 0 || end < 0) return;
  SelectionStartIndex = start;
  SelectionEndIndex = end;
  for (int32_t i = std::min(start, end); i <= std::max(start, end); ++i) {
    const TOrvelElement& element = *Elements[static_cast<size_t>(i)];
    const TOrvelElement* parent = element.GetParent();
    if (element.IsText() && parent != nullptr && parent->GetCss() != nullptr && parent->GetCss()->Display != dispNone)
      SelectedElements.insert(&element);
  }
}

bool TOrvelDocument::GetSelectionRange(const TOrvelElement* element, int32_t& start, int32_t& end) const {
  start = 0;
  end = 0;
  if (element == nullptr || !SelectedElements.contains(element) || SelectionStart == nullptr || SelectionEnd == nullptr)
    return false;
  const int32_t length = TextLength(*element);
  if (SelectionStart == SelectionEnd) {
    if (element != SelectionStart) {
      end = length;
      return end > 0;
    }
    start = std::min(SelectionStartOffset, SelectionEndOffset);
    end = std::max(SelectionStartOffset, SelectionEndOffset);
    return start != end;
  }
  // The end that comes first in document order starts the range.
  const bool reversed = SelectionEndIndex < SelectionStartIndex;
  const TOrvelElement* first = reversed ? SelectionEnd : SelectionStart;
  const int32_t firstOffset = reversed ? SelectionEndOffset : SelectionStartOffset;
  const TOrvelElement* last = reversed ? SelectionStart : SelectionEnd;
  const int32_t lastOffset = reversed ? SelectionStartOffset : SelectionEndOffset;
  if (element == first) {
    start = firstOffset;
    end = length;
  } else if (element == last) {
    end = lastOffset;
  } else {
    end = length;
  }
  return start < end;
}

TOrvelElement* TOrvelDocument::FindBlockAncestor(const TOrvelElement* element) {
  for (TOrvelElement* e = element != nullptr ? element->GetParent() : nullptr; e != nullptr; e = e->GetParent()) {
    if (e->IsBlockLevel()) return e;
  }
  return nullptr;
}

std::string TOrvelDocument::GetSelectedText() const {
  std::string text;
  const TOrvelElement* previousBlock = nullptr;
  for (const TOrvelOwnedNode& element : Elements) {
    int32_t start = 0;
    int32_t end = 0;
    if (!element->IsText() || !GetSelectionRange(element.get(), start, end)) continue;
    const TOrvelElement* block = FindBlockAncestor(element.get());
    if (previousBlock != nullptr && previousBlock != block && !text.empty() && text.back() != '\n') text += '\n';
    previousBlock = block;
    const std::string own = element->GetText();
    const size_t to = std::min(static_cast<size_t>(end), own.size());
    if (start == 0 && to == own.size()) {
      element->AppendTextContent(text);
    } else if (static_cast<size_t>(start) < to) {
      text.append(own, static_cast<size_t>(start), to - static_cast<size_t>(start));
    }
  }
  return text;
}

}  // namespace orvel
