#pragma once
// Orvel HTML tree builder: the tree construction stage of the HTML standard (scripting off, no
// parse-error reporting, whole documents only) over the tokens of TOrvelTokenizer, building a tree
// of TOrvelHtmlNode objects. The core machinery lives in HtmlTreeBuilder.cpp, the rules of the
// insertion modes in HtmlInsertionModes.cpp and the rules for SVG and MathML in HtmlForeignContent.cpp.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/StringId.h"
#include "engine/html/HtmlNode.h"
#include "engine/html/HtmlTokenizer.h"

namespace orvel {

enum class TOrvelInsertionMode : std::uint8_t {
  imInitial = 0,
  imBeforeHtml = 1,
  imBeforeHead = 2,
  imInHead = 3,
  imInHeadNoscript = 4,
  imAfterHead = 5,
  imInBody = 6,
  imText = 7,
  imInTable = 8,
  imInTableText = 9,
  imInCaption = 10,
  imInColumnGroup = 11,
  imInTableBody = 12,
  imInRow = 13,
  imInCell = 14,
  imInSelect = 15,
  imInSelectInTable = 16,
  imInTemplate = 17,
  imAfterBody = 18,
  imInFrameset = 19,
  imAfterFrameset = 20,
  imAfterAfterBody = 21,
  imAfterAfterFrameset = 22,
};

// Parses a whole page (UTF-8) into a document node whose children are the top-level nodes and
// whose QuirksMode says how the DOCTYPE was judged. The caller owns the result.
std::unique_ptr<TOrvelHtmlNode> ParseHtml(std::string_view text);

class TOrvelTreeBuilder {
 public:
  // At most this many elements are open at once. A start tag that would open one more first
  // closes the deepest open element, so its element becomes that element's next sibling: the tree
  // stays shallow enough for recursive walks, and scope tests stay cheap on deeply nested markup.
  // An element that the insertion modes keep track of (html, head, body, frameset, the table
  // parts, select, template, and the elements that push a marker) is never closed that way: it is
  // opened only with room for itself and one element inside it, and a start tag that would open
  // another such element where there is no such room is ignored.
  static constexpr size_t kMaxOpenElements = 512;
  // At most this many entries follow the last marker in the list of active formatting elements;
  // the oldest falls out, so reconstructing them clones a bounded number of elements per step.
  static constexpr size_t kMaxActiveFormatting = 16;

  explicit TOrvelTreeBuilder(std::string_view text);  // the text must outlive the builder
  ~TOrvelTreeBuilder();
  TOrvelTreeBuilder(const TOrvelTreeBuilder&) = delete;
  TOrvelTreeBuilder& operator=(const TOrvelTreeBuilder&) = delete;

  // Runs the whole parse once and hands the document node out.
  std::unique_ptr<TOrvelHtmlNode> Parse();

 private:
  // An open element with the interned id of its name, so that name tests compare integers.
  struct TOpenElement {
    TOrvelHtmlNode* Node;  // owned by the tree
    int32_t Tag;
  };
  // The stack of open elements, bottom (html) first. It counts how many elements of each
  // predefined name are open, so that a scope test for a name that is not open at all (a p, on
  // most block start tags) costs nothing.
  class TOpenElements {
   public:
    bool empty() const { return Items.empty(); }
    size_t size() const { return Items.size(); }
    const TOpenElement& operator[](size_t i) const { return Items[i]; }
    const TOpenElement& front() const { return Items.front(); }
    const TOpenElement& back() const { return Items.back(); }
    auto begin() const { return Items.begin(); }
    auto end() const { return Items.end(); }
    auto rbegin() const { return Items.rbegin(); }
    auto rend() const { return Items.rend(); }
    void push_back(TOpenElement open) {
      Count(open.Tag, 1);
      Items.push_back(open);
    }
    void pop_back() {
      Count(Items.back().Tag, -1);
      Items.pop_back();
    }
    void insert(size_t at, TOpenElement open) {
      Count(open.Tag, 1);
      Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(at), open);
    }
    void erase(size_t at) {
      Count(Items[at].Tag, -1);
      Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void resize(size_t size) {
      while (Items.size() > size) pop_back();
    }
    void clear() { resize(0); }
    void ReplaceNode(size_t at, TOrvelHtmlNode* node) { Items[at].Node = node; }  // same name
    // Whether an element of this name may be open: False is certain for predefined names.
    bool MayHold(int32_t tag) const { return tag < 0 || tag >= kCounted || Counts[static_cast<size_t>(tag)] > 0; }

   private:
    static constexpr int32_t kCounted = kPredefinedNameCount;
    void Count(int32_t tag, int delta) {
      if (tag >= 0 && tag < kCounted) Counts[static_cast<size_t>(tag)] += static_cast<uint32_t>(delta);
    }
    std::vector<TOpenElement> Items;
    uint32_t Counts[kCounted] = {};
  };
  // An entry of the list of active formatting elements; a null Node is a marker.
  struct TFormattingEntry {
    TOrvelHtmlNode* Node;  // owned by the tree
    int32_t Tag;
  };
  // Where a new node goes: appended to Parent, or inserted before Before when that is set.
  struct TInsertionPlace {
    TOrvelHtmlNode* Parent;
    TOrvelHtmlNode* Before;
  };

  void ProcessToken(TOrvelToken& token);
  // Inline for the usual case, a current node in the HTML namespace (or none).
  bool IsForeignContentToken(const TOrvelToken& token) const {
    return CurrentNodeIsForeign() && IsForeignContentTokenInForeignElement(token);
  }
  bool IsForeignContentTokenInForeignElement(const TOrvelToken& token) const;

  // Insertion modes (HtmlInsertionModes.cpp).
  void ProcessMode(TOrvelInsertionMode mode, TOrvelToken& token);
  void ProcessInitial(TOrvelToken& token);
  void ProcessBeforeHtml(TOrvelToken& token);
  void ProcessBeforeHead(TOrvelToken& token);
  void ProcessInHead(TOrvelToken& token);
  void ProcessInHeadNoscript(TOrvelToken& token);
  void ProcessAfterHead(TOrvelToken& token);
  void ProcessInBody(TOrvelToken& token);
  void ProcessInBodyStartTag(TOrvelToken& token);
  void ProcessInBodyEndTag(TOrvelToken& token);
  void ProcessInBodyAnyOtherEndTag(int32_t tag);
  void ProcessText(TOrvelToken& token);
  void ProcessInTable(TOrvelToken& token);
  void ProcessInTableText(TOrvelToken& token);
  void ProcessInCaption(TOrvelToken& token);
  void ProcessInColumnGroup(TOrvelToken& token);
  void ProcessInTableBody(TOrvelToken& token);
  void ProcessInRow(TOrvelToken& token);
  void ProcessInCell(TOrvelToken& token);
  void ProcessInSelect(TOrvelToken& token);
  void ProcessInSelectInTable(TOrvelToken& token);
  void ProcessInTemplate(TOrvelToken& token);
  void ProcessAfterBody(TOrvelToken& token);
  void ProcessInFrameset(TOrvelToken& token);
  void ProcessAfterFrameset(TOrvelToken& token);
  void ProcessAfterAfterBody(TOrvelToken& token);
  void ProcessAfterAfterFrameset(TOrvelToken& token);
  void InsertRawText(TOrvelToken& token, TOrvelTokenizerState state);
  void InsertForeignElement(TOrvelToken& token, TOrvelHtmlNamespace ns);  // math and svg start tags in body

  // Foreign content (HtmlForeignContent.cpp).
  void ProcessForeignContent(TOrvelToken& token);
  // "<![CDATA[" opens a section only where the current node is foreign.
  void UpdateCdataAllowed() { Tokenizer.SetCdataAllowed(CurrentNodeIsForeign()); }
  bool CurrentNodeIsForeign() const {
    return !OpenElements.empty() && OpenElements.back().Node->Namespace != TOrvelHtmlNamespace::nsHtml;
  }

  // Stack of open elements.
  TOrvelHtmlNode* CurrentNode() const { return OpenElements.empty() ? nullptr : OpenElements.back().Node; }
  int32_t CurrentTag() const { return OpenElements.empty() ? -1 : OpenElements.back().Tag; }
  void PushOpen(TOrvelHtmlNode* node, int32_t tag) { OpenElements.push_back({node, tag}); }
  void PopCurrent();
  void PopUntil(int32_t tag);
  void RemoveFromStack(const TOrvelHtmlNode* node);
  int32_t StackIndexOf(const TOrvelHtmlNode* node) const;
  bool HasInScope(int32_t tag) const;
  bool HasInButtonScope(int32_t tag) const;
  bool HasInListItemScope(int32_t tag) const;
  bool HasInTableScope(int32_t tag) const;
  bool HasInSelectScope(int32_t tag) const;
  bool HasNodeInScope(const TOrvelHtmlNode* node) const;
  bool HasHeadingInScope() const;
  bool HasTemplateOnStack() const;
  void GenerateImpliedEndTags(int32_t except = -1);
  void GenerateAllImpliedEndTagsThoroughly();
  void ClosePElement();
  void ClosePIfInButtonScope();
  void CloseCell();
  void ClearStackBackTo(std::initializer_list<int32_t> tags);
  void ResetInsertionMode();

  // Insertion.
  // Where a node goes: the end of target (the current node when null), or in front of the last
  // table when foster parenting is on and target is a table, tbody, tfoot, thead or tr.
  TInsertionPlace AppropriatePlace(TOrvelHtmlNode* target = nullptr, int32_t targetTag = -1) const;
  TOrvelHtmlNode* InsertNode(TOrvelHtmlNode* node, TInsertionPlace place);
  // Both return null, and insert nothing, when the depth limit leaves no room for an element that
  // the modes keep track of; the caller then ignores the token. InsertElement takes the token's
  // attributes.
  TOrvelHtmlNode* InsertElement(TOrvelToken& token, TOrvelHtmlNamespace ns = TOrvelHtmlNamespace::nsHtml);
  TOrvelHtmlNode* InsertSyntheticElement(int32_t tag, TOrvelHtmlNamespace ns = TOrvelHtmlNamespace::nsHtml);
  // How many elements stay open when the depth limit has closed what it must for a new element
  // of this name; none when it leaves no room.
  std::optional<size_t> OpenElementsWithRoomFor(int32_t tag) const;
  void InsertComment(const std::string& data, TOrvelHtmlNode* parent = nullptr);
  // Inserts character data where it belongs now, joined to a text node right before that place.
  void AppendText(std::string_view text);
  // Removes the white space at the start of Text and returns it.
  std::string_view TakeLeadingWhiteSpace();
  // Drop or insert the white space at the start of Text; True when nothing else is left.
  bool DropLeadingWhiteSpace();
  bool InsertLeadingWhiteSpace();
  // The rule of "in body" for characters.
  void InsertCharacters(std::string_view text);
  void InsertCdata(const TOrvelToken& token);

  // Active formatting elements.
  void PushMarker() { ActiveFormatting.push_back({nullptr, -1}); }
  void PushActiveFormatting(TOrvelHtmlNode* node, int32_t tag);
  int32_t IndexOfActiveFormatting(const TOrvelHtmlNode* node) const;
  static bool AttributesEqual(const TOrvelHtmlNode& a, const TOrvelHtmlNode& b);
  void ReconstructActiveFormatting();
  void ClearActiveFormattingToMarker();
  // False when no formatting element of that name is in the list, so the caller treats the end
  // tag like any other.
  bool RunAdoptionAgency(int32_t subject);

  // DOCTYPE.
  static uint8_t GetDoctypeQuirksMode(const TOrvelToken& token);

  TOrvelTokenizer Tokenizer;
  std::unique_ptr<TOrvelHtmlNode> Document;
  TOrvelInsertionMode Mode = TOrvelInsertionMode::imInitial;
  TOrvelInsertionMode OriginalMode = TOrvelInsertionMode::imInitial;
  TOpenElements OpenElements;
  std::vector<TFormattingEntry> ActiveFormatting;
  std::vector<TOrvelInsertionMode> TemplateModes;
  TOrvelHtmlNode* HeadElement = nullptr;
  TOrvelHtmlNode* FormElement = nullptr;
  bool Reprocess = false;
  bool FramesetOk = true;
  bool SkipNextLineFeed = false;
  bool FosterParenting = false;
  std::string PendingTableText;
  bool PendingTableTextHasContent = false;
  // The characters of the current character token that no rule has handled yet. A rule that
  // treats leading white space apart handles that part and reprocesses the rest.
  std::string_view Text;
  TOrvelHtmlNode* CdataNode = nullptr;  // the CDATA node that the section being read goes into
  int32_t TokenTag = -1;                // interned id of the current tag token's name
};

}  // namespace orvel
