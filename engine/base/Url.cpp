/*
 * Splits URL text by peeling components off a view: the scheme and authority from the front, then
 * the fragment and query from the back, so the path is what remains. CreateFromParts rebuilds Href
 * from components. ResolveUrl chooses case by case which components come from the reference and
 * which from the base, and builds every result except a schemed reference through CreateFromParts.
 */
#include "engine/base/Url.h"

#include <algorithm>

namespace orvel {

bool IsSchemeChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

TOrvelUrl TOrvelUrl::Create(std::string_view text) {
  TOrvelUrl url;
  url.Href = std::string(text);
  std::string_view rest = text;

  // Any run of scheme characters counts, so "c:/dir/file" has the scheme "c".
  if (const size_t colon = rest.find(':'); colon != std::string_view::npos && colon > 0) {
    const std::string_view scheme = rest.substr(0, colon);
    // If any character before the first colon is not a scheme character, as in "a/b:c", nothing is
    // removed and the colon stays in the path.
    if (std::all_of(scheme.begin(), scheme.end(), IsSchemeChar)) {
      url.Scheme = std::string(scheme);
      rest.remove_prefix(colon + 1);
    }
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    // With no delimiter, find_first_of gives npos, which min turns into the end, so "//host" takes
    // all of "host".
    const size_t end = std::min(rest.find_first_of("/?#"), rest.size());
    url.Authority = std::string(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  // The fragment goes first, so a "?" behind the "#" stays in it.
  if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
    url.Fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (const size_t question = rest.find('?'); question != std::string_view::npos) {
    url.Query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  url.Path = std::string(rest);
  return url;
}

TOrvelUrl TOrvelUrl::CreateFromParts(std::string_view scheme, std::string_view authority, std::string_view path,
                                     std::string_view query, std::string_view fragment) {
  TOrvelUrl url;
  url.Scheme = std::string(scheme);
  url.Authority = std::string(authority);
  url.Path = std::string(path);
  url.Query = std::string(query);
  url.Fragment = std::string(fragment);
  if (!scheme.empty()) url.Href.append(scheme).append(":");
  if (!authority.empty()) url.Href.append("//").append(authority);
  url.Href.append(path);
  if (!query.empty()) url.Href.append("?").append(query);
  if (!fragment.empty()) url.Href.append("#").append(fragment);
  return url;
}

bool IsAbsolutePath(std::string_view path) { return path.starts_with('/'); }

std::string PathDirectory(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return std::string(path.substr(0, slash + 1));
}

std::string JoinPath(std::string_view a, std::string_view b) {
  std::string joined(a);
  if (!a.empty() && !b.empty() && !a.ends_with('/')) joined += '/';
  joined.append(b);
  return joined;
}

std::string MergePaths(std::string_view basePath, std::string_view refPath) {
  if (IsAbsolutePath(refPath)) return std::string(refPath);
  return JoinPath(PathDirectory(basePath), refPath);
}

TOrvelUrl ResolveUrl(const TOrvelUrl& base, const TOrvelUrl& ref) {
  if (ref.HasScheme()) return ref;
  if (ref.HasAuthority()) {
    return TOrvelUrl::CreateFromParts(base.Scheme, ref.Authority, ref.Path, ref.Query, ref.Fragment);
  }
  // Without a path, the base path stays, the base query is kept only when the reference has none,
  // and the fragment is the reference's: "#x" against "/a?q" gives "/a?q#x".
  if (!ref.HasPath()) {
    return TOrvelUrl::CreateFromParts(base.Scheme, base.Authority, base.Path, ref.HasQuery() ? ref.Query : base.Query,
                                      ref.Fragment);
  }
  if (IsAbsolutePath(ref.Path)) {
    return TOrvelUrl::CreateFromParts(base.Scheme, base.Authority, ref.Path, ref.Query, ref.Fragment);
  }
  const std::string merged = base.HasAuthority() && !base.HasPath() ? "/" + ref.Path : MergePaths(base.Path, ref.Path);
  return TOrvelUrl::CreateFromParts(base.Scheme, base.Authority, merged, ref.Query, ref.Fragment);
}

}  // namespace orvel
