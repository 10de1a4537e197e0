#pragma once
// Orvel.Document: the loaded page. This is the part of it that the elements use: the host, the
// quirks mode, :lang(), the font cache of the computed values, the owning element list, the table
// items of the render tree, and the release of removed nodes. Building from HTML, the style sheets,
// layout, queries and input come with the rest of the document.
//
// The HTML view drives the document through the operations under "What the view calls". They are
// virtual so that the view's tests can stand in a document of their own (a page of a set height, a
// pointer that selects) and check what the view asks of it.
//
// Ownership: the document owns every node. Registered nodes (AddElement) are in Elements in order
// of registration; the ::before/::after elements, which queries must not see, are kept apart in
// GeneratedElements. A removed node is not freed at once: the render tree of the last build may
// still point at it, so it waits in DeferredReleases until ReleaseDeferred, which the refresh calls
// once the old render tree is gone.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/paint/Handles.h"
#include "engine/style/FontCache.h"

namespace orvel {

class TOrvelContainer;
class TOrvelElement;
class TOrvelRenderItem;

// A font of the cache with its metrics.
struct TOrvelFontItem {
  TOrvelFontHandle Font = 0;
  TOrvelFontMetrics Metrics;
};

class TOrvelDocument : public TOrvelFontCache {
 public:
  // Called at the end of every refresh, with the document.
  using TRefreshedEvent = std::function<void(TOrvelDocument& document)>;

  explicit TOrvelDocument(TOrvelContainer* container);
  // Frees the nodes, then releases the cached fonts through the host.
  virtual ~TOrvelDocument();
  TOrvelDocument(const TOrvelDocument&) = delete;
  TOrvelDocument& operator=(const TOrvelDocument&) = delete;

  TOrvelContainer* GetContainer() const { return Container; }

  // Registers a node (the document owns it from now on) and returns it.
  TOrvelElement* AddElement(std::unique_ptr<TOrvelElement> element);
  // Takes a ::before/::after element made by the pseudo-element factory and returns it.
  TOrvelElement* AddGeneratedElement(std::unique_ptr<TOrvelElement> element);
  // Takes the node and its subtree out of the document; they are freed by the next
  // ReleaseDeferred. The caller takes the node out of its parent's children.
  void RemoveElement(TOrvelElement* element);
  // RemoveElement for several nodes, with one pass over the element lists.
  void RemoveElements(std::span<TOrvelElement* const> elements);
  // Frees the removed nodes. Only when no render tree refers to them any more.
  void ReleaseDeferred() { DeferredReleases.clear(); }

  // A table-related render item, for the anonymous table-box fix-up.
  void AddTableItem(TOrvelRenderItem* item) { TableItems.push_back(item); }

  // The :lang() test against Language and SecondLanguage.
  bool MatchLang(std::string_view lang) const;

  // TOrvelFontCache: a description of size 0 has no font and zero metrics; otherwise the font cached
  // under the description's key, made by the host the first time (no font without a host).
  TOrvelFontHandle GetFont(const TOrvelFontDescription& description, TOrvelFontMetrics& metrics) override;

  // What the view calls. Building, layout and drawing:
  // A new document of the HTML text: parsed, styled with userAgentCss (the built-in sheet when it
  // is empty), userCss and the page's own sheets, with its render tree built.
  static std::unique_ptr<TOrvelDocument> CreateFromHtml(std::string_view html, TOrvelContainer* container,
                                                        std::string_view userAgentCss, std::string_view userCss);
  // Lays the render tree out at the width in CSS pixels and records the content size.
  virtual float Layout(float width);
  float GetContentHeight() const { return ContentHeight; }
  // The root element's own painting, then the render tree in stacking order.
  virtual void Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip);
  // True when fresh media features from the host change the result of a media condition.
  virtual bool UpdateMedia();
  // Restyles the page and rebuilds the render tree, then calls OnRefreshed.
  virtual void Refresh();
  // The element with that id, else the first whose name attribute is the text; null when none.
  virtual TOrvelElement* GetElementByIdOrName(std::string_view text) const;
  // Pointer and keys, in document coordinates; each answers whether styles changed or the input was
  // handled.
  virtual bool OnMouseOver(float x, float y, float clientX, float clientY);
  virtual bool OnMouseLeave();
  virtual bool OnLButtonDown(float x, float y, float clientX, float clientY);
  virtual bool OnLButtonUp(float x, float y, float clientX, float clientY);
  virtual bool OnDoubleClick();
  virtual bool OnMouseMove(float x, float y);
  virtual bool OnMouseWheel(float x, float y, int32_t delta);
  virtual bool OnKeyDown(uint16_t key, uint32_t shift);
  virtual bool OnTextInput(std::string_view text);
  // Focus moves in document order, wrapping around; true when an element took it.
  virtual bool FocusNext();
  virtual bool FocusPrevious();
  TOrvelElement* GetFocusedElement() const { return Focused; }
  // Text selection.
  virtual void StartSelection(float x, float y);
  virtual bool ExtendSelection(float x, float y);
  virtual bool SelectWordAt(float x, float y);
  virtual bool ExtendWordSelection(float x, float y);
  virtual void EndSelection();
  virtual void SelectAll();
  virtual void ClearSelection();
  virtual bool HasSelection() const;
  virtual std::string GetSelectedText() const;

  TOrvelContainer* Container;  // the host; not owned; may be null
  std::string Language;        // languages for :lang(); empty after creation
  std::string SecondLanguage;
  uint8_t QuirksMode = 0;                                         // 0 no-quirks, 1 quirks, 2 limited-quirks
  std::vector<std::unique_ptr<TOrvelElement>> Elements;           // registered nodes
  std::vector<std::unique_ptr<TOrvelElement>> GeneratedElements;  // ::before/::after elements
  std::vector<std::unique_ptr<TOrvelElement>> DeferredReleases;   // removed nodes awaiting release
  std::vector<TOrvelRenderItem*> TableItems;                      // table boxes of the render tree; not owned
  std::map<std::string, TOrvelFontItem, std::less<>> FontCache;   // by the description's cache key
  float ContentWidth = 0;                                         // size of the laid-out content
  float ContentHeight = 0;
  TOrvelElement* Hovered = nullptr;  // under the pointer
  TOrvelElement* Pressed = nullptr;  // where the left button went down
  TOrvelElement* Focused = nullptr;  // holds the keyboard focus
  TRefreshedEvent OnRefreshed;
};

}  // namespace orvel
