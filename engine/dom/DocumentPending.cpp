// The document's pointer, keyboard, focus and selection operations that the view calls, until the
// document's input handling lands. Until then each answers as a page without interactive content
// does: nothing is under the pointer or focused, and nothing is selected.
#include "engine/dom/Document.h"

#include "engine/dom/Element.h"

namespace orvel {

bool TOrvelDocument::OnMouseOver(float /*x*/, float /*y*/, float /*clientX*/, float /*clientY*/) { return false; }
bool TOrvelDocument::OnMouseLeave() { return false; }
bool TOrvelDocument::OnLButtonDown(float /*x*/, float /*y*/, float /*clientX*/, float /*clientY*/) { return false; }
bool TOrvelDocument::OnLButtonUp(float /*x*/, float /*y*/, float /*clientX*/, float /*clientY*/) { return false; }
bool TOrvelDocument::OnDoubleClick() { return false; }
bool TOrvelDocument::OnMouseMove(float /*x*/, float /*y*/) { return false; }
bool TOrvelDocument::OnMouseWheel(float /*x*/, float /*y*/, int32_t /*delta*/) { return false; }
bool TOrvelDocument::OnKeyDown(uint16_t /*key*/, uint32_t /*shift*/) { return false; }
bool TOrvelDocument::OnTextInput(std::string_view /*text*/) { return false; }
bool TOrvelDocument::FocusNext() { return false; }
bool TOrvelDocument::FocusPrevious() { return false; }

void TOrvelDocument::StartSelection(float /*x*/, float /*y*/) {}
bool TOrvelDocument::ExtendSelection(float /*x*/, float /*y*/) { return false; }
bool TOrvelDocument::SelectWordAt(float /*x*/, float /*y*/) { return false; }
bool TOrvelDocument::ExtendWordSelection(float /*x*/, float /*y*/) { return false; }
void TOrvelDocument::EndSelection() {}
void TOrvelDocument::SelectAll() {}
void TOrvelDocument::ClearSelection() {}
bool TOrvelDocument::HasSelection() const { return false; }
std::string TOrvelDocument::GetSelectedText() const { return {}; }

}  // namespace orvel
