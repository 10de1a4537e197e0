#pragma once
// CSS tokens and the lists that hold them: how the tokenizer, the rule parser and every value
// parser after them keep and read tokens.
//
// Storage. The tokens of one tokenization live in one token store, without a heap object of their
// own: the store keeps the (preprocessed) source text, a second text for values that differ from
// the source (escapes resolved) and for tokens made or copied by code, and fixed-size records.
// Every list of tokens (a whole list, the arguments of a function, the contents of a block) is one
// contiguous run of records, so it is read by index like an array. A store never changes once it
// is built.
//
// The types:
// - TOrvelCssTokenList owns: it holds a store (shared, see below) and the run of its top-level
//   tokens. TokenizeCss, ParseCssComponentValues, CloneCssTokens and TOrvelCssTokenListBuilder
//   make them. Copying one is cheap and shares the store; since stores never change, a copy
//   behaves like a deep copy.
// - TOrvelCssTokenSpan is a view of a run of tokens: a whole list, a function's or block's
//   Children, or any part of those (subspan, TrimWhitespaceTokens, SplitTokensAtCommas). It is
//   indexed and iterated like std::span; copying it copies no token.
// - TOrvelCssToken is a view of one token: its fields are read through accessors named after
//   them (Kind, Value, Number, NumberType, IsIdHash, Representation, Children). A default token is
//   the null token: Kind ctkEof, everything else empty or 0; it compares equal to nullptr.
// - TOrvelCssTokenListBuilder makes new lists: tokens made by code (presentational attributes),
//   copies of tokens from any list, functions and blocks around them.
//
// Lifetime. Views own nothing: a span or token is valid while its store is alive. A store lives
// as long as anything owns it: a TOrvelCssTokenList, or a rule or declaration parsed from its
// tokens (those keep their store alive themselves). Value strings (std::string_view) returned by
// a token live as long as its store. The editing functions (BuildComponentValues,
// StripWhitespaceTokens, DeleteTokenRange) give a list a new store, so views taken from the list
// before the edit keep seeing the old tokens only while something else owns the old store.
//
// Keeping tokens beyond the parse: a rule, a declaration or a copy of the list keeps the whole
// parse alive. A caller that keeps a few tokens for long (a raw var() value in a style) copies
// them with CloneCssTokens: the copy has a small store of its own with just those tokens and
// their texts, and the parse can go.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// Values of TOrvelCssToken::Kind. Every kind below -99 is a component value; a block's kind is
// -100 minus the code of its opening character. Delimiters use their character code, 1 to 127.
// Delimiters, brackets, punctuation and white space are not kinds of their own: a delimiter
// token's kind is its character's code, white space being 32.
enum TOrvelCssTokenKind : int32_t {
  ctkEof = -1,  // end of input; never stored in a token list; the kind of the null token
  ctkCdc = -8,  // "-->"
  ctkCdo = -9,  // "<!--"
  ctkDimension = -10,
  ctkPercentage = -11,
  ctkNumber = -12,
  ctkBadUrl = -13,
  ctkUrl = -14,
  ctkBadString = -15,
  ctkString = -16,
  ctkHash = -17,
  ctkAtKeyword = -18,
  ctkFunction = -19,  // flat: a name directly followed by "(", which belongs to the token
  ctkIdent = -20,
  ctkWhitespace = 32,  // a run of spaces, tabs and line feeds
  ctkFunctionValue = -100,
  ctkParenBlock = -100 - '(',
  ctkBracketBlock = -100 - '[',
  ctkBraceBlock = -100 - '{',
};

// NumberType values: whether the source text of a number had a fraction or an exponent.
inline constexpr uint8_t kCssIntegerNumber = 0;
inline constexpr uint8_t kCssRealNumber = 1;

// Flags of TokenizeCss, TOrvelCssTokenListBuilder, NormalizeCssTokens and ParseCssComponentValues:
// build functions and blocks from flat openers and closers (BuildComponentValues), and leave
// whitespace tokens out (StripWhitespaceTokens without a callback).
inline constexpr uint32_t kCssBuildComponentValues = 1;
inline constexpr uint32_t kCssStripWhitespace = 2;
// With kCssBuildComponentValues: whitespace tokens inside the { } block of a qualified rule (a
// block whose rule does not begin with an at-keyword), at every depth, are left out and all others
// kept. A style sheet reads with it: selectors and at-rule preludes keep their white space, and
// declarations arrive as their values are parsed, without it (nested rules in a declaration
// block lose theirs too, which the style sheet drops).
inline constexpr uint32_t kCssStripDeclarationWhitespace = 4;

// Blocks and functions nest at most this deep. Deeper openers are not built into component
// values: they stay flat tokens (opener, contents and closer) inside the deepest block, which
// still ends at its own closer. This keeps every walk over a tree of component values bounded.
inline constexpr int32_t kMaxCssNestingDepth = 128;

// ")" for "(", "]" for "[", "}" for "{"; any other character unchanged.
constexpr char ClosingBracketOf(char c) { return c == '(' ? ')' : c == '[' ? ']' : c == '{' ? '}' : c; }
// The closer that a flat token of the kind opens a function or block with ("(" and a function
// token: ")"), or 0 when it opens nothing.
constexpr char CloserOpenedByCssToken(int32_t kind) {
  if (kind == ctkFunction) return ')';
  if (kind == '(' || kind == '[' || kind == '{') return ClosingBracketOf(static_cast<char>(kind));
  return 0;
}

class TOrvelCssTokenStore;
class TOrvelCssTokenSpan;

// How a store keeps one token. Only the tokenizer and the list builder write records (zeroed
// first, as TOrvelCssTokenRecord{}); everyone else reads tokens through TOrvelCssToken.
struct TOrvelCssTokenRecord {
  static constexpr uint8_t kIsIdHash = 1;    // TOrvelCssToken::IsIdHash
  static constexpr uint8_t kTextIsOwn = 2;   // the Representation lies in the store's own text
  static constexpr uint8_t kValueIsOwn = 4;  // the Value lies in the store's own text

  int16_t Kind;          // a TOrvelCssTokenKind or a delimiter's character code
  uint8_t NumberType;    // TOrvelCssToken::NumberType
  uint8_t Flags;         // the constants above
  uint32_t TextStart;    // a plain token: its Representation's offset in the source text (in the own
                         // text with kTextIsOwn); a component value, whose Representation is empty:
                         // the index of the run of its children in the store
  uint32_t TextLength;   // the Representation's length; 0 for a component value
  uint32_t ValueStart;   // the Value: offset and length in the source text, or in the own text with
  uint32_t ValueLength;  // kValueIsOwn
  float Number;          // numbers, percentages and dimensions
};
static_assert(sizeof(TOrvelCssTokenRecord) == 24, "a token record is meant to stay small");

// One token of a store, or no token at all (the null token). Cheap to copy; see the file comment
// for how long it stays valid.
class TOrvelCssToken {
 public:
  TOrvelCssToken() = default;  // the null token
  TOrvelCssToken(std::nullptr_t) {}

  int32_t Kind() const { return Record != nullptr ? Record->Kind : int32_t{ctkEof}; }
  // Names, string and url contents, a hash's name, a unit; escapes resolved. Empty for other kinds.
  std::string_view Value() const;
  float Number() const { return Record != nullptr ? Record->Number : 0; }  // numbers, percentages, dimensions
  uint8_t NumberType() const { return Record != nullptr ? Record->NumberType : kCssIntegerNumber; }
  // A hash whose name would start an identifier.
  bool IsIdHash() const { return Record != nullptr && (Record->Flags & TOrvelCssTokenRecord::kIsIdHash) != 0; }
  // The exact source text; empty for component values and for tokens made by code without one.
  std::string_view Representation() const;
  // A function's arguments or a block's contents; empty for other kinds.
  TOrvelCssTokenSpan Children() const;

  bool IsComponentValue() const { return Kind() < -99; }
  // An ident's name folded to ASCII lower case (a custom property name "--x" unchanged); the
  // empty string for every other kind. Value parsers compare keywords through it.
  std::string KeywordText() const;
  // The token as CSS text: a plain token its Representation; a function its name, "(", its
  // children and ")"; a block its brackets around its children. Spaced puts one space between
  // children.
  std::string SerializeCss(bool spaced) const;

  explicit operator bool() const { return Record != nullptr; }
  friend bool operator==(const TOrvelCssToken& token, std::nullptr_t) { return token.Record == nullptr; }

 private:
  friend class TOrvelCssTokenSpan;
  friend class TOrvelCssTokenListBuilder;
  TOrvelCssToken(const TOrvelCssTokenStore* store, const TOrvelCssTokenRecord* record) : Store(store), Record(record) {}

  const TOrvelCssTokenStore* Store = nullptr;    // owned by whoever owns the list the token is in
  const TOrvelCssTokenRecord* Record = nullptr;  // in Store; null for the null token
};

// A run of consecutive tokens of one list (see the file comment). Indexing outside it is a
// programming error, as for std::span; TokenAtIndex is the checked form. Iterating gives the
// tokens by value: for (const TOrvelCssToken token : tokens), or const auto&.
class TOrvelCssTokenSpan {
 public:
  class Iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TOrvelCssToken;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TOrvelCssToken;

    Iterator() = default;
    TOrvelCssToken operator*() const { return TOrvelCssToken(Store, Record); }
    TOrvelCssToken operator[](difference_type n) const { return TOrvelCssToken(Store, Record + n); }
    Iterator& operator++() { return ++Record, *this; }
    Iterator operator++(int) { return Iterator(Store, Record++); }
    Iterator& operator--() { return --Record, *this; }
    Iterator operator--(int) { return Iterator(Store, Record--); }
    Iterator& operator+=(difference_type n) { return Record += n, *this; }
    Iterator& operator-=(difference_type n) { return Record -= n, *this; }
    friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
    friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
    friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.Record - b.Record; }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.Record == b.Record; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.Record <=> b.Record; }

   private:
    friend class TOrvelCssTokenSpan;
    Iterator(const TOrvelCssTokenStore* store, const TOrvelCssTokenRecord* record) : Store(store), Record(record) {}
    const TOrvelCssTokenStore* Store = nullptr;
    const TOrvelCssTokenRecord* Record = nullptr;
  };

  TOrvelCssTokenSpan() = default;
  // The one token as a span of one; empty for the null token.
  explicit TOrvelCssTokenSpan(TOrvelCssToken token)
      : Store(token.Store), Records(token.Record), Count(token.Record != nullptr ? 1 : 0) {}

  size_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  TOrvelCssToken operator[](size_t index) const { return TOrvelCssToken(Store, Records + index); }
  TOrvelCssToken front() const { return (*this)[0]; }
  TOrvelCssToken back() const { return (*this)[Count - 1]; }
  Iterator begin() const { return Iterator(Store, Records); }
  Iterator end() const { return Iterator(Store, Records + Count); }
  // The tokens from offset on, at most count of them; both are cut to the span.
  TOrvelCssTokenSpan subspan(size_t offset, size_t count = static_cast<size_t>(-1)) const;

 private:
  friend class TOrvelCssToken;
  friend class TOrvelCssTokenStore;
  friend class TOrvelCssTokenListBuilder;
  friend std::shared_ptr<const TOrvelCssTokenStore> OwnerOfCssTokens(TOrvelCssTokenSpan tokens);
  TOrvelCssTokenSpan(const TOrvelCssTokenStore* store, const TOrvelCssTokenRecord* records, size_t count)
      : Store(store), Records(records), Count(count) {}

  const TOrvelCssTokenStore* Store = nullptr;     // owned by whoever owns the list; null when empty
  const TOrvelCssTokenRecord* Records = nullptr;  // the first token's record, in Store
  size_t Count = 0;
};

// A list of tokens that keeps its store alive (see the file comment). A moved-from list is empty.
class TOrvelCssTokenList {
 public:
  TOrvelCssTokenList() = default;
  TOrvelCssTokenList(const TOrvelCssTokenList&) = default;
  TOrvelCssTokenList& operator=(const TOrvelCssTokenList&) = default;
  TOrvelCssTokenList(TOrvelCssTokenList&& other) noexcept;
  TOrvelCssTokenList& operator=(TOrvelCssTokenList&& other) noexcept;

  // The tokens as a span; a list converts to one wherever a span is asked for.
  TOrvelCssTokenSpan Tokens() const { return Root; }
  operator TOrvelCssTokenSpan() const { return Root; }

  size_t size() const { return Root.size(); }
  bool empty() const { return Root.empty(); }
  TOrvelCssToken operator[](size_t index) const { return Root[index]; }
  TOrvelCssToken front() const { return Root.front(); }
  TOrvelCssToken back() const { return Root.back(); }
  TOrvelCssTokenSpan::Iterator begin() const { return Root.begin(); }
  TOrvelCssTokenSpan::Iterator end() const { return Root.end(); }

  // Narrows the list to count of its tokens from offset on (both cut to the list); the store stays.
  void Narrow(size_t offset, size_t count) { Root = Root.subspan(offset, count); }

 private:
  friend class TOrvelCssTokenListBuilder;
  TOrvelCssTokenList(std::shared_ptr<const TOrvelCssTokenStore> store, TOrvelCssTokenSpan root)
      : Store(std::move(store)), Root(root) {}

  std::shared_ptr<const TOrvelCssTokenStore> Store;  // shared with copies and with what was parsed from it
  TOrvelCssTokenSpan Root;                           // the top-level tokens, in Store
};

// Keeps a store alive without naming a list in it: what rules and declarations hold.
using TOrvelCssTokenOwner = std::shared_ptr<const TOrvelCssTokenStore>;
// The owner of the store the span lies in; null for an empty span.
TOrvelCssTokenOwner OwnerOfCssTokens(TOrvelCssTokenSpan tokens);

// Makes one new list: tokens are appended in order; Open begins a function or block whose
// children are the tokens appended until the matching Close. Texts given are copied.
class TOrvelCssTokenListBuilder {
 public:
  // Flags say how flat tokens given to AppendBuilding (and by a tokenizer) are taken:
  // kCssBuildComponentValues builds functions and blocks from their openers and closers,
  // kCssStripWhitespace leaves whitespace tokens out. Without flags they are taken as they are.
  explicit TOrvelCssTokenListBuilder(uint32_t flags = 0) : Flags(flags) {}

  // A token made by code: its kind, Value and Representation. A function or block kind makes one
  // without children (the value is a function's name).
  void Append(int32_t kind, std::string_view value = {}, std::string_view representation = {});
  // A number, percentage or dimension made by code; the unit is a dimension's Value.
  void AppendNumeric(int32_t kind, float number, uint8_t numberType, std::string_view unit = {},
                     std::string_view representation = {});
  // A deep copy of a token of any list, children included; nothing for the null token.
  void AppendCopy(TOrvelCssToken token);
  void AppendCopies(TOrvelCssTokenSpan tokens);
  // Copies of tokens taken by the builder's flags; functions and blocks among them are copied as
  // they are.
  void AppendBuilding(TOrvelCssTokenSpan tokens);
  // Begins a function (ctkFunctionValue and its name) or a block (its kind).
  void Open(int32_t kind, std::string_view name = {});
  // Ends the innermost open function or block; nothing when none is open.
  void Close();
  // The list made; open functions and blocks are closed first. The builder is then empty again.
  TOrvelCssTokenList Finish();

 private:
  friend class TOrvelCssTokenizer;

  // The store being built, made on first use.
  TOrvelCssTokenStore& Target();
  // Appends the text to the store's own text; its offset there.
  uint32_t AddOwnText(std::string_view text);
  // A copy of a record of another store, its texts copied into this one's own text.
  TOrvelCssTokenRecord CopyRecord(TOrvelCssToken token);
  void OpenRecord(const TOrvelCssTokenRecord& record);
  // A flat token whose texts lie in this store, taken by the builder's flags. Most tokens neither
  // open nor close anything and only go to Pending.
  void AddFlat(const TOrvelCssTokenRecord& record) {
    if (record.Kind == ctkWhitespace && ((Flags & kCssStripWhitespace) != 0 || StripFromDepth != 0)) return;
    if ((Flags & kCssBuildComponentValues) == 0 || !MayOpenOrClose(record.Kind)) {
      Pending.push_back(record);
    } else {
      AddOpenerOrCloser(record);
    }
  }
  static constexpr bool MayOpenOrClose(int32_t kind) {
    return CloserOpenedByCssToken(kind) != 0 || kind == ')' || kind == ']' || kind == '}';
  }
  void AddOpenerOrCloser(const TOrvelCssTokenRecord& record);
  // True when a "{" opened now begins a qualified rule's block (kCssStripDeclarationWhitespace):
  // the rule's tokens so far at this depth do not begin with an at-keyword.
  bool OpensQualifiedRuleBlock() const;

  std::shared_ptr<TOrvelCssTokenStore> Store;  // the store being built; handed to the list by Finish
  uint32_t Flags = 0;                          // see the constructor
  std::vector<TOrvelCssTokenRecord> Pending;   // the tokens of the open lists, outermost first
  std::vector<size_t> OpenValues;              // Pending index of each open function or block
  std::vector<char> FlatClosers;               // closers of the openers kept flat at the depth limit
  // The depth (count of OpenValues) of the qualified rule's block inside which whitespace is left
  // out (kCssStripDeclarationWhitespace); 0 outside every such block.
  size_t StripFromDepth = 0;
};

// The concatenated SerializeCss of count tokens from the 0-based start (a negative count runs to
// the end); spaced puts one space between tokens.
std::string SerializeCssTokens(TOrvelCssTokenSpan tokens, int32_t start, int32_t count, bool spaced);

// --- The store; read through the types above ---

// The texts and records of one tokenization or one built list. Only TOrvelCssTokenListBuilder
// makes stores (through make_shared), so a store always has an owner that OwnerOfCssTokens can
// share; once its list is finished nothing changes it.
class TOrvelCssTokenStore : public std::enable_shared_from_this<TOrvelCssTokenStore> {
 public:
  // The text of a record at start, of length, in the source or the own text.
  std::string_view Text(bool own, uint32_t start, uint32_t length) const {
    return std::string_view(own ? OwnText : Source).substr(start, length);
  }
  // The run of records with the index (0 is the empty run).
  TOrvelCssTokenSpan Run(uint32_t index) const;

 private:
  friend class TOrvelCssTokenListBuilder;
  friend class TOrvelCssTokenizer;

  struct TRun {
    const TOrvelCssTokenRecord* First = nullptr;
    uint32_t Count = 0;
  };

  // A copy of the records as one run in the chunks; its index.
  uint32_t AddRun(const TOrvelCssTokenRecord* records, size_t count);
  // The records as the top-level run, taken over without a copy; its index.
  uint32_t AddTopLevelRun(std::vector<TOrvelCssTokenRecord>&& records);

  std::string Source;   // the text the tokenizer read, with three NUL bytes appended; empty otherwise
  std::string OwnText;  // values that differ from the source, texts of made and copied tokens
  // Records in chunks of growing size that never move; a run never straddles two chunks.
  std::vector<std::unique_ptr<TOrvelCssTokenRecord[]>> Chunks;
  TOrvelCssTokenRecord* ChunkFree = nullptr;  // the unused rest of the last chunk
  size_t ChunkFreeCount = 0;
  size_t NextChunkSize = 64;
  std::vector<TOrvelCssTokenRecord> TopLevel;  // the records of the top-level list
  std::vector<TRun> Runs = {TRun()};           // every list of the store: the top level, each function and block
};

// --- Inline reading ---

inline std::string_view TOrvelCssToken::Value() const {
  if (Record == nullptr) return {};
  return Store->Text((Record->Flags & TOrvelCssTokenRecord::kValueIsOwn) != 0, Record->ValueStart, Record->ValueLength);
}

inline std::string_view TOrvelCssToken::Representation() const {
  if (Record == nullptr || IsComponentValue()) return {};
  return Store->Text((Record->Flags & TOrvelCssTokenRecord::kTextIsOwn) != 0, Record->TextStart, Record->TextLength);
}

inline TOrvelCssTokenSpan TOrvelCssToken::Children() const {
  if (Record == nullptr || !IsComponentValue()) return {};
  return Store->Run(Record->TextStart);
}

inline TOrvelCssTokenSpan TOrvelCssTokenStore::Run(uint32_t index) const {
  const TRun& run = Runs[index];
  return TOrvelCssTokenSpan(run.Count != 0 ? this : nullptr, run.First, run.Count);
}

}  // namespace orvel
