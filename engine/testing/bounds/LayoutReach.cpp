#include "engine/testing/bounds/LayoutReach.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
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

// How far past its area an edge must lie, and how deep two boxes must overlap, to be a hit: less is
// the rounding of the layout's sums.
constexpr float kTolerance = 0.5f;
// Less than this is no amount by which a box stands out.
constexpr float kNoAmount = 1e-3f;
// How far past its area the negative control moves its box.
constexpr float kControlOffset = 50;

enum class TAxis : uint8_t { X, Y };

// A rectangle by its edges, in page coordinates; Any is false for no rectangle.
struct TRect {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  bool Any = false;

  static TRect Of(float x, float y, float width, float height) { return {x, y, x + width, y + height, true}; }
  float Start(TAxis axis) const { return axis == TAxis::X ? Left : Top; }
  float End(TAxis axis) const { return axis == TAxis::X ? Right : Bottom; }
  void Add(const TRect& other) {
    if (!other.Any) return;
    if (!Any) {
      *this = other;
      return;
    }
    Left = std::min(Left, other.Left);
    Top = std::min(Top, other.Top);
    Right = std::max(Right, other.Right);
    Bottom = std::max(Bottom, other.Bottom);
  }
  TRect Within(const TRect& other) const {
    const TRect cut{std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
                    std::min(Bottom, other.Bottom), Any && other.Any};
    return cut.Any && cut.Right > cut.Left && cut.Bottom > cut.Top ? cut : TRect();
  }
  // Reaches past other on any side by the tolerance or more.
  bool StandsOutOf(const TRect& other) const {
    return Any && (Left < other.Left - kTolerance || Top < other.Top - kTolerance || Right > other.Right + kTolerance ||
                   Bottom > other.Bottom + kTolerance);
  }
};

// How deep two rectangles overlap: the smaller of their overlaps along the two axes.
float OverlapOf(const TRect& a, const TRect& b) {
  if (!a.Any || !b.Any) return 0;
  return std::min(std::min(a.Right, b.Right) - std::max(a.Left, b.Left),
                  std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top));
}

void AppendRect(std::string& text, const TRect& rect) {
  for (const float value : {rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top}) {
    AppendNumber(text, value);
    text += ' ';
  }
  text += "(x y w h)";
}

bool IsFlex(uint8_t display) { return display == dispFlex || display == dispInlineFlex; }
bool IsGrid(uint8_t display) { return display == dispGrid || display == dispInlineGrid; }
bool IsTable(uint8_t display) { return display == dispTable || display == dispInlineTable; }

bool IsInlineLevel(const TOrvelCssProperties& css) {
  switch (css.Display) {
    case dispInlineText:
    case dispInline:
    case dispInlineBlock:
    case dispInlineTable:
    case dispInlineFlex:
    case dispInlineGrid:
      return true;
    default:
      return false;
  }
}

bool OutOfFlow(const TOrvelCssProperties& css) { return css.Position == posAbsolute || css.Position == posFixed; }

// What a box's overflow does to its content: nothing for an inline box, whose overflow is not read.
bool Scrolls(const TOrvelCssProperties& css) {
  return css.Display != dispInline && (css.Overflow == ovScroll || css.Overflow == ovAuto);
}
bool Clips(const TOrvelCssProperties& css) { return css.Display != dispInline && css.Overflow != ovVisible; }

// A length the page states: not auto (nor none).
bool Stated(const TOrvelCssLength& length) { return !length.IsKeyword(); }

// Whether a positioned box's offsets place it along the axis: else it stands where the normal flow
// put it (its static position).
bool PlacedAlong(const TOrvelCssProperties& css, TAxis axis) {
  return axis == TAxis::X ? Stated(css.Left) || Stated(css.Right) : Stated(css.Top) || Stated(css.Bottom);
}
// A stated length that resolves below 0 against reference, which counts as no less than 0 (a
// percentage of a room that a fault made negative asks for nothing).
bool Negative(const TOrvelCssLength& length, float reference) {
  return Stated(length) && length.ResolvePercent(std::max(reference, 0.0f)) < -kNoAmount;
}
bool Positive(const TOrvelCssLength& length, float reference) {
  return Stated(length) && length.ResolvePercent(std::max(reference, 0.0f)) > kNoAmount;
}

// A percentage, alone or in a calc() sum.
bool HasPercentage(const TOrvelCssLength& length) {
  return Stated(length) && (length.Units() == cssUnitsPercentage ||
                            (length.Units() == cssUnitsCalc && std::fabs(length.CalcPercent()) > kNoAmount));
}

// A margin the page declares below 0, given what the layout made of it: a length or a percentage
// below 0, or a calc() sum below 0 in the room the layout resolved it in, that room counting as no
// less than 0 (a percentage of a room that a fault made negative asks for nothing).
bool NegativeMargin(const TOrvelCssLength& margin, float used) {
  if (!Stated(margin)) return false;
  if (margin.Units() != cssUnitsCalc) return margin.Value() < -kNoAmount;
  const float percent = margin.CalcPercent();
  if (std::fabs(percent) <= kNoAmount) return margin.Value() < -kNoAmount;
  const float room = std::max((used - margin.Value()) * 100 / percent, 0.0f);
  return margin.Value() + percent * room / 100 < -kNoAmount;
}

// Percentages in the box's margins, paddings, gaps or flex basis.
bool HasPercentageEdges(const TOrvelCssProperties& css) {
  for (const TOrvelCssLength* edge :
       {&css.MarginLeft, &css.MarginRight, &css.MarginTop, &css.MarginBottom, &css.PaddingLeft, &css.PaddingRight,
        &css.PaddingTop, &css.PaddingBottom, &css.RowGap, &css.ColumnGap, &css.FlexBasis})
    if (HasPercentage(*edge)) return true;
  return false;
}

// The box's own declared margins along the axis, either side, below 0.
bool NegativeMargins(const TOrvelRenderItem& item, TAxis axis) {
  const TOrvelCssProperties& css = item.Css();
  const TOrvelMargins& used = item.Margins;
  return axis == TAxis::X ? NegativeMargin(css.MarginLeft, used.Left) || NegativeMargin(css.MarginRight, used.Right)
                          : NegativeMargin(css.MarginTop, used.Top) || NegativeMargin(css.MarginBottom, used.Bottom);
}

// A declared negative margin at the top of the box or of the first boxes in flow inside it, or at
// the bottom of the last ones: margins that collapse through the box move it, or what follows it.
bool CollapsingNegativeMargin(const TOrvelRenderItem& item, bool top) {
  const TOrvelRenderItem* box = &item;
  for (int depth = 0; box != nullptr && depth < 64; ++depth) {
    const TOrvelCssProperties& css = box->Css();
    if (top ? NegativeMargin(css.MarginTop, box->Margins.Top) : NegativeMargin(css.MarginBottom, box->Margins.Bottom))
      return true;
    const TOrvelRenderItem* next = nullptr;
    const auto consider = [&](const std::unique_ptr<TOrvelRenderItem>& child) {
      if (next != nullptr || child->Element == nullptr || child->Collapsed) return;
      const TOrvelCssProperties& childCss = child->Css();
      if (!OutOfFlow(childCss) && childCss.Float == efNone) next = child.get();
    };
    if (top) {
      for (const auto& child : box->Children) consider(child);
    } else {
      for (auto child = box->Children.rbegin(); child != box->Children.rend(); ++child) consider(*child);
    }
    box = next;
  }
  return false;
}

// Whether a relatively positioned box's offsets move it towards the start of the axis.
bool PulledToStart(const TOrvelCssProperties& css, TAxis axis, float width, float height) {
  if (css.Position != posRelative) return false;
  if (axis == TAxis::X) return Stated(css.Left) ? Negative(css.Left, width) : Positive(css.Right, width);
  return Stated(css.Top) ? Negative(css.Top, height) : Positive(css.Bottom, height);
}

// Whether a relatively positioned box is moved at all.
bool Offset(const TOrvelCssProperties& css) {
  if (css.Position != posRelative) return false;
  for (const TOrvelCssLength* offset : {&css.Left, &css.Right, &css.Top, &css.Bottom})
    if (Stated(*offset) && std::fabs(offset->Value()) > kNoAmount) return true;
  return false;
}

// An alignment that places an item from the end or the centre of its room.
bool FromEndOrCentre(uint8_t alignment) {
  return alignment == alCenter || alignment == alEnd || alignment == alFlexEnd || alignment == alSelfEnd;
}

// A frame of the walk: a box on the way from the root to the box walked, with where it stands.
struct TFrame {
  const TOrvelRenderItem* Item = nullptr;
  const TOrvelCssProperties* Css = nullptr;
  const TFrame* Up = nullptr;  // the parent box's frame; null for the root
  TOrvelPoint Content;         // the page position of the content box
  TRect Border;                // the border box in the page
};

// Where the content of a part of the page can be reached: the page's scrollable area, a scrolling
// box's, or the view (for what a fixed box holds).
struct TArea {
  TRect Rect;
  const TFrame* Owner = nullptr;  // the scrolling or fixed box; null for the page
  bool View = false;
};

// The part of its boxes that boxes whose overflow is not visible let show, and the outermost of
// them.
struct TClip {
  TRect Rect;
  const TFrame* Owner = nullptr;
};

// The box that another stands against along an axis: where its edge lies and whether the trace
// ends there (at the view or the area's own box).
struct TReference {
  const TFrame* Box = nullptr;  // null for the view
  float Edge = 0;
  float Room = 0;                // the width (height) its percentages count from
  bool ContainingBlock = false;  // an absolutely positioned box against its containing block
  bool Ends = false;
  float Free = 0;  // how far the box may stand out of it by the layout's own rule
};

// What a subtree reaches in flow (as far as nothing the page states lets it reach further), and
// whether it holds a percentage of its containing block's width in its margins, paddings, gaps or
// flex bases: a box sized by its content counts those as 0, and they then take more than it
// measured.
struct TReach {
  TRect Rect;
  bool Percentages = false;
};

// A box that a flex container or a table sets beside others: its border box and what it reaches.
struct TMember {
  const TOrvelRenderItem* Item;
  const TOrvelCssProperties* Css;
  TRect Border;
  TRect Reach;
  size_t Index;  // in tree order
};

struct TGroup {
  std::vector<TMember> Members;
  bool Table = false;
};

class TReachWalk {
 public:
  // probe: a box held to the check as content whatever it is (the negative control's), or null.
  TReachWalk(const TOrvelDocument& document, float width, const TOrvelRenderItem* probe)
      : FView(LaidOutView(document, width)), FViewWidth(FView.Width), FViewHeight(FView.Height), FProbe(probe) {
    FPage.Rect = TRect::Of(0, 0, std::max(document.ContentWidth, FViewWidth),
                           std::max(document.GetContentHeight(), FViewHeight));
  }

  void Run(const TOrvelRenderItem& root) { Walk(root, nullptr, TOrvelPoint(), FPage, nullptr, nullptr); }

  TOrvelReachReport Report;
  // The last content walked (the last box that stands in a place of its own where there is none),
  // with the area it is held within and where it lies.
  const TOrvelRenderItem* LastContent = nullptr;
  const TOrvelRenderItem* LastBox = nullptr;
  TRect LastArea;
  TRect LastRect;
  TRect LastBoxArea;
  TRect LastBoxRect;
  // Whether the probe is a hit.
  bool ProbeHit = false;

 private:
  // Walks the subtree of item, whose parent's content box stands at base in the page; answers what
  // its in-flow content reaches.
  TReach Walk(const TOrvelRenderItem& item, const TFrame* up, TOrvelPoint base, const TArea& area, const TClip* clip,
              TGroup* group) {
    if (item.Element == nullptr || !item.IsVisible()) return {};
    const TOrvelCssProperties& css = item.Css();
    TArea here = area;
    if (css.Position == posFixed) {
      base = TOrvelPoint();
      clip = nullptr;
    }
    TFrame frame{&item, &css, up, TOrvelPoint::Create(base.X + item.Pos.X, base.Y + item.Pos.Y), {}};
    frame.Border = TRect::Of(frame.Content.X - item.Paddings.Left - item.Borders.Left,
                             frame.Content.Y - item.Paddings.Top - item.Borders.Top,
                             item.Pos.Width + item.Paddings.Horizontal() + item.Borders.Horizontal(),
                             item.Pos.Height + item.Paddings.Vertical() + item.Borders.Vertical());
    if (css.Position == posFixed) here = {TRect::Of(0, 0, FViewWidth, FViewHeight), &frame, true};
    const bool transparent = IsTransparentForPositions(item);
    const bool inlineBox = css.Display == dispInline;
    const bool textRun = css.Display == dispInlineText;
    const bool replaced = item.Element->IsReplaced();

    // The box's own place: a text run's rectangle, a box's border box; inline boxes and rows stand
    // in their content's place.
    TRect own;
    if (textRun) {
      own = TRect::Of(frame.Content.X, frame.Content.Y, item.Pos.Width, item.Pos.Height);
      frame.Border = own;
    } else if (!inlineBox && !transparent) {
      own = frame.Border;
    }
    const bool content = (textRun && !item.Element->IsSpace() && item.Pos.Width > 0) || replaced;
    if (content || &item == FProbe) {
      const bool hit = Reach(frame, own, here, clip, textRun ? "" : replaced ? "replaced box " : "box ");
      if (&item == FProbe) ProbeHit = hit;
    }
    if (content) {
      LastContent = &item;
      LastArea = here.Rect;
      LastRect = own;
    } else if (!inlineBox && !transparent && !textRun) {
      LastBox = &item;
      LastBoxArea = here.Rect;
      LastBoxRect = own;
    }

    // What the children are held within.
    TArea inner = here;
    TClip clipped;
    const TClip* innerClip = clip;
    if (Scrolls(css)) {
      const TOrvelScrollView* view = item.ScrollView();
      inner = {TRect::Of(frame.Content.X, frame.Content.Y,
                         std::max(item.Pos.Width, view != nullptr ? view->ContentWidth : 0.0f),
                         std::max(item.Pos.Height, view != nullptr ? view->ContentHeight : 0.0f)),
               &frame, false};
      innerClip = nullptr;
    } else if (Clips(css)) {
      const TRect box = TRect::Of(frame.Content.X, frame.Content.Y, item.Pos.Width, item.Pos.Height);
      clipped = clip != nullptr ? TClip{box.Within(clip->Rect), clip->Owner} : TClip{box, &frame};
      if (!clipped.Rect.Any) clipped.Rect = TRect{box.Left, box.Top, box.Left, box.Top, true};
      innerClip = &clipped;
    }
    TGroup items;
    TGroup* childGroup = nullptr;
    if (IsFlex(css.Display)) {
      childGroup = &items;
    } else if (IsTable(css.Display)) {
      items.Table = true;
      childGroup = &items;
    } else if (transparent) {
      childGroup = group;
    }
    const TOrvelPoint childBase = transparent ? base : frame.Content;
    TReach reach{own, HasPercentageEdges(css)};
    bool holdsContent = false;
    for (const std::unique_ptr<TOrvelRenderItem>& child : item.Children) {
      const TReach childReach = Walk(*child, &frame, childBase, inner, innerClip, childGroup);
      reach.Percentages = reach.Percentages || childReach.Percentages;
      if (!childReach.Rect.Any) continue;
      holdsContent = true;
      if (OutOfFlow(child->Css()) || Clips(css)) continue;
      if (!inlineBox && !transparent && (childReach.Percentages || HasPercentageEdges(css))) {
        // (Percentages of a box measured for its content take more than it measured.)
        if (childReach.Rect.StandsOutOf(frame.Border)) continue;
      } else if (!inlineBox && !transparent) {
        const bool acrossOut = childReach.Rect.Left < frame.Border.Left - kTolerance ||
                               childReach.Rect.Right > frame.Border.Right + kTolerance;
        const bool downOut = childReach.Rect.Top < frame.Border.Top - kTolerance ||
                             childReach.Rect.Bottom > frame.Border.Bottom + kTolerance;
        if ((acrossOut || downOut) && (!acrossOut || StatesOverflow(*child, item, TAxis::X)) &&
            (!downOut || StatesOverflow(*child, item, TAxis::Y)))
          continue;
      }
      reach.Rect.Add(childReach.Rect);
    }
    // A scrolling box that holds anything shows it through its content box, which is to be
    // reached itself.
    if (Scrolls(css) && holdsContent && item.Pos.Width > 0 && item.Pos.Height > 0 && &item != FProbe)
      Reach(frame, TRect::Of(frame.Content.X, frame.Content.Y, item.Pos.Width, item.Pos.Height), here, clip,
            "the content box of scrolling box ");
    if (group != nullptr && (group->Table ? css.Display == dispTableCell : !OutOfFlow(css)))
      group->Members.push_back({&item, &css, frame.Border, reach.Rect, group->Members.size()});
    if (childGroup == &items) Overlaps(frame, items);
    return reach;
  }

  // Holds content at rect to its area: a hit is counted, excused or as the finding; answers whether
  // it was one.
  bool Reach(const TFrame& content, TRect rect, const TArea& area, const TClip* clip, const char* what) {
    const TFrame* start = &content;
    if (clip != nullptr) {
      const TRect shown = rect.Within(clip->Rect);
      if (!shown.Any) {
        Excuse(TOrvelReachKind::Clipped);
        return true;
      }
      if (rect.StandsOutOf(shown)) {
        rect = shown;
        start = clip->Owner;
      }
    }
    for (const TAxis axis : {TAxis::X, TAxis::Y}) {
      if (rect.Start(axis) < area.Rect.Start(axis) - kTolerance) {
        StartHit(content, *start, rect, area, axis, what);
        return true;
      }
    }
    for (const TAxis axis : {TAxis::X, TAxis::Y}) {
      if (rect.End(axis) > area.Rect.End(axis) + kTolerance) {
        EndHit(content, rect, area, axis, what);
        return true;
      }
    }
    return false;
  }

  void Excuse(TOrvelReachKind kind) { ++Report.Excused[static_cast<size_t>(kind)]; }

  void Find(std::string text) {
    if (Report.Finding.empty()) Report.Finding = "reach: " + std::move(text);
  }

  // The hit's description: the content, where it lies and the area it is held within.
  static std::string Described(const TFrame& content, const TRect& rect, const TArea& area, const char* what) {
    std::string text = what + BoxPath(content.Item, "the view") + " at ";
    AppendRect(text, rect);
    text += area.View               ? " out of the view "
            : area.Owner != nullptr ? " out of its scrolling box's area "
                                    : " out of the page's area ";
    AppendRect(text, area.Rect);
    return text;
  }

  // Content out at the start of the axis: traced up from start (the content, or the outermost box
  // that clips it), each box that stands out of the box it stands against either excused by what
  // the page states there or not. The hit is excused where, without the excused amounts, the
  // content would stand within reach: what no declaration asks for does not carry it out.
  void StartHit(const TFrame& content, const TFrame& start, const TRect& rect, const TArea& area, TAxis axis,
                const char* what) {
    float excused = 0;
    float mostExcused = 0;
    TOrvelReachKind kind = TOrvelReachKind::NegativeMargin;
    const TFrame* culprit = nullptr;
    TReference culpritReference;
    const TFrame* box = &start;
    float edge = rect.Start(axis);
    for (int guard = 0; box != nullptr && guard < 100000; ++guard) {
      const TReference reference = ReferenceOf(*box, area, axis);
      const float amount = reference.Edge - edge - std::clamp(reference.Edge - edge, 0.0f, reference.Free);
      if (amount > kNoAmount) {
        if (const std::optional<TOrvelReachKind> excuse = StartExcuse(*box, reference, axis)) {
          excused += amount;
          if (amount > mostExcused) {
            mostExcused = amount;
            kind = *excuse;
          }
        } else {
          if (culprit == nullptr) {
            culprit = box;
            culpritReference = reference;
          }
        }
      }
      if (reference.Ends) break;
      box = reference.Box;
      edge = box->Border.Start(axis);
    }
    // Without what the page asks for, the content would stand within reach: the page's doing.
    if (mostExcused > 0 && rect.Start(axis) + excused >= area.Rect.Start(axis) - kTolerance) {
      Excuse(kind);
      return;
    }
    std::string text = Described(content, rect, area, what) + ": ";
    if (culprit != nullptr) {
      text += BoxPath(culprit->Item, "the view") + (axis == TAxis::X ? " stands left of " : " stands above ") +
              BoxPath(culpritReference.Box != nullptr ? culpritReference.Box->Item : nullptr, "the view") +
              " where nothing the page states puts it";
    } else {
      text += "no box stands out of the box it stands in";
    }
    Find(std::move(text));
  }

  // Content out at the end of the axis: beyond the extent, which grows with every box it measures,
  // or beyond the view for what a fixed box holds.
  void EndHit(const TFrame& content, const TRect& rect, const TArea& area, TAxis axis, const char* what) {
    (void)axis;
    if (area.View) {
      Excuse(TOrvelReachKind::Fixed);
      return;
    }
    // The nearest inline box on the way: the extent takes its fragments, not its content.
    const TFrame* inlineBox = nullptr;
    for (const TFrame* box = content.Up; box != nullptr && box != area.Owner && inlineBox == nullptr; box = box->Up)
      if (box->Css->Display == dispInline) inlineBox = box;
    std::string text = Described(content, rect, area, what) + ": beyond the extent";
    if (inlineBox != nullptr)
      text += ", which takes the fragments of " + BoxPath(inlineBox->Item, "the view") + " only";
    Find(std::move(text));
  }

  // The box that box stands against along the axis.
  TReference ReferenceOf(const TFrame& box, const TArea& area, TAxis axis) const {
    const TOrvelCssProperties& css = *box.Css;
    const auto viewRoom = [&] { return axis == TAxis::X ? FViewWidth : FViewHeight; };
    // The view: for the root, and for a fixed box its offsets place. One at its static position
    // stands where the flow put it, as an absolute box there does: against its parent.
    if (box.Up == nullptr || (css.Position == posFixed && PlacedAlong(css, axis)))
      return {nullptr, 0, viewRoom(), true, true};
    // The area's own scrolling box: its content box starts the area.
    const auto againstArea = [&](const TFrame* owner, bool containingBlock) {
      return TReference{owner, area.Rect.Start(axis),
                        axis == TAxis::X ? owner->Item->Pos.Width : owner->Item->Pos.Height, containingBlock, true};
    };
    if (css.Position == posAbsolute) {
      if (PlacedAlong(css, axis)) {
        const TFrame* holder = box.Up;
        while (holder != nullptr && holder != area.Owner && holder->Css->Position == posStatic) holder = holder->Up;
        if (holder != nullptr && holder == area.Owner && !area.View) return againstArea(holder, true);
        if (holder == nullptr) return {nullptr, area.Rect.Start(axis), viewRoom(), true, true};
        const TOrvelRenderItem& block = *holder->Item;
        const float border = axis == TAxis::X ? block.Borders.Left : block.Borders.Top;
        const float room = axis == TAxis::X ? block.Pos.Width + block.Paddings.Horizontal()
                                            : block.Pos.Height + block.Paddings.Vertical();
        const float edge = holder->Border.Start(axis) + border;
        // A box placed against the right of its containing block grows to the left around its
        // content as far as the start of the area it is scrolled in, not only its containing
        // block's.
        const bool againstRight = axis == TAxis::X && !Stated(css.Left) && !Stated(css.Width) && !Stated(css.MinWidth);
        return {holder, edge, room, true, false, againstRight ? std::max(edge - area.Rect.Start(axis), 0.0f) : 0};
      }
    }
    const TFrame* parent = box.Up;
    while (parent->Up != nullptr && (parent->Css->Display == dispInline || IsTransparentForPositions(*parent->Item)))
      parent = parent->Up;
    if (parent == area.Owner && !area.View) return againstArea(parent, false);
    return {parent, parent->Border.Start(axis), axis == TAxis::X ? parent->Item->Pos.Width : parent->Item->Pos.Height,
            false, false};
  }

  // What the page states that makes box stand out of reference at the start of the axis, or none.
  std::optional<TOrvelReachKind> StartExcuse(const TFrame& box, const TReference& reference, TAxis axis) const {
    const TOrvelRenderItem& item = *box.Item;
    const TOrvelCssProperties& css = *box.Css;
    const bool x = axis == TAxis::X;
    const float width = x ? reference.Room : (reference.Box != nullptr ? reference.Box->Item->Pos.Width : FViewWidth);
    const float height =
        x ? (reference.Box != nullptr ? reference.Box->Item->Pos.Height : FViewHeight) : reference.Room;
    if (x ? NegativeMargin(css.MarginLeft, item.Margins.Left) : NegativeMargin(css.MarginTop, item.Margins.Top))
      return TOrvelReachKind::NegativeMargin;
    if (reference.ContainingBlock) {
      // Placed by its offsets in its containing block.
      if (x) {
        if (Stated(css.Left)) {
          if (Negative(css.Left, width)) return TOrvelReachKind::Offset;
          // Both offsets and a width stated, the start margin automatic: that margin takes what the
          // width leaves, less than nothing when the width is wider than the room.
          if (Stated(css.Right) && (Stated(css.Width) || Stated(css.MinWidth)) && css.MarginLeft.IsKeyword())
            return TOrvelReachKind::StatedSize;
        } else if (Stated(css.Right)) {
          if (Stated(css.Width) || Stated(css.MinWidth)) return TOrvelReachKind::StatedSize;
          if (css.Right.ResolvePercent(width) >= width - kTolerance) return TOrvelReachKind::Offset;
        }
      } else if (Stated(css.Top)) {
        if (Negative(css.Top, height)) return TOrvelReachKind::Offset;
        if (Stated(css.Bottom) && (Stated(css.Height) || Stated(css.MinHeight)) && css.MarginTop.IsKeyword())
          return TOrvelReachKind::StatedSize;
      } else if (Stated(css.Bottom)) {
        return TOrvelReachKind::Offset;
      }
      return std::nullopt;
    }
    if (!x && CollapsingNegativeMargin(item, true)) return TOrvelReachKind::NegativeMargin;
    if (PulledToStart(css, axis, width, height)) return TOrvelReachKind::Offset;
    // The inline boxes between the box and the one it stands against, and the earlier siblings of
    // each: their margins and offsets move what follows them on the line.
    for (const TFrame* around = &box; around != reference.Box && around != nullptr; around = around->Up) {
      if (around != &box) {
        if (x && NegativeMargins(*around->Item, axis)) return TOrvelReachKind::NegativeMargin;
        if (PulledToStart(*around->Css, axis, width, height)) return TOrvelReachKind::Offset;
      }
      const TOrvelRenderItem* parent = around->Item->Parent;
      if (parent == nullptr) break;
      for (const std::unique_ptr<TOrvelRenderItem>& sibling : parent->Children) {
        if (sibling.get() == around->Item) break;
        if (sibling->Element == nullptr || sibling->Collapsed) continue;
        if (NegativeMargins(*sibling, axis)) return TOrvelReachKind::NegativeMargin;
        if (!x && (CollapsingNegativeMargin(*sibling, true) || CollapsingNegativeMargin(*sibling, false)))
          return TOrvelReachKind::NegativeMargin;
      }
    }
    const TFrame* parent = reference.Box;
    if (parent == nullptr) return std::nullopt;
    const TOrvelCssProperties& parentCss = *parent->Css;
    const bool inlineLevel = IsInlineLevel(css) || (item.Element->IsReplaced() && css.Display == dispInline);
    if (inlineLevel) {
      if (x && Negative(parentCss.TextIndent, parent->Item->Pos.Width)) return TOrvelReachKind::TextIndent;
      if (!x) {
        // A line as tall as its line height, or a run raised in it.
        for (const TFrame* around = &box; around != nullptr; around = around->Up) {
          const TOrvelCssProperties& aroundCss = *around->Css;
          if (aroundCss.ComputedLineHeight > 0 &&
              aroundCss.ComputedLineHeight < aroundCss.FontMetrics.Height - kNoAmount)
            return TOrvelReachKind::LineHeight;
          if (around != parent && aroundCss.VerticalAlign != vaBaseline) return TOrvelReachKind::LineHeight;
          if (around == parent) break;
        }
      }
    }
    if (x && css.Float == efRight && (Stated(css.Width) || Stated(css.MinWidth))) return TOrvelReachKind::StatedSize;
    if (item.Parent == parent->Item && !OutOfFlow(css)) {
      if (IsFlex(parentCss.Display)) {
        const bool row = parentCss.FlexDirection == fdRow || parentCss.FlexDirection == fdRowReverse;
        if (row == x) {
          const uint8_t justify = parentCss.JustifyContent;
          if (justify == jcFlexEnd || justify == jcCenter || justify == jcSpaceAround || justify == jcSpaceEvenly ||
              justify == jcEnd || justify == jcRight || parentCss.FlexDirection == fdRowReverse ||
              parentCss.FlexDirection == fdColumnReverse)
            return TOrvelReachKind::Alignment;
        } else {
          // Automatic margins in the cross axis take the item out of its alignment.
          const bool autoMargin = x ? css.MarginLeft.IsKeyword() || css.MarginRight.IsKeyword()
                                    : css.MarginTop.IsKeyword() || css.MarginBottom.IsKeyword();
          const uint8_t align = css.AlignSelf == alAuto ? parentCss.AlignItems : css.AlignSelf;
          const uint8_t content = parentCss.AlignContent;
          if (!autoMargin && (FromEndOrCentre(align) || parentCss.FlexWrap == fwWrapReverse ||
                              (parentCss.FlexWrap != fwNowrap && (content == acFlexEnd || content == acEnd ||
                                                                  content == acCenter || content == acSpaceAround))))
            return TOrvelReachKind::Alignment;
        }
      } else if (IsGrid(parentCss.Display)) {
        const uint8_t self = x ? css.JustifySelf : css.AlignSelf;
        const uint8_t items = x ? parentCss.JustifyItems : parentCss.AlignItems;
        if (FromEndOrCentre(self == alAuto || self == alNormal ? items : self)) return TOrvelReachKind::Alignment;
      }
    }
    return std::nullopt;
  }

  // Whether what child (in flow) holds reaches out of item along the axis because the page states
  // so: a size of the child's own along it (or its being moved), or one of the box it reaches out
  // of, which then holds less than its content (a table cell never does: its column takes its
  // content's narrowest, and its row its tallest).
  static bool StatesOverflow(const TOrvelRenderItem& child, const TOrvelRenderItem& item, TAxis axis) {
    const bool x = axis == TAxis::X;
    const TOrvelCssProperties& c = child.Css();
    const TOrvelCssProperties& p = item.Css();
    const bool rowParent = IsFlex(p.Display) && (p.FlexDirection == fdRow || p.FlexDirection == fdRowReverse);
    // (A text run states nothing of its own: its values are its element's few copied ones.)
    if (c.Display != dispInlineText) {
      if ((x ? Stated(c.Width) || Stated(c.MinWidth) : Stated(c.Height) || Stated(c.MinHeight)) ||
          (IsFlex(p.Display) && rowParent == x && (Stated(c.FlexBasis) || c.FlexShrink == 0)) || c.AspectRatio > 0 ||
          Offset(c) || NegativeMargins(child, axis) || (x && (c.WhiteSpace == wsNowrap || c.WhiteSpace == wsPre)))
        return true;
    }
    if (x && (p.WhiteSpace == wsNowrap || p.WhiteSpace == wsPre || std::fabs(p.TextIndent.Value()) > kNoAmount ||
              std::fabs(p.TextIndent.CalcPercent()) > kNoAmount))
      return true;
    if (p.Display == dispTableCell) return false;
    if (x ? Stated(p.Width) || Stated(p.MinWidth) || Stated(p.MaxWidth) || p.TextAlign != taLeft
          : Stated(p.Height) || Stated(p.MinHeight) || Stated(p.MaxHeight))
      return true;
    if (p.AspectRatio > 0 || IsGrid(p.Display)) return true;
    // A box that its container sizes along the axis: a grid item in tracks the grid states, an item
    // of a single flex line as long across as its container states.
    if (const TOrvelRenderItem* container = item.Parent; container != nullptr && container->Element != nullptr) {
      const TOrvelCssProperties& q = container->Css();
      if (IsGrid(q.Display) && !(x ? q.GridTemplateColumns : q.GridTemplateRows).empty()) return true;
      const bool rowContainer = q.FlexDirection == fdRow || q.FlexDirection == fdRowReverse;
      if (IsFlex(q.Display) && q.FlexWrap == fwNowrap && rowContainer != x &&
          (x ? Stated(q.Width) || Stated(q.MaxWidth) : Stated(q.Height) || Stated(q.MaxHeight)))
        return true;
    }
    // Alignment along the main axis places items from the end or the centre of a line too short.
    return IsFlex(p.Display) && rowParent == x && p.JustifyContent != jcFlexStart && p.JustifyContent != jcNormal;
  }

  // No member of a flex container or a table overlaps another, what it reaches counted.
  void Overlaps(const TFrame& container, TGroup& group) {
    if (group.Members.size() < 2) return;
    const TOrvelCssProperties& css = *container.Css;
    // Negative margins of a member move the members after it: to the member of each index, whether a
    // member before it or it itself has one.
    std::vector<bool> pulled(group.Members.size(), false);
    for (size_t i = 0; i < group.Members.size(); ++i) {
      const TOrvelRenderItem& member = *group.Members[i].Item;
      pulled[i] = (i > 0 && pulled[i - 1]) || NegativeMargins(member, TAxis::X) || NegativeMargins(member, TAxis::Y);
    }
    const bool across = !group.Table && (css.FlexDirection == fdRow || css.FlexDirection == fdRowReverse);
    const auto start = [across](const TMember& member) { return across ? member.Reach.Left : member.Reach.Top; };
    std::sort(group.Members.begin(), group.Members.end(),
              [&](const TMember& a, const TMember& b) { return start(a) < start(b); });
    for (size_t i = 0; i < group.Members.size(); ++i) {
      const TMember& a = group.Members[i];
      const float end = across ? a.Reach.Right : a.Reach.Bottom;
      for (size_t j = i + 1; j < group.Members.size() && start(group.Members[j]) < end - kTolerance; ++j) {
        const TMember& b = group.Members[j];
        const float overlap = std::max(OverlapOf(a.Reach, b.Border), OverlapOf(a.Border, b.Reach));
        if (overlap < kTolerance) continue;
        if (pulled[std::max(a.Index, b.Index)]) {
          Excuse(TOrvelReachKind::NegativeMargin);
          continue;
        }
        if (const std::optional<TOrvelReachKind> excuse = OverlapExcuse(container, a, b, overlap)) {
          Excuse(*excuse);
          continue;
        }
        std::string text = (group.Table ? "cell " : "item ") + BoxPath(a.Item, "the view") + " at ";
        AppendRect(text, a.Border);
        if (a.Reach.StandsOutOf(a.Border)) {
          text += " reaching ";
          AppendRect(text, a.Reach);
        }
        text += " and " + BoxPath(b.Item, "the view") + " at ";
        AppendRect(text, b.Border);
        if (b.Reach.StandsOutOf(b.Border)) {
          text += " reaching ";
          AppendRect(text, b.Reach);
        }
        text += " overlap by ";
        AppendNumber(text, overlap);
        Find(std::move(text));
      }
    }
  }

  // Whether the table's grid places cells a and b on a slot in common: the spans that the page
  // gives them overlap.
  static bool SharesSlots(const TFrame& container, const TMember& a, const TMember& b) {
    const auto* table = dynamic_cast<const TOrvelRenderTable*>(container.Item);
    if (table == nullptr || table->Grid == nullptr) return false;
    const TOrvelTableCell* cells[2] = {nullptr, nullptr};
    for (const TOrvelTableCell& cell : table->Grid->Cells()) {
      if (cell.RenderItem == a.Item) cells[0] = &cell;
      if (cell.RenderItem == b.Item) cells[1] = &cell;
    }
    if (cells[0] == nullptr || cells[1] == nullptr) return false;
    const TOrvelTableCell& x = *cells[0];
    const TOrvelTableCell& y = *cells[1];
    return x.Row <= y.LastRow() && y.Row <= x.LastRow() && x.Column < y.Column + y.ColSpan &&
           y.Column < x.Column + x.ColSpan;
  }

  static std::optional<TOrvelReachKind> OverlapExcuse(const TFrame& container, const TMember& a, const TMember& b,
                                                      float overlap) {
    for (const TMember* member : {&a, &b})
      if (Offset(*member->Css)) return TOrvelReachKind::Offset;
    if (SharesSlots(container, a, b)) return TOrvelReachKind::OverlappingSpans;
    if (container.Css->BorderCollapse == bcCollapse && IsTable(container.Css->Display)) {
      float shared = 0;
      for (const TMember* member : {&a, &b}) {
        const TOrvelMargins& borders = member->Item->Borders;
        shared = std::max({shared, borders.Left, borders.Right, borders.Top, borders.Bottom});
      }
      if (overlap <= shared + kTolerance) return TOrvelReachKind::CollapsedBorders;
    }
    return std::nullopt;
  }

  const TOrvelLaidOutView FView;
  const float FViewWidth;
  const float FViewHeight;
  const TOrvelRenderItem* const FProbe;
  TArea FPage;
};

}  // namespace

const char* ReachKindName(TOrvelReachKind kind) {
  constexpr const char* kNames[kOrvelReachKinds] = {"negative margin",   "offset",           "text indent", "alignment",
                                                    "stated size",       "line height",      "clipped",     "fixed",
                                                    "collapsed borders", "overlapping spans"};
  return kNames[static_cast<size_t>(kind)];
}

TOrvelReachReport CheckLayoutReach(const TOrvelDocument& document, float width) {
  TOrvelRenderItem* root = document.GetRootRenderItem();
  if (root == nullptr) return {};
  TReachWalk walk(document, width, nullptr);
  walk.Run(*root);
  return std::move(walk.Report);
}

std::string ReachControlMissed(const TOrvelDocument& document, float width) {
  TOrvelRenderItem* root = document.GetRootRenderItem();
  if (root == nullptr) return {};
  TReachWalk first(document, width, nullptr);
  first.Run(*root);
  const bool hasContent = first.LastContent != nullptr;
  auto* probe = const_cast<TOrvelRenderItem*>(hasContent ? first.LastContent : first.LastBox);
  if (probe == nullptr) return {};
  const TRect area = hasContent ? first.LastArea : first.LastBoxArea;
  const TRect rect = hasContent ? first.LastRect : first.LastBoxRect;
  const TOrvelPosition placed = probe->Pos;
  struct TMove {
    const char* Where;
    float Dx;
    float Dy;
  };
  const TMove moves[] = {{"to end 50 px left of its area", area.Left - kControlOffset - rect.Right, 0},
                         {"past its area's right edge", area.Right + kControlOffset - rect.Left, 0},
                         {"past its area's bottom", 0, area.Bottom + kControlOffset - rect.Top}};
  for (const TMove& move : moves) {
    probe->Pos.X += move.Dx;
    probe->Pos.Y += move.Dy;
    // Past an edge so far out that 50 px are below the numbers' precision there is no place to go.
    if (!(probe->Pos.X != placed.X || probe->Pos.Y != placed.Y) ||
        (move.Dx != 0 && !(rect.Left + move.Dx > area.Right || rect.Right + move.Dx < area.Left)) ||
        (move.Dy != 0 && !(rect.Top + move.Dy > area.Bottom))) {
      probe->Pos = placed;
      continue;
    }
    TReachWalk walk(document, width, probe);
    walk.Run(*root);
    probe->Pos = placed;
    if (!walk.ProbeHit) return BoxPath(probe, "the view") + " moved " + move.Where + " is no hit";
  }
  return {};
}

}  // namespace orvel
