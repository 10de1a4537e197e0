#pragma once
// Orvel.ElInput: the form controls that the engine draws itself: check boxes, radio buttons,
// labels, buttons and input buttons (submit, button, reset).
//
// Shells for now: the tag factory makes them by tag and input type, and they behave as plain
// elements with tag; drawing and clicks come with the form controls.
#include "engine/dom/HtmlTag.h"

namespace orvel {

class TOrvelElCheckbox : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
};

class TOrvelElRadio : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
};

class TOrvelElLabel : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
};

class TOrvelElButton : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
};

class TOrvelElInputButton : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
};

}  // namespace orvel
