#pragma once
// Orvel.ElBeforeAfter: generated content and list numbering.
#include <cstdint>
#include <string>
#include <string_view>

namespace orvel {

// The list-style-type keywords; a type is its 0-based index in this list.
inline constexpr std::string_view kListStyleTypes =
    "none;circle;disc;square;armenian;cjk-ideographic;decimal;decimal-leading-zero;georgian;hebrew;hiragana;"
    "hiragana-iroha;katakana;katakana-iroha;lower-alpha;lower-greek;lower-latin;lower-roman;upper-alpha;upper-latin;"
    "upper-roman";

// Above this value roman numbering writes decimal digits: the numerals grow with the value (4000 is
// four m), and a counter of a page can hold any 32-bit number.
inline constexpr int32_t kMaxRomanValue = 99999;

// The text of a list-item number in a list-style type: decimal (with "-" when negative), decimal
// with a leading zero for one-digit texts, bijective alphabetic over the Latin or Greek letters,
// lower or upper roman; the shape and unsupported types give decimal. Alphabetic and roman texts
// of a value below 1 are empty.
std::string ListMarkerText(int32_t value, uint8_t listStyleType);

}  // namespace orvel
