/*
 * Keeps every cell text in rows_, a rectangular table whose row 0 holds the column titles, and
 * mirrors it into a report-view list control. Row 0 goes to the column headers and data row r to
 * list item r − 1. Each setter checks bounds, updates rows_ and then the control, and Cell reads
 * back from rows_, not from the control.
 */
#include "platform/gui/StringGrid.h"

#include <commctrl.h>

#include <stdexcept>

#include "platform/core/Encoding.h"
#include "platform/log/Format.h"

namespace platform::gui {

StringGrid::StringGrid(Form& form, const ControlLayout& layout) : Control(form, layout) {
  CreateHandle(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_TABSTOP,
               WS_EX_CLIENTEDGE);
  ListView_SetExtendedListViewStyle(Handle(), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
  // The header row must exist before SetColCount sizes every row and before SetCell writes the
  // titles into row 0.
  rows_.emplace_back();
  SetColCount(static_cast<int>(layout.columns.size()));
  for (int col = 0; col < ColCount(); ++col) {
    SetCell(col, 0, layout.columns[static_cast<size_t>(col)]);
    SetColWidth(col, Scale(layout.columnWidth));
  }
}

void StringGrid::CheckCell(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
    throw std::out_of_range(FormatText("Grid cell %d, %d out of range", col, row));
}

// Columns are added and removed only at the end. Resizing each row afterwards keeps rows_
// rectangular: new cells are empty, and the texts of removed columns are dropped.
void StringGrid::SetColCount(int count) {
  count = std::max(0, count);
  while (colCount_ < count) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = Scale(64);
    column.pszText = const_cast<wchar_t*>(L"");
    column.iSubItem = colCount_;
    ListView_InsertColumn(Handle(), colCount_, &column);
    ++colCount_;
  }
  while (colCount_ > count) ListView_DeleteColumn(Handle(), --colCount_);
  for (auto& row : rows_) row.resize(static_cast<size_t>(colCount_));
}

void StringGrid::SetRowCount(int count) {
  count = std::max(1, count);
  // Redraw is suspended while many items come and go, and the control is repainted once at the
  // end.
  SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
  while (RowCount() < count) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    // The list holds RowCount() − 1 items, so this index appends at the end; from RowCount() 1,
    // the first item goes in at index 0.
    item.iItem = RowCount() - 1;
    item.pszText = const_cast<wchar_t*>(L"");
    ListView_InsertItem(Handle(), &item);
    rows_.emplace_back(static_cast<size_t>(colCount_));
  }
  while (RowCount() > count) {
    // The last list item, at index RowCount() − 2, belongs to the last entry of rows_, which is
    // popped next.
    ListView_DeleteItem(Handle(), RowCount() - 2);
    rows_.pop_back();
  }
  SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
  Invalidate();
}

std::string StringGrid::Cell(int col, int row) const {
  CheckCell(col, row);
  return rows_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void StringGrid::SetCell(int col, int row, std::string_view text) {
  CheckCell(col, row);
  rows_[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::string(text);
  std::wstring wide = Utf8ToWide(text);
  if (row == 0) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = wide.data();
    ListView_SetColumn(Handle(), col, &column);
  } else {
    ListView_SetItemText(Handle(), row - 1, col, wide.data());
  }
}

void StringGrid::DeleteRow(int row) {
  if (row < 1 || row >= RowCount()) throw std::out_of_range(FormatText("Grid row %d out of range", row));
  ListView_DeleteItem(Handle(), row - 1);
  rows_.erase(rows_.begin() + row);
}

int StringGrid::ColWidth(int col) const {
  // Row 0 always exists, so this checks only the column.
  CheckCell(col, 0);
  return ListView_GetColumnWidth(Handle(), col);
}

void StringGrid::SetColWidth(int col, int width) {
  CheckCell(col, 0);
  ListView_SetColumnWidth(Handle(), col, std::max(0, width));
}

// With no selection the control answers -1, which gives 0 here; list item i is data row i + 1.
int StringGrid::Row() const { return ListView_GetNextItem(Handle(), -1, LVNI_SELECTED) + 1; }

void StringGrid::SetRow(int row) {
  // Index -1 clears selection and focus on every item, so an out-of-range row leaves nothing
  // selected.
  ListView_SetItemState(Handle(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (row < 1 || row >= RowCount()) return;
  ListView_SetItemState(Handle(), row - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(Handle(), row - 1, FALSE);
}

int StringGrid::TextWidth(std::string_view text) const {
  const std::wstring wide = Utf8ToWide(text);
  return ListView_GetStringWidth(Handle(), wide.c_str());
}

}  // namespace platform::gui
