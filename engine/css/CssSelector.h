#pragma once
// Orvel.CssSelector: the parsed form of CSS selectors and the parser that builds it from component
// values. Style sheets parse the prelude of every style rule into a selector list and give each
// selector its specificity, source order, declarations and media conditions; document queries
// parse their selector lists here too. Matching belongs to the element with tag, which walks the
// structures below.
//
// A complex selector is stored from its rightmost compound leftwards: `Right` is the compound that
// the element itself must match, `Left` the selector for everything before the combinator.
#include "engine/css/CssParser.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

class TOrvelStyle;               // declared values of a rule; owned by the style sheet
class TOrvelMediaQueryListList;  // the media conditions of a rule; owned by the style sheet
class TOrvelCssSelector;
using TOrvelCssSelectorList = std::vector<std::unique_ptr<TOrvelCssSelector>>;

enum TOrvelAttrSelectorKind : uint8_t {
  askClass = 0,
  askId = 1,
  askAttribute = 2,
  askPseudoClass = 3,
  askPseudoElement = 4,
};

// Flags of ParseSelectorList. Style rules and document queries pass 0.
inline constexpr uint32_t kSelectorListForgiving = 1;     // invalid selectors are left out, not fatal
inline constexpr uint32_t kSelectorNoPseudoElements = 2;  // a selector with a pseudo-element is invalid

// Values of TOrvelCssSelector::Combinator: the character codes of the combinators.
inline constexpr int32_t kCombinatorDescendant = ' ';
inline constexpr int32_t kCombinatorChild = '>';
inline constexpr int32_t kCombinatorNextSibling = '+';
inline constexpr int32_t kCombinatorSubsequentSibling = '~';

// Compared counter by counter in declaration order.
struct TOrvelSpecificity {
  int32_t Ids = 0;
  int32_t Classes = 0;
  int32_t Types = 0;

  void Add(const TOrvelSpecificity& other) {
    Ids += other.Ids;
    Classes += other.Classes;
    Types += other.Types;
  }
};

// Negative, 0 or positive by the first counter that differs (Ids, then Classes, then Types).
int32_t CompareSpecificity(const TOrvelSpecificity& a, const TOrvelSpecificity& b);

struct TOrvelAnPlusB {
  int32_t A = 0;
  int32_t B = 0;
  bool Valid = false;
};

// The a and b of an nth pseudo-class from its argument text: "even", "odd", "an+b" with the usual
// omissions ("n", "-n+3", "5"), ASCII case-insensitive, white space allowed around the text and
// after the sign of b. Integers must fit in 32 bits; anything else is not Valid.
TOrvelAnPlusB ParseAnPlusB(std::string_view text);

// One condition of a compound selector: a class, an id, an attribute test, a pseudo-class or a
// pseudo-element.
class TOrvelAttrSelector {
 public:
  // Attribute operators (Operator): the code of the operator's first character; 0 tests presence.
  static constexpr int32_t kPresence = 0;
  static constexpr int32_t kEquals = '=';
  static constexpr int32_t kIncludesWord = '~';
  static constexpr int32_t kDashMatch = '|';
  static constexpr int32_t kPrefix = '^';
  static constexpr int32_t kSuffix = '$';
  static constexpr int32_t kSubstring = '*';

  // NameId is the interned name, NamespaceId the empty-name id, everything else zero or empty.
  TOrvelAttrSelector(TOrvelAttrSelectorKind kind, std::string_view name);

  TOrvelAttrSelectorKind Kind;
  int32_t NamespaceId;  // attributes: the namespace prefix's id (EmptyNameId none, StarNameId any)
  int32_t NameId;       // the class or id text, attribute name or pseudo name, interned
  // Classes and ids: their text (lower-cased in quirks mode). Attributes: the value compared
  // (lower-cased when CaseInsensitive). lang(): its argument as written.
  std::string Value;
  int32_t Operator = kPresence;  // attributes only
  bool CaseInsensitive = false;  // attribute values compare ignoring ASCII case
  // The argument of is() and not(), and the "of" selectors of nth-child() and nth-last-child();
  // empty when there are none.
  TOrvelCssSelectorList Selectors;
  int32_t NthA = 0;  // the a and b of an nth pseudo-class
  int32_t NthB = 0;
};

// A type selector (or none) and its conditions, in source order.
class TOrvelCompoundSelector {
 public:
  int32_t NamespaceId;  // the namespace prefix's id; EmptyNameId when none
  int32_t TagId;        // the type selector's id; StarNameId for "*" and for a compound without a type
  std::vector<TOrvelAttrSelector> Conditions;

  TOrvelCompoundSelector();
};

// One complex selector.
class TOrvelCssSelector {
 public:
  TOrvelCssSelector() = default;
  TOrvelCssSelector(const TOrvelCssSelector&) = delete;
  TOrvelCssSelector& operator=(const TOrvelCssSelector&) = delete;
  ~TOrvelCssSelector();  // frees the Left chain without recursion

  TOrvelSpecificity Specificity;                    // set by CalcSpecificity when a style rule adds the selector
  int32_t Order = 0;                                // source order within its style sheet, given when the sheet adds it
  std::unique_ptr<TOrvelCssSelector> Left;          // everything left of the combinator; null for the leftmost compound
  TOrvelCompoundSelector Right;                     // the rightmost compound
  int32_t Combinator = kCombinatorDescendant;       // how Left relates to Right
  const TOrvelStyle* Style = nullptr;               // the rule's declarations; null for query selectors
  const TOrvelMediaQueryListList* Media = nullptr;  // the rule's media conditions; null when unconditional

  // True when some compound of the chain has a condition of the kind whose name (when name is not
  // empty) equals name, ignoring ASCII case.
  bool HasCondition(TOrvelAttrSelectorKind kind, std::string_view name = {}) const;
  // True when a compound of the chain tests the pseudo-class (its id) on another element than the
  // one the selector styles: left of a combinator, or inside the selectors of nth-child() and
  // nth-last-child(), which test the siblings (is() and not() test the element of their compound).
  // A change of that state on one element may then restyle its siblings and their subtrees.
  bool TestsPseudoClassOnOthers(int32_t pseudoClassId) const { return TestsPseudoClassOnOthers(pseudoClassId, true); }

 private:
  // onSubject: the rightmost compound stands for the element the outermost selector styles.
  bool TestsPseudoClassOnOthers(int32_t pseudoClassId, bool onSubject) const;
};

// A selector that matched an element, and whether its declarations are applied to it. The element
// owns these; the selector belongs to its style sheet.
class TOrvelUsedSelector {
 public:
  TOrvelUsedSelector(const TOrvelCssSelector* selector, bool used, bool viaOwner = false)
      : Selector(selector), Used(used), ViaOwner(viaOwner) {}

  const TOrvelCssSelector* Selector;
  bool Used;
  // On a ::before/::after element: a rule of its owner that targets it ("p::before"), matched
  // against the owner. Such rules sit among the element's own in cascade order.
  bool ViaOwner;
};

// The selectors of a comma-separated list of component values; the whitespace tokens must still
// be there (they are the descendant combinator). Without kSelectorListForgiving one invalid
// selector empties the list. Quirks lower-cases id and class texts. The input is not changed.
TOrvelCssSelectorList ParseSelectorList(TOrvelCssTokenSpan tokens, uint32_t flags, bool quirks);

// The specificity of the whole chain, stored in its Specificity: types count the compounds with a
// type selector, ids the id conditions, classes every other condition (pseudo-classes with
// selector arguments count once, whatever their arguments).
void CalcSpecificity(TOrvelCssSelector& selector);

}  // namespace orvel
