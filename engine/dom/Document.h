#pragma once
// Orvel.Document: the loaded page. CreateFromHtml turns UTF-8 HTML into elements through the HTML
// parser and the tag factory, collects and parses the style sheets (user agent, author, user), runs
// the cascade and the computation of values, and builds the render tree. The document answers the
// lookups the host needs (by id, by id or name, by selector), rebuilds styles and the render tree
// after the page changed (batched between BeginUpdate and EndUpdate), serves fonts, length
// conversion and :lang() to the computed values, and keeps the interaction state.
//
// The parts live in: Document.cpp (building, the tag factory, fonts, lengths, media),
// DocumentElements.cpp (the element list, queries, batched updates and the refresh),
// DocumentLayout.cpp (layout and drawing entry points, the anonymous table boxes),
// DocumentInput.cpp (pointer, keyboard, focus and text selection), and beside the cascade
// engine/style/cascade/DocumentCascade.cpp (the sheets' cascade and the restyles after a hover, a
// press, the focus or a resize).
//
// Ownership: the document owns every node. Registered nodes (AddElement) are in Elements in order
// of registration: parse order first, later-made nodes (SetText, anonymous boxes) at the end. The
// nodes that queries must not see, ::before/::after elements and the content generated inside them,
// are not registered: each is owned by its parent, the pseudo element by the element whose it is and
// the content by the pseudo element, and freed with it (DeleteOwnedGenerated). A removed node is not
// freed at once: a render tree, a caller that is handling an event on it, or the host may still
// point at it, so it waits in DeferredReleases until no render tree refers to it and the outermost
// call of the document has returned (the lifetime rule, stated where the document frees nodes, in
// DocumentElements.cpp). A generated node that leaves its parent waits there too, with the
// generated nodes it owns; a removed owner's waits with it, as its child. The registered nodes that
// took generated children are listed (GeneratedOwners) until they are freed, so that the walks over
// every generated node look at them only, not at every node of the page, unless they are too many
// to be worth listing.
//
// The operations the HTML view calls are virtual so that the view's tests can stand in a document
// of their own (a page of a set height, a pointer that selects) and check what the view asks of it.
//
// Used on the GUI thread only.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/base/NodeArena.h"
#include "engine/base/Types.h"
#include "engine/base/WebColor.h"
#include "engine/css/FontFace.h"
#include "engine/css/Stylesheet.h"
#include "engine/style/DeclaredBlocks.h"
#include "engine/layout/tree/InkIndex.h"
#include "engine/style/StyleSharing.h"
#include "engine/style/UsedSelectorLists.h"
#include "engine/html/HtmlNode.h"
#include "engine/paint/Container.h"
#include "engine/paint/Handles.h"
#include "engine/style/FontCache.h"

namespace orvel {

class TOrvelCssLength;
class TOrvelElement;
class TOrvelRenderItem;

// Raised by Layout for a document with a render tree but no host: the viewport and every font come
// from the host.
class EOrvelNoContainer : public std::runtime_error {
 public:
  EOrvelNoContainer() : std::runtime_error("The document has no host to lay out for") {}
};

// A font of the cache with its metrics.
struct TOrvelFontItem {
  TOrvelFontHandle Font = 0;  // the host's handle; 0 for none
  TOrvelFontMetrics Metrics;
};

// An author style text collected from a style or link element.
struct TOrvelCssText {
  std::string Text;
  std::string BaseUrl;  // against which the text's references resolve
  std::string Media;    // the media attribute; empty for none
  bool operator==(const TOrvelCssText&) const = default;
};

class TOrvelWrapPass;

// An entry of a list of the document's nodes: a plain handle to the node, which the list owns.
struct TOrvelOwnedNode {
  TOrvelElement* Node = nullptr;

  TOrvelElement* get() const { return Node; }
  TOrvelElement* operator->() const { return Node; }
  TOrvelElement& operator*() const { return *Node; }
  explicit operator bool() const { return Node != nullptr; }
  bool operator==(std::nullptr_t) const { return Node == nullptr; }
};

// Entries that stand for the document's nodes, in blocks of kBlockSize that stay where they are: a
// page of a million nodes neither copies its list as it grows nor keeps up to twice the room it
// uses, as one growing array would. Only the first block grows as an array does, up to kBlockSize,
// so that a small page keeps a small list. Room once made is kept until the list goes. The lists
// below say what an entry is.
template <typename TEntry>
class TOrvelNodeBlocks {
 public:
  static constexpr size_t kBlockShift = 9;
  static constexpr size_t kBlockSize = size_t{1} << kBlockShift;  // entries per block: 4 KB

 private:
  using TBlock = std::unique_ptr<TEntry[]>;
  static TEntry& Entry(const TBlock* blocks, size_t index) {
    return blocks[index >> kBlockShift][index & (kBlockSize - 1)];
  }

 public:
  // Invalidated, as an array's iterators are, when the list takes an entry. A pass over a whole
  // list walks it faster with ForEach.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = const TEntry*;
    using reference = const TEntry&;

    const_iterator() = default;
    reference operator*() const { return Entry(FBlocks, FIndex); }
    pointer operator->() const { return &Entry(FBlocks, FIndex); }
    reference operator[](difference_type n) const { return Entry(FBlocks, FIndex + static_cast<size_t>(n)); }
    const_iterator& operator++() { return ++FIndex, *this; }
    const_iterator operator++(int) { return const_iterator(FBlocks, FIndex++); }
    const_iterator& operator--() { return --FIndex, *this; }
    const_iterator operator--(int) { return const_iterator(FBlocks, FIndex--); }
    const_iterator& operator+=(difference_type n) { return FIndex += static_cast<size_t>(n), *this; }
    const_iterator& operator-=(difference_type n) { return FIndex -= static_cast<size_t>(n), *this; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.FIndex) - static_cast<difference_type>(b.FIndex);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.FIndex == b.FIndex; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.FIndex <=> b.FIndex; }

   private:
    friend class TOrvelNodeBlocks;
    const_iterator(const TBlock* blocks, size_t index) : FBlocks(blocks), FIndex(index) {}
    const TBlock* FBlocks = nullptr;  // the list's blocks, as they were when the iterator was made
    size_t FIndex = 0;
  };
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  TOrvelNodeBlocks() = default;
  TOrvelNodeBlocks(const TOrvelNodeBlocks&) = delete;
  TOrvelNodeBlocks& operator=(const TOrvelNodeBlocks&) = delete;

  // Room for count entries more: the next count entries taken do not throw.
  void Reserve(size_t count) {
    while (FCapacity - FSize < count) Grow();
  }

  // Calls visit(entry) for every entry in order, a block at a time: a walk of the whole list that
  // reads no more than a walk of an array does, for a pass that does not change the list.
  template <typename TVisit>
  void ForEach(TVisit visit) const {
    for (size_t start = 0; start < FSize; start += kBlockSize) {
      const TEntry* const block = FBlocks[start >> kBlockShift].get();
      const size_t count = std::min(kBlockSize, FSize - start);
      for (size_t i = 0; i < count; ++i) visit(block[i]);
    }
  }

  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  const_iterator begin() const { return const_iterator(FBlocks.data(), 0); }
  const_iterator end() const { return const_iterator(FBlocks.data(), FSize); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  const TEntry& operator[](size_t index) const { return Entry(FBlocks.data(), index); }
  const TEntry& front() const { return (*this)[0]; }
  const TEntry& back() const { return (*this)[FSize - 1]; }

 protected:
  ~TOrvelNodeBlocks() = default;
  TEntry& At(size_t index) { return Entry(FBlocks.data(), index); }
  // Takes the entry at the end; throws, having taken nothing, only when there is no room.
  void Append(TEntry entry) {
    if (FSize == FCapacity) Grow();
    At(FSize++) = entry;
  }
  // Room for one entry more: the first block twice as large (16 to begin with) while it is below
  // kBlockSize, else one block more.
  void Grow() {
    if (FCapacity < kBlockSize) {
      const size_t room = FCapacity == 0 ? 16 : FCapacity * 2;
      auto block = std::make_unique<TEntry[]>(room);
      if (FBlocks.empty()) {
        FBlocks.push_back(std::move(block));
      } else {
        std::copy_n(FBlocks.front().get(), FSize, block.get());
        FBlocks.front() = std::move(block);
      }
      FCapacity = room;
      return;
    }
    FBlocks.push_back(std::make_unique<TEntry[]>(kBlockSize));
    FCapacity += kBlockSize;
  }

  std::vector<TBlock> FBlocks;
  size_t FSize = 0;      // entries in the list, in the blocks in order
  size_t FCapacity = 0;  // entries the blocks have room for
};

// A list of nodes the document owns. Its entries are plain handles that need no destructor: a page
// that goes as a whole ends its nodes in one pass over the lists (TOrvelDocument's destructor) and
// then forgets the lists without a second pass. Otherwise, clearing the list or its end deletes
// every node it still holds, with the generated nodes each owns.
class TOrvelNodeList : public TOrvelNodeBlocks<TOrvelOwnedNode> {
 public:
  TOrvelNodeList() = default;
  ~TOrvelNodeList() { clear(); }

  // Takes the node; the list deletes it unless it moves on. A list never holds null: null is not taken.
  void push_back(std::unique_ptr<TOrvelElement> node) {
    if (node == nullptr) return;
    Append(TOrvelOwnedNode{node.get()});  // the only step that may throw, before the node is taken
    node.release();
  }
  // Deletes every node and empties the list.
  void clear() { DeleteFrom(0); }
  // Deletes the nodes from the index on (the last ones taken) and drops them from the list.
  void DeleteFrom(size_t index);
  // Empties the list without deleting: for an owner that has ended every node's life itself.
  void Forget() { FSize = 0; }
  // Moves the first count nodes to the end, each part keeping its order.
  void MoveFirstToEnd(size_t count);
  // Moves the nodes that moves(node) picks to the end of out, keeping the order of both. Should
  // out fail to make room, or moves throw, every node is still in exactly one of the lists.
  template <typename TPredicate>
  void MoveTo(TOrvelNodeList& out, TPredicate moves) {
    size_t kept = 0;
    size_t next = 0;
    try {
      for (; next < FSize; ++next) {
        const TOrvelOwnedNode node = At(next);
        if (moves(*node)) {
          out.Append(node);  // the handle is copied: each node stays in exactly one list
        } else {
          At(kept++) = node;
        }
      }
    } catch (...) {
      for (; next < FSize; ++next) At(kept++) = At(next);
      FSize = kept;
      throw;
    }
    FSize = kept;
  }
};

// Links to nodes that other lists own.
class TOrvelNodeLinks : public TOrvelNodeBlocks<TOrvelElement*> {
 public:
  // Takes the link; throws, having taken nothing, only when there is no room.
  void push_back(TOrvelElement* node) { Append(node); }
  // Drops every link and gives the room back.
  void Clear() {
    FBlocks.clear();
    FSize = 0;
    FCapacity = 0;
  }
  // Drops the links that drops(node) picks, keeping the order of the others; drops must not throw.
  template <typename TPredicate>
  void EraseIf(TPredicate drops) {
    size_t kept = 0;
    for (size_t next = 0; next < FSize; ++next) {
      if (!drops(At(next))) At(kept++) = At(next);
    }
    FSize = kept;
  }
};

// What a removal does with hover and press on the nodes it takes, or on the anonymous and generated
// nodes below them.
enum class TOrvelPointerOnRemoval : uint8_t {
  // The host changed the page under the pointer: the removed node is left as the pointer leaving
  // it leaves it, hover and active off the whole chain up from it, and nothing stays hovered or
  // pressed until the pointer moves again (the view hovers anew at its next move).
  Leaves,
  // A restyle replaced generated content: the pointer is still over the owner, the nearest node
  // that stays, which holds hover and active already and takes the references.
  MovesUp,
};

class TOrvelDocument : public TOrvelFontCache {
 public:
  // Called at the end of every refresh, with the document.
  using TRefreshedEvent = std::function<void(TOrvelDocument& document)>;

  // An empty document: no nodes, empty sheets, no render tree.
  explicit TOrvelDocument(TOrvelContainer* container);
  // Frees the render tree and the nodes, then releases the cached fonts and the loaded web fonts
  // through the host.
  virtual ~TOrvelDocument();
  TOrvelDocument(const TOrvelDocument&) = delete;
  TOrvelDocument& operator=(const TOrvelDocument&) = delete;

  // --- Building (Document.cpp) ---

  // A new document of the HTML text: parsed, its elements made, the sheets parsed (userAgentCss, or
  // the built-in sheet when it is empty; userCss; the author texts of the page), styled, and its
  // render tree built. container may be null.
  static std::unique_ptr<TOrvelDocument> CreateFromHtml(std::string_view html, TOrvelContainer* container,
                                                        std::string_view userAgentCss, std::string_view userCss);
  // CreateFromHtml in two halves: the document with its elements and user-agent and user sheets,
  // not styled yet; then its styles and render tree. Between them a caller may give the page state
  // (hover, classes, texts) that the first styling is to see, as a page loaded in that state would.
  static std::unique_ptr<TOrvelDocument> CreateUnstyled(std::string_view html, TOrvelContainer* container,
                                                        std::string_view userAgentCss, std::string_view userCss);
  void StyleAndBuild();

  // Turns a parsed node and its subtree into registered nodes and appends the top ones to list.
  // Text is split into word and space nodes through the host unless splitText is off (script and
  // style content), white space always. A child that its parent does not keep is dropped from the
  // document with its subtree.
  void CreateElementsFromNode(const TOrvelHtmlNode& node, std::vector<TOrvelElement*>& list, bool splitText);
  // The tag factory: the host's element for the tag, else one of the element classes chosen by the
  // tag (and, for input, by its type), with the tag name and the attributes set; registered.
  TOrvelElement* CreateElement(std::string_view tagName, const TOrvelAttributeMap& attributes,
                               TOrvelHtmlNamespace ns = TOrvelHtmlNamespace::nsHtml);
  // The element class of the tag without the host, the tag name or the attributes. Outside HTML
  // (inline SVG and MathML) only the svg element has a class of its own: a title, style, a or font
  // there is a plain element that neither names the window nor styles the page. Made in NodeMemory
  // (MakeNode): the element goes before the document does, as every node of the document.
  std::unique_ptr<TOrvelElement> NewElementOfTag(std::string_view tagName, const TOrvelAttributeMap& attributes,
                                                 TOrvelHtmlNamespace ns);
  // A node of the document's own making: made with the arguments and the document, in NodeMemory.
  // Like every node of the document it must be gone (registered, or deleted) before the document.
  template <class T, class... TArgs>
  std::unique_ptr<T> MakeNode(TArgs&&... args) {
    void* memory = NodeMemory.Allocate(sizeof(T));
    T* node;
    try {
      node = ::new (memory) T(std::forward<TArgs>(args)..., this);
    } catch (...) {
      TOrvelNodeArena::Free(memory, sizeof(T));
      throw;
    }
    node->SetInDocumentMemory();
    return std::unique_ptr<T>(node);
  }
  // Turns a parsed child into nodes and appends them to element, as the build appends the children
  // of a parsed element (CreateElementsFromNode).
  void AppendParsedChild(TOrvelElement& element, const TOrvelHtmlNode& child, bool splitText);
  // Appends the nodes of a text to element as the build appends a parsed text of the same
  // characters: word and space nodes as the host splits them (a script's text in one piece), so
  // that a text a host sets breaks and collapses as loaded text does.
  void AppendText(TOrvelElement& element, std::string_view text);
  // The nodes of a piece of character data, registered and appended to list: word and space nodes
  // as the host's splitter cuts it, or, without a host or with splitText off (a script's content),
  // one node, a space node when the data is all white space.
  void AddTextNodes(std::string_view text, bool isWhitespace, bool splitText, std::vector<TOrvelElement*>& list);
  // The text splitter's piece: a word node or, for white space, a space node; registered and
  // appended to list.
  void AddTextPiece(std::string_view text, bool isSpace, std::vector<TOrvelElement*>& list);
  // An author style text from a style or link element; an empty text is ignored.
  void AddStyleText(std::string_view css, std::string_view baseUrl, std::string_view media);

  // TOrvelFontCache: a description of size 0 has no font and zero metrics; otherwise the font cached
  // under the description's key, made by CreateFont the first time.
  TOrvelFontHandle GetFont(const TOrvelFontDescription& description, TOrvelFontMetrics& metrics) override;
  // The host's font for the description (no font and zero metrics without a host).
  TOrvelFontHandle CreateFont(const TOrvelFontDescription& description, TOrvelFontMetrics& metrics);

  // A CSS length in pixels: a percentage of reference; absolute units through the host (96 to the
  // inch without one); em, ex and ch of the metrics; rem of the root's font size (16 without root);
  // viewport and container-query units of the media features; other units their number.
  float ToPixels(const TOrvelCssLength& length, const TOrvelFontMetrics& metrics, float reference) const;
  // True when fresh media features from the host change the result of a media condition of the
  // author, user-agent or user sheet; MediaFeatures itself stays (the refresh fetches it again).
  virtual bool UpdateMedia();
  // The :lang() test against Language and SecondLanguage.
  bool MatchLang(std::string_view lang) const;

  TOrvelContainer* GetContainer() const { return Container; }

  // --- Element list, queries, batched updates and refresh (DocumentElements.cpp) ---

  // Registers a node (the document owns it from now on) and returns it; null for null.
  TOrvelElement* AddElement(std::unique_ptr<TOrvelElement> element);
  // A registered node is about to take its first generated child (TOrvelElement::AdoptGenerated):
  // it joins GeneratedOwners, or throws having changed nothing. The node must be registered: only
  // the freeing of the element lists takes it off again.
  void NoteGeneratedOwner(TOrvelElement* owner) {
    if (!GeneratedOwnersUnlisted) ListGeneratedOwner(owner);
  }
  // Calls visit(owner) for every registered node that may own generated nodes: each listed one, or,
  // once there were too many to list, each of the lists' nodes that ever took a generated child.
  // visit may move generated nodes to the deferred releases.
  template <typename TVisit>
  void ForEachGeneratedOwner(TVisit visit) const {
    if (!GeneratedOwnersUnlisted) return GeneratedOwners.ForEach(visit);
    const auto visitOwner = [&](const auto node) {
      if (node->MayOwnGenerated() && !node->IsGeneratedNode()) visit(node.get());
    };
    // By index, as the blocks may move when a visit adds to them.
    for (size_t i = 0; i < DeferredReleases.size(); ++i) visitOwner(DeferredReleases[i]);
    Elements.ForEach(visitOwner);
  }
  // Calls visit(node) for every generated node that the registered nodes own, directly or through
  // other generated nodes (ForEachOwnedGenerated for each of GeneratedOwners): the owners in the
  // order they took their first generated child, each owner's in child order, a node after the
  // ones it owns (a pseudo element after its content).
  void ForEachGenerated(const std::function<void(TOrvelElement& node)>& visit) const;
  // Takes the node and its subtree out of the document, with the elements of the anonymous boxes
  // that hang below them, and takes every interaction reference off them (pointer says how hover
  // and press go); they are off the page from now on (IsOffPage) and freed by the lifetime rule
  // (TCallScope). A node already off the page is left as it is. The caller takes the node out of
  // its parent's children, after this: a generated node then belongs to the document's deferred
  // releases, with the generated nodes it owns.
  void RemoveElement(TOrvelElement* element, TOrvelPointerOnRemoval pointer = TOrvelPointerOnRemoval::Leaves);
  // RemoveElement for several nodes, with one pass over the element lists.
  void RemoveElements(std::span<TOrvelElement* const> elements,
                      TOrvelPointerOnRemoval pointer = TOrvelPointerOnRemoval::Leaves);
  // Frees every removed node now. Only when no render tree refers to them any more and no caller
  // holds one (the document itself frees them at the end of its outermost call, see TCallScope). A
  // pointer over the render tree built before a removal may have reached a removed node since: such
  // interaction references move to the nearest ancestor that stays, or go.
  void ReleaseDeferred();

  // A call of the document under way: the host's changes (SetElementText, and a batch, from
  // BeginUpdate to its EndUpdate), refreshes, restyles, layouts and pointer and key events run as
  // one. Where the outermost one ends, the host is told of the elements the pointer left because
  // they left the page, and what the calls took off the page is freed, once no render tree refers
  // to it.
  class TCallScope {
   public:
    explicit TCallScope(TOrvelDocument& document);
    // Throws what the host's handlers throw; ends nothing while an exception leaves the call
    // (what waits is told and freed at the end of a later call, or with the document).
    ~TCallScope() noexcept(false);
    TCallScope(const TCallScope&) = delete;
    TCallScope& operator=(const TCallScope&) = delete;

   private:
    TOrvelDocument& FDocument;
    int FExceptions;  // in flight when the call began
  };
  // The block stays good to the end of the outermost call, for the readers that still hold a
  // reference into it: a write to its element's values gave the element a copy in its place
  // (TOrvelElement::MutableCss).
  void KeepValuesToCallEnd(TOrvelValuesRef values) { ValuesKeptToCallEnd.push_back(std::move(values)); }

  // The first registered element whose id is the text, ASCII letters compared without case; null
  // when none (and for the empty text).
  TOrvelElement* GetElementById(std::string_view id) const;
  // GetElementById, else the first registered element whose name attribute is exactly the text.
  virtual TOrvelElement* GetElementByIdOrName(std::string_view text) const;
  // The registered elements in the tree that match the selector list (pseudo-classes count as
  // satisfied), in registration order; empty for an empty or invalid text or without Root.
  std::vector<TOrvelElement*> QuerySelectorAll(std::string_view selectorText) const;
  // Replaces the element's content by the nodes of the text and marks the document changed; nothing
  // for null or for an element off the page (IsOffPage).
  void SetElementText(TOrvelElement* element, std::string_view text);

  // Batched updates: changes between BeginUpdate and the EndUpdate that brings the count back to 0
  // lead to one refresh, at that EndUpdate, when any change marked the document changed. The batch
  // is a call of the document (TCallScope): what its changes take off the page lives to its end.
  void BeginUpdate() { ++UpdateCount; }
  void EndUpdate();
  // The page changed: a refresh now, or at the end of the batch; ignored during a refresh.
  void Changed();
  // Restyles the page from its sheets and rebuilds the render tree, then calls OnRefreshed. The
  // interaction state (hover, press, focus, selection) is dropped; ::before/::after elements are
  // made anew by the cascade.
  virtual void Refresh();
  // Marks the render tree out of date after a restyle (BoxTreeWanted, LayoutWanted).
  void WantBoxTree() { BoxTreeWanted = LayoutWanted = true; }

  // --- Layout and drawing entry points, anonymous table boxes (DocumentLayout.cpp) ---

  TOrvelRenderItem* GetRootRenderItem() const { return RootItem.get(); }
  // A table-related render item, for the anonymous table-box fix-up.
  void AddTableItem(TOrvelRenderItem* item) { TableItems.push_back(item); }
  // The painted area of a box laid out with position fixed.
  void AddFixedBox(const TOrvelPosition& rect) { FixedBoxes.push_back(rect); }
  float GetContentHeight() const { return ContentHeight; }
  // Lays the render tree out for the viewport width (the height is the host's viewport height),
  // lays out the positioned boxes and measures the content; returns the root's used width. Nothing
  // (0) without root element or render tree; EOrvelNoContainer without a host.
  virtual float Layout(float width);
  // The root element's own painting, then the render tree in stacking order; (x, y) is the page
  // origin in view coordinates, dc is passed through. Nothing without root element or render tree.
  virtual void Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip);
  // Wraps table parts that miss their table, row group, row or cell into anonymous boxes, in
  // cycles until one adds nothing; then forgets the table items (preparing the tree frees some).
  void FixAnonymousTableBoxes();

  // --- Pointer, keyboard, focus and text selection (DocumentInput.cpp) ---
  // Points are in document coordinates, with the client-area point beside them for fixed boxes. The
  // pointer operations answer whether styles changed (the document has restyled what changed) and
  // do nothing without root element or render tree.

  // Moves hover from the old element's chain to the new one's (the common ancestors keep it), tells
  // the host who was left and entered, and sets the cursor.
  virtual bool OnMouseOver(float x, float y, float clientX, float clientY);
  // The hover move of OnMouseOver to the element (null: none), without the hit test and the cursor:
  // the pseudo-classes of both chains, the host told, the restyle. True when a pseudo-class
  // changed. Tests and tools hover an element of their choice with it, also before the document is
  // styled (CreateUnstyled).
  bool HoverElement(TOrvelElement* element);
  virtual bool OnMouseLeave();
  // A press takes the focus away unless it lands on an element that can take it; a release is a
  // click when it lands on the pressed element, an ancestor or a descendant of it.
  virtual bool OnLButtonDown(float x, float y, float clientX, float clientY);
  virtual bool OnLButtonUp(float x, float y, float clientX, float clientY);
  // The press ends as a release that clicks nothing: its elements are no longer active and nothing
  // is pressed; true when a pseudo-class changed. For a release that never comes (the window lost
  // the pointer while the button was down) and one that selected text, which is no click.
  virtual bool CancelPress();
  // Routed to the focused element; false without one.
  virtual bool OnDoubleClick();
  virtual bool OnMouseMove(float x, float y);
  virtual bool OnKeyDown(uint16_t key, uint32_t shift);
  virtual bool OnTextInput(std::string_view text);
  // The element under the point handles the wheel; false when none does.
  virtual bool OnMouseWheel(float x, float y, int32_t delta);

  // Moves the focus and restyles what it reaches: the subtrees of the element that lost it and of
  // the one that took it, or of their parents where a rule tests :focus beyond the element it styles.
  void SetFocusedElement(TOrvelElement* element);
  TOrvelElement* GetFocusedElement() const { return Focused; }
  // Tab and Shift+Tab: the next (previous) element in document order that can take the focus,
  // wrapping around; from the start (end) when nothing is focused. False when none can.
  virtual bool FocusNext();
  virtual bool FocusPrevious();

  // The focused text field's caret in document coordinates (for the input-method window); false
  // when no text field has the focus.
  bool GetCaretPosition(float& x, float& y, float& height) const;

  // Text selection over word nodes; an end is a node and a byte offset into its text.
  virtual void StartSelection(float x, float y, float clientX, float clientY);
  virtual bool ExtendSelection(float x, float y, float clientX, float clientY);
  // Double click: the word under the point, not a space.
  virtual bool SelectWordAt(float x, float y);
  // Extends a word selection to whole words up to the one at the point.
  virtual bool ExtendWordSelection(float x, float y, float clientX, float clientY);
  virtual void EndSelection() { Selecting = false; }
  // From the first to the last text node, when they are two.
  virtual void SelectAll();
  virtual void ClearSelection();
  virtual bool HasSelection() const { return !SelectedElements.empty(); }
  // The byte range of the node's displayed text that the selection covers; false when none.
  bool GetSelectionRange(const TOrvelElement* element, int32_t& start, int32_t& end) const;
  // The selected text, a line feed between the texts of two blocks.
  virtual std::string GetSelectedText() const;
  // The byte offset in the node's text nearest to document x.
  int32_t GetTextOffsetAt(const TOrvelElement* element, float x) const;
  // The nearest block-level ancestor; null when none.
  static TOrvelElement* FindBlockAncestor(const TOrvelElement* element);
  // Recomputes the text nodes between the two ends.
  void UpdateSelectedElements();

  // --- The cascade and the restyles (engine/style/cascade/DocumentCascade.cpp) ---

  // Restyles the nodes from from down whose dynamic selectors match differently now (a hover, a
  // press, the focus); true when any did. The page is painted and hit-tested again before the next
  // layout, so where each box may draw is worked out anew from the values it has now.
  bool UpdateDynamicStyles(TOrvelElement& from);
  // The host's viewport changed size (the view was resized): a refresh when a media condition of
  // the sheets flips, otherwise the values that measured the viewport's size (and those below them)
  // computed again, as the page loaded at this size has them. True when anything was restyled; the
  // caller lays the page out afresh either way.
  bool ViewportResized();
  // Whether a rule of the page's sheets tests the pseudo-class on another element than the one it
  // styles (TOrvelCssSelector::TestsPseudoClassOnOthers).
  bool TestsPseudoClassOnOthers(int32_t pseudoClassId) const;

  // --- Data ---

  TOrvelElement* Root = nullptr;  // the last top-level element of the parse; null without one
  // The memory of the render tree, its lines and their lists: the tree goes in bulk (ReleaseRenderTree).
  // Declared before RootItem, which lives in it.
  TOrvelNodeArena RenderArena;
  std::unique_ptr<TOrvelRenderItem> RootItem;  // root of the render tree; null before a build or for display none
  TOrvelContainer* Container;                  // the host; not owned; may be null
  std::map<std::string, TOrvelFontItem, std::less<>> FontCache;  // by the description's cache key
  std::vector<TOrvelCssText> CssTexts;            // author texts of the style and link elements, in tree order
  std::unique_ptr<TOrvelStylesheet> AuthorSheet;  // made anew by every refresh
  TOrvelWebColor Color = TOrvelWebColor::Black();
  // The user-agent sheet the cascade reads: the process's built-in one (shared, not owned) or, when
  // the caller gave text of its own, OwnUserAgentSheet. Set by CreateFromHtml; null before.
  const TOrvelStylesheet* UserAgentSheet = nullptr;
  std::unique_ptr<TOrvelStylesheet> OwnUserAgentSheet;
  TOrvelStylesheet UserSheet;
  TOrvelFontFaceRegistry FontFaces;  // the @font-face rules of the first build's author texts
  float ContentWidth = 0;            // size of the laid-out content
  float ContentHeight = 0;
  uint32_t LayoutGeneration = 0;           // counts the layouts; answers a box kept from an earlier one are stale
  std::vector<TOrvelPosition> FixedBoxes;  // painted areas of the boxes laid out with position fixed
  TOrvelInkIndex InkIndex;                 // how far the children of the boxes with many children reach
  TOrvelElement* Hovered = nullptr;        // under the pointer
  TOrvelElement* Pressed = nullptr;        // where the left button went down
  TOrvelMediaFeatures MediaFeatures;       // of the output, from the host
  std::string Language;                    // languages for :lang(); empty after creation
  std::string SecondLanguage;
  uint8_t QuirksMode = 0;                     // 0 no-quirks, 1 quirks, 2 limited-quirks, from the parse
  TOrvelUsedSelectorLists UsedSelectorLists;  // the matched-selector lists the elements share
  // The elements' declared values, one block per merge of the same blocks (DeclaredBlocks.h); made
  // anew by every cascade of the sheets.
  TOrvelDeclaredBlocks DeclaredBlocks;
  TOrvelStyleSharing StyleSharing;  // computed-value blocks by their inputs; outlives the elements
  // Boxes whose element, drawn in the frame under way, knows by now how far it draws past them, which
  // the ink pass took for everywhere (TOrvelElement::DrawnExtent): Draw narrows their ink and that of
  // the boxes around them once the frame is drawn.
  std::vector<TOrvelRenderItem*> InkToNarrow;
  // The memory of the nodes the document makes itself (MakeNode), given back whole when it goes,
  // without a release per node; declared before the lists of nodes, so that it outlives them.
  TOrvelNodeArena NodeMemory;
  TOrvelNodeList Elements;                    // registered nodes
  TOrvelNodeList DeferredReleases;            // removed nodes awaiting release
  // How many of DeferredReleases, from the first, no render tree refers to any more: those go at the
  // end of the outermost call. (The rest were removed since the render tree was built.)
  size_t UnreferencedReleases = 0;
  int32_t CallDepth = 0;  // calls of the document under way (TCallScope)
  // Blocks of values a write replaced, kept to the end of the outermost call (KeepValuesToCallEnd).
  std::vector<TOrvelValuesRef> ValuesKeptToCallEnd;
  // Elements the pointer left because they left the page (a removal, a refresh): the host is told
  // at the end of the outermost call, when the change that took them is done.
  std::vector<TOrvelElement*> LeftWithThePage;
  // The registered nodes, in Elements or DeferredReleases, that took a generated child: each once,
  // in the order they did, until it is freed (DeleteNodes). Only these own generated nodes. The
  // walks over every generated node read the list instead of every node, which pays while the
  // owners are few among the nodes. Where they are not (a page of paragraphs, each with generated
  // content), listing them would cost more than it saves: past kNodesPerListedOwner nodes an owner,
  // the list goes and the walks look at every node (GeneratedOwnersUnlisted, ForEachGeneratedOwner).
  static constexpr size_t kNodesPerListedOwner = 16;
  static constexpr size_t kAlwaysListedOwners = 64;
  TOrvelNodeLinks GeneratedOwners;
  bool GeneratedOwnersUnlisted = false;
  std::vector<TOrvelRenderItem*> TableItems;  // table boxes of the render tree, for the fix-up; not owned
  TOrvelElement* Focused = nullptr;           // holds the keyboard focus
  float PressX = 0;                           // document position of the last left-button press
  float PressY = 0;
  TRefreshedEvent OnRefreshed;
  int32_t UpdateCount = 0;  // nesting of BeginUpdate
  bool UpdatePending = false;
  bool Refreshing = false;
  // A restyle changed what only a layout brings up to date without a refresh: a value the layout
  // read (a size, a font, a border...), or one the box was registered and placed by (its position,
  // a positioned box's offsets and z-index), so its boxes, its stacking context and place in that
  // context's order, its relative offset and the content's extent are those of the last layout.
  // The view lays out before its next paint; Layout clears it. Colours, outline and background
  // alone are repainted as they are (painting reads them from the values).
  bool LayoutWanted = false;
  // Counts the restyles of the built page that set LayoutWanted: a box that copied such values
  // when it was built (a table's grid) copies them again once the count moved on.
  uint32_t LayoutValuesGeneration = 0;
  // A restyle changed what the render tree is built from (a display, a float or position, the
  // generated content, whether a ::before/::after element is made...): the boxes built before no
  // longer stand for the page. The next Layout builds the tree anew first, keeping the hover, press,
  // focus and selection on the page's own elements. Set with LayoutWanted.
  bool BoxTreeWanted = false;
  // A restyle of the built page is running (a pointer or focus change, a resize: Restyle), not a
  // build: BoxTreeWanted may be set, and LayoutValuesGeneration counts.
  bool DynamicRestyle = false;
  // Some element's values measured the viewport's size since the document was made (the twins the
  // style-sharing cache hands out were computed by it too): a resize restyles those
  // (ViewportResized). A page whose values never read a viewport size is left as it is.
  bool ValuesReadViewport = false;
  TOrvelElement* SelectionStart = nullptr;  // the two ends of the text selection
  TOrvelElement* SelectionEnd = nullptr;
  int32_t SelectionStartOffset = 0;  // byte offsets into the texts of those nodes
  int32_t SelectionEndOffset = 0;
  int32_t SelectionStartIndex = -1;  // positions of the ends in Elements; -1 when not computed
  int32_t SelectionEndIndex = -1;
  bool Selecting = false;                                     // a mouse selection is in progress
  std::unordered_set<const TOrvelElement*> SelectedElements;  // text nodes inside the selection
  TOrvelElement* WordAnchor = nullptr;                        // where a word-wise selection started

 private:
  // Wraps each run of item's children without the wanted display into an anonymous box.
  void WrapChildren(TOrvelRenderItem& item, uint8_t wanted, std::string_view name, TOrvelWrapPass& pass);
  // Gives item an anonymous parent of the wanted display, taking its like siblings along.
  void WrapInAnonymousParent(TOrvelRenderItem& item, uint8_t wanted, std::string_view name, TOrvelWrapPass& pass);
  // Runs restyle (which answers whether it restyled anything) as a restyle of the page between
  // layouts: the boxes may ask to be built anew, and where each box may draw is worked out again.
  template <class TRestyle>
  bool Restyle(TRestyle restyle);
  // An anonymous element "display: name" below parent, registered with the document.
  TOrvelElement* CreateAnonymousElement(TOrvelElement& parent, std::string_view name);
  // The author's sheet of the last cascade and the texts it was made of, which a refresh keeps
  // until the new cascade has run.
  struct TLastAuthorSheet {
    std::unique_ptr<TOrvelStylesheet> Sheet;
    std::vector<TOrvelCssText> Texts;
  };
  // The style sheets and values of the page, as the first build and every refresh make them: the
  // root pseudo-class, the user-agent cascade, the attributes (which collect the author texts),
  // the author sheet (feeding the @font-face registry only when asked), the media conditions, the
  // author and user cascades, and the computed values.
  // With last, the last cascade's author sheet serves again where the texts are the same; it is
  // then taken from last.
  void ApplyStyles(bool collectFontFaces, TLastAuthorSheet* last = nullptr);
  // The render tree of the styled elements: made, its table parts completed, prepared.
  void BuildRenderTree();
  // Works out the ink of every box of the render tree and the ink index.
  void UpdateInk();
  // Hover, press, focus and selection dropped, with the pseudo-classes they had set.
  void ResetInteractionState();
  // The interaction references moved off the generated and anonymous nodes that a rebuild frees.
  void KeepInteractionOnPage();
  // Before the sheet goes: the lists of matched rules that name one of its rules go, with the sharing
  // keys that name those lists, so that a rule made later at the place of one of them is not taken
  // for it. No node of the page reads such a list any more (the nodes that wait to be freed let go
  // of theirs here).
  void ForgetRulesOf(const TOrvelStylesheet& sheet);
  // Refresh, or with keepInteraction the render tree built anew for the page in its present state:
  // hover, press, focus and selection stay where they name the page's own elements.
  void Rebuild(bool keepInteraction);
  // The interaction references into the removed nodes that ReleaseDeferred is about to free moved
  // off them (see ReleaseDeferred).
  void MoveInteractionOffDeferred();
  // NoteGeneratedOwner while the owners are listed: lists owner, or stops listing when the owners
  // are too many among the nodes.
  void ListGeneratedOwner(TOrvelElement* owner);
  // Appends the nodes made, the last ones registered (from mark on in Elements), to element; those it
  // refuses, or takes in without keeping (a script's or style's text), leave the document.
  void AppendMade(TOrvelElement& element, std::span<TOrvelElement* const> made, size_t mark);
  // Deletes the nodes of the list from index on, with the generated nodes they own; those among
  // them that own generated nodes leave GeneratedOwners first, while they live.
  void DeleteNodes(TOrvelNodeList& nodes, size_t index);
  // Takes every interaction reference off the nodes of the set and the anonymous elements below
  // them: hover and press as pointer says, the focus, the selection's ends and nodes and the word
  // anchor dropped.
  void TakeInteractionOff(const std::unordered_set<const TOrvelElement*>& removed, TOrvelPointerOnRemoval pointer);
  // When the host hears of the pointer leaving an element: now, or, where the element leaves the
  // page, once the change that takes it is done (LeftWithThePage).
  enum class TTellHost : uint8_t { Now, AtCallEnd };
  // The pointer taken off the hovered element: hover and active off it and its ancestors, the host
  // told; true when a pseudo-class changed. No restyle.
  bool LeaveHovered(TTellHost tell);
  // The end of the outermost call (TCallScope): unless a batch is still open, the host told of the
  // elements left with the page, then the nodes no render tree refers to any more freed, with the
  // values kept to the call's end.
  void EndOutermostCall();
  void TellAndRelease();
  // The render tree went: no render tree refers to the removed nodes any more.
  void RenderTreeReleased();
  // The press given up without a click: active off the pressed element and its ancestors; true
  // when a pseudo-class changed. No restyle.
  bool DropPressed();
};

}  // namespace orvel
