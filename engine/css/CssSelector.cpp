/*
 * Parses CSS selector lists from tokens into chains of compound selectors and works out their
 * specificity. ParseSelectorList cuts the tokens at top-level commas and runs a TSelectorReader
 * over each part. The reader takes compounds left to right and wraps each new one around the chain
 * so far, so the root of a chain holds the rightmost compound and Left leads to what precedes it.
 * Functional pseudo-classes recurse into ParseSelectorList and ParseAnPlusB. After parsing,
 * CalcSpecificity fills each link's Specificity, and HasCondition and TestsPseudoClassOnOthers
 * walk the chain from right to left.
 */
#include "engine/css/CssSelector.h"

#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/css/CssKeywords.h"
#include "engine/css/CssValueReaders.h"

#include <algorithm>
#include <array>
#include <limits>

namespace orvel {
namespace {

// A complex selector longer than this is invalid: matching walks the chain recursively, and
// nothing real comes near it.
constexpr int32_t kMaxCompoundsPerSelector = 1024;

// The HTML attributes whose values compare ignoring ASCII case unless the selector says "s".
constexpr std::array<std::string_view, 46> kCaseInsensitiveAttributes = {
    "accept",   "accept-charset", "align",    "alink",      "axis",   "bgcolor",  "charset",   "checked",  "clear",
    "codetype", "color",          "compact",  "declare",    "defer",  "dir",      "direction", "disabled", "enctype",
    "face",     "frame",          "hreflang", "http-equiv", "lang",   "language", "link",      "media",    "method",
    "multiple", "nohref",         "noresize", "noshade",    "nowrap", "readonly", "rel",       "rev",      "rules",
    "scope",    "scrolling",      "selected", "shape",      "target", "text",     "type",      "valign",   "valuetype",
    "vlink"};
// binary_search in ReadAttribute needs the list sorted; this assertion stops an out-of-order entry
// at compile time.
static_assert(std::is_sorted(kCaseInsensitiveAttributes.begin(), kCaseInsensitiveAttributes.end()));

// The pseudo-classes written without arguments that selectors accept.
constexpr std::array<std::string_view, 22> kPseudoClasses = {
    "any-link",    "link",       "visited",       "local-link",    "target",       "target-within", "scope", "hover",
    "active",      "focus",      "focus-visible", "focus-within",  "checked",      "disabled",      "root",  "empty",
    "first-child", "last-child", "only-child",    "first-of-type", "last-of-type", "only-of-type"};

bool IsIdentOrStar(TOrvelCssToken token) { return token.Kind() == ctkIdent || token.Kind() == '*'; }

int32_t NameIdOf(TOrvelCssToken identOrStar) {
  // The universal name maps to its own id, StarNameId, so a star tag or namespace is never
  // interned as text.
  return identOrStar.Kind() == '*' ? StarNameId : InternName(identOrStar.Value());
}

// An optionally signed decimal integer filling the whole text and fitting in 32 bits.
bool ReadInteger(std::string_view text, int32_t& value) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  // At most one leading sign is taken, so +-5 fails on the '-' as a non-digit.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
  // An empty text or a lone sign has no digits and fails.
  if (i == text.size()) return false;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // Capping the magnitude at 2^31 lets -2147483648 through and keeps a long run of digits from
    // overflowing the int64.
    if (magnitude > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  const int64_t result = negative ? -magnitude : magnitude;
  // A positive 2147483648 passes the cap above but is refused here.
  if (result > std::numeric_limits<int32_t>::max()) return false;
  value = static_cast<int32_t>(result);
  return true;
}

// Reads one complex selector from the tokens of one comma-separated part.
class TSelectorReader {
 public:
  TSelectorReader(TOrvelCssTokenSpan tokens, bool quirks) : Tokens(tokens), Quirks(quirks) {}

  // The selector when the whole part is one valid complex selector; null otherwise.
  std::unique_ptr<TOrvelCssSelector> ReadComplex() {
    SkipWhitespace();
    auto selector = std::make_unique<TOrvelCssSelector>();
    // The first compound may not be empty, so a leading combinator, as in > a, refuses the part.
    if (!ReadCompound(selector->Right)) return nullptr;
    for (int32_t compounds = 1;; ++compounds) {
      const bool skipped = SkipWhitespace();
      int32_t combinator = 0;
      const int32_t kind = Peek().Kind();
      // An explicit combinator may have whitespace on either side; whitespace alone means
      // descendant.
      if (kind == kCombinatorChild || kind == kCombinatorNextSibling || kind == kCombinatorSubsequentSibling) {
        combinator = kind;
        ++Index;
        SkipWhitespace();
      } else if (skipped) {
        combinator = kCombinatorDescendant;
      }
      // At the end, trailing whitespace is accepted, but a trailing explicit combinator, as in a
      // >, refuses the part.
      if (AtEnd()) return combinator == 0 || combinator == kCombinatorDescendant ? std::move(selector) : nullptr;
      // Combinator 0 here means the compound stopped on a token it could not read, as in
      // a:unknown, so the part is refused; the count caps the chain at kMaxCompoundsPerSelector.
      if (combinator == 0 || compounds == kMaxCompoundsPerSelector) return nullptr;
      auto next = std::make_unique<TOrvelCssSelector>();
      if (!ReadCompound(next->Right)) return nullptr;
      // The new link wraps the chain so far: its Right is the latest compound and its Left
      // everything before it, so the root ends up holding the subject.
      next->Left = std::move(selector);
      next->Combinator = combinator;
      selector = std::move(next);
    }
  }

 private:
  TOrvelCssToken Peek(size_t ahead = 0) const {
    // Past the end a default token is returned, so lookahead can run off the part without bounds
    // checks.
    return Index + ahead < Tokens.size() ? Tokens[Index + ahead] : TOrvelCssToken();
  }
  bool AtEnd() const { return Index >= Tokens.size(); }
  bool SkipWhitespace() {
    const size_t start = Index;
    while (Peek().Kind() == ctkWhitespace) ++Index;
    return Index != start;
  }

  bool ReadCompound(TOrvelCompoundSelector& compound) {
    const bool hasType = ReadTypeSelector(compound);
    // Subclass conditions come first and pseudo-elements must follow them, each optionally
    // followed by pseudo-classes; a:hover::before is read whole, while ::before.x stops at the
    // class.
    while (ReadSubclassSelector(compound.Conditions)) {
    }
    while (ReadPseudoElement(compound.Conditions)) {
      while (ReadPseudoClass(compound.Conditions)) {
      }
    }
    // A compound with neither a type nor a condition consumed nothing, which callers treat as
    // failure.
    return hasType || !compound.Conditions.empty();
  }

  // [prefix "|"] (ident | "*"), the prefix being "" (a lone "|"), an ident or "*".
  bool ReadTypeSelector(TOrvelCompoundSelector& compound) {
    const TOrvelCssToken first = Peek();
    // "|a" sets the empty namespace id; "ns|a" and "*|a" are handled below with the prefix's id.
    if (first.Kind() == '|' && IsIdentOrStar(Peek(1))) {
      compound.NamespaceId = EmptyNameId;
      compound.TagId = NameIdOf(Peek(1));
      Index += 2;
      return true;
    }
    if (!IsIdentOrStar(first)) return false;
    if (Peek(1).Kind() == '|' && IsIdentOrStar(Peek(2))) {
      compound.NamespaceId = NameIdOf(first);
      compound.TagId = NameIdOf(Peek(2));
      Index += 3;
      return true;
    }
    // Without a bar only the tag is set, and NamespaceId keeps what the compound's constructor
    // gave it.
    compound.TagId = NameIdOf(first);
    ++Index;
    return true;
  }

  // An id, class, attribute or pseudo-class condition; false (nothing read) when the next tokens
  // are none, or an invalid one, which ends the compound.
  bool ReadSubclassSelector(std::vector<TOrvelAttrSelector>& conditions) {
    const TOrvelCssToken token = Peek();
    switch (token.Kind()) {
      case ctkHash:
        // A hash that is not an id hash ends the compound without being consumed.
        if (!token.IsIdHash()) return false;
        AddNamed(conditions, askId, token.Value());
        ++Index;
        return true;
      case '.':
        if (Peek(1).Kind() != ctkIdent) return false;
        AddNamed(conditions, askClass, Peek(1).Value());
        Index += 2;
        return true;
      case ctkBracketBlock:
        if (!ReadAttribute(token.Children(), conditions)) return false;
        ++Index;
        return true;
      case ':':
        // A ':' not followed by a known pseudo-class is left unread here, so ReadCompound can
        // still try it as a pseudo-element (:before, ::after).
        return ReadPseudoClass(conditions);
      default:
        return false;
    }
  }

  // A class or id condition; its text lower-cased in quirks mode.
  void AddNamed(std::vector<TOrvelAttrSelector>& conditions, TOrvelAttrSelectorKind kind, std::string_view text) {
    TOrvelAttrSelector& condition = conditions.emplace_back(kind, text);
    // The condition is built with the text as its name; Value holds the text to match, lowered in
    // quirks mode, so .Foo is stored as foo.
    condition.Value = Quirks ? AsciiLowerCase(text) : std::string(text);
  }

  // The contents of a [ ] block: name, or name, operator, value and an optional "i" or "s" flag.
  bool ReadAttribute(TOrvelCssTokenSpan contents, std::vector<TOrvelAttrSelector>& conditions) const {
    size_t i = 0;
    const auto at = [&contents](size_t index) { return index < contents.size() ? contents[index] : TOrvelCssToken(); };
    const auto skipWhitespace = [&] {
      while (at(i).Kind() == ctkWhitespace) ++i;
    };
    skipWhitespace();
    int32_t namespaceId = EmptyNameId;
    // "|name" keeps namespaceId as EmptyNameId; "ns|name" and "*|name" take the prefix's id.
    if (at(i).Kind() == '|' && at(i + 1).Kind() == ctkIdent) {
      ++i;
    } else if (IsIdentOrStar(at(i)) && at(i + 1).Kind() == '|' && at(i + 2).Kind() == ctkIdent) {
      namespaceId = NameIdOf(at(i));
      i += 2;
    }
    // Without an ident after it, the "prefix" was the name itself ([lang|=en]).
    if (at(i).Kind() != ctkIdent) return false;
    const std::string_view name = at(i).Value();
    ++i;
    skipWhitespace();
    TOrvelAttrSelector condition(askAttribute, name);
    condition.NamespaceId = namespaceId;
    // With nothing after the name, the condition tests only presence and keeps its default
    // operator.
    if (i < contents.size()) {
      const int32_t op = at(i).Kind();
      if (op == '=') {
        ++i;
      } else if ((op == '~' || op == '|' || op == '^' || op == '$' || op == '*') && at(i + 1).Kind() == '=') {
        i += 2;
      } else {
        return false;
      }
      condition.Operator = op;
      skipWhitespace();
      const TOrvelCssToken value = at(i);
      // The value must be a string or an ident, so a number token is refused.
      if (value.Kind() != ctkString && value.Kind() != ctkIdent) return false;
      ++i;
      skipWhitespace();
      int32_t caseFlag = 0;  // 'i', 's' or none
      if (at(i).Kind() == ctkIdent) {
        if (IsCssIdent(at(i), "i")) {
          caseFlag = 'i';
        } else if (IsCssIdent(at(i), "s")) {
          caseFlag = 's';
        } else {
          return false;
        }
        ++i;
        skipWhitespace();
      }
      // Anything left after the value and flag, such as a second value, refuses the block.
      if (i < contents.size()) return false;
      // The i flag forces case-insensitive matching and s forces case-sensitive; with no flag, the
      // listed HTML attributes ignore case, so [type=Text] is stored with value text.
      condition.CaseInsensitive =
          caseFlag == 'i' ||
          (caseFlag == 0 && std::binary_search(kCaseInsensitiveAttributes.begin(), kCaseInsensitiveAttributes.end(),
                                               std::string_view(NameOfId(condition.NameId))));
      condition.Value = condition.CaseInsensitive ? AsciiLowerCase(value.Value()) : std::string(value.Value());
    }
    conditions.push_back(std::move(condition));
    return true;
  }

  // ":" and a supported pseudo-class name or function; false (nothing read) otherwise.
  bool ReadPseudoClass(std::vector<TOrvelAttrSelector>& conditions) {
    if (Peek().Kind() != ':') return false;
    const TOrvelCssToken token = Peek(1);
    if (token.Kind() == ctkIdent) {
      const int32_t known = FindCssKeyword(token, kPseudoClasses);
      if (known < 0) return false;
      // The condition is named by the list's entry, not by the token's own text.
      conditions.emplace_back(askPseudoClass, kPseudoClasses[static_cast<size_t>(known)]);
    } else if (token.Kind() == ctkFunctionValue) {
      TOrvelAttrSelector condition(askPseudoClass, token.Value());
      if (!ReadPseudoClassArguments(condition, token.Children())) return false;
      conditions.push_back(std::move(condition));
    } else {
      return false;
    }
    // Both the colon and the name or function token are consumed.
    Index += 2;
    return true;
  }

  bool ReadPseudoClassArguments(TOrvelAttrSelector& condition, TOrvelCssTokenSpan arguments) const {
    switch (condition.NameId) {
      case osid_nth_child:
      case osid_nth_last_child: {
        // In nth-child(An+B of S), the tokens before the first "of" ident are An+B and those after
        // it form a forgiving list without pseudo-elements; without "of", nthCount covers the
        // whole span.
        const auto of = std::find_if(arguments.begin(), arguments.end(),
                                     [](TOrvelCssToken token) { return IsCssIdent(token, "of"); });
        const auto nthCount = static_cast<size_t>(of - arguments.begin());
        if (of != arguments.end()) {
          condition.Selectors = ParseSelectorList(arguments.subspan(nthCount + 1),
                                                  kSelectorListForgiving | kSelectorNoPseudoElements, Quirks);
        }
        return ReadNth(condition, arguments.subspan(0, nthCount));
      }
      case osid_nth_of_type:
      case osid_nth_last_of_type:
        return ReadNth(condition, arguments);
      case osid_is:
        // is() is forgiving and succeeds even when every selector in it is invalid and the list
        // ends up empty.
        condition.Selectors = ParseSelectorList(arguments, kSelectorListForgiving | kSelectorNoPseudoElements, Quirks);
        return true;
      case osid_not:
        // not() is not forgiving: one invalid selector empties the list, and the empty list
        // refuses the pseudo-class.
        condition.Selectors = ParseSelectorList(arguments, kSelectorNoPseudoElements, Quirks);
        return !condition.Selectors.empty();
      case osid_lang:
        // lang() keeps its arguments as serialized text for the matcher.
        condition.Value = SerializeCssTokens(arguments, 0, -1, false);
        return true;
      default:
        return false;
    }
  }

  static bool ReadNth(TOrvelAttrSelector& condition, TOrvelCssTokenSpan arguments) {
    // The tokens are serialized back to text so that one parser handles every spelling; A and B
    // are written even when the result is invalid.
    const TOrvelAnPlusB nth = ParseAnPlusB(SerializeCssTokens(arguments, 0, -1, false));
    condition.NthA = nth.A;
    condition.NthB = nth.B;
    return nth.Valid;
  }

  // "::" or ":" and before or after.
  bool ReadPseudoElement(std::vector<TOrvelAttrSelector>& conditions) {
    if (Peek().Kind() != ':') return false;
    // Both "::after" and ":after" are accepted; nameAt is where the name lies, so Index moves by 3
    // or by 2.
    const size_t nameAt = Peek(1).Kind() == ':' ? 2 : 1;
    const TOrvelCssToken name = Peek(nameAt);
    const bool before = IsCssIdent(name, "before");
    // Only before and after are recognised; any other name leaves the tokens unread and ends the
    // compound.
    if (!before && !IsCssIdent(name, "after")) return false;
    conditions.emplace_back(askPseudoElement, before ? "before" : "after");
    Index += nameAt + 1;
    return true;
  }

  TOrvelCssTokenSpan Tokens;  // the part being read; the caller keeps it alive
  // Passed on to nested selector lists, so their class and id values are lowered the same way.
  bool Quirks;
  size_t Index = 0;
};

}  // namespace

int32_t CompareSpecificity(const TOrvelSpecificity& a, const TOrvelSpecificity& b) {
  // Compares ids, then classes, then types; the sign orders the two, so (0,2,0) against (1,0,0)
  // gives -1.
  if (a.Ids != b.Ids) return a.Ids - b.Ids;
  if (a.Classes != b.Classes) return a.Classes - b.Classes;
  return a.Types - b.Types;
}

TOrvelAnPlusB ParseAnPlusB(std::string_view argument) {
  // Whitespace around the argument and letter case make no difference.
  const std::string text = AsciiLowerCase(TrimChars(argument, kHtmlWhitespace));
  TOrvelAnPlusB result;
  if (text == "even" || text == "odd") {
    result.A = 2;
    // even is read as 2n and odd as 2n+1.
    result.B = text == "odd" ? 1 : 0;
    result.Valid = true;
    return result;
  }
  const size_t n = text.find('n');
  if (n == std::string::npos) {
    // Without n the argument is b alone, such as 5 or -3, and A keeps its default.
    result.Valid = ReadInteger(text, result.B);
    return result;
  }
  const std::string_view a = std::string_view(text).substr(0, n);
  // A bare n or +n gives A 1 and -n gives -1; otherwise the text before n must be an integer, so
  // "2 n" with a space fails.
  if (a.empty() || a == "+") {
    result.A = 1;
  } else if (a == "-") {
    result.A = -1;
  } else if (!ReadInteger(a, result.A)) {
    return result;
  }
  // After "n": nothing, or a sign, optional white space and the digits of b.
  const std::string b = TrimChars(std::string_view(text).substr(n + 1), kHtmlWhitespace);
  if (b.empty()) {
    result.Valid = true;
    return result;
  }
  // b must start with a sign, so 2n5 is refused.
  if (b[0] != '+' && b[0] != '-') return result;
  const size_t digits = b.find_first_not_of(kHtmlWhitespace, 1);
  // Whitespace may separate the sign from the digits, but a second sign may not follow it, so
  // 2n+-1 fails.
  if (digits == std::string::npos || b[digits] == '+' || b[digits] == '-') return result;
  // The sign is joined back to the digits for ReadInteger; -n + 3 gives A -1 and the b text "+ 3",
  // read as +3, so B is 3.
  result.Valid = ReadInteger(b[0] + b.substr(digits), result.B);
  return result;
}

TOrvelAttrSelector::TOrvelAttrSelector(TOrvelAttrSelectorKind kind, std::string_view name)
    : Kind(kind), NamespaceId(EmptyNameId), NameId(InternName(name)) {}

// A compound without a type selector stays universal (StarNameId), which CalcSpecificity counts as
// no type.
TOrvelCompoundSelector::TOrvelCompoundSelector() : NamespaceId(EmptyNameId), TagId(StarNameId) {}

// Each step moves the next link out before the current one is destroyed, so every destroyed link
// has a null Left and frees no chain of its own.
TOrvelCssSelector::~TOrvelCssSelector() {
  // Take the chain apart link by link, so that a long selector is not freed by deep recursion.
  std::unique_ptr<TOrvelCssSelector> left = std::move(Left);
  while (left) left = std::move(left->Left);
}

// Walks every link of the chain but not the nested lists of is(), not() or nth-child(); an empty
// name matches any condition of the kind, and names compare ignoring ASCII case.
bool TOrvelCssSelector::HasCondition(TOrvelAttrSelectorKind kind, std::string_view name) const {
  for (const TOrvelCssSelector* part = this; part != nullptr; part = part->Left.get()) {
    for (const TOrvelAttrSelector& condition : part->Right.Conditions) {
      if (condition.Kind == kind && (name.empty() || AsciiSameText(NameOfId(condition.NameId), name))) return true;
    }
  }
  return false;
}

bool TOrvelCssSelector::TestsPseudoClassOnOthers(int32_t pseudoClassId, bool onSubject) const {
  // The recursion follows the nesting of is(), not() and nth-child(), bounded as their parse is by
  // the nesting of the tokens.
  bool subject = onSubject;
  // subject holds only for the root link, the rightmost compound, and only when the caller says
  // that link is the subject; each link to its left is another element.
  for (const TOrvelCssSelector* part = this; part != nullptr; part = part->Left.get(), subject = false) {
    for (const TOrvelAttrSelector& condition : part->Right.Conditions) {
      if (condition.Kind != askPseudoClass) continue;
      // A match on the subject itself does not count: with onSubject true, a:hover b returns true
      // for the hover on a, while b:hover alone returns false.
      if (condition.NameId == pseudoClassId && !subject) return true;
      // is() and not() on the subject still test the subject, so their lists keep the flag; the
      // lists of nth-child() and nth-last-child() are matched against siblings and count as other
      // elements.
      const bool sameElement = subject && condition.NameId != osid_nth_child && condition.NameId != osid_nth_last_child;
      for (const std::unique_ptr<TOrvelCssSelector>& inner : condition.Selectors) {
        if (inner->TestsPseudoClassOnOthers(pseudoClassId, sameElement)) return true;
      }
    }
  }
  return false;
}

TOrvelCssSelectorList ParseSelectorList(TOrvelCssTokenSpan tokens, uint32_t flags, bool quirks) {
  TOrvelCssSelectorList selectors;
  // The parts between top-level commas, read in place.
  for (size_t start = 0; start <= tokens.size();) {
    size_t end = start;
    while (end < tokens.size() && tokens[end].Kind() != ',') ++end;
    const TOrvelCssTokenSpan part = tokens.subspan(start, end - start);
    start = end + 1;
    auto selector = TSelectorReader(part, quirks).ReadComplex();
    // Under kSelectorNoPseudoElements, a selector with a pseudo-element anywhere in its chain
    // counts as invalid.
    if (selector && (flags & kSelectorNoPseudoElements) != 0 && selector->HasCondition(askPseudoElement)) {
      selector.reset();
    }
    if (selector) {
      selectors.push_back(std::move(selector));
    } else if ((flags & kSelectorListForgiving) == 0) {
      selectors.clear();
      break;
    }
  }
  return selectors;
}

void CalcSpecificity(TOrvelCssSelector& selector) {
  // Every part of the chain gets the specificity of itself and all that lies left of it: the
  // total first, then each part's own counters taken off on the way left.
  const auto own = [](const TOrvelCssSelector& part) {
    TOrvelSpecificity counters;
    // Only a named tag counts as a type; the universal StarNameId adds nothing.
    counters.Types = part.Right.TagId != StarNameId ? 1 : 0;
    // Every non-id condition, including attributes, pseudo-classes and pseudo-elements, counts as
    // a class; nested selector lists are not looked into.
    for (const TOrvelAttrSelector& condition : part.Right.Conditions) {
      (condition.Kind == askId ? counters.Ids : counters.Classes) += 1;
    }
    return counters;
  };
  TOrvelSpecificity remaining;
  // The first pass totals the counters of the whole chain.
  for (const TOrvelCssSelector* part = &selector; part != nullptr; part = part->Left.get()) remaining.Add(own(*part));
  for (TOrvelCssSelector* part = &selector; part != nullptr; part = part->Left.get()) {
    part->Specificity = remaining;
    const TOrvelSpecificity counters = own(*part);
    // Example: div#a .b has root .b (0,1,0) and left link div#a (1,0,1); the root gets (1,1,1),
    // and after .b's counters come off, the left link gets (1,0,1).
    remaining.Add({-counters.Ids, -counters.Classes, -counters.Types});
  }
}

}  // namespace orvel
