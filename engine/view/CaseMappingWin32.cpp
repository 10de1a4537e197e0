// Case mapping through Windows: the simple mapping of the invariant locale, so that the result does
// not depend on the user's language (no Turkish dotted capital I).
#include <windows.h>

#include <climits>

#include "engine/view/CaseMapping.h"
#include "platform/core/Encoding.h"

namespace orvel {
namespace {

class TOrvelWin32CaseMapping : public TOrvelCaseMapping {
 public:
  std::string ToUpper(std::string_view text) override { return Map(text, LCMAP_UPPERCASE); }
  std::string ToLower(std::string_view text) override { return Map(text, LCMAP_LOWERCASE); }

 private:
  static std::string Map(std::string_view text, DWORD flags) {
    std::wstring wide = platform::Utf8ToWide(text);
    if (wide.empty() || wide.size() > INT_MAX) return std::string(text);
    const int length = static_cast<int>(wide.size());
    std::wstring mapped(wide.size(), L'\0');
    // Simple case mapping keeps the number of UTF-16 units.
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, flags, wide.c_str(), length, mapped.data(), length, nullptr, nullptr, 0) !=
        length) {
      return std::string(text);
    }
    return platform::WideToUtf8(mapped);
  }
};

}  // namespace

std::unique_ptr<TOrvelCaseMapping> CreateSystemCaseMapping() { return std::make_unique<TOrvelWin32CaseMapping>(); }

}  // namespace orvel
