/*
 * Parses URI references by cutting the text from the right: the fragment at the first "#", then
 * the query at the first "?", then a scheme when a ":" comes before any "/", then an authority
 * after "//", leaving the rest as the path. Each piece is checked character by character against
 * the set allowed for its part, and escapes are validated but kept as written. ResolveUriReference
 * combines two parsed values by merging paths and removing dot segments, and ToString writes a
 * value back as text. PortNumber converts the port digits without checking them again, so it
 * depends on ParseAuthority having bounded them.
 */
#include "platform/uri/Uri.h"

#include "platform/log/Format.h"

namespace platform {

namespace {

bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsUnreserved(char c) { return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool IsSubDelim(char c) {
  switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
      return true;
    default:
      return false;
  }
}

enum class Part { UserInfo, RegName, IpLiteral, Path, QueryOrFragment };

// Unreserved characters and sub-delimiters pass in every part; each part then adds its own few. A
// registered name adds nothing, so a ":" or "@" left inside a host is refused, and "[" or "]" pass
// in no part at all.
bool IsAllowed(char c, Part part) {
  if (IsUnreserved(c) || IsSubDelim(c)) return true;
  switch (part) {
    case Part::UserInfo:
      return c == ':';
    case Part::RegName:
      return false;
    case Part::IpLiteral:
      return c == ':';
    case Part::Path:
      return c == ':' || c == '@' || c == '/';
    case Part::QueryOrFragment:
      return c == ':' || c == '@' || c == '/' || c == '?';
  }
  // Reached only for a value outside the enumeration, since every case above returns.
  return false;
}

[[noreturn]] void Fail(std::string_view text, std::string_view why) {
  throw EUriError(FormatText("Invalid URI \"%s\": %s", text, why));
}

// Checks that every character of the component belongs to it; "%" must start an escape.
void CheckComponent(std::string_view whole, std::string_view component, Part part, std::string_view what) {
  for (size_t i = 0; i < component.size(); ++i) {
    char c = component[i];
    // Inside an IP literal "%" is not read as an escape, and IsAllowed refuses it there, so any IP
    // literal holding "%" fails.
    if (c == '%' && part != Part::IpLiteral) {
      // The two hex digits must both lie inside the component: "%4" at its end gives i + 2 == size
      // and fails, while "%41" passes and the loop skips both digits.
      if (i + 2 >= component.size()) Fail(whole, "incomplete escape");
      if (!IsHexDigit(component[i + 1]) || !IsHexDigit(component[i + 2])) Fail(whole, "invalid escape");
      i += 2;
      continue;
    }
    if (!IsAllowed(c, part)) Fail(whole, FormatText("character not allowed in the %s", what));
  }
}

// The first character must be a letter, and the rest letters, digits, "+", "-" or ".": "svn+ssh"
// passes, "1a" and "" do not.
bool IsScheme(std::string_view text) {
  if (text.empty() || !IsAlpha(text[0])) return false;
  for (char c : text)
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

// Splits "user@host:8080" into userInfo "user", host "host" and port "8080". The user information
// ends at the first "@", so a second "@" stays in the host and is refused there.
void ParseAuthority(std::string_view whole, std::string_view authority, Uri& uri) {
  size_t at = authority.find('@');
  if (at != std::string_view::npos) {
    uri.userInfo = std::string(authority.substr(0, at));
    CheckComponent(whole, *uri.userInfo, Part::UserInfo, "user information");
    authority.remove_prefix(at + 1);
  }
  std::string_view hostPort = authority;
  size_t portColon = std::string_view::npos;
  // For "[::1]:80" the closing bracket is at 4, the literal is "::1", and the ":" at 5 becomes the
  // port separator, so the host keeps its brackets as "[::1]".
  if (!hostPort.empty() && hostPort[0] == '[') {
    size_t close = hostPort.find(']');
    if (close == std::string_view::npos) Fail(whole, "unclosed IP literal");
    std::string_view literal = hostPort.substr(1, close - 1);
    if (literal.empty()) Fail(whole, "empty IP literal");
    CheckComponent(whole, literal, Part::IpLiteral, "IP literal");
    if (close + 1 < hostPort.size()) {
      if (hostPort[close + 1] != ':') Fail(whole, "text after the IP literal");
      portColon = close + 1;
    }
  } else {
    // A registered name may not hold ":", so the last one is the port separator. For "a:b:80" the
    // host becomes "a:b" and fails its check, and "host:" yields an empty port string.
    portColon = hostPort.rfind(':');
  }
  uri.host = std::string(hostPort.substr(0, portColon));
  // A bracketed host was already checked as an IP literal, and its brackets would fail the
  // registered-name check.
  if (uri.host.empty() || uri.host[0] != '[') CheckComponent(whole, uri.host, Part::RegName, "host");
  if (portColon != std::string_view::npos) {
    std::string_view port = hostPort.substr(portColon + 1);
    // Checking after each digit keeps the value below 655360, so it never overflows. Leading zeros
    // are accepted: "00080" gives 80.
    uint32_t value = 0;
    for (char c : port) {
      if (!IsDigit(c)) Fail(whole, "port is not a number");
      value = value * 10 + static_cast<uint32_t>(c - '0');
      // A port must not wrap around: 65979 is not 443.
      if (value > 65535) Fail(whole, "port above 65535");
    }
    uri.port = std::string(port);
  }
}

}  // namespace

// An empty port written as "host:" has no number. The digits are trusted because ParseAuthority
// accepted only decimal digits.
std::optional<uint16_t> Uri::PortNumber() const {
  if (!port || port->empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : *port) value = value * 10 + static_cast<uint32_t>(c - '0');
  return static_cast<uint16_t>(value);  // ParseUriReference refused anything above 65535
}

// The length limit is tested before any copying. The fragment is removed first so that a "?"
// inside it stays there: "a?b#c?d" gives fragment "c?d", query "b" and path "a".
Uri ParseUriReference(std::string_view text) {
  if (text.size() > kMaxUriLength) throw EUriError(FormatText("URI longer than %d bytes", kMaxUriLength));
  Uri uri;
  std::string_view rest = text;

  size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    uri.fragment = std::string(rest.substr(hash + 1));
    CheckComponent(text, *uri.fragment, Part::QueryOrFragment, "fragment");
    rest = rest.substr(0, hash);
  }
  // With fragment and query removed, a ":" or "/" in them can no longer affect the scheme or
  // authority detection below.
  size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    uri.query = std::string(rest.substr(question + 1));
    CheckComponent(text, *uri.query, Part::QueryOrFragment, "query");
    rest = rest.substr(0, question);
  }

  size_t colon = rest.find(':');
  size_t slash = rest.find('/');
  // A ":" after the first "/" belongs to the path: "a/b:c" is a relative path, while "mailto:x"
  // has the scheme "mailto".
  if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)) {
    std::string_view scheme = rest.substr(0, colon);
    // A first segment with ":" that is no scheme cannot start a relative reference either.
    if (!IsScheme(scheme)) Fail(text, "invalid scheme");
    uri.scheme = std::string(scheme);
    rest.remove_prefix(colon + 1);
  }

  // The authority runs to the next "/" or to the end of the remaining text, since "?" and "#" are
  // already gone. "//host" therefore leaves an empty path.
  if (rest.substr(0, 2) == "//") {
    uri.hasAuthority = true;
    rest.remove_prefix(2);
    size_t end = rest.find('/');
    ParseAuthority(text, rest.substr(0, end), uri);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  }
  uri.path = std::string(rest);
  CheckComponent(text, uri.path, Part::Path, "path");
  return uri;
}

// Only EUriError becomes an empty result; any other exception still propagates.
std::optional<Uri> TryParseUriReference(std::string_view text) {
  try {
    return ParseUriReference(text);
  } catch (const EUriError&) {
    return std::nullopt;
  }
}

// Works on a mutable copy because the "/." and "/.." cases rewrite the input in place. For
// "/a/b/../c/./d", segments "/a" and "/b" are moved, "/../" drops "/b", "/c" moves, "/./" is
// skipped, and "/d" moves, giving "/a/c/d".
std::string RemoveDotSegments(std::string_view path) {
  std::string input(path);
  std::string output;
  size_t pos = 0;  // start of the unread input
  auto rest = [&] { return std::string_view(input).substr(pos); };
  auto dropLastSegment = [&] {
    size_t slash = output.rfind('/');
    // When output holds no "/", the whole output is cleared.
    output.erase(slash == std::string::npos ? 0 : slash);
  };
  while (pos < input.size()) {
    std::string_view in = rest();
    // A leading "../" or "./" is dropped: "../a" becomes "a".
    if (in.substr(0, 3) == "../") {
      pos += 3;
    } else if (in.substr(0, 2) == "./") {
      pos += 2;
    } else if (in.substr(0, 3) == "/./") {
      pos += 2;  // leaves "/"
    } else if (in == "/.") {
      input.replace(pos, 2, "/");
    } else if (in.substr(0, 4) == "/../") {
      pos += 3;  // leaves "/"
      dropLastSegment();
    } else if (in == "/..") {
      // The final ".." becomes "/" and pos stays put, so the next pass copies that "/": "/a/.."
      // gives "/".
      input.replace(pos, 3, "/");
      dropLastSegment();
    } else if (in == "." || in == "..") {
      pos = input.size();
    } else {
      // The search starts at 1 so that a leading "/" travels with the segment it begins.
      size_t next = in.find('/', 1);
      size_t length = next == std::string_view::npos ? in.size() : next;
      output.append(in.substr(0, length));
      pos += length;
    }
  }
  return output;
}

namespace {

// With base path "/a/b/c" and reference "d", the result is "/a/b/d". A base with an authority but
// an empty path gives "/d", and a base path without "/" gives just "d".
std::string MergePaths(const Uri& base, const std::string& referencePath) {
  if (base.hasAuthority && base.path.empty()) return "/" + referencePath;
  size_t slash = base.path.rfind('/');
  if (slash == std::string::npos) return referencePath;
  return base.path.substr(0, slash + 1) + referencePath;
}

void CopyAuthority(const Uri& from, Uri& to) {
  to.hasAuthority = from.hasAuthority;
  to.userInfo = from.userInfo;
  to.host = from.host;
  to.port = from.port;
}

}  // namespace

Uri ResolveUriReference(const Uri& base, const Uri& reference) {
  if (!base.IsAbsolute()) throw EUriError(FormatText("Base URI \"%s\" has no scheme", base.ToString()));
  Uri target;
  if (reference.IsAbsolute()) {
    target = reference;
    target.path = RemoveDotSegments(reference.path);
  } else {
    if (reference.hasAuthority) {
      CopyAuthority(reference, target);
      target.path = RemoveDotSegments(reference.path);
      target.query = reference.query;
    } else {
      if (reference.path.empty()) {
        // An empty reference path takes the base path unchanged, without dot-segment removal.
        target.path = base.path;
        target.query = reference.query ? reference.query : base.query;
      } else {
        if (reference.path[0] == '/') {
          target.path = RemoveDotSegments(reference.path);
        } else {
          target.path = RemoveDotSegments(MergePaths(base, reference.path));
        }
        target.query = reference.query;
      }
      CopyAuthority(base, target);
    }
    target.scheme = base.scheme;
  }
  // The fragment always comes from the reference, so a base fragment is never carried over, even
  // when the reference has none.
  target.fragment = reference.fragment;
  return target;
}

std::string ResolveUri(std::string_view base, std::string_view reference) {
  return ResolveUriReference(ParseUriReference(base), ParseUriReference(reference)).ToString();
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Only A to Z are folded; every other byte, including bytes above 127, must match exactly.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Different lengths can never match, and checking first keeps the loop within both strings.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string Uri::ToString() const {
  std::string out;
  if (!scheme.empty()) out += scheme + ":";
  if (hasAuthority) {
    out += "//";
    if (userInfo) out += *userInfo + "@";
    out += host;
    if (port) out += ":" + *port;
  }
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

}  // namespace platform
