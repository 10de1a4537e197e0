#pragma once
// Orvel HTML tokenizer: turns the UTF-8 text of a page into HTML tokens for the tree builder, one
// token per call. It follows the HTML standard's tokenization state for state, with character
// references read by one routine, no parse-error reporting, the characters of the text states
// in runs (one token for all characters up to the next tag) and DOCTYPE identifiers that do not
// tell "missing" from "empty".
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/html/HtmlNode.h"

namespace orvel {

enum class TOrvelTokenKind : std::uint8_t {
  tkDoctype = 0,
  tkStartTag = 1,
  tkEndTag = 2,
  tkComment = 3,
  tkCharacter = 4,
  tkEndOfFile = 5,
};

// CodePoint of a character token read inside a CDATA section.
inline constexpr int32_t kCdataCodePoint = -2;

// One token; the tokenizer resets it before it fills it.
struct TOrvelToken {
  TOrvelTokenKind Kind = TOrvelTokenKind::tkEndOfFile;
  std::string Name;      // tag name (ASCII letters lower-cased) or DOCTYPE name
  std::string PublicId;  // DOCTYPE identifiers; empty both when absent and when empty
  std::string SystemId;
  bool ForceQuirks = false;                     // DOCTYPE force-quirks flag
  bool SelfClosing = false;                     // tag's self-closing flag (end tags carry it too)
  std::vector<TOrvelHtmlAttribute> Attributes;  // tags only; whoever consumes the token may take them
  std::string Data;       // character: UTF-8 of its characters (a NUL in CDATA adds nothing); comment: its text
  int32_t CodePoint = 0;  // character: its first code point; kCdataCodePoint inside CDATA

  void Reset();

 private:
  // Out of line, so that resetting a token whose attributes are gone already saves no registers.
  [[gnu::noinline]] void ClearAttributes();
};

// The tokenizer states; the numbers are fixed because the tree builder and tests set them.
enum class TOrvelTokenizerState : std::uint8_t {
  tsData = 0,
  tsRcdata = 1,
  tsRawtext = 2,
  tsScriptData = 3,
  tsPlaintext = 4,
  tsTagOpen = 5,
  tsEndTagOpen = 6,
  tsTagName = 7,
  tsRcdataLessThanSign = 8,
  tsRcdataEndTagOpen = 9,
  tsRcdataEndTagName = 10,
  tsRawtextLessThanSign = 11,
  tsRawtextEndTagOpen = 12,
  tsRawtextEndTagName = 13,
  tsScriptDataLessThanSign = 14,
  tsScriptDataEndTagOpen = 15,
  tsScriptDataEndTagName = 16,
  tsScriptDataEscapeStart = 17,
  tsScriptDataEscapeStartDash = 18,
  tsScriptDataEscaped = 19,
  tsScriptDataEscapedDash = 20,
  tsScriptDataEscapedDashDash = 21,
  tsScriptDataEscapedLessThanSign = 22,
  tsScriptDataEscapedEndTagOpen = 23,
  tsScriptDataEscapedEndTagName = 24,
  tsScriptDataDoubleEscapeStart = 25,
  tsScriptDataDoubleEscaped = 26,
  tsScriptDataDoubleEscapedDash = 27,
  tsScriptDataDoubleEscapedDashDash = 28,
  tsScriptDataDoubleEscapedLessThanSign = 29,
  tsScriptDataDoubleEscapeEnd = 30,
  tsBeforeAttributeName = 31,
  tsAttributeName = 32,
  tsAfterAttributeName = 33,
  tsBeforeAttributeValue = 34,
  tsAttributeValueDoubleQuoted = 35,
  tsAttributeValueSingleQuoted = 36,
  tsAttributeValueUnquoted = 37,
  tsAfterAttributeValueQuoted = 38,
  tsSelfClosingStartTag = 39,
  tsBogusComment = 40,
  tsMarkupDeclarationOpen = 41,
  tsCommentStart = 42,
  tsCommentStartDash = 43,
  tsComment = 44,
  tsCommentEndDash = 45,
  tsCommentEnd = 46,
  tsCommentEndBang = 47,
  tsDoctype = 48,
  tsBeforeDoctypeName = 49,
  tsDoctypeName = 50,
  tsAfterDoctypeName = 51,
  tsAfterDoctypePublicKeyword = 52,
  tsBeforeDoctypePublicIdentifier = 53,
  tsDoctypePublicIdentifierDoubleQuoted = 54,
  tsDoctypePublicIdentifierSingleQuoted = 55,
  tsAfterDoctypePublicIdentifier = 56,
  tsBetweenDoctypePublicAndSystemIdentifiers = 57,
  tsAfterDoctypeSystemKeyword = 58,
  tsBeforeDoctypeSystemIdentifier = 59,
  tsDoctypeSystemIdentifierDoubleQuoted = 60,
  tsDoctypeSystemIdentifierSingleQuoted = 61,
  tsAfterDoctypeSystemIdentifier = 62,
  tsBogusDoctype = 63,
  tsCdataSection = 64,
};

class TOrvelTokenizer {
 public:
  // The text must outlive the tokenizer; it is read in place. Text beyond 2 GiB is not read.
  explicit TOrvelTokenizer(std::string_view text);

  // Runs the state machine until one token is complete; always True. After the end-of-file token
  // every further call gives another end-of-file token.
  bool NextToken(TOrvelToken& token);

  // The tree builder switches to RCDATA, RAWTEXT, script data or PLAINTEXT after inserting an
  // element with such content; tests start in any state.
  void SetState(TOrvelTokenizerState state) { State = state; }
  TOrvelTokenizerState GetState() const { return State; }
  // Whether "<![CDATA[" opens a CDATA section (the adjusted current node is foreign).
  void SetCdataAllowed(bool allowed) { CdataAllowed = allowed; }
  // Tests stand in for an earlier start tag with this.
  void SetLastStartTag(std::string_view name) { LastStartTag = name; }

 private:
  // NextToken's state machine, for what the runs of text and tags leave to it. Out of line, so
  // that the common tokens pay for none of its registers.
  [[gnu::noinline]] bool RunStates(TOrvelToken& token);
  void ConsumeCodePoint();
  int32_t PeekCodePoint() const;
  bool LookAhead(std::string_view text, bool ignoreCase) const;
  void Advance(int32_t n) { Position += n; }
  void BeginTag(bool isStart);
  void StartAttribute();
  void FinishAttribute();
  bool IsAppropriateEndTag() const { return !LastStartTag.empty() && LastStartTag == TagName; }
  bool ConsumeCharacterReference(int32_t additionalAllowed, bool inAttribute, int32_t& first, int32_t& second);
  // Reads a reference after "&" in an attribute value and appends what it stands for (or "&").
  void AppendAttributeCharacterReference(int32_t additionalAllowed, std::string& value);
  // Whether no attribute among the first count of committed has this name; the name counts as
  // committed from then on (a set holds the names once a tag has many).
  bool IsNewAttributeName(const std::vector<TOrvelHtmlAttribute>& committed, size_t count, const std::string& name);

  // Emitters: fill the token and answer True so that a state can "return Emit...". The tag, comment
  // and DOCTYPE emitters also return the tokenizer to the data state.
  bool EmitCharacter(int32_t codePoint);
  // The characters from Position on in a text state (data, RCDATA, RAWTEXT, script data,
  // PLAINTEXT, CDATA section) up to what the state machine must read itself, as one token; False
  // and nothing read when there is no such character.
  bool EmitTextRun();
  // Appends the bytes from Position on up to the first one in stops (all ASCII), lower-cased when
  // asked, and moves past them.
  void AppendPlainRun(std::string& out, const std::array<bool, 256>& stops, bool lowerCase);
  // The tag name and attribute name states' handling of a character of the name, c, and of the
  // plain run after it; the state is then that name state.
  void ReadTagName(int32_t c);
  void ReadAttributeName(int32_t c);
  // A whole tag from the "<" at Position in the data state, read with loops over its runs of bytes
  // instead of a state step per character, and emitted. False, with nothing read, when the tag
  // holds anything that the state machine must see itself (NUL or malformed UTF-8 in a name or
  // value, CR inside quotes, a "/" that does not close it, the end of the input, ...): the state
  // machine reads it then.
  bool ReadTag();
  bool EmitCharacters(std::string_view text);  // several characters at once ("</", "<!", ...)
  bool EmitTag();
  bool EmitComment();
  bool EmitDoctype();
  // The end of input inside a comment or DOCTYPE: that token now (a DOCTYPE forced into quirks
  // mode), the end-of-file token on the next call.
  bool EmitCommentAtEndOfFile();
  bool EmitDoctypeAtEndOfFile();
  // A character reference after "&" in data or RCDATA: the character(s) it stands for, or "&".
  bool EmitCharacterReference();
  bool EmitEndOfFile();
  // The three states that emit text until an end tag named like the last start tag.
  bool RunEndTagName(TOrvelTokenizerState fallback);

  std::string_view Input;
  int32_t Position = 1;  // 1-based index of the next unread byte
  TOrvelTokenizerState State = TOrvelTokenizerState::tsData;
  bool Reconsume = false;
  int32_t Current = -1;  // the current code point; -1 at the end of the input

  std::string TagName;
  bool IsStartTag = false;
  bool SelfClosing = false;
  std::vector<TOrvelHtmlAttribute> Attributes;     // committed attributes of the tag being read
  std::unordered_set<std::string> AttributeNames;  // their names, kept once a tag has many
  std::string AttrName;
  std::string AttrValue;
  bool HasAttribute = false;  // an attribute is being built (AttrName may still be empty)

  std::string CommentData;
  std::string DoctypeName;
  std::string PublicId;
  std::string SystemId;
  bool ForceQuirks = false;

  std::string TempBuffer;
  std::string LastStartTag;
  bool CdataAllowed = false;

  TOrvelToken* Out = nullptr;  // the token being filled by NextToken
};

}  // namespace orvel
