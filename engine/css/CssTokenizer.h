#pragma once
// Orvel.CssTokenizer: CSS text to tokens. CssTokenList.h says how tokens are kept and read.
//
// Every token keeps its exact source text in Representation (a view into the preprocessed text,
// which the token list keeps); comments leave no token and no trace. A token's Value is a view
// into that text too, unless it differs from it (escapes, replaced bytes), and only then is it
// stored apart.
#include "engine/css/CssTokenList.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace orvel {

// The text with every NUL replaced by U+FFFD, every form feed by a line feed and every CR or CR LF
// by one line feed.
std::string PreprocessCssInput(std::string_view text);

// The whole text as tokens in source order, without the end token. Never fails. With flags
// (kCssBuildComponentValues, kCssStripWhitespace) the tokens are built into component values
// and whitespace tokens left out in the same pass, with the result that BuildComponentValues and
// StripWhitespaceTokens (without a callback) give.
TOrvelCssTokenList TokenizeCss(std::string_view text, uint32_t flags = 0);

// Alive for one tokenization; TokenizeCss is the usual entry.
class TOrvelCssTokenizer {
 public:
  // Reads the text into the store of the builder, which must not have tokens yet; the builder
  // must outlive the tokenizer.
  TOrvelCssTokenizer(std::string_view text, TOrvelCssTokenListBuilder& builder);

  // Reads the next token and hands it to the builder, which takes it by its flags; false once the
  // input is used up.
  bool NextToken();

  // A token's Value as it is read: an offset and length in the source or in the own text.
  struct TValue {
    uint32_t Start = 0;
    uint32_t Length = 0;
    bool Own = false;
  };

 private:
  char Byte(int32_t position) const { return Text[static_cast<size_t>(position) - 1]; }
  uint32_t Consume();
  void Reconsume();
  uint32_t PeekAt(int32_t offset) const;  // the code point offset code points ahead, 0 = the next
  bool WouldStartIdentifierHere() const;  // the next three code points would start an identifier
  // True when the code point consumed last stands in the text as its own UTF-8 (not a byte that
  // could not be decoded and reads as U+FFFD).
  bool ConsumedAsWritten() const;
  void SkipComments();
  void SkipWhitespace();
  uint32_t ConsumeEscapedCodePoint();
  TValue ConsumeName();
  void ConsumeString(char ending, TOrvelCssTokenRecord& token);
  void ConsumeNumeric(TOrvelCssTokenRecord& token);
  void ConsumeIdentLike(TOrvelCssTokenRecord& token);
  void ConsumeUrl(TOrvelCssTokenRecord& token);
  void ConsumeBadUrlRemnants();
  std::string_view TextOf(const TValue& value) const;
  static void SetValue(TOrvelCssTokenRecord& token, const TValue& value);

  TOrvelCssTokenListBuilder& Builder;  // receives the tokens; owned by the caller
  std::string_view Text;               // the preprocessed input followed by three NUL bytes, in the builder's store
  std::string& Own;                    // the store's own text, for values that differ from the input
  int32_t Length = 0;                  // of the preprocessed input, without the NULs
  int32_t Position = 1;                // 1-based byte position of the next code point
  int32_t LastPosition = 1;            // where the code point consumed last began, for reconsuming
  uint32_t Current = 0;                // the code point consumed last; 0 after the end
};

}  // namespace orvel
