#include "engine/paint/Container.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/Utf8.h"

namespace orvel {
namespace {

bool IsSplitSpace(uint32_t c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

}  // namespace

bool IsSplitIdeograph(uint32_t c) { return c >= 0x4E00 && c <= 0x9FCC; }

void TOrvelContainer::GetImageSizeEx(std::string_view url, std::string_view baseUrl, TOrvelSize& size, bool& hasRatio,
                                     float& ratio) {
  hasRatio = false;
  ratio = 0;
  size = GetImageSize(url, baseUrl);
}

void TOrvelContainer::SplitText(std::string_view text, const TOrvelSplitTextCallback& callback) {
  size_t wordStart = 0;  // the pending word is text[wordStart, at)
  size_t at = 0;
  while (at < text.size()) {
    // Most of a page's text is ASCII letters: a byte below 0x80 is a code point of its own, and
    // only the white space among them splits.
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t next = at + 1;
    uint32_t c = lead;
    if (lead >= 0x80) {
      auto pos = static_cast<int32_t>(at + 1);
      c = DecodeUtf8CodePoint(text, pos);
      next = static_cast<size_t>(pos - 1);
      if (!IsSplitIdeograph(c)) {
        at = next;
        continue;
      }
    } else if (!IsSplitSpace(c)) {
      at = next;
      continue;
    }
    if (at > wordStart) callback(text.substr(wordStart, at - wordStart), false);
    callback(text.substr(at, next - at), IsSplitSpace(c));
    wordStart = at = next;
  }
  if (text.size() > wordStart) callback(text.substr(wordStart), false);
}

int32_t TOrvelContainer::TextIndexAtX(std::string_view text, TOrvelFontHandle font, float x) {
  // Every prefix is at least as wide as a shorter one, and the empty prefix is 0 wide: nothing
  // lies nearer to an x of 0 or less (or NaN) than the empty prefix.
  if (!(x > 0) || text.empty()) return 0;

  std::vector<int32_t> ends{0};  // ends[k]: the byte length of the prefix of k characters
  for (int32_t pos = 1; static_cast<size_t>(pos) <= text.size();) {
    DecodeUtf8CodePoint(text, pos);
    ends.push_back(pos - 1);
  }
  const auto last = static_cast<int32_t>(ends.size()) - 1;
  std::vector<float> widths(ends.size(), std::numeric_limits<float>::quiet_NaN());  // measured on demand
  widths[0] = 0;
  auto widthOf = [&](int32_t k) {
    float& width = widths[static_cast<size_t>(k)];
    if (std::isnan(width)) width = TextWidth(text.substr(0, static_cast<size_t>(ends[static_cast<size_t>(k)])), font);
    return width;
  };
  // The first k in [low, high) whose prefix is at least as wide as limit; high when there is none.
  auto firstAtLeast = [&](int32_t low, int32_t high, float limit) {
    while (low < high) {
      const int32_t middle = low + (high - low) / 2;
      if (widthOf(middle) >= limit) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  };

  const int32_t wider = firstAtLeast(1, last + 1, x);  // the shortest prefix that reaches x
  const float narrowWidth = widthOf(wider - 1);
  // The shortest prefix short of x: the one before, unless characters of no width precede it.
  int32_t narrower = wider - 1;
  if (narrower > 0 && widthOf(narrower - 1) >= narrowWidth) narrower = firstAtLeast(0, narrower - 1, narrowWidth);
  if (wider > last) return ends[static_cast<size_t>(narrower)];
  return widthOf(wider) - x < x - narrowWidth ? ends[static_cast<size_t>(wider)] : ends[static_cast<size_t>(narrower)];
}

}  // namespace orvel
