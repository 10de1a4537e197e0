#pragma once
// Cuts an HTML page down while a test still finds what it found on the whole page: whole elements,
// then elements' tags (their content kept), attributes, declarations of style attributes and of
// style elements (whole rules first), comments and text, word by word, each taken away where the
// test still holds without it, until a round takes nothing more. The page is read as a flat list of
// tags, text and comments, so that what is left is the page's own text less the pieces taken away;
// a start tag pairs with the nearest open end tag of its name, and one without an end tag is taken
// away alone.
#include <cstddef>
#include <functional>
#include <string>

namespace orvel {

// Whether a page still shows what is being reduced.
using TOrvelPageTest = std::function<bool(const std::string& page)>;

struct TOrvelReduction {
  std::string Page;   // the page cut down
  size_t Tests = 0;   // how often the test ran
  size_t Rounds = 0;  // rounds over every kind of piece
};

// The page cut down as far as test lets; the page itself when test does not hold for it.
TOrvelReduction ReducePage(const std::string& page, const TOrvelPageTest& test);

}  // namespace orvel
