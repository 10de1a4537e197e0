#pragma once
// Orvel.Document: the loaded page. This is the part of it that the elements use: the host, the
// quirks mode, :lang(), the font cache of the computed values, the owning element list, the table
// items of the render tree, and the release of removed nodes; and the entry points through which the
// view lays out and draws the render tree, with the anonymous table boxes that complete tables the
// page left incomplete (DocumentLayout.cpp). Building from HTML, the style sheets, queries and input
// come with the rest of the document.
//
// Ownership: the document owns every node. Registered nodes (AddElement) are in Elements in order
// of registration; the ::before/::after elements, which queries must not see, are kept apart in
// GeneratedElements. A removed node is not freed at once: the render tree of the last build may
// still point at it, so it waits in DeferredReleases until ReleaseDeferred, which the refresh calls
// once the old render tree is gone.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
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

// Raised by Layout for a document with a render tree but no host: the viewport and every font come
// from the host.
class EOrvelNoContainer : public std::runtime_error {
 public:
  EOrvelNoContainer() : std::runtime_error("The document has no host to lay out for") {}
};

// A font of the cache with its metrics.
struct TOrvelFontItem {
  TOrvelFontHandle Font = 0;
  TOrvelFontMetrics Metrics;
};

class TOrvelDocument : public TOrvelFontCache {
 public:
  explicit TOrvelDocument(TOrvelContainer* container);
  // Frees the nodes, then releases the cached fonts through the host.
  ~TOrvelDocument();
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
  // Wraps table parts that miss their table, row group, row or cell into anonymous boxes, in
  // cycles until one adds nothing; then forgets the table items (preparing the tree frees some).
  void FixAnonymousTableBoxes();

  // Layout and drawing.
  TOrvelRenderItem* GetRootRenderItem() const { return RootItem.get(); }
  // Lays the render tree out for the viewport width (the height is the host's viewport height),
  // lays out the positioned boxes and measures the content; returns the root's used width. Nothing
  // (0) without root element or render tree; EOrvelNoContainer without a host.
  float Layout(float width);
  // The root element's own painting, then the render tree in stacking order; (x, y) is the page
  // origin in view coordinates. Nothing without root element or render tree.
  void Draw(TOrvelDC dc, float x, float y, const TOrvelPosition* clip);
  float GetContentHeight() const { return ContentHeight; }
  // The painted area of a box with position fixed, laid out in the current layout.
  void AddFixedBox(const TOrvelPosition& rect) { FixedBoxes.push_back(rect); }

  // The :lang() test against Language and SecondLanguage.
  bool MatchLang(std::string_view lang) const;

  // TOrvelFontCache: a description of size 0 has no font and zero metrics; otherwise the font cached
  // under the description's key, made by the host the first time (no font without a host).
  TOrvelFontHandle GetFont(const TOrvelFontDescription& description, TOrvelFontMetrics& metrics) override;

  TOrvelElement* Root = nullptr;               // the root element; null when the page has none
  std::unique_ptr<TOrvelRenderItem> RootItem;  // the render tree; null before it is built
  TOrvelContainer* Container;                  // the host; not owned; may be null
  std::string Language;                        // languages for :lang(); empty after creation
  std::string SecondLanguage;
  uint8_t QuirksMode = 0;                                         // 0 no-quirks, 1 quirks, 2 limited-quirks
  std::vector<std::unique_ptr<TOrvelElement>> Elements;           // registered nodes
  std::vector<std::unique_ptr<TOrvelElement>> GeneratedElements;  // ::before/::after elements
  std::vector<std::unique_ptr<TOrvelElement>> DeferredReleases;   // removed nodes awaiting release
  std::vector<TOrvelRenderItem*> TableItems;                      // table boxes of the render tree; not owned
  std::map<std::string, TOrvelFontItem, std::less<>> FontCache;   // by the description's cache key
  float ContentWidth = 0;                                         // the laid-out content's extent
  float ContentHeight = 0;
  std::vector<TOrvelPosition> FixedBoxes;  // painted areas of the fixed boxes of the last layout

 private:
  // Wraps each run of item's children without the wanted display into an anonymous box.
  void WrapChildren(TOrvelRenderItem& item, uint8_t wanted, std::string_view name);
  // Gives item an anonymous parent of the wanted display, taking its like siblings along.
  void WrapInAnonymousParent(TOrvelRenderItem& item, uint8_t wanted, std::string_view name);
  // An anonymous element "display: name" below parent, registered with the document.
  TOrvelElement* CreateAnonymousElement(TOrvelElement& parent, std::string_view name);
};

}  // namespace orvel
