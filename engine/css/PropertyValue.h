#pragma once
// Orvel.Style, the declared value: what one declaration of one property stored in a TOrvelStyle.
//
// A value has a kind and the payload of that kind. Lists and strings never change once stored, so
// the copies of a value share them (the cascade copies a rule's values into every element it
// matches): the last copy to go frees them, and nothing is freed by hand. A raw token value
// (pvkTokens) holds a TOrvelCssTokenList of its own: the parsers store CloneCssTokens copies, so a
// value never keeps a whole style sheet's tokens alive, and copies of the value share that small
// immutable list.
//
// The readers answer the payload of their own kind and a zero, empty or default value for any
// other kind, so a caller may read without testing the kind first when zero is what it wants.
// References and views that they hand out live as long as the value stays unchanged.
#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/CssLength.h"
#include "engine/base/WebColor.h"
#include "engine/css/CssTokenList.h"

namespace orvel {

enum TOrvelPropertyValueKind : uint8_t {
  pvkNone = 0,        // no value
  pvkInherit = 1,     // "inherit"
  pvkKeyword = 2,     // a keyword index into the property's keyword list, or an integer or bit set
  pvkIntList = 3,     // one keyword index per background layer
  pvkLength = 4,      // a length, percentage, plain number or keyword-valued size
  pvkLengthList = 5,  // background positions per layer, grid track lists
  pvkNumber = 6,      // opacity, flex factors, aspect ratio
  pvkColor = 7,
  pvkString = 8,
  pvkStringList = 9,  // counter names and numbers
  pvkSizeList = 10,   // background sizes per layer
  pvkTokens = 11,     // raw tokens: a custom property, a value waiting for var() or for calc() metrics
};

// An immutable payload that the copies of a value share, with a count of its holders (atomic: a
// process's user-agent sheet is read by every document).
template <class T>
class TOrvelSharedPayload {
 public:
  using TValue = T;
  explicit TOrvelSharedPayload(T value) : FBox(new TBox{std::move(value)}) {}
  TOrvelSharedPayload(const TOrvelSharedPayload& other) noexcept : FBox(other.FBox) {
    FBox->Holders.fetch_add(1, std::memory_order_relaxed);
  }
  TOrvelSharedPayload(TOrvelSharedPayload&& other) noexcept : FBox(std::exchange(other.FBox, nullptr)) {}
  TOrvelSharedPayload& operator=(TOrvelSharedPayload other) noexcept {
    std::swap(FBox, other.FBox);
    return *this;
  }
  ~TOrvelSharedPayload() {
    if (FBox != nullptr && FBox->Holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete FBox;
  }

  const T& Get() const { return FBox->Value; }

 private:
  struct TBox {
    T Value;
    std::atomic<uint32_t> Holders{1};
  };
  TBox* FBox;
};

class TOrvelPropertyValue {
 public:
  TOrvelPropertyValue() = default;  // pvkNone, not important

  TOrvelPropertyValueKind Kind() const { return static_cast<TOrvelPropertyValueKind>(Payload.index()); }
  bool Important() const { return FImportant; }  // declared with !important
  // A raw value (pvkTokens) that holds var() somewhere; it is parsed again once var() is substituted.
  bool HasVar() const { return FHasVar; }
  // A raw value (pvkTokens) whose calc() needs font or viewport metrics; parsed again with them.
  bool DeferredCalc() const { return FDeferredCalc; }
  // The payload owns no memory (a keyword, length, number, colour or none): the value's destructor
  // has nothing to do, and a block that frees many values may skip it.
  bool HoldsPlainPayload() const { return Payload.valueless_by_exception() || kPlainPayloads[Payload.index()]; }

  int32_t Keyword() const { return Get<kKeyword>(0); }
  float Number() const { return Get<kNumber>(0.0F); }
  TOrvelCssLength Length() const { return Get<kLength>(TOrvelCssLength()); }
  TOrvelWebColor Color() const { return Get<kColor>(TOrvelWebColor()); }
  const std::string& Text() const;
  std::span<const int32_t> IntList() const { return ListOf<kIntList>(); }
  std::span<const TOrvelCssLength> LengthList() const { return ListOf<kLengthList>(); }
  std::span<const std::string> StringList() const { return ListOf<kStringList>(); }
  std::span<const TOrvelCssSize> SizeList() const { return ListOf<kSizeList>(); }
  // The raw tokens, without whitespace tokens (see TOrvelStyle::ParseDeclarations).
  TOrvelCssTokenSpan Tokens() const;
  // The list behind Tokens; copying it is cheap and shares the immutable tokens.
  const TOrvelCssTokenList& TokenList() const;

  // Each setter replaces the whole value: kind, payload and flags.
  void Clear() { *this = TOrvelPropertyValue(); }
  void SetInherit(bool important) { Set<kInherit>(TInherit(), important); }
  void SetKeyword(int32_t index, bool important) { Set<kKeyword>(index, important); }
  void SetLength(const TOrvelCssLength& length, bool important) { Set<kLength>(length, important); }
  void SetNumber(float number, bool important) { Set<kNumber>(number, important); }
  void SetColor(const TOrvelWebColor& color, bool important) { Set<kColor>(color, important); }
  void SetString(std::string text, bool important) { Set<kString>(S<std::string>(std::move(text)), important); }
  void SetIntList(std::vector<int32_t> list, bool important) {
    Set<kIntList>(S<std::vector<int32_t>>(std::move(list)), important);
  }
  void SetLengthList(std::vector<TOrvelCssLength> list, bool important) {
    Set<kLengthList>(S<std::vector<TOrvelCssLength>>(std::move(list)), important);
  }
  void SetStringList(std::vector<std::string> list, bool important) {
    Set<kStringList>(S<std::vector<std::string>>(std::move(list)), important);
  }
  void SetSizeList(std::vector<TOrvelCssSize> list, bool important) {
    Set<kSizeList>(S<std::vector<TOrvelCssSize>>(std::move(list)), important);
  }
  // Tokens kept beyond the parse they came from should be a CloneCssTokens copy (see the file comment).
  void SetTokens(TOrvelCssTokenList tokens, bool important, bool hasVar, bool deferredCalc = false);

 private:
  struct TInherit {
    friend bool operator==(TInherit, TInherit) { return true; }
  };
  // The alternatives in the order of TOrvelPropertyValueKind, so the index is the kind.
  template <class T>
  using S = TOrvelSharedPayload<T>;
  using TPayload = std::variant<std::monostate, TInherit, int32_t, S<std::vector<int32_t>>, TOrvelCssLength,
                                S<std::vector<TOrvelCssLength>>, float, TOrvelWebColor, S<std::string>,
                                S<std::vector<std::string>>, S<std::vector<TOrvelCssSize>>, TOrvelCssTokenList>;
  static constexpr size_t kInherit = pvkInherit, kKeyword = pvkKeyword, kIntList = pvkIntList, kLength = pvkLength,
                          kLengthList = pvkLengthList, kNumber = pvkNumber, kColor = pvkColor, kString = pvkString,
                          kStringList = pvkStringList, kSizeList = pvkSizeList, kTokens = pvkTokens;
  static_assert(std::variant_size_v<TPayload> == pvkTokens + 1, "one alternative per kind");
  static constexpr auto kPlainPayloads = []<size_t... Kinds>(std::index_sequence<Kinds...>) {
    return std::array<bool, sizeof...(Kinds)>{
        std::is_trivially_destructible_v<std::variant_alternative_t<Kinds, TPayload>>...};
  }(std::make_index_sequence<std::variant_size_v<TPayload>>());

  template <size_t Kind, typename T>
  T Get(T otherwise) const {
    const auto* value = std::get_if<Kind>(&Payload);
    return value != nullptr ? *value : otherwise;
  }
  template <size_t Kind>
  auto ListOf() const -> std::span<const typename std::variant_alternative_t<Kind, TPayload>::TValue::value_type> {
    const auto* list = std::get_if<Kind>(&Payload);
    if (list == nullptr) return {};
    return list->Get();
  }
  template <size_t Kind, typename T>
  void Set(T&& payload, bool important) {
    Payload.emplace<Kind>(std::forward<T>(payload));
    FImportant = important;
    FHasVar = false;
    FDeferredCalc = false;
  }

  TPayload Payload;
  bool FImportant = false;
  bool FHasVar = false;
  bool FDeferredCalc = false;
};

}  // namespace orvel
