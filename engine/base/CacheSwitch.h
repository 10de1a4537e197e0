#pragma once
// Orvel.CacheSwitch: one switch for every answer the cascade and layout keep or share (computed
// values shared between elements, kept layout answers, remembered positions and extents). With it
// off, every answer is computed afresh; tests and tools turn it off to check that a kept or shared
// answer equals a fresh one. The program never turns it off. The engine works on one thread.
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
