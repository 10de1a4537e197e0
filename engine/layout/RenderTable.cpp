#include "engine/layout/RenderTable.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/CacheSwitch.h"
#include "engine/base/CssLength.h"
#include "engine/base/StrUtils.h"
#include "engine/base/WorkCounters.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/RenderInlineContext.h"
#include "engine/layout/TableGrid.h"

namespace orvel {
namespace {

constexpr std::string_view kHtmlSpaces = " \n\r\t\f";

// caption-side as computed: the index in "top;bottom".
constexpr uint8_t kCaptionTop = 0;
constexpr uint8_t kCaptionBottom = 1;

// The paint layers of in-flow blocks, where the table draws its rows' backgrounds, and of
// positioned boxes.
constexpr uint8_t kLayerBlocks = 1;
constexpr uint8_t kLayerPositioned = 4;

bool IsRowGroupDisplay(uint8_t display) {
  return display == dispTableRowGroup || display == dispTableHeaderGroup || display == dispTableFooterGroup;
}

// The width at which the columns hold their maxima when some have percentage widths: each
// percentage column's maximum at its share of the width, the other columns' maxima in the share
// left over. Where the percentages leave no share, no width holds those: infinity, and the table
// answers the width it takes in its room.
float PercentColumnsMaxWidth(const TOrvelTableGrid& grid) {
  float percent = 0;
  float others = 0;
  float width = 0;
  for (const TOrvelTableColumn& column : grid.Columns()) {
    if (!column.CssWidth.IsKeyword() && column.CssWidth.Units() == cssUnitsPercentage) {
      const float share = column.CssWidth.Value() * static_cast<float>(column.Span);
      percent += share;
      if (share > 0) width = std::max(width, column.MaxWidth * 100 / share);
    } else {
      others += column.MaxWidth;
    }
  }
  if (others > 0)
    width = std::max(width, percent < 100 ? others * 100 / (100 - percent) : std::numeric_limits<float>::infinity());
  return width;
}

// Every column at its maximum.
float ColumnMaxima(const TOrvelTableGrid& grid) {
  float sum = 0;
  for (const TOrvelTableColumn& column : grid.Columns()) sum += column.MaxWidth;
  return sum;
}

// A length that is neither a keyword nor a percentage.
bool IsFixedLength(const TOrvelCssLength& length) {
  return !length.IsKeyword() && length.Units() != cssUnitsPercentage;
}

// An attribute read as a whole integer (blanks around it allowed); def when it is none. Values
// beyond 32 bits are clamped; the grid clamps spans to what it supports.
int32_t IntegerAttribute(const TOrvelElement& element, std::string_view name, int32_t def) {
  const std::string text = TrimChars(element.GetAttribute(name, ""), kHtmlSpaces);
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error == std::errc::result_out_of_range && end == last) {
    return *first == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
  }
  if (error != std::errc() || end != last) return def;
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A col element's width attribute: a number (the longest prefix of digits and dots), a percentage
// when it ends in "%", else pixels. False when no number can be read (empty, or such as 1.2.3).
bool ColumnWidthAttribute(const TOrvelElement& col, TOrvelCssLength& width) {
  std::string text = TrimChars(col.GetAttribute("width", ""), kHtmlSpaces);
  const bool percent = !text.empty() && text.back() == '%';
  if (percent) text.pop_back();
  const std::string number = LeadingNumber(text);
  float value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (number.empty() || error != std::errc() || end != number.data() + number.size()) return false;
  width = TOrvelCssLength::Create(value, percent ? cssUnitsPercentage : cssUnitsPx);
  return true;
}

// The layouts of the grid's cells so far.
uint64_t CellLayouts(const TOrvelTableGrid& grid) {
  uint64_t count = 0;
  for (const TOrvelTableCell& cell : grid.Cells()) count += cell.RenderItem->LayoutCount;
  return count;
}

// A cell sized by its content while the table measures it: the insets a measuring layout gives it,
// percentages counting as nothing (the room of its minimum), and its content's widths when it is
// plain words that nothing else bounds (no width, minimum or maximum width, and no percentage
// paddings); then what a measuring layout answers is known without one.
struct TMeasuredCell {
  TOrvelTableCell* Cell = nullptr;
  float Extras = 0;
  bool Plain = false;
  TOrvelRenderInlineContext::TPlainWords Words;

  explicit TMeasuredCell(TOrvelTableCell& cell) : Cell(&cell), Extras(cell.RenderItem->OwnInsetsAt(0)) {
    const auto* text = dynamic_cast<const TOrvelRenderInlineContext*>(cell.RenderItem);
    const TOrvelCssProperties& css = cell.RenderItem->Css();
    Plain = text != nullptr && css.Width.IsKeyword() && css.MinWidth.IsKeyword() && css.MaxWidth.IsKeyword() &&
            !DependsOnPercent(css.PaddingLeft) && !DependsOnPercent(css.PaddingRight) && text->MeasurePlainWords(Words);
  }
  // The answer of the cell's measuring layout in a room of room px (its margin box's), worked out
  // from its words; negative when it takes the layout (always, with the caches off: the layout is
  // what the words' answer stands in for).
  float AnswerByWords(float room) const {
    if (!Plain || !OrvelCachesEnabled) return -1;
    const float insets = Cell->RenderItem->HorizontalInsets();
    const float content = Words.ContentWidth(room - insets);
    return content < 0 ? -1 : insets + content;
  }
};

// The border box of a box in its parent's content coordinates.
TOrvelPosition BorderBox(const TOrvelRenderItem& box) {
  return TOrvelPosition::Create(box.Pos.X - box.Paddings.Left - box.Borders.Left,
                                box.Pos.Y - box.Paddings.Top - box.Borders.Top,
                                box.Pos.Width + box.Paddings.Horizontal() + box.Borders.Horizontal(),
                                box.Pos.Height + box.Paddings.Vertical() + box.Borders.Vertical());
}

// Whether a point in the parent's content coordinates may hit the box (not outside the content box
// of a box that clips), and the point made local to the content box, with the scroll offset.
bool LocalPoint(const TOrvelRenderItem& box, float x, float y, float& lx, float& ly) {
  if (box.Css().Overflow != ovVisible && !box.Pos.ContainsPoint(x, y)) return false;
  const TOrvelScrollView* view = box.ScrollView();
  lx = x - box.Pos.X + (view != nullptr ? view->ScrollX() : 0);
  ly = y - box.Pos.Y + (view != nullptr ? view->ScrollY() : 0);
  return true;
}

// Relatively positioned row groups, rows and cells move by their offsets against the table's
// content box. Rows and row groups are transparent for positions (a cell counts from the table),
// so a group's offset moves its rows and their cells too, and a row's its cells.
void ShiftRelativeParts(TOrvelTableGrid& grid, const TOrvelRenderItemList& children, const TOrvelContainingBlock& cb) {
  // The offsets a box's own and its row group's positions give it.
  const auto rowOffset = [&cb](const TOrvelRenderItem& row) {
    TOrvelPoint offset = row.RelativeOffset(cb);
    if (row.Parent != nullptr && IsRowGroupDisplay(row.Parent->Css().Display)) {
      const TOrvelPoint group = row.Parent->RelativeOffset(cb);
      offset.X += group.X;
      offset.Y += group.Y;
    }
    return offset;
  };
  const auto rows = grid.Rows();
  for (TOrvelTableCell& cell : grid.Cells()) {
    TOrvelPoint offset = cell.RenderItem->RelativeOffset(cb);
    if (const TOrvelRenderItem* row = rows[cell.Row].RenderItem) {
      const TOrvelPoint around = rowOffset(*row);
      offset.X += around.X;
      offset.Y += around.Y;
    }
    cell.RenderItem->ShiftRelative(offset);
  }
  for (const TOrvelTableRow& row : rows)
    if (row.RenderItem != nullptr) row.RenderItem->ShiftRelative(rowOffset(*row.RenderItem));
  for (const std::unique_ptr<TOrvelRenderItem>& child : children)
    if (IsRowGroupDisplay(child->Css().Display)) child->ShiftRelative(child->RelativeOffset(cb));
}

}  // namespace

TOrvelRenderTable::TOrvelRenderTable(TOrvelElement* element) : TOrvelRenderItem(element) {}

TOrvelRenderTable::~TOrvelRenderTable() = default;

std::unique_ptr<TOrvelRenderItem> TOrvelRenderTable::CloneEmpty() const {
  return std::make_unique<TOrvelRenderTable>(Element);
}

bool TOrvelRenderTable::OwnSizesIgnoreRoom() const {
  if (!TOrvelRenderItem::OwnSizesIgnoreRoom()) return false;
  if (!Grid) return true;
  // Columns derived from values that a restyle has changed since answer nothing until the layout
  // derives them again.
  if (!ValuesCopiedNow()) return false;
  // A cell spanning columns gets its widest spread over them, and a column of a width of its own
  // keeps that width whatever share it was given: the cell may then wrap in the room the columns
  // leave it, and measured in that narrower room the table answers narrower again.
  return !Grid->ColumnsReadTheRoom() && !Grid->SpansColumnRecords();
}

bool TOrvelRenderTable::OwnSizesReadPercentBase() const {
  if (TOrvelRenderItem::OwnSizesReadPercentBase()) return true;
  // (Columns not derived again since a restyle could be anything.)
  return Grid && (!ValuesCopiedNow() || Grid->ColumnsReadTheRoom());
}

float TOrvelRenderTable::TopCaptionHeight() { return Grid ? Grid->TopCaptionHeight : 0; }

float TOrvelRenderTable::BottomCaptionHeight() { return Grid ? Grid->BottomCaptionHeight : 0; }

// --- Building the grid ---

TOrvelRenderItem& TOrvelRenderTable::PrepareInPlace(std::unique_ptr<TOrvelRenderItem>& slot) {
  if (std::unique_ptr<TOrvelRenderItem> replacement = slot->Prepare()) {
    replacement->Parent = slot->Parent;
    slot = std::move(replacement);
  }
  return *slot;
}

std::unique_ptr<TOrvelRenderItem> TOrvelRenderTable::Prepare() {
  Grid = std::make_unique<TOrvelTableGrid>();
  const auto addGroups = [this](uint8_t display) {
    for (const std::unique_ptr<TOrvelRenderItem>& child : Children) {
      if (child->Css().Display == display) AddRowsOfGroup(*child);
    }
  };
  addGroups(dispTableHeaderGroup);
  bool inLooseRows = false;  // rows that are the table's own children form one group between others
  for (std::unique_ptr<TOrvelRenderItem>& child : Children) {
    const uint8_t display = child->Css().Display;
    if (display == dispTableRow) {
      if (!inLooseRows) Grid->AddRowGroup();
      inLooseRows = true;
      AddCellsOfRow(*child);
      continue;
    }
    inLooseRows = false;
    if (display == dispTableRowGroup) {
      AddRowsOfGroup(*child);
    } else if (display == dispTableCaption) {
      Grid->AddCaption(&PrepareInPlace(child));
    }
  }
  addGroups(dispTableFooterGroup);
  AssignColumnWidths();
  Grid->Finish();

  const TOrvelCssProperties& css = Css();
  BorderSpacingX = 0;
  BorderSpacingY = 0;
  const TOrvelDocument* document = Element->GetDocument();
  if (css.BorderCollapse == bcSeparate && document != nullptr) {
    BorderSpacingX = std::max(document->ToPixels(css.BorderSpacingX, css.FontMetrics, 0), 0.0f);
    BorderSpacingY = std::max(document->ToPixels(css.BorderSpacingY, css.FontMetrics, 0), 0.0f);
  }
  if (document != nullptr) FValuesCopiedAt = document->LayoutValuesGeneration;
  Element->AddRenderItem(this);
  return nullptr;
}

bool TOrvelRenderTable::ValuesCopiedNow() const {
  const TOrvelDocument* document = Element->GetDocument();
  return document == nullptr || (OrvelCachesEnabled && FValuesCopiedAt == document->LayoutValuesGeneration);
}

void TOrvelRenderTable::CopyValuesAgain() {
  if (const TOrvelDocument* document = Element->GetDocument()) FValuesCopiedAt = document->LayoutValuesGeneration;
  // Rows and row groups are never laid out themselves: their edges, which their rectangles and ink
  // read, are resolved when they are built, and again here, as a fresh box would resolve them.
  for (TOrvelTableRow& row : Grid->Rows()) {
    if (row.RenderItem == nullptr) continue;
    row.CssHeight = row.RenderItem->Css().Height;
    row.RenderItem->CalcBoxMetrics(0);
  }
  for (const std::unique_ptr<TOrvelRenderItem>& child : Children) {
    if (IsRowGroupDisplay(child->Css().Display)) child->CalcBoxMetrics(0);
  }
  // The widths and borders of the cells give the columns theirs: those derived again when one differs.
  bool columnsChange = false;
  for (TOrvelTableCell& cell : Grid->Cells()) {
    const TOrvelCssProperties& css = cell.RenderItem->Css();
    cell.CssHeight = css.Height;
    TOrvelMargins margins;
    TOrvelMargins paddings;
    TOrvelMargins borders;
    ResolveBoxEdges(css, 0, margins, paddings, borders);
    if (cell.CssWidth == css.Width && borders.Left == cell.Borders.Left && borders.Right == cell.Borders.Right &&
        borders.Top == cell.Borders.Top && borders.Bottom == cell.Borders.Bottom)
      continue;
    cell.CssWidth = css.Width;
    cell.Borders = borders;
    columnsChange = true;
  }
  if (columnsChange) Grid->DeriveColumns();
}

// Row groups and rows are registered with their elements too, so that the rectangles the layout
// gives them answer for their elements.
void TOrvelRenderTable::AddRowsOfGroup(TOrvelRenderItem& group) {
  group.Element->AddRenderItem(&group);
  Grid->AddRowGroup();
  for (const std::unique_ptr<TOrvelRenderItem>& child : group.Children) {
    if (child->Css().Display == dispTableRow) AddCellsOfRow(*child);
  }
}

void TOrvelRenderTable::AddCellsOfRow(TOrvelRenderItem& row) {
  row.Element->AddRenderItem(&row);
  Grid->AddRow(&row, row.Css().Height);
  for (size_t i = 0; i < row.Children.size(); ++i) {
    if (row.Children[i]->Css().Display == dispTableCell) AddCell(row, i);
  }
}

void TOrvelRenderTable::AddCell(TOrvelRenderItem& row, size_t index) {
  TOrvelRenderItem& cell = PrepareInPlace(row.Children[index]);
  const TOrvelElement& element = *cell.Element;
  const int32_t colSpan = IntegerAttribute(element, "colspan", 1);
  const int32_t rowSpan = IntegerAttribute(element, "rowspan", 1);
  Grid->AddCell(&cell, colSpan, rowSpan, cell.Borders, cell.Css().Width, cell.Css().Height);
}

// The widths of the col elements inside the table's colgroup elements, for the columns that no
// single-column cell gives a width (the grid applies them after the cells' own).
void TOrvelRenderTable::AssignColumnWidths() {
  int64_t column = 0;
  for (const TOrvelElement* group : Element->GetChildren()) {
    if (group->GetTagName() != "colgroup") continue;
    for (const TOrvelElement* col : group->GetChildren()) {
      if (col->GetTagName() != "col") continue;
      const int32_t span = std::clamp(IntegerAttribute(*col, "span", 1), 1, TOrvelTableGrid::kMaxColSpan);
      TOrvelCssLength width;
      if (ColumnWidthAttribute(*col, width)) Grid->AddColumnWidth(column, span, width);
      column += span;
    }
  }
}

// --- Layout ---

float TOrvelRenderTable::LayoutCaptions(uint8_t side, float top, float width, const TOrvelContainingBlock& cb,
                                        TOrvelFormattingContext* fc) {
  float height = 0;
  for (TOrvelRenderItem* caption : Grid->Captions()) {
    if (caption->Css().CaptionSide != side) continue;
    caption->PlaceAndLayout(-Borders.Left, top + height, cb.WithWidth(width, 0), fc, false);
    height += caption->OuterHeight();
    caption->ApplyRelativeOffset(cb);
  }
  return height;
}

float TOrvelRenderTable::Layout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
                                bool /*secondPass*/) {
  if (!Grid) return 0;
  if (!ValuesCopiedNow()) CopyValuesAgain();
  TOrvelTableGrid& grid = *Grid;
  ++OrvelWork.TableLayouts;
  OrvelWork.TableCells += grid.Cells().size();
  const uint64_t cellLayoutsBefore = CellLayouts(grid);
  TOrvelContainingBlock out;
  CalcChildContainingBlock(out, cb);
  const TOrvelCssProperties& css = Css();
  const bool separate = css.BorderCollapse == bcSeparate;
  const bool autoWidth = out.Width.Kind == skAuto;
  const bool measuring = (cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0;
  const TOrvelDocument* document = Element->GetDocument();
  const bool quirks = document != nullptr && document->QuirksMode == 1;

  // Measuring: each cell's minimum and maximum outer width. A cell with a length width (its own,
  // else its column's) is laid out once at that width. The others are measured for their maxima
  // first, in the table's room: when the columns have room for those widths, the minima make no
  // difference and are not measured. A cell of plain words is measured by its words, without a layout.
  const float hSpacing = grid.HorizontalSpacing(Borders, separate, BorderSpacingX);
  // The room the cells are measured in: in the unbounded room of a measure, where their widest
  // lines are laid out without wrapping.
  const float room = out.InnerWidth.Value - hSpacing;
  std::vector<TMeasuredCell> measuredByContent;
  measuredByContent.reserve(grid.Cells().size());
  // The width each cell was laid out at while it was measured; negative for a measuring layout.
  std::vector<float> measuredAt(grid.Cells().size(), -1);
  for (TOrvelTableCell& cell : grid.Cells()) {
    TOrvelRenderItem& box = *cell.RenderItem;
    const TOrvelCssLength& columnWidth = grid.Columns()[cell.FirstColumn].CssWidth;
    float& laidOutAt = measuredAt[&cell - grid.Cells().data()];
    if (grid.ColumnCount() == 1 && !autoWidth) {
      laidOutAt = room;
      const float used = box.PlaceAndLayout(0, 0, out.WithWidthOutOfRoom(room, 0), fc, false);
      cell.MinWidth = cell.MaxWidth = used;
      box.Pos.Width = used - box.HorizontalInsets();
    } else if (IsFixedLength(cell.CssWidth) || (cell.ColSpan <= 1 && IsFixedLength(columnWidth))) {
      // The cell's own width counts its content box unless box-sizing says otherwise; a width its
      // column has from elsewhere is the cell's outer width. A cell spanning columns is measured
      // for its content when only its first column has a width: that width is one column's share
      // of it, not the room it takes. A width that mixes a percentage with a length counts from a
      // room the table may not have: the cell's minimum is then its content's narrowest, which its
      // column may shrink to where the table is too narrow for the width.
      const TOrvelCssLength& stated = IsFixedLength(cell.CssWidth) ? cell.CssWidth : columnWidth;
      const bool mixed = DependsOnPercent(stated);
      const float narrowest =
          mixed ? box.MeasuringLayout(out.WithWidth(box.OwnInsetsAt(0), TOrvelContainingBlock::kMeasuring), fc, false)
                : 0;
      float width = stated.ResolvePercent(out.PercentBase());
      // The insets with their percentages as nothing, as every layout of the table finds them: those
      // the cell's last layout left are another room's.
      if (&stated == &cell.CssWidth && box.Css().BoxSizing != bxBorderBox) width += box.OwnInsetsAt(0);
      laidOutAt = width;
      const float used = std::max(box.PlaceAndLayout(0, 0, out.WithWidth(width, 0), fc, false), width);
      cell.MinWidth = cell.MaxWidth = used;
      if (mixed) cell.MinWidth = std::min(narrowest, used);
      box.Pos.Width = used - box.HorizontalInsets();
    } else {
      // The maximum is measured in the table's room: text that wraps there counts as the widest
      // line it wraps into. The maximum stands in for the minimum for now.
      const TMeasuredCell& measured = measuredByContent.emplace_back(cell);
      cell.MaxWidth = measured.AnswerByWords(room);
      if (cell.MaxWidth < 0)
        cell.MaxWidth = box.MeasuringLayout(out.WithWidthOutOfRoom(room, TOrvelContainingBlock::kMeasuring), fc, false);
      cell.MinWidth = cell.MaxWidth;
    }
  }
  grid.CalcColumnMinMax();
  if (!measuredByContent.empty() && !grid.AutoColumnsTakeTheirMaxima(room)) {
    for (const TMeasuredCell& measured : measuredByContent) {
      TOrvelTableCell& cell = *measured.Cell;
      cell.MinWidth = measured.AnswerByWords(measured.Extras);
      if (cell.MinWidth < 0)
        cell.MinWidth = cell.RenderItem->MeasuringLayout(
            out.WithWidth(measured.Extras, TOrvelContainingBlock::kMeasuring), fc, false);
    }
    grid.CalcColumnMinMax();
  }

  // Column widths. The unbounded room of a measure is no width to take percentages of or to fill:
  // percentage columns share the real room it stands in (never less than every column at its
  // maximum), as in a measure in that room, and fill that; a width that mixes a percentage with a
  // length counts from it too.
  const float available = out.IsUnbounded() && grid.ColumnsReadTheRoom()
                              ? std::min(room, std::max(out.InnerPercentBase() - hSpacing, ColumnMaxima(grid)))
                              : room;
  float minTotal = 0;
  float maxTotal = 0;
  const float resolved = grid.ResolveColumnWidths(available, autoWidth, minTotal, maxTotal);
  // A column narrower than the borders it shares with the next one overlaps it by no more than its
  // width: the table holds what that leaves out.
  const float spacing = hSpacing + grid.CalcColumnPositions(Borders, separate, BorderSpacingX);
  const float tableWidth = resolved + spacing;
  maxTotal += spacing;

  // Each cell at its final width; its outer height and the height it asks for. A cell laid out
  // at that width while it was measured keeps that layout, moved into its column: a second pass
  // differs from it only for a cell whose width limits or fit-content width its content would be
  // laid out again for.
  const auto columns = grid.Columns();
  // A cell at its final width; afresh, whatever layout it kept, for one whose kept content stands
  // aligned in another height.
  const auto layOutCell = [&](const TOrvelTableCell& cell, bool afresh) {
    TOrvelRenderItem& box = *cell.RenderItem;
    const float left = columns[cell.FirstColumn].Left;
    const float width = columns[cell.LastColumn].Right - left;
    const TOrvelCssProperties& cellCss = box.Css();
    const bool keepsLayout = measuredAt[&cell - grid.Cells().data()] == width && cellCss.MinWidth.IsKeyword() &&
                             cellCss.MaxWidth.IsKeyword() &&
                             !(cellCss.Width.IsKeyword() && cellCss.Width.Keyword() == skwFitContent);
    // A measuring layout of the table reads only the cells' sizes.
    if (measuring) {
      box.SizingLayout(left, 0, out.WithWidth(width, 0), fc, true);
    } else if (afresh) {
      box.LayoutAfresh(left, 0, out.WithWidth(width, 0), fc, !keepsLayout);
    } else {
      box.PlaceAndLayout(left, 0, out.WithWidth(width, 0), fc, !keepsLayout);
    }
    box.Pos.Width = width - box.HorizontalInsets();
  };
  for (TOrvelTableCell& cell : grid.Cells()) {
    TOrvelRenderItem& box = *cell.RenderItem;
    layOutCell(cell, false);
    cell.OuterHeight = box.OuterHeight();
    cell.SpecifiedHeight = 0;
    if (IsFixedLength(cell.CssHeight)) {
      // In quirks mode, and for border-box sizing, the height counts the padding and border.
      cell.SpecifiedHeight = cell.CssHeight.Value();
      if (!quirks && box.Css().BoxSizing != bxBorderBox)
        cell.SpecifiedHeight += box.Paddings.Vertical() + box.Borders.Vertical();
    }
  }
  grid.CalcRowHeights();

  // Row heights: the table's height (or min-height) shared out among the rows. out's height is
  // the table's content height already: its border box less paddings and borders.
  const float vSpacing = grid.VerticalSpacing(Borders, separate, BorderSpacingY);
  const float height = out.Height.Kind != skAuto && out.Height.Value > 0 ? out.Height.Value : 0;
  // A percentage of a height that comes from the content is no minimum.
  float minHeight = 0;
  if (!css.MinHeight.IsKeyword() && !(DependsOnPercent(css.MinHeight) && !cb.HeightIsBase())) {
    minHeight = css.MinHeight.Units() == cssUnitsPercentage ? css.MinHeight.ResolvePercent(cb.Height.Value)
                                                            : css.MinHeight.Value();
  }
  grid.DistributeRowHeights(std::max(minHeight, height) - vSpacing);
  grid.CalcRowPositions(Borders, separate, BorderSpacingY);

  // Captions above the grid span the table's border box and push the grid down.
  const float captionWidth = Borders.Left + tableWidth + Borders.Right;
  grid.TopCaptionHeight = LayoutCaptions(kCaptionTop, -Borders.Top, captionWidth, out, fc);
  const float captionTop = grid.TopCaptionHeight;

  // Cells over their rows, their content aligned vertically. No cells align on a common baseline.
  const auto rows = grid.Rows();
  float gridBottom = 0;
  for (TOrvelTableCell& cell : grid.Cells()) {
    TOrvelRenderItem& box = *cell.RenderItem;
    const TOrvelTableRow& first = rows[cell.Row];
    const float bottom = rows[cell.LastRow()].Bottom;
    const auto place = [&] {
      box.Pos.Y = captionTop + first.Top + box.Paddings.Top + box.Borders.Top;
      box.Pos.Height = bottom - first.Top - box.Paddings.Vertical() - box.Borders.Vertical();
    };
    place();
    gridBottom = std::max(gridBottom, bottom);
    if (measuring || box.AlignContentVertically()) continue;
    layOutCell(cell, true);
    place();
    [[maybe_unused]] const bool aligned = box.AlignContentVertically();
  }
  float gridHeight = gridBottom;
  if (separate) {
    gridHeight += BorderSpacingY;
  } else if (!rows.empty()) {
    gridHeight -= std::min(rows.back().BorderBottom, Borders.Bottom);
  }

  grid.BottomCaptionHeight = LayoutCaptions(kCaptionBottom, captionTop + gridHeight, captionWidth, out, fc);

  // Rows and row groups: rectangles for backgrounds and hit testing, every one of them set anew at
  // every layout, so that the relative offsets added to them below count once. The rows of a table
  // without cells have no width.
  const float rowLeft = separate ? BorderSpacingX : 0;
  float rowWidth = 0;
  if (!separate) {
    for (const TOrvelTableColumn& column : columns) rowWidth += column.Width;
  } else if (!columns.empty()) {
    rowWidth = columns.back().Right - columns.front().Left;
  }
  float rowY = captionTop;
  for (const TOrvelTableRow& row : rows) {
    const float top = separate ? captionTop + row.Top : rowY;
    if (row.RenderItem != nullptr) row.RenderItem->Pos = TOrvelPosition::Create(rowLeft, top, rowWidth, row.Height);
    rowY += row.Height;
  }
  // A group spans its rows. One without rows sits where they would be, as wide as the rows and
  // without height: below the rows before it in the grid's order (header groups first, footer
  // groups last), or at the grid's top.
  float rowsBottom = captionTop;
  const auto placeGroups = [&](const auto& inPhase) {
    for (const std::unique_ptr<TOrvelRenderItem>& child : Children) {
      const uint8_t display = child->Css().Display;
      if (!inPhase(display)) continue;
      if (display == dispTableRow) {
        rowsBottom = child->Pos.Bottom();
        continue;
      }
      const TOrvelRenderItem* firstRow = nullptr;
      const TOrvelRenderItem* lastRow = nullptr;
      for (const std::unique_ptr<TOrvelRenderItem>& row : child->Children) {
        if (row->Css().Display != dispTableRow) continue;
        if (firstRow == nullptr) firstRow = row.get();
        lastRow = row.get();
      }
      if (firstRow == nullptr) {
        child->Pos = TOrvelPosition::Create(rowLeft, rowsBottom, rowWidth, 0);
        continue;
      }
      child->Pos = firstRow->Pos;
      child->Pos.Height = lastRow->Pos.Bottom() - firstRow->Pos.Y;
      rowsBottom = lastRow->Pos.Bottom();
    }
  };
  placeGroups([](uint8_t display) { return display == dispTableHeaderGroup; });
  placeGroups([](uint8_t display) { return display == dispTableRowGroup || display == dispTableRow; });
  placeGroups([](uint8_t display) { return display == dispTableFooterGroup; });

  if (!measuring) ShiftRelativeParts(grid, Children, out);

  Pos.X = x + LeftInsets();
  Pos.Y = y + TopInsets();
  Pos.Width = tableWidth;
  Pos.Height = gridHeight + grid.TopCaptionHeight + grid.BottomCaptionHeight;
  // A table that may shrink answers no more than its columns' maxima need. Measured for its
  // content, one with percentage columns does too, for the room of a measure is no width to fill: a
  // box that shrinks to fit it (a float, an inline-block) gets the width at which its maxima hold
  // at their shares, as the browser's; a cell, a flex or a grid item the maxima alone, as the
  // browser's too.
  const bool shrinks = out.Width.Kind != skAbsolute && (measuring || !grid.HasPercentColumn());
  OrvelWork.TableCellLayouts += CellLayouts(grid) - cellLayoutsBefore;
  float answer = tableWidth;
  if (shrinks && grid.HasPercentColumn() && (cb.SizeMode & TOrvelContainingBlock::kContentWidths) != 0) {
    answer = std::min(tableWidth, PercentColumnsMaxWidth(grid) + spacing);
  } else if (shrinks) {
    answer = std::min(maxTotal, tableWidth);
  }
  if (answer < tableWidth) {
    // An answer narrower than the table here must still hold it: no less than its narrowest, the
    // width it takes in a room of nothing (where columns of percentages that ask for more than the
    // room hold their minima, and the table is wider than the room). In any room from there up
    // the table keeps within the room. The columns' widths of this layout are put back.
    float narrowestMin = 0;
    float narrowestMax = 0;
    const float narrowest = grid.ResolveColumnWidths(0, autoWidth, narrowestMin, narrowestMax) + spacing;
    grid.ResolveColumnWidths(available, autoWidth, narrowestMin, narrowestMax);
    answer = std::max(answer, narrowest);
  }
  return HorizontalInsets() + answer;
}

// --- Painting and hit testing ---

void TOrvelRenderTable::PartsOnWay(const TOrvelRenderItem& box, uint8_t layer, std::vector<TOrvelRenderItem*>& parts) {
  const std::vector<TOrvelRenderItem*>* onWay = GuidedChildren(box, layer);
  if (onWay == nullptr) return;
  const uint8_t boxDisplay = box.Css().Display;
  for (TOrvelRenderItem* child : *onWay) {
    const uint8_t display = child->Css().Display;
    if (boxDisplay == dispTableRow) {
      if (display == dispTableCell) parts.push_back(child);
    } else if (display == dispTableRow || (&box == this && IsRowGroupDisplay(display))) {
      // A row or row group that is positioned itself is a part of its own: what lies on the way
      // below it is registered with it.
      if (child->IsPositioned) {
        parts.push_back(child);
      } else {
        PartsOnWay(*child, layer, parts);
      }
    } else if (&box == this && display == dispTableCaption) {
      parts.push_back(child);
    }
  }
}

// Only some positioned boxes are painted: the ways down to them, in tree order. A positioned row or
// row group of the z-index being painted paints what is registered with it, in its own z-index order.
void TOrvelRenderTable::PaintPartsOnWay(const TOrvelRenderItem& from, TOrvelDC dc, float ox, float oy,
                                        const TOrvelPosition* clip, int32_t zIndex) {
  std::vector<TOrvelRenderItem*> parts;
  PartsOnWay(from, kLayerPositioned, parts);
  for (TOrvelRenderItem* part : parts) {
    if (!IsTransparentForPositions(*part)) {
      PaintChildLayer(*part, dc, ox, oy, clip, kLayerPositioned, zIndex);
    } else if (part->IsVisible() && part->Css().GetZIndex() == zIndex) {
      ForEachPositionedLayer(*part, false, [&](int32_t z) {
        PaintPartsOnWay(*part, dc, ox, oy, clip, z);
        return true;
      });
    }
  }
}

TOrvelElement* TOrvelRenderTable::HitPartsOnWay(const TOrvelRenderItem& from, float lx, float ly, float clientX,
                                                float clientY, int32_t zIndex, TOrvelRenderItemFilter filter) {
  std::vector<TOrvelRenderItem*> parts;
  PartsOnWay(from, kLayerPositioned, parts);
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    TOrvelRenderItem& part = **it;
    TOrvelElement* found = nullptr;
    if (!IsTransparentForPositions(part)) {
      found = HitChildLayer(part, lx, ly, clientX, clientY, kLayerPositioned, zIndex, filter);
    } else if (part.IsVisible() && part.Css().GetZIndex() == zIndex) {
      ForEachPositionedLayer(part, true, [&](int32_t z) {
        found = HitPartsOnWay(part, lx, ly, clientX, clientY, z, filter);
        return found == nullptr;
      });
    }
    if (found != nullptr) return found;
  }
  return nullptr;
}

void TOrvelRenderTable::PaintLayer(TOrvelDC dc, float x, float y, const TOrvelPosition* clip, uint8_t layer,
                                   int32_t zIndex) {
  if (!Grid) return;
  const float ox = x + Pos.X;
  const float oy = y + Pos.Y;
  // Each caption and cell as a block child of the table: its element drawn in the block layer, and
  // in every layer what of its subtree belongs to that layer, so that a cell's overflowing text
  // lies over the next cell's background and a positioned box inside a cell is painted in its own
  // layer.
  if (GuidedChildren(*this, layer) != nullptr) {
    PaintPartsOnWay(*this, dc, ox, oy, clip, zIndex);
    return;
  }
  for (TOrvelRenderItem* caption : Grid->Captions()) PaintChildLayer(*caption, dc, ox, oy, clip, layer, zIndex);
  for (int32_t r = 0; r < Grid->RowCount(); ++r) {
    TOrvelRenderItem* row = Grid->Rows()[r].RenderItem;
    if (row != nullptr && layer == kLayerBlocks) row->Element->DrawBackground(dc, ox, oy, clip, row);
    for (const TOrvelTableCell& cell : Grid->CellsOfRow(r)) {
      PaintChildLayer(*cell.RenderItem, dc, ox, oy, clip, layer, zIndex);
    }
  }
}

TOrvelElement* TOrvelRenderTable::HitTestLayer(float x, float y, float clientX, float clientY, uint8_t layer,
                                               int32_t zIndex, TOrvelRenderItemFilter filter) {
  float lx = 0;
  float ly = 0;
  if (!Grid || !LocalPoint(*this, x, y, lx, ly)) return nullptr;
  // Each layer searches only what it holds, as for any block, so that a table nested in a table
  // is searched once per layer and not once per layer of every table around it. In the block
  // layer a cell whose content does not cover the point is still hit.
  const auto hit = [&](TOrvelRenderItem& part) {
    return HitChildLayer(part, lx, ly, clientX, clientY, layer, zIndex, filter);
  };
  if (GuidedChildren(*this, layer) != nullptr) return HitPartsOnWay(*this, lx, ly, clientX, clientY, zIndex, filter);
  const auto& captions = Grid->Captions();
  for (auto it = captions.rbegin(); it != captions.rend(); ++it) {
    if (TOrvelElement* found = hit(**it)) return found;
  }
  for (int32_t r = Grid->RowCount() - 1; r >= 0; --r) {
    const auto cells = Grid->CellsOfRow(r);
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
      if (TOrvelElement* found = hit(*it->RenderItem)) return found;
    }
  }
  return nullptr;
}

TOrvelElement* TOrvelRenderTable::TextElementAt(float x, float y) {
  float lx = 0;
  float ly = 0;
  if (!this->IsVisible() || !Grid || !LocalPoint(*this, x, y, lx, ly)) return nullptr;
  const auto& captions = Grid->Captions();
  for (auto it = captions.rbegin(); it != captions.rend(); ++it) {
    if (TOrvelElement* found = (*it)->TextElementAt(lx, ly)) return found;
  }
  for (int32_t r = Grid->RowCount() - 1; r >= 0; --r) {
    const auto cells = Grid->CellsOfRow(r);
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
      if (TOrvelElement* found = it->RenderItem->TextElementAt(lx, ly)) return found;
    }
  }
  return nullptr;
}

TOrvelElement* TOrvelRenderTable::NearestTextElement(float x, float y) {
  float lx = 0;
  float ly = 0;
  if (!this->IsVisible() || !Grid || !LocalPoint(*this, x, y, lx, ly)) return nullptr;
  TNearestText best;
  for (TOrvelRenderItem* caption : Grid->Captions()) NearestTextInCell(best, *caption, lx, ly);
  for (const TOrvelTableCell& cell : Grid->Cells()) NearestTextInCell(best, *cell.RenderItem, lx, ly);
  return best.Element;
}

// The recursion follows the render tree, whose depth the tree builder bounds.
void TOrvelRenderTable::NearestTextInCell(TNearestText& best, TOrvelRenderItem& box, float x, float y) {
  float lx = 0;
  float ly = 0;
  if (!box.IsVisible() || !LocalPoint(box, x, y, lx, ly)) return;
  const auto gap = [](float p, float low, float high) { return p < low ? low - p : p > high ? p - high : 0.0f; };
  for (const std::unique_ptr<TOrvelRenderItem>& child : box.Children) {
    if (!child->IsVisible()) continue;
    if (child->Css().Display != dispInlineText) {
      NearestTextInCell(best, *child, lx, ly);
      continue;
    }
    const TOrvelPosition& run = child->Pos;
    const float distance = gap(ly, run.Y, run.Bottom()) * 10000 + gap(lx, run.X, run.Right());
    if (best.Element == nullptr || distance < best.Distance) best = {child->Element, distance};
  }
}

// --- Row groups and rows ---

TOrvelRenderTablePart::TOrvelRenderTablePart(TOrvelElement* element) : TOrvelRenderItem(element) {}

std::unique_ptr<TOrvelRenderItem> TOrvelRenderTablePart::CloneEmpty() const {
  return std::make_unique<TOrvelRenderTablePart>(Element);
}

bool TOrvelRenderTablePart::ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) {
  return ReleaseOwnOutsideArena(arena, abandoned);
}

TOrvelRenderTableRow::TOrvelRenderTableRow(TOrvelElement* element) : TOrvelRenderItem(element) {}

std::unique_ptr<TOrvelRenderItem> TOrvelRenderTableRow::CloneEmpty() const {
  return std::make_unique<TOrvelRenderTableRow>(Element);
}

bool TOrvelRenderTableRow::ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) {
  return ReleaseOwnOutsideArena(arena, abandoned);
}

void TOrvelRenderTableRow::GetFragmentRects(std::vector<TOrvelPosition>& rects) {
  for (const std::unique_ptr<TOrvelRenderItem>& child : Children) {
    if (child->Css().Display != dispTableCell) continue;
    TOrvelPosition rect = BorderBox(*child);
    rect.Y -= Paddings.Top + Borders.Top;
    rect.Height += Paddings.Vertical() + Borders.Vertical();
    rects.push_back(rect);
  }
}

}  // namespace orvel
