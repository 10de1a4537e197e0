#pragma once
// Turns TOML text into a tree of values: recursive descent with one token of look-ahead. It
// refuses duplicate keys, keys that cross non-tables and every lexical error, and never refuses
// a table that is opened twice or extended another way.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toml/TOMLLexer.h"
#include "toml/TOMLTypes.h"

namespace tomllib {

// Arrays and inline tables nested deeper than this (counted as levels of the value tree, dotted
// keys and headers included) are refused, so hostile input can't exhaust the stack.
inline constexpr int kMaxTOMLNestingDepth = 300;

class TTOMLParser {
 public:
  explicit TTOMLParser(std::string_view text);
  // Runs the main loop once; the root belongs to the caller.
  std::unique_ptr<TTOMLTable> Parse();

 private:
  void Advance() { Lexer.NextToken(Current); }
  bool Match(TTokenType type);
  void Expect(TTokenType type);
  [[noreturn]] void Fail(const std::string& message) const;
  void CheckDepth(int depth) const;

  std::vector<std::string> ReadKeyParts();
  std::string ReadKeyPart();
  void ReadKeyValue(TTOMLTable& target, int targetDepth);
  void AssignDottedKey(TTOMLTable& target, std::vector<std::string>& parts, TTOMLValuePtr&& value);
  void ReadHeader();
  TTOMLValuePtr ReadValue(int depth);
  TTOMLValuePtr ReadNumber();
  TTOMLValuePtr ReadDateTime();
  TTOMLValuePtr ReadArray(int depth);
  TTOMLValuePtr ReadInlineTable(int depth);

  TTOMLLexer Lexer;
  TToken Current;
  std::unique_ptr<TTOMLTable> root_;
  TTOMLTable* currentTable_ = nullptr;  // where pairs go: the root, or the table of the last header
  int currentDepth_ = 0;                // depth of currentTable_ in the tree (the root is 0)
};

// A new root table for the text, owned by the caller. Raises ETOMLParserException.
std::unique_ptr<TTOMLTable> ParseTOML(std::string_view text);
// Reads the file's bytes unchanged (nothing is decoded, a byte-order mark is not removed) and
// parses them. A file that cannot be read raises platform::EFileError.
std::unique_ptr<TTOMLTable> ParseFile(std::string_view fileName);

}  // namespace tomllib
