// URIs: the project server's addresses and redirect targets (RFC 3986 parsing and resolution, and
// the origin check around them), and the engine's URL resolution. The input is a base and a
// reference, split at the first line feed.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/ProjectResolver.h"
#include "engine/base/Url.h"
#include "platform/uri/Uri.h"
#include "tests/fuzz/FuzzTarget.h"

namespace korvane::fuzz {
const std::vector<TSeedSource> kSeedSources = {};
}  // namespace korvane::fuzz

namespace {

// A parsed reference recomposes to a text that parses to the same components.
void CheckRecomposition(std::string_view text) {
  const std::optional<platform::Uri> uri = platform::TryParseUriReference(text);
  if (!uri) return;
  const std::string recomposed = uri->ToString();
  const std::optional<platform::Uri> again = platform::TryParseUriReference(recomposed);
  if (!again || again->ToString() != recomposed) {
    std::fprintf(stderr, "\"%.*s\" recomposes to \"%s\", which does not read back\n", static_cast<int>(text.size()),
                 text.data(), recomposed.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\n');
  const std::string base(input.substr(0, split));
  const std::string reference(split == std::string_view::npos ? std::string_view() : input.substr(split + 1));

  CheckRecomposition(base);
  CheckRecomposition(reference);
  try {
    platform::ResolveUri(base, reference);
  } catch (const platform::EUriError&) {
  }

  korvane::TProjectResolver resolver(base, "");
  resolver.IsAllowedURL(reference);
  std::string target = reference;
  try {
    resolver.HandleRedirect(base, target);
  } catch (const korvane::EProjectError&) {
  }

  orvel::ResolveUrl(orvel::TOrvelUrl::Create(base), orvel::TOrvelUrl::Create(reference));
  return 0;
}
