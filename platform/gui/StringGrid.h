#pragma once
// A grid of texts with one header row, shown as a report-view list: columns with titles and
// widths, data rows of cell texts, and one selected row.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Control.h"

namespace platform::gui {

class StringGrid : public Control {
 public:
  StringGrid(Form& form, const ControlLayout& layout);

  int ColCount() const { return colCount_; }
  // Column titles are the cells of row 0.
  void SetColCount(int count);
  // Rows including the header row, so 1 means no data row.
  int RowCount() const { return static_cast<int>(rows_.size()); }
  void SetRowCount(int count);  // at least 1; new rows are empty
  std::string Cell(int col, int row) const;
  void SetCell(int col, int row, std::string_view text);
  void DeleteRow(int row);  // a data row (1 .. RowCount − 1)
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  // The selected data row, 0 for none.
  int Row() const;
  void SetRow(int row);
  // Width of a text in pixels as the grid draws it.
  int TextWidth(std::string_view text) const;

 private:
  void CheckCell(int col, int row) const;
  std::vector<std::vector<std::string>> rows_;  // rows_[0] holds the titles
  int colCount_ = 0;
};

}  // namespace platform::gui
