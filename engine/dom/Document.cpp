// Orvel.Document: building from HTML, the tag factory, fonts, lengths, media and :lang().
#include "engine/dom/Document.h"

#include "engine/base/CacheSwitch.h"
#include "engine/base/CssLength.h"
#include "engine/base/StrUtils.h"
#include "engine/base/StringId.h"
#include "engine/css/MediaQuery.h"
#include "engine/dom/ElAnchor.h"
#include "engine/dom/ElDetails.h"
#include "engine/dom/ElImage.h"
#include "engine/dom/ElInput.h"
#include "engine/dom/ElMisc.h"
#include "engine/dom/ElSvg.h"
#include "engine/dom/ElTable.h"
#include "engine/dom/ElText.h"
#include "engine/dom/ElTextInput.h"
#include "engine/dom/Element.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/dom/UserAgentSheet.h"
#include "engine/html/HtmlTreeBuilder.h"
#include "engine/style/CssProperties.h"

namespace orvel {
namespace {

// The input types that are single-line text fields (besides no type at all).
constexpr std::string_view kTextInputTypes = "text;password;search;email;url;tel;number";

std::unique_ptr<TOrvelElement> NewInputElement(TOrvelDocument* document, const TOrvelAttributeMap& attributes) {
  const auto found = attributes.find("type");
  const std::string type = found != attributes.end() ? AsciiLowerCase(found->second) : std::string();
  if (type == "checkbox") return document->MakeNode<TOrvelElCheckbox>();
  if (type == "radio") return document->MakeNode<TOrvelElRadio>();
  if (type.empty() || InList(type, kTextInputTypes)) return document->MakeNode<TOrvelElTextInput>();
  if (type == "submit" || type == "button" || type == "reset") return document->MakeNode<TOrvelElInputButton>();
  return document->MakeNode<TOrvelHtmlTag>();
}

}  // namespace

TOrvelDocument::TOrvelDocument(TOrvelContainer* container)
    : Container(container), AuthorSheet(std::make_unique<TOrvelStylesheet>()) {}

TOrvelDocument::~TOrvelDocument() {
  ValuesKeptToCallEnd.clear();
  ReleaseRenderTree(std::move(RootItem), RenderArena);
  // No block is looked up again: the cache lets go of them all first, so that each goes with its
  // last reader without a search of the cache.
  StyleSharing.LetGoOfBlocks();
  // The whole page goes: the nodes in the node memory end their lives without a release each (the
  // page's word and space nodes without their destructors), and the memory goes back at once.
  const auto end = [](TOrvelElement* node) {
    if (node->EndsWithItsMemory()) return;  // the usual word or space node: nothing to end
    if (node->InDocumentMemory())
      node->EndWithDocument();
    else
      delete node;
  };
  // The generated nodes of the registered owners first, while those owners, and every child the
  // walk reads, still live: nothing keeps a node from sitting under one registered after it, so
  // that no order of the lists would free every owner before its children.
  ForEachGeneratedOwner([&](TOrvelElement* owner) { ForEachOwnedGenerated(*owner, end); });
  // A generated node that left its owner waits with the nodes it owns, all of them generated: only
  // it reads them.
  DeferredReleases.ForEach([&](const TOrvelOwnedNode node) {
    if (node->IsGeneratedNode()) ForEachOwnedGenerated(*node, end);
    end(node.Node);
  });
  DeferredReleases.Forget();
  Elements.ForEach([&](const TOrvelOwnedNode node) { end(node.Node); });  // never null (TOrvelNodeList::push_back)
  Elements.Forget();
  NodeMemory.ReleaseAll();
  if (Container == nullptr) return;
  for (const auto& [key, item] : FontCache) {
    if (item.Font != 0) Container->ReleaseFont(item.Font);
  }
  for (const auto& entry : FontFaces.Entries) {
    if (entry->Loaded && entry->FontHandle != 0) Container->RemoveFontData(entry->FontHandle);
  }
}

// Building.

std::unique_ptr<TOrvelDocument> TOrvelDocument::CreateFromHtml(std::string_view html, TOrvelContainer* container,
                                                               std::string_view userAgentCss,
                                                               std::string_view userCss) {
  std::unique_ptr<TOrvelDocument> document = CreateUnstyled(html, container, userAgentCss, userCss);
  document->StyleAndBuild();
  return document;
}

std::unique_ptr<TOrvelDocument> TOrvelDocument::CreateUnstyled(std::string_view html, TOrvelContainer* container,
                                                               std::string_view userAgentCss,
                                                               std::string_view userCss) {
  auto document = std::make_unique<TOrvelDocument>(container);
  {
    const std::unique_ptr<TOrvelHtmlNode> parsed = ParseHtml(html);
    document->QuirksMode = parsed->QuirksMode;
    std::vector<TOrvelElement*> topLevel;
    for (const TOrvelHtmlNode* child : parsed->Children) {
      if (child->Kind == TOrvelHtmlNodeKind::nkElement) document->CreateElementsFromNode(*child, topLevel, true);
    }
    if (!topLevel.empty()) document->Root = topLevel.back();
  }
  const bool quirks = document->QuirksMode == 1;
  if (userAgentCss.empty()) {
    document->UserAgentSheet = &BuiltInUserAgentSheet(quirks);
  } else {
    document->OwnUserAgentSheet = ParseUserAgentSheet(userAgentCss, quirks);
    document->UserAgentSheet = document->OwnUserAgentSheet.get();
  }
  if (!userCss.empty()) {
    document->UserSheet.ParseText(userCss, "", quirks, nullptr, true);
    document->UserSheet.SortSelectors();
  }
  return document;
}

void TOrvelDocument::StyleAndBuild() {
  if (Root == nullptr) return;
  ApplyStyles(true);
  BuildRenderTree();
}

void TOrvelDocument::BuildRenderTree() {
  const TOrvelNodeArena::TScope inArena(RenderArena);
  RootItem = Root->CreateRenderItem(nullptr);
  FixAnonymousTableBoxes();
  if (RootItem == nullptr) return;
  if (std::unique_ptr<TOrvelRenderItem> replacement = RootItem->Prepare()) RootItem = std::move(replacement);
}

void TOrvelDocument::CreateElementsFromNode(const TOrvelHtmlNode& node, std::vector<TOrvelElement*>& list,
                                            bool splitText) {
  switch (node.Kind) {
    case TOrvelHtmlNodeKind::nkElement: {
      TOrvelAttributeMap attributes;
      attributes.AssignNamed(node.Attributes);
      TOrvelElement* element = CreateElement(node.Name, attributes, node.Namespace);
      // A script's text stays one piece.
      const bool splitChildren = splitText && node.Name != "script";
      std::vector<TOrvelElement*> made;  // one list for every child: a page has a node for every word
      for (const TOrvelHtmlNode* child : node.Children) {
        // The child's nodes are the last ones registered, from here on.
        const size_t mark = Elements.size();
        made.clear();
        CreateElementsFromNode(*child, made, splitChildren);
        AppendMade(*element, made, mark);
      }
      list.push_back(element);
      break;
    }
    case TOrvelHtmlNodeKind::nkText:
    case TOrvelHtmlNodeKind::nkWhitespace:
      AddTextNodes(node.Data, node.Kind == TOrvelHtmlNodeKind::nkWhitespace, splitText, list);
      break;
    case TOrvelHtmlNodeKind::nkComment:
    case TOrvelHtmlNodeKind::nkCData: {
      std::unique_ptr<TOrvelElement> made;
      if (node.Kind == TOrvelHtmlNodeKind::nkComment)
        made = MakeNode<TOrvelElComment>();
      else
        made = MakeNode<TOrvelElCData>();
      made->AppendData(node.Data);
      list.push_back(AddElement(std::move(made)));
      break;
    }
    case TOrvelHtmlNodeKind::nkDocument:
      break;
  }
}

void TOrvelDocument::AppendParsedChild(TOrvelElement& element, const TOrvelHtmlNode& child, bool splitText) {
  if (element.IsOffPage()) return;
  const size_t mark = Elements.size();
  std::vector<TOrvelElement*> made;
  CreateElementsFromNode(child, made, splitText);
  AppendMade(element, made, mark);
}

void TOrvelDocument::AppendText(TOrvelElement& element, std::string_view text) {
  if (element.IsOffPage()) return;
  const size_t mark = Elements.size();
  std::vector<TOrvelElement*> made;
  const bool whitespace = text.find_first_not_of(kHtmlWhitespace) == std::string_view::npos;
  AddTextNodes(text, whitespace, element.GetTagId() != osid_script, made);
  AppendMade(element, made, mark);
}

void TOrvelDocument::AppendMade(TOrvelElement& element, std::span<TOrvelElement* const> made, size_t mark) {
  std::vector<TOrvelElement*> dropped;
  for (TOrvelElement* piece : made) {
    if (!element.AppendChild(piece) || piece->GetParent() != &element) dropped.push_back(piece);
  }
  // So that no node outside the tree is ever found.
  if (!made.empty() && dropped.size() == made.size())
    DeleteNodes(Elements, mark);
  else if (!dropped.empty())
    RemoveElements(dropped);
}

void TOrvelDocument::AddTextNodes(std::string_view text, bool isWhitespace, bool splitText,
                                  std::vector<TOrvelElement*>& list) {
  if (Container != nullptr && (splitText || isWhitespace)) {
    Container->SplitText(text, [&](std::string_view piece, bool isSpace) { AddTextPiece(piece, isSpace, list); });
  } else {
    AddTextPiece(text, isWhitespace, list);
  }
}

void TOrvelDocument::AddTextPiece(std::string_view text, bool isSpace, std::vector<TOrvelElement*>& list) {
  if (isSpace)
    list.push_back(AddElement(MakeNode<TOrvelElSpace>(text)));
  else
    list.push_back(AddElement(MakeNode<TOrvelElText>(text)));
}

TOrvelElement* TOrvelDocument::CreateElement(std::string_view tagName, const TOrvelAttributeMap& attributes,
                                             TOrvelHtmlNamespace ns) {
  std::unique_ptr<TOrvelElement> element;
  if (Container != nullptr) element.reset(Container->CreateElement(tagName, attributes, this));
  if (element == nullptr) element = NewElementOfTag(tagName, attributes, ns);
  element->SetTagName(tagName);
  if (TOrvelHtmlTag* tag = element->AsHtmlTag(); tag != nullptr && tag->GetAttributes().empty())
    tag->ReserveAttributes(attributes.size());
  for (const auto& [name, value] : attributes) element->SetAttribute(name, value);
  return AddElement(std::move(element));
}

std::unique_ptr<TOrvelElement> TOrvelDocument::NewElementOfTag(std::string_view tagName,
                                                               const TOrvelAttributeMap& attributes,
                                                               TOrvelHtmlNamespace ns) {
  if (ns != TOrvelHtmlNamespace::nsHtml) {
    if (ns == TOrvelHtmlNamespace::nsSvg && tagName == "svg") return MakeNode<TOrvelElSvg>();
    // An SVG style element feeds the page's author sheet as an HTML one does. Every other foreign
    // element is plain: an SVG title is no caption of the window, an SVG a no link of the page.
    if (ns == TOrvelHtmlNamespace::nsSvg && tagName == "style") return MakeNode<TOrvelElStyle>();
    return MakeNode<TOrvelHtmlTag>();
  }
  switch (InternName(tagName)) {
    case osid_br:
      return MakeNode<TOrvelElBreak>();
    case osid_p:
      return MakeNode<TOrvelElPara>();
    case osid_img:
      return MakeNode<TOrvelElImage>();
    case osid_table:
      return MakeNode<TOrvelElTable>();
    case osid_td:
    case osid_th:
      return MakeNode<TOrvelElTd>();
    case osid_link:
      return MakeNode<TOrvelElLink>();
    case osid_title:
      return MakeNode<TOrvelElTitle>();
    case osid_a:
      return MakeNode<TOrvelElAnchor>();
    case osid_tr:
      return MakeNode<TOrvelElTr>();
    case osid_style:
      return MakeNode<TOrvelElStyle>();
    case osid_base:
      return MakeNode<TOrvelElBase>();
    case osid_body:
      return MakeNode<TOrvelElBody>();
    case osid_hr:
      return MakeNode<TOrvelElHr>();
    case osid_svg:
      return MakeNode<TOrvelElSvg>();
    case osid_div:
      return MakeNode<TOrvelElDiv>();
    case osid_script:
      return MakeNode<TOrvelElScript>();
    case osid_font:
      return MakeNode<TOrvelElFont>();
    case osid_ol:
      return MakeNode<TOrvelElOl>();
    case osid_ul:
      return MakeNode<TOrvelElUl>();
    case osid_details:
      return MakeNode<TOrvelElDetails>();
    case osid_summary:
      return MakeNode<TOrvelElSummary>();
    case osid_label:
      return MakeNode<TOrvelElLabel>();
    case osid_button:
      return MakeNode<TOrvelElButton>();
    case osid_textarea:
      return MakeNode<TOrvelElTextArea>();
    case osid_input:
      return NewInputElement(this, attributes);
    default:
      return MakeNode<TOrvelHtmlTag>();
  }
}

void TOrvelDocument::AddStyleText(std::string_view css, std::string_view baseUrl, std::string_view media) {
  if (!css.empty()) CssTexts.push_back({std::string(css), std::string(baseUrl), std::string(media)});
}

// Services of the computed values.

TOrvelFontHandle TOrvelDocument::GetFont(const TOrvelFontDescription& description, TOrvelFontMetrics& metrics) {
  if (description.Size == 0) {
    metrics = {};
    return 0;
  }
  std::string key = description.CacheKey();
  // Without caches every request makes its font; each is kept under a key of its own, so that the
  // document still releases them all.
  if (!OrvelCachesEnabled) key += "#" + std::to_string(FontCache.size());
  auto found = FontCache.find(key);
  if (found == FontCache.end()) {
    TOrvelFontItem item;
    item.Font = CreateFont(description, item.Metrics);
    found = FontCache.emplace(std::move(key), item).first;
  }
  metrics = found->second.Metrics;
  return found->second.Font;
}

TOrvelFontHandle TOrvelDocument::CreateFont(const TOrvelFontDescription& description, TOrvelFontMetrics& metrics) {
  metrics = {};
  return Container != nullptr ? Container->CreateFont(description, this, metrics) : 0;
}

float TOrvelDocument::ToPixels(const TOrvelCssLength& length, const TOrvelFontMetrics& metrics, float reference) const {
  if (length.IsKeyword()) return 0;
  if (length.Units() == cssUnitsPercentage) return length.ResolvePercent(reference);
  TOrvelLengthContext context;
  context.Container = Container;
  context.RootFontSize = Root != nullptr ? Root->GetCss()->GetFontSize() : 16;
  context.Media = MediaFeatures;
  return CssLengthToPixels(length, metrics, context);
}

bool TOrvelDocument::UpdateMedia() {
  if (Container == nullptr) return false;
  const TOrvelMediaFeatures fresh = Container->GetMediaFeatures();
  return AuthorSheet->MediaResultDiffers(MediaFeatures, fresh) ||
         (UserAgentSheet != nullptr && UserAgentSheet->MediaResultDiffers(MediaFeatures, fresh)) ||
         UserSheet.MediaResultDiffers(MediaFeatures, fresh);
}

bool TOrvelDocument::MatchLang(std::string_view lang) const {
  if (Language.empty()) return false;
  if (AsciiSameText(lang, Language)) return true;
  if (Language.size() > lang.size() && Language[lang.size()] == '-' &&
      AsciiSameText(std::string_view(Language).substr(0, lang.size()), lang))
    return true;
  return !SecondLanguage.empty() && AsciiSameText(lang, SecondLanguage);
}

}  // namespace orvel
