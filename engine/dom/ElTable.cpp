/*
 * Turns the presentational attributes of tables, rows and cells into styles. ParseAttributes on a
 * table keeps its rules (lower-cased), cellpadding and border attributes as strings. Each cell
 * later finds its nearest table ancestor and reads those strings to add its own padding and border
 * declarations. So a table's fields have to be set before its cells add their declarations.
 */
#include "engine/dom/ElTable.h"

#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"

namespace orvel {

bool TOrvelElTable::AppendChild(TOrvelElement* child) {
  if (child == nullptr) return false;
  switch (child->GetTagId()) {
    case osid_caption:
    case osid_colgroup:
    case osid_tbody:
    case osid_tfoot:
    case osid_thead:
    case osid_style:
    case osid_script:
    case osid_form:
    case osid_template:
      return TOrvelHtmlTag::AppendChild(child);
    case osid_input:
      // An input stays only when its type is hidden in any ASCII case, such as "HIDDEN"; a text
      // input is refused like any other unlisted child.
      return AsciiSameText(child->GetAttribute("type", ""), "hidden") && TOrvelHtmlTag::AppendChild(child);
    default:
      return false;
  }
}

void TOrvelElTable::ParseAttributes() {
  Rules = AsciiLowerCase(GetAttribute("rules", ""));
  CellPadding = GetAttribute("cellpadding", "");
  BorderAttr = GetAttribute("border", "");
  // The three fields are set before the base call, so declarations added from inside that call
  // already see them.
  TOrvelHtmlTag::ParseAttributes();
}

void TOrvelElTable::AddPresentationalDeclarations() {
  AddPositiveLengthProperty(osid_width, GetAttribute("width", ""));
  AddLengthProperty(osid_height, GetAttribute("height", ""));
  AddPixelProperty(osid_border_spacing, GetAttribute("cellspacing", ""));
  // An empty border attribute adds no border width at all.
  if (const std::string border = GetAttribute("border", ""); !border.empty())
    AddPixelPropertyOrDefault(osid_border_width, border, 1);
  AddAttributeProperty(osid_background_color, "bgcolor");
  // Only align="center" does anything here: it centres the table with auto side margins. Any other
  // align value adds nothing.
  if (AsciiSameText(GetAttribute("align", ""), "center")) {
    AddPresentationalProperty(osid_margin_left, "auto");
    AddPresentationalProperty(osid_margin_right, "auto");
  }
  // The frame is lower-cased, so "HSIDES" matches. hsides keeps the top and bottom borders, and
  // vsides keeps left and right. A missing or unknown frame adds nothing.
  const std::string frame = AsciiLowerCase(GetAttribute("frame", ""));
  const auto none = [this](std::initializer_list<int32_t> sides) {
    for (const int32_t side : sides) AddPresentationalProperty(side, "none");
  };
  if (frame == "void")
    none({osid_border_style});
  else if (frame == "border" || frame == "box")
    AddPresentationalProperty(osid_border_style, "solid");
  else if (frame == "hsides")
    none({osid_border_left_style, osid_border_right_style});
  else if (frame == "vsides")
    none({osid_border_top_style, osid_border_bottom_style});
  else if (frame == "above")
    none({osid_border_right_style, osid_border_bottom_style, osid_border_left_style});
  else if (frame == "below")
    none({osid_border_top_style, osid_border_right_style, osid_border_left_style});
  // A rules value of groups only collapses the borders. The cells add lines only for all, rows and
  // cols.
  if (Rules == "all" || Rules == "rows" || Rules == "cols" || Rules == "groups")
    AddPresentationalProperty(osid_border_collapse, "collapse");
}

void TOrvelElTr::AddPresentationalDeclarations() {
  AddLengthProperty(osid_height, GetAttribute("height", ""));
  AddAlignProperty(GetAttribute("align", ""));
  AddAttributeProperty(osid_vertical_align, "valign");
  AddAttributeProperty(osid_background_color, "bgcolor");
}

void TOrvelElTd::AddPresentationalDeclarations() {
  AddPositiveLengthProperty(osid_width, GetAttribute("width", ""));
  AddPositiveLengthProperty(osid_height, GetAttribute("height", ""));
  if (const std::string background = GetAttribute("background", ""); !background.empty())
    AddPresentationalProperty(osid_background_image, "url('" + background + "')");
  AddAttributeProperty(osid_background_color, "bgcolor");

  // The cell's own align, else its row's, else the cell kind's own alignment.
  std::string align = GetAttribute("align", "");
  // The row's align fills in when the cell has none: tr align="right" with a bare td gives right.
  if (align.empty() && Parent != nullptr) align = Parent->GetAttribute("align", "");
  if (!align.empty())
    AddAlignProperty(align);
  else
    AddPresentationalProperty(osid_text_align, TagId == osid_th ? "center" : "left");
  AddAttributeProperty(osid_vertical_align, "valign");

  const TOrvelElTable* table = nullptr;
  // Climbs past the row and row group to the nearest table. A cell with no table above it gets no
  // padding or borders.
  for (TOrvelElement* node = Parent; node != nullptr && table == nullptr; node = node->GetParent())
    table = dynamic_cast<const TOrvelElTable*>(node);
  if (table == nullptr) return;
  AddPixelProperty(osid_padding, table->CellPadding);
  // border="0" removes the cell borders, while any other non-empty value, such as "2", gives inset
  // ones.
  if (table->BorderAttr == "0")
    AddPresentationalProperty(osid_border_style, "none");
  else if (!table->BorderAttr.empty())
    AddPresentationalProperty(osid_border_style, "inset");
  if (table->Rules == "all") {
    AddPresentationalProperty(osid_border, "1px solid");
  } else if (table->Rules == "rows") {
    AddPresentationalProperty(osid_border_top, "1px solid");
    AddPresentationalProperty(osid_border_bottom, "1px solid");
  } else if (table->Rules == "cols") {
    AddPresentationalProperty(osid_border_left, "1px solid");
    AddPresentationalProperty(osid_border_right, "1px solid");
  }
}

}  // namespace orvel
