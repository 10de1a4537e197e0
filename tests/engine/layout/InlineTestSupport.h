#pragma once
// Pages for the inline layout tests. HTML goes through the parser and the cascade with the
// fixed-metric test host (every character 1 em wide, ascent 0.8 em, descent 0.2 em); text becomes
// one node per word and per white-space character, as the host splits it, each measured with its
// parent's font; the render tree is built, prepared and laid out at a width like the document does
// it; boxes are read back as border boxes in page coordinates (inline boxes: the bounding rectangle
// of their fragments).
//
// The text nodes are stand-ins with the layout answers of the document's text nodes (white space,
// line breaks, measured size), so that the line layout is tested on its own.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/css/Stylesheet.h"
#include "engine/dom/Document.h"
#include "engine/dom/HtmlTag.h"
#include "engine/html/HtmlTreeBuilder.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/layout/RenderInlineContext.h"
#include "engine/paint/Container.h"
#include "engine/testing/doubles/TestContainer.h"

namespace orvel {

// A word or a white-space character.
class TTestTextNode : public TOrvelElement {
 public:
  TTestTextNode(std::string_view text, bool isSpace, TOrvelDocument* document)
      : TOrvelElement(document), Text(text), Space(isSpace) {
    MutableCss().Display = dispInlineText;
  }

  std::string Text;
  bool Space;

  bool IsSpace() const override { return Space; }
  bool IsWhiteSpace() const override {
    const uint8_t ws = GetCss()->WhiteSpace;
    return Space && (ws == wsNormal || ws == wsNowrap || ws == wsPreLine);
  }
  bool IsLineBreak() const override {
    const uint8_t ws = GetCss()->WhiteSpace;
    return Space && Text == "\n" && (ws == wsPre || ws == wsPreLine || ws == wsPreWrap);
  }
  TOrvelSize GetContentSize(float /*availableWidth*/) override {
    TOrvelContainer* host = Document->GetContainer();
    return {host->TextWidth(Text, GetCss()->Font), GetCss()->FontMetrics.Height};
  }
  std::string GetText() const override { return Text; }

  // The values a text run takes from its element.
  void Inherit() {
    const TOrvelCssProperties& parent = *Parent->GetCss();
    TOrvelCssProperties& css = MutableCss();
    css.Font = parent.Font;
    css.FontMetrics = parent.FontMetrics;
    css.FontSize = parent.FontSize;
    css.LineHeight = parent.LineHeight;
    css.ComputedLineHeight = parent.ComputedLineHeight;
    css.WhiteSpace = parent.WhiteSpace;
    css.TextAlign = parent.TextAlign;
    css.Visibility = parent.Visibility;
  }
};

// A br element: a line break.
class TTestBreak : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
  bool IsLineBreak() const override { return true; }
};

// A replaced element of the intrinsic size in its data-width and data-height attributes, with the box
// of its kind: img elements an image box, input elements an input box.
class TTestReplaced : public TOrvelHtmlTag {
 public:
  TTestReplaced(TOrvelDocument* document, TOrvelRenderItemKind kind) : TOrvelHtmlTag(document), Kind(kind) {}
  TOrvelRenderItemKind Kind;
  bool IsReplaced() const override { return true; }
  TOrvelSize GetContentSize(float /*availableWidth*/) override {
    return {std::stof(GetAttribute("data-width", "0")), std::stof(GetAttribute("data-height", "0"))};
  }
  std::unique_ptr<TOrvelRenderItem> CreateRenderItem(TOrvelRenderItem* parentItem) override {
    std::unique_ptr<TOrvelRenderItem> item = CreateRenderItemOfKind(Kind, *this);
    item->Parent = parentItem;
    return item;
  }
};

// What the layout tests need of the browser's own style sheet.
inline constexpr std::string_view kTestUserAgentCss =
    "head, style, title, script { display: none }"
    "html, body, div, p, ul, ol, pre, h1 { display: block }"
    "li { display: list-item }"
    "br, img, input { display: inline-block }"
    "body { margin: 8px }"
    "p, pre { margin: 1em 0 }"
    "ul, ol { margin: 1em 0; padding-left: 40px; list-style-type: disc }"
    "ol { list-style-type: decimal }"
    "ul ul, ul ol, ol ul, ol ol { margin-top: 0; margin-bottom: 0 }"
    "pre { white-space: pre }";

class TInlinePage {
 public:
  // The page with the CSS of its style elements and of css, laid out at width.
  explicit TInlinePage(std::string_view html, std::string_view css = "", float width = 800) : Document(&Host) {
    RegisterLayoutClasses();
    const std::unique_ptr<TOrvelHtmlNode> parsed = ParseHtml(html);
    Document.QuirksMode = parsed->QuirksMode;
    std::string styles;
    for (const TOrvelHtmlNode* child : parsed->Children) {
      if (child->Kind == TOrvelHtmlNodeKind::nkElement) Root = Build(*child, styles)->AsHtmlTag();
    }
    styles += css;
    Cascade(styles);
    Tree = Root->CreateRenderItem(nullptr);
    if (std::unique_ptr<TOrvelRenderItem> replacement = Tree->Prepare()) Tree = std::move(replacement);
    Layout(width);
  }

  void Layout(float width) {
    TOrvelContainingBlock cb;
    cb.Width = TOrvelSizeValue::Create(width, skAbsolute);
    cb.Height = TOrvelSizeValue::Create(600, skAbsolute);
    Tree->PlaceAndLayout(0, 0, cb, nullptr, false);
  }

  TOrvelElement* ById(std::string_view id) {
    for (const auto& element : Document.Elements) {
      if (element->GetAttribute("id", "") == id) return element.get();
    }
    std::fprintf(stderr, "no element with id %.*s\n", static_cast<int>(id.size()), id.data());
    std::abort();
  }
  TOrvelRenderItem& Item(std::string_view id) { return *ById(id)->GetRenderItem(); }

  // The content origin of a box's parent, in page coordinates.
  static TOrvelPoint ParentOrigin(const TOrvelRenderItem& item) {
    TOrvelPoint origin;
    for (const TOrvelRenderItem* parent = item.Parent; parent != nullptr; parent = parent->Parent) {
      origin.X += parent->Pos.X;
      origin.Y += parent->Pos.Y;
    }
    return origin;
  }

  // The border box in page coordinates; an inline box's fragments' bounding rectangle, without the
  // margins (the left one on the first fragment, the right one on the last, top and bottom on all).
  TOrvelPosition Box(std::string_view id) {
    TOrvelPosition box;
    bool first = true;
    for (TOrvelRenderItem* item : ById(id)->GetRenderItems()) {
      const TOrvelPoint origin = ParentOrigin(*item);
      std::vector<TOrvelPosition> rects;
      if (item->Element->GetCss()->Display == dispInline) {
        item->GetFragmentRects(rects);
        for (size_t i = 0; i < rects.size(); ++i) {
          TOrvelMargins margins = item->Margins;
          if (i > 0) margins.Left = 0;
          if (i + 1 < rects.size()) margins.Right = 0;
          rects[i].Deflate(margins);
        }
      } else {
        TOrvelPosition border = item->Pos;
        border.Inflate(item->Paddings);
        border.Inflate(item->Borders);
        rects.push_back(border);
      }
      for (TOrvelPosition rect : rects) {
        rect.X += origin.X;
        rect.Y += origin.Y;
        if (first) {
          box = rect;
          first = false;
          continue;
        }
        const float right = std::max(box.Right(), rect.Right());
        const float bottom = std::max(box.Bottom(), rect.Bottom());
        box.X = std::min(box.X, rect.X);
        box.Y = std::min(box.Y, rect.Y);
        box.Width = right - box.X;
        box.Height = bottom - box.Y;
      }
    }
    return box;
  }
  // "x y w h" of the box, numbers as %g.
  std::string BoxText(std::string_view id) { return RectText(Box(id)); }
  static std::string RectText(const TOrvelPosition& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g %g", static_cast<double>(r.X), static_cast<double>(r.Y),
                  static_cast<double>(r.Width), static_cast<double>(r.Height));
    return text;
  }

  TOrvelTestContainer Host;
  TOrvelDocument Document;
  TOrvelStylesheet UserAgent, Author;
  TOrvelHtmlTag* Root = nullptr;
  std::unique_ptr<TOrvelRenderItem> Tree;

 private:
  TOrvelElement* Build(const TOrvelHtmlNode& node, std::string& styles) {
    if (node.Kind != TOrvelHtmlNodeKind::nkElement) return nullptr;
    std::unique_ptr<TOrvelHtmlTag> element;
    if (node.Name == "br") {
      element = std::make_unique<TTestBreak>(&Document);
    } else if (node.Name == "img" || node.Name == "input") {
      element = std::make_unique<TTestReplaced>(&Document, node.Name == "img" ? rikImage : rikInput);
    } else {
      element = std::make_unique<TOrvelHtmlTag>(&Document);
    }
    element->SetTagName(node.Name);
    for (const TOrvelHtmlAttribute& attribute : node.Attributes) element->SetAttribute(attribute.Name, attribute.Value);
    TOrvelHtmlTag* tag = element.get();
    Document.AddElement(std::move(element));
    for (const TOrvelHtmlNode* child : node.Children) {
      if (child->Kind == TOrvelHtmlNodeKind::nkElement) {
        tag->AppendChild(Build(*child, styles));
      } else if (node.Name == "style") {
        styles += child->Data;
      } else if (child->Kind == TOrvelHtmlNodeKind::nkText || child->Kind == TOrvelHtmlNodeKind::nkWhitespace) {
        Host.SplitText(child->Data, [&](std::string_view piece, bool isSpace) {
          tag->AppendChild(Document.AddElement(std::make_unique<TTestTextNode>(piece, isSpace, &Document)));
        });
      }
    }
    return tag;
  }

  void Cascade(std::string_view css) {
    TOrvelMediaFeatures media = Host.GetMediaFeatures();
    const bool quirks = Document.QuirksMode == 1;
    for (auto [sheet, text] : {std::pair{&UserAgent, kTestUserAgentCss}, std::pair{&Author, css}}) {
      sheet->ParseText(text, "", quirks, nullptr, true);
      sheet->SortSelectors();
      sheet->EvaluateMedia(media);
    }
    Root->SetPseudoClass(osid_root, true);
    Root->ApplyStylesheet(UserAgent);
    Root->ParseAttributes();
    Root->ApplyStylesheet(Author);
    Root->ComputeStyles(true);
    for (const auto& element : Document.Elements) {
      if (auto* text = dynamic_cast<TTestTextNode*>(element.get())) text->Inherit();
    }
  }
};

}  // namespace orvel
