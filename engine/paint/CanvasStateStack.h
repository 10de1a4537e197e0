#pragma once
// The saved levels of a canvas and the record of what it has pushed on its target.
//
// Direct2D keeps axis-aligned clips and layers on one stack and refuses a pop that does not match
// the newest push: popping a layer while a clip pushed after it is still on puts the target into an
// error state, and the whole paint is lost at EndDraw. So every push is recorded here in order, a
// level remembers how many pushes were there when it was saved, and undoing always runs newest
// first. The raster canvas keeps the same record, so both canvases end clips and layers alike. Which
// call undoes an entry is each canvas's business; this class only says which entries go, in which
// order.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvel {

// A 2-D affine transform in Direct2D's layout: x' = M11 x + M21 y + Dx, y' = M12 x + M22 y + Dy.
struct TOrvelMatrix {
  float M11 = 1, M12 = 0;
  float M21 = 0, M22 = 1;
  float Dx = 0, Dy = 0;
};

enum class TOrvelPushKind : uint8_t {
  AxisClip,    // an axis-aligned clip (ClipRect)
  PathClip,    // a layer with a geometric mask (ClipToPath); only RestoreState ends it
  Group,       // an opacity or mask layer, ended by PopOpacity or PopMask
  EmptyGroup,  // a mask that could not be made: nothing is on the target, but PopMask pairs with it
};

// One saved level.
struct TOrvelCanvasLevel {
  TOrvelMatrix Transform;  // the transform at SaveState
  size_t PushMark = 0;     // the number of pushes below this level
};

class TOrvelCanvasStateStack {
 public:
  // Enough for two levels per element of the deepest document the parser builds.
  static constexpr int32_t kMaxLevels = 1024;

  int32_t Count() const { return static_cast<int32_t>(FLevels.size()); }  // saved levels in use
  size_t PushDepth() const { return FPushes.size(); }                     // entries on the target, all levels
  const std::vector<TOrvelPushKind>& Pushes() const { return FPushes; }

  // Opens a level. Past kMaxLevels the save is only counted and its RestoreState does nothing, so
  // saves and restores stay paired and the levels below keep their clips.
  void Save(const TOrvelMatrix& transform) {
    if (Count() == kMaxLevels) {
      ++FOverflow;
      return;
    }
    FLevels.push_back({transform, FPushes.size()});
  }
  void Pushed(TOrvelPushKind kind) { FPushes.push_back(kind); }

  // Closes the top level: undo(kind) for each of its pushes, newest first; then the transform to
  // go back to. False, with nothing undone, when no level is open or the save was one past the
  // limit.
  template <class TUndo>
  bool Restore(TUndo&& undo, TOrvelMatrix& transform) {
    if (FOverflow > 0) {
      --FOverflow;
      return false;
    }
    if (FLevels.empty()) return false;
    const TOrvelCanvasLevel level = FLevels.back();
    FLevels.pop_back();
    UndoDownTo(level.PushMark, undo);
    transform = level.Transform;
    return true;
  }

  // Ends the innermost opacity or mask group of the top level (with nothing open, of the pushes
  // made before any level): undo(kind) for it and for everything pushed after it, newest first. A
  // group of a lower level is left alone, and so is everything when the top level has none.
  template <class TUndo>
  void PopGroup(TUndo&& undo) {
    const size_t mark = FLevels.empty() ? 0 : FLevels.back().PushMark;
    for (size_t i = FPushes.size(); i > mark; --i) {
      const TOrvelPushKind kind = FPushes[i - 1];
      if (kind == TOrvelPushKind::Group || kind == TOrvelPushKind::EmptyGroup) {
        UndoDownTo(i - 1, undo);
        return;
      }
    }
  }

  // Undoes every push, newest first, and forgets every level (the end of a paint).
  template <class TUndo>
  void Clear(TUndo&& undo) {
    UndoDownTo(0, undo);
    FLevels.clear();
    FOverflow = 0;
  }

 private:
  template <class TUndo>
  void UndoDownTo(size_t mark, TUndo& undo) {
    while (FPushes.size() > mark) {
      const TOrvelPushKind kind = FPushes.back();
      FPushes.pop_back();
      undo(kind);
    }
  }

  std::vector<TOrvelCanvasLevel> FLevels;
  int32_t FOverflow = 0;  // saves past kMaxLevels not yet restored
  std::vector<TOrvelPushKind> FPushes;
};

}  // namespace orvel
