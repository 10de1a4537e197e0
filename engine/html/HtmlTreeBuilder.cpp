#include "engine/html/HtmlTreeBuilder.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "engine/base/StringId.h"
#include "engine/html/HtmlTreeBuilderNames.h"

namespace orvel {

using namespace html_names;
using N = TOrvelHtmlNodeKind;

namespace {

bool IsTextKind(const TOrvelHtmlNode& node) { return node.Kind == N::nkText || node.Kind == N::nkWhitespace; }

}  // namespace

std::unique_ptr<TOrvelHtmlNode> ParseHtml(std::string_view text) {
  TOrvelTreeBuilder builder(text);
  return builder.Parse();
}

TOrvelTreeBuilder::TOrvelTreeBuilder(std::string_view text)
    : Tokenizer(text), Document(TOrvelHtmlNode::CreateRoot(N::nkDocument)) {}

TOrvelTreeBuilder::~TOrvelTreeBuilder() = default;

std::unique_ptr<TOrvelHtmlNode> TOrvelTreeBuilder::Parse() {
  TOrvelToken token;
  // The rules hand one token on a few times at most (a table part that closes a cell, then the
  // row, then the body); a token still bouncing after this many passes is dropped. The end of
  // file is never dropped: it takes one pass per open template it closes, so the open elements
  // bound it, and it must finish the document (html, head and body).
  constexpr int kMaxPassesPerToken = 64;
  constexpr int kMaxPassesAtEndOfFile = kMaxPassesPerToken + 2 * static_cast<int>(kMaxOpenElements);
  int passes = 0;
  for (;;) {
    if (Reprocess &&
        ++passes > (token.Kind == TOrvelTokenKind::tkEndOfFile ? kMaxPassesAtEndOfFile : kMaxPassesPerToken)) {
      Reprocess = false;
      if (token.Kind == TOrvelTokenKind::tkEndOfFile) break;
    }
    if (!Reprocess) {
      Tokenizer.NextToken(token);
      Text = token.Data;
      passes = 0;
    }
    Reprocess = false;

    if (token.Kind == TOrvelTokenKind::tkCharacter && token.CodePoint == kCdataCodePoint) {
      InsertCdata(token);
      continue;
    }
    CdataNode = nullptr;
    if (SkipNextLineFeed) {
      // Only the line feed right after the start tag is dropped: any other token, a character
      // included, ends the chance.
      SkipNextLineFeed = false;
      if (token.Kind == TOrvelTokenKind::tkCharacter && Text.starts_with('\n')) {
        Text.remove_prefix(1);
        if (Text.empty()) continue;
      }
    }
    ProcessToken(token);
    if (!Reprocess) {
      UpdateCdataAllowed();
      if (token.Kind == TOrvelTokenKind::tkEndOfFile) break;
    }
  }
  OpenElements.clear();
  ActiveFormatting.clear();
  return std::move(Document);
}

void TOrvelTreeBuilder::ProcessToken(TOrvelToken& token) {
  const TOrvelTokenKind kind = token.Kind;
  if (kind == TOrvelTokenKind::tkStartTag || kind == TOrvelTokenKind::tkEndTag) TokenTag = TagNameId(token.Name);
  if (IsForeignContentToken(token))
    ProcessForeignContent(token);
  else
    ProcessMode(Mode, token);
}

// ---------------------------------------------------------------------------------------------
// Stack of open elements

void TOrvelTreeBuilder::PopCurrent() {
  if (!OpenElements.empty()) OpenElements.pop_back();
}

void TOrvelTreeBuilder::PopUntil(int32_t tag) {
  // Only what is open is popped: a name that is not on the stack leaves it as it is.
  if (!OpenElements.MayHold(tag)) return;
  for (size_t i = OpenElements.size(); i-- > 0;) {
    if (OpenElements[i].Tag == tag) {
      OpenElements.resize(i);
      return;
    }
  }
}

void TOrvelTreeBuilder::RemoveFromStack(const TOrvelHtmlNode* node) {
  const int32_t index = StackIndexOf(node);
  if (index >= 0) OpenElements.erase(static_cast<size_t>(index));
}

int32_t TOrvelTreeBuilder::StackIndexOf(const TOrvelHtmlNode* node) const {
  for (auto i = static_cast<int32_t>(OpenElements.size()) - 1; i >= 0; --i)
    if (OpenElements[static_cast<size_t>(i)].Node == node) return i;
  return -1;
}

namespace {

template <typename Entries>
bool InSpecificScope(const Entries& stack, int32_t tag, const TTagSet& boundaries) {
  if (!stack.MayHold(tag)) return false;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (it->Tag == tag) return true;
    if (boundaries.Has(it->Tag)) return false;
  }
  return false;
}

}  // namespace

bool TOrvelTreeBuilder::HasInScope(int32_t tag) const { return InSpecificScope(OpenElements, tag, kDefaultScope); }
bool TOrvelTreeBuilder::HasInButtonScope(int32_t tag) const { return InSpecificScope(OpenElements, tag, kButtonScope); }
bool TOrvelTreeBuilder::HasInListItemScope(int32_t tag) const {
  return InSpecificScope(OpenElements, tag, kListItemScope);
}
bool TOrvelTreeBuilder::HasInTableScope(int32_t tag) const { return InSpecificScope(OpenElements, tag, kTableScope); }

bool TOrvelTreeBuilder::HasInSelectScope(int32_t tag) const {
  if (!OpenElements.MayHold(tag)) return false;
  for (auto it = OpenElements.rbegin(); it != OpenElements.rend(); ++it) {
    if (it->Tag == tag) return true;
    if (it->Tag != osid_optgroup && it->Tag != osid_option) return false;
  }
  return false;
}

bool TOrvelTreeBuilder::HasNodeInScope(const TOrvelHtmlNode* node) const {
  for (auto it = OpenElements.rbegin(); it != OpenElements.rend(); ++it) {
    if (it->Node == node) return true;
    if (kDefaultScope.Has(it->Tag)) return false;
  }
  return false;
}

bool TOrvelTreeBuilder::HasHeadingInScope() const {
  for (auto it = OpenElements.rbegin(); it != OpenElements.rend(); ++it) {
    if (kHeadings.Has(it->Tag)) return true;
    if (kDefaultScope.Has(it->Tag)) return false;
  }
  return false;
}

bool TOrvelTreeBuilder::HasTemplateOnStack() const {
  return OpenElements.MayHold(osid_template) &&
         std::any_of(OpenElements.begin(), OpenElements.end(),
                     [](const TOpenElement& open) { return open.Tag == osid_template; });
}

void TOrvelTreeBuilder::GenerateImpliedEndTags(int32_t except) {
  while (!OpenElements.empty() && kImpliedEndTags.Has(CurrentTag()) && CurrentTag() != except) PopCurrent();
}

void TOrvelTreeBuilder::GenerateAllImpliedEndTagsThoroughly() {
  while (!OpenElements.empty() && kImpliedEndTagsThoroughly.Has(CurrentTag())) PopCurrent();
}

void TOrvelTreeBuilder::ClosePElement() {
  GenerateImpliedEndTags(osid_p);
  PopUntil(osid_p);
}

void TOrvelTreeBuilder::ClosePIfInButtonScope() {
  if (HasInButtonScope(osid_p)) ClosePElement();
}

void TOrvelTreeBuilder::CloseCell() {
  int32_t tag = -1;
  if (HasInTableScope(osid_td))
    tag = osid_td;
  else if (HasInTableScope(osid_th))
    tag = osid_th;
  else
    return;
  GenerateImpliedEndTags();
  PopUntil(tag);
  ClearActiveFormattingToMarker();
  Mode = TOrvelInsertionMode::imInRow;
}

void TOrvelTreeBuilder::ClearStackBackTo(std::initializer_list<int32_t> tags) {
  while (!OpenElements.empty() && std::find(tags.begin(), tags.end(), CurrentTag()) == tags.end()) PopCurrent();
}

void TOrvelTreeBuilder::ResetInsertionMode() {
  using M = TOrvelInsertionMode;
  for (auto i = static_cast<int32_t>(OpenElements.size()) - 1; i >= 0; --i) {
    const bool last = i == 0;
    const int32_t tag = OpenElements[static_cast<size_t>(i)].Tag;
    switch (tag) {
      case osid_select:
        if (!last) {
          for (int32_t j = i - 1; j > 0; --j) {
            const int32_t ancestor = OpenElements[static_cast<size_t>(j)].Tag;
            if (ancestor == osid_template) break;
            if (ancestor == osid_table) {
              Mode = M::imInSelectInTable;
              return;
            }
          }
        }
        Mode = M::imInSelect;
        return;
      case osid_td:
      case osid_th:
        if (last) break;
        Mode = M::imInCell;
        return;
      case osid_tr:
        Mode = M::imInRow;
        return;
      case osid_tbody:
      case osid_thead:
      case osid_tfoot:
        Mode = M::imInTableBody;
        return;
      case osid_caption:
        Mode = M::imInCaption;
        return;
      case osid_colgroup:
        Mode = M::imInColumnGroup;
        return;
      case osid_table:
        Mode = M::imInTable;
        return;
      case osid_template:
        Mode = TemplateModes.empty() ? M::imInTemplate : TemplateModes.back();
        return;
      case osid_head:
        if (last) break;
        Mode = M::imInHead;
        return;
      case osid_body:
        Mode = M::imInBody;
        return;
      case osid_frameset:
        Mode = M::imInFrameset;
        return;
      case osid_html:
        Mode = HeadElement == nullptr ? M::imBeforeHead : M::imAfterHead;
        return;
      default:
        break;
    }
  }
  Mode = M::imInBody;
}

// ---------------------------------------------------------------------------------------------
// Insertion

TOrvelTreeBuilder::TInsertionPlace TOrvelTreeBuilder::AppropriatePlace(TOrvelHtmlNode* target,
                                                                       int32_t targetTag) const {
  if (target == nullptr) {
    if (OpenElements.empty()) return {Document.get(), nullptr};
    target = CurrentNode();
    targetTag = CurrentTag();
  }
  if (!FosterParenting || !kTableRelated.Has(targetTag)) return {target, nullptr};
  int32_t lastTable = -1;
  int32_t lastTemplate = -1;
  for (auto i = static_cast<int32_t>(OpenElements.size()) - 1; i >= 0 && (lastTable < 0 || lastTemplate < 0); --i) {
    const int32_t tag = OpenElements[static_cast<size_t>(i)].Tag;
    if (tag == osid_table && lastTable < 0) lastTable = i;
    if (tag == osid_template && lastTemplate < 0) lastTemplate = i;
  }
  if (lastTemplate >= 0 && (lastTable < 0 || lastTemplate > lastTable))
    return {OpenElements[static_cast<size_t>(lastTemplate)].Node, nullptr};
  if (lastTable < 0) return {OpenElements.front().Node, nullptr};
  TOrvelHtmlNode* table = OpenElements[static_cast<size_t>(lastTable)].Node;
  if (table->Parent != nullptr) return {table->Parent, table};
  return {lastTable > 0 ? OpenElements[static_cast<size_t>(lastTable - 1)].Node : Document.get(), nullptr};
}

TOrvelHtmlNode* TOrvelTreeBuilder::InsertNode(TOrvelHtmlNode* node, TInsertionPlace place) {
  return place.Before == nullptr ? place.Parent->AppendChild(node) : place.Parent->InsertBefore(node, place.Before);
}

std::optional<size_t> TOrvelTreeBuilder::OpenElementsWithRoomFor(int32_t tag) const {
  // An element the modes keep track of needs room for itself and one element inside it, so that
  // the ordinary elements it holds never have to close it.
  const size_t limit = kHeldOpen.Has(tag) ? kMaxOpenElements - 1 : kMaxOpenElements;
  size_t size = OpenElements.size();
  while (size >= limit && !kHeldOpen.Has(OpenElements[size - 1].Tag)) --size;
  if (size >= limit) return std::nullopt;
  return size;
}

TOrvelHtmlNode* TOrvelTreeBuilder::InsertSyntheticElement(int32_t tag, TOrvelHtmlNamespace ns) {
  const std::optional<size_t> keep = OpenElementsWithRoomFor(tag);
  if (!keep) return nullptr;
  // At the depth limit the deepest open elements are closed first (see kMaxOpenElements), before
  // the insertion place is chosen, so the new element becomes their sibling. What the limit
  // closes also leaves the list of active formatting elements, which would otherwise reopen it
  // with every run of text.
  while (OpenElements.size() > *keep) {
    const int32_t index = IndexOfActiveFormatting(CurrentNode());
    if (index >= 0) ActiveFormatting.erase(ActiveFormatting.begin() + index);
    PopCurrent();
  }
  TOrvelHtmlNode* node = Document->NewNode(N::nkElement);
  node->Name = TagName(tag);
  node->Namespace = ns;
  InsertNode(node, AppropriatePlace());
  PushOpen(node, tag);
  return node;
}

TOrvelHtmlNode* TOrvelTreeBuilder::InsertElement(TOrvelToken& token, TOrvelHtmlNamespace ns) {
  TOrvelHtmlNode* node = InsertSyntheticElement(TokenTag, ns);
  if (node != nullptr)
    node->Attributes.assign(std::make_move_iterator(token.Attributes.begin()),
                            std::make_move_iterator(token.Attributes.end()));
  token.Attributes.clear();
  return node;
}

void TOrvelTreeBuilder::InsertComment(const std::string& data, TOrvelHtmlNode* parent) {
  TOrvelHtmlNode* node = Document->NewNode(N::nkComment);
  node->Data = data;
  if (parent == nullptr) parent = OpenElements.empty() ? Document.get() : CurrentNode();
  parent->AppendChild(node);
}

std::string_view TOrvelTreeBuilder::TakeLeadingWhiteSpace() {
  const size_t length = std::min(Text.find_first_not_of(kHtmlWhiteSpace), Text.size());
  const std::string_view blank = Text.substr(0, length);
  Text.remove_prefix(length);
  return blank;
}

bool TOrvelTreeBuilder::DropLeadingWhiteSpace() {
  TakeLeadingWhiteSpace();
  return Text.empty();
}

bool TOrvelTreeBuilder::InsertLeadingWhiteSpace() {
  AppendText(TakeLeadingWhiteSpace());
  return Text.empty();
}

void TOrvelTreeBuilder::AppendText(std::string_view text) {
  if (text.empty()) return;
  const TInsertionPlace place = AppropriatePlace();
  // Text right after text joins it, also when it is fostered in front of a table.
  TOrvelHtmlNode* previous = nullptr;
  auto& siblings = place.Parent->Children;
  if (place.Before == nullptr) {
    if (!siblings.empty()) previous = siblings.back();
  } else {
    // The table is nearly always at the end, so look from there.
    for (size_t i = siblings.size(); i-- > 1;) {
      if (siblings[i] == place.Before) {
        previous = siblings[i - 1];
        break;
      }
    }
  }
  if (previous != nullptr && IsTextKind(*previous)) {
    previous->Data.append(text);
    if (previous->Kind == N::nkWhitespace && !IsAllWhiteSpace(text)) previous->Kind = N::nkText;
  } else {
    TOrvelHtmlNode* node = Document->NewNode(IsAllWhiteSpace(text) ? N::nkWhitespace : N::nkText);
    node->Data.assign(text);
    InsertNode(node, place);
  }
}

void TOrvelTreeBuilder::InsertCdata(const TOrvelToken& token) {
  // One node per CDATA section: the characters of one section arrive as consecutive tokens.
  if (CdataNode == nullptr) {
    TOrvelHtmlNode* parent = OpenElements.empty() ? Document.get() : CurrentNode();
    CdataNode = parent->AppendChild(Document->NewNode(N::nkCData));
  }
  CdataNode->Data += token.Data;
}

// ---------------------------------------------------------------------------------------------
// Active formatting elements

void TOrvelTreeBuilder::PushActiveFormatting(TOrvelHtmlNode* node, int32_t tag) {
  // At most three equal entries after the last marker: a fourth pushes out the earliest. And at
  // most kMaxActiveFormatting entries after it at all: the oldest falls out, so that reconstruction
  // clones a bounded number of elements and this scan stays short.
  int32_t equal = 0;
  int32_t earliest = -1;
  int32_t oldest = -1;
  for (auto i = static_cast<int32_t>(ActiveFormatting.size()) - 1; i >= 0; --i) {
    const TFormattingEntry& entry = ActiveFormatting[static_cast<size_t>(i)];
    if (entry.Node == nullptr) break;
    oldest = i;
    if (entry.Tag == tag && entry.Node->Namespace == node->Namespace && AttributesEqual(*entry.Node, *node)) {
      ++equal;
      earliest = i;
    }
  }
  if (equal >= 3)
    ActiveFormatting.erase(ActiveFormatting.begin() + earliest);
  else if (oldest >= 0 && ActiveFormatting.size() - static_cast<size_t>(oldest) >= kMaxActiveFormatting)
    ActiveFormatting.erase(ActiveFormatting.begin() + oldest);
  ActiveFormatting.push_back({node, tag});
}

int32_t TOrvelTreeBuilder::IndexOfActiveFormatting(const TOrvelHtmlNode* node) const {
  for (auto i = static_cast<int32_t>(ActiveFormatting.size()) - 1; i >= 0; --i)
    if (ActiveFormatting[static_cast<size_t>(i)].Node == node) return i;
  return -1;
}

bool TOrvelTreeBuilder::AttributesEqual(const TOrvelHtmlNode& a, const TOrvelHtmlNode& b) {
  if (a.Attributes.size() != b.Attributes.size()) return false;
  for (const TOrvelHtmlAttribute& attribute : a.Attributes) {
    auto match = std::find_if(b.Attributes.begin(), b.Attributes.end(), [&](const TOrvelHtmlAttribute& other) {
      return other.Name == attribute.Name && other.Value == attribute.Value;
    });
    if (match == b.Attributes.end()) return false;
  }
  return true;
}

void TOrvelTreeBuilder::ReconstructActiveFormatting() {
  if (ActiveFormatting.empty()) return;
  auto isOpenOrMarker = [&](const TFormattingEntry& entry) {
    return entry.Node == nullptr || StackIndexOf(entry.Node) >= 0;
  };
  if (isOpenOrMarker(ActiveFormatting.back())) return;
  size_t index = ActiveFormatting.size() - 1;
  while (index > 0 && !isOpenOrMarker(ActiveFormatting[index - 1])) --index;
  for (; index < ActiveFormatting.size(); ++index) {
    const size_t entries = ActiveFormatting.size();
    // Inserted at the appropriate place, so inside a table the clone is fostered like any element.
    // At the depth limit the insertion closes the clone made just before, whose entry leaves the
    // list.
    const TFormattingEntry entry = ActiveFormatting[index];
    TOrvelHtmlNode* clone = InsertSyntheticElement(entry.Tag, entry.Node->Namespace);
    clone->Attributes = entry.Node->Attributes;
    index -= entries - ActiveFormatting.size();
    ActiveFormatting[index].Node = clone;
  }
}

void TOrvelTreeBuilder::ClearActiveFormattingToMarker() {
  while (!ActiveFormatting.empty()) {
    const bool marker = ActiveFormatting.back().Node == nullptr;
    ActiveFormatting.pop_back();
    if (marker) return;
  }
}

bool TOrvelTreeBuilder::RunAdoptionAgency(int32_t subject) {
  if (CurrentTag() == subject && IndexOfActiveFormatting(CurrentNode()) < 0) {
    PopCurrent();
    return true;
  }
  for (int outer = 0; outer < 8; ++outer) {
    // The formatting element: the last entry named subject after the last marker.
    int32_t formattingIndex = -1;
    for (auto i = static_cast<int32_t>(ActiveFormatting.size()) - 1; i >= 0; --i) {
      const TFormattingEntry& entry = ActiveFormatting[static_cast<size_t>(i)];
      if (entry.Node == nullptr) break;
      if (entry.Tag == subject) {
        formattingIndex = i;
        break;
      }
    }
    if (formattingIndex < 0) return outer > 0;  // none at all: the caller handles the end tag
    TOrvelHtmlNode* formatting = ActiveFormatting[static_cast<size_t>(formattingIndex)].Node;
    const int32_t formattingTag = ActiveFormatting[static_cast<size_t>(formattingIndex)].Tag;
    const int32_t formattingStack = StackIndexOf(formatting);
    if (formattingStack < 0) {
      ActiveFormatting.erase(ActiveFormatting.begin() + formattingIndex);
      return true;
    }
    if (!HasNodeInScope(formatting)) return true;

    // The furthest block: the topmost special element below the formatting element.
    int32_t furthestStack = -1;
    for (size_t i = static_cast<size_t>(formattingStack) + 1; i < OpenElements.size(); ++i) {
      if (kSpecial.Has(OpenElements[i].Tag)) {
        furthestStack = static_cast<int32_t>(i);
        break;
      }
    }
    if (furthestStack < 0) {
      OpenElements.resize(static_cast<size_t>(formattingStack));
      ActiveFormatting.erase(ActiveFormatting.begin() + formattingIndex);
      return true;
    }
    // The html element lies below every formatting element, so the common ancestor is an element.
    if (formattingStack == 0) return true;
    TOrvelHtmlNode* furthestBlock = OpenElements[static_cast<size_t>(furthestStack)].Node;
    TOrvelHtmlNode* commonAncestor = OpenElements[static_cast<size_t>(formattingStack) - 1].Node;
    int32_t bookmark = formattingIndex;
    TOrvelHtmlNode* lastNode = furthestBlock;
    int32_t nodeStack = furthestStack;
    for (int inner = 1;; ++inner) {
      --nodeStack;
      TOrvelHtmlNode* node = OpenElements[static_cast<size_t>(nodeStack)].Node;
      if (node == formatting) break;
      int32_t nodeIndex = IndexOfActiveFormatting(node);
      if (inner > 3 && nodeIndex >= 0) {
        ActiveFormatting.erase(ActiveFormatting.begin() + nodeIndex);
        if (nodeIndex < bookmark) --bookmark;
        nodeIndex = -1;
      }
      if (nodeIndex < 0) {
        // Not a formatting element (any more): it leaves the stack, and the walk goes on above it.
        OpenElements.erase(static_cast<size_t>(nodeStack));
        continue;
      }
      // A fresh copy stands in for the node in the list and on the stack; the original stays in
      // the tree with what it holds.
      TOrvelHtmlNode* clone = node->CloneShallow();
      ActiveFormatting[static_cast<size_t>(nodeIndex)].Node = clone;
      OpenElements.ReplaceNode(static_cast<size_t>(nodeStack), clone);
      if (lastNode == furthestBlock) bookmark = nodeIndex + 1;
      clone->AppendChild(lastNode);
      lastNode = clone;
    }
    // Last node goes to the common ancestor, or in front of the table when that is a table part
    // and the end tag came through the table rules.
    InsertNode(lastNode, AppropriatePlace(commonAncestor, OpenElements[static_cast<size_t>(formattingStack) - 1].Tag));
    // A new copy of the formatting element takes the furthest block's children and goes inside it.
    TOrvelHtmlNode* newFormatting = formatting->CloneShallow();
    newFormatting->TakeChildren(furthestBlock);
    furthestBlock->AppendChild(newFormatting);
    const int32_t oldIndex = IndexOfActiveFormatting(formatting);
    if (oldIndex >= 0) {
      ActiveFormatting.erase(ActiveFormatting.begin() + oldIndex);
      if (oldIndex < bookmark) --bookmark;
    }
    bookmark = std::clamp<int32_t>(bookmark, 0, static_cast<int32_t>(ActiveFormatting.size()));
    ActiveFormatting.insert(ActiveFormatting.begin() + bookmark, TFormattingEntry{newFormatting, formattingTag});
    RemoveFromStack(formatting);
    const int32_t furthestNow = StackIndexOf(furthestBlock);
    if (furthestNow >= 0)
      OpenElements.insert(static_cast<size_t>(furthestNow) + 1, TOpenElement{newFormatting, formattingTag});
    else
      OpenElements.push_back({newFormatting, formattingTag});
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// DOCTYPE

uint8_t TOrvelTreeBuilder::GetDoctypeQuirksMode(const TOrvelToken& token) {
  static constexpr std::string_view kQuirksPrefixes[] = {
      "+//silmaril//dtd html pro v0r11 19970101//",
      "-//advasoft ltd//dtd html 3.0 aswedit + extensions//",
      "-//as//dtd html 3.0 aswedit + extensions//",
      "-//ietf//dtd html 2.0",
      "-//ietf//dtd html 3.",
      "-//ietf//dtd html level",
      "-//ietf//dtd html strict",
      "-//ietf//dtd html//",
      "-//metrius//dtd metrius presentational//",
      "-//microsoft//dtd internet explorer",
      "-//netscape comm. corp.//dtd",
      "-//o'reilly and associates//dtd html",
      "-//softquad software//dtd hotmetal pro",
      "-//softquad//dtd hotmetal pro",
      "-//spyglass//dtd html 2.0 extended//",
      "-//sq//dtd html 2.0 hotmetal + extensions//",
      "-//sun microsystems corp.//dtd hotjava",
      "-//w3c//dtd html 3 1995-03-24//",
      "-//w3c//dtd html 3.2 draft//",
      "-//w3c//dtd html 3.2 final//",
      "-//w3c//dtd html 3.2//",
      "-//w3c//dtd html 3.2s draft//",
      "-//w3c//dtd html 4.0 frameset//",
      "-//w3c//dtd html 4.0 transitional//",
      "-//w3c//dtd html experimental 19960712//",
      "-//w3c//dtd html experimental 970421//",
      "-//w3c//dtd w3 html//",
      "-//w3o//dtd w3 html 3.0//",
      "-//webtechs//dtd mozilla html",
  };
  if (token.ForceQuirks) return 1;
  if (LowerCaseAscii(token.Name) != "html") return 1;
  const std::string publicId = LowerCaseAscii(token.PublicId);
  const std::string systemId = LowerCaseAscii(token.SystemId);
  const bool hasSystemId = !token.SystemId.empty();
  for (std::string_view prefix : kQuirksPrefixes)
    if (publicId.starts_with(prefix)) return 1;
  if (publicId == "-//w3o//dtd w3 html strict 3.0//en//" || publicId == "-/w3c/dtd html 4.0 transitional/en" ||
      publicId == "html")
    return 1;
  if (systemId == "http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd") return 1;
  if (publicId.starts_with("-//w3c//dtd xhtml 1.0 frameset//") ||
      publicId.starts_with("-//w3c//dtd xhtml 1.0 transitional//"))
    return 2;
  if (publicId.starts_with("-//w3c//dtd html 4.01 frameset//") ||
      publicId.starts_with("-//w3c//dtd html 4.01 transitional//"))
    return hasSystemId ? 2 : 1;
  return 0;
}

}  // namespace orvel
