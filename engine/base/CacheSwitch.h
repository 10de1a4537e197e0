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
// depth, not exponentially (64 levels: 19 s in the optimised build). What the caches keep beyond it (answers shared by the forms of one question and by
// rooms, answers kept across layouts, and everything else) is still checked against it.
namespace orvel {

// The process's switch: true while caches may keep and share answers.
inline bool OrvelCachesEnabled = true;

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

}  // namespace orvel
