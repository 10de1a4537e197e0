#include "tools/layout-dump/LayoutDump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/StrUtils.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/layout/RenderTable.h"
#include "engine/layout/TableGrid.h"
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

// A col or colgroup element's span attribute, 1 when it has none, clamped as the table does.
int64_t SpanOf(const TOrvelElement& element) {
  int64_t span = 1;
  const std::string text = TrimChars(element.GetAttribute("span", ""), " \n\r\t\f");
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), span);
  if (error != std::errc() || end != text.data() + text.size()) span = 1;
  return std::clamp<int64_t>(span, 1, TOrvelTableGrid::kMaxColSpan);
}

// The table columns first...last (counted as colspan counts) that a col or colgroup element stands
// for, and its table element; false when it is not one of a table's.
bool ColumnRange(const TOrvelElement& element, const TOrvelElement*& table, int64_t& first, int64_t& last) {
  const bool isGroup = element.GetTagName() == "colgroup";
  const TOrvelElement* group = isGroup ? &element : element.GetParent();
  if (group == nullptr || group->GetTagName() != "colgroup" || group->GetParent() == nullptr) return false;
  table = group->GetParent();
  int64_t column = 0;
  for (const TOrvelElement* other : table->GetChildren()) {
    if (other->GetTagName() != "colgroup") continue;
    int64_t groupColumns = 0;
    bool hasCols = false;
    for (const TOrvelElement* col : other->GetChildren()) {
      if (col->GetTagName() != "col") continue;
      hasCols = true;
      if (col == &element) {
        first = column + groupColumns;
        last = first + SpanOf(*col) - 1;
        return true;
      }
      groupColumns += SpanOf(*col);
    }
    if (!hasCols) groupColumns = SpanOf(*other);
    if (other == &element) {
      first = column;
      last = column + groupColumns - 1;
      return groupColumns > 0;
    }
    column += groupColumns;
  }
  return false;
}

// The rectangle of a col or colgroup element: its columns across the table's rows, in page
// coordinates. A run of columns that the grid keeps as one record is split evenly.
std::optional<TOrvelPosition> ColumnBox(const TOrvelElement& element) {
  const TOrvelElement* tableElement = nullptr;
  int64_t first = 0;
  int64_t last = 0;
  if (!ColumnRange(element, tableElement, first, last)) return std::nullopt;
  for (TOrvelRenderItem* item : tableElement->GetRenderItems()) {
    const auto* table = dynamic_cast<const TOrvelRenderTable*>(item);
    if (table == nullptr || table->Grid == nullptr) continue;
    const auto columns = table->Grid->Columns();
    const auto rows = table->Grid->Rows();
    if (columns.empty() || rows.empty()) return std::nullopt;
    // The left and right edge of table column n; a run's columns share its width evenly.
    const auto bounds = [&columns](int64_t n) {
      int64_t start = 0;
      for (const TOrvelTableColumn& column : columns) {
        if (n < start + column.Span) {
          const float width = column.Width / static_cast<float>(column.Span);
          const float left = column.Left + width * static_cast<float>(n - start);
          return std::pair(left, left + width);
        }
        start += column.Span;
      }
      const float end = columns.back().Left + columns.back().Width;
      return std::pair(end, end);
    };
    const TOrvelPoint origin = PageContentOrigin(*table);
    const float left = bounds(first).first;
    const float right = std::max(bounds(last).second, left);
    return TOrvelPosition::Create(origin.X + left, origin.Y + rows.front().Top, right - left,
                                  rows.back().Bottom - rows.front().Top);
  }
  return std::nullopt;
}

// Adds, for every in-flow block that an inline box holds (in it or in inline boxes inside it), the
// band that the block takes across its containing block: the block's border box from top to bottom,
// as wide as the content box the block stands in. The browser counts that band in the inline box's
// rectangle, as the anonymous block around the block belongs to the inline box.
template <class TAdd>
void AddBlocksInside(const TOrvelElement& inlineBox, const TAdd& add) {
  for (const TOrvelElement* child : inlineBox.GetChildren()) {
    const TOrvelCssProperties* css = child->GetCss();
    if (css == nullptr) continue;
    if (css->Display == dispInline) {
      AddBlocksInside(*child, add);
      continue;
    }
    const TOrvelRenderItem* block = child->GetRenderItem();
    if (block == nullptr || block->Parent == nullptr || !child->IsBlockLevel() || css->Float != efNone ||
        css->Position == posAbsolute || css->Position == posFixed)
      continue;
    const TOrvelPosition border = BorderBox(*block);
    const TOrvelPoint origin = PageContentOrigin(*block->Parent);
    add(TOrvelPosition::Create(origin.X, border.Y, block->Parent->Pos.Width, border.Height));
  }
}

}  // namespace

TOrvelPoint PageContentOrigin(const TOrvelRenderItem& item) { return item.PageContentOrigin(false); }

std::optional<TOrvelPosition> ElementPageBox(const TOrvelElement& element) {
  const uint8_t display = element.GetCss() != nullptr ? element.GetCss()->Display : uint8_t{dispNone};
  if (display == dispTableColumn || display == dispTableColumnGroup) return ColumnBox(element);
  std::optional<TOrvelPosition> result;
  const auto add = [&result](const TOrvelPosition& box) { result = result ? Union(*result, box) : box; };
  std::vector<TOrvelPosition> fragments;
  // An inline box split around the blocks inside it has one box per piece between them.
  const bool split = element.GetRenderItems().size() > 1;
  for (TOrvelRenderItem* item : element.GetRenderItems()) {
    // A line break that ended its line was taken off it, where it keeps its place and height.
    if (item->Collapsed && !element.IsLineBreak()) continue;
    if (element.IsLineBreak()) {
      // No width, as high as the font's content area, on its line's baseline: the breaks a line
      // keeps and the one taken off its end alike.
      const TOrvelCssProperties& css = item->Css();
      TOrvelPosition box = BorderBox(*item);
      box.Width = 0;
      box.Height = css.FontMetrics.Height;
      box.Y -= css.FontMetrics.Ascent;
      add(box);
      continue;
    }
    if (item->Css().Display != dispInline) {
      add(BorderBox(*item));
      continue;
    }
    // A piece that holds nothing and has no padding or border on its sides shows nothing, so the
    // browser makes no rectangle of it (margins alone do not count).
    if (split && item->Paddings.Horizontal() + item->Borders.Horizontal() == 0 &&
        std::all_of(item->Children.begin(), item->Children.end(), [](const auto& child) { return child->Collapsed; }))
      continue;
    // Fragments are margin boxes counted from the parent's content box; the left margin is on the
    // first only, the right one on the last.
    const TOrvelPoint origin = item->Parent != nullptr ? PageContentOrigin(*item->Parent) : TOrvelPoint();
    fragments.clear();
    item->GetFragmentRects(fragments);
    if (fragments.empty() && item->Children.empty() && item->Css().Display == dispInline) {
      // An empty inline box (an anchor) lies on no line: a point where its content would start.
      add(TOrvelPosition::Create(origin.X + item->Pos.X, origin.Y + item->Pos.Y, 0, 0));
      continue;
    }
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
  if (split) AddBlocksInside(element, add);
  return result;
}

std::string LayoutDumpJson(const TOrvelDocument& document, float viewportWidth, float viewportHeight) {
  std::string out = "{\n  \"viewport\": ";
  AppendNumber(out, viewportWidth);
  out += ",\n  \"viewport_height\": ";
  AppendNumber(out, viewportHeight);
  out += ",\n  \"content\": [";
  AppendNumber(out, document.ContentWidth);
  out += ", ";
  AppendNumber(out, document.GetContentHeight());
  out += "],\n  \"boxes\": {";
  bool firstBox = true;
  if (document.Root != nullptr) AppendBoxes(*document.Root, out, firstBox);
  out += firstBox ? "}\n}\n" : "\n  }\n}\n";
  return out;
}

}  // namespace orvel
