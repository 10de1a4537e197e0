#pragma once
// Orvel.ElText: the word nodes (TOrvelElText) and white-space nodes (TOrvelElSpace) that hold the
// text of a document. Each is a leaf whose computed display is inline-text, so the cascade and the
// structural selectors pass over it.
//
// This is the part the element classes need (the text, the kind, the text content); the styling,
// measuring and drawing of text come with the document's text handling.
#include <string>
#include <string_view>

#include "engine/dom/Element.h"

namespace orvel {

class TOrvelElText : public TOrvelElement {
 public:
  TOrvelElText(std::string_view text, TOrvelDocument* document);

  std::string Text;  // the piece as the splitter gave it

  bool IsText() const override { return true; }
  void AppendTextContent(std::string& text) const override { text += Text; }
  std::string GetText() const override { return Text; }
};

class TOrvelElSpace : public TOrvelElText {
 public:
  using TOrvelElText::TOrvelElText;

  bool IsSpace() const override { return true; }
};

}  // namespace orvel
