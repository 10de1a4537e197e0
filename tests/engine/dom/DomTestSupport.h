#pragma once
// Pages for the element tests and the cascade benchmark: the parser's node tree turned into
// elements, the way the document will build them (an element with tag per element with its
// attributes set in source order, one word node per text, one space node per white space, a comment
// node per comment), style sheets applied in the document's order, lookups by selector, and
// readable dumps of declared values.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/StringId.h"
#include "engine/css/CssTokenizer.h"
#include "engine/css/Stylesheet.h"
#include "engine/dom/Document.h"
#include "engine/dom/ElMisc.h"
#include "engine/dom/ElText.h"
#include "engine/dom/HtmlTag.h"
#include "engine/html/HtmlTreeBuilder.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/testing/doubles/TestContainer.h"

namespace orvel {

// Makes the element for a tag, standing in for the element classes of the tag factory; null
// leaves the tag to a plain element with tag.
using TTestTagFactory = std::unique_ptr<TOrvelHtmlTag> (*)(TOrvelDocument& document, std::string_view tagName);

// The element made for one parsed node (with its subtree), registered with the document; null for
// the kinds that make none.
inline TOrvelElement* BuildElement(TOrvelDocument& document, const TOrvelHtmlNode& node,
                                   TTestTagFactory factory = nullptr) {
  switch (node.Kind) {
    case TOrvelHtmlNodeKind::nkElement: {
      std::unique_ptr<TOrvelHtmlTag> element = factory != nullptr ? factory(document, node.Name) : nullptr;
      if (element == nullptr) element = std::make_unique<TOrvelHtmlTag>(&document);
      element->SetTagName(node.Name);
      for (const TOrvelHtmlAttribute& attribute : node.Attributes)
        element->SetAttribute(attribute.Name, attribute.Value);
      TOrvelHtmlTag* tag = element.get();
      document.AddElement(std::move(element));
      for (const TOrvelHtmlNode* child : node.Children) {
        if (TOrvelElement* made = BuildElement(document, *child, factory)) tag->AppendChild(made);
      }
      return tag;
    }
    case TOrvelHtmlNodeKind::nkText:
      return document.AddElement(std::make_unique<TOrvelElText>(node.Data, &document));
    case TOrvelHtmlNodeKind::nkWhitespace:
      return document.AddElement(std::make_unique<TOrvelElSpace>(node.Data, &document));
    case TOrvelHtmlNodeKind::nkComment: {
      auto comment = std::make_unique<TOrvelElComment>(&document);
      comment->AppendData(node.Data);
      return document.AddElement(std::move(comment));
    }
    default:
      return nullptr;
  }
}

// The elements of the page; the root is the last top-level element.
inline TOrvelHtmlTag* BuildElements(TOrvelDocument& document, std::string_view html,
                                    TTestTagFactory factory = nullptr) {
  const std::unique_ptr<TOrvelHtmlNode> parsed = ParseHtml(html);
  document.QuirksMode = parsed->QuirksMode;
  TOrvelHtmlTag* root = nullptr;
  for (const TOrvelHtmlNode* child : parsed->Children) {
    if (child->Kind != TOrvelHtmlNodeKind::nkElement) continue;
    root = BuildElement(document, *child, factory)->AsHtmlTag();
  }
  return root;
}

// A box that remembers which class reference made it.
class TTestKindBox : public TOrvelRenderItem {
 public:
  TTestKindBox(TOrvelElement* element, TOrvelRenderItemKind kind) : TOrvelRenderItem(element), Kind(kind) {}
  TOrvelRenderItemKind Kind;
};

template <TOrvelRenderItemKind Kind>
std::unique_ptr<TOrvelRenderItem> MakeTestBox(TOrvelElement& element) {
  return std::make_unique<TTestKindBox>(&element, Kind);
}

inline TOrvelRenderItemKind KindOf(const std::unique_ptr<TOrvelRenderItem>& item) {
  return static_cast<const TTestKindBox&>(*item).Kind;
}

// Test boxes for every kind of box while the object lives; the registry is empty again afterwards,
// as the engine starts.
class TTestBoxClasses {
 public:
  TTestBoxClasses() {
    RegisterRenderItemClass(rikBlock, MakeTestBox<rikBlock>);
    RegisterRenderItemClass(rikInline, MakeTestBox<rikInline>);
    RegisterRenderItemClass(rikTable, MakeTestBox<rikTable>);
    RegisterRenderItemClass(rikTablePart, MakeTestBox<rikTablePart>);
    RegisterRenderItemClass(rikTableRow, MakeTestBox<rikTableRow>);
    RegisterRenderItemClass(rikFlex, MakeTestBox<rikFlex>);
    RegisterRenderItemClass(rikImage, MakeTestBox<rikImage>);
    RegisterRenderItemClass(rikInput, MakeTestBox<rikInput>);
    RegisterRenderItemClass(rikGrid, MakeTestBox<rikGrid>);
  }
  ~TTestBoxClasses() {
    for (int kind = 0; kind < rikKindCount; ++kind) RegisterRenderItemClass(TOrvelRenderItemKind(kind), nullptr);
  }
  TTestBoxClasses(const TTestBoxClasses&) = delete;
  TTestBoxClasses& operator=(const TTestBoxClasses&) = delete;
};

// A ::before or ::after element: an element with tag whose tag is the reserved name.
// The generated nodes of the document's tree (ForEachGenerated order).
inline std::vector<TOrvelElement*> GeneratedNodes(const TOrvelDocument& document) {
  std::vector<TOrvelElement*> nodes;
  document.ForEachGenerated([&](TOrvelElement& node) { nodes.push_back(&node); });
  return nodes;
}

inline std::unique_ptr<TOrvelElement> MakeTestPseudoElement(TOrvelDocument& document, bool isBefore) {
  auto element = std::make_unique<TOrvelHtmlTag>(&document);
  element->SetTagName(NameOfId(isBefore ? osid_tag_before : osid_tag_after));
  return element;
}

inline void ParseSheet(TOrvelStylesheet& sheet, std::string_view css, bool quirks, const TOrvelMediaFeatures& media) {
  sheet.ParseText(css, "", quirks, nullptr, true);
  sheet.SortSelectors();
  sheet.EvaluateMedia(media);
}

// The selectors of a query, parsed as the document parses them.
inline TOrvelCssSelectorList ParseQuery(std::string_view text, bool quirks) {
  const TOrvelCssTokenList tokens = TokenizeCss(text, kCssBuildComponentValues);
  return ParseSelectorList(tokens, 0, quirks);
}

// A page with its document and sheets. The sheets outlive the elements that refer to their rules.
class TTestPage {
 public:
  explicit TTestPage(std::string_view html, TOrvelContainer* host = nullptr, TTestTagFactory factory = nullptr)
      : Document(host) {
    Root = BuildElements(Document, html, factory);
    Media.MediaType = 3;  // screen
    Media.Width = 800;
    Media.Height = 600;
  }

  // The document's cascade: the user-agent sheet, the presentational attributes, the author and
  // user sheets, then the inline styles with the computation of values.
  void Cascade(std::string_view authorCss, std::string_view userAgentCss = "", std::string_view userCss = "") {
    const bool quirks = Document.QuirksMode == 1;
    ParseSheet(UserAgent, userAgentCss, quirks, Media);
    ParseSheet(Author, authorCss, quirks, Media);
    ParseSheet(User, userCss, quirks, Media);
    Root->SetPseudoClass(osid_root, true);
    Root->ApplyStylesheet(UserAgent);
    Root->ParseAttributes();
    Root->ApplyStylesheet(Author);
    Root->ApplyStylesheet(User);
    Root->ComputeStyles(true);
  }

  // The registered elements that match the query when pseudo-classes are not tested, in order.
  std::vector<TOrvelElement*> All(std::string_view query) {
    const TOrvelCssSelectorList selectors = ParseQuery(query, Document.QuirksMode == 1);
    std::vector<TOrvelElement*> found;
    for (const auto& element : Document.Elements) {
      if (element->MatchSelectorList(selectors, false) != 0) found.push_back(element.get());
    }
    return found;
  }
  // The first element that matches; fails the test's precondition loudly when there is none.
  TOrvelHtmlTag* First(std::string_view query) {
    const std::vector<TOrvelElement*> found = All(query);
    if (found.empty() || found.front()->AsHtmlTag() == nullptr) {
      std::fprintf(stderr, "no element matches %.*s\n", static_cast<int>(query.size()), query.data());
      std::abort();
    }
    return found.front()->AsHtmlTag();
  }

  TOrvelDocument Document;
  TOrvelStylesheet UserAgent, Author, User;
  TOrvelMediaFeatures Media;
  TOrvelHtmlTag* Root = nullptr;
};

// A declared value as text: "kw 3", "10px", "50%", "#ff0000ff", "'text'", "[a 2]", "inherit",
// "tokens(...)", "none" for no value, with " !important" when it is.
inline std::string DumpValue(const TOrvelPropertyValue& value) {
  std::string text;
  switch (value.Kind()) {
    case pvkNone:
      return "none";
    case pvkInherit:
      text = "inherit";
      break;
    case pvkKeyword:
      text = "kw " + std::to_string(value.Keyword());
      break;
    case pvkLength: {
      const TOrvelCssLength length = value.Length();
      char number[32];
      std::snprintf(number, sizeof number, "%g", static_cast<double>(length.Value()));
      text = length.IsKeyword()                     ? "kw " + std::to_string(length.Keyword())
             : length.Units() == cssUnitsPercentage ? std::string(number) + "%"
             : length.Units() == cssUnitsPx
                 ? std::string(number) + "px"
                 : std::string(number) + " unit " + std::to_string(static_cast<int>(length.Units()));
      break;
    }
    case pvkNumber:
      text = std::to_string(value.Number());
      break;
    case pvkColor: {
      const TOrvelWebColor c = value.Color();
      char hex[16];
      std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", c.R, c.G, c.B, c.A);
      text = c.IsCurrentColor ? "currentcolor" : hex;
      break;
    }
    case pvkString:
      text = "'" + value.Text() + "'";
      break;
    case pvkStringList:
      text = "[";
      for (const std::string& item : value.StringList()) text += (text.size() > 1 ? " " : "") + item;
      text += "]";
      break;
    case pvkTokens:
      text = "tokens(" + SerializeCssTokens(value.Tokens(), 0, -1, true) + ")";
      break;
    default:
      text = "kind " + std::to_string(static_cast<int>(value.Kind()));
      break;
  }
  return value.Important() ? text + " !important" : text;
}

// The element's own cascaded value of the property.
inline std::string Declared(const TOrvelHtmlTag* element, std::string_view property) {
  return DumpValue(element->GetOwnStyle().GetProperty(InternName(property)));
}

// A page built by the document itself (CreateFromHtml) on the fixed-metric test host, or without
// a host, with test boxes for its render tree.
class TTestDocument {
 public:
  explicit TTestDocument(std::string_view html, std::string_view userCss = "", bool withHost = true)
      : Document(TOrvelDocument::CreateFromHtml(html, withHost ? &Host : nullptr, "", userCss)) {}

  // The first element that the query finds; fails the test's precondition loudly when there is none.
  TOrvelElement* Find(std::string_view query) const {
    const std::vector<TOrvelElement*> found = Document->QuerySelectorAll(query);
    if (found.empty()) {
      std::fprintf(stderr, "no element matches %.*s\n", static_cast<int>(query.size()), query.data());
      std::abort();
    }
    return found.front();
  }
  TOrvelHtmlTag* Tag(std::string_view query) const { return Find(query)->AsHtmlTag(); }
  const TOrvelCssProperties& Css(std::string_view query) const { return *Find(query)->GetCss(); }

  TTestBoxClasses Classes;
  TOrvelTestContainer Host;
  std::unique_ptr<TOrvelDocument> Document;
};

// The debug names of the node's children, joined by " | ".
inline std::string ChildNames(const TOrvelElement* element) {
  std::string text;
  for (const TOrvelElement* child : element->GetChildren()) {
    if (!text.empty()) text += " | ";
    text += child->GetDebugName();
  }
  return text;
}

}  // namespace orvel
