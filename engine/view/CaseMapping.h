#pragma once
// Orvel.CaseMapping: the Unicode case mapping that text-transform applies, behind an interface so
// that the host is tested on Linux. The product maps through Windows; tests and other builds use a
// mapping of their own that knows the letters of ASCII and Latin-1 (the German letters included).
#include <memory>
#include <string>
#include <string_view>

namespace orvel {

class TOrvelCaseMapping {
 public:
  virtual ~TOrvelCaseMapping() = default;
  // The UTF-8 text with every character mapped; characters without a case stay as they are.
  virtual std::string ToUpper(std::string_view text) = 0;
  virtual std::string ToLower(std::string_view text) = 0;
};

// The letters of ASCII and Latin-1 (U+00E0 to U+00FE but U+00F7, and U+00FF with U+0178); "ß" has
// no single upper-case letter and stays. Every other character stays as it is.
class TOrvelLatinCaseMapping : public TOrvelCaseMapping {
 public:
  std::string ToUpper(std::string_view text) override;
  std::string ToLower(std::string_view text) override;
};

// The system's mapping on Windows (the invariant locale's simple case mapping); elsewhere the
// Latin one.
std::unique_ptr<TOrvelCaseMapping> CreateSystemCaseMapping();

}  // namespace orvel
