#include "engine/testing/LayoutBounds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/RenderTable.h"
#include "engine/layout/TableGrid.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/paint/Container.h"
#include "engine/style/CssProperties.h"
#include "engine/testing/NumberText.h"

namespace orvel {
namespace {

// The least bound: what a page of small lengths may reach.
constexpr float kLeastBound = 100000;
// Ink this far out, or no number, reaches without end (where no bound can be told): it is no
// extent.
constexpr float kEndlessInk = 1e8f;
// The widest number a list marker writes, in characters ("-2147483648.").
constexpr float kMarkerCharacters = 12;

bool IsFlexOrGrid(uint8_t display) {
  return display == dispFlex || display == dispInlineFlex || display == dispGrid || display == dispInlineGrid;
}

// A box whose width, or its children's, may come from content rather than from its containing
// block: floats, positioned boxes, inline blocks, tables and their parts, flex and grid containers
// and their items.
bool SizedByContent(const TOrvelRenderItem& item, const TOrvelCssProperties& css) {
  if (css.Float != efNone || css.Position == posAbsolute || css.Position == posFixed) return true;
  switch (css.Display) {
    case dispInlineBlock:
    case dispInlineTable:
    case dispTable:
    case dispTableCaption:
    case dispTableCell:
    case dispTableRow:
    case dispTableRowGroup:
    case dispTableHeaderGroup:
    case dispTableFooterGroup:
    case dispFlex:
    case dispInlineFlex:
    case dispGrid:
    case dispInlineGrid:
      return true;
    default:
      return item.Parent != nullptr && item.Parent->Element != nullptr && IsFlexOrGrid(item.Parent->Css().Display);
  }
}

// The sums of a subtree's lengths along each axis, percentages left out.
struct TSums {
  double Across = 0;  // widths and horizontal lengths
  double Down = 0;    // heights, vertical lengths and line heights
};

// A length's share of what it reads: its pixels, and its percentage (of a calc() sum too).
struct TShare {
  double Pixels = 0;
  double Percent = 0;
};

class TBudget {
 public:
  TBudget(const TOrvelDocument& document, float viewWidth, float viewHeight)
      : FDocument(document), FViewWidth(viewWidth), FViewHeight(viewHeight) {}

  double Sum(TOrvelRenderItem& root) {
    FSums.clear();
    const TSums all = Lengths(root);
    FNext = 0;
    FPercentages = 0;
    const double view = std::max(FViewWidth, FViewHeight);
    Percentages(root, view, FViewHeight, view);
    return FViewWidth + FViewHeight + all.Across + all.Down + FPercentages;
  }

 private:
  TShare Share(const TOrvelCssLength& length, const TOrvelCssProperties& css) const {
    if (length.IsKeyword()) return {};
    switch (length.Units()) {
      case cssUnitsPercentage:
        return {0, std::fabs(length.Value())};
      case cssUnitsCalc:
        return {std::fabs(length.Value()), std::fabs(length.CalcPercent())};
      case cssUnitsFr:
        return {};  // a share of the free space, which the other lengths make
      default:
        return {std::fabs(FDocument.ToPixels(length, css.FontMetrics, 0)), 0};
    }
  }

  double Pixels(std::initializer_list<const TOrvelCssLength*> lengths, const TOrvelCssProperties& css) const {
    double sum = 0;
    for (const TOrvelCssLength* length : lengths) sum += Share(*length, css).Pixels;
    return sum;
  }

  double Percent(std::initializer_list<const TOrvelCssLength*> lengths, const TOrvelCssProperties& css) const {
    double sum = 0;
    for (const TOrvelCssLength* length : lengths) sum += Share(*length, css).Percent;
    return sum;
  }

  // How many gaps a container can have along one axis: one between every two of its children and
  // of its tracks, those that grid lines of its items make included.
  static double GapCount(const TOrvelRenderItem& item, std::span<const TOrvelCssLength> tracks, bool columns) {
    double count = static_cast<double>(item.Children.size() + tracks.size()) + 1;
    for (const std::unique_ptr<TOrvelRenderItem>& child : item.Children) {
      if (child->Element == nullptr) continue;
      const TOrvelCssProperties& css = child->Css();
      const TOrvelCssLength& start = columns ? css.GridColumnStart : css.GridRowStart;
      const TOrvelCssLength& end = columns ? css.GridColumnEnd : css.GridRowEnd;
      count += std::fabs(start.Value()) + std::fabs(end.Value());
    }
    return count;
  }

  // The lengths of the subtree, kept for each box in tree order.
  TSums Lengths(TOrvelRenderItem& item) {
    const size_t index = FSums.size();
    FSums.emplace_back();
    TSums sums;
    if (item.Element != nullptr) {
      const TOrvelCssProperties& css = item.Css();
      sums.Across = Pixels(
          {&css.Width, &css.MinWidth, &css.MarginLeft, &css.MarginRight, &css.PaddingLeft, &css.PaddingRight,
           &css.Borders.Left.Width, &css.Borders.Right.Width, &css.Left, &css.Right, &css.TextIndent, &css.FlexBasis},
          css);
      sums.Down =
          Pixels({&css.Height, &css.MinHeight, &css.MarginTop, &css.MarginBottom, &css.PaddingTop, &css.PaddingBottom,
                  &css.Borders.Top.Width, &css.Borders.Bottom.Width, &css.Top, &css.Bottom, &css.FlexBasis},
                 css);
      const TOrvelSize own = item.Element->GetContentSize(0);
      sums.Across += std::fabs(own.Width) + 2 * std::fabs(css.OutlineWidth);
      sums.Down += std::fabs(own.Height) + 2 * std::fabs(css.OutlineWidth) + css.FontMetrics.Height +
                   std::max(css.ComputedLineHeight, 0.0f);
      if (css.Display == dispListItem) sums.Across += kMarkerCharacters * css.FontMetrics.Size;
      for (const TOrvelCssLength& track : css.GridTemplateColumns) sums.Across += Share(track, css).Pixels;
      for (const TOrvelCssLength& track : css.GridTemplateRows) sums.Down += Share(track, css).Pixels;
      // A gap in a percentage counts as that many pixels where it is not resolved.
      const double columnGap = std::fabs(css.ColumnGap.Value());
      const double rowGap = std::fabs(css.RowGap.Value());
      if (columnGap != 0) sums.Across += columnGap * GapCount(item, css.GridTemplateColumns, true);
      if (rowGap != 0) sums.Down += rowGap * GapCount(item, css.GridTemplateRows, false);
      if (const auto* table = dynamic_cast<const TOrvelRenderTable*>(&item); table != nullptr && table->Grid) {
        sums.Across += table->BorderSpacingX * (static_cast<double>(table->Grid->ColumnCount()) + 1);
        sums.Down += table->BorderSpacingY * (static_cast<double>(table->Grid->RowCount()) + 1);
      }
    }
    for (const std::unique_ptr<TOrvelRenderItem>& child : item.Children) {
      const TSums inner = Lengths(*child);
      sums.Across += inner.Across;
      sums.Down += inner.Down;
    }
    FSums[index] = sums;
    return sums;
  }

  // The percentages of the subtree at their shares of the widest (width) and tallest (height) their
  // containing blocks can be, and the factors of aspect ratios and percentage columns; positioned
  // is the widest the containing block of an absolutely positioned box can be.
  void Percentages(TOrvelRenderItem& item, double width, double height, double positioned) {
    const TSums& sums = FSums[FNext++];
    double childWidth = width;
    double childHeight = height;
    double childPositioned = positioned;
    if (item.Element != nullptr) {
      const TOrvelCssProperties& css = item.Css();
      if (css.Position == posAbsolute) width = std::max(width, positioned);
      if (css.Position == posFixed) width = std::max<double>(FViewWidth, FViewHeight);
      const double across =
          Percent({&css.Width, &css.MinWidth, &css.MarginLeft, &css.MarginRight, &css.PaddingLeft, &css.PaddingRight,
                   &css.MarginTop, &css.MarginBottom, &css.PaddingTop, &css.PaddingBottom, &css.Borders.Left.Width,
                   &css.Borders.Right.Width, &css.Left, &css.Right, &css.TextIndent, &css.FlexBasis},
                  css);
      const double down = Percent({&css.Height, &css.MinHeight, &css.Top, &css.Bottom, &css.FlexBasis}, css);
      double tracksAcross = Percent({&css.ColumnGap}, css);
      for (const TOrvelCssLength& track : css.GridTemplateColumns) tracksAcross += Share(track, css).Percent;
      double tracksDown = Percent({&css.RowGap}, css);
      for (const TOrvelCssLength& track : css.GridTemplateRows) tracksDown += Share(track, css).Percent;
      FPercentages += (across + tracksAcross) / 100 * width + (down + tracksDown) / 100 * height;

      // How wide the box itself can be, which its children's percentages read: its containing block
      // grown by its negative margins (its width is what they leave) and by percentages of its size
      // above 100, its own lengths, and its content where that sizes it.
      double negative = 0;
      for (const TOrvelCssLength* margin : {&css.MarginLeft, &css.MarginRight}) {
        if (margin->IsKeyword() || margin->Value() >= 0) continue;
        const TShare share = Share(*margin, css);
        negative += share.Pixels + share.Percent / 100 * width;
      }
      const double grown = std::max({1.0, Share(css.Width, css).Percent / 100, Share(css.MinWidth, css).Percent / 100});
      childWidth = std::max({width * grown + negative, Share(css.Width, css).Pixels, Share(css.MinWidth, css).Pixels});
      const double tall =
          std::max({1.0, Share(css.Height, css).Percent / 100, Share(css.MinHeight, css).Percent / 100});
      childHeight = std::max({height * tall, Share(css.Height, css).Pixels, Share(css.MinHeight, css).Pixels});
      const bool byContent = SizedByContent(item, css);
      if (byContent) {
        childWidth = std::max(childWidth, sums.Across);
        childHeight = std::max(childHeight, sums.Down);
      }
      if (css.Position != posStatic) {
        childHeight = std::max(childHeight, sums.Down);
        childPositioned = childWidth;
      }
      if (css.AspectRatio > 0) FPercentages += childWidth / css.AspectRatio;
      FPercentages += PercentColumnsGrowth(item) * sums.Across;
    }
    for (const std::unique_ptr<TOrvelRenderItem>& child : item.Children)
      Percentages(*child, childWidth, childHeight, childPositioned);
  }

  // By how much a table's percentage columns may multiply the widths of its content: a table of
  // automatic width grows until each such column gets its share, and until the columns without
  // one get what the percentages leave.
  static double PercentColumnsGrowth(const TOrvelRenderItem& item) {
    const auto* table = dynamic_cast<const TOrvelRenderTable*>(&item);
    if (table == nullptr || !table->Grid) return 0;
    double total = 0;
    double least = 0;
    for (const TOrvelTableColumn& column : table->Grid->Columns()) {
      if (column.CssWidth.IsKeyword() || column.CssWidth.Units() != cssUnitsPercentage) continue;
      const double percent = std::fabs(column.CssWidth.Value()) * static_cast<double>(column.Span);
      if (percent <= 0) continue;
      total += percent;
      least = least == 0 ? percent : std::min(least, percent);
    }
    if (total <= 0) return 0;
    return total / least + (total < 100 ? 100 / (100 - total) : 0);
  }

  const TOrvelDocument& FDocument;
  const float FViewWidth;
  const float FViewHeight;
  std::vector<TSums> FSums;  // of each box's subtree, in tree order
  size_t FNext = 0;          // the next box's entry in FSums
  double FPercentages = 0;
};

std::string Name(const TOrvelElement* element) {
  if (element == nullptr) return "an anonymous box";
  std::string name = element->GetTagName();
  if (name.empty()) name = element->IsPseudoElement() ? "pseudo" : "text";
  if (element->GetIdAtom() != -1) name += "#" + element->GetAttribute("id", "");
  return name;
}

// The box's place in the render tree, from the root ("/html/body/div#a"); the page's for null.
std::string PathOf(const TOrvelRenderItem* item) {
  if (item == nullptr) return "the page";
  std::string path;
  for (; item != nullptr; item = item->Parent) path.insert(0, "/" + Name(item->Element));
  return path;
}

// Walks the boxes with the page position of their parents' content boxes.
class TBoundsWalk {
 public:
  explicit TBoundsWalk(float bound) : FBound(bound) {}

  // The first place beyond the bound in the subtree of item, whose parent's content box has its
  // origin at base in the page; empty when there is none.
  std::string Find(TOrvelRenderItem& item, TOrvelPoint base) {
    if (item.Collapsed) return {};
    const bool fixed = item.Element != nullptr && item.Css().Position == posFixed;
    if (fixed) base = TOrvelPoint();
    const TOrvelPosition border =
        TOrvelPosition::Create(base.X + item.Pos.X - item.Paddings.Left - item.Borders.Left,
                               base.Y + item.Pos.Y - item.Paddings.Top - item.Borders.Top,
                               item.Pos.Width + item.Paddings.Horizontal() + item.Borders.Horizontal(),
                               item.Pos.Height + item.Paddings.Vertical() + item.Borders.Vertical());
    if (std::string found = Beyond("border box", border, &item); !found.empty()) return found;
    FFragments.clear();
    item.GetFragmentRects(FFragments);
    for (TOrvelPosition fragment : FFragments) {
      fragment.X += base.X;
      fragment.Y += base.Y;
      if (std::string found = Beyond("fragment", fragment, &item); !found.empty()) return found;
    }
    if (item.InkKnown) {
      TOrvelPosition ink = item.InkOverflow();
      ink.X += base.X;
      ink.Y += base.Y;
      if (std::string found = Beyond("ink", ink, &item); !found.empty()) return found;
    }
    // Rows and row groups pass their cells' positions through.
    TOrvelPoint inner = base;
    if (!IsTransparentForPositions(item)) {
      inner.X += item.Pos.X;
      inner.Y += item.Pos.Y;
    }
    for (const std::unique_ptr<TOrvelRenderItem>& child : item.Children) {
      if (std::string found = Find(*child, inner); !found.empty()) return found;
    }
    return {};
  }

  // The extent described when it is no number or reaches beyond the bound; ink that reaches
  // without end is let be.
  std::string Beyond(std::string_view what, const TOrvelPosition& rect, const TOrvelRenderItem* item) const {
    if (what == "ink" && !(std::fabs(rect.X) < kEndlessInk && std::fabs(rect.Y) < kEndlessInk &&
                           std::fabs(rect.Width) < kEndlessInk && std::fabs(rect.Height) < kEndlessInk))
      return {};
    const float edges[] = {rect.X, rect.Y, rect.X + rect.Width, rect.Y + rect.Height};
    const bool beyond =
        std::any_of(std::begin(edges), std::end(edges), [this](float edge) { return !(std::fabs(edge) <= FBound); });
    if (!beyond) return {};
    std::string text = std::string(what) + " of " + PathOf(item) + " at ";
    for (const float value : {rect.X, rect.Y, rect.Width, rect.Height}) {
      AppendNumber(text, value);
      text += ' ';
    }
    text += "(x y w h) beyond ";
    AppendNumber(text, FBound);
    return text;
  }

 private:
  const float FBound;
  std::vector<TOrvelPosition> FFragments;  // reused from box to box
};

float ViewHeight(const TOrvelDocument& document) {
  TOrvelContainer* host = document.GetContainer();
  return host != nullptr ? host->GetViewport().Height : 0;
}

float ViewWidth(const TOrvelDocument& document, float width) {
  TOrvelContainer* host = document.GetContainer();
  return std::max(width, host != nullptr ? host->GetViewport().Width : 0);
}

}  // namespace

float LayoutBound(const TOrvelDocument& document, float width) {
  TOrvelRenderItem* root = document.GetRootRenderItem();
  const double sum = root != nullptr ? TBudget(document, ViewWidth(document, width), ViewHeight(document)).Sum(*root)
                                     : ViewWidth(document, width) + ViewHeight(document);
  return static_cast<float>(std::min<double>(std::max<double>(kLeastBound, 2 * sum), 3e38));
}

std::string LayoutBeyondBounds(const TOrvelDocument& document, float width) {
  const float bound = LayoutBound(document, width);
  TBoundsWalk walk(bound);
  const TOrvelPosition extent = TOrvelPosition::Create(0, 0, document.ContentWidth, document.GetContentHeight());
  if (std::string found = walk.Beyond("content size", extent, nullptr); !found.empty()) return found;
  TOrvelRenderItem* root = document.GetRootRenderItem();
  return root != nullptr ? walk.Find(*root, TOrvelPoint()) : std::string();
}

}  // namespace orvel
