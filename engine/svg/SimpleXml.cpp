#include "engine/svg/SimpleXml.h"

#include "engine/base/Utf8.h"

#include <algorithm>

namespace orvel {
namespace {

// One pass over the text; Pos never moves backwards and every step checks it against the end.
struct TXmlParser {
  std::string_view Text;
  size_t Pos = 0;  // 0-based index of the next byte to read

  bool AtEnd() const { return Pos >= Text.size(); }
  char Peek() const { return Text[Pos]; }
  // False when the marker would run past the end.
  bool StartsWith(std::string_view marker) const { return Text.substr(Pos).starts_with(marker); }
};

bool IsXmlSpace(char c) { return static_cast<unsigned char>(c) <= 0x20; }

bool IsBlank(std::string_view s) {
  for (char c : s) {
    if (!IsXmlSpace(c)) return false;
  }
  return true;
}

void SkipSpace(TXmlParser& p) {
  while (!p.AtEnd() && IsXmlSpace(p.Peek())) ++p.Pos;
}

// The run up to a TAB, LF, CR, space, "/", "=", ">" or the end; may be empty. "<" ends no name.
std::string_view ReadName(TXmlParser& p) {
  const size_t start = p.Pos;
  while (!p.AtEnd()) {
    const char c = p.Peek();
    if (c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '/' || c == '=' || c == '>') break;
    ++p.Pos;
  }
  return p.Text.substr(start, p.Pos - start);
}

// Everything after the first ":" ("xlink:href" is "href", "a:b:c" is "b:c").
std::string_view LocalName(std::string_view name) {
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Advances past the next occurrence of marker, or to the end without one.
void SkipPast(TXmlParser& p, std::string_view marker) {
  const size_t found = p.Text.find(marker, p.Pos);
  p.Pos = found == std::string_view::npos ? p.Text.size() : found + marker.size();
}

// After "<!": "<" and ">" are counted, quotes are not special; ends after the ">" that balances.
void SkipDeclaration(TXmlParser& p) {
  int32_t depth = 1;
  while (!p.AtEnd()) {
    const char c = p.Text[p.Pos++];
    if (c == '<') {
      ++depth;
    } else if (c == '>' && --depth == 0) {
      return;
    }
  }
}

bool ParseDigits(std::string_view digits, uint32_t base, uint32_t& value) {
  if (digits.empty()) return false;
  uint64_t v = 0;
  for (char c : digits) {
    uint32_t d;
    if (c >= '0' && c <= '9') {
      d = static_cast<uint32_t>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = static_cast<uint32_t>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    // Digits that no longer fit 32 bits saturate: the value is then no character anyway.
    v = std::min<uint64_t>(v * base + d, 0x100000000ull);
  }
  value = v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
  return true;
}

// The bytes between "&" and ";". Anything not understood is appended as written.
void DecodeReference(std::string_view name, std::string& out) {
  if (name == "lt") {
    out += '<';
  } else if (name == "gt") {
    out += '>';
  } else if (name == "amp") {
    out += '&';
  } else if (name == "quot") {
    out += '"';
  } else if (name == "apos") {
    out += '\'';
  } else {
    uint32_t value = 0;
    bool numeric = false;
    if (name.size() >= 2 && name[0] == '#') {
      if (name[1] == 'x' || name[1] == 'X') {
        numeric = ParseDigits(name.substr(2), 16, value);
      } else {
        numeric = ParseDigits(name.substr(1), 10, value);
      }
    }
    if (numeric && value >= 1) {
      // A surrogate or a value past the last code point has no UTF-8 form.
      const bool isScalar = value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
      AppendUtf8CodePoint(out, isScalar ? value : kReplacementCharacter);
    } else {
      out.append("&").append(name).append(";");
    }
  }
}

// Text up to the delimiter (not consumed) or the end, with references decoded. A reference runs
// to the next ";" anywhere in the rest of the text: the delimiter does not stop that search.
std::string ReadText(TXmlParser& p, char delimiter) {
  const char stopBytes[] = {'&', delimiter};
  const std::string_view stops(stopBytes, 2);
  std::string out;
  while (!p.AtEnd()) {
    const size_t stop = p.Text.find_first_of(stops, p.Pos);
    const size_t end = stop == std::string_view::npos ? p.Text.size() : stop;
    out.append(p.Text.substr(p.Pos, end - p.Pos));
    p.Pos = end;
    if (p.AtEnd() || p.Peek() == delimiter) break;
    ++p.Pos;  // the "&"
    const size_t semicolon = p.Text.find(';', p.Pos);
    if (semicolon == std::string_view::npos) {
      // No ";" in the rest of the text: the reference takes it all in, as written.
      out.append("&").append(p.Text.substr(p.Pos));
      p.Pos = p.Text.size();
      break;
    }
    DecodeReference(p.Text.substr(p.Pos, semicolon - p.Pos), out);
    p.Pos = semicolon + 1;
  }
  return out;
}

// A quoted value (references decoded); any other byte gives an empty value and is left unread.
std::string ReadAttributeValue(TXmlParser& p) {
  SkipSpace(p);
  if (p.AtEnd() || (p.Peek() != '"' && p.Peek() != '\'')) return {};
  const char quote = p.Text[p.Pos++];
  std::string value = ReadText(p, quote);
  if (!p.AtEnd() && p.Peek() == quote) ++p.Pos;
  return value;
}

// Passes over a processing instruction, comment or declaration at Pos; False when none starts
// there. CDATA sections are the caller's to test first.
bool SkipMarkup(TXmlParser& p) {
  if (p.StartsWith("<?")) {
    p.Pos += 2;
    SkipPast(p, "?>");
  } else if (p.StartsWith("<!--")) {
    p.Pos += 4;
    SkipPast(p, "-->");
  } else if (p.StartsWith("<!")) {
    p.Pos += 2;
    SkipDeclaration(p);
  } else {
    return false;
  }
  return true;
}

// A start tag at "<": the element with its attributes, or null (with the "<" consumed when there
// was one) when no name follows. isEmpty tells whether the tag closed itself.
std::unique_ptr<TDOMElement> ParseStartTag(TXmlParser& p, bool& isEmpty) {
  isEmpty = false;
  if (p.AtEnd() || p.Peek() != '<') return nullptr;
  ++p.Pos;
  const std::string_view name = ReadName(p);
  if (name.empty()) return nullptr;
  auto element = std::make_unique<TDOMElement>();
  element->NodeName = LocalName(name);
  while (!p.AtEnd()) {
    SkipSpace(p);
    if (p.AtEnd() || p.Peek() == '/' || p.Peek() == '>') break;
    const std::string_view attrName = ReadName(p);
    if (attrName.empty()) {
      ++p.Pos;  // a stray "=" or quote
      continue;
    }
    const std::string_view localName = LocalName(attrName);
    SkipSpace(p);
    element->AttrNames.emplace_back(localName);
    if (!p.AtEnd() && p.Peek() == '=') {
      ++p.Pos;
      element->AttrValues.push_back(ReadAttributeValue(p));
    } else {
      element->AttrValues.emplace_back(localName);  // a bare name is its own value
    }
  }
  element->IndexAttributes();
  if (!p.AtEnd() && p.Peek() == '/') {
    ++p.Pos;
    isEmpty = true;
  }
  if (!p.AtEnd() && p.Peek() == '>') ++p.Pos;
  return element;
}

std::unique_ptr<TDOMNode> MakeText(std::string value) {
  auto text = std::make_unique<TDOMNode>(kXmlTextNode);
  text->NodeValue = std::move(value);
  return text;
}

// The content of root up to its closing tag or the end, with everything nested in it. A closing
// tag always ends the innermost open element, whatever its name. Open elements are kept on an
// explicit stack; elements below kMaxXmlDepth are read (so the text stays in step) but dropped.
void ParseContent(TXmlParser& p, TDOMElement& root) {
  std::vector<TDOMElement*> open{&root};  // innermost last; each owned by its parent (the root by the caller)
  int32_t dropped = 0;                    // open elements below the depth limit, not in the tree
  auto innermost = [&]() -> TDOMElement* { return dropped > 0 ? nullptr : open.back(); };

  while (!p.AtEnd() && !open.empty()) {
    if (p.StartsWith("</")) {
      p.Pos += 2;
      ReadName(p);
      SkipPast(p, ">");
      if (dropped > 0) {
        --dropped;
      } else {
        open.pop_back();
      }
    } else if (p.StartsWith("<![CDATA[")) {
      p.Pos += 9;
      const size_t end = std::min(p.Text.find("]]>", p.Pos), p.Text.size());
      const std::string_view data = p.Text.substr(p.Pos, end - p.Pos);
      p.Pos = std::min(end + 3, p.Text.size());
      if (!data.empty() && innermost()) innermost()->AppendChild(MakeText(std::string(data)));
    } else if (SkipMarkup(p)) {
      // comments, processing instructions and declarations leave no node
    } else if (p.Peek() == '<') {
      bool isEmpty = false;
      std::unique_ptr<TDOMElement> child = ParseStartTag(p, isEmpty);
      if (!child) continue;  // a "<" without a name; what follows is read as text
      if (dropped > 0 || static_cast<int32_t>(open.size()) >= kMaxXmlDepth) {
        if (!isEmpty) ++dropped;
        continue;
      }
      auto* raw = static_cast<TDOMElement*>(open.back()->AppendChild(std::move(child)));
      if (!isEmpty) open.push_back(raw);
    } else {
      std::string text = ReadText(p, '<');
      if (!IsBlank(text) && innermost()) innermost()->AppendChild(MakeText(std::move(text)));
    }
  }
}

}  // namespace

TDOMNode* TDOMNode::AppendChild(std::unique_ptr<TDOMNode> node) {
  TDOMNode* raw = node.get();
  if (!Children.empty()) Children.back()->NextSibling = raw;
  Children.push_back(std::move(node));
  return raw;
}

const std::string& TDOMElement::GetAttributeText(std::string_view name) const {
  static const std::string kEmpty;
  if (!AttrIndex.empty()) {
    const auto found = AttrIndex.find(name);
    return found == AttrIndex.end() ? kEmpty : AttrValues[found->second];
  }
  for (size_t i = 0; i < AttrNames.size(); ++i) {
    if (AttrNames[i] == name) return AttrValues[i];
  }
  return kEmpty;
}

void TDOMElement::IndexAttributes() {
  AttrIndex.clear();
  if (AttrNames.size() <= kIndexedAttributes) return;
  for (size_t i = 0; i < AttrNames.size(); ++i) AttrIndex.emplace(AttrNames[i], i);  // the first of a name stays
}

std::unique_ptr<TXMLDocument> ParseXml(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  TXmlParser p{bytes};

  // Prolog: white space, processing instructions (the XML declaration too), comments and
  // declarations (a DOCTYPE with its internal subset) are passed over.
  do {
    SkipSpace(p);
  } while (SkipMarkup(p));

  bool isEmpty = false;
  std::unique_ptr<TDOMElement> root = ParseStartTag(p, isEmpty);
  if (!root) return nullptr;
  if (!isEmpty) ParseContent(p, *root);
  auto document = std::make_unique<TXMLDocument>();
  document->DocumentElement = std::move(root);
  return document;
}

}  // namespace orvel
