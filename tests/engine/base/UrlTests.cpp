/*
 * Checks how a URL text splits into scheme, authority, path, query and fragment, how Href is
 * written back from parts, the path helpers, and how a reference resolves against a base while
 * keeping '.' and '..' segments as written.
 */
#include "engine/base/Url.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

std::string Describe(const TOrvelUrl& u) {
  return "href '" + u.Href + "' scheme '" + u.Scheme + "' authority '" + u.Authority + "' path '" + u.Path +
         "' query '" + u.Query + "' fragment '" + u.Fragment + "'";
}

TEST(OrvelUrl, SplitsIntoFiveComponents) {
  struct Case {
    const char* text;
    TOrvelUrl expected;  // Href is the text itself
  };
  // Fields run Href, scheme, authority, path, query, fragment. A scheme needs scheme characters
  // only before ':', so ':abc' and 'a b:c' stay whole paths. The first '#' starts the fragment
  // even after '?'.
  const Case cases[] = {
      {"s://host/a/b?x=1#frag?y", {"", "s", "host", "/a/b", "x=1", "frag?y"}},
      {"mailto:someone", {"", "mailto", "", "someone", "", ""}},
      {":abc", {"", "", "", ":abc", "", ""}},
      {"a b:c", {"", "", "", "a b:c", "", ""}},
      {"c:/dir/file", {"", "c", "", "/dir/file", "", ""}},
      {"//host", {"", "", "host", "", "", ""}},
      {"//", {"", "", "", "", "", ""}},
      {"//h?q", {"", "", "h", "", "q", ""}},
      {"x.css", {"", "", "", "x.css", "", ""}},
      {"a?b#c?d#e", {"", "", "", "a", "b", "c?d#e"}},
      {"http://h:8080/p", {"", "http", "h:8080", "/p", "", ""}},
      {"", {"", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    TOrvelUrl expected = c.expected;
    expected.Href = c.text;
    EXPECT_EQ(Describe(TOrvelUrl::Create(c.text)), Describe(expected)) << "text '" << c.text << "'";
  }
}

TEST(OrvelUrl, CreateFromPartsWritesSeparatorsForNonEmptyPartsOnly) {
  EXPECT_EQ(TOrvelUrl::CreateFromParts("", "", "a/b", "", "").Href, "a/b");
  EXPECT_EQ(TOrvelUrl::CreateFromParts("s", "h", "/p", "q", "f").Href, "s://h/p?q#f");
  // '//' appears only with an authority, and '?' or '#' only before a non-empty query or fragment.
  EXPECT_EQ(TOrvelUrl::CreateFromParts("s", "", "p", "", "f").Href, "s:p#f");
}

TEST(OrvelUrl, PathHelpers) {
  EXPECT_EQ(PathDirectory("/a/b"), "/a/");
  EXPECT_EQ(PathDirectory("page"), ".");
  EXPECT_EQ(PathDirectory(""), ".");
  EXPECT_EQ(JoinPath("a", "b"), "a/b");
  EXPECT_EQ(JoinPath("a/", "b"), "a/b");
  EXPECT_EQ(JoinPath("", "b"), "b");
  EXPECT_EQ(JoinPath("a", ""), "a");
  // An absolute reference path replaces the base; a base with no slash counts as directory '.',
  // hence './x'.
  EXPECT_EQ(MergePaths("/a/b", "/c"), "/c");
  EXPECT_EQ(MergePaths("page", "x"), "./x");
  EXPECT_TRUE(IsSchemeChar('+'));
  EXPECT_FALSE(IsSchemeChar('_'));
}

TEST(OrvelUrl, ResolvesWithoutRemovingDotSegments) {
  struct Case {
    const char* base;
    const char* ref;
    const char* expected;
  };
  // An empty reference keeps the base's query and drops its fragment, and a base with no path gets
  // '/' before the reference.
  const Case cases[] = {
      {"s://h/dir/page?old#f", "?q", "s://h/dir/page?q"},
      {"s://h/dir/page?old#f", "", "s://h/dir/page?old"},
      {"s://h/dir/page?old#f", "#g", "s://h/dir/page?old#g"},
      {"s://h", "x.css", "s://h/x.css"},
      {"s://h/dir/", "x.css", "s://h/dir/x.css"},
      {"s://h/dir/page", "x.css", "s://h/dir/x.css"},
      {"s://h/a/b", "../c", "s://h/a/../c"},
      {"s://h/a/b", "./c", "s://h/a/./c"},
      {"s://h/a/b", "/root?x", "s://h/root?x"},
      {"s://h/a/b", "//other/p", "s://other/p"},
      {"s://h/a/b", "t://x/y", "t://x/y"},
      {"file:page.html", "img.png", "file:./img.png"},
      {"c:/dir/file.html", "style.css", "c:/dir/style.css"},
  };
  for (const Case& c : cases) {
    const TOrvelUrl resolved = ResolveUrl(TOrvelUrl::Create(c.base), TOrvelUrl::Create(c.ref));
    EXPECT_EQ(resolved.Href, c.expected) << "base '" << c.base << "' ref '" << c.ref << "' -> " << Describe(resolved);
  }
}

}  // namespace
}  // namespace orvel
