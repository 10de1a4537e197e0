/*
 * Shrinks an HTML page as far as possible while a caller's test keeps holding on it. Read splits
 * the page into tokens: text, start tags, end tags, and other bracketed pieces such as comments.
 * The content of a raw-text element becomes one text token placed right after its start tag. Each
 * cut kind uses KthPiece to make a copy of the tokens without its k-th piece of that kind, and
 * Write turns the copy back into text. ReducePage keeps a candidate when the test holds on it, and
 * otherwise moves on to the next k. Rounds repeat over all cut kinds until a whole round makes no
 * cut.
 */
#include "tools/reduce-page/PageReducer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/testing/SplitOuter.h"

namespace orvel {
namespace {

// A piece of the page as written: text, a start or end tag, or anything else in angle brackets
// (comments, the doctype).
struct TToken {
  // Other covers "<!--...-->", "<!...>" and "<?...>" pieces, which are kept verbatim.
  enum TKind : uint8_t { Text, Start, End, Other };
  TKind Kind = Text;
  std::string Name;                     // tags: the name in lower case
  std::vector<std::string> Attributes;  // start tags: each as written ("name" or "name=value")
  bool SelfClosing = false;             // start tags: written with "/>"
  std::string Raw;                      // text and others: as written

  // Piece is used for Text and Other tokens, and Tag for start and end tags, whose attributes
  // ReadStartTag fills in.
  static TToken Piece(TKind kind, std::string_view raw) { return {kind, {}, {}, false, std::string(raw)}; }
  static TToken Tag(TKind kind, std::string name) { return {kind, std::move(name), {}, false, {}}; }
};
using TTokens = std::vector<TToken>;

// A start tag with one of these names never opens an element in EndTags, so cutting it removes
// only the tag.
constexpr std::array<std::string_view, 14> kVoid = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                                    "input", "link", "meta", "param", "source", "track", "wbr"};
// Elements whose content is text up to their end tag, whatever it holds.
constexpr std::array<std::string_view, 9> kRawText = {"style",  "script",  "textarea", "title",   "xmp",
                                                      "iframe", "noembed", "noframes", "noscript"};

bool IsIn(std::string_view name, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Each byte is cast to unsigned char first, so bytes above 127 never reach tolower as negative
// values.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Merges text into a preceding text token, so that a stray '<' and the text around it stay one
// token. For example, "x < 3" becomes a single text token.
void AddText(TTokens& tokens, std::string_view text) {
  if (text.empty()) return;
  if (!tokens.empty() && tokens.back().Kind == TToken::Text) {
    tokens.back().Raw += text;
    return;
  }
  tokens.push_back(TToken::Piece(TToken::Text, text));
}

// The start tag at page[at] ('<' and a letter); at moves past it.
TToken ReadStartTag(std::string_view page, size_t& at) {
  // The name runs up to a space, '>' or '/'. Attributes are then read until '>' or the end of the
  // page.
  TToken tag = TToken::Tag(TToken::Start, {});
  size_t i = at + 1;
  const size_t nameStart = i;
  while (i < page.size() && !IsSpace(page[i]) && page[i] != '>' && page[i] != '/') ++i;
  tag.Name = Lower(page.substr(nameStart, i - nameStart));
  while (i < page.size()) {
    while (i < page.size() && (IsSpace(page[i]) || page[i] == '/')) {
      tag.SelfClosing = page[i] == '/';
      ++i;
    }
    if (i >= page.size() || page[i] == '>') break;
    tag.SelfClosing = false;
    const size_t start = i;
    while (i < page.size() && !IsSpace(page[i]) && page[i] != '=' && page[i] != '>') ++i;
    // Spaces are allowed around '='. "a = b" stays one attribute, stored as written.
    size_t look = i;
    while (look < page.size() && IsSpace(page[look])) ++look;
    if (look < page.size() && page[look] == '=') {
      i = look + 1;
      while (i < page.size() && IsSpace(page[i])) ++i;
      // Without a quote, the value runs to a space or '>'. So "<img src=a/>" keeps the '/' in its
      // value and is not SelfClosing.
      if (i < page.size() && (page[i] == '"' || page[i] == '\'')) {
        // A quoted value runs to the matching quote. An unclosed quote takes the rest of the page.
        const size_t close = page.find(page[i], i + 1);
        i = close == std::string_view::npos ? page.size() : close + 1;
      } else {
        while (i < page.size() && !IsSpace(page[i]) && page[i] != '>') ++i;
      }
    }
    tag.Attributes.emplace_back(page.substr(start, i - start));
  }
  // The min keeps at within the page when the tag has no closing '>'.
  at = std::min(i + 1, page.size());
  return tag;
}

TTokens Read(std::string_view page) {
  TTokens tokens;
  size_t i = 0;
  while (i < page.size()) {
    const size_t lt = page.find('<', i);
    if (lt == std::string_view::npos) {
      AddText(tokens, page.substr(i));
      break;
    }
    AddText(tokens, page.substr(i, lt - i));
    i = lt;
    const auto letterAt = [&](size_t at) {
      return at < page.size() && std::isalpha(static_cast<unsigned char>(page[at])) != 0;
    };
    // An unclosed comment takes the rest of the page.
    if (page.substr(i, 4) == "<!--") {
      const size_t end = page.find("-->", i + 4);
      const size_t stop = end == std::string_view::npos ? page.size() : end + 3;
      tokens.push_back(TToken::Piece(TToken::Other, page.substr(i, stop - i)));
      i = stop;
    } else if (page.substr(i, 2) == "<!" || page.substr(i, 2) == "<?") {
      const size_t end = page.find('>', i);
      const size_t stop = end == std::string_view::npos ? page.size() : end + 1;
      tokens.push_back(TToken::Piece(TToken::Other, page.substr(i, stop - i)));
      i = stop;
    } else if (page.substr(i, 2) == "</" && letterAt(i + 2)) {
      size_t end = i + 2;
      while (end < page.size() && !IsSpace(page[end]) && page[end] != '>' && page[end] != '/') ++end;
      TToken tag = TToken::Tag(TToken::End, Lower(page.substr(i + 2, end - i - 2)));
      const size_t close = page.find('>', end);
      i = close == std::string_view::npos ? page.size() : close + 1;
      tokens.push_back(std::move(tag));
    } else if (letterAt(i + 1)) {
      TToken tag = ReadStartTag(page, i);
      const bool raw = IsIn(tag.Name, kRawText);
      const std::string name = tag.Name;
      tokens.push_back(std::move(tag));
      // Raw content runs up to the first "</name" in any case, so "<script>a</SCRIPT>" gives the
      // text "a". The text is pushed directly, even when empty, and not through AddText, so it
      // always sits right after its start tag, where IsRawText looks for it.
      if (raw) {
        const std::string lower = Lower(page.substr(i));
        const size_t end = lower.find("</" + name);
        const size_t stop = end == std::string::npos ? page.size() : i + end;
        tokens.push_back(TToken::Piece(TToken::Text, page.substr(i, stop - i)));
        i = stop;
      }
    } else {
      // A '<' that starts none of the forms above is kept as text.
      AddText(tokens, "<");
      ++i;
    }
  }
  return tokens;
}

// Tags are rebuilt from their name and attributes, each attribute after a single space, so spacing
// inside tags and the case of tag names can differ from the input.
std::string Write(const TTokens& tokens) {
  std::string page;
  for (const TToken& token : tokens) {
    switch (token.Kind) {
      case TToken::Start:
        page += '<' + token.Name;
        for (const std::string& attribute : token.Attributes) page += ' ' + attribute;
        page += token.SelfClosing ? "/>" : ">";
        break;
      case TToken::End:
        page += "</" + token.Name + ">";
        break;
      default:
        page += token.Raw;
        break;
    }
  }
  return page;
}

// For each start tag, the index of its end tag; the start tag's own index where it has none.
std::vector<size_t> EndTags(const TTokens& tokens) {
  // A stack of open elements. An end tag closes the nearest open start tag of the same name and
  // drops everything opened after it, so those tags keep their own index. For <div>0 <p>1 text2
  // </div>3, ends[0] is 3 and ends[1] is 1. An end tag with no match changes nothing.
  std::vector<size_t> ends(tokens.size());
  std::vector<size_t> open;
  for (size_t i = 0; i < tokens.size(); ++i) {
    ends[i] = i;
    const TToken& token = tokens[i];
    if (token.Kind == TToken::Start && !token.SelfClosing && !IsIn(token.Name, kVoid)) open.push_back(i);
    if (token.Kind != TToken::End) continue;
    const auto match =
        std::find_if(open.rbegin(), open.rend(), [&](size_t at) { return tokens[at].Name == token.Name; });
    if (match == open.rend()) continue;
    ends[*match] = i;
    open.erase(std::prev(match.base()), open.end());
  }
  return ends;
}

// The text inside a raw-text element (a style sheet, a script).
bool IsRawText(const TTokens& tokens, size_t i) {
  // Relies on Read placing raw content directly after its start tag.
  return i > 0 && tokens[i].Kind == TToken::Text && tokens[i - 1].Kind == TToken::Start &&
         IsIn(tokens[i - 1].Name, kRawText);
}

// Concatenates all pieces except the one at index without, adding nothing between them.
std::string Joined(const std::vector<std::string_view>& pieces, size_t without) {
  std::string text;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (i != without) text += pieces[i];
  return text;
}

// The value of an attribute as written, without its quotes, and the quote; nullopt without one.
std::optional<std::pair<std::string_view, char>> AttributeValue(std::string_view attribute) {
  // Spaces after '=' are skipped. A closing quote is removed only when it matches the opening one.
  // For style=color:red the result is ("color:red", 0).
  const size_t equals = attribute.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string_view value = attribute.substr(equals + 1);
  while (!value.empty() && IsSpace(value.front())) value.remove_prefix(1);
  const char quote = !value.empty() && (value.front() == '"' || value.front() == '\'') ? value.front() : 0;
  if (quote != 0) {
    value.remove_prefix(1);
    if (!value.empty() && value.back() == quote) value.remove_suffix(1);
  }
  return std::pair(value, quote);
}

bool IsStyleAttribute(std::string_view attribute) {
  // The name is the text before '='. When there is no '=', the min takes the whole attribute.
  return Lower(attribute.substr(0, std::min<size_t>(attribute.find('='), attribute.size()))) == "style";
}

// The words of a text with the white space after each.
std::vector<std::string_view> Words(std::string_view text) {
  // Each piece carries the white space after it, so dropping a piece drops its spacing too.
  // Leading spaces form a piece of their own: " a b" gives " ", "a ", "b".
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    while (i < text.size() && !IsSpace(text[i])) ++i;
    while (i < text.size() && IsSpace(text[i])) ++i;
    words.push_back(text.substr(start, i - start));
  }
  return words;
}

// One kind of cut: the page without its k-th piece of that kind; nullopt past the last.
using TCut = std::optional<TTokens> (*)(const TTokens& tokens, size_t k);

// Calls visit(token index, piece) for the pieces of each token that pieces(token) splits, while it
// answers true; answers the page with the k-th piece taken out by cut.
template <class TPieces, class TCutPiece>
std::optional<TTokens> KthPiece(const TTokens& tokens, size_t k, TPieces pieces, TCutPiece cut) {
  // k is counted across tokens in order. With counts 2, 0, 3 and k = 3, the cut takes piece 1 of
  // token 2. Only the copy is changed.
  for (size_t i = 0; i < tokens.size(); ++i) {
    const size_t count = pieces(tokens, i);
    if (k < count) {
      TTokens out = tokens;
      cut(out, i, k);
      return out;
    }
    k -= count;
  }
  return std::nullopt;
}

// Erases the start tag through its end tag, content included. An unclosed start tag, whose end
// equals its own index, loses only itself. The ends are computed on tokens and used on the copy,
// which has the same indices before its single erase.
std::optional<TTokens> CutElement(const TTokens& tokens, size_t k) {
  const std::vector<size_t> ends = EndTags(tokens);
  return KthPiece(
      tokens, k, [](const TTokens& t, size_t i) -> size_t { return t[i].Kind == TToken::Start ? 1 : 0; },
      [&ends](TTokens& out, size_t i, size_t) { out.erase(out.begin() + i, out.begin() + ends[i] + 1); });
}

// Unwraps an element and keeps its content. The end tag is erased first, so the start tag's lower
// index is still valid.
std::optional<TTokens> CutTags(const TTokens& tokens, size_t k) {
  const std::vector<size_t> ends = EndTags(tokens);
  return KthPiece(
      tokens, k, [](const TTokens& t, size_t i) -> size_t { return t[i].Kind == TToken::Start ? 1 : 0; },
      [&ends](TTokens& out, size_t i, size_t) {
        if (ends[i] != i) out.erase(out.begin() + ends[i]);
        out.erase(out.begin() + i);
      });
}

// Only start tags have attributes, so other tokens count zero.
std::optional<TTokens> CutAttribute(const TTokens& tokens, size_t k) {
  return KthPiece(
      tokens, k, [](const TTokens& t, size_t i) { return t[i].Attributes.size(); },
      [](TTokens& out, size_t i, size_t a) { out[i].Attributes.erase(out[i].Attributes.begin() + a); });
}

std::optional<TTokens> CutStyleDeclaration(const TTokens& tokens, size_t k) {
  // The declarations of each style attribute, the attributes of a tag one after the other.
  const auto declarations = [](const TToken& token, size_t& attribute, size_t& index) {
    for (attribute = 0; attribute < token.Attributes.size(); ++attribute) {
      const std::string& text = token.Attributes[attribute];
      const auto value = AttributeValue(text);
      if (!IsStyleAttribute(text) || !value) continue;
      const size_t count = SplitOuter(value->first, ';').size();
      if (index < count) return true;
      index -= count;
    }
    return false;
  };
  return KthPiece(
      tokens, k,
      [&](const TTokens& t, size_t i) -> size_t {
        size_t total = 0;
        for (const std::string& text : t[i].Attributes) {
          if (const auto value = AttributeValue(text); IsStyleAttribute(text) && value)
            total += SplitOuter(value->first, ';').size();
        }
        return total;
      },
      [&](TTokens& out, size_t i, size_t index) {
        size_t attribute = 0;
        // When no attribute is found, the token is left as it is. ReducePage then sees unchanged
        // text and moves k on.
        if (!declarations(out[i], attribute, index)) return;
        std::string& text = out[i].Attributes[attribute];
        const auto [value, quote] = *AttributeValue(text);
        const std::string rest = Joined(SplitOuter(value, ';'), index);
        // Unquoted values come back in single quotes. The text up to and including '=' is kept as
        // written.
        const char q = quote != 0 ? quote : '\'';
        text = text.substr(0, text.find('=') + 1) + q + rest + q;
      });
}

// A text token directly after a <style> start tag.
bool IsStyleSheet(const TTokens& tokens, size_t i) { return IsRawText(tokens, i) && tokens[i - 1].Name == "style"; }

std::optional<TTokens> CutRule(const TTokens& tokens, size_t k) {
  return KthPiece(
      tokens, k,
      [](const TTokens& t, size_t i) -> size_t {
        // Each piece that SplitOuter gives, split on ';' and '}', counts as one rule. A cut joins
        // the other pieces back together.
        return IsStyleSheet(t, i) ? SplitOuter(t[i].Raw, ';', '}').size() : 0;
      },
      [](TTokens& out, size_t i, size_t rule) { out[i].Raw = Joined(SplitOuter(out[i].Raw, ';', '}'), rule); });
}

// The declarations of each plain rule of a style sheet: the text between its braces.
std::vector<std::pair<size_t, std::vector<std::string_view>>> RuleDeclarations(std::string_view sheet) {
  std::vector<std::pair<size_t, std::vector<std::string_view>>> rules;
  size_t offset = 0;
  // offset adds up the lengths of the pieces before this one, so start is an offset in the whole
  // sheet, as CutRuleDeclaration cuts by position.
  for (const std::string_view rule : SplitOuter(sheet, ';', '}')) {
    const size_t open = rule.find('{');
    const size_t close = rule.rfind('}');
    // Only rules whose braced part holds no further '{' are kept, so a block with nested rules
    // gives no declarations here.
    if (open != std::string_view::npos && close != std::string_view::npos && close > open &&
        rule.substr(open + 1, close - open - 1).find('{') == std::string_view::npos)
      rules.emplace_back(offset + open + 1, SplitOuter(rule.substr(open + 1, close - open - 1), ';'));
    offset += rule.size();
  }
  return rules;
}

std::optional<TTokens> CutRuleDeclaration(const TTokens& tokens, size_t k) {
  return KthPiece(
      tokens, k,
      [](const TTokens& t, size_t i) -> size_t {
        if (!IsStyleSheet(t, i)) return 0;
        size_t count = 0;
        for (const auto& rule : RuleDeclarations(t[i].Raw)) count += rule.second.size();
        return count;
      },
      [](TTokens& out, size_t i, size_t index) {
        // A copy, because the views RuleDeclarations returns point into it while out[i].Raw is
        // replaced.
        const std::string sheet = out[i].Raw;
        for (const auto& [start, declarations] : RuleDeclarations(sheet)) {
          if (index >= declarations.size()) {
            index -= declarations.size();
            continue;
          }
          size_t at = start;
          // The declaration starts at the rule's body offset plus the lengths of the earlier
          // declarations. Its bytes are then cut out of the sheet.
          for (size_t d = 0; d < index; ++d) at += declarations[d].size();
          out[i].Raw = sheet.substr(0, at) + sheet.substr(at + declarations[index].size());
          return;
        }
      });
}

// Removes comments, doctypes and other bracketed pieces one by one.
std::optional<TTokens> CutOther(const TTokens& tokens, size_t k) {
  return KthPiece(
      tokens, k, [](const TTokens& t, size_t i) -> size_t { return t[i].Kind == TToken::Other ? 1 : 0; },
      [](TTokens& out, size_t i, size_t) { out.erase(out.begin() + i); });
}

std::optional<TTokens> CutText(const TTokens& tokens, size_t k) {
  return KthPiece(
      tokens, k,
      [](const TTokens& t, size_t i) -> size_t { return t[i].Kind == TToken::Text && !IsRawText(t, i) ? 1 : 0; },
      [](TTokens& out, size_t i, size_t) { out.erase(out.begin() + i); });
}

std::optional<TTokens> CutWord(const TTokens& tokens, size_t k) {
  return KthPiece(
      tokens, k,
      [](const TTokens& t, size_t i) -> size_t {
        // Raw text is left out here too, so words are taken only from page text.
        return t[i].Kind == TToken::Text && !IsRawText(t, i) ? Words(t[i].Raw).size() : 0;
      },
      [](TTokens& out, size_t i, size_t word) { out[i].Raw = Joined(Words(out[i].Raw), word); });
}

}  // namespace

TOrvelReduction ReducePage(const std::string& page, const TOrvelPageTest& test) {
  // Page starts as the input, with Tests and Rounds at zero.
  TOrvelReduction reduction{page, 0, 0};
  const auto holds = [&](const std::string& candidate) {
    ++reduction.Tests;
    return test(candidate);
  };
  // When the test fails on the input, the page comes back unchanged after one test and no rounds.
  if (!holds(page)) return reduction;
  TTokens tokens = Read(page);
  // Large pieces first: a cut that takes a whole element saves the tests of its pieces.
  constexpr TCut kCuts[] = {CutElement, CutTags, CutRule, CutStyleDeclaration, CutRuleDeclaration, CutAttribute,
                            CutOther,   CutText, CutWord};
  // Stops only after a full round over every cut kind accepts nothing.
  for (bool cut = true; cut;) {
    cut = false;
    ++reduction.Rounds;
    for (const TCut kind : kCuts) {
      size_t k = 0;
      // After a cut is accepted, k stays the same, because the next piece has moved into place k.
      while (std::optional<TTokens> candidate = kind(tokens, k)) {
        std::string text = Write(*candidate);
        // A candidate that writes the same text as the current page is skipped without a test.
        // Accepting it would leave k unchanged and repeat the same cut forever.
        if (text != Write(tokens) && holds(text)) {
          tokens = std::move(*candidate);
          // Page holds Write's form of the tokens, which can differ from the input in tag spacing.
          reduction.Page = std::move(text);
          cut = true;
        } else {
          ++k;
        }
      }
    }
  }
  return reduction;
}

}  // namespace orvel
