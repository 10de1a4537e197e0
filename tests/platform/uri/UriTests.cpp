/*
 * Checks URI parsing, resolution and comparison. ResolveUri must give the reference-resolution
 * results of RFC 3986 for the standard base. ParseUriReference keeps every component as written,
 * without decoding. TryParseUriReference returns no value for text outside the grammar.
 * EqualsIgnoringAsciiCase folds only ASCII letters, and resolution needs an absolute base.
 */
#include "platform/uri/Uri.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Uri, ResolvesTheReferenceExamplesOfRfc3986) {
  // The last path segment, "d;p", is what relative references replace, and "q" is the query that
  // only an empty reference or a fragment keeps.
  const char* base = "http://a/b/c/d;p?q";
  struct Case {
    const char* reference;
    const char* expected;
  };
  // Worth noting: an empty reference keeps the whole base, while "." and ".." give directories
  // with a trailing slash. Extra ".." above the root are dropped. Dot segments in a query or
  // fragment are left alone, and "http:g" with the base's own scheme stays as written.
  const Case cases[] = {
      // Normal examples.
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {"g;x", "http://a/b/c/g;x"},
      {"g;x?y#s", "http://a/b/c/g;x?y#s"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../", "http://a/"},
      {"../../g", "http://a/g"},
      // Abnormal examples.
      {"../../../g", "http://a/g"},
      {"../../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {".g", "http://a/b/c/.g"},
      {"g..", "http://a/b/c/g.."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g?y/../x", "http://a/b/c/g?y/../x"},
      {"g#s/./x", "http://a/b/c/g#s/./x"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
      {"http:g", "http:g"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolveUri(base, c.reference), c.expected) << "reference: \"" << c.reference << "\"";
  }
}

TEST(Uri, ResolvesAgainstABaseWithAnEmptyPath) {
  // With an authority and an empty base path, a relative path is merged as if the base path were
  // "/".
  EXPECT_EQ(ResolveUri("https://host", "x/y"), "https://host/x/y");
  // A query-only reference keeps the base's empty path and its port.
  EXPECT_EQ(ResolveUri("https://host:8443?q", "?r"), "https://host:8443?r");
}

TEST(Uri, ParsesComponentsWithoutDecoding) {
  // The scheme and host keep their case, percent escapes stay encoded and the port text keeps its
  // leading zero, while PortNumber gives 443. "?" may appear in the query and "/" in the fragment.
  Uri uri = ParseUriReference("HTTPS://us%20er:pw@Host.Example:0443/a%2Fb/c?x=1&y=?#frag/x");
  EXPECT_EQ(uri.scheme, "HTTPS");
  EXPECT_TRUE(uri.hasAuthority);
  EXPECT_EQ(uri.userInfo, "us%20er:pw");
  EXPECT_EQ(uri.host, "Host.Example");
  EXPECT_EQ(uri.port, "0443");
  EXPECT_EQ(uri.PortNumber(), 443);
  EXPECT_EQ(uri.path, "/a%2Fb/c");
  EXPECT_EQ(uri.query, "x=1&y=?");
  EXPECT_EQ(uri.fragment, "frag/x");

  // The brackets of an IP literal stay part of the host.
  Uri literal = ParseUriReference("https://[::1]:8080");
  EXPECT_EQ(literal.host, "[::1]");
  EXPECT_EQ(literal.PortNumber(), 8080);

  // A colon with no digits gives an empty port and no number, yet ToString still writes the colon,
  // so the text prints back unchanged.
  Uri emptyPort = ParseUriReference("https://host:/p");
  EXPECT_EQ(emptyPort.port, "");
  EXPECT_EQ(emptyPort.PortNumber(), std::nullopt);
  EXPECT_EQ(emptyPort.ToString(), "https://host:/p");

  Uri relative = ParseUriReference("/a/b?q");
  EXPECT_FALSE(relative.IsAbsolute());
  EXPECT_FALSE(relative.hasAuthority);
}

TEST(Uri, RefusesTextOutsideTheGrammar) {
  // Refused inputs include blanks, bad percent escapes, ports above 65535, non-digit ports,
  // unclosed or empty brackets, a second "@" or "#", and a scheme starting with a digit. So are
  // raw bytes above ASCII, text after a closing bracket, a control byte and an empty scheme.
  const char* inputs[] = {
      "https://host/a b",
      " https://host/",
      "https://host/%4",
      "https://host/%zz",
      "https://host:65536/",
      "https://host:65979/",
      "https://host:99999999999999999999/",
      "https://host:8a/",
      "https://ho st/",
      "https://[::1/",
      "https://[]/",
      "https://h@st@x/",
      "1http://host/",
      "a:b/c:d:e"
      "\xc3\xa4",
      "https://host/\xc3\xa4",
      "https://host/#a#b",
      "https://[::1]x/",
      "https://host/\x01",
      "://host",
  };
  for (const char* input : inputs) {
    EXPECT_FALSE(TryParseUriReference(input).has_value()) << "input: \"" << input << "\"";
  }
  // 65535 is the largest port still accepted.
  EXPECT_TRUE(TryParseUriReference("https://host:65535/").has_value());
}

TEST(Uri, ComparesIgnoringAsciiCaseOnly) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase("HTTPS", "https"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("Files.Example", "fILES.eXAMPLE"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xc3\x89", "\xc3\xa9"));  // É and é stay apart
  EXPECT_FALSE(EqualsIgnoringAsciiCase("https", "http"));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("[", "{"));  // no folding outside the letters
}

TEST(Uri, ResolutionNeedsAnAbsoluteBase) {
  // A relative base throws EUriError, and so does a reference outside the grammar.
  EXPECT_THROW(ResolveUri("/relative", "x"), EUriError);
  EXPECT_THROW(ResolveUri("https://host/", "a b"), EUriError);
}

}  // namespace
}  // namespace platform
