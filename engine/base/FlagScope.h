#pragma once
// Orvel.FlagScope: a flag that says "this work is under way" for as long as a block runs. The flag
// is set when the scope opens and cleared when it ends, also when an exception passes, so that a
// failed rebuild or click does not leave the flag standing and turn the next call away.
namespace orvel {

class TOrvelFlagScope {
 public:
  explicit TOrvelFlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TOrvelFlagScope() { FFlag = false; }
  TOrvelFlagScope(const TOrvelFlagScope&) = delete;
  TOrvelFlagScope& operator=(const TOrvelFlagScope&) = delete;

 private:
  bool& FFlag;  // owned by whoever opened the scope, and outlives it
};

}  // namespace orvel
