#pragma once
// Orvel.RenderInline: the box of an inline element (display inline) and the text run of a word or
// space node (display inline-text).
//
// Neither is laid out by itself: the inline formatting context places a text run on a line as one
// item, and an inline box as markers where it starts, continues on a following line and ends (see
// LineBox.h). The box keeps one rectangle per line fragment, which painting and hit testing read.
//
// An inline box's Pos stays at the origin of its parent's content box except for its relative
// offset: the items inside it are placed in the coordinates of the inline formatting context, and a
// relatively positioned inline box moves them by its offset when they are painted.
#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

#include "engine/layout/tree/RenderItem.h"

namespace orvel {

class TOrvelRenderInline final : public TOrvelRenderItem {
 public:
  explicit TOrvelRenderInline(TOrvelElement* element);

  ~TOrvelRenderInline() override;
  TOrvelRenderInline(const TOrvelRenderInline&) = delete;
  TOrvelRenderInline& operator=(const TOrvelRenderInline&) = delete;

  // Set by the inline layout when this box adds nothing of its own to the lines and its only child
  // is such a box, down to FragmentSource: then every fragment of this box is that box's fragment,
  // which it reads instead of keeping a copy (text inside n nested spans would otherwise cost n
  // markers and n fragments on every line). Null otherwise. Not owned: a descendant.
  TOrvelRenderInline* FragmentSource() const { return FOneFragmentInPlace ? nullptr : FLinked.Source; }
  void SetFragmentSource(TOrvelRenderInline* source) {
    // A box with a source keeps its own fragments (unread while the source stands), as a list.
    if (FOneFragmentInPlace) {
      if (source == nullptr) return;
      ListFragmentInPlace();
    }
    FLinked.Source = source;
  }

  // From the top of the font's box to its baseline: the font's height less its descent.
  float FirstBaseline() override;
  float LastBaseline() override;
  std::unique_ptr<TOrvelRenderItem> CloneEmpty() const override;
  // The base's part and the fragment lists.
  bool ReleaseOutsideArena(TOrvelNodeArena& arena, size_t& abandoned) override;
  // Replaces the list's content by the fragment rectangles.
  void GetFragmentRects(std::vector<TOrvelPosition>& rects) override;
  void AddFragmentRect(const TOrvelPosition& rect) override;
  void ClearFragmentRects() override;
  // Looks the point's line up instead of testing every fragment, so that a point tested against
  // every box of a deep nest of inline boxes costs each box little whatever the number of lines.
  bool FragmentContains(float x, float y) override;
  // Every fragment moves down by dy; a text run also moves itself (an inline box's own Pos holds only
  // its relative offset).
  void ShiftVertically(float dy) override;
  const TOrvelPosition* InPlaceFragment() const override { return &FOne; }

 private:
  // A line fragment: a margin box around the font's box, with the left margin, border and padding
  // on the first only and the right ones on the last only (painting and hit testing take the
  // margins off). It counts from the content box of the parent: the inline formatting context's,
  // moved by the relative offsets of the inline boxes around this one; this box's own offset is in
  // it. Written by the line finishing. With it the lowest bottom of the fragments up to it, which
  // hit testing reads while the fragments come in order from the top, as lines do (FOrderedByTop).
  struct TFragment {
    TOrvelPosition Rect;
    float LowestBottom;
  };
  // The fragments in order, and the fragment source. A box on one line (most inline boxes) keeps
  // its one fragment in the room of the two instead (FOneFragmentInPlace: its lowest bottom is its
  // own bottom, and it has no source), so that it makes no list; a page has inline boxes by the
  // thousand, most on one line. A fragment that moves goes into a list first, which keeps its
  // lowest bottom as the moves leave it.
  struct TLinked {
    TOrvelRenderInline* Source = nullptr;
    TOrvelCompactVector<TFragment> List;
  };
  union {
    TLinked FLinked;
    TOrvelPosition FOne;
  };
  // The fragments: the one kept in place (copied into scratch with its lowest bottom), or the list's.
  std::span<TFragment> Fragments(TFragment& scratch);
  // Moves the fragment kept in place into a new list.
  void ListFragmentInPlace();
};

// The box as an inline box or text run, else null. No class derives from TOrvelRenderInline, so its
// exact class answers: the inline layout asks this of most items on every line, and a search of the
// class tree would cost more than laying the item out.
inline TOrvelRenderInline* AsRenderInline(TOrvelRenderItem* item) {
  return item != nullptr && typeid(*item) == typeid(TOrvelRenderInline) ? static_cast<TOrvelRenderInline*>(item)
                                                                        : nullptr;
}
inline const TOrvelRenderInline* AsRenderInline(const TOrvelRenderItem* item) {
  return AsRenderInline(const_cast<TOrvelRenderItem*>(item));
}

}  // namespace orvel
