#pragma once
// Orvel.ElTable: the table, row and cell elements (td and th), which translate the presentational
// attributes of HTML tables into styles: sizes, spacing, colours, alignment, the table's frame and
// rules, and the cell padding and borders that a table hands to its cells.
#include <string>

#include "engine/dom/HtmlTag.h"

namespace orvel {

class TOrvelElTable : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

  // Read by the cells; set when the attributes are read.
  std::string Rules;        // the rules attribute in lower case
  std::string CellPadding;  // the cellpadding attribute
  std::string BorderAttr;   // the border attribute

  // Keeps the children the HTML tree builder puts directly into a table: caption, column groups,
  // row groups, and the style, script, form, template and hidden input elements, which it would
  // otherwise lose from the tree (with a style element's sheet). Refuses everything else.
  bool AppendChild(TOrvelElement* child) override;
  // Sets Rules, CellPadding and BorderAttr, then reads the attributes of the table and its cells.
  void ParseAttributes() override;

 protected:
  void AddPresentationalDeclarations() override;
};

class TOrvelElTr : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

 protected:
  void AddPresentationalDeclarations() override;
};

// td and th.
class TOrvelElTd : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

 protected:
  void AddPresentationalDeclarations() override;
};

}  // namespace orvel
