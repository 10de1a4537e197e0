/*
 * Turns HTML source into tokens (tags, character runs, comments, doctypes and end of file), one
 * for each NextToken call, written into the caller's token through Out. NextToken first tries two
 * fast paths: EmitTextRun for a run of text in a text state, and ReadTag for a simple tag in the
 * data state. Anything else goes to RunStates, a state machine that reads one code point at a time
 * through ConsumeCodePoint. Every path shares Position, a 1-based byte index into Input; Current
 * and Reconsume let a state pass the character it holds to the next state without reading it
 * again. The fast paths that give up restore Position so the state machine reads the same bytes
 * from the start.
 */
#include "engine/html/HtmlTokenizer.h"

#include <array>
#include <iterator>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/StrUtils.h"
#include "engine/base/Utf8.h"
#include "engine/html/HtmlEntities.h"

namespace orvel {
namespace {

using S = TOrvelTokenizerState;

// The value of Current once Position is past the end. It is negative, so it matches no character
// test, and Append adds nothing for it.
constexpr int32_t kEof = -1;
// U+FFFD, what NUL and malformed UTF-8 read as in most states.
constexpr int32_t kReplacement = 0xFFFD;
// Up to this many committed attributes a tag finds duplicates by a linear scan; beyond, by a set,
// so that a tag with thousands of attributes costs no quadratic work.
constexpr size_t kLinearAttributeScan = 8;

// The five HTML white-space characters. A CR in the input reaches the states as LF, because
// ConsumeCodePoint and PeekCodePoint both report it that way.
bool IsWhiteSpace(int32_t c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool IsUpper(int32_t c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(int32_t c) { return IsUpper(c) || (c >= 'a' && c <= 'z'); }
bool IsDigit(int32_t c) { return c >= '0' && c <= '9'; }
bool IsAlphanumeric(int32_t c) { return IsLetter(c) || IsDigit(c); }
// ASCII only: adding 32 takes 'A' (65) to 'a' (97); every other code point comes back unchanged.
int32_t ToLower(int32_t c) { return IsUpper(c) ? c + 32 : c; }
char LowerByte(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Appends a code point; the common ASCII case without a call.
void Append(std::string& s, int32_t c) {
  // A negative value such as kEof appends nothing. Zero appends a NUL byte, so callers that want
  // U+FFFD for NUL convert it before calling.
  if (c >= 0 && c < 0x80)
    s.push_back(static_cast<char>(c));
  else if (c > 0)
    AppendUtf8CodePoint(s, static_cast<uint32_t>(c));
  else if (c == 0)
    s.push_back('\0');
}

// The states whose characters EmitTextRun reads in runs.
bool IsTextState(TOrvelTokenizerState state) {
  // The script-data escaped and double-escaped states are absent, so their text always goes
  // through RunStates one character at a time.
  switch (state) {
    case S::tsData:
    case S::tsRcdata:
    case S::tsRawtext:
    case S::tsScriptData:
    case S::tsPlaintext:
    case S::tsCdataSection:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Returns the token to its empty state before each NextToken. The fast paths append straight into
// Name, Attributes and Data, so leftovers from the previous token would leak into the next one.
void TOrvelToken::Reset() {
  Kind = TOrvelTokenKind::tkEndOfFile;
  Name.clear();
  PublicId.clear();
  SystemId.clear();
  ForceQuirks = false;
  SelfClosing = false;
  if (!Attributes.empty()) ClearAttributes();  // mostly taken already by the tree builder
  Data.clear();
  CodePoint = 0;
}

void TOrvelToken::ClearAttributes() { Attributes.clear(); }

// Input is cut to just under INT32_MAX bytes, so that Position, an int32_t, and the small offsets
// added to it (Position + 1, end + 1, bestEnd) stay representable.
TOrvelTokenizer::TOrvelTokenizer(std::string_view text)
    : Input(text.substr(0, std::min<size_t>(text.size(), std::numeric_limits<int32_t>::max() - 8))) {}

// Reads the code point at Position into Current and moves Position past it. ASCII is handled
// inline; other bytes go to DecodeUtf8CodePoint, which advances Position itself.
void TOrvelTokenizer::ConsumeCodePoint() {
  const auto size = static_cast<int32_t>(Input.size());
  if (Position > size) {
    Current = kEof;
    return;
  }
  const auto byte = static_cast<unsigned char>(Input[Position - 1]);
  if (byte < 0x80) {
    ++Position;
    // Example: with "\r\n" at Position 5, Current becomes '\n' and Position becomes 7, so the pair
    // reads as one LF.
    if (byte == '\r') {
      // CR and CR LF both read as one LF.
      if (Position <= size && Input[Position - 1] == '\n') ++Position;
      Current = '\n';
    } else {
      Current = byte;
    }
    return;
  }
  Current = static_cast<int32_t>(DecodeUtf8CodePoint(Input, Position));
}

// Like ConsumeCodePoint, but decodes on a copy of Position and leaves it unchanged. A CR reports
// as LF without checking for a following LF.
int32_t TOrvelTokenizer::PeekCodePoint() const {
  if (Position > static_cast<int32_t>(Input.size())) return kEof;
  const auto byte = static_cast<unsigned char>(Input[Position - 1]);
  if (byte == '\r') return '\n';
  if (byte < 0x80) return byte;
  int32_t pos = Position;
  return static_cast<int32_t>(DecodeUtf8CodePoint(Input, pos));
}

// Compares the bytes from Position on (the byte after Current) with text. With ignoreCase, ASCII
// letters on both sides are lowered, so "DOCTYPE" also matches "doctype". Returns false when the
// input ends first.
bool TOrvelTokenizer::LookAhead(std::string_view text, bool ignoreCase) const {
  const size_t start = static_cast<size_t>(Position - 1);
  if (start + text.size() > Input.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char have = Input[start + i];
    char want = text[i];
    if (ignoreCase) {
      have = LowerByte(have);
      want = LowerByte(want);
    }
    if (have != want) return false;
  }
  return true;
}

// Prepares the state machine's buffers for a new tag. IsStartTag later decides, in EmitTag,
// whether the token is a start or an end tag.
void TOrvelTokenizer::BeginTag(bool isStart) {
  TagName.clear();
  IsStartTag = isStart;
  SelfClosing = false;
  Attributes.clear();
  if (!AttributeNames.empty()) AttributeNames.clear();  // clearing an empty set still wipes its buckets
  AttrName.clear();
  AttrValue.clear();
  HasAttribute = false;
}

// Commits any attribute still pending before the next one begins, which keeps Attributes in source
// order.
void TOrvelTokenizer::StartAttribute() {
  FinishAttribute();
  HasAttribute = true;
}

// Commits AttrName and AttrValue when an attribute is pending. An empty name is dropped, and so is
// a name already committed, so the first of two duplicates wins. The HasAttribute guard makes a
// second call a no-op, as when EmitTag follows the commit at a closing quote.
void TOrvelTokenizer::FinishAttribute() {
  if (!HasAttribute) return;
  HasAttribute = false;
  if (!AttrName.empty() && IsNewAttributeName(Attributes, Attributes.size(), AttrName))
    Attributes.push_back({std::move(AttrName), std::move(AttrValue)});
  AttrName.clear();
  AttrValue.clear();
}

// Tells whether name is absent from the first count entries of committed. Below 8 entries it scans
// them in order. From 8 on, AttributeNames is filled once from those entries and is then queried,
// and insert also records the new name. Example: a ninth attribute arrives with count 8, so the
// set is built from the eight names, then name is inserted.
bool TOrvelTokenizer::IsNewAttributeName(const std::vector<TOrvelHtmlAttribute>& committed, size_t count,
                                         const std::string& name) {
  if (count < kLinearAttributeScan) {
    for (size_t i = 0; i < count; ++i)
      if (committed[i].Name == name) return false;
    return true;
  }
  if (AttributeNames.empty())
    for (size_t i = 0; i < count; ++i) AttributeNames.insert(committed[i].Name);
  return AttributeNames.insert(name).second;
}

// Called with Position on the byte after '&'. On success it returns true, leaves Position after
// the reference, and sets first, plus second for two-code-point names (otherwise -1). On failure
// Position is unchanged, so the caller emits only the '&' and the rest reads as ordinary text.
// additionalAllowed is the character that also blocks a reference: the closing quote, '>' or -1.
bool TOrvelTokenizer::ConsumeCharacterReference(int32_t additionalAllowed, bool inAttribute, int32_t& first,
                                                int32_t& second) {
  first = -1;
  second = -1;
  const int32_t next = PeekCodePoint();
  // After any of these characters the '&' is plain text.
  if (next == kEof || IsWhiteSpace(next) || next == '>' || next == '&' || next == additionalAllowed) return false;
  const auto size = static_cast<int32_t>(Input.size());
  // A 1-based read that returns NUL past the end. NUL is neither a digit, a ';' nor alphanumeric,
  // so the scans below need no separate bounds checks.
  auto byteAt = [&](int32_t pos) -> char { return pos <= size ? Input[pos - 1] : '\0'; };

  if (next == '#') {
    // Starts after the '#'; an 'x' or 'X' right after it switches to hexadecimal.
    int32_t pos = Position + 1;
    int32_t base = 10;
    if (byteAt(pos) == 'x' || byteAt(pos) == 'X') {
      base = 16;
      ++pos;
    }
    // Only digits below the base count, so in a decimal reference a letter such as 'a' ends the
    // run.
    auto digitValue = [&](char c) -> int32_t {
      const int32_t value = HexDigitValue(c);
      return value >= 0 && value < base ? value : -1;
    };
    if (pos > size || digitValue(byteAt(pos)) < 0) return false;  // "&#" or "&#x" stays as written
    uint32_t value = 0;
    while (pos <= size) {
      const int32_t digit = digitValue(byteAt(pos));
      if (digit < 0) break;
      value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
      if (value > 0x10FFFF) value = 0x110000;  // saturates, so long digit runs cannot overflow
      ++pos;
    }
    // The ';' is optional; a numeric reference without it still resolves.
    if (byteAt(pos) == ';') ++pos;
    Position = pos;
    first = static_cast<int32_t>(FixNumericCharRef(value));
    return true;
  }

  // A named reference has to start with a letter or a digit.
  if (!IsAlphanumeric(next)) return false;
  // Named reference: the longest name of the table that the text spells, legacy names also
  // without their ";". No name is longer than kMaxEntityNameLength, so the scan stops there.
  const int32_t start = Position;
  // Mostly the letters and digits up to a ";" are a name of the table, the longest match there can
  // be; found with one look-up.
  {
    // Example: for "&amp;" with Position on the 'a', end stops on the ';' three bytes later and
    // "amp" is looked up; substr(start - 1, ...) turns the 1-based index into a 0-based one.
    int32_t end = start;
    while (end <= size && end - start < static_cast<int32_t>(kMaxEntityNameLength) &&
           IsAlphanumeric(static_cast<unsigned char>(Input[end - 1])))
      ++end;
    TOrvelEntityData whole;
    if (byteAt(end) == ';' && LookupNamedEntity(Input.substr(start - 1, static_cast<size_t>(end - start)), whole)) {
      Position = end + 1;
      first = static_cast<int32_t>(whole.First);
      if (whole.Second != 0) second = static_cast<int32_t>(whole.Second);
      return true;
    }
  }
  // The slower path grows the candidate one byte at a time. It keeps the longest legacy name
  // matched so far, and at a ';' it tries the whole name. bestEnd is the 1-based position just
  // after the match, and 0 means no match.
  int32_t pos = start;
  int32_t bestEnd = 0;
  bool bestHasSemicolon = false;
  TOrvelEntityData best;
  TOrvelEntityData data;
  while (pos <= size) {
    const char c = Input[pos - 1];
    const auto length = static_cast<size_t>(pos - start);
    if (c == ';') {
      if (LookupNamedEntity(Input.substr(start - 1, length), data)) {
        best = data;
        bestEnd = pos + 1;
        bestHasSemicolon = true;
      }
      break;
    }
    // The scan stops at the first byte that is not a letter or digit, or once the name reaches the
    // longest length in the table.
    if (!IsAlphanumeric(static_cast<unsigned char>(c)) || length >= kMaxEntityNameLength) break;
    ++pos;
    const std::string_view candidate = Input.substr(start - 1, length + 1);
    if (IsLegacyEntityName(candidate) && LookupNamedEntity(candidate, data)) {
      best = data;
      bestEnd = pos;
    }
  }
  if (bestEnd == 0) return false;
  // In an attribute, a legacy name without ';' is refused when '=' or a letter or digit follows. A
  // value such as "a&name=1" then keeps its text even when "name" is a legacy name.
  if (inAttribute && !bestHasSemicolon) {
    const char after = byteAt(bestEnd);
    if (after == '=' || IsAlphanumeric(static_cast<unsigned char>(after))) return false;
  }
  Position = bestEnd;
  first = static_cast<int32_t>(best.First);
  if (best.Second != 0) second = static_cast<int32_t>(best.Second);
  return true;
}

// On failure only the '&' is appended; Position is unchanged, so the following bytes are read next
// as ordinary value characters.
void TOrvelTokenizer::AppendAttributeCharacterReference(int32_t additionalAllowed, std::string& value) {
  int32_t first;
  int32_t second;
  if (!ConsumeCharacterReference(additionalAllowed, true, first, second)) {
    value.push_back('&');
    return;
  }
  Append(value, first);
  if (second >= 0) Append(value, second);
}

namespace {

// The bytes at which AppendPlainRun stops in a state that otherwise appends what it reads: those
// the state treats apart, and always NUL, CR and every byte of a multi-byte sequence.
using TByteSet = std::array<bool, 256>;
// Built at compile time: every byte from 0x80 to 0xFF, NUL and CR are stops, plus the state's own
// specials.
constexpr TByteSet StopBytes(std::string_view specials) {
  TByteSet stops{};
  for (int byte = 0x80; byte < 0x100; ++byte) stops[static_cast<size_t>(byte)] = true;
  stops[0] = true;
  stops['\r'] = true;
  for (char special : specials) stops[static_cast<unsigned char>(special)] = true;
  return stops;
}
// The first byte from p on that StopBytes(Specials) holds (NUL, CR, non-ASCII or one of Specials),
// end when there is none; sixteen bytes at a time where the processor has the instructions.
template <char... Specials>
const char* FindStop(const char* p, const char* const end) {
#if defined(__SSE2__)
  // Sixteen bytes are compared at once. The movemask of (hits | bytes) sets bit i when byte i
  // matched a stop or has its top bit set (non-ASCII). Example: mask 0b1000 returns p + 3.
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Specials)))), ...);
    // A matching byte and a non-ASCII byte both have the top bit set.
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(hits, bytes)));
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  // Handles the last bytes (fewer than sixteen), or all of them without SSE2, through the same
  // table StopBytes builds.
  static constexpr char kSpecials[] = {Specials..., '\0'};
  static constexpr TByteSet kStops = StopBytes(std::string_view(kSpecials, sizeof...(Specials)));
  while (p < end && !kStops[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// One stop set per state. Capitals are not stops: names lower them while copying, in
// AppendPlainRun or in readName.
constexpr TByteSet kTagNameStops = StopBytes("\t\n\f />");
constexpr TByteSet kAttributeNameStops = StopBytes("\t\n\f />=");
constexpr TByteSet kDoubleQuotedValueStops = StopBytes("\"&");
constexpr TByteSet kSingleQuotedValueStops = StopBytes("'&");
constexpr TByteSet kUnquotedValueStops = StopBytes("\t\n\f &>");
constexpr TByteSet kCommentStops = StopBytes("-");
constexpr TByteSet kBogusCommentStops = StopBytes(">");

}  // namespace

// Position is left on the stop byte, or past the end, and the state machine reads that byte next
// as Current.
void TOrvelTokenizer::AppendPlainRun(std::string& out, const std::array<bool, 256>& stops, bool lowerCase) {
  // What the state would do byte by byte, in one go: the bytes up to the next one it treats
  // apart are appended (letters lowered in names).
  const char* const begin = Input.data() + (Position - 1);
  const char* const end = Input.data() + Input.size();
  const char* p = begin;
  while (p < end && !stops[static_cast<unsigned char>(*p)]) ++p;
  if (lowerCase) {
    for (const char* q = begin; q < p; ++q) out.push_back(LowerByte(*q));
  } else {
    out.append(begin, p);
  }
  Position += static_cast<int32_t>(p - begin);
}

// c has already been consumed: NUL becomes U+FFFD and capitals are lowered. The state stays
// tsTagName, so the stop byte is handled on the next pass.
void TOrvelTokenizer::ReadTagName(int32_t c) {
  Append(TagName, c == 0 ? kReplacement : ToLower(c));
  AppendPlainRun(TagName, kTagNameStops, true);
  State = S::tsTagName;
}

void TOrvelTokenizer::ReadAttributeName(int32_t c) {
  Append(AttrName, c == 0 ? kReplacement : ToLower(c));
  AppendPlainRun(AttrName, kAttributeNameStops, true);
  State = S::tsAttributeName;
}

namespace {

// White space between the parts of a tag; a CR there reads as LF, which is white space as well.
bool IsTagSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f'; }

// The bytes of a name as the fast tag reader sorts them: kNameByte copied as it is, kNameCapital
// an ASCII capital letter (stored lowered), kNameStop one that ends the run (those of a stop set).
constexpr uint8_t kNameByte = 0;
constexpr uint8_t kNameCapital = 1;
constexpr uint8_t kNameStop = 2;
using TNameClasses = std::array<uint8_t, 256>;
constexpr TNameClasses NameClasses(const TByteSet& stops) {
  TNameClasses classes{};
  for (size_t byte = 0; byte < 256; ++byte)
    classes[byte] = stops[byte] ? kNameStop : byte >= 'A' && byte <= 'Z' ? kNameCapital : kNameByte;
  return classes;
}
constexpr TNameClasses kTagNameClasses = NameClasses(kTagNameStops);
constexpr TNameClasses kAttributeNameClasses = NameClasses(kAttributeNameStops);

}  // namespace

// Reads a whole tag in the data state, with Position on its '<'; being 1-based, begin + Position
// is the byte after it. Only tags it can read to the '>' are taken. At the end of input, a NUL, a
// leading '=', a '/' not followed by '>', malformed UTF-8, a CR inside quotes or junk after a
// quoted value, it restores Position and returns false.
bool TOrvelTokenizer::ReadTag() {
  const char* const begin = Input.data();
  const char* const end = begin + Input.size();
  const char* p = begin + Position;  // just after the "<"
  bool isStart = true;
  if (p < end && *p == '/') {
    isStart = false;
    ++p;
  }
  // A '<' not followed by a letter or "/letter" is a comment, a bogus comment or plain text, and
  // those are left to the state machine.
  if (p == end || !IsLetter(static_cast<unsigned char>(*p))) return false;
  // The name and attributes go straight into the token (emptied by Reset), so nothing is moved
  // from the tokenizer's own buffers as the state machine's tags are.
  std::string& tagName = Out->Name;
  std::vector<TOrvelHtmlAttribute>& attributes = Out->Attributes;
  // The set would still hold the names of an earlier tag, and IsNewAttributeName trusts it once it
  // is not empty.
  if (!AttributeNames.empty()) AttributeNames.clear();
  const int32_t start = Position;
  // Hands the tag to the state machine, which reads it again from its "<".
  auto fallBack = [&] {
    Position = start;
    tagName.clear();
    attributes.clear();
    return false;
  };
  // A non-ASCII byte inside a name or value: a well-formed sequence is copied as it is, anything
  // else is left to the state machine (it reads as U+FFFD there). False when it was left.
  auto copySequence = [&](std::string& out) {
    auto pos = static_cast<int32_t>(p - begin) + 1;
    const int32_t at = pos;
    DecodeUtf8CodePoint(Input, pos);
    if (pos - at < 2) return false;
    out.append(p, static_cast<size_t>(pos - at));
    p = begin + (pos - 1);
    return true;
  };
  // A name (tag or attribute) up to its first stop byte, capitals lowered; False when it was left.
  auto readName = [&](std::string& out, const TNameClasses& classes) {
    // seen ORs together the classes of the bytes copied. kNameByte is 0 and kNameCapital is 1, so
    // seen ends at 1 exactly when a capital appeared, and only then is the name lowered in a
    // second pass. LowerByte leaves the bytes of copied UTF-8 sequences as they are.
    uint8_t seen = kNameByte;
    auto scan = [&] {
      const char* run = p;
      for (; p < end; ++p) {
        const uint8_t kind = classes[static_cast<unsigned char>(*p)];
        if (kind == kNameStop) break;
        seen |= kind;
      }
      out.append(run, p);
    };
    out.clear();
    scan();
    while (p < end && static_cast<unsigned char>(*p) >= 0x80) {
      if (!copySequence(out)) return false;
      scan();
    }
    if (seen == kNameCapital)
      for (char& c : out) c = LowerByte(c);
    return true;
  };

  bool selfClosing = false;
  // The name is never empty here, because its first byte was checked to be a letter.
  if (!readName(tagName, kTagNameClasses)) return fallBack();
  for (;;) {
    while (p < end && IsTagSpace(*p)) ++p;
    if (p == end) return fallBack();
    char c = *p;
    if (c == '>') break;
    if (c == '/') {
      // Self-closing is accepted only as "/>"; a '/' anywhere else goes to the state machine.
      if (p + 1 == end || p[1] != '>') return fallBack();
      selfClosing = true;
      ++p;
      break;
    }
    // The state machine reads a leading '=' as the first character of an attribute name, and a NUL
    // as U+FFFD.
    if (c == '=' || c == '\0') return fallBack();

    // An attribute: its name, then "=" and a value, or no value at all. It is made in place and
    // dropped again when an earlier one has its name.
    TOrvelHtmlAttribute& attribute = attributes.emplace_back();
    if (!readName(attribute.Name, kAttributeNameClasses)) return fallBack();
    while (p < end && IsTagSpace(*p)) ++p;
    // Running out of input or meeting a NUL after the name leaves the tag to the state machine.
    if (p == end || *p == '\0') return fallBack();
    bool quoted = false;
    if (*p == '=') {
      ++p;
      while (p < end && IsTagSpace(*p)) ++p;
      if (p == end) return fallBack();
      c = *p;
      // c keeps the opening quote. For an unquoted value it holds the first value byte, which is
      // not a quote, so the end test below uses white space and '>'.
      quoted = c == '"' || c == '\'';
      if (quoted) ++p;
      // A ">" right after the "=" ends the tag with the value empty.
      while (c != '>') {
        const char* run = p;
        // Every FindStop here also stops at NUL, CR and non-ASCII bytes; the loop runs once more
        // after each '&' or multi-byte sequence.
        p = c == '"'    ? FindStop<'"', '&'>(p, end)
            : c == '\'' ? FindStop<'\'', '&'>(p, end)
                        : FindStop<'\t', '\n', '\f', ' ', '&', '>'>(p, end);
        attribute.Value.append(run, p);
        if (p == end) return fallBack();
        const char stop = *p;
        // A quoted value ends on its own quote, which p still points at and which is stepped over
        // below. An unquoted value ends on white space or '>', left for the outer loop.
        if (quoted ? stop == c : IsTagSpace(stop) || stop == '>') break;
        if (stop == '&') {
          // p - begin + 1 is the 1-based index of the '&', so + 2 puts Position on the byte after
          // it, where ConsumeCharacterReference expects it.
          Position = static_cast<int32_t>(p - begin) + 2;
          AppendAttributeCharacterReference(quoted ? c : '>', attribute.Value);
          p = begin + (Position - 1);
        } else if (static_cast<unsigned char>(stop) < 0x80 || !copySequence(attribute.Value)) {
          return fallBack();  // NUL, or CR inside quotes (it reads as LF), or malformed UTF-8
        }
      }
    }
    // The duplicate check covers only the earlier attributes (size - 1), so the one just made is
    // dropped when its name is already there.
    if (!IsNewAttributeName(attributes, attributes.size() - 1, attribute.Name)) attributes.pop_back();
    if (quoted) {
      ++p;
      // The state after a quoted value takes only white space, "/" or ">".
      if (p < end && !IsTagSpace(*p) && *p != '/' && *p != '>') return fallBack();
    }
  }
  // p is on the '>' at 0-based offset o; its 1-based index is o + 1, so o + 2 is the byte after.
  Position = static_cast<int32_t>(p - begin) + 2;  // past the ">"
  Out->Kind = isStart ? TOrvelTokenKind::tkStartTag : TOrvelTokenKind::tkEndTag;
  Out->SelfClosing = selfClosing;
  // The last start tag is remembered here just as EmitTag remembers it, so both paths leave the
  // same state.
  if (isStart) LastStartTag = tagName;
  return true;
}

bool TOrvelTokenizer::EmitTextRun() {
  // Reads the characters of a text state up to the next construct that the state machine must
  // see (a tag, an end tag, a comment, a state change or the end of the input) and emits them as
  // one character token. Each character comes out as the state machine would make it: CR and CR
  // LF as LF, NUL as U+FFFD (dropped in CDATA), malformed UTF-8 as U+FFFD, and character
  // references resolved in data and RCDATA.
  const bool references = State == S::tsData || State == S::tsRcdata;
  const bool cdata = State == S::tsCdataSection;
  const char* const begin = Input.data();
  const char* const end = begin + Input.size();
  const char* p = begin + (Position - 1);
  const char* const first = p;
  std::string& out = Out->Data;
  for (;;) {
    const char* plain = p;
    // Bytes copied as they are in every text state: ASCII other than NUL, CR, "&", "<" and "]"
    // (which end or change a run in some state).
    p = FindStop<'&', '<', ']'>(p, end);
    out.append(plain, p);
    if (p == end) break;
    const char c = *p;
    if (c == '<') {
      // A "<" that the less-than-sign state would hand back as a character stays in the run.
      const char next = p + 1 < end ? p[1] : '\0';
      bool opens = false;
      switch (State) {
        case S::tsData:
          opens = IsLetter(static_cast<unsigned char>(next)) || next == '/' || next == '!' || next == '?';
          break;
        case S::tsRcdata:
        case S::tsRawtext:
          opens = next == '/';
          break;
        case S::tsScriptData:
          opens = next == '/' || next == '!';
          break;
        default:
          break;
      }
      if (opens) break;
      out.push_back('<');
      ++p;
    } else if (c == ']') {
      // Only "]]>" in a CDATA section ends the run; a ']' anywhere else is plain text.
      if (cdata && end - p >= 3 && p[1] == ']' && p[2] == '>') break;
      out.push_back(']');
      ++p;
    } else if (c == '&') {
      ++p;
      int32_t firstCodePoint;
      int32_t second;
      // Position goes to the byte after the '&'. After a reference p follows Position; after a
      // failure only the '&' is copied and scanning resumes after it.
      Position = static_cast<int32_t>(p - begin) + 1;
      if (references && ConsumeCharacterReference(-1, false, firstCodePoint, second)) {
        Append(out, firstCodePoint);
        if (second >= 0) Append(out, second);
        p = begin + (Position - 1);
      } else {
        out.push_back('&');
      }
    } else if (c == '\r') {
      out.push_back('\n');
      ++p;
      // A CR followed by LF is one LF, as in ConsumeCodePoint.
      if (p < end && *p == '\n') ++p;
    } else if (c == '\0') {
      if (!cdata) AppendUtf8CodePoint(out, kReplacement);
      ++p;
    } else {
      // A byte of a multi-byte sequence: well-formed sequences are copied, any other byte reads
      // as U+FFFD.
      auto pos = static_cast<int32_t>(p - begin) + 1;
      const int32_t start = pos;
      DecodeUtf8CodePoint(Input, pos);
      if (pos - start > 1)
        out.append(p, static_cast<size_t>(pos - start));
      else
        AppendUtf8CodePoint(out, kReplacement);
      p = begin + (pos - 1);
    }
  }
  // Position is 1-based again, on the byte that stopped the run or past the end.
  Position = static_cast<int32_t>(p - begin) + 1;
  // Nothing was read: the run stopped right at a construct or at the end, and NextToken then runs
  // the state machine.
  if (p == first) return false;
  Out->Kind = TOrvelTokenKind::tkCharacter;
  if (cdata) {
    // A CDATA run carries kCdataCodePoint, just as RunStates marks each CDATA character.
    Out->CodePoint = kCdataCodePoint;
  } else {
    // Otherwise CodePoint is the first code point of Data, decoded when its first byte is not
    // ASCII.
    int32_t pos = 1;
    Out->CodePoint = static_cast<unsigned char>(out[0]) < 0x80 ? static_cast<unsigned char>(out[0])
                                                               : static_cast<int32_t>(DecodeUtf8CodePoint(out, pos));
  }
  return true;
}

// A code point of 0 leaves Data empty; this is how a NUL in a CDATA section is dropped.
bool TOrvelTokenizer::EmitCharacter(int32_t codePoint) {
  Out->Kind = TOrvelTokenKind::tkCharacter;
  Out->CodePoint = codePoint;
  if (codePoint != 0) Append(Out->Data, codePoint);
  return true;
}

bool TOrvelTokenizer::EmitCharacters(std::string_view text) {
  Out->Kind = TOrvelTokenKind::tkCharacter;
  Out->CodePoint = static_cast<unsigned char>(text[0]);  // always an ASCII "<" here
  Out->Data.assign(text);
  return true;
}

// The pending attribute is committed before the list goes to the token; the swap hands the
// tokenizer the token's emptied list in return.
bool TOrvelTokenizer::EmitTag() {
  FinishAttribute();
  Out->Kind = IsStartTag ? TOrvelTokenKind::tkStartTag : TOrvelTokenKind::tkEndTag;
  Out->SelfClosing = SelfClosing;
  // The token's list (emptied by Reset) comes back for the next tag, so neither list is made anew.
  Out->Attributes.swap(Attributes);
  if (IsStartTag) LastStartTag = TagName;
  Out->Name = std::move(TagName);
  TagName.clear();
  State = S::tsData;
  return true;
}

// CommentData is cleared after the move, so the next comment starts empty whatever state the move
// left it in.
bool TOrvelTokenizer::EmitComment() {
  State = S::tsData;
  Out->Kind = TOrvelTokenKind::tkComment;
  Out->Data = std::move(CommentData);
  CommentData.clear();
  return true;
}

bool TOrvelTokenizer::EmitDoctype() {
  State = S::tsData;
  Out->Kind = TOrvelTokenKind::tkDoctype;
  Out->Name = std::move(DoctypeName);
  Out->PublicId = std::move(PublicId);
  Out->SystemId = std::move(SystemId);
  Out->ForceQuirks = ForceQuirks;
  DoctypeName.clear();
  PublicId.clear();
  SystemId.clear();
  ForceQuirks = false;
  return true;
}

bool TOrvelTokenizer::EmitCommentAtEndOfFile() {
  Reconsume = true;  // the end of input, read again in the data state, becomes the end-of-file token
  return EmitComment();
}

bool TOrvelTokenizer::EmitDoctypeAtEndOfFile() {
  ForceQuirks = true;
  Reconsume = true;  // as for a comment: the end-of-file token follows
  return EmitDoctype();
}

// Called in data or RCDATA with the '&' consumed. When no reference follows, '&' is emitted alone
// and the next bytes read as text.
bool TOrvelTokenizer::EmitCharacterReference() {
  int32_t first;
  int32_t second;
  if (!ConsumeCharacterReference(-1, false, first, second)) return EmitCharacter('&');
  EmitCharacter(first);
  if (second >= 0) Append(Out->Data, second);
  return true;
}

// At the end Position stays past the input, so each later NextToken reads kEof again and returns
// another end-of-file token.
bool TOrvelTokenizer::EmitEndOfFile() {
  Out->Kind = TOrvelTokenKind::tkEndOfFile;
  Out->CodePoint = kEof;
  return true;
}

// Shared by the four end-tag-name states. White space, '/' or '>' finish the tag only when
// IsAppropriateEndTag agrees. Letters go into TagName (lowered) and into TempBuffer (as written).
// Any other character turns "</" plus TempBuffer into text and is read again in the fallback
// state. Returns false to keep the loop going.
bool TOrvelTokenizer::RunEndTagName(TOrvelTokenizerState fallback) {
  const int32_t c = Current;
  if (IsWhiteSpace(c) && IsAppropriateEndTag()) {
    State = S::tsBeforeAttributeName;
    return false;
  }
  if (c == '/' && IsAppropriateEndTag()) {
    State = S::tsSelfClosingStartTag;
    return false;
  }
  if (c == '>' && IsAppropriateEndTag()) return EmitTag();
  if (IsLetter(c)) {
    TagName.push_back(static_cast<char>(ToLower(c)));
    TempBuffer.push_back(static_cast<char>(c));
    return false;
  }
  // Not the end tag after all: the text read so far is character data.
  State = fallback;
  Reconsume = true;
  std::string text = "</";
  text += TempBuffer;
  return EmitCharacters(text);
}

bool TOrvelTokenizer::NextToken(TOrvelToken& token) {
  token.Reset();
  Out = &token;
  // A run of text, unless the input goes on with the "<" of a tag.
  if (!Reconsume && IsTextState(State)) {
    // At the end or before any byte but '<', a text run is tried. A '<' in data goes to ReadTag;
    // in the other text states it goes straight to the state machine.
    if (Position > static_cast<int32_t>(Input.size()) || Input[Position - 1] != '<') {
      if (EmitTextRun()) return true;
    } else if (State == S::tsData && ReadTag()) {
      return true;
    }
  }
  return RunStates(token);
}

// Each pass reads one code point unless Reconsume asks for Current again. A break moves on to the
// next character in the new state; a return delivers a token.
bool TOrvelTokenizer::RunStates(TOrvelToken& token) {
  for (;;) {
    if (Reconsume)
      Reconsume = false;
    else
      ConsumeCodePoint();
    const int32_t c = Current;

    switch (State) {
      case S::tsData:
        // Data state: '&' starts a reference, '<' a tag, and NUL reads as U+FFFD.
        if (c == '&') return EmitCharacterReference();
        if (c == '<') {
          State = S::tsTagOpen;
          break;
        }
        if (c == 0) return EmitCharacter(kReplacement);
        if (c == kEof) return EmitEndOfFile();
        return EmitCharacter(c);

      case S::tsRcdata:
        if (c == '&') return EmitCharacterReference();
        if (c == '<') {
          State = S::tsRcdataLessThanSign;
          break;
        }
        if (c == 0) return EmitCharacter(kReplacement);
        if (c == kEof) return EmitEndOfFile();
        return EmitCharacter(c);

      case S::tsRawtext:
      case S::tsScriptData:
        if (c == '<') {
          State = State == S::tsRawtext ? S::tsRawtextLessThanSign : S::tsScriptDataLessThanSign;
          break;
        }
        if (c == 0) return EmitCharacter(kReplacement);
        if (c == kEof) return EmitEndOfFile();
        return EmitCharacter(c);

      case S::tsPlaintext:
        if (c == 0) return EmitCharacter(kReplacement);
        if (c == kEof) return EmitEndOfFile();
        return EmitCharacter(c);

      // The '!' is read again so that the markup-declaration state has it as Current and LookAhead
      // starts after it.
      case S::tsTagOpen:
        if (c == '!') {
          State = S::tsMarkupDeclarationOpen;
          Reconsume = true;
          break;
        }
        if (c == '/') {
          State = S::tsEndTagOpen;
          break;
        }
        if (IsLetter(c)) {
          BeginTag(true);
          ReadTagName(c);
          break;
        }
        // The '?' is read again, so it becomes the first character of the bogus comment's data.
        if (c == '?') {
          CommentData.clear();
          State = S::tsBogusComment;
          Reconsume = true;
          break;
        }
        // Any other character means the '<' was text; that character is read again in data.
        State = S::tsData;
        Reconsume = true;
        return EmitCharacter('<');

      case S::tsEndTagOpen:
        if (IsLetter(c)) {
          BeginTag(false);
          ReadTagName(c);
          break;
        }
        // "</>" produces no token at all.
        if (c == '>') {
          State = S::tsData;
          break;
        }
        // At the end, "</" is emitted as text and the end of input is read again, which gives the
        // end-of-file token.
        if (c == kEof) {
          State = S::tsData;
          Reconsume = true;
          return EmitCharacters("</");
        }
        // Anything else after "</" starts a bogus comment that holds that character.
        CommentData.clear();
        State = S::tsBogusComment;
        Reconsume = true;
        break;

      case S::tsTagName:
        if (IsWhiteSpace(c)) {
          State = S::tsBeforeAttributeName;
          break;
        }
        if (c == '/') {
          State = S::tsSelfClosingStartTag;
          break;
        }
        if (c == '>') return EmitTag();
        if (c == kEof) return EmitEndOfFile();
        // Any other character is added to the name, NUL as U+FFFD and capitals lowered, along with
        // the plain run after it.
        ReadTagName(c);
        break;

      case S::tsRcdataLessThanSign:
      case S::tsRawtextLessThanSign: {
        // A '<' in RCDATA or RAWTEXT matters only before '/'; otherwise it is emitted as text and
        // the character is read again.
        const S text = State == S::tsRcdataLessThanSign ? S::tsRcdata : S::tsRawtext;
        if (c == '/') {
          TempBuffer.clear();
          State = text == S::tsRcdata ? S::tsRcdataEndTagOpen : S::tsRawtextEndTagOpen;
          break;
        }
        State = text;
        Reconsume = true;
        return EmitCharacter('<');
      }

      case S::tsRcdataEndTagOpen:
      case S::tsRawtextEndTagOpen:
      case S::tsScriptDataEndTagOpen:
      case S::tsScriptDataEscapedEndTagOpen: {
        S text = S::tsRcdata;
        S name = S::tsRcdataEndTagName;
        if (State == S::tsRawtextEndTagOpen) {
          text = S::tsRawtext;
          name = S::tsRawtextEndTagName;
        } else if (State == S::tsScriptDataEndTagOpen) {
          text = S::tsScriptData;
          name = S::tsScriptDataEndTagName;
        } else if (State == S::tsScriptDataEscapedEndTagOpen) {
          text = S::tsScriptDataEscaped;
          name = S::tsScriptDataEscapedEndTagName;
        }
        // The letter is read again in the end-tag-name state, which adds it to TagName and
        // TempBuffer.
        if (IsLetter(c)) {
          BeginTag(false);
          State = name;
          Reconsume = true;
          break;
        }
        // No letter after "</": the two characters are text and the current one is read again in
        // the text state.
        State = text;
        Reconsume = true;
        return EmitCharacters("</");
      }

      case S::tsRcdataEndTagName:
        if (RunEndTagName(S::tsRcdata)) return true;
        break;
      case S::tsRawtextEndTagName:
        if (RunEndTagName(S::tsRawtext)) return true;
        break;
      case S::tsScriptDataEndTagName:
        if (RunEndTagName(S::tsScriptData)) return true;
        break;
      case S::tsScriptDataEscapedEndTagName:
        if (RunEndTagName(S::tsScriptDataEscaped)) return true;
        break;

      case S::tsScriptDataLessThanSign:
        if (c == '/') {
          TempBuffer.clear();
          State = S::tsScriptDataEndTagOpen;
          break;
        }
        // "<!" inside script data may open an escape ("<!--"); both characters are emitted as
        // text.
        if (c == '!') {
          State = S::tsScriptDataEscapeStart;
          return EmitCharacters("<!");
        }
        State = S::tsScriptData;
        Reconsume = true;
        return EmitCharacter('<');

      case S::tsScriptDataEscapeStart:
      case S::tsScriptDataEscapeStartDash:
        if (c == '-') {
          // "<!-" moves on to the start-dash state, and "<!--" enters the escaped state as if "--"
          // had just been read.
          State = State == S::tsScriptDataEscapeStart ? S::tsScriptDataEscapeStartDash : S::tsScriptDataEscapedDashDash;
          return EmitCharacter('-');
        }
        // Without the dashes nothing changes; the character is read again as script data.
        State = S::tsScriptData;
        Reconsume = true;
        break;

      case S::tsScriptDataEscaped:
      case S::tsScriptDataEscapedDash:
      case S::tsScriptDataEscapedDashDash:
        // Each '-' advances toward the dash-dash state; while in it, a further '-' keeps it there.
        if (c == '-') {
          if (State == S::tsScriptDataEscaped)
            State = S::tsScriptDataEscapedDash;
          else
            State = S::tsScriptDataEscapedDashDash;
          return EmitCharacter('-');
        }
        if (c == '<') {
          State = S::tsScriptDataEscapedLessThanSign;
          break;
        }
        // "-->" ends the escaped section only straight after two dashes.
        if (c == '>' && State == S::tsScriptDataEscapedDashDash) {
          State = S::tsScriptData;
          return EmitCharacter('>');
        }
        if (c == kEof) return EmitEndOfFile();
        // Any other character resets the dash count to the plain escaped state.
        State = S::tsScriptDataEscaped;
        return EmitCharacter(c == 0 ? kReplacement : c);

      case S::tsScriptDataEscapedLessThanSign:
        if (c == '/') {
          TempBuffer.clear();
          State = S::tsScriptDataEscapedEndTagOpen;
          break;
        }
        // '<' then a letter may start a nested "<script": the '<' is emitted and the letter is
        // read again to collect the name.
        if (IsLetter(c)) {
          TempBuffer.clear();
          State = S::tsScriptDataDoubleEscapeStart;
          Reconsume = true;
          return EmitCharacter('<');
        }
        State = S::tsScriptDataEscaped;
        Reconsume = true;
        return EmitCharacter('<');

      case S::tsScriptDataDoubleEscapeStart:
      case S::tsScriptDataDoubleEscapeEnd: {
        const bool start = State == S::tsScriptDataDoubleEscapeStart;
        // At the end of the collected name, "script" switches mode: from escaped to double escaped
        // on a start tag, and back to escaped on an end tag. Any other name leaves the mode as it
        // was.
        if (IsWhiteSpace(c) || c == '/' || c == '>') {
          const bool script = TempBuffer == "script";
          if (start)
            State = script ? S::tsScriptDataDoubleEscaped : S::tsScriptDataEscaped;
          else
            State = script ? S::tsScriptDataEscaped : S::tsScriptDataDoubleEscaped;
          return EmitCharacter(c);
        }
        if (IsLetter(c)) {
          // Names are collected lowered, so "<SCRIPT" counts as "script"; the letter itself is
          // emitted as written.
          TempBuffer.push_back(static_cast<char>(ToLower(c)));
          return EmitCharacter(c);
        }
        // A character that is neither a letter nor a terminator returns to the state being left,
        // where it is read again.
        State = start ? S::tsScriptDataEscaped : S::tsScriptDataDoubleEscaped;
        Reconsume = true;
        break;
      }

      case S::tsScriptDataDoubleEscaped:
      case S::tsScriptDataDoubleEscapedDash:
      case S::tsScriptDataDoubleEscapedDashDash:
        if (c == '-') {
          if (State == S::tsScriptDataDoubleEscaped)
            State = S::tsScriptDataDoubleEscapedDash;
          else
            State = S::tsScriptDataDoubleEscapedDashDash;
          return EmitCharacter('-');
        }
        // In the double-escaped state '<' is emitted at once, since only "</script" can end it.
        if (c == '<') {
          State = S::tsScriptDataDoubleEscapedLessThanSign;
          return EmitCharacter('<');
        }
        if (c == '>' && State == S::tsScriptDataDoubleEscapedDashDash) {
          State = S::tsScriptData;
          return EmitCharacter('>');
        }
        if (c == kEof) return EmitEndOfFile();
        State = S::tsScriptDataDoubleEscaped;
        return EmitCharacter(c == 0 ? kReplacement : c);

      case S::tsScriptDataDoubleEscapedLessThanSign:
        if (c == '/') {
          // "</" starts collecting a name that may end the double escape; the '/' is text either
          // way.
          TempBuffer.clear();
          State = S::tsScriptDataDoubleEscapeEnd;
          return EmitCharacter('/');
        }
        State = S::tsScriptDataDoubleEscaped;
        Reconsume = true;
        break;

      case S::tsBeforeAttributeName:
        if (IsWhiteSpace(c)) break;
        // These characters end the tag's attribute list; the after-attribute-name state reads them
        // again.
        if (c == '/' || c == '>' || c == kEof) {
          State = S::tsAfterAttributeName;
          Reconsume = true;
          break;
        }
        // The previous attribute is committed before the new one starts.
        StartAttribute();
        // The attribute name state would read this character as the first of the name; an "="
        // here is one too.
        ReadAttributeName(c);
        break;

      case S::tsAttributeName:
        if (IsWhiteSpace(c) || c == '/' || c == '>' || c == kEof) {
          State = S::tsAfterAttributeName;
          Reconsume = true;
          break;
        }
        // '=' after a name moves to the value; the name is already complete.
        if (c == '=') {
          State = S::tsBeforeAttributeValue;
          break;
        }
        ReadAttributeName(c);
        break;

      case S::tsAfterAttributeName:
        if (IsWhiteSpace(c)) break;
        if (c == '/') {
          State = S::tsSelfClosingStartTag;
          break;
        }
        if (c == '=') {
          State = S::tsBeforeAttributeValue;
          break;
        }
        if (c == '>') return EmitTag();
        if (c == kEof) return EmitEndOfFile();
        // A second name after white space starts a new attribute, and the previous one keeps an
        // empty value.
        StartAttribute();
        ReadAttributeName(c);
        break;

      case S::tsBeforeAttributeValue:
        if (IsWhiteSpace(c)) break;
        if (c == '"') {
          State = S::tsAttributeValueDoubleQuoted;
          // After the opening quote, the plain bytes of the value are copied at once, up to the
          // quote, '&', NUL, CR or a non-ASCII byte.
          AppendPlainRun(AttrValue, kDoubleQuotedValueStops, false);
          break;
        }
        if (c == '\'') {
          State = S::tsAttributeValueSingleQuoted;
          AppendPlainRun(AttrValue, kSingleQuotedValueStops, false);
          break;
        }
        // '>' where a value should start ends the tag, and the attribute keeps an empty value.
        if (c == '>') return EmitTag();
        State = S::tsAttributeValueUnquoted;
        Reconsume = true;
        break;

      case S::tsAttributeValueDoubleQuoted:
      case S::tsAttributeValueSingleQuoted: {
        const int32_t quote = State == S::tsAttributeValueDoubleQuoted ? '"' : '\'';
        if (c == quote) {
          // The closing quote commits the attribute right away, so a duplicate name is dropped
          // before the next attribute begins.
          FinishAttribute();
          State = S::tsAfterAttributeValueQuoted;
          break;
        }
        if (c == '&') {
          // The quote is passed as the extra character that blocks a reference.
          AppendAttributeCharacterReference(quote, AttrValue);
          break;
        }
        if (c == kEof) return EmitEndOfFile();
        // Each character the run stopped at (NUL, CR, non-ASCII) is appended here, and then the
        // next plain run is copied.
        Append(AttrValue, c == 0 ? kReplacement : c);
        AppendPlainRun(AttrValue, quote == '"' ? kDoubleQuotedValueStops : kSingleQuotedValueStops, false);
        break;
      }

      case S::tsAttributeValueUnquoted:
        // White space ends an unquoted value and commits it.
        if (IsWhiteSpace(c)) {
          FinishAttribute();
          State = S::tsBeforeAttributeName;
          break;
        }
        if (c == '&') {
          AppendAttributeCharacterReference('>', AttrValue);
          break;
        }
        if (c == '>') return EmitTag();
        if (c == kEof) return EmitEndOfFile();
        Append(AttrValue, c == 0 ? kReplacement : c);
        AppendPlainRun(AttrValue, kUnquotedValueStops, false);
        break;

      case S::tsAfterAttributeValueQuoted:
        if (IsWhiteSpace(c)) {
          State = S::tsBeforeAttributeName;
          break;
        }
        if (c == '/') {
          State = S::tsSelfClosingStartTag;
          break;
        }
        if (c == '>') return EmitTag();
        if (c == kEof) return EmitEndOfFile();
        // A character right after the closing quote starts the next attribute, as though white
        // space had come between them.
        State = S::tsBeforeAttributeName;
        Reconsume = true;
        break;

      case S::tsSelfClosingStartTag:
        if (c == '>') {
          SelfClosing = true;
          return EmitTag();
        }
        if (c == kEof) return EmitEndOfFile();
        // A '/' not followed by '>' is ignored; the character is read again as the start of an
        // attribute.
        State = S::tsBeforeAttributeName;
        Reconsume = true;
        break;

      case S::tsBogusComment:
        // A bogus comment runs to the first '>'; the plain run copies everything up to it.
        if (c == '>') return EmitComment();
        if (c == kEof) return EmitCommentAtEndOfFile();
        Append(CommentData, c == 0 ? kReplacement : c);
        AppendPlainRun(CommentData, kBogusCommentStops, false);
        break;

      case S::tsMarkupDeclarationOpen:
        // Reached with the "!" as current character; the look-ahead starts just after it.
        if (LookAhead("--", false)) {
          Advance(2);
          CommentData.clear();
          State = S::tsCommentStart;
        } else if (LookAhead("DOCTYPE", true)) {
          Advance(7);
          State = S::tsDoctype;
        } else if (CdataAllowed && LookAhead("[CDATA[", false)) {
          Advance(7);
          State = S::tsCdataSection;
        } else {
          CommentData.clear();
          State = S::tsBogusComment;
        }
        break;

      case S::tsCommentStart:
        // "<!-->" and "<!--->" both end at once as empty comments.
        if (c == '-') {
          State = S::tsCommentStartDash;
          break;
        }
        if (c == '>') return EmitComment();
        State = S::tsComment;
        Reconsume = true;
        break;

      case S::tsCommentStartDash:
      case S::tsCommentEndDash:
        if (c == '-') {
          State = S::tsCommentEnd;
          break;
        }
        // A '-' not followed by another '-' is content: it goes into the data along with the
        // character after it.
        if (c == '>' && State == S::tsCommentStartDash) return EmitComment();
        if (c == kEof) return EmitCommentAtEndOfFile();
        CommentData.push_back('-');
        Append(CommentData, c);
        State = S::tsComment;
        break;

      case S::tsComment:
        if (c == '-') {
          State = S::tsCommentEndDash;
          break;
        }
        if (c == kEof) return EmitCommentAtEndOfFile();
        Append(CommentData, c == 0 ? kReplacement : c);
        AppendPlainRun(CommentData, kCommentStops, false);
        break;

      case S::tsCommentEnd:
        if (c == '>') return EmitComment();
        // "--!>" also closes a comment.
        if (c == '!') {
          State = S::tsCommentEndBang;
          break;
        }
        // Each extra dash before "--" is data: "--->" closes with one '-' appended.
        if (c == '-') {
          CommentData.push_back('-');
          break;
        }
        if (c == kEof) return EmitCommentAtEndOfFile();
        // "--" not followed by '>' belongs to the data, and the comment goes on.
        CommentData += "--";
        Append(CommentData, c);
        State = S::tsComment;
        break;

      case S::tsCommentEndBang:
        if (c == '-') {
          // "--!-" may still close the comment, so the text so far goes into the data and one more
          // '-' is awaited.
          CommentData += "--!";
          State = S::tsCommentEndDash;
          break;
        }
        if (c == '>') return EmitComment();
        if (c == kEof) return EmitCommentAtEndOfFile();
        CommentData += "--!";
        Append(CommentData, c);
        State = S::tsComment;
        break;

      case S::tsDoctype:
        if (IsWhiteSpace(c)) {
          State = S::tsBeforeDoctypeName;
          break;
        }
        if (c == kEof) return EmitDoctypeAtEndOfFile();
        // "<!DOCTYPEhtml" without a space still reads the name; the character is read again.
        State = S::tsBeforeDoctypeName;
        Reconsume = true;
        break;

      case S::tsBeforeDoctypeName:
        if (IsWhiteSpace(c)) break;
        // A doctype with no name forces quirks.
        if (c == '>') {
          ForceQuirks = true;
          return EmitDoctype();
        }
        if (c == kEof) return EmitDoctypeAtEndOfFile();
        // Doctype names are lowered by ASCII rules, and NUL becomes U+FFFD.
        Append(DoctypeName, c == 0 ? kReplacement : ToLower(c));
        State = S::tsDoctypeName;
        break;

      case S::tsDoctypeName:
        if (IsWhiteSpace(c)) {
          State = S::tsAfterDoctypeName;
          break;
        }
        if (c == '>') return EmitDoctype();
        if (c == kEof) return EmitDoctypeAtEndOfFile();
        Append(DoctypeName, c == 0 ? kReplacement : ToLower(c));
        break;

      case S::tsAfterDoctypeName:
        if (IsWhiteSpace(c)) break;
        if (c == '>') return EmitDoctype();
        if (c == kEof) return EmitDoctypeAtEndOfFile();
        // The current character is the keyword's first letter, and LookAhead matches the five
        // letters after it in any case.
        if ((c == 'P' || c == 'p') && LookAhead("UBLIC", true)) {
          Advance(5);
          State = S::tsAfterDoctypePublicKeyword;
          break;
        }
        if ((c == 'S' || c == 's') && LookAhead("YSTEM", true)) {
          Advance(5);
          State = S::tsAfterDoctypeSystemKeyword;
          break;
        }
        // Any other word after the name forces quirks and skips the rest of the doctype.
        ForceQuirks = true;
        State = S::tsBogusDoctype;
        Reconsume = true;
        break;

      case S::tsAfterDoctypePublicKeyword:
      case S::tsBeforeDoctypePublicIdentifier:
      case S::tsAfterDoctypeSystemKeyword:
      case S::tsBeforeDoctypeSystemIdentifier: {
        const bool isPublic = State == S::tsAfterDoctypePublicKeyword || State == S::tsBeforeDoctypePublicIdentifier;
        const bool afterKeyword = State == S::tsAfterDoctypePublicKeyword || State == S::tsAfterDoctypeSystemKeyword;
        if (IsWhiteSpace(c)) {
          // White space after the keyword moves to the before-identifier state; further white
          // space is skipped.
          if (afterKeyword) State = isPublic ? S::tsBeforeDoctypePublicIdentifier : S::tsBeforeDoctypeSystemIdentifier;
          break;
        }
        if (c == '"' || c == '\'') {
          (isPublic ? PublicId : SystemId).clear();
          if (isPublic)
            State = c == '"' ? S::tsDoctypePublicIdentifierDoubleQuoted : S::tsDoctypePublicIdentifierSingleQuoted;
          else
            State = c == '"' ? S::tsDoctypeSystemIdentifierDoubleQuoted : S::tsDoctypeSystemIdentifierSingleQuoted;
          break;
        }
        // A keyword with no quoted identifier after it forces quirks.
        if (c == '>') {
          ForceQuirks = true;
          return EmitDoctype();
        }
        if (c == kEof) return EmitDoctypeAtEndOfFile();
        ForceQuirks = true;
        State = S::tsBogusDoctype;
        Reconsume = true;
        break;
      }

      case S::tsDoctypePublicIdentifierDoubleQuoted:
      case S::tsDoctypePublicIdentifierSingleQuoted:
      case S::tsDoctypeSystemIdentifierDoubleQuoted:
      case S::tsDoctypeSystemIdentifierSingleQuoted: {
        const bool isPublic =
            State == S::tsDoctypePublicIdentifierDoubleQuoted || State == S::tsDoctypePublicIdentifierSingleQuoted;
        const int32_t quote =
            (State == S::tsDoctypePublicIdentifierDoubleQuoted || State == S::tsDoctypeSystemIdentifierDoubleQuoted)
                ? '"'
                : '\'';
        if (c == quote) {
          State = isPublic ? S::tsAfterDoctypePublicIdentifier : S::tsAfterDoctypeSystemIdentifier;
          break;
        }
        // A '>' before the closing quote ends the doctype with quirks forced.
        if (c == '>') {
          ForceQuirks = true;
          return EmitDoctype();
        }
        if (c == kEof) return EmitDoctypeAtEndOfFile();
        Append(isPublic ? PublicId : SystemId, c == 0 ? kReplacement : c);
        break;
      }

      case S::tsAfterDoctypePublicIdentifier:
      case S::tsBetweenDoctypePublicAndSystemIdentifiers:
        if (IsWhiteSpace(c)) {
          State = S::tsBetweenDoctypePublicAndSystemIdentifiers;
          break;
        }
        // A public identifier with no system identifier after it ends the doctype without forcing
        // quirks.
        if (c == '>') return EmitDoctype();
        if (c == '"' || c == '\'') {
          SystemId.clear();
          State = c == '"' ? S::tsDoctypeSystemIdentifierDoubleQuoted : S::tsDoctypeSystemIdentifierSingleQuoted;
          break;
        }
        if (c == kEof) return EmitDoctypeAtEndOfFile();
        ForceQuirks = true;
        State = S::tsBogusDoctype;
        Reconsume = true;
        break;

      case S::tsAfterDoctypeSystemIdentifier:
        if (IsWhiteSpace(c)) break;
        if (c == '>') return EmitDoctype();
        if (c == kEof) return EmitDoctypeAtEndOfFile();
        // Junk after the system identifier is skipped up to the '>' without forcing quirks.
        State = S::tsBogusDoctype;
        Reconsume = true;
        break;

      // Everything up to '>' is ignored. ForceQuirks keeps the value set before this state was
      // entered.
      case S::tsBogusDoctype:
        if (c == '>') return EmitDoctype();
        if (c == kEof) {
          // At the end of input the doctype is emitted and the end is read again, so the
          // end-of-file token follows.
          Reconsume = true;
          return EmitDoctype();
        }
        break;

      case S::tsCdataSection:
        // "]]>" ends the section, and the next pass reads data again.
        if (c == ']' && LookAhead("]>", false)) {
          Advance(2);
          State = S::tsData;
          break;
        }
        if (c == kEof) {
          State = S::tsData;
          return EmitEndOfFile();
        }
        // Each character is emitted on its own and marked with kCdataCodePoint; a NUL gives a
        // token with empty data.
        EmitCharacter(c);
        token.CodePoint = kCdataCodePoint;
        return true;
    }
  }
}

}  // namespace orvel
