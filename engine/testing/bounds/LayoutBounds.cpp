#include "engine/testing/bounds/LayoutBounds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/RenderTable.h"
#include "engine/layout/TableGrid.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/style/CssProperties.h"
#include "engine/testing/NumberText.h"
#include "engine/testing/bounds/PageView.h"

namespace orvel {
namespace {

// The least bound: what a page of small lengths may reach.
constexpr float kLeastBound = 100000;
// The most that small lengths add up to, twice: short of the measuring room, so that a box placed
// in it shows however long the page. A length this large on its own counts whole.
constexpr float kMostBound = TOrvelContainingBlock::kUnboundedRoom * 0.9f;
constexpr double kLargeLength = 10000;
// Where the negative control moves a box: into the measuring room.
constexpr float kControlPlace = TOrvelContainingBlock::kUnboundedRoom - 16;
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

// An amount of pixels in two parts: what counts whole (the lengths that are large on their own,
// kLargeLength and more, and the lengths of the block direction, Whole), and the many small lengths
// of widths, whose sum a long page makes large.
struct TAmount {
  double Small = 0;
  double Large = 0;

  static TAmount Of(double pixels) { return pixels >= kLargeLength ? TAmount{0, pixels} : TAmount{pixels, 0}; }
  // A length that counts whole however small: a height, a vertical length, a line. The measuring
  // room is a width: a box's y comes from it only through what reads a width (percentages of
  // vertical margins and paddings, ratios), so a long page may reach as far down as its lines do.
  static TAmount Whole(double pixels) { return {0, pixels}; }
  double Total() const { return Small + Large; }
  TAmount& operator+=(const TAmount& other) {
    Small += other.Small;
    Large += other.Large;
    return *this;
  }
  TAmount& operator+=(double pixels) { return *this += Of(pixels); }
  // Part by part: no less than either amount.
  static TAmount Larger(const TAmount& a, const TAmount& b) {
    return {std::max(a.Small, b.Small), std::max(a.Large, b.Large)};
  }
};

// How far a subtree reaches across and down, percentages left out (the first walk) or counted in
// (the second).
//
// Down is a plain sum: whatever a box holds may stack below the rest. Across follows how boxes
// stand: the blocks a block container stacks stand one below the other, so the widest of them
// counts, while what stands side by side (the items of a line, floats, cells, flex and grid items,
// positioned boxes) adds up. A float stands beside whatever its formatting context holds at its
// height, and so do the boxes that it pushes aside: the floats of a subtree are summed up to the
// box that starts their formatting context, which adds them to its own width.
struct TReach {
  TAmount Across;  // the subtree's widths as they stand, its floats left to Floats
  TAmount Floats;  // the widths of the floats it places in a formatting context around it
  TAmount Down;    // heights, vertical lengths and line heights
};

// Whether the box lays its block-level children out one below the other.
bool StacksBlocks(const TOrvelRenderItem& item) {
  if (item.Element == nullptr) return false;
  switch (item.Css().Display) {
    case dispBlock:
    case dispInlineBlock:
    case dispListItem:
    case dispFlowRoot:
    case dispTableCell:
    case dispTableCaption:
      return true;
    default:
      return false;
  }
}

// Whether the child is one of the blocks that its parent stacks: in flow and not floated.
bool StackedBlock(const TOrvelRenderItem& child) {
  if (child.Element == nullptr) return false;
  const TOrvelCssProperties& css = child.Css();
  return child.Element->IsBlockLevel() && css.Float == efNone && css.Position != posAbsolute &&
         css.Position != posFixed;
}

// Adds up the reaches of a box's children as the box stands them.
class TReachSum {
 public:
  explicit TReachSum(const TOrvelRenderItem& box) : FStacks(StacksBlocks(box)) {}

  void Add(const TOrvelRenderItem& child, const TReach& reach) {
    FDown += reach.Down;
    if (child.Element != nullptr && child.Css().Float != efNone) {
      // (A float starts a formatting context of its own: its own floats are in its width.)
      FFloats += reach.Across;
      FFloats += reach.Floats;
      return;
    }
    FFloats += reach.Floats;
    if (FStacks && StackedBlock(child)) {
      FWidest = TAmount::Larger(FWidest, reach.Across);
    } else {
      FSideBySide += reach.Across;
    }
  }

  // The box's reach with its own lengths; a box that starts a formatting context takes its floats'
  // widths into its own.
  TReach Of(const TOrvelRenderItem& box, const TReach& own) const {
    TReach reach{own.Across, FFloats, own.Down};
    reach.Across += FWidest;
    reach.Across += FSideBySide;
    reach.Down += FDown;
    if (box.Parent == nullptr || box.Element == nullptr || box.Element->EstablishesBlockContext()) {
      reach.Across += reach.Floats;
      reach.Floats = {};
    }
    return reach;
  }

 private:
  const bool FStacks;
  TAmount FWidest;
  TAmount FSideBySide;
  TAmount FFloats;
  TAmount FDown;
};

// A length's share of what it reads: its pixels, and its percentage (of a calc() sum too).
struct TShare {
  double Pixels = 0;
  double Percent = 0;
};

// The side of a box's intrinsic ratio: how wide a replaced box of that ratio is per pixel of its
// height; 0 for a box that has no ratio to scale by.
double WidthPerHeight(const TOrvelRenderItem& item) {
  if (item.Element == nullptr || !item.Element->IsReplaced()) return 0;
  const TOrvelSize own = item.Element->GetContentSize(0);
  if (!(own.Width > 0 && own.Height > 0)) return 0;
  return static_cast<double>(own.Width) / static_cast<double>(own.Height);
}

class TBudget {
 public:
  TBudget(const TOrvelDocument& document, float viewWidth, float viewHeight)
      : FDocument(document), FViewWidth(viewWidth), FViewHeight(viewHeight) {}

  // The reach of the page's lengths, across and down.
  TReach Sum(TOrvelRenderItem& root) {
    FSums.clear();
    Lengths(root);
    FNext = 0;
    FDown = {};
    const double view = std::max(FViewWidth, FViewHeight);
    TReach all = Percentages(root, view, FViewHeight, view);
    all.Across += FViewWidth;
    all.Across += all.Floats;
    all.Floats = {};
    all.Down += TAmount::Whole(FViewHeight);
    all.Down += FDown;
    return all;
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

  // The lengths' pixels, each large or small on its own.
  TAmount Pixels(std::initializer_list<const TOrvelCssLength*> lengths, const TOrvelCssProperties& css) const {
    TAmount sum;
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

  // A box's own lengths in pixels, across and down.
  TReach OwnLengths(const TOrvelRenderItem& item) const {
    TReach own;
    if (item.Element == nullptr) return own;
    const TOrvelCssProperties& css = item.Css();
    own.Across = Pixels(
        {&css.Width, &css.MinWidth, &css.MarginLeft, &css.MarginRight, &css.PaddingLeft, &css.PaddingRight,
         &css.Borders.Left.Width, &css.Borders.Right.Width, &css.Left, &css.Right, &css.TextIndent, &css.FlexBasis},
        css);
    own.Down = TAmount::Whole(
        Pixels({&css.Height, &css.MinHeight, &css.MarginTop, &css.MarginBottom, &css.PaddingTop, &css.PaddingBottom,
                &css.Borders.Top.Width, &css.Borders.Bottom.Width, &css.Top, &css.Bottom, &css.FlexBasis},
               css)
            .Total());
    const TOrvelSize size = item.Element->GetContentSize(0);
    own.Across += std::fabs(size.Width) + 2 * std::fabs(css.OutlineWidth);
    own.Down += TAmount::Whole(std::fabs(size.Height) + 2 * std::fabs(css.OutlineWidth) + css.FontMetrics.Height +
                               std::max(css.ComputedLineHeight, 0.0f));
    // A replaced box scales one side by its ratio when the other is given.
    if (const double ratio = WidthPerHeight(item); ratio > 0) {
      own.Across += ratio * Pixels({&css.Height, &css.MinHeight}, css).Total();
      own.Down += Pixels({&css.Width, &css.MinWidth}, css).Total() / ratio;
    }
    if (css.Display == dispListItem) own.Across += kMarkerCharacters * css.FontMetrics.Size;
    for (const TOrvelCssLength& track : css.GridTemplateColumns) own.Across += Share(track, css).Pixels;
    for (const TOrvelCssLength& track : css.GridTemplateRows) own.Down += TAmount::Whole(Share(track, css).Pixels);
    // A gap in a percentage counts as that many pixels where it is not resolved.
    const double columnGap = std::fabs(css.ColumnGap.Value());
    const double rowGap = std::fabs(css.RowGap.Value());
    if (columnGap != 0) own.Across += columnGap * GapCount(item, css.GridTemplateColumns, true);
    if (rowGap != 0) own.Down += TAmount::Whole(rowGap * GapCount(item, css.GridTemplateRows, false));
    if (const auto* table = dynamic_cast<const TOrvelRenderTable*>(&item); table != nullptr && table->Grid) {
      own.Across += table->BorderSpacingX * (static_cast<double>(table->Grid->ColumnCount()) + 1);
      own.Down += TAmount::Whole(table->BorderSpacingY * (static_cast<double>(table->Grid->RowCount()) + 1));
    }
    return own;
  }

  // The reach of the subtree's lengths, kept for each box in tree order.
  TReach Lengths(TOrvelRenderItem& item) {
    const size_t index = FSums.size();
    FSums.emplace_back();
    const TReach own = OwnLengths(item);
    TReachSum children(item);
    for (const std::unique_ptr<TOrvelRenderItem>& child : item.Children) children.Add(*child, Lengths(*child));
    FSums[index] = children.Of(item, own);
    return FSums[index];
  }

  // The reach of the subtree with its percentages at their shares of the widest (width) and tallest
  // (height) their containing blocks can be, and the factors of aspect ratios and percentage
  // columns; positioned is the widest the containing block of an absolutely positioned box can be.
  // What reaches down is summed into FDown.
  TReach Percentages(TOrvelRenderItem& item, double width, double height, double positioned) {
    const TReach& sums = FSums[FNext++];
    double childWidth = width;
    double childHeight = height;
    double childPositioned = positioned;
    TReach own = OwnLengths(item);
    if (item.Element != nullptr) {
      const TOrvelCssProperties& css = item.Css();
      if (css.Position == posAbsolute) width = std::max(width, positioned);
      if (css.Position == posFixed) width = std::max<double>(FViewWidth, FViewHeight);
      const double across = Percent(
          {&css.Width, &css.MinWidth, &css.MarginLeft, &css.MarginRight, &css.PaddingLeft, &css.PaddingRight,
           &css.Borders.Left.Width, &css.Borders.Right.Width, &css.Left, &css.Right, &css.TextIndent, &css.FlexBasis},
          css);
      // Vertical margins and paddings count from the width too.
      const double downOfWidth = Percent({&css.MarginTop, &css.MarginBottom, &css.PaddingTop, &css.PaddingBottom}, css);
      const double down = Percent({&css.Height, &css.MinHeight, &css.Top, &css.Bottom, &css.FlexBasis}, css);
      double tracksAcross = Percent({&css.ColumnGap}, css);
      for (const TOrvelCssLength& track : css.GridTemplateColumns) tracksAcross += Share(track, css).Percent;
      double tracksDown = Percent({&css.RowGap}, css);
      for (const TOrvelCssLength& track : css.GridTemplateRows) tracksDown += Share(track, css).Percent;
      own.Across += (across + tracksAcross) / 100 * width;
      FDown += downOfWidth / 100 * width;
      FDown += TAmount::Whole((down + tracksDown) / 100 * height);
      if (const double ratio = WidthPerHeight(item); ratio > 0) {
        own.Across += ratio * Percent({&css.Height, &css.MinHeight}, css) / 100 * height;
        FDown += Percent({&css.Width, &css.MinWidth}, css) / 100 * width / ratio;
      }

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
      const double content = sums.Across.Total() + sums.Floats.Total();
      const bool byContent = SizedByContent(item, css);
      if (byContent) {
        childWidth = std::max(childWidth, content);
        childHeight = std::max(childHeight, sums.Down.Total());
      }
      if (css.Position != posStatic) {
        childHeight = std::max(childHeight, sums.Down.Total());
        childPositioned = childWidth;
      }
      if (css.AspectRatio > 0) FDown += childWidth / css.AspectRatio;
      // (An estimate from the content, many times the content of a table in tables: it counts among
      // the small lengths, which only a long page adds up to the measuring room.)
      own.Across += TAmount{PercentColumnsGrowth(item) * content, 0};
    }
    TReachSum children(item);
    for (const std::unique_ptr<TOrvelRenderItem>& child : item.Children)
      children.Add(*child, Percentages(*child, childWidth, childHeight, childPositioned));
    return children.Of(item, own);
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
  std::vector<TReach> FSums;  // of each box's subtree, in tree order
  size_t FNext = 0;           // the next box's entry in FSums
  TAmount FDown;              // the percentages and ratios that reach down
};

// Walks the boxes with the page position of their parents' content boxes.
class TBoundsWalk {
 public:
  explicit TBoundsWalk(TOrvelLayoutBound bound) : FBound(bound) {}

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

  // The extent described when it is no number or reaches beyond the bound (its left and right
  // edges the one across, its top and bottom the one down); ink that reaches without end is let be.
  std::string Beyond(std::string_view what, const TOrvelPosition& rect, const TOrvelRenderItem* item) const {
    if (what == "ink" && !(std::fabs(rect.X) < kEndlessInk && std::fabs(rect.Y) < kEndlessInk &&
                           std::fabs(rect.Width) < kEndlessInk && std::fabs(rect.Height) < kEndlessInk))
      return {};
    const auto within = [](float edge, float bound) { return std::fabs(edge) <= bound; };
    if (within(rect.X, FBound.Across) && within(rect.X + rect.Width, FBound.Across) && within(rect.Y, FBound.Down) &&
        within(rect.Y + rect.Height, FBound.Down))
      return {};
    std::string text = std::string(what) + " of " + BoxPath(item, "the page") + " at ";
    for (const float value : {rect.X, rect.Y, rect.Width, rect.Height}) {
      AppendNumber(text, value);
      text += ' ';
    }
    text += "(x y w h) beyond ";
    AppendNumber(text, FBound.Across);
    text += " across, ";
    AppendNumber(text, FBound.Down);
    text += " down";
    return text;
  }

 private:
  const TOrvelLayoutBound FBound;
  std::vector<TOrvelPosition> FFragments;  // reused from box to box
};

// The last box in tree order that the walk reaches (none of the boxes on the way to it collapsed).
TOrvelRenderItem* LastReachedBox(TOrvelRenderItem& root) {
  TOrvelRenderItem* last = &root;
  for (TOrvelRenderItem* box = &root;;) {
    TOrvelRenderItem* next = nullptr;
    for (auto child = box->Children.rbegin(); child != box->Children.rend() && next == nullptr; ++child)
      if (!(*child)->Collapsed) next = child->get();
    if (next == nullptr) return last;
    last = box = next;
  }
}

}  // namespace

TOrvelLayoutBound LayoutBound(const TOrvelDocument& document, float width) {
  TOrvelRenderItem* root = document.GetRootRenderItem();
  const TOrvelLaidOutView view = LaidOutView(document, width);
  const float viewWidth = view.Width;
  const float viewHeight = view.Height;
  TReach sum;
  if (root != nullptr) {
    sum = TBudget(document, viewWidth, viewHeight).Sum(*root);
  } else {
    sum.Across += viewWidth;
    sum.Down += TAmount::Whole(viewHeight);
  }
  // Twice the reach, the small lengths' part short of the measuring room.
  const auto bound = [](const TAmount& reach) {
    const double twice = 2 * (std::min<double>(reach.Small, kMostBound / 2) + reach.Large);
    return static_cast<float>(
        std::min<double>(std::max<double>(kLeastBound, twice), std::numeric_limits<float>::max()));
  };
  return {bound(sum.Across), bound(sum.Down)};
}

std::string LayoutBeyondBounds(const TOrvelDocument& document, float width) {
  TBoundsWalk walk(LayoutBound(document, width));
  const TOrvelPosition extent = TOrvelPosition::Create(0, 0, document.ContentWidth, document.GetContentHeight());
  if (std::string found = walk.Beyond("content size", extent, nullptr); !found.empty()) return found;
  TOrvelRenderItem* root = document.GetRootRenderItem();
  return root != nullptr ? walk.Find(*root, TOrvelPoint()) : std::string();
}

TOrvelBoundsControl BoundsControlAxes(const TOrvelDocument& document, float width) {
  const TOrvelLayoutBound bound = LayoutBound(document, width);
  return {bound.Across < kControlPlace, bound.Down < kControlPlace};
}

std::string BoundsControlMissed(const TOrvelDocument& document, float width) {
  TOrvelRenderItem* root = document.GetRootRenderItem();
  if (root == nullptr) return {};
  // Along an axis where the page's own lengths reach the room, a box placed there cannot show.
  const TOrvelBoundsControl axes = BoundsControlAxes(document, width);
  TOrvelRenderItem& box = *LastReachedBox(*root);
  const TOrvelPosition placed = box.Pos;
  // Where its content box stands in the page.
  const TOrvelPoint origin = box.PageContentOrigin(false);
  std::string missed;
  for (const bool across : {true, false}) {
    if (!(across ? axes.Across : axes.Down)) continue;
    if (across) {
      box.Pos.X += kControlPlace - origin.X;
    } else {
      box.Pos.Y += kControlPlace - origin.Y;
    }
    const bool found = !LayoutBeyondBounds(document, width).empty();
    box.Pos = placed;
    if (!found && missed.empty()) {
      missed = BoxPath(&box, "the page") + " moved to " + (across ? "x " : "y ");
      AppendNumber(missed, kControlPlace);
      missed += " is within the bound";
    }
  }
  return missed;
}

}  // namespace orvel
