#pragma once
// Orvel.NativeContainer: the host object of every document the HTML view shows. It implements the
// engine's host interface on one canvas: fonts, text, images, backgrounds, borders, list markers,
// clips and opacity go to the canvas; it resolves references, loads images and linked style
// sheets and caches them, reports the viewport and the media features, and passes clicks, link
// activations, the title and the cursor on to the view.
//
// Resources come from five sources, told apart by the reference: "#name" (never an image), "@name"
// (a raw-data resource of the program file), "data:" URIs, http and https URLs (fetched through
// OnFetchUrl only: the engine opens no network connection of its own) and local files. Local files
// are opened only where FileAccess allows: the view sets its root folder to the page's own folder.
// The images that SVG documents drawn on the canvas name as files go the same way: the host is the
// canvas's image file resolver while it lives.
// Everything is loaded inside the call that first needs it; nothing raises to the caller: what
// cannot be had is no image (0), an empty style sheet or an unloaded web font.
//
// The view creates one host with its canvas and keeps it across page loads, so images are decoded
// once per view. The canvas must outlive the host, which releases its images through it. GUI
// thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/css/FontFace.h"
#include "engine/css/MediaQuery.h"
#include "engine/paint/Canvas.h"
#include "engine/paint/CanvasContainer.h"
#include "engine/paint/Container.h"
#include "engine/view/CaseMapping.h"
#include "engine/view/FileAccessPolicy.h"
#include "engine/view/HostFiles.h"
#include "engine/view/ViewEvents.h"

namespace orvel {

// A linked style sheet as it was loaded, under its resolved URL.
struct TOrvelCssCacheEntry {
  std::string CssText;
  std::string BaseUrl;  // the base of the sheet's own references
};

// An image format told by the first bytes of the data.
enum class TOrvelImageFormat : uint8_t { None, Png, Jpeg, Bmp, Gif, Svg, WebP };

// The format of encoded image bytes by their first twelve bytes; None for fewer than four. SVG is
// recognised by "<svg" or "<?xm" at the start, also after a UTF-8 byte-order mark.
TOrvelImageFormat SniffImageFormat(std::string_view bytes);
// True for a text longer than 7 characters that begins with "http://" or "https://" (exactly).
bool IsHttpUrl(std::string_view text);
// Every "%" with two hexadecimal digits after it becomes that byte; anything else, "+" and a lone
// "%" included, stays.
std::string UrlDecode(std::string_view text);

// Where the host reads files and resources and how it maps letter case.
struct TOrvelHostServices {
  std::unique_ptr<TOrvelFileReader> Files;
  std::unique_ptr<TOrvelResourceReader> Resources;
  std::unique_ptr<TOrvelCaseMapping> CaseMapping;

  // The disk, the program file's resources and the system's case mapping.
  static TOrvelHostServices CreateSystem();
};

class TOrvelNativeContainer : public TOrvelCanvasContainer {
 public:
  // Draws on canvas; every service must be set.
  TOrvelNativeContainer(TOrvelCanvas& canvas, TOrvelHostServices services);
  explicit TOrvelNativeContainer(TOrvelCanvas& canvas)
      : TOrvelNativeContainer(canvas, TOrvelHostServices::CreateSystem()) {}
  // Releases every cached image through the canvas, and leaves the canvas without its resolver.
  ~TOrvelNativeContainer() override;

  // Which local files pages may have opened; nothing until the view sets the root folder.
  TOrvelFileAccessPolicy FileAccess;
  std::string BaseUrl;  // the base of references that come without one
  // CSS pixels; the view sets them at every load, layout and resize.
  float ViewportWidth = 1024;
  float ViewportHeight = 768;
  TOrvelAnchorClickEvent OnAnchorClick;
  TOrvelElementClickEvent OnElementClick;
  TOrvelFetchUrlEvent OnFetchUrl;
  std::string Title;                     // the document's title
  std::string Cursor = "auto";           // the CSS cursor of the element under the pointer
  bool CaretVisible = false;             // the caret's blink phase, toggled by the view
  uint8_t MediaType = kMediaTypeScreen;  // the media type the host reports

  // The view empties the style-sheet cache before each page load.
  void ClearStyleSheetCache() { FCssCache.clear(); }
  // The reference resolved against base (BaseUrl when base is empty): an absolute URL unchanged,
  // relative references against an http(s) base as URLs, "//host/..." as https, and everything
  // else as a file path, percent-decoded and joined to the base folder.
  std::string ResolveUrl(std::string_view url, std::string_view base) const;
  // The image a reference names, loaded and cached on first use; 0 when it cannot be had. File
  // images are cached also when they fail (a missing file is tried once per view); fetched, data:
  // and resource images are tried again until they load.
  TOrvelImageHandle GetImage(std::string_view url, std::string_view baseUrl) override;
  // The file that an image reference of an SVG document drawn on the canvas names (the host makes
  // itself the canvas's resolver): resolved as the page's own references are, and only where
  // FileAccess allows; empty for anything else, a web address included (SVG documents fetch
  // nothing).
  std::string ResolveImageFile(std::string_view reference) const;
  // An image from encoded bytes: SVG to the canvas's SVG images, anything else to its decoders.
  TOrvelImageHandle DecodeImageStream(std::string_view bytes);
  // The image in the program's raw-data resource of that name; 0 when there is none.
  TOrvelImageHandle LoadResourceImage(std::string_view name);
  // Web fonts. Loads the font data of the entry's first source that is TrueType (or gives no
  // format) and that can be had, into the canvas: the entry is then Loaded with the handle and the
  // family the data names; when no source loads it is Attempted and not tried again.
  void LoadFontFace(TOrvelFontFaceEntry& entry);
  // Replaces the description's family by the family of the web font that the registry provides
  // for a name of its list (loading the entry on first use); of several, the last name wins. The
  // weight and style of the entries are not compared.
  void SelectWebFontFamily(TOrvelFontDescription& desc, TOrvelFontFaceRegistry& registry);

  // The canvas's font for the description, with the family of a web font of the document's
  // @font-face registry when the description names one (SelectWebFontFamily).
  TOrvelFontHandle CreateFont(const TOrvelFontDescription& desc, TOrvelDocument* document,
                              TOrvelFontMetrics& metrics) override;
  void SetCaption(std::string_view title) override { Title = title; }
  void SetBaseUrl(std::string_view url) override { BaseUrl = url; }
  void HandleLink(TOrvelDocument* /*document*/, TOrvelElement* /*element*/) override {}
  void AnchorClick(std::string_view url, TOrvelElement* element) override;
  bool ElementClick(TOrvelElement* element) override;
  void MouseEvent(TOrvelElement* /*element*/, TOrvelMouseEventKind /*kind*/) override {}
  void SetCursor(std::string_view cursor) override { Cursor = cursor; }
  // 1 capitalize (the first character and every one after white space), 2 upper case, 3 lower
  // case, through the case mapping.
  void TransformText(std::string& text, uint8_t transform) override;
  void ImportCss(std::string& cssText, std::string_view url, std::string& baseUrl) override;
  TOrvelPosition GetViewport() override { return TOrvelPosition::Create(0, 0, ViewportWidth, ViewportHeight); }
  TOrvelMediaFeatures GetMediaFeatures() override;
  bool IsCaretVisible() override { return CaretVisible; }

 private:
  // The bytes of an http(s) URL from OnFetchUrl; false without a handler, on failure or for no bytes.
  bool Fetch(std::string_view url, std::string& bytes);
  // The bytes of a local file that FileAccess allows; false otherwise.
  bool ReadLocalFile(std::string_view path, std::string& bytes);
  // The image of a resolved file or http(s) URL, cached under it.
  TOrvelImageHandle GetResolvedImage(const std::string& resolved);
  // Hashes std::string and std::string_view alike, so a lookup needs no copy of the key.
  struct TKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
  };
  template <class TValue>
  using TStringMap = std::unordered_map<std::string, TValue, TKeyHash, std::equal_to<>>;

  TOrvelHostServices FServices;
  // Keys: the reference as written for "@" and "data:" references, the resolved URL for the rest.
  // Owns its images (failed file loads are kept as 0).
  TStringMap<TOrvelImageHandle> FImageCache;
  TStringMap<TOrvelCssCacheEntry> FCssCache;  // by resolved URL
};

}  // namespace orvel
