#pragma once
// Orvel.ElTextInput: the editable text fields: single-line inputs (no type, or text, password,
// search, email, url, tel, number) and text areas.
//
// Shells for now: the tag factory makes them, and they behave as plain elements with tag; editing
// and drawing come with the text fields.
#include "engine/dom/HtmlTag.h"

namespace orvel {

class TOrvelElTextBase : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
};

class TOrvelElTextInput : public TOrvelElTextBase {
 public:
  using TOrvelElTextBase::TOrvelElTextBase;
};

class TOrvelElTextArea : public TOrvelElTextBase {
 public:
  using TOrvelElTextBase::TOrvelElTextBase;
};

}  // namespace orvel
