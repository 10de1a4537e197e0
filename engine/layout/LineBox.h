#pragma once
// Orvel.LineBox: the lines of an inline formatting context and the items placed on them.
//
// A line (TOrvelLineBox) is a band of the context's content box between its left and right edge
// (narrowed by floats). Items are added from left to right until one does not fit; the line is then
// finished (LineBoxFinish.cpp): trailing white space is dropped, the items are aligned horizontally
// (text-align, justification) and vertically (vertical-align, line height, baseline), and the
// fragments of the inline boxes on the line are recorded.
//
// An item (TOrvelLineBoxItem) stands either for one render item (a word, a white-space character,
// an atomic inline such as an inline-block, an image or a line break) or, as one of three markers,
// for an inline box where it starts, where it continues at the start of a following line, and where
// it ends. The markers carry the inline box's horizontal margin, border and padding into the line.
//
// The walker WalkInlineItems turns the render subtree of a context into that stream of items and
// markers.
//
// Coordinates are CSS pixels in the inline formatting context's content box. Ownership: a line owns
// its items, which are values in its list; items only point at render items, which the render tree
// owns.
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "engine/base/CacheSwitch.h"
#include "engine/base/CompactVector.h"
#include "engine/base/CssLength.h"
#include "engine/base/Types.h"
#include "engine/layout/tree/RenderItem.h"

namespace orvel {

struct TOrvelContainingBlock;

// The item kinds; the numbers are those that Kind answers.
enum TOrvelLineItemKind : uint8_t {
  likContent = 0,   // one render item
  likStart = 1,     // an inline box starts
  likContinue = 2,  // an inline box goes on from the line before
  likEnd = 3,       // an inline box ends
};

// One item on a line: a value kept in the line's list, not an object of its own. A layout makes one
// for every word, space and marker it places, and moves them between lines as it breaks them; an
// allocation and a free for each cost more than the rest of placing it. This class is the content
// item; the markers (TOrvelLbiStart, TOrvelLbiEnd, TOrvelLbiContinue) make items of their kinds and
// add nothing to them.
class TOrvelLineBoxItem {
 public:
  // A content item for renderItem. What its element is (a line break, white space, a word) is read
  // here once: building and finishing the line ask it of every item at several steps.
  explicit TOrvelLineBoxItem(TOrvelRenderItem* renderItem);

  TOrvelRenderItem* RenderItem;  // the box the item stands for (an inline box for markers); not owned

  TOrvelLineItemKind Kind() const { return FKind; }
  bool IsMarker() const { return FKind != likContent; }
  // The element of a content item is a line break (IsLineBreakItem).
  bool IsLineBreak() const { return (FFlags & kBreak) != 0; }
  // The element of a content item is white space that collapses (IsCollapsibleSpace).
  bool IsCollapsibleSpace() const { return (FFlags & kCollapsible) != 0; }
  // The element of a content item is a white-space character, collapsing or not.
  bool IsSpace() const { return (FFlags & kSpace) != 0; }
  // A content item that is a text run (display inline-text), not an atomic inline.
  bool IsText() const { return (FFlags & kText) != 0; }
  // A word: a text run that is neither white space nor a line break.
  bool IsWord() const { return (FFlags & (kText | kSpace | kBreak)) == kText; }

  // The item answers by its kind: finishing a line asks every item most of these in each of its
  // passes.
  // The rectangle that finishing moves: the render item's content box, a marker's own rectangle.
  TOrvelPosition& PositionPtr() { return IsMarker() ? FRect : RenderItem->Pos; }
  // Places the item's margin box at (x, y).
  void SetPosition(float x, float y);
  // The margin box.
  float Width() const { return IsMarker() ? FRect.Width : RenderItem->OuterWidth(); }
  float Height() const { return IsMarker() ? FRect.Height : RenderItem->OuterHeight(); }
  float Top() const { return IsMarker() ? FRect.Y : RenderItem->Pos.Y - RenderItem->TopInsets(); }
  float Bottom() const { return Top() + Height(); }
  float Left() const;
  float Right() const { return Left() + Width(); }
  void ShiftVertically(float dy);
  // The width the item needs on the line: as the inline layout measured it, a marker's Width.
  float NaturalWidth() const { return FRect.Width; }
  void SetNaturalWidth(float value) {
    if (!IsMarker()) FRect.Width = value;
  }
  float PreferredWidth() const { return IsMarker() ? FRect.Width : RenderItem->PreferredWidth(); }

 protected:
  // A marker of kind for inlineBox, width wide and as high as the box's font.
  TOrvelLineBoxItem(TOrvelRenderItem* inlineBox, TOrvelLineItemKind kind, float width);

 private:
  static constexpr uint8_t kBreak = 1;
  static constexpr uint8_t kCollapsible = 2;
  static constexpr uint8_t kSpace = 4;
  static constexpr uint8_t kText = 8;

  // A marker's own rectangle. A content item moves its render item's Pos instead and keeps only its
  // natural width here, in Width (a marker's natural width is its Width).
  TOrvelPosition FRect;
  TOrvelLineItemKind FKind;
  uint8_t FFlags = 0;  // k* of a content item's element; 0 for markers
};

// Where an inline box starts: it takes the box's left margin, border and padding, and its rectangle
// starts at their inner end. Its height is the box's font height.
class TOrvelLbiStart : public TOrvelLineBoxItem {
 public:
  explicit TOrvelLbiStart(TOrvelRenderItem* inlineBox);
};

// Where an inline box ends: it takes the box's right padding, border and margin. Its rectangle
// starts at its left end, and it is not moved vertically: the line's contexts close with it.
class TOrvelLbiEnd : public TOrvelLineBoxItem {
 public:
  explicit TOrvelLbiEnd(TOrvelRenderItem* inlineBox);
};

// Where an inline box goes on at the start of a line: it takes no width. Its rectangle starts at
// its left end.
class TOrvelLbiContinue : public TOrvelLineBoxItem {
 public:
  explicit TOrvelLbiContinue(TOrvelRenderItem* inlineBox);
};

// The markers are items and nothing more: a line keeps them by value.
static_assert(sizeof(TOrvelLbiStart) == sizeof(TOrvelLineBoxItem) &&
              sizeof(TOrvelLbiEnd) == sizeof(TOrvelLineBoxItem) &&
              sizeof(TOrvelLbiContinue) == sizeof(TOrvelLineBoxItem));

inline float TOrvelLineBoxItem::Left() const {
  switch (FKind) {
    case likContent:
      return RenderItem->Pos.X - RenderItem->LeftInsets();
    case likStart:
      return FRect.X - RenderItem->LeftInsets();
    default:
      return FRect.X;
  }
}

inline void TOrvelLineBoxItem::SetPosition(float x, float y) {
  switch (FKind) {
    case likContent:
      RenderItem->Pos.MoveTo(x + RenderItem->LeftInsets(), y + RenderItem->TopInsets());
      break;
    case likStart:
      FRect.MoveTo(x + RenderItem->LeftInsets(), y);
      break;
    default:
      FRect.MoveTo(x, y);
      break;
  }
}

inline void TOrvelLineBoxItem::ShiftVertically(float dy) {
  switch (FKind) {
    case likContent:
      RenderItem->ShiftVertically(dy);
      break;
    case likEnd:
      break;
    default:
      FRect.Y += dy;
      break;
  }
}

// A line's items, left to right, in one array from the arena of the render tree; it takes one
// pointer's room in its line.
using TOrvelLineItemList = TOrvelCompactVector<TOrvelLineBoxItem, TOrvelCurrentArena>;

// The boxes a finished line keeps (TOrvelLineBox::Settle): one pointer's room in the line, which a
// line of one box keeps in place; the render tree owns the boxes.
using TOrvelPlacedList = TOrvelCompactVector<TOrvelRenderItem*, TOrvelCurrentArena>;

class TOrvelLineBox;

// What an inline layout builds its lines with: the block's values that finishing a line reads, and
// what a line remembers only while it is built (a move not yet applied to its items, facts about its
// items). A layout builds one line at a time, so it keeps one of these, on its stack, for all its
// lines; a finished line keeps only what painting, hit testing and the baselines read. It serves one
// line at a time: a line made on it takes it over from the line before.
class TOrvelLineBuild {
 public:
  // lineHeight is the block's line-height (a keyword for normal) and lineHeightPx its computed value.
  TOrvelLineBuild(const TOrvelCssLength& lineHeight, float lineHeightPx, const TOrvelFontMetrics& strutFont,
                  uint8_t textAlign, bool quirksMode);
  ~TOrvelLineBuild();
  TOrvelLineBuild(const TOrvelLineBuild&) = delete;
  TOrvelLineBuild& operator=(const TOrvelLineBuild&) = delete;

  // The block's, the same for all its lines.
  TOrvelCssLength LineHeightCss;  // a keyword means normal
  float LineHeight;               // the computed line height in pixels
  TOrvelFontMetrics StrutFont;    // the block's font
  uint8_t TextAlign;              // TOrvelTextAlign
  // The lines belong to a table cell of a document in quirks or limited-quirks mode: lines without
  // text take no strut.
  bool QuirksMode;

  // The summed NaturalWidth of the items of the line it finished last: read once, as the line is
  // finished, so no line keeps it.
  float NaturalWidth = 0;

  // Makes it serve line, which learns its facts afresh: a line the layout goes back to, once the
  // line below it went, is built on again. The line served before keeps nothing of it.
  void Serve(TOrvelLineBox& line);
  bool Serves(const TOrvelLineBox& line) const { return FLine == &line; }

 private:
  friend class TOrvelLineBox;
  // What a scan of the first Count items of the served line found: one of them is content that is
  // neither collapsed nor a line break (Filled), one is content that is a line break or no text run
  // (HoldsOther), whether the last content item is a line break or white space that collapses,
  // and one past the index of the first and of the last content item (0 for none). Items are only
  // added at the end between two looks; taking any off forgets it all.
  struct TFacts {
    bool Filled = false;
    bool HoldsOther = false;
    bool EndsWithBreak = false;
    bool EndsWithSpace = false;
    uint32_t Count = 0;
    uint32_t FirstContentEnd = 0;
    uint32_t LastContentEnd = 0;
  };
  // The summed PreferredWidth of the first Count items, added up in their order.
  struct TSum {
    float Width = 0;
    uint32_t Count = 0;
  };
  // Forgets what it remembered of the served line's items, after items were taken off it.
  void Forget();

  TOrvelLineBox* FLine = nullptr;  // the line it serves, or null
  TOrvelRenderItem* FTrimmedBreak = nullptr;  // the served line's (TOrvelLineBox::TrimmedBreak)
  // How far the items lag behind the line's edges: MoveTo moved the line, not yet its items.
  float FPendingX = 0;
  float FPendingY = 0;
  TFacts FFacts;
  TSum FPreferred;
  // The last word walk of BreakBefore: the walk back from the word of FGluedWord (at index
  // FGluedIndex, which no other item takes before the items are forgotten), glued to the word after
  // it, ended at FGluedEnd. A later walk that reaches the same word ends there too, so a word glued
  // from many pieces is walked once, not once per piece.
  const TOrvelRenderItem* FGluedWord = nullptr;
  size_t FGluedIndex = 0;
  std::optional<size_t> FGluedEnd;
};

class TOrvelLineBox {
 public:
  // One per line of every layout: from the arena of the render tree, as the list of its items. A
  // line holds nothing that needs a destructor but that list, which is in the arena too, and the
  // link to its build, which only a layout under way has.
  ORVEL_ARENA_NODE
  // A line at top between left and right, built on build, which serves it from now on.
  TOrvelLineBox(float top, float left, float right, TOrvelLineBuild& build);
  ~TOrvelLineBox();
  TOrvelLineBox(const TOrvelLineBox&) = delete;
  TOrvelLineBox& operator=(const TOrvelLineBox&) = delete;

  float Top;  // the line's top edge
  // The edges: the band between the floats; the first line's Left also holds the text indent and the
  // room of an inside list marker.
  float Left;
  float Right;
  float Height = 0;        // grows as items are added; final after Finish
  float UsedWidth = 0;     // the summed Width of the items on the line
  float Baseline = 0;      // from the line's bottom edge up to its baseline; set by Finish
  TOrvelLineItemList Items;  // left to right

  float Bottom() const { return Top + Height; }
  float PreferredWidth() const;

  // Moves the unfinished line to new edges; its items follow it when it is finished, so that moving
  // a long line costs no more than moving a short one.
  void MoveTo(float top, float left, float right);
  // Every item on the line is text other than a line break, or an inline-box marker.
  bool HoldsOnlyText() const;

  // Puts the item at the end of the line, or drops white space that would start the line or follow
  // other white space (its render item is marked collapsed).
  void AddItem(const TOrvelLineBoxItem& item);
  // Whether the item may go on this line; whiteSpace is the context's white-space (TOrvelWhiteSpace).
  bool CanFit(const TOrvelLineBoxItem& item, uint8_t whiteSpace) const;
  // No items, or only markers, collapsed items and line breaks.
  bool IsEmpty() const { return !Facts().Filled; }
  // Of the content items that are not collapsed, at least one is a line break and none is anything
  // else.
  bool HoldsOnlyLineBreaks() const;
  // A marker on the line takes room: an inline box starts or ends here with a margin, border or
  // padding. Such a box shows even without content, so its line is laid out like one with content.
  bool HoldsBoxEdges() const;
  // The last content item is collapsible white space or a line break.
  bool EndsWithSpace() const;
  // The render item of the first (last) content item; null when there is none.
  TOrvelRenderItem* FirstContentItem() const {
    const uint32_t end = Facts().FirstContentEnd;
    return end != 0 ? Items[end - 1].RenderItem : nullptr;
  }
  TOrvelRenderItem* LastContentItem() const {
    const uint32_t end = Facts().LastContentEnd;
    return end != 0 ? Items[end - 1].RenderItem : nullptr;
  }
  void ShiftVertically(float dy);
  // Moves the line's edges after a float was placed beside it: the items after the first move with
  // the left edge, and those that no longer fit are taken off the end and returned in order. Nothing
  // changes when the left edge stays.
  TOrvelLineItemList RefitItems(float newLeft, float newRight);
  // Where the line may break before the next item. Text is split into words at white space, and
  // also where an element starts or ends; no line may break at such an element boundary
  // ("aaa<b>bbb</b>,"). Answers Items.size() when the next item may start a new line, else the
  // index of the first item of the run that must go along with it (the words glued to it and the
  // inline-box markers among and before them), and nothing when that run began the line.
  std::optional<size_t> BreakBefore(const TOrvelLineBoxItem& next) const;
  // Takes the items from index on off the end of the line, in order.
  TOrvelLineItemList TakeItemsFrom(size_t index);
  // Finishes the line (LineBoxFinish.cpp) and returns the markers to put first on the next line: a
  // continuation for each inline box still open (outermost first), then the start markers taken off
  // the end. cb is the containing block of relative offsets. Only a line its build serves is
  // finished: finishing reads the block's values there.
  TOrvelLineItemList Finish(bool isLastLine, const TOrvelContainingBlock& cb);
  // Lets go of the items of a finished line, which is never finished or built on again: its boxes
  // have their places and the inline boxes their fragments. What it keeps is the boxes of its
  // content (Placed), which ShiftVertically moves: a page keeps its lines as long as it shows, and an
  // item takes four times a box pointer's room. Text inside n nested boxes would otherwise keep n
  // markers on every line.
  void Settle();
  // The boxes of the content of a settled line, left to right; empty before Settle.
  const TOrvelPlacedList& Placed() const { return FPlaced; }

 private:
  friend class TOrvelLineBuild;

  // Takes trailing white space off the line (Finish); answers whether it took any item off.
  bool Trim(bool isLastLine, TOrvelLineItemList& carried);
  void FinishEmpty();
  // Gives the inline boxes on a line without content their fragments there and returns the markers
  // for the next line: the boxes still open go on, then carried. The fragments of a last line that
  // holds no line break have no height (the inline context drops that line).
  TOrvelLineItemList FinishEmptyBoxes(TOrvelLineItemList carried, bool isLastLine, const TOrvelContainingBlock& cb);
  // Moves the items by what MoveTo left pending.
  void ApplyMove();
  // Forgets what was remembered about the items, after items were taken off the line.
  void ItemsRemoved();
  // The facts about the items: brought up to date with the items added since the last look while the
  // line is built (a line that holds thousands of empty inline boxes is walked once, not once for
  // every item put on it), found afresh on a line no build serves. The layout asks them several
  // times for every item it places, and AddItem takes each item in as it goes: the answer is most
  // often there already.
  TOrvelLineBuild::TFacts Facts() const {
    if (TOrvelLineBuild* build = Build(); build != nullptr && OrvelCachesEnabled) {
      TOrvelLineBuild::TFacts& facts = build->FFacts;
      if (facts.Count != Items.size()) CatchUpFacts(facts);
      return facts;
    }
    TOrvelLineBuild::TFacts fresh;
    CatchUpFacts(fresh);
    return fresh;
  }
  // Brings facts up to all the items: they hold what a scan of their first Count items found.
  void CatchUpFacts(TOrvelLineBuild::TFacts& facts) const;
  // The last content item is a line break that clears no floats: the line ends there.
  bool EndsWithPlainBreak(const TOrvelLineBuild::TFacts& facts) const;

  // The build that serves the line, null once none does.
  TOrvelLineBuild* Build() const {
    return (FBuildOrBreak & kBreakBit) != 0 ? nullptr : reinterpret_cast<TOrvelLineBuild*>(FBuildOrBreak);
  }
  // The line break that Finish took off the end of the line, which goes on standing at the line's
  // end and so moves with the line; null for none.
  TOrvelRenderItem* TrimmedBreak() const;
  // Makes build serve the line, or none with null; the line's trimmed break goes along.
  void LinkBuild(TOrvelLineBuild* build);

  static constexpr uintptr_t kBreakBit = 1;
  // One word for what the line needs one of at a time: while a build serves it, that build, which
  // keeps the line's trimmed break; once none does, the trimmed break, marked by kBreakBit (a box is
  // never at an odd address), or 0. A page keeps its lines as long as it shows, and a line slot is a
  // multiple of 16 bytes.
  uintptr_t FBuildOrBreak = 0;
  TOrvelPlacedList FPlaced;  // set by Settle
};

// The lines of an inline formatting context, top to bottom, which it owns: one pointer's room in the
// context, and a paragraph of one line keeps that line in place of an array. The array comes from the
// current arena, as the lines do.
class TOrvelLineList {
  using TPointers = TOrvelCompactVector<TOrvelLineBox*, TOrvelCurrentArena>;

 public:
  TOrvelLineList() = default;
  ~TOrvelLineList() { clear(); }
  TOrvelLineList(const TOrvelLineList&) = delete;
  TOrvelLineList& operator=(const TOrvelLineList&) = delete;

  size_t size() const { return FLines.size(); }
  bool empty() const { return FLines.empty(); }
  TOrvelLineBox* const* begin() const { return FLines.begin(); }
  TOrvelLineBox* const* end() const { return FLines.end(); }
  TOrvelLineBox* operator[](size_t index) const { return FLines[index]; }
  TOrvelLineBox* front() const { return FLines.front(); }
  TOrvelLineBox* back() const { return FLines.back(); }

  void push_back(std::unique_ptr<TOrvelLineBox> line) {
    FLines.push_back(line.get());
    static_cast<void>(line.release());
  }
  // Takes the last line off the list and hands it over.
  std::unique_ptr<TOrvelLineBox> TakeBack() {
    std::unique_ptr<TOrvelLineBox> line(FLines.back());
    FLines.pop_back();
    return line;
  }
  void pop_back() { TakeBack(); }
  // Deletes the lines; the array stays for the next layout's.
  void clear() {
    for (TOrvelLineBox* line : FLines) delete line;
    FLines.clear();
  }

  // For a render tree that goes whole with its arena, once its owner has freed or left each line:
  // empties the list without deleting them. An array from arena stays there, counted in abandoned;
  // any other is given back.
  void Abandon(const TOrvelNodeArena& arena, size_t& abandoned) {
    if (FLines.StorageFrom(arena)) {
      ++abandoned;
      new (&FLines) TPointers();  // forgets the array, which goes with the arena's chunks
    } else {
      FLines = TPointers();
    }
  }

 private:
  TPointers FLines;
};

// The walk of an inline formatting context's subtree: the callback's kind values.
enum TOrvelInlineWalkKind : uint8_t {
  iwkItem = 0,   // an emitted item
  iwkEnter = 1,  // an inline box starts
  iwkLeave = 2,  // an inline box ends
};

using TOrvelRenderItemPredicate = bool (*)(const TOrvelRenderItem& item);

// The element is a line break: a br, or a line feed whose white space keeps line feeds.
bool IsLineBreakItem(const TOrvelRenderItem& item);
// The element is white space that collapses (white-space normal, nowrap, or pre-line for what is no
// line feed). A line feed under pre-line is a line break and never collapses.
bool IsCollapsibleSpace(const TOrvelRenderItem& item);

// The element's display is inline and it neither floats nor is replaced: its children go on the
// lines between its markers.
bool IsInlineBoxItem(const TOrvelRenderItem& item);
// One item on a line: a text run, an atomic inline (inline-block, inline-table, inline-flex,
// inline-grid, or a replaced element whatever its display), or a float.
bool IsAtomicLineItem(const TOrvelRenderItem& item);
// Whether a line may break between two words of one element's text that stand next to each other,
// with no white space and no inline box's edge between them: only where the host split an
// ideograph off. Otherwise they are one word of pieces that only came apart in the document (text
// on both sides of a comment, strings and attribute values of generated content).
bool BreaksBetweenPieces(const TOrvelElement& before, const TOrvelElement& after);

// Walks the children of root in order: a child for which descend holds is entered (kind 1 with
// withMarkers), walked the same way, and left (kind 2); otherwise one for which emit holds (or any,
// without emit) is called back with kind 0; others are skipped with their subtrees. The depth is
// that of the render tree, which the tree builder bounds.
template <class Callback>
void WalkInlineItems(TOrvelRenderItem& root, bool withMarkers, TOrvelRenderItemPredicate descend,
                     TOrvelRenderItemPredicate emit, Callback&& callback) {
  for (const std::unique_ptr<TOrvelRenderItem>& child : root.Children) {
    if (descend != nullptr && descend(*child)) {
      if (withMarkers) callback(*child, iwkEnter);
      WalkInlineItems(*child, withMarkers, descend, emit, callback);
      if (withMarkers) callback(*child, iwkLeave);
    } else if (emit == nullptr || emit(*child)) {
      callback(*child, iwkItem);
    }
  }
}

}  // namespace orvel
