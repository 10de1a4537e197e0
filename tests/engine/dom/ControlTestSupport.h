#pragma once
// Pages with replaced elements and form controls on the fixed-metric test host (every character
// 1 em wide, a 16 px font 16 px high), and what their drawing leaves on its recording canvas.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/testing/doubles/TestContainer.h"
#include "tests/engine/dom/DomTestSupport.h"

namespace orvel {

// A host without a canvas of its own, as any host but the product's: the controls draw nothing.
class TCanvaslessHost : public TOrvelTestContainer {
 public:
  TOrvelCanvas* GetCanvas() override { return nullptr; }
};

// A built page on a host of type THost.
template <typename THost = TOrvelTestContainer>
class TControlPage {
 public:
  // The images are registered with the host before the page is built.
  explicit TControlPage(std::string_view html,
                        std::initializer_list<std::pair<std::string_view, TOrvelTestImage>> images = {}) {
    for (const auto& [url, image] : images) Host.AddImage(url, image);
    Document = TOrvelDocument::CreateFromHtml(html, &Host, "", "");
  }

  // The first element that the query finds, as T; fails loudly when there is none of that class.
  template <typename T>
  T& Get(std::string_view query) const {
    const std::vector<TOrvelElement*> found = Document->QuerySelectorAll(query);
    T* element = found.empty() ? nullptr : dynamic_cast<T*>(found.front());
    if (element == nullptr) {
      std::fprintf(stderr, "no element of the class matches %.*s\n", static_cast<int>(query.size()), query.data());
      std::abort();
    }
    return *element;
  }

  // The canvas lines of one Draw of element in a box at pos with the paddings; the log is emptied
  // first.
  std::vector<std::string> Draw(TOrvelElement& element, const TOrvelPosition& pos, const TOrvelMargins& paddings = {}) {
    TOrvelRenderItem item(&element);
    item.Pos = pos;
    item.Paddings = paddings;
    item.Borders = {};
    Host.Canvas().ClearLog();
    element.Draw(0, 0, 0, nullptr, &item);
    return Host.Canvas().TakeLog();
  }

  TTestBoxClasses Classes;
  THost Host;
  std::unique_ptr<TOrvelDocument> Document;
};

// The lines joined by "\n", for comparisons that show the whole drawing on failure.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace orvel
