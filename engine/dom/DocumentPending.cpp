// The document operations that the view calls and whose bodies come with the document's building,
// queries, layout entry and input handling. Until then each answers as a document without content
// does: nothing is built, laid out or drawn, nothing is under the pointer or focused, and nothing is
// selected. Each body goes when its operation lands.
#include "engine/dom/Document.h"

#include "engine/dom/Element.h"

namespace orvel {

std::unique_ptr<TOrvelDocument> TOrvelDocument::CreateFromHtml(std::string_view /*html*/, TOrvelContainer* container,
                                                               std::string_view /*userAgentCss*/,
                                                               std::string_view /*userCss*/) {
  return std::make_unique<TOrvelDocument>(container);
}

float TOrvelDocument::Layout(float /*width*/) { return 0; }
void TOrvelDocument::Draw(TOrvelDC /*dc*/, float /*x*/, float /*y*/, const TOrvelPosition* /*clip*/) {}
bool TOrvelDocument::UpdateMedia() { return false; }
void TOrvelDocument::Refresh() {}
TOrvelElement* TOrvelDocument::GetElementByIdOrName(std::string_view /*text*/) const { return nullptr; }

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
