#pragma once
// Orvel.SvgValues: the value readers that every part of the SVG renderer shares: numbers,
// lengths, number lists, view boxes, colours, url references, attribute access, and the entity
// expansion of a document type declaration.
//
// Nothing here fails: text that cannot be read gives 0, an empty list or False. Trimming removes
// the bytes 0 to 32; lower-casing touches A to Z only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/WebColor.h"
#include "engine/svg/SimpleXml.h"
#include "engine/svg/SvgState.h"

namespace orvel {

// How much text the expansion of declared entities may insert into a document, in bytes:
// kDtdExpansionBase and kDtdExpansionPerByte for every byte of the document as written, at most
// kMaxDtdExpansion. A chain of entities that multiplies at every step (the "billion laughs") stops
// there, so that the document read grows at most linearly with the document written.
inline constexpr size_t kDtdExpansionBase = 64 * 1024;
inline constexpr size_t kDtdExpansionPerByte = 16;
inline constexpr size_t kMaxDtdExpansion = 1024 * 1024;
size_t DtdExpansionLimit(size_t DocumentBytes);

// The text without the bytes 0 to 32 at both ends.
std::string_view TrimSvgBlanks(std::string_view Text);

// The whole text as a decimal number: leading bytes up to space, a sign, digits, a point and an
// exponent. 0 for anything else (trailing characters included), and for a value beyond the
// range of a 32-bit float.
float SvgStrToFloat(std::string_view Text);

// The length of the number text that starts at pos: a "+" or "-", or a digit or point to begin
// with, then digits, points and exponent letters, each "e" or "E" taking a sign right after it.
// With PointEndsNumber a second point begins the next number (path data reads "0.5.5" as two).
// 0 when no number begins at pos.
size_t ScanSvgNumber(std::string_view Text, size_t Pos, bool PointEndsNumber);

// A length in user units: px, cm, mm, in, pt, pc, em and rem (em and rem count 1); "50%" gives
// the fraction 0.5. Anything that is then not a number gives 0.
float ParseLength(std::string_view Text);
// When the text (after leading blanks) starts like a number, Value := ParseLength and True;
// otherwise Value := 0 and False, so keywords leave a property alone.
bool TryParseNumber(std::string_view Text, float& Value);
// The text ends (trailing blanks ignored) in "%" or in "em" in any case ("rem" too).
bool IsRelativeFontSize(std::string_view Text);
// A font size: relative sizes multiply ParentSize; the CSS size keywords give their CSS sizes
// (medium 16, large 18 ..., smaller and larger relative to ParentSize); "inherit" keeps
// ParentSize; other text goes through ParseLength.
float ParseFontSize(std::string_view Text, float ParentSize);
// Numbers separated by runs of tab, line feed, carriage return, space and comma; exponents are
// read ("1e3" is 1000). A character that begins no number is skipped.
TOrvelSingleArray ParseNumberList(std::string_view Text);
// ParseNumberList; empty (a solid line) when a value is negative; an odd count is doubled.
TOrvelSingleArray ParseDashArray(std::string_view Text);
// Up to four lengths separated by tabs, spaces, commas and line breaks; missing ones are 0.
void ParseViewBox(std::string_view Text, float& X, float& Y, float& Width, float& Height);

// A paint colour: rgb() and rgba(), var() fallbacks, hex forms, named colours and currentcolor.
// False for empty text, "none" and anything unreadable; Color is then undefined.
bool ParseColor(std::string_view Text, TOrvelWebColor& Color);

// The id inside url(#id); empty when the text has no "#".
std::string ExtractUrlId(std::string_view Text);

// The element's attribute as UTF-8; Default when the element is null or the value is empty.
std::string GetAttribute(const TDOMElement* Element, std::string_view Name, std::string_view Default);
// ParseLength of the element's attribute; 0 when it is absent or empty.
float ParseLengthAttribute(const TDOMElement* Element, std::string_view Name);
// The href attribute (an xlink:href lands there too: the reader drops prefixes).
std::string GetHref(const TDOMElement* Element);

// Expands the internal entities declared in the document type declaration from StartPos to
// EndPos (1-based, inclusive) in the rest of the text: each declaration in turn replaces every
// "&name;" by its value as written, and a value is never expanded into itself. The declaration
// itself is left as it is (it is removed next), and StartPos and EndPos are moved so that they
// still enclose it. Expansion stops once DtdExpansionLimit of the text's length has been inserted;
// references not yet expanded then stay as written.
void ExpandDtdEntities(std::string& Text, int32_t& StartPos, int32_t& EndPos);

}  // namespace orvel
