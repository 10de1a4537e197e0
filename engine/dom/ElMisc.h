#pragma once
// Orvel.ElMisc: the element classes that only translate presentational attributes into styles or
// feed the document (body, br, div, p, font, link, title, ol, ul, hr, base), and the tagless
// script, style, comment and CDATA nodes, which take part in no cascade and accept no attributes.
#include <string>
#include <string_view>

#include "engine/dom/HtmlTag.h"
#include "engine/layout/tree/RenderItem.h"

namespace orvel {

// body: bgcolor and text; an overflow that the root would take over stays visible on the body.
class TOrvelElBody : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
  // An overflow other than visible becomes visible when the parent's overflow is visible.
  void AdjustComputedValues(TOrvelCssProperties& values) override;
  bool IsBody() const override { return true; }

 protected:
  void AddPresentationalDeclarations() override;
};

class TOrvelElBreak : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
  bool IsLineBreak() const override { return true; }
};

// div and p: align.
class TOrvelElDiv : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

 protected:
  void AddPresentationalDeclarations() override;
};

class TOrvelElPara : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

 protected:
  void AddPresentationalDeclarations() override;
};

// font: color, face and the legacy size 1 to 7 (or relative to 3 with a sign).
class TOrvelElFont : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

 protected:
  void AddPresentationalDeclarations() override;
};

// link: a style sheet (rel stylesheet with an href) is fetched through the host and handed to the
// document; any other link goes to the host's HandleLink.
class TOrvelElLink : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
  void ParseAttributes() override;
};

// title: its text becomes the host's caption.
class TOrvelElTitle : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
  void ParseAttributes() override;
};

// ol: type (1, a, A, i, I exactly) and align.
class TOrvelElOl : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

 protected:
  void AddPresentationalDeclarations() override;
};

// ul: type (disc, circle, square in any case) and align.
class TOrvelElUl : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

 protected:
  void AddPresentationalDeclarations() override;
};

// hr: noshade, color, size and width.
class TOrvelElHr : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;

 protected:
  void AddPresentationalDeclarations() override;
};

// base: its href becomes the host's base URL.
class TOrvelElBase : public TOrvelHtmlTag {
 public:
  using TOrvelHtmlTag::TOrvelHtmlTag;
  void ParseAttributes() override;
};

// script: keeps the text of its content and makes no box. The content nodes are taken, not kept as
// children.
class TOrvelElScript : public TOrvelElement {
 public:
  using TOrvelElement::TOrvelElement;

  std::string Text;  // the text of the content

  bool AppendChild(TOrvelElement* child) override;
  int32_t GetTagId() const override;
  std::string GetTagName() const override { return "script"; }
  std::unique_ptr<TOrvelRenderItem> CreateRenderItem(TOrvelRenderItem* /*parentItem*/) override { return nullptr; }
};

// style: keeps the text of its content and hands it to the document as an author style sheet
// (with no media condition, whatever its media attribute says) whenever attributes are read. It is
// never displayed.
class TOrvelElStyle : public TOrvelElement {
 public:
  using TOrvelElement::TOrvelElement;

  std::string Text;   // the text of the content, in order
  std::string Media;  // the media attribute: the media the sheet is for, empty for all

  // Keeps the media attribute; the element has no other attribute that matters.
  void SetAttribute(std::string_view name, std::string_view value) override;
  // The sheet replaced, as a host replaces any element's content (the next refresh reads it).
  void SetText(std::string_view text) override { Text = text; }
  // Takes the text of a text node or of a CDATA section (an SVG style element often holds its
  // sheet in one); refuses any other child.
  bool AppendChild(TOrvelElement* child) override;
  int32_t GetTagId() const override;
  std::string GetTagName() const override { return "style"; }
  void ComputeStyles(bool recursive) override;
  void ParseAttributes() override;
};

// A CDATA section of foreign content: its text counts in the text content of its ancestors.
class TOrvelElCData : public TOrvelElement {
 public:
  using TOrvelElement::TOrvelElement;

  std::string Text;

  void AppendData(std::string_view text) override { Text += text; }
  // The section's text is its own text too: an inline svg element writes it out with its content
  // (the CSS of an SVG style element often stands in one).
  std::string GetText() const override { return Text; }
  void AppendTextContent(std::string& text) const override { text += Text; }
};

// A comment: it keeps its text, takes part in no cascade and makes no box, but counts as a child
// for the structural pseudo-classes and in the text content of its ancestors.
class TOrvelElComment : public TOrvelElement {
 public:
  using TOrvelElement::TOrvelElement;

  std::string Text;

  void AppendData(std::string_view text) override { Text += text; }
  bool IsComment() const override { return true; }
  void AppendTextContent(std::string& text) const override { text += Text; }
  std::unique_ptr<TOrvelRenderItem> CreateRenderItem(TOrvelRenderItem* /*parentItem*/) override { return nullptr; }
};

}  // namespace orvel
