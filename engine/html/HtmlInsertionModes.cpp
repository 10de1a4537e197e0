// The rules of the insertion modes of TOrvelTreeBuilder: which node each token makes and where.
#include "engine/base/StringId.h"
#include "engine/html/HtmlTreeBuilder.h"
#include "engine/html/HtmlTreeBuilderNames.h"

namespace orvel {

using namespace html_names;
using M = TOrvelInsertionMode;
using K = TOrvelTokenKind;

namespace {

// The value of the first attribute of that name, or null.
const std::string* FindAttribute(const TOrvelToken& t, std::string_view name) {
  // Names are compared case-sensitively. If the name is repeated, the first occurrence wins.
  for (const TOrvelHtmlAttribute& attribute : t.Attributes)
    if (attribute.Name == name) return &attribute.Value;
  return nullptr;
}

// A missing type counts as not hidden. The value is compared ignoring ASCII case, so type="HIDDEN"
// matches.
bool IsHiddenInput(const TOrvelToken& t) {
  const std::string* type = FindAttribute(t, "type");
  return type != nullptr && SameTextAscii(*type, "hidden");
}

// Adds each attribute of the token that the element lacks (by name).
void MergeAttributes(TOrvelHtmlNode& element, const TOrvelToken& t) {
  // Attributes the element already has keep their values. The token only adds names the element
  // lacks.
  for (const TOrvelHtmlAttribute& attribute : t.Attributes)
    if (!element.HasAttribute(attribute.Name)) element.Attributes.push_back(attribute);
}

// A fold over ||. It is true when value equals any of values, and false when values is empty.
template <typename T, typename... Ts>
bool OneOf(T value, Ts... values) {
  return ((value == values) || ...);
}

}  // namespace

// Runs the handler of the given mode, which need not be Mode; the foreign-content end-tag walk
// passes Mode here. The switch has no default, so a value outside the enum does nothing.
void TOrvelTreeBuilder::ProcessMode(TOrvelInsertionMode mode, TOrvelToken& token) {
  switch (mode) {
    case M::imInitial:
      return ProcessInitial(token);
    case M::imBeforeHtml:
      return ProcessBeforeHtml(token);
    case M::imBeforeHead:
      return ProcessBeforeHead(token);
    case M::imInHead:
      return ProcessInHead(token);
    case M::imInHeadNoscript:
      return ProcessInHeadNoscript(token);
    case M::imAfterHead:
      return ProcessAfterHead(token);
    case M::imInBody:
      return ProcessInBody(token);
    case M::imText:
      return ProcessText(token);
    case M::imInTable:
      return ProcessInTable(token);
    case M::imInTableText:
      return ProcessInTableText(token);
    case M::imInCaption:
      return ProcessInCaption(token);
    case M::imInColumnGroup:
      return ProcessInColumnGroup(token);
    case M::imInTableBody:
      return ProcessInTableBody(token);
    case M::imInRow:
      return ProcessInRow(token);
    case M::imInCell:
      return ProcessInCell(token);
    case M::imInSelect:
      return ProcessInSelect(token);
    case M::imInSelectInTable:
      return ProcessInSelectInTable(token);
    case M::imInTemplate:
      return ProcessInTemplate(token);
    case M::imAfterBody:
      return ProcessAfterBody(token);
    case M::imInFrameset:
      return ProcessInFrameset(token);
    case M::imAfterFrameset:
      return ProcessAfterFrameset(token);
    case M::imAfterAfterBody:
      return ProcessAfterAfterBody(token);
    case M::imAfterAfterFrameset:
      return ProcessAfterAfterFrameset(token);
  }
}

// The element stays open while the tokenizer reads its content in the given state. OriginalMode
// keeps the mode to go back to, and ProcessText restores it at the element's end tag or at end of
// file.
void TOrvelTreeBuilder::InsertRawText(TOrvelToken& token, TOrvelTokenizerState state) {
  InsertElement(token);
  Tokenizer.SetState(state);
  OriginalMode = Mode;
  Mode = M::imText;
}

// When DropLeadingWhiteSpace returns true, nothing of the character token is left to handle here.
void TOrvelTreeBuilder::ProcessInitial(TOrvelToken& t) {
  if (t.Kind == K::tkCharacter && DropLeadingWhiteSpace()) return;
  if (t.Kind == K::tkComment) return InsertComment(t.Data, Document.get());
  // A doctype sets QuirksMode through GetDoctypeQuirksMode. Any other token that reaches the end
  // sets QuirksMode to 1 and is reprocessed in before html.
  if (t.Kind == K::tkDoctype) {
    Document->QuirksMode = GetDoctypeQuirksMode(t);
    Mode = M::imBeforeHtml;
    return;
  }
  Document->QuirksMode = 1;
  Mode = M::imBeforeHtml;
  Reprocess = true;
}

void TOrvelTreeBuilder::ProcessBeforeHtml(TOrvelToken& t) {
  if (t.Kind == K::tkDoctype) return;
  if (t.Kind == K::tkCharacter && DropLeadingWhiteSpace()) return;
  if (t.Kind == K::tkComment) return InsertComment(t.Data, Document.get());
  // End tags other than head, body, html and br are dropped. Those four fall through and create
  // the html element like any other token.
  if (t.Kind == K::tkEndTag && !OneOf(TokenTag, osid_head, osid_body, osid_html, osid_br)) return;
  // Nothing is open yet, so the html element goes to the document node.
  Mode = M::imBeforeHead;
  // An explicit html start tag keeps its attributes on the root. Any other token gets a synthetic
  // html element and is then reprocessed in before head.
  if (t.Kind == K::tkStartTag && TokenTag == osid_html) {
    InsertElement(t);
  } else {
    InsertSyntheticElement(osid_html);
    Reprocess = true;
  }
}

void TOrvelTreeBuilder::ProcessBeforeHead(TOrvelToken& t) {
  if (t.Kind == K::tkDoctype) return;
  if (t.Kind == K::tkCharacter && DropLeadingWhiteSpace()) return;
  if (t.Kind == K::tkComment) return InsertComment(t.Data);
  // A second html start tag goes to the in-body rule, which merges its attributes onto the root.
  if (t.Kind == K::tkStartTag && TokenTag == osid_html) return ProcessInBody(t);
  if (t.Kind == K::tkStartTag && TokenTag == osid_head) {
    HeadElement = InsertElement(t);
    Mode = M::imInHead;
    return;
  }
  if (t.Kind == K::tkEndTag && !OneOf(TokenTag, osid_head, osid_body, osid_html, osid_br)) return;
  // HeadElement keeps the head, synthetic or not, so after head can put head-only elements back
  // into it.
  HeadElement = InsertSyntheticElement(osid_head);
  Mode = M::imInHead;
  Reprocess = true;
}

void TOrvelTreeBuilder::ProcessInHead(TOrvelToken& t) {
  if (t.Kind == K::tkCharacter && InsertLeadingWhiteSpace()) return;
  if (t.Kind == K::tkComment) return InsertComment(t.Data);
  if (t.Kind == K::tkDoctype) return;
  if (t.Kind == K::tkStartTag) {
    switch (TokenTag) {
      case osid_html:
        return ProcessInBody(t);
      case osid_base:
      case osid_basefont:
      case osid_bgsound:
      case osid_link:
      case osid_meta:
        // These elements are popped right after insertion, so they never become the current node.
        InsertElement(t);
        PopCurrent();
        return;
      case osid_title:
        // title content is read as RCDATA, noframes and style as raw text, and script in
        // script-data state. Each comes back through ProcessText.
        return InsertRawText(t, TOrvelTokenizerState::tsRcdata);
      case osid_noscript:
        InsertElement(t);
        Mode = M::imInHeadNoscript;
        return;
      case osid_noframes:
      case osid_style:
        return InsertRawText(t, TOrvelTokenizerState::tsRawtext);
      case osid_script:
        return InsertRawText(t, TOrvelTokenizerState::tsScriptData);
      case osid_template:
        // When InsertElement returns null, nothing else is pushed. Otherwise the marker bounds
        // formatting reconstruction to the template, and both Mode and the new TemplateModes entry
        // start in in template.
        if (!InsertElement(t)) return;
        PushMarker();
        FramesetOk = false;
        Mode = M::imInTemplate;
        TemplateModes.push_back(M::imInTemplate);
        return;
      // A second head start tag is ignored.
      case osid_head:
        return;
      default:
        break;
    }
  } else if (t.Kind == K::tkEndTag) {
    // Pops the current node, which in this mode is the head, and does not reprocess.
    if (TokenTag == osid_head) {
      PopCurrent();
      Mode = M::imAfterHead;
      return;
    }
    if (TokenTag == osid_template) {
      // End template with no template open is ignored. Otherwise the stack is popped through the
      // template, formatting entries are cleared back to its marker, its TemplateModes entry is
      // dropped, and the mode is recomputed from the stack.
      if (!HasTemplateOnStack()) return;
      GenerateAllImpliedEndTagsThoroughly();
      PopUntil(osid_template);
      ClearActiveFormattingToMarker();
      if (!TemplateModes.empty()) TemplateModes.pop_back();
      ResetInsertionMode();
      return;
    }
    // Among end tags, only body, html and br fall through to close the head; the rest are ignored.
    if (!OneOf(TokenTag, osid_body, osid_html, osid_br)) return;
  }
  // Anything else closes the head implicitly and is reprocessed in after head.
  PopCurrent();
  Mode = M::imAfterHead;
  Reprocess = true;
}

void TOrvelTreeBuilder::ProcessInHeadNoscript(TOrvelToken& t) {
  if (t.Kind == K::tkDoctype) return;
  // End noscript pops the noscript and returns to in head without reprocessing.
  if (t.Kind == K::tkEndTag && TokenTag == osid_noscript) {
    PopCurrent();
    Mode = M::imInHead;
    return;
  }
  if (t.Kind == K::tkCharacter && InsertLeadingWhiteSpace()) return;
  // Comments and these start tags get the in-head rules while noscript stays open.
  if (t.Kind == K::tkComment || (t.Kind == K::tkStartTag && OneOf(TokenTag, osid_basefont, osid_bgsound, osid_link,
                                                                  osid_meta, osid_noframes, osid_style)))
    return ProcessInHead(t);
  if (t.Kind == K::tkStartTag && OneOf(TokenTag, osid_head, osid_noscript)) return;
  // Any end tag but br is ignored. br and every other token close the noscript and are reprocessed
  // in in head.
  if (t.Kind == K::tkEndTag && TokenTag != osid_br) return;
  PopCurrent();
  Mode = M::imInHead;
  Reprocess = true;
}

void TOrvelTreeBuilder::ProcessAfterHead(TOrvelToken& t) {
  if (t.Kind == K::tkCharacter && InsertLeadingWhiteSpace()) return;
  if (t.Kind == K::tkComment) return InsertComment(t.Data);
  if (t.Kind == K::tkDoctype) return;
  if (t.Kind == K::tkStartTag) {
    switch (TokenTag) {
      case osid_html:
        return ProcessInBody(t);
      case osid_body:
        // An explicit body clears FramesetOk, so a later frameset start tag is ignored.
        InsertElement(t);
        FramesetOk = false;
        Mode = M::imInBody;
        return;
      case osid_frameset:
        InsertElement(t);
        Mode = M::imInFrameset;
        return;
      case osid_base:
      case osid_basefont:
      case osid_bgsound:
      case osid_link:
      case osid_meta:
      case osid_noframes:
      case osid_script:
      case osid_style:
      case osid_template:
      case osid_title: {
        // The head is pushed back so the element lands inside it, then removed with
        // RemoveFromStack rather than PopCurrent. script, style and title stay open above the head
        // in text mode, so the head is not the current node at that point. With no HeadElement,
        // nothing is pushed or removed.
        TOrvelHtmlNode* head = HeadElement;
        if (head != nullptr) PushOpen(head, osid_head);
        ProcessInHead(t);
        if (head != nullptr) RemoveFromStack(head);
        return;
      }
      case osid_head:
        return;
      default:
        break;
    }
  } else if (t.Kind == K::tkEndTag) {
    // End template is handled by the in-head rule. Only body, html and br end tags fall through;
    // the rest are ignored.
    if (TokenTag == osid_template) return ProcessInHead(t);
    if (!OneOf(TokenTag, osid_body, osid_html, osid_br)) return;
  }
  // Anything else opens a synthetic body. Unlike an explicit body tag, this leaves FramesetOk as
  // it was, so a frameset can still replace it.
  InsertSyntheticElement(osid_body);
  Mode = M::imInBody;
  Reprocess = true;
}

void TOrvelTreeBuilder::ProcessInBody(TOrvelToken& t) {
  switch (t.Kind) {
    case K::tkCharacter:
      return InsertCharacters(Text);
    case K::tkComment:
      return InsertComment(t.Data);
    case K::tkDoctype:
    case K::tkEndOfFile:
      return;
    case K::tkStartTag:
      return ProcessInBodyStartTag(t);
    case K::tkEndTag:
      return ProcessInBodyEndTag(t);
  }
}

void TOrvelTreeBuilder::InsertCharacters(std::string_view text) {
  // The tokenizer reads U+0000 as U+FFFD, so no NUL arrives here for these rules to drop.
  ReconstructActiveFormatting();
  AppendText(text);
  if (FramesetOk && !IsAllWhiteSpace(text)) FramesetOk = false;
}

void TOrvelTreeBuilder::ProcessInBodyStartTag(TOrvelToken& t) {
  switch (TokenTag) {
    case osid_html:
      // Attributes of a later html tag are merged onto the root, the first open element.
      if (!OpenElements.empty()) MergeAttributes(*OpenElements.front().Node, t);
      return;
    case osid_base:
    case osid_basefont:
    case osid_bgsound:
    case osid_link:
    case osid_meta:
    case osid_noframes:
    case osid_script:
    case osid_style:
    case osid_template:
    case osid_title:
      return ProcessInHead(t);
    case osid_body:
      // Only acts when the second open element is a body. In that case it clears FramesetOk and
      // merges the tag's attributes onto that body.
      if (OpenElements.size() >= 2 && OpenElements[1].Tag == osid_body) {
        FramesetOk = false;
        MergeAttributes(*OpenElements[1].Node, t);
      }
      return;
    case osid_frameset: {
      // A frameset replaces the body only while FramesetOk holds and body is the second open
      // element. The stack is cut back to the root before the frameset is inserted.
      if (!FramesetOk || OpenElements.size() < 2 || OpenElements[1].Tag != osid_body) return;
      TOrvelHtmlNode* body = OpenElements[1].Node;
      // The body leaves the tree (its nodes stay in the tree's keeping, as the list of active
      // formatting elements may still name elements inside it).
      if (body->Parent != nullptr) body->Parent->RemoveChild(body);
      OpenElements.resize(1);
      InsertElement(t);
      Mode = M::imInFrameset;
      return;
    }
    case osid_address:
    case osid_article:
    case osid_aside:
    case osid_blockquote:
    case osid_center:
    case osid_details:
    case osid_dialog:
    case osid_dir:
    case osid_div:
    case osid_dl:
    case osid_fieldset:
    case osid_figcaption:
    case osid_figure:
    case osid_footer:
    case osid_header:
    case osid_hgroup:
    case osid_main:
    case osid_menu:
    case osid_nav:
    case osid_ol:
    case osid_p:
    case osid_search:
    case osid_section:
    case osid_summary:
    case osid_ul:
      // An open p in button scope is closed first, so in <p>a<div> the div becomes the p's
      // sibling, not its child.
      ClosePIfInButtonScope();
      InsertElement(t);
      return;
    case osid_h1:
    case osid_h2:
    case osid_h3:
    case osid_h4:
    case osid_h5:
    case osid_h6:
      ClosePIfInButtonScope();
      // A heading that is the current node is popped too, so <h1>a<h2>b gives two sibling
      // headings.
      if (kHeadings.Has(CurrentTag())) PopCurrent();
      InsertElement(t);
      return;
    case osid_pre:
    case osid_listing:
      ClosePIfInButtonScope();
      InsertElement(t);
      // SkipNextLineFeed drops a line feed that comes directly after the start tag.
      SkipNextLineFeed = true;
      FramesetOk = false;
      return;
    case osid_form: {
      const bool templateOpen = HasTemplateOnStack();
      // With a form pointer set and no template open, the tag is ignored. Inside a template the
      // form is inserted but FormElement is left unchanged.
      if (FormElement != nullptr && !templateOpen) return;
      ClosePIfInButtonScope();
      TOrvelHtmlNode* form = InsertElement(t);
      if (!templateOpen) FormElement = form;
      return;
    }
    case osid_li:
    case osid_dd:
    case osid_dt: {
      FramesetOk = false;
      // Walks the stack from the top for an item this tag closes: li closes li, while dd and dt
      // close either one. A special element other than address, div or p ends the search. Example:
      // in <dl><dt>a<dd>, the dt is found, implied end tags except dt are generated, and the stack
      // is popped through it, so the dd becomes the dt's sibling.
      for (auto i = OpenElements.size(); i-- > 0;) {
        const int32_t tag = OpenElements[i].Tag;
        const bool closes = TokenTag == osid_li ? tag == osid_li : (tag == osid_dd || tag == osid_dt);
        if (closes) {
          GenerateImpliedEndTags(tag);
          PopUntil(tag);
          break;
        }
        if (kSpecial.Has(tag) && !OneOf(tag, osid_address, osid_div, osid_p)) break;
      }
      ClosePIfInButtonScope();
      InsertElement(t);
      return;
    }
    case osid_plaintext:
      ClosePIfInButtonScope();
      InsertElement(t);
      // The tokenizer stays in plaintext state; nothing in these rules switches it back.
      Tokenizer.SetState(TOrvelTokenizerState::tsPlaintext);
      return;
    case osid_button:
      // A button already in scope is closed first, so buttons never nest.
      if (HasInScope(osid_button)) {
        GenerateImpliedEndTags();
        PopUntil(osid_button);
      }
      ReconstructActiveFormatting();
      InsertElement(t);
      FramesetOk = false;
      return;
    case osid_a: {
      // Searches the active formatting list back to the last marker, an entry with a null Node. If
      // an a is still active, the adoption agency closes it, or the any-other-end-tag rule does
      // when the agency returns false. The entry and element are then removed from the list and
      // stack in case they survived. Example: <a>1<a>2 gives two sibling a elements.
      for (auto i = ActiveFormatting.size(); i-- > 0;) {
        const TFormattingEntry entry = ActiveFormatting[i];
        if (entry.Node == nullptr) break;
        if (entry.Tag == osid_a) {
          if (!RunAdoptionAgency(osid_a)) ProcessInBodyAnyOtherEndTag(osid_a);
          const int32_t index = IndexOfActiveFormatting(entry.Node);
          if (index >= 0) ActiveFormatting.erase(ActiveFormatting.begin() + index);
          RemoveFromStack(entry.Node);
          break;
        }
      }
      ReconstructActiveFormatting();
      TOrvelHtmlNode* a = InsertElement(t);
      PushActiveFormatting(a, osid_a);
      return;
    }
    case osid_b:
    case osid_big:
    case osid_code:
    case osid_em:
    case osid_font:
    case osid_i:
    case osid_s:
    case osid_small:
    case osid_strike:
    case osid_strong:
    case osid_tt:
    case osid_u: {
      ReconstructActiveFormatting();
      const int32_t tag = TokenTag;
      // Each such element is recorded in the active formatting list, so it can be reopened after
      // an implied close.
      TOrvelHtmlNode* element = InsertElement(t);
      PushActiveFormatting(element, tag);
      return;
    }
    case osid_nobr: {
      ReconstructActiveFormatting();
      // A nobr in scope is closed as its end tag would close it, and formatting is reconstructed
      // again before the new nobr goes in.
      if (HasInScope(osid_nobr)) {
        if (!RunAdoptionAgency(osid_nobr)) ProcessInBodyAnyOtherEndTag(osid_nobr);
        ReconstructActiveFormatting();
      }
      TOrvelHtmlNode* element = InsertElement(t);
      PushActiveFormatting(element, osid_nobr);
      return;
    }
    case osid_applet:
    case osid_marquee:
    case osid_object:
      ReconstructActiveFormatting();
      if (!InsertElement(t)) return;
      // The marker keeps formatting elements opened outside from being reconstructed inside. The
      // matching end tag clears the list back to it.
      PushMarker();
      FramesetOk = false;
      return;
    case osid_table:
      // In any QuirksMode other than 1, an open p is closed first; in mode 1 the table can go
      // inside the p.
      if (Document->QuirksMode != 1) ClosePIfInButtonScope();
      if (!InsertElement(t)) return;
      FramesetOk = false;
      Mode = M::imInTable;
      return;
    case osid_area:
    case osid_br:
    case osid_embed:
    case osid_img:
    case osid_keygen:
    case osid_wbr:
      ReconstructActiveFormatting();
      InsertElement(t);
      PopCurrent();
      FramesetOk = false;
      return;
    case osid_input: {
      ReconstructActiveFormatting();
      // hidden is read before insertion. Only a non-hidden input clears FramesetOk.
      const bool hidden = IsHiddenInput(t);
      InsertElement(t);
      PopCurrent();
      if (!hidden) FramesetOk = false;
      return;
    }
    case osid_param:
    case osid_source:
    case osid_track:
      // These are inserted and popped with no reconstruction and no change to FramesetOk.
      InsertElement(t);
      PopCurrent();
      return;
    case osid_hr:
      ClosePIfInButtonScope();
      InsertElement(t);
      PopCurrent();
      FramesetOk = false;
      return;
    case osid_image:
      // The token is renamed to img and sent through again with Reprocess.
      t.Name = "img";
      Reprocess = true;
      return;
    case osid_textarea:
      // Written out instead of calling InsertRawText, because textarea also skips a leading line
      // feed and clears FramesetOk before the mode changes.
      InsertElement(t);
      SkipNextLineFeed = true;
      Tokenizer.SetState(TOrvelTokenizerState::tsRcdata);
      OriginalMode = Mode;
      FramesetOk = false;
      Mode = M::imText;
      return;
    case osid_xmp:
      ClosePIfInButtonScope();
      ReconstructActiveFormatting();
      FramesetOk = false;
      return InsertRawText(t, TOrvelTokenizerState::tsRawtext);
    case osid_iframe:
      FramesetOk = false;
      return InsertRawText(t, TOrvelTokenizerState::tsRawtext);
    case osid_noembed:
      return InsertRawText(t, TOrvelTokenizerState::tsRawtext);
    case osid_select:
      ReconstructActiveFormatting();
      if (!InsertElement(t)) return;
      FramesetOk = false;
      // The mode before insertion decides. Inside table, caption, table body, row or cell the
      // select uses in select in table, where table tags close the select.
      if (OneOf(Mode, M::imInTable, M::imInCaption, M::imInTableBody, M::imInRow, M::imInCell))
        Mode = M::imInSelectInTable;
      else
        Mode = M::imInSelect;
      return;
    case osid_optgroup:
    case osid_option:
      // An open option is closed first, so consecutive options become siblings.
      if (CurrentTag() == osid_option) PopCurrent();
      ReconstructActiveFormatting();
      InsertElement(t);
      return;
    case osid_rb:
    case osid_rtc:
      // rb and rtc generate every implied end tag. rp and rt spare rtc, so they can sit inside an
      // rtc.
      if (HasInScope(osid_ruby)) GenerateImpliedEndTags();
      InsertElement(t);
      return;
    case osid_rp:
    case osid_rt:
      if (HasInScope(osid_ruby)) GenerateImpliedEndTags(osid_rtc);
      InsertElement(t);
      return;
    case osid_math:
      return InsertForeignElement(t, TOrvelHtmlNamespace::nsMathML);
    case osid_svg:
      return InsertForeignElement(t, TOrvelHtmlNamespace::nsSvg);
    case osid_caption:
    case osid_col:
    case osid_colgroup:
    case osid_frame:
    case osid_head:
    case osid_tbody:
    case osid_td:
    case osid_tfoot:
    case osid_th:
    case osid_thead:
    case osid_tr:
      // Table parts outside a table are ignored in body.
      return;
    default:
      // Any other start tag becomes an ordinary element after reconstruction.
      ReconstructActiveFormatting();
      InsertElement(t);
      return;
  }
}

void TOrvelTreeBuilder::ProcessInBodyEndTag(TOrvelToken& t) {
  const int32_t tag = TokenTag;
  switch (tag) {
    case osid_template:
      return ProcessInHead(t);
    case osid_body:
      // End body only changes the mode; the body stays open. End html also reprocesses so after
      // body sees it. Both are ignored with no body in scope.
      if (HasInScope(osid_body)) Mode = M::imAfterBody;
      return;
    case osid_html:
      if (HasInScope(osid_body)) {
        Mode = M::imAfterBody;
        Reprocess = true;
      }
      return;
    case osid_address:
    case osid_article:
    case osid_aside:
    case osid_blockquote:
    case osid_button:
    case osid_center:
    case osid_details:
    case osid_dialog:
    case osid_dir:
    case osid_div:
    case osid_dl:
    case osid_fieldset:
    case osid_figcaption:
    case osid_figure:
    case osid_footer:
    case osid_header:
    case osid_hgroup:
    case osid_listing:
    case osid_main:
    case osid_menu:
    case osid_nav:
    case osid_ol:
    case osid_pre:
    case osid_search:
    case osid_section:
    case osid_summary:
    case osid_ul:
      // Ignored when no such element is in scope. Otherwise implied end tags are generated and the
      // stack is popped through the element.
      if (!HasInScope(tag)) return;
      GenerateImpliedEndTags();
      PopUntil(tag);
      return;
    case osid_form:
      if (!HasTemplateOnStack()) {
        // Outside a template the form pointer is cleared even when the tag is then ignored. The
        // form is removed from the stack wherever it sits rather than popped down to, so elements
        // opened inside it stay open. Inside a template the stack is popped through the form.
        TOrvelHtmlNode* form = FormElement;
        FormElement = nullptr;
        if (form == nullptr || !HasInScope(osid_form)) return;
        GenerateImpliedEndTags();
        RemoveFromStack(form);
      } else if (HasInScope(osid_form)) {
        GenerateImpliedEndTags();
        PopUntil(osid_form);
      }
      return;
    case osid_p:
      // With no p in button scope an empty one is made first, so a stray </p> yields <p></p>.
      if (!HasInButtonScope(osid_p)) InsertSyntheticElement(osid_p);
      ClosePElement();
      return;
    case osid_li:
      // li uses list item scope, so an li outside the nearest list is not closed.
      if (!HasInListItemScope(osid_li)) return;
      GenerateImpliedEndTags(osid_li);
      PopUntil(osid_li);
      return;
    case osid_dd:
    case osid_dt:
      if (!HasInScope(tag)) return;
      GenerateImpliedEndTags(tag);
      PopUntil(tag);
      return;
    case osid_h1:
    case osid_h2:
    case osid_h3:
    case osid_h4:
    case osid_h5:
    case osid_h6:
      // Any heading closes any heading: </h2> with only an h1 open pops up to and including the
      // h1.
      if (!HasHeadingInScope()) return;
      GenerateImpliedEndTags();
      while (!OpenElements.empty()) {
        const bool heading = kHeadings.Has(CurrentTag());
        PopCurrent();
        if (heading) break;
      }
      return;
    case osid_a:
    case osid_b:
    case osid_big:
    case osid_code:
    case osid_em:
    case osid_font:
    case osid_i:
    case osid_nobr:
    case osid_s:
    case osid_small:
    case osid_strike:
    case osid_strong:
    case osid_tt:
    case osid_u:
      // When the adoption agency returns false, the generic end-tag rule handles the tag.
      if (!RunAdoptionAgency(tag)) ProcessInBodyAnyOtherEndTag(tag);
      return;
    case osid_applet:
    case osid_marquee:
    case osid_object:
      if (!HasInScope(tag)) return;
      GenerateImpliedEndTags();
      PopUntil(tag);
      // Formatting entries back to the marker pushed at the start tag are cleared.
      ClearActiveFormattingToMarker();
      return;
    // </br> is handled like a <br> start tag.
    case osid_br:
      ReconstructActiveFormatting();
      InsertSyntheticElement(osid_br);
      PopCurrent();
      FramesetOk = false;
      return;
    default:
      return ProcessInBodyAnyOtherEndTag(tag);
  }
}

// Walks the stack from the top. The first element with the tag gets implied end tags (that tag
// excepted) and is popped with everything above it. A special element met first means the end tag
// is ignored. std::min keeps resize from enlarging the stack.
void TOrvelTreeBuilder::ProcessInBodyAnyOtherEndTag(int32_t tag) {
  for (auto i = OpenElements.size(); i-- > 0;) {
    const TOpenElement open = OpenElements[i];
    if (open.Tag == tag) {
      GenerateImpliedEndTags(tag);
      OpenElements.resize(std::min(OpenElements.size(), i));
      return;
    }
    if (kSpecial.Has(open.Tag)) return;
  }
}

void TOrvelTreeBuilder::ProcessText(TOrvelToken& t) {
  // Text is appended as is. Any end tag closes the raw-text element and restores the saved mode,
  // and end of file is also reprocessed in that mode.
  if (t.Kind == K::tkCharacter) return AppendText(Text);
  if (t.Kind == K::tkEndOfFile || t.Kind == K::tkEndTag) {
    PopCurrent();
    Mode = OriginalMode;
    if (t.Kind == K::tkEndOfFile) Reprocess = true;
  }
}

void TOrvelTreeBuilder::ProcessInTable(TOrvelToken& t) {
  // Text while the current node is table-related is buffered in in table text. The buffer and its
  // flag are reset here, and OriginalMode keeps this mode for the return.
  if (t.Kind == K::tkCharacter && kTableRelated.Has(CurrentTag())) {
    PendingTableText.clear();
    PendingTableTextHasContent = false;
    OriginalMode = Mode;
    Mode = M::imInTableText;
    Reprocess = true;
    return;
  }
  if (t.Kind == K::tkComment) return InsertComment(t.Data);
  if (t.Kind == K::tkDoctype) return;
  if (t.Kind == K::tkEndOfFile) return ProcessInBody(t);
  if (t.Kind == K::tkStartTag) {
    switch (TokenTag) {
      case osid_caption:
        // Each table part first clears the stack back to a table or html element.
        ClearStackBackTo({osid_table, osid_html});
        if (!InsertElement(t)) return;
        PushMarker();
        Mode = M::imInCaption;
        return;
      case osid_colgroup:
        ClearStackBackTo({osid_table, osid_html});
        if (!InsertElement(t)) return;
        Mode = M::imInColumnGroup;
        return;
      case osid_col:
        ClearStackBackTo({osid_table, osid_html});
        // col, and td, th, tr below, get a synthetic colgroup or tbody and are reprocessed in the
        // new mode. A null result stops there.
        if (!InsertSyntheticElement(osid_colgroup)) return;
        Mode = M::imInColumnGroup;
        Reprocess = true;
        return;
      case osid_tbody:
      case osid_tfoot:
      case osid_thead:
        ClearStackBackTo({osid_table, osid_html});
        if (!InsertElement(t)) return;
        Mode = M::imInTableBody;
        return;
      case osid_td:
      case osid_th:
      case osid_tr:
        ClearStackBackTo({osid_table, osid_html});
        if (!InsertSyntheticElement(osid_tbody)) return;
        Mode = M::imInTableBody;
        Reprocess = true;
        return;
      case osid_table:
        // A nested table start tag closes the open table and is reprocessed, so <table><table>
        // makes two sibling tables. With no table in table scope it is ignored.
        if (!HasInTableScope(osid_table)) return;
        PopUntil(osid_table);
        ResetInsertionMode();
        Reprocess = true;
        return;
      case osid_style:
      case osid_script:
      case osid_template:
        return ProcessInHead(t);
      case osid_input:
        // A hidden input goes into the table itself. Any other input falls through to foster
        // parenting.
        if (!IsHiddenInput(t)) break;
        InsertElement(t);
        PopCurrent();
        return;
      case osid_form:
        // A form in a table is inserted and popped at once, so it stays empty, but it becomes
        // FormElement.
        if (FormElement != nullptr || HasTemplateOnStack()) return;
        FormElement = InsertElement(t);
        PopCurrent();
        return;
      default:
        break;
    }
  } else if (t.Kind == K::tkEndTag) {
    switch (TokenTag) {
      case osid_table:
        if (!HasInTableScope(osid_table)) return;
        PopUntil(osid_table);
        ResetInsertionMode();
        return;
      case osid_body:
      case osid_caption:
      case osid_col:
      case osid_colgroup:
      case osid_html:
      case osid_tbody:
      case osid_td:
      case osid_tfoot:
      case osid_th:
      case osid_thead:
      case osid_tr:
        return;
      case osid_template:
        return ProcessInHead(t);
      default:
        break;
    }
  }
  // Everything else goes through the in-body rules with FosterParenting set, so nodes land in
  // front of the table. The flag is cleared afterwards.
  FosterParenting = true;
  ProcessInBody(t);
  FosterParenting = false;
}

void TOrvelTreeBuilder::ProcessInTableText(TOrvelToken& t) {
  if (t.Kind == K::tkCharacter) {
    // Character runs are collected until another token arrives. The flag records whether any run
    // had more than white space.
    PendingTableText += Text;
    if (!PendingTableTextHasContent && !IsAllWhiteSpace(Text)) PendingTableTextHasContent = true;
    return;
  }
  // Example: " x " is fostered whole because it holds x, while "  " alone is appended in place.
  // The mode then returns and the token that ended the text is reprocessed.
  if (!PendingTableText.empty()) {
    if (PendingTableTextHasContent) {
      // Text that is more than white space goes in front of the table.
      FosterParenting = true;
      AppendText(PendingTableText);
      FosterParenting = false;
    } else {
      AppendText(PendingTableText);
    }
    PendingTableText.clear();
  }
  Mode = OriginalMode;
  Reprocess = true;
}

void TOrvelTreeBuilder::ProcessInCaption(TOrvelToken& t) {
  // These tokens close the caption. An end caption is consumed; the others are reprocessed in in
  // table.
  const bool closesCaption =
      (t.Kind == K::tkStartTag && OneOf(TokenTag, osid_caption, osid_col, osid_colgroup, osid_tbody, osid_td,
                                        osid_tfoot, osid_th, osid_thead, osid_tr)) ||
      (t.Kind == K::tkEndTag && OneOf(TokenTag, osid_table, osid_caption));
  if (closesCaption) {
    if (!HasInTableScope(osid_caption)) return;
    GenerateImpliedEndTags();
    PopUntil(osid_caption);
    ClearActiveFormattingToMarker();
    Mode = M::imInTable;
    if (!(t.Kind == K::tkEndTag && TokenTag == osid_caption)) Reprocess = true;
    return;
  }
  // These end tags are ignored inside a caption.
  if (t.Kind == K::tkEndTag && OneOf(TokenTag, osid_body, osid_col, osid_colgroup, osid_html, osid_tbody, osid_td,
                                     osid_tfoot, osid_th, osid_thead, osid_tr))
    return;
  ProcessInBody(t);
}

void TOrvelTreeBuilder::ProcessInColumnGroup(TOrvelToken& t) {
  if (t.Kind == K::tkCharacter && InsertLeadingWhiteSpace()) return;
  if (t.Kind == K::tkComment) return InsertComment(t.Data);
  if (t.Kind == K::tkDoctype) return;
  if (t.Kind == K::tkStartTag && TokenTag == osid_html) return ProcessInBody(t);
  if (t.Kind == K::tkStartTag && TokenTag == osid_col) {
    InsertElement(t);
    PopCurrent();
    return;
  }
  if ((t.Kind == K::tkStartTag || t.Kind == K::tkEndTag) && TokenTag == osid_template) return ProcessInHead(t);
  if (t.Kind == K::tkEndTag && TokenTag == osid_colgroup) {
    if (CurrentTag() != osid_colgroup) return;
    PopCurrent();
    Mode = M::imInTable;
    return;
  }
  if (t.Kind == K::tkEndTag && TokenTag == osid_col) return;
  if (t.Kind == K::tkEndOfFile) return ProcessInBody(t);
  // When the current node is not a colgroup, the token is dropped, apart from the white-space runs
  // of character tokens.
  if (CurrentTag() != osid_colgroup) {
    // Ignored one by one, while the white space between them is still inserted.
    if (t.Kind == K::tkCharacter) ForEachWhiteSpaceRun(Text, [this](std::string_view blank) { AppendText(blank); });
    return;
  }
  // Otherwise the colgroup closes and the token is reprocessed in in table.
  PopCurrent();
  Mode = M::imInTable;
  Reprocess = true;
}

void TOrvelTreeBuilder::ProcessInTableBody(TOrvelToken& t) {
  // Clears the stack back to a table section or the root element.
  auto clearToBody = [&] { ClearStackBackTo({osid_tbody, osid_tfoot, osid_thead, osid_html}); };
  if (t.Kind == K::tkStartTag && TokenTag == osid_tr) {
    clearToBody();
    if (!InsertElement(t)) return;
    Mode = M::imInRow;
    return;
  }
  if (t.Kind == K::tkStartTag && OneOf(TokenTag, osid_th, osid_td)) {
    clearToBody();
    // A cell without a row gets a synthetic tr and is reprocessed in in row.
    if (!InsertSyntheticElement(osid_tr)) return;
    Mode = M::imInRow;
    Reprocess = true;
    return;
  }
  if ((t.Kind == K::tkStartTag &&
       OneOf(TokenTag, osid_caption, osid_col, osid_colgroup, osid_tbody, osid_tfoot, osid_thead)) ||
      (t.Kind == K::tkEndTag && TokenTag == osid_table)) {
    // Needs some table section in table scope. The current section is closed and the token
    // reprocessed in in table.
    if (!HasInTableScope(osid_tbody) && !HasInTableScope(osid_thead) && !HasInTableScope(osid_tfoot)) return;
    clearToBody();
    PopCurrent();
    Mode = M::imInTable;
    Reprocess = true;
    return;
  }
  if (t.Kind == K::tkEndTag && OneOf(TokenTag, osid_tbody, osid_tfoot, osid_thead)) {
    if (!HasInTableScope(TokenTag)) return;
    clearToBody();
    PopCurrent();
    Mode = M::imInTable;
    return;
  }
  if (t.Kind == K::tkEndTag &&
      OneOf(TokenTag, osid_body, osid_caption, osid_col, osid_colgroup, osid_html, osid_td, osid_th, osid_tr))
    return;
  ProcessInTable(t);
}

void TOrvelTreeBuilder::ProcessInRow(TOrvelToken& t) {
  auto clearToRow = [&] { ClearStackBackTo({osid_tr, osid_html}); };
  if (t.Kind == K::tkStartTag && OneOf(TokenTag, osid_th, osid_td)) {
    clearToRow();
    if (!InsertElement(t)) return;
    Mode = M::imInCell;
    // The marker after the cell keeps formatting opened outside the cell from being reconstructed
    // inside it.
    PushMarker();
    return;
  }
  // These close the row. End tr is consumed; the others are reprocessed in in table body.
  const bool endsRow = (t.Kind == K::tkStartTag && OneOf(TokenTag, osid_caption, osid_col, osid_colgroup, osid_tbody,
                                                         osid_tfoot, osid_thead, osid_tr)) ||
                       (t.Kind == K::tkEndTag && OneOf(TokenTag, osid_table, osid_tr));
  if (endsRow) {
    if (!HasInTableScope(osid_tr)) return;
    clearToRow();
    PopCurrent();
    Mode = M::imInTableBody;
    if (!(t.Kind == K::tkEndTag && TokenTag == osid_tr)) Reprocess = true;
    return;
  }
  if (t.Kind == K::tkEndTag && OneOf(TokenTag, osid_tbody, osid_tfoot, osid_thead)) {
    // Both the named section and a row must be in table scope before the row is closed and the
    // token reprocessed.
    if (!HasInTableScope(TokenTag) || !HasInTableScope(osid_tr)) return;
    clearToRow();
    PopCurrent();
    Mode = M::imInTableBody;
    Reprocess = true;
    return;
  }
  if (t.Kind == K::tkEndTag &&
      OneOf(TokenTag, osid_body, osid_caption, osid_col, osid_colgroup, osid_html, osid_td, osid_th))
    return;
  ProcessInTable(t);
}

void TOrvelTreeBuilder::ProcessInCell(TOrvelToken& t) {
  if (t.Kind == K::tkStartTag && OneOf(TokenTag, osid_caption, osid_col, osid_colgroup, osid_tbody, osid_td, osid_tfoot,
                                       osid_th, osid_thead, osid_tr)) {
    // A table part inside a cell closes the cell and is reprocessed.
    if (!HasInTableScope(osid_td) && !HasInTableScope(osid_th)) return;
    CloseCell();
    Reprocess = true;
    return;
  }
  if (t.Kind == K::tkEndTag && OneOf(TokenTag, osid_td, osid_th)) {
    // The cell's own end tag pops through it, clears formatting to its marker and returns to in
    // row.
    if (!HasInTableScope(TokenTag)) return;
    GenerateImpliedEndTags();
    PopUntil(TokenTag);
    ClearActiveFormattingToMarker();
    Mode = M::imInRow;
    return;
  }
  if (t.Kind == K::tkEndTag && OneOf(TokenTag, osid_body, osid_caption, osid_col, osid_colgroup, osid_html)) return;
  if (t.Kind == K::tkEndTag && OneOf(TokenTag, osid_table, osid_tbody, osid_tfoot, osid_thead, osid_tr)) {
    if (!HasInTableScope(TokenTag)) return;
    CloseCell();
    Reprocess = true;
    return;
  }
  ProcessInBody(t);
}

void TOrvelTreeBuilder::ProcessInSelect(TOrvelToken& t) {
  switch (t.Kind) {
    case K::tkCharacter:
      // Text in a select is appended without formatting reconstruction.
      return AppendText(Text);
    case K::tkComment:
      return InsertComment(t.Data);
    case K::tkDoctype:
      return;
    case K::tkEndOfFile:
      return ProcessInBody(t);
    case K::tkStartTag:
      switch (TokenTag) {
        case osid_html:
          return ProcessInBody(t);
        case osid_option:
          if (CurrentTag() == osid_option) PopCurrent();
          InsertElement(t);
          return;
        case osid_optgroup:
          if (CurrentTag() == osid_option) PopCurrent();
          if (CurrentTag() == osid_optgroup) PopCurrent();
          InsertElement(t);
          return;
        case osid_select:
          // A select start tag inside a select closes it like an end select and is not
          // reprocessed.
          if (!HasInSelectScope(osid_select)) return;
          PopUntil(osid_select);
          ResetInsertionMode();
          return;
        case osid_input:
        case osid_keygen:
        case osid_textarea:
          // input, keygen and textarea close the select and are reprocessed in the mode it leaves.
          if (!HasInSelectScope(osid_select)) return;
          PopUntil(osid_select);
          ResetInsertionMode();
          Reprocess = true;
          return;
        case osid_script:
        case osid_template:
          return ProcessInHead(t);
        // Any other start tag inside a select is ignored.
        default:
          return;
      }
    case K::tkEndTag:
      switch (TokenTag) {
        case osid_optgroup:
          // An option directly above an optgroup is popped first, so </optgroup> closes both.
          if (CurrentTag() == osid_option && OpenElements.size() >= 2 &&
              OpenElements[OpenElements.size() - 2].Tag == osid_optgroup)
            PopCurrent();
          if (CurrentTag() == osid_optgroup) PopCurrent();
          return;
        case osid_option:
          if (CurrentTag() == osid_option) PopCurrent();
          return;
        case osid_select:
          if (!HasInSelectScope(osid_select)) return;
          PopUntil(osid_select);
          ResetInsertionMode();
          return;
        case osid_template:
          return ProcessInHead(t);
        default:
          return;
      }
  }
}

void TOrvelTreeBuilder::ProcessInSelectInTable(TOrvelToken& t) {
  const bool tableTag =
      OneOf(TokenTag, osid_caption, osid_table, osid_tbody, osid_tfoot, osid_thead, osid_tr, osid_td, osid_th);
  if (t.Kind == K::tkStartTag && tableTag) {
    // A table start tag pops the select with no scope check and is reprocessed.
    PopUntil(osid_select);
    ResetInsertionMode();
    Reprocess = true;
    return;
  }
  if (t.Kind == K::tkEndTag && tableTag) {
    // A table end tag closes the select only when its element is in table scope.
    if (!HasInTableScope(TokenTag)) return;
    PopUntil(osid_select);
    ResetInsertionMode();
    Reprocess = true;
    return;
  }
  ProcessInSelect(t);
}

void TOrvelTreeBuilder::ProcessInTemplate(TOrvelToken& t) {
  switch (t.Kind) {
    case K::tkCharacter:
    case K::tkComment:
    case K::tkDoctype:
      return ProcessInBody(t);
    case K::tkStartTag: {
      M mode = M::imInBody;
      switch (TokenTag) {
        case osid_base:
        case osid_basefont:
        case osid_bgsound:
        case osid_link:
        case osid_meta:
        case osid_noframes:
        case osid_script:
        case osid_style:
        case osid_template:
        case osid_title:
          return ProcessInHead(t);
        case osid_caption:
        case osid_colgroup:
        case osid_tbody:
        case osid_tfoot:
        case osid_thead:
          mode = M::imInTable;
          break;
        case osid_col:
          mode = M::imInColumnGroup;
          break;
        case osid_tr:
          mode = M::imInTableBody;
          break;
        case osid_td:
        case osid_th:
          mode = M::imInRow;
          break;
        default:
          break;
      }
      // The first start tag picks the mode, and it replaces the top of TemplateModes so the
      // template keeps it. Example: <template><tr> switches to in table body.
      if (!TemplateModes.empty()) TemplateModes.back() = mode;
      Mode = mode;
      Reprocess = true;
      return;
    }
    case K::tkEndTag:
      if (TokenTag == osid_template) return ProcessInHead(t);
      return;
    case K::tkEndOfFile:
      // At end of file with no template open, nothing more happens. Otherwise the template is
      // closed and end of file is reprocessed in the recomputed mode.
      if (!HasTemplateOnStack()) return;
      PopUntil(osid_template);
      ClearActiveFormattingToMarker();
      if (!TemplateModes.empty()) TemplateModes.pop_back();
      ResetInsertionMode();
      Reprocess = true;
      return;
  }
}

void TOrvelTreeBuilder::ProcessAfterBody(TOrvelToken& t) {
  if (t.Kind == K::tkCharacter) {
    // Leading white space is inserted by the in-body rules. Any rest switches to in body and is
    // reprocessed.
    const std::string_view blank = TakeLeadingWhiteSpace();
    if (!blank.empty()) InsertCharacters(blank);  // by the rules of "in body"
    if (Text.empty()) return;
  }
  if (t.Kind == K::tkComment)
    return InsertComment(t.Data, OpenElements.empty() ? Document.get() : OpenElements.front().Node);
  if (t.Kind == K::tkDoctype) return;
  if (t.Kind == K::tkStartTag && TokenTag == osid_html) return ProcessInBody(t);
  if (t.Kind == K::tkEndTag && TokenTag == osid_html) {
    Mode = M::imAfterAfterBody;
    return;
  }
  // End of file is ignored here.
  if (t.Kind == K::tkEndOfFile) return;
  Mode = M::imInBody;
  Reprocess = true;
}

void TOrvelTreeBuilder::ProcessInFrameset(TOrvelToken& t) {
  // Only the white-space runs of text are kept in a frameset.
  if (t.Kind == K::tkCharacter)
    return ForEachWhiteSpaceRun(Text, [this](std::string_view blank) { AppendText(blank); });
  if (t.Kind == K::tkComment) return InsertComment(t.Data);
  if (t.Kind == K::tkStartTag) {
    switch (TokenTag) {
      case osid_html:
        return ProcessInBody(t);
      case osid_frameset:
        InsertElement(t);
        return;
      case osid_frame:
        InsertElement(t);
        PopCurrent();
        return;
      case osid_noframes:
        return ProcessInHead(t);
      default:
        return;
    }
  }
  if (t.Kind == K::tkEndTag && TokenTag == osid_frameset) {
    // With only the root open, the end tag is ignored. Once the current node is no longer a
    // frameset, the mode moves to after frameset.
    if (OpenElements.size() <= 1) return;
    PopCurrent();
    if (CurrentTag() != osid_frameset) Mode = M::imAfterFrameset;
    return;
  }
}

void TOrvelTreeBuilder::ProcessAfterFrameset(TOrvelToken& t) {
  // Only the white-space runs of text are kept.
  if (t.Kind == K::tkCharacter)
    return ForEachWhiteSpaceRun(Text, [this](std::string_view blank) { AppendText(blank); });
  if (t.Kind == K::tkComment) return InsertComment(t.Data);
  if (t.Kind == K::tkStartTag && TokenTag == osid_html) return ProcessInBody(t);
  if (t.Kind == K::tkStartTag && TokenTag == osid_noframes) return ProcessInHead(t);
  if (t.Kind == K::tkEndTag && TokenTag == osid_html) {
    Mode = M::imAfterAfterFrameset;
    return;
  }
}

void TOrvelTreeBuilder::ProcessAfterAfterBody(TOrvelToken& t) {
  // Comments go to the document node.
  if (t.Kind == K::tkComment) return InsertComment(t.Data, Document.get());
  if (t.Kind == K::tkDoctype || t.Kind == K::tkEndOfFile) return;
  if (t.Kind == K::tkCharacter) {
    const std::string_view blank = TakeLeadingWhiteSpace();
    if (!blank.empty()) InsertCharacters(blank);  // by the rules of "in body"
    if (Text.empty()) return;
  }
  if (t.Kind == K::tkStartTag && TokenTag == osid_html) return ProcessInBody(t);
  Mode = M::imInBody;
  Reprocess = true;
}

void TOrvelTreeBuilder::ProcessAfterAfterFrameset(TOrvelToken& t) {
  if (t.Kind == K::tkComment) return InsertComment(t.Data, Document.get());
  if (t.Kind == K::tkDoctype) return;
  // White space by the rules of "in body", every other character ignored.
  if (t.Kind == K::tkCharacter)
    return ForEachWhiteSpaceRun(Text, [this](std::string_view blank) { InsertCharacters(blank); });
  // An html start tag uses the in-body rules and noframes the in-head rules. Any other token is
  // ignored.
  if (t.Kind == K::tkStartTag && TokenTag == osid_html) return ProcessInBody(t);
  if (t.Kind == K::tkStartTag && TokenTag == osid_noframes) return ProcessInHead(t);
}

}  // namespace orvel
