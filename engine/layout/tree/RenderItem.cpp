#include "engine/layout/tree/RenderItem.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>

#include "engine/base/CacheSwitch.h"
#include "engine/base/WorkCounters.h"
#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/layout/tree/FormattingContext.h"
#include "engine/style/SharedValues.h"

namespace orvel {

static_assert(sizeof(TOrvelRenderItem) <= 112, "a box is meant to stay small: a page has one per word");
namespace {

TOrvelRenderItemClass RenderItemClasses[rikKindCount] = {};

const char* KindName(TOrvelRenderItemKind kind) {
  static constexpr const char* kNames[rikKindCount] = {"block", "inline", "table", "table-part", "table-row",
                                                       "flex",  "image",  "input", "grid"};
  return kind < rikKindCount ? kNames[kind] : "unknown";
}

// Cells, columns, column groups, row groups and rows: boxes that never have margins.
bool IsTableInternal(uint8_t display) { return display >= dispTableCell && display <= dispTableRowGroup; }

bool IsFlexDisplay(uint8_t display) { return display == dispFlex || display == dispInlineFlex; }

bool ClipsOverflow(uint8_t overflow) { return overflow == ovHidden || overflow == ovScroll || overflow == ovAuto; }

// How many answers a box keeps: a box is asked a few questions per layout of its parent, and in a
// nest a few more per level above it.
constexpr size_t kMeasuredLayoutsKept = 32;

// A layout with an exact size keeps the metrics its caller resolved (a measuring one resolves them
// against nothing, any other against the width it is given).
bool KeepsGivenMetrics(const TOrvelContainingBlock& cb) {
  return (cb.SizeMode & TOrvelContainingBlock::kMeasuring) == 0 &&
         (cb.SizeMode & (TOrvelContainingBlock::kExactWidth | TOrvelContainingBlock::kExactHeight)) != 0;
}

bool SameMargins(const TOrvelMargins& a, const TOrvelMargins& b) {
  return a.Left == b.Left && a.Right == b.Right && a.Top == b.Top && a.Bottom == b.Bottom;
}

// Each input of a question to the bit.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool SameBits(bool a, bool b) { return a == b; }
bool SameBits(int32_t a, int32_t b) { return a == b; }
bool SameBits(const TOrvelSizeValue& a, const TOrvelSizeValue& b) {
  return a.Kind == b.Kind && SameBits(a.Value, b.Value);
}

bool SameBits(const TOrvelMargins& a, const TOrvelMargins& b) {
  return SameBits(a.Left, b.Left) && SameBits(a.Right, b.Right) && SameBits(a.Top, b.Top) &&
         SameBits(a.Bottom, b.Bottom);
}

bool SameBits(const TOrvelBoxMetrics& a, const TOrvelBoxMetrics& b) {
  return SameBits(a.Margins, b.Margins) && SameBits(a.Paddings, b.Paddings) && SameBits(a.Borders, b.Borders);
}

// (A member added to the question or its room is added to SameInputs and to the sizes below.)
static_assert(sizeof(TOrvelContainingBlock) == 7 * sizeof(TOrvelSizeValue) + 12, "SameInputs lists every field");
static_assert(sizeof(TOrvelLayoutQuestion) == sizeof(TOrvelContainingBlock) + sizeof(TOrvelBoxMetrics) + 8,
              "SameInputs lists every member");

using TInput = TOrvelLayoutQuestion::TInput;

// The whole question, every input to the bit: the key of the layout with the caches off, which reads
// nothing into which inputs a layout reads.
struct TSameBits {
  template <class TTag, class T>
  bool operator()(TTag /*input*/, const T& a, const T& b) const {
    return SameBits(a, b);
  }
};

// A digest of the whole question, each input by its bits: equal for questions TSameBits finds the
// same, and seldom equal otherwise.
class TDigest {
 public:
  template <class TTag, class T>
  bool operator()(TTag /*input*/, const T& value, const T& /*same*/) {
    Mix(value);
    return true;
  }
  uint16_t Value() const { return static_cast<uint16_t>(FHash ^ (FHash >> 16) ^ (FHash >> 32) ^ (FHash >> 48)); }

 private:
  void Word(uint32_t word) { FHash = (FHash ^ word) * 1099511628211ull; }
  void Mix(float value) { Word(std::bit_cast<uint32_t>(value)); }
  void Mix(bool value) { Word(value ? 1 : 0); }
  void Mix(int32_t value) { Word(static_cast<uint32_t>(value)); }
  void Mix(const TOrvelSizeValue& size) {
    Mix(size.Value);
    Word(static_cast<uint32_t>(size.Kind));
  }
  void Mix(const TOrvelBoxMetrics& metrics) {
    for (const TOrvelMargins* sides : {&metrics.Margins, &metrics.Paddings, &metrics.Borders}) {
      for (const float side : {sides->Left, sides->Right, sides->Top, sides->Bottom}) Mix(side);
    }
  }
  uint64_t FHash = 14695981039346656037ull;
};

uint16_t WholeQuestionDigest(const TOrvelLayoutQuestion& question) {
  TDigest digest;
  TOrvelLayoutQuestion::SameInputs(question, question, digest);
  return digest.Value();
}

// The caches' key: each input of a question as far as the box's layout reads it, so that the forms
// of one question share an answer. A box works its own width out of the room and its own
// properties, so the kind of the width and of the room it is asked in is read by nobody. An
// automatic height carries the room around it only to pass it on to the boxes inside, where nothing
// reads it either (a percentage of an automatic height counts as unset): unless the height is exact,
// its value is no part of the question. And a box whose own height and limits hold no percentage
// reads no height it is not given exactly at all, and of an exact one only the value (see
// ReadsGivenHeight), nor the parent's insets that percentage heights count from. The real room that
// a measure in the unbounded room stands in counts where a width inside takes its percentages from
// it (ReadsPercentBase). (A flex row asks its items for their measures in the forms its own layouts
// give it, with the width automatic or not, the room of the page or of the line carried along, its
// own height automatic or stretched; each form kept apart cost every item of a wide row another
// layout.)
//
// BesideRoom: the same question but for the room of an automatic width (Width and InnerWidth apart
// by the same), the unbounded one or not: asked only of a subtree with no percentage, for which the
// room is only where lines may break.
template <bool BesideRoom>
class TAsRead {
 public:
  TAsRead(TOrvelRenderItem& box, const TOrvelLayoutQuestion& a, const TOrvelLayoutQuestion& b, bool readsHeight)
      : FBox(box), FA(a), FB(b), FReadsHeight(readsHeight) {}

  template <TInput Input, class T>
  bool operator()(std::integral_constant<TInput, Input> /*input*/, const T& a, const T& b) const {
    if constexpr (Input == TInput::Width) {
      if constexpr (BesideRoom) {
        return SameBits(FA.Room.Width.Value - FA.Room.InnerWidth.Value, FB.Room.Width.Value - FB.Room.InnerWidth.Value);
      } else {
        return SameBits(a.Value, b.Value);
      }
    } else if constexpr (Input == TInput::InnerWidth) {
      return BesideRoom || SameBits(a.Value, b.Value);
    } else if constexpr (Input == TInput::SizeMode) {
      return ((a ^ b) & (BesideRoom ? ~TOrvelContainingBlock::kUnbounded : ~0)) == 0;
    } else if constexpr (Input == TInput::Height) {
      // An exact height is the box's own, whatever its kind; only a percentage of it asks the kind.
      if ((FA.Room.SizeMode & TOrvelContainingBlock::kExactHeight) != 0)
        return (!FReadsHeight || a.Kind == b.Kind) && SameBits(a.Value, b.Value);
      return !FReadsHeight || (a.Kind == b.Kind && (a.Kind == skAuto || SameBits(a.Value, b.Value)));
    } else if constexpr (Input == TInput::Given) {
      return a == b;
    } else if constexpr (Input == TInput::ParentSizing) {
      return !FReadsHeight || a == b;
    } else if constexpr (Input == TInput::RealWidth) {
      return SameBits(FA.Room.PercentBase(), FB.Room.PercentBase()) || !FBox.ReadsPercentBase();
    } else {
      return SameBits(a, b);
    }
  }

 private:
  TOrvelRenderItem& FBox;
  const TOrvelLayoutQuestion& FA;
  const TOrvelLayoutQuestion& FB;
  const bool FReadsHeight;
};

// A room this far below nothing holds no line item at all, however narrow (a line holds what
// overflows it by up to half a pixel): every line takes one item.
constexpr float kNoRoom = -1;

}  // namespace

bool TOrvelBoxMetrics::operator==(const TOrvelBoxMetrics& other) const {
  return SameMargins(Margins, other.Margins) && SameMargins(Paddings, other.Paddings) &&
         SameMargins(Borders, other.Borders);
}

void TOrvelRenderItem::SetMetrics(const TOrvelBoxMetrics& metrics) {
  Margins = metrics.Margins;
  Paddings = metrics.Paddings;
  Borders = metrics.Borders;
}

bool DependsOnPercent(const TOrvelCssLength& length) {
  if (length.IsKeyword()) return false;
  return length.Units() == cssUnitsPercentage || (length.Units() == cssUnitsCalc && length.CalcPercent() != 0);
}

TOrvelRenderItem::TOrvelRenderItem(TOrvelElement* element) : Element(element) {
  if (element == nullptr || element->GetCss() == nullptr) return;
  // A run of text has no margins, paddings or borders: its values are only what a text node
  // inherits (TOrvelSharedValues::InheritForText). Most boxes of a page are such runs.
  if (element->GetCss()->Display == dispInlineText) return;
  CalcBoxMetrics(0);
}

TOrvelRenderItem::~TOrvelRenderItem() = default;

bool TOrvelRenderItem::ReleaseOutsideArena(TOrvelNodeArena& /*arena*/, size_t& /*abandoned*/) { return false; }

bool TOrvelRenderItem::ReleaseOwnOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) {
  if (!arena.Holds(this)) return false;
  FRare.reset();
  if (Children.capacity() != 0) {
    if (Children.StorageFrom(arena)) {
      ++abandoned;
    } else {
      TOrvelRenderItemList().swap(Children);  // only empty entries are left in it
    }
  }
  ++abandoned;
  return true;
}

void ReleaseRenderTree(std::unique_ptr<TOrvelRenderItem> root, TOrvelNodeArena& arena) {
  if (root == nullptr) return;
  size_t abandoned = 0;
  // The boxes still to visit are a stack linked through their Parent members. A box is visited
  // only after its parent has gone, and nothing in a box's release reads its parent, so the member
  // is free to serve as the link. The walk then takes no memory of its own: a list of the boxes to
  // visit would be largest for the widest page, at the moment the whole page is still alive.
  TOrvelRenderItem* pending = root.release();
  pending->Parent = nullptr;
  while (pending != nullptr) {
    TOrvelRenderItem* const item = pending;
    pending = item->Parent;
    for (std::unique_ptr<TOrvelRenderItem>& child : item->Children) {
      TOrvelRenderItem* const taken = child.release();
      if (taken == nullptr) continue;
      if (taken->LeftAsLeafIn(arena)) {
        ++abandoned;
      } else {
        taken->Parent = pending;
        pending = taken;
      }
    }
    if (!item->ReleaseOutsideArena(arena, abandoned)) delete item;
  }
  // Something else made while the arena was current still lives in it (nothing the document
  // makes does): the abandoned slots then stay until the arena goes.
  if (abandoned == arena.SlotsInUse()) arena.ReleaseAll();
}

float TOrvelRenderItem::BoxSizingTopInset() const {
  return Css().BoxSizing == bxBorderBox ? Paddings.Top + Borders.Top : 0;
}

float TOrvelRenderItem::BoxSizingBottomInset() const {
  return Css().BoxSizing == bxBorderBox ? Paddings.Bottom + Borders.Bottom : 0;
}

bool TOrvelRenderItem::IsFlexItem() const {
  return Parent != nullptr && Parent->Element != nullptr && IsFlexDisplay(Parent->Css().Display);
}

bool TOrvelRenderItem::IsGridItem() const {
  if (Parent == nullptr || Parent->Element == nullptr) return false;
  const uint8_t display = Parent->Css().Display;
  return display == dispGrid || display == dispInlineGrid;
}

bool TOrvelRenderItem::CanCollapseTopMargin() const {
  const TOrvelCssProperties& css = Css();
  // A formatting context root (flow-root, inline-block, a clipping box, ...) keeps its children's
  // margins inside, and so does a box whose own top margin is negative.
  return Borders.Top == 0 && Paddings.Top == 0 && Margins.Top >= 0 && Element->IsInFlow() && css.Float == efNone &&
         !IsFlexItem() && !IsGridItem() && Parent != nullptr && !ClipsOverflow(css.Overflow) &&
         !Element->EstablishesBlockContext();
}

bool TOrvelRenderItem::CanCollapseBottomMargin() const {
  const TOrvelCssProperties& css = Css();
  return Borders.Bottom == 0 && Paddings.Bottom == 0 && Element->IsInFlow() && css.Float == efNone &&
         Parent != nullptr && !ClipsOverflow(css.Overflow) && !Element->EstablishesBlockContext();
}

namespace {

// The kinds of the values block's box edges (TOrvelSharedValues::EdgesKind). Any other kind keeps
// none either: the initial blocks, which every thread reads, are never written.
enum : uint8_t {
  ekUnknown = 0,  // not worked out yet
  ekFixed,        // the same at every reference width: the block holds them
  ekRelative      // a percentage or calc() among them: worked out for each reference width
};

// Whether the length resolves to its own number (0 for a keyword) at every reference width.
bool IsFixedEdge(const TOrvelCssLength& length) {
  return length.IsKeyword() || (length.Units() != cssUnitsPercentage && length.Units() != cssUnitsCalc);
}

}  // namespace

void TOrvelRenderItem::CalcBoxMetrics(float refWidth) {
  const TOrvelCssProperties& css = Css();
  // Most boxes of a page resolve nothing against the reference width, and many boxes read one
  // values block: its edges are then worked out once, and every layout of every such box copies
  // them. The values block forgets them when its values may change.
  TOrvelSharedValues* block = Element->GetValuesBlock().Get();
  if (block->EdgesKind == ekFixed && OrvelCachesEnabled) {
    Margins = block->EdgeMargins;
    Paddings = block->EdgePaddings;
    Borders = block->EdgeBorders;
    return;
  }
  ResolveBoxEdges(css, refWidth, Margins, Paddings, Borders);
  if (block->EdgesKind != ekUnknown || !OrvelCachesEnabled) return;
  const bool fixed = IsFixedEdge(css.PaddingLeft) && IsFixedEdge(css.PaddingRight) && IsFixedEdge(css.PaddingTop) &&
                     IsFixedEdge(css.PaddingBottom) && IsFixedEdge(css.Borders.Left.Width) &&
                     IsFixedEdge(css.Borders.Right.Width) && IsFixedEdge(css.Borders.Top.Width) &&
                     IsFixedEdge(css.Borders.Bottom.Width) && IsFixedEdge(css.MarginLeft) &&
                     IsFixedEdge(css.MarginRight) && IsFixedEdge(css.MarginTop) && IsFixedEdge(css.MarginBottom);
  block->EdgesKind = fixed ? ekFixed : ekRelative;
  if (!fixed) return;
  block->EdgeMargins = Margins;
  block->EdgePaddings = Paddings;
  block->EdgeBorders = Borders;
}

void TOrvelRenderItem::ResolveBoxEdges(const TOrvelCssProperties& css, float refWidth, TOrvelMargins& margins,
                                       TOrvelMargins& paddings, TOrvelMargins& borders) {
  // Paddings and borders are never negative, whatever a calc() resolves to: a negative padding would
  // put the content before the box's start.
  const auto side = [refWidth](const TOrvelCssLength& length) {
    return std::max(length.ResolvePercent(refWidth), 0.0f);
  };
  paddings.Left = side(css.PaddingLeft);
  paddings.Right = side(css.PaddingRight);
  paddings.Top = side(css.PaddingTop);
  paddings.Bottom = side(css.PaddingBottom);
  // Every layout resolves the borders anew with the rest: a restyle (a hover) may have changed any
  // of them since the box was made.
  borders.Left = side(css.Borders.Left.Width);
  borders.Right = side(css.Borders.Right.Width);
  borders.Top = side(css.Borders.Top.Width);
  borders.Bottom = side(css.Borders.Bottom.Width);
  if (IsTableInternal(css.Display)) {
    margins.Clear();
    return;
  }
  margins.Left = css.MarginLeft.ResolvePercent(refWidth);
  margins.Right = css.MarginRight.ResolvePercent(refWidth);
  margins.Top = css.MarginTop.ResolvePercent(refWidth);
  margins.Bottom = css.MarginBottom.ResolvePercent(refWidth);
}

bool TOrvelRenderItem::ReadsGivenHeight() const {
  const TOrvelCssProperties& css = Css();
  return DependsOnPercent(css.Height) || DependsOnPercent(css.MinHeight) || DependsOnPercent(css.MaxHeight);
}

bool TOrvelRenderItem::LaysOutOnItsOwn(const TOrvelFormattingContext* fc) const {
  if (fc == nullptr || OwnsBlockContext()) return true;
  const uint8_t display = Css().Display;
  return display == dispTable || display == dispInlineTable;
}

bool TOrvelRenderItem::OwnSizesIgnoreRoom() const {
  if (Element->IsReplaced()) return false;
  const TOrvelCssProperties& css = Css();
  if (css.Display >= dispFlex && css.Display != dispFlowRoot) return false;
  return css.Float == efNone && css.Position != posAbsolute && css.Position != posFixed && css.AspectRatio <= 0 &&
         !DependsOnPercent(css.Width) && !DependsOnPercent(css.MinWidth) && !DependsOnPercent(css.MaxWidth) &&
         !DependsOnPercent(css.TextIndent) && !DependsOnPercent(css.MarginLeft) && !DependsOnPercent(css.MarginRight) &&
         !DependsOnPercent(css.PaddingLeft) && !DependsOnPercent(css.PaddingRight) &&
         !DependsOnPercent(css.MarginTop) && !DependsOnPercent(css.MarginBottom) &&
         !DependsOnPercent(css.PaddingTop) && !DependsOnPercent(css.PaddingBottom);
}

// The recursion follows the render tree, whose depth the tree builder bounds.
bool TOrvelRenderItem::MeasuresAlikeInAnyRoom() {
  const TOrvelDocument* document = Element->GetDocument();
  if (document == nullptr) return false;
  StartMemos(*document);
  if (FRare != nullptr && FRare->RoomFreeKnown && OrvelCachesEnabled) return FRare->RoomFree;
  bool alike = Css().Display == dispNone || OwnSizesIgnoreRoom();
  for (const std::unique_ptr<TOrvelRenderItem>& child : Children) {
    if (!alike) break;
    alike = child->MeasuresAlikeInAnyRoom();
  }
  if (FRare != nullptr) {
    FRare->RoomFree = alike;
    FRare->RoomFreeKnown = true;
  }
  return alike;
}

bool TOrvelRenderItem::OwnSizesReadPercentBase() const {
  const TOrvelCssProperties& css = Css();
  if (DependsOnPercent(css.Width)) return true;
  // A flex item's margins and paddings count from its container's width (TOrvelFlexItem::Init), a
  // replaced box's from its containing block's, also in a measure.
  if (!IsFlexItem() && !Element->IsReplaced()) return false;
  return DependsOnPercent(css.MarginLeft) || DependsOnPercent(css.MarginRight) || DependsOnPercent(css.MarginTop) ||
         DependsOnPercent(css.MarginBottom) || DependsOnPercent(css.PaddingLeft) ||
         DependsOnPercent(css.PaddingRight) || DependsOnPercent(css.PaddingTop) || DependsOnPercent(css.PaddingBottom);
}

// The recursion follows the render tree, whose depth the tree builder bounds.
bool TOrvelRenderItem::ReadsPercentBase() {
  const TOrvelDocument* document = Element->GetDocument();
  if (document == nullptr) return true;
  StartMemos(*document);
  if (FRare != nullptr && FRare->BaseReadKnown && OrvelCachesEnabled) return FRare->BaseRead;
  bool reads = Css().Display != dispNone && OwnSizesReadPercentBase();
  for (const std::unique_ptr<TOrvelRenderItem>& child : Children) {
    if (reads) break;
    reads = child->ReadsPercentBase();
  }
  if (FRare != nullptr) {
    FRare->BaseRead = reads;
    FRare->BaseReadKnown = true;
  }
  return reads;
}

void TOrvelRenderItem::StartMemos(const TOrvelDocument& document) {
  if (FRare == nullptr || FRare->MemoGeneration == document.LayoutGeneration) return;
  FRare->MemoGeneration = document.LayoutGeneration;
  FRare->MeasuredLayouts.clear();
  FRare->RoomFreeKnown = false;
  FRare->BaseReadKnown = false;
}

bool TOrvelRenderItem::LaidOutInThisLayout() const {
  const TOrvelDocument* document = Element->GetDocument();
  return document != nullptr && LaidOutGeneration == document->LayoutGeneration % kGenerations;
}

TOrvelLayoutQuestion TOrvelRenderItem::Question(const TOrvelContainingBlock& cb, bool secondPass) const {
  TOrvelLayoutQuestion question{cb, {}, ParentSizingInsets(cb), secondPass};
  if (KeepsGivenMetrics(cb)) question.Given = Metrics();
  return question;
}

template <bool BesideRoom>
bool TOrvelRenderItem::Answers(const TOrvelMeasuredLayout& answer, const TOrvelLayoutQuestion& question,
                               bool readsHeight) {
  return TOrvelLayoutQuestion::SameInputs(answer.Question, question,
                                          TAsRead<BesideRoom>(*this, answer.Question, question, readsHeight));
}

const TOrvelMeasuredLayout* TOrvelRenderItem::FindAnswer(const TOrvelLayoutQuestion& question, bool latest) {
  const TOrvelDocument* document = Element->GetDocument();
  if (document == nullptr) return nullptr;
  StartMemos(*document);
  if (FRare == nullptr) return nullptr;
  if (!OrvelCachesEnabled) return OrvelFreshKeepsSameQuestion ? FindFreshAnswer(question, latest) : nullptr;
  const bool readsHeight = ReadsGivenHeight();
  for (const TOrvelMeasuredLayout& answer : FRare->MeasuredLayouts) {
    if (!Answers<false>(answer, question, readsHeight)) continue;
    if (latest && answer.LayoutCount != LayoutCount) continue;
    return &answer;
  }
  const TOrvelContainingBlock& cb = question.Room;
  if (latest || cb.Width.Kind != skAuto) return nullptr;
  // A sizing question in another room: the answer of a subtree that measures alike in any room
  // serves in a narrower room that still holds it, and in any room with space for nothing when it
  // was found in one too. (A table measures its cells again in the room its columns need, and each
  // cell of a nest of tables would otherwise be measured in one more room per level above it; a
  // float or inline block is laid out in the room of its line, then in the width it shrinks to.)
  // A layout that is not measuring gives the box itself the width of the room: the caller sees it
  // wider than its answer either way, and lays it out again.
  const bool measuring = (cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0;
  const float room = cb.Width.Value;
  const TOrvelMeasuredLayout* found = nullptr;
  for (const TOrvelMeasuredLayout& answer : FRare->MeasuredLayouts) {
    const float asked = answer.Question.Room.Width.Value;
    if (!Answers<true>(answer, question, readsHeight)) continue;
    const bool holds = measuring ? answer.Used <= room : answer.Used < room;
    if ((holds && room <= asked) || (measuring && asked <= kNoRoom && room <= kNoRoom)) {
      found = &answer;
      break;
    }
  }
  return found != nullptr && MeasuresAlikeInAnyRoom() ? found : nullptr;
}

const TOrvelMeasuredLayout* TOrvelRenderItem::FindFreshAnswer(const TOrvelLayoutQuestion& question, bool latest) {
  const uint16_t digest = WholeQuestionDigest(question);
  for (const TOrvelMeasuredLayout& answer : FRare->MeasuredLayouts) {
    if (answer.Digest == digest && TOrvelLayoutQuestion::SameInputs(answer.Question, question, TSameBits()) &&
        (!latest || answer.LayoutCount == LayoutCount))
      return &answer;
  }
  return nullptr;
}

void TOrvelRenderItem::RestoreAnswer(const TOrvelMeasuredLayout& answer, float x, float y) {
  FRare->AnotherLayoutsAnswer = answer.LayoutCount != LayoutCount;
  SetMetrics(answer.Metrics);
  if (answer.RelativeApplied) {
    Pos = answer.Pos;
    Pos.X += x - answer.X;
    Pos.Y += y - answer.Y;
  } else {
    // Where every layout puts the content box, summed as it sums it: the answer's box moved by the
    // difference of the two corners could come out a rounding step off.
    Pos = TOrvelPosition::Create(x + LeftInsets(), y + TopInsets(), answer.Pos.Width, answer.Pos.Height);
  }
  SetPreferredWidthValue(answer.PreferredWidthValue);
  SetContentWidthValue(answer.ContentWidthValue);
  RelativeApplied = answer.RelativeApplied;
}

void TOrvelRenderItem::StoreAnswer(const TOrvelLayoutQuestion& question, float x, float y, float used) {
  const TOrvelDocument* document = Element->GetDocument();
  if (document == nullptr || !OrvelFreshKeepsSameQuestion) return;
  // (Were the metrics it was given changed, another question with those it ended with would find
  // it: a box given an exact size seldom changes them, and such an answer is not kept.)
  if (KeepsGivenMetrics(question.Room) && !(question.Given == Metrics())) return;
  TOrvelMeasuredLayout answer{question,
                              x,
                              y,
                              LayoutCount,
                              used,
                              Pos,
                              Metrics(),
                              PreferredWidthValue(),
                              ContentWidthValue(),
                              RelativeApplied != 0};
  // (The block first, so that a block made now is marked with this layout's number.)
  TOrvelCompactVector<TOrvelMeasuredLayout>& kept = Rare().MeasuredLayouts;
  StartMemos(*document);
  if (!OrvelCachesEnabled) {
    // Every question the layout asked, each with its last answer: the fresh layout's answers are
    // bounded by the questions, not by a count that could drop one still to be asked.
    answer.Digest = WholeQuestionDigest(question);
    for (TOrvelMeasuredLayout& stored : kept) {
      if (stored.Digest == answer.Digest && TOrvelLayoutQuestion::SameInputs(stored.Question, question, TSameBits())) {
        stored = answer;
        return;
      }
    }
    kept.push_back(answer);
    return;
  }
  const bool readsHeight = ReadsGivenHeight();
  for (TOrvelMeasuredLayout& stored : kept) {
    if (Answers<false>(stored, question, readsHeight)) {
      stored = answer;
      return;
    }
  }
  if (kept.size() == kMeasuredLayoutsKept) kept.erase(kept.begin());
  kept.push_back(answer);
}

float TOrvelRenderItem::PlaceAndLayout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
                                       bool secondPass) {
  return PlaceAndLayout(x, y, cb, fc, secondPass, true);
}

float TOrvelRenderItem::LayoutAfresh(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
                                     bool secondPass) {
  return PlaceAndLayout(x, y, cb, fc, secondPass, false);
}

float TOrvelRenderItem::PlaceAndLayout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
                                       bool secondPass, bool takeAnswer) {
  // A measuring layout in a context that holds no float depends on nothing but its question either,
  // and its answer serves again when it placed no float itself (a fit-content box measures itself
  // where its parent's measuring layout has already measured it). With the caches off only a box
  // that lays out on its own keeps answers: its layout reads no formatting context around it.
  OwnBlockContext = Element->EstablishesBlockContext();
  const bool onItsOwn = LaysOutOnItsOwn(fc);
  const bool measuringAmongNoFloats = !onItsOwn && OrvelCachesEnabled &&
                                      (cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0 && fc->FloatCount() == 0;
  if (!onItsOwn && !measuringAmongNoFloats) return LayoutHere(x, y, cb, fc, secondPass);
  const TOrvelLayoutQuestion question = Question(cb, secondPass);
  if (const TOrvelMeasuredLayout* answer = takeAnswer ? FindAnswer(question, true) : nullptr) {
    const float used = answer->Used;
    RestoreAnswer(*answer, x, y);
    return used;
  }
  const float used = LayoutHere(x, y, cb, fc, secondPass);
  if (onItsOwn || fc->FloatCount() == 0) StoreAnswer(question, x, y, used);
  return used;
}

float TOrvelRenderItem::MeasuringLayout(const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
                                        bool childrenRead) {
  return childrenRead ? PlaceAndLayout(0, 0, cb, fc, false) : SizingLayout(0, 0, cb, fc, false);
}

float TOrvelRenderItem::SizingLayout(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
                                     bool secondPass) {
  OwnBlockContext = Element->EstablishesBlockContext();
  if (LaysOutOnItsOwn(fc)) {
    if (const TOrvelMeasuredLayout* answer = FindAnswer(Question(cb, secondPass), false)) {
      const float used = answer->Used;
      RestoreAnswer(*answer, x, y);
      return used;
    }
  }
  return PlaceAndLayout(x, y, cb, fc, secondPass);
}

float TOrvelRenderItem::LayoutHere(float x, float y, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc,
                                   bool secondPass) {
  ++LayoutCount;
  ++OrvelWork.BoxLayouts;
  if (!OrvelFreshKeepsSameQuestion && OrvelTrulyFreshLayoutsLeft-- == 0) OrvelFreshKeepsSameQuestion = true;
  if (const TOrvelDocument* document = Element->GetDocument())
    LaidOutGeneration = document->LayoutGeneration % kGenerations;
  if ((cb.SizeMode & TOrvelContainingBlock::kMeasuring) != 0) {
    CalcBoxMetrics(0);
  } else if (!KeepsGivenMetrics(cb)) {
    CalcBoxMetrics(cb.Width.Value);
  }
  const float contentX = x + LeftInsets();
  const float contentY = y + TopInsets();
  Pos = TOrvelPosition::Create(contentX, contentY, 0, 0);
  RelativeApplied = false;
  float result = 0;
  if (fc == nullptr || OwnsBlockContext()) {
    TOrvelFormattingContext own;
    result = Layout(x, y, cb, &own, secondPass);
  } else {
    // The layout may move the content box (a collapsed top margin); the context goes back to where
    // it was before it entered.
    const TOrvelFormattingContext::TOffset outside = fc->EnterBox(contentX, contentY);
    result = Layout(x, y, cb, fc, secondPass);
    fc->LeaveBox(outside);
  }
  // The box and its subtree stand as this layout left them, whatever answers of its own it
  // measured itself with meanwhile.
  if (FRare != nullptr) FRare->AnotherLayoutsAnswer = false;
  return result;
}

void TOrvelRenderItem::ResolveSize(const TOrvelCssLength& length, float reference, TOrvelSizeValue& value) const {
  if (length.IsKeyword()) return;
  switch (length.Units()) {
    case cssUnitsCalc:
      value =
          TOrvelSizeValue::Create(length.ResolvePercent(reference), length.CalcPercent() != 0 ? skPercent : skAbsolute);
      break;
    case cssUnitsPercentage:
      value = TOrvelSizeValue::Create(length.ResolvePercent(reference), skPercent);
      break;
    default:
      // Computed lengths are already in pixels.
      value = TOrvelSizeValue::Create(length.Value(), skAbsolute);
      break;
  }
}

float TOrvelRenderItem::ParentSizingInsets(const TOrvelContainingBlock& cb) const {
  // Heights resolve against the parent's content box. A parent sized border-box hands its children
  // its CSS height, which holds its paddings and borders (a table and the root take theirs off
  // themselves); an exact height is this box's own size, not its parent's.
  const uint8_t position = Css().Position;
  if ((cb.SizeMode & TOrvelContainingBlock::kExactHeight) != 0 || position == posAbsolute || position == posFixed ||
      cb.Height.Kind == skAuto || Parent == nullptr || Parent->Element == nullptr)
    return 0;
  const TOrvelCssProperties& parentCss = Parent->Css();
  if (parentCss.BoxSizing != bxBorderBox || parentCss.Display == dispTable || Parent->Element->IsRoot()) return 0;
  return Parent->BoxSizingTopInset() + Parent->BoxSizingBottomInset();
}

void TOrvelRenderItem::CalcChildContainingBlock(TOrvelContainingBlock& child,
                                                const TOrvelContainingBlock& parent) const {
  const TOrvelCssProperties& css = Css();
  const float horizontalInsets = HorizontalInsets();
  const float verticalInsets = VerticalInsets();
  const bool borderBox = css.BoxSizing == bxBorderBox;
  const float horizontalSizing = borderBox ? Paddings.Horizontal() + Borders.Horizontal() : 0;
  const float verticalSizing = borderBox ? Paddings.Vertical() + Borders.Vertical() : 0;
  const bool exactWidth = (parent.SizeMode & TOrvelContainingBlock::kExactWidth) != 0;
  const bool exactHeight = (parent.SizeMode & TOrvelContainingBlock::kExactHeight) != 0;
  // (A percentage of a height that is no base counts as unset, as one of an automatic height does.)
  const bool parentHeightAuto = !parent.HeightIsBase();
  const bool outOfFlow = css.Position == posAbsolute || css.Position == posFixed;
  const float parentHeight = parent.Height.Value - ParentSizingInsets(parent);
  // What the percentages of widths count from: in a measure in the unbounded room, the real room.
  const float base = parent.PercentBase();

  child = TOrvelContainingBlock{};
  child.Depth = parent.Depth + 1;
  child.SizeMode = parent.SizeMode & (TOrvelContainingBlock::kMeasuring | TOrvelContainingBlock::kContentWidths);
  // The available sizes, still auto.
  child.Width.Value = parent.Width.Value - horizontalInsets;
  if (!outOfFlow) child.Height.Value = parentHeight - verticalInsets;

  if (css.Display == dispTableCell) {
    if (!css.Height.IsKeyword() && css.Height.Units() != cssUnitsPercentage &&
        !(DependsOnPercent(css.Height) && parentHeightAuto))
      ResolveSize(css.Height, parentHeight, child.Height);
    const TOrvelDocument* document = Element->GetDocument();
    if (child.Height.Kind != skAuto && !borderBox && document != nullptr && document->QuirksMode == 1)
      child.Height.Value -= verticalInsets;
  } else {
    // A flex item's main size comes from the flex layout, which sets it as an exact size; its own
    // size property is not applied, so a measuring layout finds its content's size in the room
    // available.
    const bool sizedByFlex = IsFlexItem() && css.FlexBasis.Value() >= 0;
    const uint8_t direction = sizedByFlex ? Parent->Css().FlexDirection : uint8_t{fdRow};
    const bool rowItem = sizedByFlex && (direction == fdRow || direction == fdRowReverse);
    const bool columnItem = sizedByFlex && (direction == fdColumn || direction == fdColumnReverse);

    if (exactWidth) {
      child.Width = TOrvelSizeValue::Create(parent.Width.Value, skAbsolute);
    } else if (!rowItem) {
      ResolveSize(css.Width, base, child.Width);
    }
    if (exactHeight) {
      child.Height = TOrvelSizeValue::Create(parent.Height.Value, skAbsolute);
      // A height given as no base stays none for the content, unless the box's own height sets it.
      if ((parent.SizeMode & TOrvelContainingBlock::kHeightNoBase) != 0 &&
          (css.Height.IsKeyword() || DependsOnPercent(css.Height)))
        child.SizeMode |= TOrvelContainingBlock::kHeightNoBase;
    } else if (!columnItem && !(DependsOnPercent(css.Height) && parentHeightAuto)) {
      ResolveSize(css.Height, parentHeight, child.Height);
    }
    if (css.AspectRatio > 0 && child.Height.Kind == skAuto && child.Width.Kind != skAuto && child.Width.Value > 0)
      child.Height = TOrvelSizeValue::Create(child.Width.Value / css.AspectRatio, skAbsolute);
    // The root's sizes are its margin box's; a table's are its border box's (its margins lie
    // outside the width and height it is given).
    if (css.Display == dispTable || Element->IsRoot()) {
      const bool table = css.Display == dispTable;
      if (child.Width.Kind != skAuto)
        child.Width.Value -= table ? Paddings.Horizontal() + Borders.Horizontal() : horizontalInsets;
      if (child.Height.Kind != skAuto)
        child.Height.Value -= table ? Paddings.Vertical() + Borders.Vertical() : verticalInsets;
    }
  }
  // No size is negative, whatever gave it (a calc() whose length outweighs its percentage, insets
  // wider than the room or than a border-box size, a negative limit below): laid out against a
  // negative width, the children would resolve their percentages to negative margins and paddings
  // and stand before the box's start.
  child.Width.Value = std::max(child.Width.Value, 0.0f);
  child.Height.Value = std::max(child.Height.Value, 0.0f);
  child.InnerWidth = child.Width;

  // A measuring layout asks what the content needs whatever the width around it, against which a
  // percentage limit means nothing: it does not bound the content's measures (the box that shrinks
  // to them applies it afterwards, FitContentOuterWidths).
  const bool measuring = (parent.SizeMode & TOrvelContainingBlock::kMeasuring) != 0;
  if (!exactWidth) {
    if (!(measuring && DependsOnPercent(css.MinWidth))) ResolveSize(css.MinWidth, base, child.MinWidth);
    if (!(measuring && DependsOnPercent(css.MaxWidth))) ResolveSize(css.MaxWidth, base, child.MaxWidth);
  }
  if (!exactHeight) {
    if (!(DependsOnPercent(css.MinHeight) && parentHeightAuto))
      ResolveSize(css.MinHeight, parentHeight, child.MinHeight);
    if (!(DependsOnPercent(css.MaxHeight) && parentHeightAuto))
      ResolveSize(css.MaxHeight, parentHeight, child.MaxHeight);
  }

  if (child.Width.Kind != skAuto) child.InnerWidth.Value = std::max(child.Width.Value - horizontalSizing, 0.0f);
  // An automatic width in the unbounded room is still that room, standing in the real room less the
  // insets; any other is a room of its own.
  if (parent.IsUnbounded() && child.Width.Kind == skAuto) {
    child.SizeMode |= TOrvelContainingBlock::kUnbounded;
    child.RealWidth = std::max(base - horizontalInsets, 0.0f);
  }
  for (TOrvelSizeValue* limit : {&child.MinWidth, &child.MaxWidth}) {
    if (limit->Kind != skNone) limit->Value = std::max(limit->Value - horizontalSizing, 0.0f);
  }
  for (TOrvelSizeValue* limit : {&child.MinHeight, &child.MaxHeight}) {
    if (limit->Kind != skNone) limit->Value = std::max(limit->Value - verticalSizing, 0.0f);
  }
}

float TOrvelRenderItem::ResolveAutoMargins(float availableWidth) {
  const TOrvelCssProperties& css = Css();
  switch (css.Display) {
    case dispBlock:
    case dispTable:
    case dispFlex:
    case dispInlineFlex:
    case dispGrid:
    case dispInlineGrid:
    case dispFlowRoot:
      break;
    default:
      return 0;
  }
  if (css.Position == posAbsolute || css.Float != efNone) return 0;

  const TOrvelElement* parent = Element->GetParent();
  const uint8_t align =
      parent != nullptr && parent->GetCss() != nullptr ? parent->GetCss()->TextAlign : uint8_t{taLeft};
  const float borderBoxWidth = Pos.Width + Borders.Horizontal() + Paddings.Horizontal();
  const bool leftAuto = css.MarginLeft.IsKeyword();
  const bool rightAuto = css.MarginRight.IsKeyword();
  // The box was placed with its old left margin; the caller moves it by the change.
  const float oldLeft = Margins.Left;
  if ((leftAuto && rightAuto) || align == taWebkitCenter || align == taWebkitLeft || align == taWebkitRight) {
    const float free = std::max(availableWidth - borderBoxWidth, 0.0f);
    if (align == taWebkitRight) {
      Margins.Left = free;
      Margins.Right = 0;
    } else if (align == taWebkitLeft) {
      Margins.Left = 0;
      Margins.Right = free;
    } else {
      Margins.Left = free * 0.5f;
      Margins.Right = free - Margins.Left;
    }
  } else if (leftAuto) {
    Margins.Left = std::max(availableWidth - (borderBoxWidth + Margins.Right), 0.0f);
  } else if (rightAuto) {
    Margins.Right = std::max(availableWidth - (borderBoxWidth + Margins.Left), 0.0f);
  }
  return Margins.Left - oldLeft;
}

void TOrvelRenderItem::ApplyRelativeOffset(const TOrvelContainingBlock& cb) {
  if (RelativeApplied || Css().Position != posRelative) return;
  ShiftRelative(RelativeOffset(cb));
}

void TOrvelRenderItem::ShiftRelative(TOrvelPoint by) {
  Pos.X += by.X;
  Pos.Y += by.Y;
  RelativeApplied = true;
}

TOrvelPoint TOrvelRenderItem::RelativeOffset(const TOrvelContainingBlock& cb) const {
  const TOrvelCssProperties& css = Css();
  TOrvelPoint offset;
  if (css.Position != posRelative) return offset;
  if (!css.Left.IsKeyword()) {
    offset.X = css.Left.ResolvePercent(cb.PercentBase());
  } else if (!css.Right.IsKeyword()) {
    offset.X = -css.Right.ResolvePercent(cb.PercentBase());
  }
  // A percentage of a height that depends on the content counts as auto.
  const auto isAuto = [&cb](const TOrvelCssLength& length) {
    return length.IsKeyword() || (!cb.HeightIsBase() && DependsOnPercent(length));
  };
  if (!isAuto(css.Top)) {
    offset.Y = css.Top.ResolvePercent(cb.Height.Value);
  } else if (!isAuto(css.Bottom)) {
    offset.Y = -css.Bottom.ResolvePercent(cb.Height.Value);
  }
  return offset;
}

float TOrvelRenderItem::Layout(float /*x*/, float /*y*/, const TOrvelContainingBlock& /*cb*/,
                               TOrvelFormattingContext* /*fc*/, bool /*secondPass*/) {
  return 0;
}

std::unique_ptr<TOrvelRenderItem> TOrvelRenderItem::Prepare() {
  if (Element != nullptr) Element->AddRenderItem(this);
  for (std::unique_ptr<TOrvelRenderItem>& child : Children) {
    if (std::unique_ptr<TOrvelRenderItem> replacement = child->Prepare()) child = std::move(replacement);
  }
  return nullptr;
}

bool TOrvelRenderItem::AlignContentVertically() { return true; }

float TOrvelRenderItem::VerticalAlignShift(float content) const {
  if (content >= Pos.Height) return 0;
  switch (Css().VerticalAlign) {
    case vaMiddle:
      return (Pos.Height - content) * 0.5f;
    case vaBottom:
      return Pos.Height - content;
    default:
      return 0;
  }
}

float TOrvelRenderItem::FirstBaseline() {
  return Margins.Top + Borders.Top + Paddings.Top + Pos.Height + Paddings.Bottom + Borders.Bottom;
}

float TOrvelRenderItem::LastBaseline() { return TOrvelRenderItem::FirstBaseline(); }

std::unique_ptr<TOrvelRenderItem> TOrvelRenderItem::CloneEmpty() const {
  return std::make_unique<TOrvelRenderItem>(Element);
}

void TOrvelRenderItem::GetFragmentRects(std::vector<TOrvelPosition>& /*rects*/) {}
void TOrvelRenderItem::AddFragmentRect(const TOrvelPosition& /*rect*/) {}
void TOrvelRenderItem::ClearFragmentRects() {}
const TOrvelPosition* TOrvelRenderItem::InPlaceFragment() const { return nullptr; }
bool TOrvelRenderItem::FragmentContains(float x, float y) {
  std::vector<TOrvelPosition> fragments;
  GetFragmentRects(fragments);
  return std::any_of(fragments.begin(), fragments.end(), [x, y](const TOrvelPosition& fragment) {
    ++OrvelWork.HitTestSteps;
    return fragment.ContainsPoint(x, y);
  });
}
float TOrvelRenderItem::TopCaptionHeight() { return 0; }
float TOrvelRenderItem::BottomCaptionHeight() { return 0; }
void TOrvelRenderItem::ShiftVertically(float dy) { Pos.Y += dy; }

void RegisterRenderItemClass(TOrvelRenderItemKind kind, TOrvelRenderItemClass create) {
  if (kind < rikKindCount) RenderItemClasses[kind] = create;
}

bool IsRenderItemClassRegistered(TOrvelRenderItemKind kind) {
  return kind < rikKindCount && RenderItemClasses[kind] != nullptr;
}

EOrvelRenderItemClassMissing::EOrvelRenderItemClassMissing(TOrvelRenderItemKind kind)
    : std::runtime_error(std::string("No render-item class is registered for ") + KindName(kind) + " boxes") {}

std::unique_ptr<TOrvelRenderItem> CreateRenderItemOfKind(TOrvelRenderItemKind kind, TOrvelElement& element) {
  if (!IsRenderItemClassRegistered(kind)) throw EOrvelRenderItemClassMissing(kind);
  return RenderItemClasses[kind](element);
}

}  // namespace orvel
