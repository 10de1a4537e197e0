#pragma once
// Orvel.RenderInlineContext: the block box whose children are all inline-level (text runs, inline
// boxes, atomic inlines such as inline-blocks, images and line breaks) and floats. The block box's
// Prepare puts it in the place of such a block (the class reference
// TOrvelRenderBlock::InlineContextClass).
//
// LayoutContent breaks the content into lines from top to bottom. The document has already split
// every text into words, single white-space characters and single ideographs, each a text run of
// its own, so lines break only between items. Each line goes into the band that the floats of the
// block formatting context leave free at its height; a float met in the content is placed at the
// current line, which is re-flowed when it no longer fits beside it. Every line is finished (see
// LineBox.h) when the next one starts; the widest line is the content width.
#include <limits>
#include <memory>
#include <vector>

#include "engine/layout/LineBox.h"
#include "engine/layout/RenderBlock.h"

namespace orvel {

// The place where the next line goes: its y and the edges the floats leave there.
struct TOrvelLineBand {
  float Top = 0;
  float Left = 0;
  float Right = 0;

  float Width() const { return Right - Left; }
};

class TOrvelRenderInlineContext : public TOrvelRenderBlock {
  // How far AlignContentVertically moved the lines down since LayoutContent made them: a box
  // whose layout was answered again stays where it is in the same shift and asks for a layout of
  // its own for another. (First, in the four bytes the block box leaves at its end.)
  float FContentShift = 0;
  // How far the content reached down where LayoutContent made it, once it was first aligned (NaN
  // until then): the shift taken back off moved lines could come out a rounding step off, and an
  // answered box aligned again in the same height would move by that step.
  float FAlignedContent = std::numeric_limits<float>::quiet_NaN();

 public:
  explicit TOrvelRenderInlineContext(TOrvelElement* element);

  // Top to bottom; kept for the baselines and the vertical alignment until the next layout.
  TOrvelLineList Lines;
  // The width the content needs: the largest line end (Left + NaturalWidth) and float width.
  float ContentWidth = 0;

  // Overrides of the render item.
  // Moves the lines down for the element's vertical-align middle or bottom when the box is taller
  // than its lines (table cells).
  bool AlignContentVertically() override;
  // From the top of the margin box to the first (last) line's baseline. Without lines: the bottom
  // of the border box (first) or of the margin box (last).
  float FirstBaseline() override;
  float LastBaseline() override;
  std::unique_ptr<TOrvelRenderItem> CloneEmpty() const override;
  bool IsContextFor(bool blockContent) const override { return !blockContent; }
  // The base's part, and the lines with their items left in arena.
  bool ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) override;

  // The widths of plain words: content that is only words and collapsible white space, under
  // white-space normal and without text indent, in inline boxes that put nothing on the lines
  // (no margin, border or padding on either side), so that where its lines break is known in any
  // room without laying it out.
  struct TPlainWords {
    // One word, in line order.
    struct TWord {
      float Width = 0;
      // The width of the space kept before it (0 for none); a line may break only before a word
      // that starts a run, where its space goes with the line before.
      float SpaceBefore = 0;
      // The word starts a run of words that no line breaks (words glued across inline boxes go on
      // with the run before them).
      bool StartsRun = true;
      // An inline box ends between the space before it and the word: where a line breaks there, the
      // space stays at the end of the line (the trimming stops at the box's end).
      bool BoxEndAfterSpace = false;
    };
    float Line = 0;  // the content width of all on one line: the words and the spaces kept between them
    std::vector<TWord> Words;
    // The content width a measuring layout answers when the content box is room px wide: the widest
    // of the lines the runs fill one after the other, a run going on the line while it ends within
    // half a pixel past the room (TOrvelLineBox::CanFit) and staying whole on a line of its own.
    // Negative where a line breaks before a word with an inline box's end after its space.
    float ContentWidth(float room) const;
  };
  // The widths of the content as plain words; false when it is not that.
  bool MeasurePlainWords(TPlainWords& words) const;

  // Overrides of the block box. Lays the content out in lines in the content box (x and y are not
  // used; in a second pass the boxes out of flow inside inline boxes only take their static
  // positions); Pos.Height becomes the bottom of the last line (unchanged without lines). Returns
  // ContentWidth.
  float LayoutContent(float x, float y, bool secondPass, const TOrvelContainingBlock& cb,
                      TOrvelFormattingContext* fc) override;
  // A float met in this box's content was placed: the last line is re-fitted or re-flowed when it no
  // longer fits beside it.
  void FloatPlaced(TOrvelElementFloat side, const TOrvelContainingBlock& cb, TOrvelFormattingContext* fc) override;

 private:
  // The walker's callback.
  void EmitLineItem(TOrvelRenderItem& renderItem, TOrvelInlineWalkKind kind);
  // Whether the inline box just entered goes on the lines without markers of its own, reading the
  // fragments of the box inside it (TOrvelRenderInline::FragmentSource); settles that for the run of
  // such boxes it begins. refWidth resolves the metrics of the boxes inside it.
  bool ReadsFragmentsInside(TOrvelRenderItem& renderItem, float refWidth);
  // Puts the item on the last line, or on a new line when it does not fit there. With newLine it
  // starts a new line below the last one without finishing that (the items of a line that flows
  // again). Floats are placed beside the lines instead.
  void PlaceItem(TOrvelLineBoxItem item, bool newLine = false);
  // Appends a line for item below the last line, where clearance and the floats leave room for it
  // and for the markers of leadWidth that go first on the line; answers the new line.
  TOrvelLineBox& StartNewLine(TOrvelLineBoxItem& item, TOrvelLineBand& band, float leadWidth);
  // Where StartNewLine puts the line: the band, and the left edge with the first line's indent.
  float FindLineBand(TOrvelLineBoxItem& item, TOrvelLineBand& band, float leadWidth);
  // Whether the last line, flowing again, would take all its items back in the same order whatever
  // its edges: it may not break, and holds only text and inline-box markers, beginning with text.
  bool FlowsAgainWhole(const TOrvelLineBox& line) const;
  // An absolutely positioned or fixed box inside an inline box, which no line holds: laid out at
  // the start of the line it comes on, its static position, as a block context lays out such a
  // child where it stands, so that every layout places it anew (the positioned pass moves it from
  // there, a fixed box into viewport coordinates).
  void PlaceOutOfFlow(TOrvelRenderItem& item);
  // Lays out an atomic inline in the band for a containing block of that width; one with an auto
  // width shrinks to the width its content needs. Returns its outer width.
  float LayoutAtomic(TOrvelRenderItem& item, const TOrvelLineBand& band, float width);
  // The last line, which its build serves: the one being built.
  TOrvelLineBox& OpenLine();
  // Finishes the last line; removes it when it is the last and empty. Returns the carried markers.
  TOrvelLineItemList FinishCurrentLine(bool isLastLine);
  // The band at y: the edges the floats leave.
  void TakeEdges(TOrvelLineBand& band, float y);
  // The first line's indent: room for an inside list marker and the text indent.
  float FirstLineIndent() const;
  // Moves the fragments of the inline boxes inside item down by dy.
  static void ShiftNestedInlines(TOrvelRenderItem& item, float dy);

  // During LayoutContent, read for every item (beside ContentWidth, where they take no room).
  bool FCollapseSpaces = false;  // white space collapses (white-space normal, nowrap, pre-line)
  bool FLastWasSpace = false;    // the last content item was collapsible white space or a line break
  bool FQuirksLines = false;     // a table cell of a quirks or limited-quirks document
  // What else LayoutContent works with, held on its stack: a page has a box like this per
  // paragraph, and nothing reads it after the layout.
  struct TLayoutState {
    TOrvelContainingBlock ContainingBlock;
    TOrvelFormattingContext* FormattingContext = nullptr;  // not owned
    TOrvelLineBuild Lines;  // what the lines are built with; serves the line being built
    bool SecondPass = false;
  };
  // The state of the LayoutContent under way; null between layouts.
  TLayoutState* FLayout = nullptr;
};

}  // namespace orvel
