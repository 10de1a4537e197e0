#pragma once
// Orvel.HtmlView: the HTML view that forms place, with its page source as lines. Windows only.
#include <string>
#include <vector>

#include "engine/view/HtmlViewBase.h"

namespace orvel {

class TOrvelHtmlView : public TOrvelHtmlViewBase {
 public:
  using TOrvelHtmlViewBase::TOrvelHtmlViewBase;

  // The HTML source; setting it copies the lines and reloads the page.
  std::vector<std::string> Lines() { return GetCore().GetLines(); }
  void SetLines(std::vector<std::string> lines) { GetCore().SetLines(std::move(lines)); }
};

}  // namespace orvel
