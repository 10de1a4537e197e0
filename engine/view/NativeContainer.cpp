/*
 * Implements the host's own work apart from images: reference resolution, fetching and local
 * reads, web-font loading and selection, text transforms, linked style-sheet import with its
 * cache, and the media features. ResolveUrl turns each reference into either an http(s) URL, read
 * through Fetch and OnFetchUrl, or a file path, read through ReadLocalFile under FileAccess.
 * ImportCss and LoadFontFace choose between the two by the resolved text. CreateFont reaches
 * LoadFontFace through SelectWebFontFamily, which loads an entry only when its family is first
 * named. The constructor makes the host the canvas's image file resolver, and the destructor
 * removes it after releasing the cached images.
 */
#include "engine/view/NativeContainer.h"

#include <cstring>
#include <vector>

#include "engine/base/DataUri.h"
#include "engine/base/StrUtils.h"
#include "engine/base/Url.h"
#include "engine/base/Utf8.h"
#include "engine/dom/Document.h"

namespace orvel {
namespace {

// Tab, LF, FF, CR and space: the characters after which capitalize starts a new word.
bool IsTransformSpace(uint32_t c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

// The text's lines, each followed by CR LF, as a style sheet file is read line by line. A UTF-8
// byte-order mark is the file's encoding, not part of the sheet: left in, it would become part of
// the first selector and void the first rule.
std::string JoinLinesWithCrLf(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::string text;
  // Room for the lines plus a guessed CR LF for every 32 bytes; more just reallocates.
  text.reserve(bytes.size() + bytes.size() / 32 + 2);
  ForEachLine(bytes, [&text](std::string_view line) {
    text += line;
    text += "\r\n";
  });
  return text;
}

}  // namespace

bool IsHttpUrl(std::string_view text) {
  return text.size() > 7 && (text.starts_with("http://") || text.starts_with("https://"));
}

std::string UrlDecode(std::string_view text) {
  std::string decoded;
  PercentDecodeToStream(decoded, text, 1);
  return decoded;
}

TOrvelHostServices TOrvelHostServices::CreateSystem() {
  return {std::make_unique<TOrvelDiskFileReader>(), CreateProgramResourceReader(), CreateSystemCaseMapping()};
}

TOrvelNativeContainer::TOrvelNativeContainer(TOrvelCanvas& canvas, TOrvelHostServices services)
    : TOrvelCanvasContainer(canvas), FServices(std::move(services)) {
  // The lambda holds this, so the destructor must clear the resolver before the host is gone.
  FCanvas.SetImageFileResolver([this](std::string_view reference) { return ResolveImageFile(reference); });
}

TOrvelNativeContainer::~TOrvelNativeContainer() {
  for (const auto& [key, image] : FImageCache) FCanvas.ReleaseImage(image);
  FCanvas.SetImageFileResolver(nullptr);
}

std::string TOrvelNativeContainer::ResolveImageFile(std::string_view reference) const {
  // An empty base makes ResolveUrl fall back to BaseUrl, so SVG references resolve as the page's
  // own do.
  std::string resolved = ResolveUrl(reference, std::string_view());
  return !IsHttpUrl(resolved) && FileAccess.Allows(resolved) ? resolved : std::string();
}

std::string TOrvelNativeContainer::ResolveUrl(std::string_view url, std::string_view base) const {
  if (url.find("://") != std::string_view::npos) return std::string(url);
  if (base.empty()) base = BaseUrl;
  if (IsHttpUrl(base)) return orvel::ResolveUrl(TOrvelUrl::Create(base), TOrvelUrl::Create(url)).Href;
  if (url.starts_with("//")) return "https:" + std::string(url);
  // A file's name ends where the query or the fragment starts ("theme.css?2022.1", "icons.svg#x"):
  // pages add them to defeat caches, and no file is named with them.
  url = url.substr(0, url.find_first_of("?#"));
  // Rooted paths ("/x", "\x", "C:...") and references without a base stand alone.
  if (base.empty() || url.starts_with('/') || url.starts_with('\\') || (url.size() >= 2 && url[1] == ':')) {
    return UrlDecode(url);
  }
  std::string resolved(base);
  if (!resolved.ends_with('\\') && !resolved.ends_with('/')) resolved += '\\';
  // With base "C:\site\" and "img/a%20b.png?v=2", the query is cut and the name decoded, giving
  // "C:\site\img/a b.png".
  return resolved + UrlDecode(url);
}

bool TOrvelNativeContainer::Fetch(std::string_view url, std::string& bytes) {
  bytes.clear();
  if (!OnFetchUrl) return false;
  bool success = false;
  OnFetchUrl(url, bytes, success);
  // A handler that succeeds with no bytes still fails here, so an empty resource counts as
  // unavailable.
  return success && !bytes.empty();
}

bool TOrvelNativeContainer::ReadLocalFile(std::string_view path, std::string& bytes) {
  bytes.clear();
  return FileAccess.Allows(path) && FServices.Files->ReadFile(path, bytes);
}

TOrvelFontHandle TOrvelNativeContainer::CreateFont(const TOrvelFontDescription& desc, TOrvelDocument* document,
                                                   TOrvelFontMetrics& metrics) {
  // Without a document or @font-face entries the description goes to the canvas uncopied.
  if (document == nullptr || document->FontFaces.Entries.empty()) return FCanvas.CreateFont(desc, metrics);
  TOrvelFontDescription withWebFont = desc;
  SelectWebFontFamily(withWebFont, document->FontFaces);
  return FCanvas.CreateFont(withWebFont, metrics);
}

void TOrvelNativeContainer::LoadFontFace(TOrvelFontFaceEntry& entry) {
  for (const TOrvelFontFaceSrc& source : entry.Sources) {
    // A source that names another format, such as "woff2", is skipped; one without a format is
    // tried.
    if (!source.Format.empty() && source.Format != "truetype") continue;
    const std::string url = ResolveUrl(source.Url, entry.BaseUrl);
    std::string bytes;
    // Without a fetch handler an http(s) URL is taken for a file name, which the file access refuses.
    const bool read = IsHttpUrl(url) && OnFetchUrl ? Fetch(url, bytes) : ReadLocalFile(url, bytes);
    TOrvelFontDataHandle handle = 0;
    // The first source that reads and that the canvas accepts wins, and the return skips
    // Attempted.
    if (read && !bytes.empty() && FCanvas.AddFontData(bytes.data(), bytes.size(), handle)) {
      entry.Loaded = true;
      entry.FontHandle = handle;
      // The family is read from the font data itself, and that name, not the @font-face one, is
      // what the canvas is later asked for.
      entry.LoadedFamily = ReadFontFamilyName(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      return;
    }
  }
  entry.Attempted = true;
}

void TOrvelNativeContainer::SelectWebFontFamily(TOrvelFontDescription& desc, TOrvelFontFaceRegistry& registry) {
  if (registry.Entries.empty()) return;
  std::string selected;
  std::vector<std::string> names;
  // "'My Font', Arial" splits into "'My Font'" and " Arial", which trimming and unquoting make "My
  // Font" and "Arial".
  SplitString(desc.Family, names, ",", "", "");
  for (const std::string& piece : names) {
    const std::string trimmed = TrimChars(piece, kHtmlWhitespace);
    const std::string_view name = StripQuotes(trimmed);
    if (name.empty()) continue;
    for (const std::unique_ptr<TOrvelFontFaceEntry>& entry : registry.Entries) {
      if (!AsciiSameText(entry->Family, name)) continue;
      if (!entry->Loaded && !entry->Attempted) LoadFontFace(*entry);
      if (entry->Loaded && !entry->LoadedFamily.empty()) selected = entry->LoadedFamily;
      // Only the first entry of a family is considered; a later entry of the same family is never
      // loaded.
      break;
    }
  }
  if (!selected.empty()) desc.Family = selected;
}

void TOrvelNativeContainer::AnchorClick(std::string_view url, TOrvelElement* /*element*/) {
  if (OnAnchorClick) OnAnchorClick(url);
}

// With no handler the click is reported unhandled.
bool TOrvelNativeContainer::ElementClick(TOrvelElement* element) { return OnElementClick && OnElementClick(element); }

void TOrvelNativeContainer::TransformText(std::string& text, uint8_t transform) {
  TOrvelCaseMapping& mapping = *FServices.CaseMapping;
  switch (transform) {
    case 1: {  // capitalize: the first character and every one after white space, when above U+0020
      std::string result;
      result.reserve(text.size());
      bool wordStart = true;
      // pos is 1-based and DecodeUtf8CodePoint moves it past one code point; character is its
      // bytes. "ab cd" becomes "Ab Cd".
      for (int32_t pos = 1; static_cast<size_t>(pos) <= text.size();) {
        const int32_t start = pos;
        const uint32_t c = DecodeUtf8CodePoint(text, pos);
        const std::string_view character(text.data() + start - 1, static_cast<size_t>(pos - start));
        result += wordStart && c > 0x20 ? mapping.ToUpper(character) : std::string(character);
        wordStart = IsTransformSpace(c);
      }
      text = std::move(result);
      break;
    }
    case 2:
      text = mapping.ToUpper(text);
      break;
    case 3:
      text = mapping.ToLower(text);
      break;
    default:
      break;
  }
}

void TOrvelNativeContainer::ImportCss(std::string& cssText, std::string_view url, std::string& baseUrl) {
  // Every failing return leaves an empty sheet and baseUrl as passed in.
  cssText.clear();
  const std::string resolved = ResolveUrl(url, baseUrl);
  if (const auto cached = FCssCache.find(resolved); cached != FCssCache.end()) {
    cssText = cached->second.CssText;
    baseUrl = cached->second.BaseUrl;
    return;
  }
  std::string bytes;
  if (IsHttpUrl(resolved) && OnFetchUrl) {
    if (!Fetch(resolved, bytes)) return;
    cssText = JoinLinesWithCrLf(bytes);
    // An empty sheet is not cached, so it is fetched again when next imported.
    if (cssText.empty()) return;
    const TOrvelUrl sheet = TOrvelUrl::Create(resolved);
    // The sheet's own scheme, authority and folder, so its relative references resolve against the
    // sheet rather than the page.
    baseUrl = TOrvelUrl::CreateFromParts(sheet.Scheme, sheet.Authority, PathDirectory(sheet.Path), "", "").Href;
  } else {
    if (!ReadLocalFile(resolved, bytes)) return;
    cssText = JoinLinesWithCrLf(bytes);
    // "C:\site\css\a.css" gives "C:\site\css\"; with no separator npos + 1 is 0 and the base is
    // empty, so ResolveUrl falls back to BaseUrl.
    baseUrl = resolved.substr(0, resolved.find_last_of("\\/") + 1);
  }
  FCssCache[resolved] = {cssText, baseUrl};
}

TOrvelMediaFeatures TOrvelNativeContainer::GetMediaFeatures() {
  TOrvelMediaFeatures media;
  media.MediaType = MediaType;
  // Width and device width are both the viewport; the remaining answers are fixed: 8 bits per
  // colour component, not indexed, not monochrome, 96 dpi.
  media.Width = media.DeviceWidth = ViewportWidth;
  media.Height = media.DeviceHeight = ViewportHeight;
  media.Color = 8;
  media.ColorIndex = 0;
  media.Monochrome = 0;
  media.Resolution = 96;
  return media;
}

}  // namespace orvel
