#pragma once
// Orvel.ElMisc: element classes that only translate presentational attributes, act on a click or
// feed the document, and the tagless script, style, comment and CDATA nodes.
#include <string>
#include <string_view>

#include "engine/dom/Element.h"

namespace orvel {

// A comment: it keeps its text, takes part in no cascade and makes no box, but counts as a child
// for the structural pseudo-classes.
class TOrvelElComment : public TOrvelElement {
 public:
  using TOrvelElement::TOrvelElement;

  std::string Text;

  void AppendData(std::string_view text) override { Text += text; }
  bool IsComment() const override { return true; }
  void AppendTextContent(std::string& text) const override { text += Text; }
  std::unique_ptr<TOrvelRenderItem> CreateRenderItem(TOrvelRenderItem* /*parentItem*/) override { return nullptr; }
};

}  // namespace orvel
