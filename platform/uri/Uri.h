#pragma once
// URI references by RFC 3986: parsing into components (escapes are checked but not decoded),
// reference resolution with dot-segment removal, and recomposition. Strict: any character outside
// the RFC's grammar (blanks, non-ASCII, a lone "%") is a parse error.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

class EUriError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Longest text taken as a URI reference.
inline constexpr size_t kMaxUriLength = 16 * 1024;

struct Uri {
  std::string scheme;                   // empty for a relative reference; as written
  bool hasAuthority = false;            // "//" present
  std::optional<std::string> userInfo;  // the text before "@" in the authority, when there is one
  std::string host;                     // as written; an IP literal keeps its brackets
  std::optional<std::string> port;      // the digits after ":" (possibly none), when ":" is written
  std::string path;
  std::optional<std::string> query;     // without "?"
  std::optional<std::string> fragment;  // without "#"

  bool IsAbsolute() const { return !scheme.empty(); }
  // The written port as a number; nothing when none is written (or ":" has no digits).
  std::optional<uint16_t> PortNumber() const;
  // Recomposed text (RFC 3986 section 5.3).
  std::string ToString() const;
};

// Throws EUriError for text that is no URI reference, and for a port above 65535.
Uri ParseUriReference(std::string_view text);
std::optional<Uri> TryParseUriReference(std::string_view text);

// RFC 3986 section 5.2.2 (strict); the base must have a scheme, else EUriError.
Uri ResolveUriReference(const Uri& base, const Uri& reference);
// Both texts parsed, the reference resolved against the base, recomposed. Throws EUriError.
std::string ResolveUri(std::string_view base, std::string_view reference);

// RFC 3986 section 5.2.4.
std::string RemoveDotSegments(std::string_view path);

// Schemes and host names compare ignoring ASCII case (never by the locale).
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace platform
