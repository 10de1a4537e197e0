#pragma once
// Orvel.Url: splitting a URL into its components and resolving a reference against a base, in
// the order of RFC 3986 section 5.2.2 but without removing dot segments: "a/../b" stays as it is.
#include <string>
#include <string_view>

namespace orvel {

// An empty field stands for an absent component, so a URL ending in "?" reads like one without.
struct TOrvelUrl {
  std::string Href;       // the whole URL text
  std::string Scheme;     // without its ":"
  std::string Authority;  // without the leading "//"
  std::string Path;
  std::string Query;     // without its "?"
  std::string Fragment;  // without its "#"

  // Never fails: unexpected characters stay in the component where they fall.
  static TOrvelUrl Create(std::string_view text);
  // Href is rebuilt from the parts, each separator written only for a non-empty part.
  static TOrvelUrl CreateFromParts(std::string_view scheme, std::string_view authority, std::string_view path,
                                   std::string_view query, std::string_view fragment);

  bool HasScheme() const { return !Scheme.empty(); }
  bool HasAuthority() const { return !Authority.empty(); }
  bool HasPath() const { return !Path.empty(); }
  bool HasQuery() const { return !Query.empty(); }
};

bool IsSchemeChar(char c);  // A-Z, a-z, 0-9, "+", "-", "."
bool IsAbsolutePath(std::string_view path);
// The path up to and including its last "/"; "." when it has none.
std::string PathDirectory(std::string_view path);
// a + b, with one "/" between them when both are non-empty and a does not end in "/".
std::string JoinPath(std::string_view a, std::string_view b);
// refPath when it is absolute, else JoinPath(PathDirectory(basePath), refPath).
std::string MergePaths(std::string_view basePath, std::string_view refPath);
TOrvelUrl ResolveUrl(const TOrvelUrl& base, const TOrvelUrl& ref);

}  // namespace orvel
