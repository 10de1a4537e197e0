/*
 * Builds token stores and reads tokens from them. The builder collects records in Pending; Open
 * and OpenRecord note an opener's Pending index in OpenValues. Close copies the records after that
 * opener into a run in the store's chunks, stores the run's index in the opener's TextStart, and
 * cuts Pending back to the opener. Finish closes whatever is still open, moves the rest of Pending
 * into the top-level run and hands the store to the new list. AddFlat and AddOpenerOrCloser turn
 * flat openers and closers into functions and blocks, up to kMaxCssNestingDepth.
 */
#include "engine/css/CssTokenList.h"

#include "engine/base/StrUtils.h"

#include <algorithm>
#include <limits>

namespace orvel {
namespace {

// Records per chunk once the store has grown; smaller stores start with small chunks.
constexpr size_t kMaxChunkSize = 8192;

// The closer of a function or block.
char CloserOf(int32_t componentValueKind) {
  // A block's kind is -100 minus its opening character, so -100 - kind gives that character back:
  // ctkBraceBlock gives '{', whose closer is '}'.
  return componentValueKind == ctkFunctionValue ? ')' : ClosingBracketOf(static_cast<char>(-100 - componentValueKind));
}

uint32_t ToOffset(size_t value) {
  // Texts are at most 2 GB (the tokenizer cuts longer input); made and copied texts stay far below 4 GB.
  return static_cast<uint32_t>(std::min<size_t>(value, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

// --- TOrvelCssToken ---

std::string TOrvelCssToken::KeywordText() const {
  if (Kind() != ctkIdent) return {};
  const std::string_view value = Value();
  // Custom property names are case-sensitive, so "--Main" comes back unchanged while "Auto"
  // becomes "auto".
  if (value.size() >= 2 && value[0] == '-' && value[1] == '-') return std::string(value);
  return AsciiLowerCase(value);
}

std::string TOrvelCssToken::SerializeCss(bool spaced) const {
  if (!IsComponentValue()) return std::string(Representation());
  std::string text;
  if (Kind() == ctkFunctionValue) {
    text.append(Value()).append(1, '(');
  } else {
    text += static_cast<char>(-100 - Kind());
  }
  text += SerializeCssTokens(Children(), 0, -1, spaced);
  text += CloserOf(Kind());
  return text;
}

std::string SerializeCssTokens(TOrvelCssTokenSpan tokens, int32_t start, int32_t count, bool spaced) {
  std::string text;
  // A negative start gives the empty string. A negative count passes the whole size, which subspan
  // cuts down to the tokens after start.
  if (start < 0) return text;
  const TOrvelCssTokenSpan part = tokens.subspan(static_cast<size_t>(start), count < 0 ? tokens.size() : count);
  for (size_t i = 0; i < part.size(); ++i) {
    if (spaced && i > 0) text += ' ';
    text += part[i].SerializeCss(spaced);
  }
  return text;
}

// --- TOrvelCssTokenSpan ---

TOrvelCssTokenSpan TOrvelCssTokenSpan::subspan(size_t offset, size_t count) const {
  // An offset past the end clamps to Count, and the count is clipped to what remains. An empty
  // result is a default span with a null Store.
  offset = std::min(offset, Count);
  count = std::min(count, Count - offset);
  if (count == 0) return {};
  return TOrvelCssTokenSpan(Store, Records + offset, count);
}

// --- TOrvelCssTokenList ---

TOrvelCssTokenList::TOrvelCssTokenList(TOrvelCssTokenList&& other) noexcept
    : Store(std::move(other.Store)), Root(other.Root) {
  // Moving the shared_ptr does not clear the span, so Root is reset by hand to leave the
  // moved-from list empty.
  other.Root = {};
}

TOrvelCssTokenList& TOrvelCssTokenList::operator=(TOrvelCssTokenList&& other) noexcept {
  if (this != &other) {
    Store = std::move(other.Store);
    Root = other.Root;
    other.Root = {};
  }
  return *this;
}

TOrvelCssTokenOwner OwnerOfCssTokens(TOrvelCssTokenSpan tokens) {
  // Every store is made by a builder through make_shared, so it always has an owner to share.
  return tokens.Store != nullptr ? tokens.Store->shared_from_this() : nullptr;
}

// --- TOrvelCssTokenStore ---

uint32_t TOrvelCssTokenStore::AddRun(const TOrvelCssTokenRecord* records, size_t count) {
  // Run 0 is the empty run that Runs starts with, so an empty list allocates nothing.
  if (count == 0) return 0;
  if (count > ChunkFreeCount) {
    // A new chunk holds at least count records, so a run never straddles two chunks; the old
    // chunk's unused rest is abandoned. Chunks never move, which keeps the record pointers in Runs
    // valid. Sizes go 64, 128, and so on, capped at 8192: a first run of 10 takes a 64-record
    // chunk, and the next chunk will hold 128.
    const size_t size = std::max(count, NextChunkSize);
    Chunks.push_back(std::make_unique_for_overwrite<TOrvelCssTokenRecord[]>(size));
    ChunkFree = Chunks.back().get();
    ChunkFreeCount = size;
    NextChunkSize = std::min(NextChunkSize * 2, kMaxChunkSize);
  }
  std::copy_n(records, count, ChunkFree);
  Runs.push_back(TRun{ChunkFree, ToOffset(count)});
  ChunkFree += count;
  ChunkFreeCount -= count;
  return ToOffset(Runs.size() - 1);
}

uint32_t TOrvelCssTokenStore::AddTopLevelRun(std::vector<TOrvelCssTokenRecord>&& records) {
  if (records.empty()) return 0;
  TopLevel = std::move(records);
  Runs.push_back(TRun{TopLevel.data(), ToOffset(TopLevel.size())});
  return ToOffset(Runs.size() - 1);
}

// --- TOrvelCssTokenListBuilder ---

TOrvelCssTokenStore& TOrvelCssTokenListBuilder::Target() {
  if (Store == nullptr) Store = std::make_shared<TOrvelCssTokenStore>();
  return *Store;
}

uint32_t TOrvelCssTokenListBuilder::AddOwnText(std::string_view text) {
  std::string& own = Target().OwnText;
  const uint32_t start = ToOffset(own.size());
  own.append(text);
  return start;
}

void TOrvelCssTokenListBuilder::Append(int32_t kind, std::string_view value, std::string_view representation) {
  AppendNumeric(kind, 0, kCssIntegerNumber, value, representation);
}

void TOrvelCssTokenListBuilder::AppendNumeric(int32_t kind, float number, uint8_t numberType, std::string_view unit,
                                              std::string_view representation) {
  // Kinds below -99 are component values.
  if (kind < -99) {  // a function or block without children
    Open(kind, unit);
    Close();
    return;
  }
  TOrvelCssTokenRecord record{};
  record.Kind = static_cast<int16_t>(kind);
  record.NumberType = numberType;
  record.Flags = TOrvelCssTokenRecord::kTextIsOwn | TOrvelCssTokenRecord::kValueIsOwn;
  record.TextStart = AddOwnText(representation);
  record.TextLength = ToOffset(representation.size());
  record.ValueStart = AddOwnText(unit);
  record.ValueLength = ToOffset(unit.size());
  record.Number = number;
  Pending.push_back(record);
}

TOrvelCssTokenRecord TOrvelCssTokenListBuilder::CopyRecord(TOrvelCssToken token) {
  const TOrvelCssTokenRecord& source = *token.Record;
  TOrvelCssTokenRecord copy = source;
  // Of the source flags only kIsIdHash is kept; both texts now lie in this store's own text.
  copy.Flags = (source.Flags & TOrvelCssTokenRecord::kIsIdHash) | TOrvelCssTokenRecord::kTextIsOwn |
               TOrvelCssTokenRecord::kValueIsOwn;
  const std::string_view text = token.Representation();
  copy.TextStart = AddOwnText(text);
  copy.TextLength = ToOffset(text.size());
  // A value that is a part of the Representation (most are) is not copied a second time.
  const bool textIsOwn = (source.Flags & TOrvelCssTokenRecord::kTextIsOwn) != 0;
  const bool valueIsOwn = (source.Flags & TOrvelCssTokenRecord::kValueIsOwn) != 0;
  // Example: "12px" at source offset 40, length 4, with Value "px" at 42, length 2. The copy's
  // ValueStart becomes the new TextStart + 2. Equal flags guarantee that both texts came from the
  // same string.
  if (!text.empty() && textIsOwn == valueIsOwn && source.ValueStart >= source.TextStart &&
      source.ValueStart + source.ValueLength <= source.TextStart + source.TextLength) {
    copy.ValueStart = copy.TextStart + (source.ValueStart - source.TextStart);
  } else {
    copy.ValueStart = AddOwnText(token.Value());
  }
  // A component value's TextStart holds its children's run index; its Representation is empty
  // anyway.
  if (token.IsComponentValue()) copy.TextStart = 0;  // the children's run, set by Close
  return copy;
}

void TOrvelCssTokenListBuilder::AppendCopy(TOrvelCssToken token) {
  if (!token) return;
  if (!token.IsComponentValue()) {
    Pending.push_back(CopyRecord(token));
    return;
  }
  // Nesting is bounded by the lists copied from (kMaxCssNestingDepth for parsed ones).
  OpenRecord(CopyRecord(token));
  AppendCopies(token.Children());
  Close();
}

void TOrvelCssTokenListBuilder::AppendCopies(TOrvelCssTokenSpan tokens) {
  for (const TOrvelCssToken token : tokens) AppendCopy(token);
}

void TOrvelCssTokenListBuilder::AppendBuilding(TOrvelCssTokenSpan tokens) {
  for (const TOrvelCssToken token : tokens) {
    if (token.IsComponentValue()) {
      // Functions and blocks are copied whole, ignoring the flags. Flat tokens go through AddFlat,
      // which may strip them or build them into functions and blocks.
      AppendCopy(token);
    } else {
      AddFlat(CopyRecord(token));
    }
  }
}

void TOrvelCssTokenListBuilder::Open(int32_t kind, std::string_view name) {
  TOrvelCssTokenRecord record{};
  record.Kind = static_cast<int16_t>(kind);
  record.Flags = TOrvelCssTokenRecord::kValueIsOwn;
  record.ValueStart = AddOwnText(name);
  record.ValueLength = ToOffset(name.size());
  OpenRecord(record);
}

void TOrvelCssTokenListBuilder::OpenRecord(const TOrvelCssTokenRecord& record) {
  OpenValues.push_back(Pending.size());
  Pending.push_back(record);
}

void TOrvelCssTokenListBuilder::Close() {
  if (OpenValues.empty()) return;
  // Closing the block where stripping began ends the stripping.
  if (OpenValues.size() == StripFromDepth) StripFromDepth = 0;
  const size_t at = OpenValues.back();
  OpenValues.pop_back();
  // The children are the Pending records after the opener.
  Pending[at].TextStart = Target().AddRun(Pending.data() + at + 1, Pending.size() - at - 1);
  Pending.resize(at + 1);
}

void TOrvelCssTokenListBuilder::AddOpenerOrCloser(const TOrvelCssTokenRecord& record) {
  const int32_t kind = record.Kind;
  if (!OpenValues.empty()) {
    // While flat openers are outstanding, a closer pairs with the last one and stays flat.
    // Otherwise a closer that matches the innermost open value closes it. Any other closer falls
    // through: it opens nothing, so it is kept as a plain token.
    if (FlatClosers.empty()) {
      if (kind == CloserOf(Pending[OpenValues.back()].Kind)) {
        Close();
        return;
      }
    } else if (kind == FlatClosers.back()) {
      FlatClosers.pop_back();
      Pending.push_back(record);
      return;
    }
  }
  const char closer = CloserOpenedByCssToken(kind);
  if (closer == 0) {
    Pending.push_back(record);
  } else if (OpenValues.size() >= static_cast<size_t>(kMaxCssNestingDepth)) {
    // Beyond the depth limit openers stay flat; their closers pair up with them, not with the block.
    FlatClosers.push_back(closer);
    Pending.push_back(record);
  } else {
    const bool stripInside = kind == '{' && (Flags & kCssStripDeclarationWhitespace) != 0 && StripFromDepth == 0 &&
                             OpensQualifiedRuleBlock();
    TOrvelCssTokenRecord value = record;
    // A function token becomes ctkFunctionValue and keeps its name as Value; '(' becomes
    // ctkParenBlock, with an empty Value.
    value.Kind = static_cast<int16_t>(kind == ctkFunction ? ctkFunctionValue : -100 - kind);
    value.TextStart = 0;  // the children's run, set by Close
    value.TextLength = 0;
    if (kind != ctkFunction) value.ValueLength = 0;
    OpenRecord(value);
    // StripFromDepth is only set while it is 0. Blocks nested inside therefore stay stripped until
    // this block closes, and AddFlat drops their whitespace too.
    if (stripInside) StripFromDepth = OpenValues.size();
  }
}

bool TOrvelCssTokenListBuilder::OpensQualifiedRuleBlock() const {
  // The rule began after the last ";" or built block at this depth. Each token is looked at once:
  // the block about to be opened ends the next search.
  const size_t levelStart = OpenValues.empty() ? 0 : OpenValues.back() + 1;
  size_t ruleStart = Pending.size();
  // Scans back to the last ';' or built brace block at this depth. In "a{} @media x {" the scan
  // stops after "{}", and the first remaining token is an at-keyword, so the result is false.
  while (ruleStart > levelStart && Pending[ruleStart - 1].Kind != ';' && Pending[ruleStart - 1].Kind != ctkBraceBlock) {
    --ruleStart;
  }
  for (size_t i = ruleStart; i < Pending.size(); ++i) {
    const int32_t kind = Pending[i].Kind;
    if (kind != ctkWhitespace && kind != ctkCdo && kind != ctkCdc) return kind != ctkAtKeyword;
  }
  // With no rule tokens before the "{", or only whitespace and CDO/CDC, the block counts as a
  // qualified rule's.
  return true;
}

TOrvelCssTokenList TOrvelCssTokenListBuilder::Finish() {
  while (!OpenValues.empty()) Close();
  // Clears the state of a half-built list so that the builder can start again.
  StripFromDepth = 0;
  FlatClosers.clear();
  TOrvelCssTokenStore& store = Target();
  const uint32_t root = store.AddTopLevelRun(std::move(Pending));
  // A moved-from vector is left valid but unspecified, so Pending is reset explicitly.
  Pending = {};
  const TOrvelCssTokenSpan tokens = store.Run(root);
  // Store is moved out, so the next Target call makes a fresh store for the next list.
  return TOrvelCssTokenList(std::move(Store), tokens);
}

}  // namespace orvel
