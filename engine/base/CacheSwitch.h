#pragma once
// Orvel.CacheSwitch: one switch for every answer the cascade and layout keep or share (computed
// values shared between elements, kept layout answers, remembered positions and extents). With it
// off, every answer is computed afresh; tests and tools turn it off to check that a kept or shared
// answer equals a fresh one. The program never turns it off. The engine works on one thread.
//
// One answer stays kept with it off, in its plainest form: a box asked within one document layout
// the very question it answered before (every field of it, and all its layout reads beside it, the
// same to the bit) gives that answer again. Without it every box would be laid out again for every
// layout of each box around it, which measure their content before they lay it out: the work
// would multiply with every level of a nest (an inline block holding a wrapping flex container
// holding a block, 8 levels deep, took 200 s). With it the work of that nest grows with the square
// of its depth; where each level also holds text beside the level inside, the boxes deep inside are
// asked more questions the deeper the nest goes, and the work grows faster, but by a power of the
// depth, not exponentially (64 levels: 19 s in the optimised build). What the caches keep beyond
// it (answers shared by the forms of one question and by rooms, answers kept across layouts, and
// everything else) is still checked against it. A truly fresh layout (TOrvelTrulyFresh below) keeps
// not even that, wherever its work stays within a bound: an input that both keys miss would keep an
// answer alike in both, and shows only against a layout that keeps none.
#include <cstdint>

namespace orvel {

// The process's switch: true while caches may keep and share answers.
inline bool OrvelCachesEnabled = true;

// Whether the layout with the caches off keeps a box's answer to the very same question (above):
// true but in a truly fresh layout (TOrvelTrulyFresh), which keeps no answer at all while it stays
// within its bound of box layouts.
inline bool OrvelFreshKeepsSameQuestion = true;
// The box layouts a truly fresh layout may still make before it keeps answers to the very same
// question after all (read only while OrvelFreshKeepsSameQuestion is false).
inline uint64_t OrvelTrulyFreshLayoutsLeft = 0;

// Turns the caches off for its lifetime and restores the previous setting.
class TOrvelCachesOff {
 public:
  TOrvelCachesOff() : Saved(OrvelCachesEnabled) { OrvelCachesEnabled = false; }
  ~TOrvelCachesOff() { OrvelCachesEnabled = Saved; }
  TOrvelCachesOff(const TOrvelCachesOff&) = delete;
  TOrvelCachesOff& operator=(const TOrvelCachesOff&) = delete;

 private:
  bool Saved;
};

// Turns the caches off for its lifetime, and with them the answers to the very same question: every
// box is laid out again at every question asked of it, so that nothing kept can hide an input that
// a key misses. Such a layout multiplies its work with every level of a nest that measures its
// content; past bound box layouts it keeps the answers to the very same question after all
// (PassedBound), and a caller that needs a reference of one kind lays the page out again with the
// caches off alone.
class TOrvelTrulyFresh {
 public:
  explicit TOrvelTrulyFresh(uint64_t bound)
      : FSavedCaches(OrvelCachesEnabled),
        FSavedKeeps(OrvelFreshKeepsSameQuestion),
        FSavedLeft(OrvelTrulyFreshLayoutsLeft) {
    OrvelCachesEnabled = false;
    OrvelFreshKeepsSameQuestion = false;
    OrvelTrulyFreshLayoutsLeft = bound;
  }
  ~TOrvelTrulyFresh() {
    OrvelCachesEnabled = FSavedCaches;
    OrvelFreshKeepsSameQuestion = FSavedKeeps;
    OrvelTrulyFreshLayoutsLeft = FSavedLeft;
  }
  TOrvelTrulyFresh(const TOrvelTrulyFresh&) = delete;
  TOrvelTrulyFresh& operator=(const TOrvelTrulyFresh&) = delete;

  // Whether the layouts so far passed the bound.
  bool PassedBound() const { return OrvelFreshKeepsSameQuestion; }

 private:
  bool FSavedCaches;
  bool FSavedKeeps;
  uint64_t FSavedLeft;
};

}  // namespace orvel
