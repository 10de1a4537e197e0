#include "tools/layout-dump/LayoutDump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/dom/RenderItem.h"
#include "platform/json/JsonText.h"

namespace orvel {
namespace {

TOrvelPosition BorderBox(const TOrvelRenderItem& item) {
  const TOrvelPoint origin = PageContentOrigin(item);
  return TOrvelPosition::Create(origin.X - item.Paddings.Left - item.Borders.Left,
                                origin.Y - item.Paddings.Top - item.Borders.Top,
                                item.Pos.Width + item.Paddings.Horizontal() + item.Borders.Horizontal(),
                                item.Pos.Height + item.Paddings.Vertical() + item.Borders.Vertical());
}

TOrvelPosition Union(const TOrvelPosition& a, const TOrvelPosition& b) {
  const float left = std::min(a.X, b.X);
  const float top = std::min(a.Y, b.Y);
  return TOrvelPosition::Create(left, top, std::max(a.Right(), b.Right()) - left,
                                std::max(a.Bottom(), b.Bottom()) - top);
}

void AppendNumber(std::string& out, float value) {
  // JSON has no NaN or infinity; such a box can only mismatch.
  if (!std::isfinite(value)) value = 1e9f;
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  out.append(text, error == std::errc() ? end : text);
}

// Elements in document order.
void AppendBoxes(const TOrvelElement& element, std::string& out, bool& firstBox) {
  if (element.GetIdAtom() != -1) {
    out += firstBox ? "\n    " : ",\n    ";
    firstBox = false;
    out += platform::QuoteJsonString(element.GetAttribute("id", ""));
    out += ": ";
    if (const std::optional<TOrvelPosition> box = ElementPageBox(element)) {
      out += '[';
      const float values[] = {box->X, box->Y, box->Width, box->Height};
      for (size_t i = 0; i < 4; ++i) {
        if (i > 0) out += ", ";
        AppendNumber(out, values[i]);
      }
      out += ']';
    } else {
      out += "null";
    }
  }
  for (const TOrvelElement* child : element.GetChildren()) AppendBoxes(*child, out, firstBox);
}

}  // namespace

TOrvelPoint PageContentOrigin(const TOrvelRenderItem& item) { return item.PageContentOrigin(false); }

std::optional<TOrvelPosition> ElementPageBox(const TOrvelElement& element) {
  std::optional<TOrvelPosition> result;
  const auto add = [&result](const TOrvelPosition& box) { result = result ? Union(*result, box) : box; };
  std::vector<TOrvelPosition> fragments;
  for (TOrvelRenderItem* item : element.GetRenderItems()) {
    if (item->Collapsed) continue;
    if (item->Css().Display != dispInline) {
      add(BorderBox(*item));
      continue;
    }
    // Fragments are margin boxes counted from the parent's content box; the left margin is on the
    // first only, the right one on the last.
    const TOrvelPoint origin = item->Parent != nullptr ? PageContentOrigin(*item->Parent) : TOrvelPoint();
    fragments.clear();
    item->GetFragmentRects(fragments);
    for (size_t i = 0; i < fragments.size(); ++i) {
      TOrvelMargins margins = item->Margins;
      if (i > 0) margins.Left = 0;
      if (i + 1 < fragments.size()) margins.Right = 0;
      TOrvelPosition fragment = fragments[i];
      fragment.Deflate(margins);
      fragment.X += origin.X;
      fragment.Y += origin.Y;
      add(fragment);
    }
  }
  return result;
}

std::string LayoutDumpJson(const TOrvelDocument& document, float viewportWidth, float viewportHeight) {
  std::string out = "{\n  \"viewport\": ";
  AppendNumber(out, viewportWidth);
  out += ",\n  \"viewport_height\": ";
  AppendNumber(out, viewportHeight);
  out += ",\n  \"boxes\": {";
  bool firstBox = true;
  if (document.Root != nullptr) AppendBoxes(*document.Root, out, firstBox);
  out += firstBox ? "}\n}\n" : "\n  }\n}\n";
  return out;
}

}  // namespace orvel
