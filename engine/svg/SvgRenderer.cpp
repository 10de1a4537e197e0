/*
 * Resolves how each SVG element is styled and turns that into a drawing state. ParseStyleSheet
 * splits a style sheet into blocks and files each block under tag, class or tag.class keys.
 * Prepared builds a record for each element: the presentation values that apply (rule
 * declarations, then the style attribute, then presentation attributes where no declaration gives
 * one), plus display, mask, overflow, transform and outline; with the caches on it keeps that
 * record by element pointer. ApplyPresentation folds the record over the parent's state, and
 * ComputeState chains the two. TElementFrame opens and unwinds the renderer state around an
 * element, and Reset drops every cache and the document.
 */
#include "engine/svg/SvgRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/base/CacheSwitch.h"
#include "engine/base/StrUtils.h"
#include "engine/base/WorkCounters.h"
#include "engine/svg/SvgRendererInternal.h"
#include "engine/svg/SvgValues.h"

namespace orvel {
namespace {

using TDeclarationTable = std::unordered_map<std::string, std::string>;

// Calls visit(name, value) for every declaration of a declarations text, in order: pieces between
// semicolons (quotes and parentheses do not protect them) with a ":", name trimmed and lower-cased,
// value trimmed. "!important" stays part of the value.
template <typename Visit>
void ForEachDeclaration(std::string_view text, Visit&& visit) {
  size_t start = 0;
  // The loop runs while start <= size so that a last piece with no trailing semicolon is still
  // read. After the last piece, start becomes size + 1 and the loop ends. Empty text yields one
  // empty piece, which visits nothing.
  while (start <= text.size()) {
    // find returns npos when no semicolon remains, and the min turns that into the end of the
    // text.
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string_view piece = TrimSvgBlanks(text.substr(start, end - start));
    // Pieces without a colon are dropped, such as a stray word or the empty piece between two
    // semicolons. The first colon splits the piece, so "a:b:c" gives name a and value "b:c".
    const size_t colon = piece.find(':');
    if (colon != std::string_view::npos) {
      visit(AsciiLowerCase(TrimSvgBlanks(piece.substr(0, colon))), TrimSvgBlanks(piece.substr(colon + 1)));
    }
    start = end + 1;
  }
}

void ParseStyleDeclarations(TDeclarationTable& table, std::string_view text) {
  // A later declaration of the same name overwrites an earlier one, so the table keeps the last
  // value of each name.
  ForEachDeclaration(text, [&](std::string&& name, std::string_view value) { table[std::move(name)] = value; });
}

// Returns a view into the table, valid only while that table lives and is unchanged; an absent
// name gives an empty view.
std::string_view LookupDeclaration(const TDeclarationTable& table, std::string_view name) {
  const auto found = table.find(std::string(name));
  return found == table.end() ? std::string_view() : std::string_view(found->second);
}

// The first family of a font-family list, quotes removed.
std::string FirstFontFamily(std::string_view text) {
  // Quotes are removed everywhere before the comma is looked for, so "'Open Sans', serif" gives
  // Open Sans. A list with no comma comes back whole, without trimming.
  std::string unquoted;
  for (char c : text) {
    if (c != '\'' && c != '"') unquoted += c;
  }
  const size_t comma = unquoted.find(',');
  if (comma == std::string::npos) return unquoted;
  return std::string(TrimSvgBlanks(std::string_view(unquoted).substr(0, comma)));
}

// A number taken to the nearest integer (halves to even), kept within the range of int32_t.
int32_t RoundToInt32(float value) {
  // std::nearbyint follows the current rounding mode, which by default is to nearest with halves
  // to even: 2.5 gives 2 and 3.5 gives 4. The clamp is done in double so that, for example, 1e12
  // becomes INT32_MAX before the cast.
  const double rounded = std::nearbyint(static_cast<double>(value));
  return static_cast<int32_t>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                         static_cast<double>(std::numeric_limits<int32_t>::max())));
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The font shorthand: style and weight words up to the size, then the family list.
void ParseFontShorthand(std::string_view text, TOrvelSvgState& state) {
  // Words are split on spaces only. For "italic bold 12px/1.5 Arial, serif", the first two words
  // set Italic and weight 700, "12px/1.5" is cut to "12px" for the size, and the rest of the text
  // gives the family Arial.
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    std::string_view word = text.substr(start, i - start);

    // word is never empty here, because the scan above stopped on a non-space character, so
    // reading word[0] is in range.
    const bool startsWithDigit = word[0] >= '0' && word[0] <= '9';
    const bool hasUnit = Contains(word, "px") || Contains(word, "pt") || Contains(word, "em");
    // Words that match no branch, such as small-caps, are skipped.
    if (word == "italic" || word == "oblique") {
      state.Italic = true;
    } else if (word == "bold" || word == "bolder") {
      state.FontWeight = 700;
    } else if (word == "lighter") {
      state.FontWeight = 300;
    } else if (word == "normal") {
      state.Italic = false;
      state.FontWeight = 400;
    } else if (startsWithDigit && !hasUnit && !Contains(word, "/")) {
      // A bare number such as 600 is a weight. Anything with a unit, or a digit-led word with a
      // slash such as "16/20", goes to the size branch below.
      float weight = 0;
      if (TryParseNumber(word, weight)) state.FontWeight = RoundToInt32(weight);
    } else if (hasUnit || (startsWithDigit && Contains(word, "/"))) {
      if (startsWithDigit) word = word.substr(0, word.find('/'));  // the line height goes
      state.FontSize = ParseFontSize(word, state.FontSize);
      // Everything after the size word is the family list, so parsing stops here: words after the
      // size never set style or weight. A shorthand with no size word leaves both size and family
      // unchanged.
      std::string family = FirstFontFamily(TrimSvgBlanks(text.substr(i)));
      // An empty family leaves the inherited one in place.
      if (!family.empty()) state.FontFamily = std::move(family);
      return;
    }
  }
}

// A keyword's index in a table; fallback when the value is none of them.
template <size_t N>
uint8_t KeywordValue(std::string_view value, const std::string_view (&keywords)[N], uint8_t fallback) {
  if (value.empty()) return fallback;  // most elements set few of the properties
  // Comparison is exact, case included. With {"butt", "round", "square"}, "round" gives 1, while
  // "Round" gives the fallback.
  for (size_t i = 0; i < N; ++i) {
    if (value == keywords[i]) return static_cast<uint8_t>(i);
  }
  return fallback;
}

// The presentation properties by name, in the order they are applied.
constexpr std::pair<TSvgProperty, std::string_view> kPresentationProperties[] = {
    {TSvgProperty::Color, "color"},
    {TSvgProperty::Fill, "fill"},
    {TSvgProperty::Stroke, "stroke"},
    {TSvgProperty::StrokeWidth, "stroke-width"},
    {TSvgProperty::StrokeLinecap, "stroke-linecap"},
    {TSvgProperty::StrokeLinejoin, "stroke-linejoin"},
    {TSvgProperty::StrokeDasharray, "stroke-dasharray"},
    {TSvgProperty::StrokeDashoffset, "stroke-dashoffset"},
    {TSvgProperty::Opacity, "opacity"},
    {TSvgProperty::FillOpacity, "fill-opacity"},
    {TSvgProperty::StrokeOpacity, "stroke-opacity"},
    {TSvgProperty::Font, "font"},
    {TSvgProperty::FontFamily, "font-family"},
    {TSvgProperty::FontSize, "font-size"},
    {TSvgProperty::FontWeight, "font-weight"},
    {TSvgProperty::FontStyle, "font-style"},
    {TSvgProperty::LetterSpacing, "letter-spacing"},
    {TSvgProperty::BaselineShift, "baseline-shift"},
    {TSvgProperty::DominantBaseline, "dominant-baseline"},
    {TSvgProperty::TextAnchor, "text-anchor"},
    {TSvgProperty::TextDecoration, "text-decoration"},
    {TSvgProperty::Visibility, "visibility"},
    {TSvgProperty::FillRule, "fill-rule"},
    {TSvgProperty::PaintOrder, "paint-order"},
    {TSvgProperty::Marker, "marker"},
    {TSvgProperty::MarkerStart, "marker-start"},
    {TSvgProperty::MarkerMid, "marker-mid"},
    {TSvgProperty::MarkerEnd, "marker-end"},
    {TSvgProperty::Space, "space"},
    {TSvgProperty::MixBlendMode, "mix-blend-mode"},
};

// Whether a class written more than once counts at each place or only at its last: the result of
// the declarations is the same (a later rule wins), but only the last place keeps the work of an
// element that names one class thousands of times linear.
enum class TClasses : bool { AsWritten, LastOfEach };

// The keys of the style rules that apply to the element, lowest precedence first: the tag rule,
// then per class in attribute order the class rule and the tag.class rule.
template <typename Visit>
void ForEachRuleKey(const TDOMElement* element, TClasses classes, Visit&& visit) {
  // Keys have three forms: "@rect" for the tag, "a" for class a, and "@rect.a" for the pair;
  // ParseStyleSheet files rules under the same forms. An element with an empty name gets only
  // class keys.
  const std::string name = AsciiLowerCase(element->NodeName);
  if (!name.empty()) visit("@" + name);
  std::vector<std::string> written;
  const std::string& attribute = element->GetAttributeText("class");
  size_t start = 0;
  // The class attribute is split on spaces only. Other whitespace at the front of a part, such as
  // a tab or newline, is stripped, and empty parts from repeated spaces are skipped.
  while (start <= attribute.size()) {
    const size_t end = std::min(attribute.find(' ', start), attribute.size());
    std::string_view part = std::string_view(attribute).substr(start, end - start);
    while (!part.empty() && static_cast<unsigned char>(part.front()) <= 0x20) part.remove_prefix(1);
    if (!part.empty()) written.push_back(AsciiLowerCase(part));
    start = end + 1;
  }
  // The keys are views into the strings of written, which does not change after this point, so
  // they stay valid.
  std::unordered_map<std::string_view, size_t> last;
  if (classes == TClasses::LastOfEach) {
    for (size_t i = 0; i < written.size(); ++i) last[written[i]] = i;
  }
  // For class="a b a" on a rect, AsWritten visits a, @rect.a, b, @rect.b, a, @rect.a, while
  // LastOfEach visits b, @rect.b, a, @rect.a. In both cases a's declarations come after b's.
  for (size_t i = 0; i < written.size(); ++i) {
    if (classes == TClasses::LastOfEach && last[written[i]] != i) continue;
    visit(written[i]);
    if (!name.empty()) visit("@" + name + "." + written[i]);
  }
}

// The declarations the walk reads: the presentation properties, then these three.
constexpr size_t kDisplayDeclaration = std::size(kPresentationProperties);
// Indices past the presentation properties name the three extra declarations, so one index space
// and one array of size kReadDeclarations cover every declaration the walk reads.
constexpr size_t kMaskDeclaration = kDisplayDeclaration + 1;
constexpr size_t kOverflowDeclaration = kDisplayDeclaration + 2;
constexpr size_t kReadDeclarations = kDisplayDeclaration + 3;

std::string_view ReadDeclarationName(size_t index) {
  if (index < kDisplayDeclaration) return kPresentationProperties[index].second;
  // Any index at or past kOverflowDeclaration gives "overflow"; callers stay below
  // kReadDeclarations.
  return index == kDisplayDeclaration ? "display" : index == kMaskDeclaration ? "mask" : "overflow";
}

// Each declaration the walk reads that the text declares, with its last value (later ones win):
// at most one entry per declaration, however long the text.
TOrvelSvgRendererBase::TDeclarationList ReadDeclarations(std::string_view text) {
  // at holds each declaration's position in list, or -1 while it has not been seen. The list keeps
  // first-appearance order but the value of the last appearance: "fill:red;stroke:blue;fill:green"
  // gives fill=green, stroke=blue.
  std::array<int32_t, kReadDeclarations> at;
  at.fill(-1);
  TOrvelSvgRendererBase::TDeclarationList list;
  ForEachDeclaration(text, [&](const std::string& name, std::string_view value) {
    size_t index = 0;
    while (index < kReadDeclarations && ReadDeclarationName(index) != name) ++index;
    if (index == kReadDeclarations) return;
    if (at[index] < 0) {
      at[index] = static_cast<int32_t>(list.size());
      list.emplace_back(static_cast<uint8_t>(index), value);
    } else {
      list[static_cast<size_t>(at[index])].second = value;
    }
  });
  return list;
}

TSvgElementKind ElementKind(std::string_view name) {
  // The element name is compared to each entry with LowerEquals; a name that matches none gives
  // Other.
  static constexpr std::pair<std::string_view, TSvgElementKind> kKinds[] = {
      {"g", TSvgElementKind::G},
      {"symbol", TSvgElementKind::Symbol},
      {"a", TSvgElementKind::A},
      {"svg", TSvgElementKind::Svg},
      {"rect", TSvgElementKind::Rect},
      {"circle", TSvgElementKind::Circle},
      {"ellipse", TSvgElementKind::Ellipse},
      {"line", TSvgElementKind::Line},
      {"polyline", TSvgElementKind::Polyline},
      {"polygon", TSvgElementKind::Polygon},
      {"path", TSvgElementKind::Path},
      {"text", TSvgElementKind::Text},
      {"image", TSvgElementKind::Image},
      {"use", TSvgElementKind::Use},
      {"switch", TSvgElementKind::Switch},
      {"defs", TSvgElementKind::Defs},
      {"lineargradient", TSvgElementKind::LinearGradient},
      {"radialgradient", TSvgElementKind::RadialGradient},
  };
  for (const auto& [kindName, kind] : kKinds) {
    if (LowerEquals(name, kindName)) return kind;
  }
  return TSvgElementKind::Other;
}

}  // namespace

std::string FindStyleDeclaration(std::string_view StyleText, std::string_view Name) {
  // Both the wanted name and the declared names are lower-cased, so "Fill" finds "fill:blue". Each
  // match overwrites result, so "fill:red;fill:blue" gives blue; no match gives an empty string.
  const std::string name = AsciiLowerCase(Name);
  std::string result;
  ForEachDeclaration(StyleText, [&](const std::string& declared, std::string_view value) {
    if (declared == name) result = value;
  });
  return result;
}

TOrvelSvgRendererBase::TOrvelSvgRendererBase() = default;

// The call is qualified, and inside a destructor virtual calls reach this class's versions anyway.
// So the ReleaseImages inside Reset runs the empty one here, never a derived override.
TOrvelSvgRendererBase::~TOrvelSvgRendererBase() { TOrvelSvgRendererBase::Reset(); }

// Does nothing here; DrawText calls it once the work check passes.
void TOrvelSvgRendererBase::DrawTextRun(const std::string&, float, float, const TOrvelSvgState&) {}

void TOrvelSvgRendererBase::DrawText(const std::string& Text, float X, float Y, const TOrvelSvgState& State) {
  // Text costs by its length (a run with letter spacing places every code point on its own).
  const auto codePoints =
      std::count_if(Text.begin(), Text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  // Bytes of the form 10xxxxxx continue a UTF-8 sequence and are not counted, so "héllo" (6 bytes)
  // costs 5. When SpendWork refuses the cost, none of the text is drawn.
  if (!SpendWork(codePoints)) return;
  DrawTextRun(Text, X, Y, State);
}

// Does nothing here.
void TOrvelSvgRendererBase::DrawImage(const std::string&, float, float, float, float) {}

void TOrvelSvgRendererBase::ReleaseImages() {}

// Releases images, then empties every table and cache built from the document and its style
// sheets, and drops the document itself. The destructor calls it too.
void TOrvelSvgRendererBase::Reset() {
  ReleaseImages();
  Gradients.clear();
  Patterns.clear();
  ElementsById.clear();
  StyleRules.clear();
  StyleBlocks.clear();
  RuleDeclarations.clear();
  BlockDeclarations.clear();
  PreparedElements.clear();
  FreshPrepared.clear();
  CircularUses.clear();
  CircularUsesFound = false;
  ClipGeometries.clear();
  Document.reset();
  Root = nullptr;
  DocumentBytes = 0;
}

// Saved marks that Close owes a RestoreState.
void TOrvelSvgRendererBase::TElementFrame::Save() {
  Renderer.SaveState();
  Saved = true;
}

// The steps run in a fixed order: save, transform, clip, mask, opacity layer. On a false return,
// the steps already taken stay recorded in Saved and Masked, so Close or the destructor still
// unwinds them.
bool TOrvelSvgRendererBase::TElementFrame::Open(const TDOMElement* Element, const TOrvelSvgState& State, TMask Mask) {
  Save();
  Renderer.ApplyTransform(Element);
  // A refused clip path ends the element before any mask or layer opens.
  if (!Renderer.ApplyClipPath(Element)) return false;
  if (Mask == TMask::Apply) {
    const TSvgOpened mask = Renderer.ApplyMask(Element);
    if (mask == TSvgOpened::Refused) return false;
    // Only an Opened mask is ended later; a result that opened nothing needs no EndImageMask.
    Masked = mask == TSvgOpened::Opened;
  }
  const TSvgOpened layer = Renderer.BeginGroupOpacity(State);
  Layered = layer == TSvgOpened::Opened;
  // Layered is set before the refusal check, so Close still sees the frame as it is.
  return layer != TSvgOpened::Refused;
}

// Unwinds in the reverse order of Open: the layer, then the mask, then the saved state. A second
// call does nothing.
void TOrvelSvgRendererBase::TElementFrame::Close() {
  // Each flag drops before its call, so an exception from one call does not repeat it.
  if (Layered) {
    Layered = false;
    Renderer.EndOpacityLayer();
  }
  if (Masked) {
    Masked = false;
    Renderer.EndImageMask();
  }
  if (Saved) {
    Saved = false;
    Renderer.RestoreState();
  }
}

// Destructors are noexcept by default, so an exception leaving Close here would call
// std::terminate; the exception is caught and dropped instead.
TOrvelSvgRendererBase::TElementFrame::~TElementFrame() {
  try {
    Close();
  } catch (...) {  // NOLINT(bugprone-empty-catch): an exception is already passing; it is the one to report
  }
}

// Rules from several calls accumulate. StyleRules and StyleBlocks are kept and only the caches
// read from them are emptied, so new blocks get indices after the old ones.
void TOrvelSvgRendererBase::ParseStyleSheet(std::string_view Text) {
  // What was read from the rules so far no longer holds.
  RuleDeclarations.clear();
  BlockDeclarations.clear();
  PreparedElements.clear();
  // Each block is kept once, however many selectors share it.
  auto addRule = [this](const std::string& key) {
    // This runs after the block is pushed, so size() - 1 is the current block's index.
    std::vector<uint32_t>& blocks = StyleRules[key];
    const auto block = static_cast<uint32_t>(StyleBlocks.size() - 1);
    // Comparing with the last entry alone is enough, because all selectors of one block are filed
    // before the next block starts.
    if (blocks.empty() || blocks.back() != block) blocks.push_back(block);  // "a, a" adds it once
  };
  size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && static_cast<unsigned char>(Text[i]) <= 0x20) ++i;
    if (Text.substr(i).starts_with("/*")) {
      const size_t end = Text.find("*/", i + 2);
      // An unclosed comment, or a rule with no "{" or no "}", ends parsing; rules filed before it
      // are kept.
      if (end == std::string_view::npos) return;
      i = end + 2;
      continue;
    }
    const size_t open = Text.find('{', i);
    if (open == std::string_view::npos) return;
    // The block runs to the first "}" after the "{", with no nesting counted.
    const size_t close = Text.find('}', open + 1);
    if (close == std::string_view::npos) return;
    const std::string_view prelude = TrimSvgBlanks(Text.substr(i, open - i));
    const std::string_view block = TrimSvgBlanks(Text.substr(open + 1, close - open - 1));
    i = close + 1;
    // An empty block is not stored, and its selectors file nothing.
    if (block.empty()) continue;
    StyleBlocks.emplace_back(block);

    std::vector<std::string> selectors;
    SplitString(prelude, selectors, ",", "", "\"([{");
    for (const std::string& rawSelector : selectors) {
      const std::string_view selector = TrimSvgBlanks(rawSelector);
      if (selector.empty()) continue;
      // Only the last compound counts: "g rect" applies to every rect.
      const size_t space = selector.rfind(' ');
      const std::string_view part = space == std::string_view::npos ? selector : selector.substr(space + 1);
      if (part.starts_with('.')) {
        if (part.size() >= 2) addRule(AsciiLowerCase(part.substr(1)));
      } else if (Contains(part, ".") || (AsciiLowerChar(part[0]) >= 'a' && AsciiLowerChar(part[0]) <= 'z')) {
        addRule("@" + AsciiLowerCase(part));  // "#id", "*" and "[attr]" register nothing
      }
    }
  }
}

// Joins with ";" the text of every rule that applies, then the style attribute: the tag rule
// first, then each class at every place it is written. Keeping the last value of each name when
// this text is parsed therefore honours the precedence. A null element gives empty text.
std::string TOrvelSvgRendererBase::GatherElementStyle(const TDOMElement* Element) const {
  std::string result;
  auto append = [&result](std::string_view text) {
    if (text.empty()) return;
    if (!result.empty()) result += ';';
    result.append(text);
  };
  if (!Element) return result;
  if (!StyleRules.empty())
    ForEachRuleKey(Element, TClasses::AsWritten, [&](const std::string& key) { append(RuleText(key)); });
  append(Element->GetAttributeText("style"));
  return result;
}

// Blocks are joined in the order they were filed, which is sheet order, so a later rule under the
// same key wins. An unknown key gives empty text.
std::string TOrvelSvgRendererBase::RuleText(const std::string& Key) const {
  std::string text;
  if (const auto rules = StyleRules.find(Key); rules != StyleRules.end()) {
    for (const uint32_t block : rules->second) {
      if (!text.empty()) text += ';';
      text += StyleBlocks[block];
    }
  }
  return text;
}

TOrvelSvgState TOrvelSvgRendererBase::ComputeState(const TDOMElement* Element, const TOrvelSvgState& ParentState) {
  // Prepared may build and cache the record; ApplyPresentation only reads it.
  return ApplyPresentation(Prepared(Element), ParentState);
}

TOrvelSvgRendererBase::TDeclarationList TOrvelSvgRendererBase::ReadRules(const std::vector<uint32_t>& Blocks) {
  // Each block read once for every key that names it, then the last value of each declaration.
  std::array<const std::string*, kReadDeclarations> values{};
  for (const uint32_t block : Blocks) {
    // Each block is read once and kept by its index, however many keys and elements use it.
    auto [read, added] = BlockDeclarations.try_emplace(block);
    if (added) read->second = ReadDeclarations(StyleBlocks[block]);
    for (const auto& [index, value] : read->second) values[index] = &value;
  }
  TDeclarationList list;
  // The list comes out in index order, with one entry per declaration given by any of the blocks.
  for (size_t index = 0; index < kReadDeclarations; ++index) {
    if (values[index]) list.emplace_back(static_cast<uint8_t>(index), *values[index]);
  }
  return list;
}

const TOrvelSvgRendererBase::TPreparedElement& TOrvelSvgRendererBase::Prepared(const TDOMElement* Element) {
  // A null element shares one empty record.
  static const TPreparedElement kNone;
  if (!Element) return kNone;
  if (OrvelCachesEnabled) {
    if (const auto kept = PreparedElements.find(Element); kept != PreparedElements.end()) return *kept->second;
  }
  // Counts every record built, whether it is then cached or not.
  ++OrvelWork.SvgPrepared;
  auto prepared = std::make_unique<TPreparedElement>();
  TPreparedElement& p = *prepared;
  p.Kind = ElementKind(Element->NodeName);

  // What the declarations that apply give each declaration the walk reads: with the caches on from
  // the rules, each read once for all the elements it applies to, and the style attribute; with
  // them off from the declarations gathered into one text.
  std::array<std::string_view, kReadDeclarations> declared;
  // table and own live at function scope because declared holds views into them, or into lists in
  // RuleDeclarations, that the loops below read.
  TDeclarationTable table;
  TDeclarationList own;
  if (OrvelCachesEnabled) {
    auto take = [&](const TDeclarationList& list) {
      for (const auto& [index, value] : list) declared[index] = value;
    };
    if (!StyleRules.empty()) {
      // Rule keys come in precedence order, with each class only at its last place. A key's
      // combined declarations are read once and kept in RuleDeclarations, and take lets later keys
      // overwrite earlier ones.
      ForEachRuleKey(Element, TClasses::LastOfEach, [&](const std::string& key) {
        const auto rules = StyleRules.find(key);
        if (rules == StyleRules.end()) return;
        auto [read, added] = RuleDeclarations.try_emplace(key);
        if (added) read->second = ReadRules(rules->second);
        take(read->second);
      });
    }
    // The style attribute is taken last, so it beats every rule.
    own = ReadDeclarations(Element->GetAttributeText("style"));
    take(own);
  } else {
    ParseStyleDeclarations(table, GatherElementStyle(Element));
    for (size_t index = 0; index < kReadDeclarations; ++index) {
      declared[index] = LookupDeclaration(table, ReadDeclarationName(index));
    }
  }

  // A style declaration beats the presentation attribute of the same name.
  for (size_t index = 0; index < std::size(kPresentationProperties); ++index) {
    // Presentation follows the table order, which ApplyPresentation keeps: color before fill and
    // stroke, font before font-family and font-size, font-size before baseline-shift, and marker
    // before its three parts. So the more specific property applies over the earlier one.
    const auto [property, name] = kPresentationProperties[index];
    std::string_view value;
    if (property == TSvgProperty::Font) {
      value = declared[index];  // the shorthand is never an attribute
    } else if (property == TSvgProperty::Space) {
      value = Element->GetAttributeText(name);  // xml:space is only ever an attribute (the reader drops its prefix)
    } else {
      value = declared[index];
      if (value.empty()) value = Element->GetAttributeText(name);
    }
    // Only given values are kept, so an element that sets nothing has an empty Presentation and
    // inherits everything but opacity and blend mode.
    if (!value.empty()) p.Presentation.emplace_back(property, value);
  }
  // The attribute as written (" none" does not hide), else the declarations, the style attribute
  // last among them.
  std::string_view display = Element->GetAttributeText("display");
  if (display.empty()) display = declared[kDisplayDeclaration];
  p.Hidden = display == "none";
  p.Mask = Element->GetAttributeText("mask");
  // Mask follows the same attribute-first order, and so does overflow below, though only the
  // overflow attribute is trimmed and lower-cased.
  if (p.Mask.empty()) p.Mask = declared[kMaskDeclaration];
  p.Overflow = AsciiLowerCase(TrimSvgBlanks(Element->GetAttributeText("overflow")));
  if (p.Overflow.empty()) p.Overflow = declared[kOverflowDeclaration];
  // TransformGiven records that the attribute is present even when it parses to the identity;
  // HasTransform is set only for a transform that is not the identity.
  if (const std::string& transform = Element->GetAttributeText("transform"); !transform.empty()) {
    p.Transform = ParseTransform(transform);
    p.TransformGiven = true;
    p.HasTransform = !p.Transform.IsIdentity();
  }
  MakeOutline(Element, p);
  // For text elements, BlankText records whether the text is empty once blanks are trimmed.
  if (p.Kind == TSvgElementKind::Text) p.BlankText = TrimSvgBlanks(GetElementText(Element)).empty();

  // With the caches off, each call builds a new record, and FreshPrepared owns it so the returned
  // reference stays valid until Reset.
  if (!OrvelCachesEnabled) return *FreshPrepared.emplace_back(std::move(prepared));
  // With the caches on, the record is kept under the element pointer and returned by every later
  // call.
  return *PreparedElements.emplace(Element, std::move(prepared)).first->second;
}

TOrvelSvgState TOrvelSvgRendererBase::ApplyPresentation(const TPreparedElement& Element,
                                                        const TOrvelSvgState& ParentState) const {
  // Starts from the parent's state, so every property not given here is inherited.
  TOrvelSvgState s = ParentState;
  // An unparsable number leaves the field as inherited.
  auto number = [](std::string_view text, float& field) {
    float parsed = 0;
    if (TryParseNumber(text, parsed)) field = parsed;
  };
  auto paint = [&](std::string_view text, TOrvelWebColor& color, bool& hasPaint, std::string& server) {
    // "inherit" keeps the parent's paint; "none" switches paint off and forgets any paint server.
    if (text == "inherit") return;
    if (text == "none") {
      hasPaint = false;
      server.clear();
      return;
    }
    // A url reference records the server id and turns paint on, keeping the colour as it was. The
    // check runs on a lower-cased copy, so "URL(" counts too.
    if (Contains(AsciiLowerCase(text), "url(")) {
      server = ExtractUrlId(text);  // a fallback colour after the url is not used
      hasPaint = true;
      return;
    }
    TOrvelWebColor parsed;
    // currentcolor uses s.Color, which already holds this element's own color because color is
    // applied first. context-stroke and context-fill count only while the matching HasContext flag
    // is set; otherwise they fall through to ParseColor.
    if (LowerEquals(text, "currentcolor")) {
      parsed = s.Color;
    } else if (HasContextStroke && LowerEquals(text, "context-stroke")) {
      parsed = ContextStroke;
    } else if (HasContextFill && LowerEquals(text, "context-fill")) {
      parsed = ContextFill;
    } else if (!ParseColor(text, parsed)) {
      return;
    }
    // A plain colour replaces any paint server.
    color = parsed;
    hasPaint = true;
    server.clear();
  };
  auto marker = [](std::string_view value, std::string& field) {
    // "none" is stored as an empty name.
    field = value == "none" ? std::string() : std::string(value);
  };

  // Not inherited: the group layer fades the descendants, and a blend mode is the element's own.
  s.Opacity = 1;
  s.BlendMode = 0;
  // Every value here is given (not empty); each is applied before the next one is read.
  for (const auto& [property, value] : Element.Presentation) {
    switch (property) {
      case TSvgProperty::Color:
        // "inherit" or an unparsable colour keeps the parent's color.
        if (TOrvelWebColor parsed; value != "inherit" && ParseColor(value, parsed)) s.Color = parsed;
        break;
      case TSvgProperty::Fill:
        paint(value, s.FillColor, s.HasFill, s.FillServer);
        break;
      case TSvgProperty::Stroke:
        paint(value, s.StrokeColor, s.HasStroke, s.StrokeServer);
        break;
      case TSvgProperty::StrokeWidth:
        number(value, s.StrokeWidth);
        break;
      case TSvgProperty::StrokeLinecap: {
        static constexpr std::string_view kLineCaps[] = {"butt", "round", "square"};
        // The stored number is the keyword's index, so square gives 2. Here and for text-anchor,
        // visibility and fill-rule, an unknown keyword keeps the inherited value.
        s.LineCap = KeywordValue(value, kLineCaps, s.LineCap);
        break;
      }
      case TSvgProperty::StrokeLinejoin: {
        static constexpr std::string_view kLineJoins[] = {"miter", "round", "bevel"};
        s.LineJoin = KeywordValue(value, kLineJoins, s.LineJoin);
        break;
      }
      case TSvgProperty::StrokeDasharray:
        if (const std::string_view v = TrimSvgBlanks(value); !v.empty()) {
          // "none" gives an empty dash array; any other non-blank text is parsed.
          s.DashArray = v == "none" || v == "inherit" ? TOrvelSingleArray() : ParseDashArray(v);
        }
        break;
      case TSvgProperty::StrokeDashoffset:
        number(value, s.DashOffset);
        break;
      case TSvgProperty::Opacity:
        number(value, s.Opacity);
        break;
      case TSvgProperty::FillOpacity:
        number(value, s.FillOpacity);
        break;
      case TSvgProperty::StrokeOpacity:
        number(value, s.StrokeOpacity);
        break;
      case TSvgProperty::Font:
        ParseFontShorthand(value, s);
        break;
      case TSvgProperty::FontFamily:
        s.FontFamily = FirstFontFamily(value);
        break;
      case TSvgProperty::FontSize:
        s.FontSize = ParseFontSize(value, s.FontSize);
        break;
      case TSvgProperty::FontWeight:
        // Only "bold", "normal" and numbers are read here, so other words such as "lighter" leave
        // the weight as inherited. "650.5" gives 650, because RoundToInt32 sends halves to even.
        if (value == "bold") {
          s.FontWeight = 700;
        } else if (value == "normal") {
          s.FontWeight = 400;
        } else if (float weight = 0; TryParseNumber(value, weight)) {
          s.FontWeight = RoundToInt32(weight);
        }
        break;
      case TSvgProperty::FontStyle:
        // Any other value, "normal" included, clears italic.
        s.Italic = value == "italic" || value == "oblique";
        break;
      case TSvgProperty::LetterSpacing:
        if (value == "normal") {
          s.LetterSpacing = 0;
        } else {
          number(value, s.LetterSpacing);
        }
        break;
      case TSvgProperty::BaselineShift:
        if (const std::string v = AsciiLowerCase(value); v == "super") {
          // The offset scales with the font size, already set by this element's font-size if it
          // gives one. At size 20, super gives -8 and sub gives 4, so super is stored negative and
          // sub positive.
          s.BaselineShift = s.FontSize * -0.4f;
        } else if (v == "sub") {
          s.BaselineShift = s.FontSize * 0.2f;
        } else if (v == "baseline") {
          // unchanged
        } else if (v.size() >= 2 && v.back() == '%') {
          // A percentage is taken of the font size and negated like the other lengths: "50%" at
          // size 20 gives -10 when ParseLength reads "50" as 50.
          s.BaselineShift = -ParseLength(std::string_view(v).substr(0, v.size() - 1)) / 100 * s.FontSize;
        } else {
          s.BaselineShift = -ParseLength(v);
        }
        break;
      case TSvgProperty::DominantBaseline: {
        static constexpr std::string_view kBaselines[] = {
            "auto",         "hanging",     "middle",           "central",
            "mathematical", "ideographic", "text-before-edge", "text-after-edge"};
        const std::string v = AsciiLowerCase(value);
        // text-top and text-bottom are taken as text-before-edge (6) and text-after-edge (7). An
        // unknown value resets to auto (0) here, instead of keeping the parent's baseline.
        s.DominantBaseline = v == "text-top" ? 6 : v == "text-bottom" ? 7 : KeywordValue(v, kBaselines, 0);
        break;
      }
      case TSvgProperty::TextAnchor: {
        static constexpr std::string_view kTextAnchors[] = {"start", "end", "middle"};
        s.TextAnchor = KeywordValue(value, kTextAnchors, s.TextAnchor);
        break;
      }
      case TSvgProperty::TextDecoration: {
        const std::string v = AsciiLowerCase(value);
        // The bit flags are underline 1, overline 2 and line-through 4, so "underline
        // line-through" gives 5. Any value, "none" included, replaces the inherited set.
        s.TextDecoration = (Contains(v, "underline") ? 1 : 0) | (Contains(v, "overline") ? 2 : 0) |
                           (Contains(v, "line-through") ? 4 : 0);
        break;
      }
      case TSvgProperty::Visibility: {
        static constexpr std::string_view kVisibilities[] = {"visible", "hidden", "collapse"};
        s.Visibility = KeywordValue(value, kVisibilities, s.Visibility);
        break;
      }
      case TSvgProperty::FillRule: {
        static constexpr std::string_view kFillRules[] = {"nonzero", "evenodd"};
        s.FillRule = KeywordValue(value, kFillRules, s.FillRule);
        break;
      }
      case TSvgProperty::PaintOrder:
        if (const std::string v = AsciiLowerCase(TrimSvgBlanks(value)); !v.empty()) {
          const size_t stroke = v.find("stroke");
          // StrokeFirst is set when "stroke" appears and "fill" is absent or comes after it.
          // "stroke" and "stroke fill" give true; "fill stroke" and "normal" give false.
          s.StrokeFirst = v != "normal" && stroke != std::string::npos && v.find("fill") >= stroke;
        }
        break;
      case TSvgProperty::Marker:
        marker(value, s.MarkerStart);
        // The shorthand sets all three. The specific properties come later in the order, so a
        // marker-end next to marker wins for the end.
        s.MarkerMid = s.MarkerEnd = s.MarkerStart;
        break;
      case TSvgProperty::MarkerStart:
        marker(value, s.MarkerStart);
        break;
      case TSvgProperty::MarkerMid:
        marker(value, s.MarkerMid);
        break;
      case TSvgProperty::MarkerEnd:
        marker(value, s.MarkerEnd);
        break;
      case TSvgProperty::Space:
        // Other values leave the inherited setting.
        if (value == "preserve") {
          s.PreserveSpace = true;
        } else if (value == "default") {
          s.PreserveSpace = false;
        }
        break;
      case TSvgProperty::MixBlendMode: {
        static constexpr std::string_view kBlendModes[] = {
            "normal",     "multiply",   "screen",     "overlay",   "darken", "lighten",    "color-dodge", "color-burn",
            "hard-light", "soft-light", "difference", "exclusion", "hue",    "saturation", "color",       "luminosity"};
        // An unknown blend mode falls back to normal (0), the same value set before the loop.
        s.BlendMode = KeywordValue(value, kBlendModes, 0);
        break;
      }
    }
  }
  return s;
}

}  // namespace orvel
