// The view's host object on the recording canvas, with files and resources in memory.
#include "engine/view/NativeContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/svg/SvgRendererCanvas.h"
#include "engine/testing/doubles/RecordingCanvas.h"

namespace orvel {
namespace {

// The one colour the tests paint and draw with; the recording canvas logs it as #FF0000FF, red,
// green, blue and then alpha.
const TOrvelWebColor kRed = TOrvelWebColor::Create(255, 0, 0, 255);

// Bytes that the fake raster reader below decodes: a PNG signature, then anything.
const std::string kPngBytes = "\x89PNG\r\n\x1A\n-picture-";

// The recording canvas, with SVG images logged and a raster reader that reads kPngBytes as a 2 x 1
// picture and counts its calls.
class TImageCanvas : public TOrvelRecordingCanvas {
 public:
  // Every decode request goes through this reader and counts, failures included, so a test can
  // tell a fresh decode from a cache hit by RasterReads.
  TImageCanvas() {
    SetRasterImageReader([this](std::string_view bytes, TOrvelRasterImage& image) {
      ++RasterReads;
      // Only the first four signature bytes are checked, so kPngBytes and the bare eight-byte
      // signature from a data URI both pass, and "ABC" fails.
      if (!bytes.starts_with("\x89PNG")) return false;
      image.Width = 2;
      image.Height = 1;
      image.Pixels.assign(8, 0xFFFF);
      return true;
    });
  }
  // Font data is accepted when it is not empty; each is logged with its size.
  bool AddFontData(const void* /*data*/, size_t size, TOrvelFontDataHandle& handle) override {
    // Handles count up from 1 and 0 means refused. The first font accepted is 1 and the second is
    // 2, as the font tests expect in the log.
    handle = size > 0 ? ++LastFontData : 0;
    Record("AddFontData " + std::to_string(size) + " bytes -> " + std::to_string(handle));
    return handle != 0;
  }
  // Logs the SVG text exactly as the host passed it, already decoded, then returns an opaque black
  // 1 x 1 image. CreateImage logs its own "CreateImage 1 1 -> image N" line, which the SVG data
  // test expects.
  TOrvelImageHandle LoadSvgImage(std::string_view data) override {
    Record("LoadSvgImage " + FormatText(data));
    const uint8_t pixel[4] = {0, 0, 0, 255};
    return CreateImage(1, 1, pixel, 4);
  }

  // The number of reader calls since construction.
  int32_t RasterReads = 0;
  // The last handle given out, so the next accepted font gets this value plus one.
  TOrvelFontDataHandle LastFontData = 0;
};

// The bytes of a TrueType file that holds only a naming table with the family name (Windows,
// UTF-16BE), as much of a font as the host reads itself.
std::string FontFileNamed(std::string_view family) {
  // Writes a 16-bit value big-endian, high byte first, which is the byte order TrueType uses.
  auto u16 = [](std::string& out, uint32_t v) { out += {char(v >> 8), char(v & 0xFF)}; };
  // A 32-bit value is written as two big-endian halves, high half first.
  auto u32 = [&](std::string& out, uint32_t v) {
    u16(out, v >> 16);
    u16(out, v & 0xFFFF);
  };
  std::string font;
  // The offset table begins with the version 0x00010000 of a TrueType font.
  u32(font, 0x00010000);
  u16(font, 1);  // one table
  // searchRange, entrySelector and rangeShift for one table: 16 x 2^0 = 16, log2(1) = 0, and 1 x
  // 16 - 16 = 0.
  u16(font, 16);
  u16(font, 0);
  u16(font, 0);
  // The one directory entry: tag "name", checksum 0, offset and length.
  font += "name";
  u32(font, 0);
  // 28 = the 12-byte offset table plus one 16-byte directory entry, so the table starts right
  // after them.
  u32(font, 28);  // the naming table follows the directory
  // The table length is a 6-byte header, one 12-byte record and two bytes per character. For
  // "Loaded A" that is 6 + 12 + 16 = 34, so the file has 28 + 34 = 62 bytes, the size the font
  // tests log; "Face Sans" gives 64.
  u32(font, 6 + 12 + 2 * static_cast<uint32_t>(family.size()));
  // The naming table header: format 0, one record, and strings starting at 18 bytes into the
  // table.
  u16(font, 0);
  u16(font, 1);       // one name record
  u16(font, 6 + 12);  // where the strings start
  // The record: platform 3 (Windows), encoding 1 (Unicode BMP), language 0x409 (US English), name
  // ID 1 (family), byte length, string offset 0.
  for (const uint32_t v : {3u, 1u, 0x409u, 1u, 2 * static_cast<uint32_t>(family.size()), 0u}) u16(font, v);
  // Each byte becomes one UTF-16 code unit, so only single-byte names like the ASCII ones used
  // here come out right.
  for (const char c : family) u16(font, static_cast<unsigned char>(c));
  return font;
}

// Builds an unloaded face rule from a family, its sources in order and the base they resolve
// against; Loaded and Attempted keep their defaults.
std::unique_ptr<TOrvelFontFaceEntry> FontFace(std::string family, std::vector<TOrvelFontFaceSrc> sources,
                                              std::string baseUrl) {
  auto entry = std::make_unique<TOrvelFontFaceEntry>();
  entry->Family = std::move(family);
  entry->Sources = std::move(sources);
  entry->BaseUrl = std::move(baseUrl);
  return entry;
}

// A container on a TImageCanvas with in-memory files and resources, allowed to open files only
// under C:\app\docs in Windows path style.
class OrvelNativeContainer : public testing::Test {
 protected:
  // Services() runs while host is built and sets files and resources. Both are declared before
  // host, so their nullptr initialisers have already run and do not overwrite the pointers
  // afterwards.
  OrvelNativeContainer() : host(canvas, Services()) {
    host.FileAccess = TOrvelFileAccessPolicy(TOrvelPathStyle::Windows);
    host.FileAccess.SetRootFolder("C:\\app\\docs");
  }

  // Raw pointers are kept before ownership moves to the host, so tests can add files and resources
  // later; they stay valid while host lives. The case mapping is what TransformText uses.
  TOrvelHostServices Services() {
    auto fileReader = std::make_unique<TOrvelMemoryFileReader>();
    auto resourceReader = std::make_unique<TOrvelMemoryResourceReader>();
    files = fileReader.get();
    resources = resourceReader.get();
    return {std::move(fileReader), std::move(resourceReader), std::make_unique<TOrvelLatinCaseMapping>()};
  }

  // baseUrl is in and out. A sheet that loads moves it to that sheet's folder; a refused or
  // missing sheet leaves it as it was, as the tests below check.
  std::string ImportCss(std::string_view url, std::string& baseUrl) {
    std::string css;
    host.ImportCss(css, url, baseUrl);
    return css;
  }

  // Declared first, so the canvas is built before host and destroyed after it, while host releases
  // its images and fonts.
  TImageCanvas canvas;
  TOrvelMemoryFileReader* files = nullptr;          // owned by host
  TOrvelMemoryResourceReader* resources = nullptr;  // owned by host
  TOrvelNativeContainer host;
};

TEST_F(OrvelNativeContainer, ResolvesReferences) {
  struct TCase {
    // Each case is a reference, the base it resolves against, and the text the host must return.
    std::string Url, Base, Expected;
  };
  // Local bases are joined with one backslash whether or not they end in one. A web base drops its
  // last segment and keeps ".." as written. "//" gets https. Local names are percent-decoded after
  // query and fragment are cut, so %3F yields a literal "?" in "a?b.png". Bad escapes and "+" stay
  // as they are, and absolute references pass unchanged.
  const TCase cases[] = {
      {"img/a.png", "C:\\app\\docs", "C:\\app\\docs\\img/a.png"},
      {"img/a.png", "C:\\app\\docs\\", "C:\\app\\docs\\img/a.png"},
      {"img/a.png", "https://example.com/docs/index.html", "https://example.com/docs/img/a.png"},
      {"../a.png", "https://example.com/docs/index.html", "https://example.com/docs/../a.png"},
      {"//cdn.example/x.png", "C:\\app\\docs", "https://cdn.example/x.png"},
      {"a%20b.png", "C:\\app", "C:\\app\\a b.png"},
      {"%zz.png", "C:\\app", "C:\\app\\%zz.png"},
      {"a+b%41.png", "C:/app/", "C:/app/a+bA.png"},
      {"http://example.com/x.png", "C:\\app", "http://example.com/x.png"},
      {"file:///C:/x.png", "C:\\app", "file:///C:/x.png"},
      {"D:\\other\\b.png", "C:\\app", "D:\\other\\b.png"},
      {"\\\\server\\share\\a.png", "C:\\app", "\\\\server\\share\\a.png"},
      {"/abs/a%2Fb.png", "C:\\app", "/abs/a/b.png"},
      {"a.png", "", "a.png"},
      // A local file's name holds no query and no fragment; a web address keeps them.
      {"css/theme.css?2022.1", "C:\\app", "C:\\app\\css/theme.css"},
      {"font.ttf#iefix", "C:\\app", "C:\\app\\font.ttf"},
      {"a%3Fb.png?v=1#top", "C:\\app", "C:\\app\\a?b.png"},
      {"/abs/a.png?x", "C:\\app", "/abs/a.png"},
      {"theme.css?2022.1", "https://example.com/docs/index.html", "https://example.com/docs/theme.css?2022.1"},
  };
  // The message names the case, since a plain loop failure would not say which one.
  for (const TCase& c : cases) {
    EXPECT_EQ(host.ResolveUrl(c.Url, c.Base), c.Expected) << "url [" << c.Url << "] base [" << c.Base << "]";
  }
  // With an empty base argument the base set here is used: "a.png" becomes "D:\base\a.png".
  host.SetBaseUrl("D:\\base");
  EXPECT_EQ(host.ResolveUrl("a.png", ""), "D:\\base\\a.png") << "the page's base stands in for a missing one";
}

// A web address needs a lower-case http or https scheme and at least one character after "//".
TEST(OrvelNativeContainerFunctions, HttpUrlsAndDecoding) {
  EXPECT_FALSE(IsHttpUrl("http://"));
  EXPECT_TRUE(IsHttpUrl("http://a"));
  EXPECT_TRUE(IsHttpUrl("https://a"));
  EXPECT_FALSE(IsHttpUrl("HTTP://a"));
  EXPECT_FALSE(IsHttpUrl("ftp://a.b"));
  // %41 gives A and %4a gives J, so hex digits may be either case. "%2" followed by "%", "%zz" and
  // a trailing "%" are not two hex digits and stay literal.
  EXPECT_EQ(UrlDecode("%41%4a%2%zz%"), "AJ%2%zz%");
}

// Formats are told by their leading bytes, never by a file name.
TEST(OrvelNativeContainerFunctions, SniffsImageFormats) {
  struct TCase {
    std::string Bytes;
    TOrvelImageFormat Expected;
  };
  // Each signature must be whole: "\x89PN" and a RIFF header without WEBP at offset 8 give None.
  // SVG is recognised by "<svg" or "<?xml" at the very start, after at most a UTF-8 byte order
  // mark, so leading spaces or a comment hide it.
  const TCase cases[] = {
      {"\x89PNG\r\n\x1A\n", TOrvelImageFormat::Png},
      {"\xFF\xD8\xFF\xE0", TOrvelImageFormat::Jpeg},
      {"BM\x36\x01", TOrvelImageFormat::Bmp},
      {"GIF89a", TOrvelImageFormat::Gif},
      {"<svg xmlns=", TOrvelImageFormat::Svg},
      {"<?xml version", TOrvelImageFormat::Svg},
      {"\xEF\xBB\xBF<svg", TOrvelImageFormat::Svg},
      {"RIFF\x10\x01\x02\x03WEBPVP8 ", TOrvelImageFormat::WebP},
      {"RIFF\x10\x01\x02\x03WAVE", TOrvelImageFormat::None},
      {"RIFF\x10\x01\x02\x03WEB", TOrvelImageFormat::None},
      {"\x89PN", TOrvelImageFormat::None},
      {"  <svg", TOrvelImageFormat::None},
      {"<!-- x --><svg", TOrvelImageFormat::None},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(SniffImageFormat(c.Bytes), c.Expected) << "bytes [" << c.Bytes << "]";
  }
}

// Both bases resolve to the same path, so the second request is a cache hit and the log shows one
// load of a.png. The failed missing.png is cached as 0 too; adding the file afterwards does not
// help, and GetImageSize reads the cached image without opening the file again.
TEST_F(OrvelNativeContainer, FileImagesLoadOncePerViewFailuresIncluded) {
  canvas.AddImageFile("C:\\app\\docs\\img/a.png", TOrvelTestImage::Solid(20, 10, kRed));
  const TOrvelImageHandle image = host.GetImage("img/a.png", "C:\\app\\docs");
  EXPECT_NE(image, 0u);
  EXPECT_EQ(host.GetImage("img/a.png", "C:\\app\\docs\\"), image);
  EXPECT_EQ(host.GetImage("missing.png", "C:\\app\\docs"), 0u);
  canvas.AddImageFile("C:\\app\\docs\\missing.png", TOrvelTestImage::Solid(1, 1, kRed));
  EXPECT_EQ(host.GetImage("missing.png", "C:\\app\\docs"), 0u) << "a failed file is not tried again";
  const TOrvelSize size = host.GetImageSize("img/a.png", "C:\\app\\docs");
  EXPECT_EQ(size.Width, 20);
  EXPECT_EQ(size.Height, 10);
  EXPECT_EQ(canvas.LogText(),
            "LoadImageFile \"C:\\\\app\\\\docs\\\\img/a.png\" -> image 1\n"
            "LoadImageFile \"C:\\\\app\\\\docs\\\\missing.png\" -> image 0");
}

// Each image is put on the canvas first, so a 0 below comes from the container's refusal and not
// from a missing file.
TEST_F(OrvelNativeContainer, RefusesFilesOutsideThePagesFolderTree) {
  // A page may not make the host open another computer's share (the connection would hand over
  // the user's credentials) nor any file outside its own folder tree.
  for (const char* canvasFile : {"C:\\app\\secret.png", "\\\\server\\share\\a.png", "C:\\app\\docs\\img\\a.png"}) {
    canvas.AddImageFile(canvasFile, TOrvelTestImage::Solid(1, 1, kRed));
  }
  files->AddFile("C:\\app\\secret.css", "p { color: red }");
  files->AddFile("\\\\server\\share\\a.css", "p { color: red }");
  // Parent steps, absolute and share paths, a file URL naming a server, an alternate stream
  // suffix, an encoded NUL, the device name nul and a drive-relative path are each expected to
  // give 0 without any LoadImageFile line.
  for (const std::string url :
       {"..\\secret.png", "img\\..\\..\\secret.png", "C:\\app\\secret.png", "\\\\server\\share\\a.png",
        "file://server/share/a.png", "img\\a.png:x", "img%00\\..\\..\\secret.png", "nul.png", "D:a.png"}) {
    EXPECT_EQ(host.GetImage(url, "C:\\app\\docs"), 0u) << "url [" << url << "]";
  }
  std::string base = "C:\\app\\docs";
  // A refused sheet returns empty text and, as checked just below, leaves base untouched.
  EXPECT_EQ(ImportCss("..\\secret.css", base), "");
  EXPECT_EQ(ImportCss("\\\\server\\share\\a.css", base), "");
  EXPECT_EQ(base, "C:\\app\\docs");
  EXPECT_EQ(canvas.LogText(), "") << "the canvas opened no file";

  // A file inside the tree still loads, so the refusals above are not the result of a container
  // that opens nothing at all.
  EXPECT_NE(host.GetImage("img\\a.png", "C:\\app\\docs"), 0u) << "a file of the tree still loads";

  // Before the view names a root folder nothing is opened.
  TOrvelRecordingCanvas other;
  // Built without services or a FileAccess setup, the container has no root folder and refuses
  // even a file inside C:\app\docs.
  other.AddImageFile("C:\\app\\docs\\a.png", TOrvelTestImage::Solid(1, 1, kRed));
  TOrvelNativeContainer unset(other);
  EXPECT_EQ(unset.GetImage("a.png", "C:\\app\\docs"), 0u);
  EXPECT_EQ(other.LogText(), "");
}

// The images that SVG documents on the host's canvas name as files are resolved as the page's own
// references and opened only within the page's folder tree: no device, no other computer, no file
// outside the tree, nothing from the web. Without the host the canvas opens a reference as written.
TEST_F(OrvelNativeContainer, SvgDocumentsOpenTheirImagesWithinThePagesFolderTree) {
  // SVG image references resolve against this base, the page's own.
  host.BaseUrl = "C:\\app\\docs";
  for (const char* file : {"C:\\app\\docs\\img\\a.png", "C:\\app\\secret.png", "\\\\server\\share\\a.png"}) {
    canvas.AddImageFile(file, TOrvelTestImage::Solid(1, 1, kRed));
  }
  {
    // Scoped so the renderer is finished and gone before the log is read.
    TOrvelSvgCanvasRenderer svg(canvas);
    float width = 0, height = 0;
    ASSERT_TRUE(
        svg.Load("<svg width='10' height='10'>"
                 "<image href='img\\a.png' width='1' height='1'/><image href='..\\secret.png' width='1' height='1'/>"
                 "<image href='C:\\app\\secret.png' width='1' height='1'/>"
                 "<image href='\\\\server\\share\\a.png' width='1' height='1'/>"
                 "<image href='\\\\.\\PhysicalDrive0' width='1' height='1'/><image href='nul' width='1' height='1'/>"
                 "<image href='https://example.com/a.png' width='1' height='1'/></svg>",
                 width, height));
    svg.Render(0, 0, 10, 10);
  }
  // Only opening and drawing lines are kept; clipping and state lines from the SVG render are left
  // out of the comparison.
  std::string opened;
  for (const std::string_view line : canvas.Log()) {
    if (line.starts_with("LoadImageFile") || line.starts_with("DrawImage")) opened += std::string(line) + "\n";
  }
  // Only img\a.png opens and draws. Every other reference is refused before the canvas looks for a
  // file, even those the canvas holds.
  EXPECT_EQ(opened, "LoadImageFile \"C:\\\\app\\\\docs\\\\img\\\\a.png\" -> image 1\nDrawImage image 1 0 0 1 1\n");
  // The canvas resolves through the host's rule, joining a relative name to the base the same way
  // ResolveUrl does.
  EXPECT_EQ(canvas.ResolveImageFile("img/b.png"), "C:\\app\\docs\\img/b.png");

  // A second canvas shows that the rule is installed on the canvas by a container and removed when
  // that container is destroyed.
  TOrvelRecordingCanvas other;
  {
    TOrvelNativeContainer scoped(other);
    scoped.FileAccess = TOrvelFileAccessPolicy(TOrvelPathStyle::Windows);
    scoped.FileAccess.SetRootFolder("C:\\app\\docs");
    EXPECT_EQ(other.ResolveImageFile("..\\secret.png"), "");
  }
  // After the scoped container is gone, the canvas returns the parent reference as written.
  EXPECT_EQ(other.ResolveImageFile("..\\secret.png"), "..\\secret.png") << "the host's rule goes with it";
  // Even without a host, the canvas alone returns empty text for this "//" reference.
  EXPECT_EQ(other.ResolveImageFile("//server/share/a.png"), "");
}

// The payload decodes to the eight signature bytes, which the fake reader accepts.
TEST_F(OrvelNativeContainer, DataUrisAreCachedOnlyWhenTheyDecode) {
  const std::string png = "data:image/png;base64,iVBORw0KGgo=";  // the PNG signature alone
  const TOrvelImageHandle image = host.GetImage(png, "");
  EXPECT_NE(image, 0u);
  // The key is the whole URI, so a different base still hits the cache and the reader runs once.
  EXPECT_EQ(host.GetImage(png, "https://elsewhere.example/"), image) << "cached under the URI itself";
  EXPECT_EQ(canvas.RasterReads, 1);

  const std::string broken = "data:image/png;base64,QUJD";  // "ABC"
  EXPECT_EQ(host.GetImage(broken, ""), 0u);
  EXPECT_EQ(host.GetImage(broken, ""), 0u);
  // The broken payload reaches the reader on both requests, 1 + 2 = 3 calls, because a failed data
  // URI is not cached.
  EXPECT_EQ(canvas.RasterReads, 3) << "a broken payload is decoded again at the next request";
  EXPECT_EQ(host.GetImage("data:", ""), 0u) << "too short for a data: URI: a file name, refused";
}

// SVG payloads go to LoadSvgImage and never to the raster reader. The plain form is
// percent-decoded, %20 becoming a space; the base64 form keeps its byte order mark.
TEST_F(OrvelNativeContainer, SvgDataGoesToTheCanvasSvgImages) {
  EXPECT_NE(host.GetImage("data:image/svg+xml,<svg%20width='4'/>", ""), 0u);
  EXPECT_NE(host.GetImage("data:image/svg+xml;base64,77u/PHN2Zy8+", ""), 0u);  // BOM, "<svg/>"
  EXPECT_EQ(canvas.LogText(),
            "LoadSvgImage \"<svg width='4'/>\"\n"
            "CreateImage 1 1 -> image 1\n"
            "LoadSvgImage \"\xEF\xBB\xBF<svg/>\"\n"
            "CreateImage 1 1 -> image 2");
  EXPECT_EQ(canvas.RasterReads, 0);
}

// "@" names a resource. "@logo" loads from the resource added as "LOGO", yet each spelling is its
// own cache key, so the two handles differ while a repeat of "@logo" returns the same handle.
TEST_F(OrvelNativeContainer, ResourcesByNameRetriedUntilTheyLoad) {
  resources->AddResource("LOGO", kPngBytes);
  const TOrvelImageHandle upper = host.GetImage("@LOGO", "");
  const TOrvelImageHandle lower = host.GetImage("@logo", "");
  EXPECT_NE(upper, 0u);
  EXPECT_NE(lower, 0u);
  EXPECT_NE(upper, lower) << "one resource, two cache keys";
  EXPECT_EQ(host.GetImage("@logo", ""), lower);

  // A missing resource gives 0 but is not cached, so once "late" is added the next request
  // succeeds.
  EXPECT_EQ(host.GetImage("@late", ""), 0u);
  resources->AddResource("late", kPngBytes);
  EXPECT_NE(host.GetImage("@late", ""), 0u) << "a missing resource is not remembered as missing";
  EXPECT_EQ(host.GetImage("#logo", ""), 0u) << "a fragment names no image";
}

// Without OnFetchUrl nothing is fetched. With it, a call that leaves success false counts as a
// failure and is not cached.
TEST_F(OrvelNativeContainer, HttpImagesOnlyThroughTheFetchEvent) {
  EXPECT_EQ(host.GetImage("https://example.com/a.png", ""), 0u) << "no handler: no network";
  std::vector<std::string> fetched;
  bool serve = false;
  host.OnFetchUrl = [&](std::string_view url, std::string& stream, bool& success) {
    fetched.emplace_back(url);
    if (serve) {
      stream = kPngBytes;
      success = true;
    }
  };
  // The protocol-relative reference is resolved to https before the handler sees it, so both
  // fetches record the same address.
  EXPECT_EQ(host.GetImage("//example.com/a.png", "C:\\app\\docs"), 0u);
  serve = true;
  const TOrvelImageHandle image = host.GetImage("//example.com/a.png", "C:\\app\\docs");
  EXPECT_NE(image, 0u);
  // The cache key is the resolved address, so "a.png" against an https base reuses the image and
  // no third fetch happens.
  EXPECT_EQ(host.GetImage("a.png", "https://example.com/"), image);
  EXPECT_EQ(fetched, (std::vector<std::string>{"https://example.com/a.png", "https://example.com/a.png"}))
      << "a failed fetch is tried again, a loaded image is not fetched again";
}

// hasRatio and ratio start at values the host should not leave behind, so the checks show both
// outputs are written.
TEST_F(OrvelNativeContainer, ImageSizesAndRatios) {
  TOrvelTestImage svgLike = TOrvelTestImage::Solid(300, 150, kRed);
  svgLike.Ratio = 2;
  canvas.AddImageFile("C:\\app\\docs\\a.svg", svgLike);
  TOrvelSize size;
  bool hasRatio = true;
  float ratio = 5;
  host.GetImageSizeEx("a.svg", "C:\\app\\docs", size, hasRatio, ratio);
  EXPECT_EQ(size.Width, 300);
  EXPECT_TRUE(hasRatio);
  EXPECT_EQ(ratio, 2);
  // A file that does not load still resets the outputs: width 0, no ratio, ratio 0.
  host.GetImageSizeEx("none.png", "C:\\app\\docs", size, hasRatio, ratio);
  EXPECT_EQ(size.Width, 0);
  EXPECT_FALSE(hasRatio);
  EXPECT_EQ(ratio, 0);
}

// a.png loads and b.png is missing, so one image is live. Destroying the container releases it,
// and the canvas count falls to 0.
TEST_F(OrvelNativeContainer, ReleasesEveryCachedImageWithItself) {
  TOrvelRecordingCanvas other;
  other.AddImageFile("/docs/a.png", TOrvelTestImage::Solid(1, 1, kRed));
  {
    TOrvelNativeContainer scoped(other);
    scoped.FileAccess = TOrvelFileAccessPolicy(TOrvelPathStyle::Posix);
    scoped.FileAccess.SetRootFolder("/docs");
    scoped.LoadImage("a.png", "/docs/", false);
    scoped.LoadImage("b.png", "/docs/", false);
    EXPECT_EQ(other.LiveImageCount(), 1u);
  }
  EXPECT_EQ(other.LiveImageCount(), 0u);
}

// A 20 x 10 tile placed at 5,5 inside a 50 x 30 box that is also the clip.
TEST_F(OrvelNativeContainer, DrawsBackgroundsThroughTheCanvas) {
  canvas.AddImageFile("C:\\app\\docs\\tile.png", TOrvelTestImage::Solid(20, 10, kRed));
  TOrvelBackgroundLayer layer;
  layer.ClipBox = layer.BorderBox = TOrvelPosition::Create(0, 0, 50, 30);
  layer.ImageRect = TOrvelPosition::Create(5, 5, 20, 10);
  layer.Repeat = brNoRepeat;
  // No repeat: one draw at the image rectangle, between SaveState and RestoreState with a plain
  // clip.
  host.DrawBackgroundImage(0, layer, "tile.png", "C:\\app\\docs");
  // Repeat-y tiles upward and downward from y 5 until the box is covered: y -5, 5, 15 and 25, as
  // the log shows. The top-left radius of 10 turns the clip into a path.
  layer.Repeat = brRepeatY;
  layer.Radii.TopLeftX = layer.Radii.TopLeftY = 10;
  host.DrawBackgroundImage(0, layer, "tile.png", "C:\\app\\docs");
  layer.ImageRect.Width = 0;
  // A zero-width image rectangle draws nothing and logs nothing.
  host.DrawBackgroundImage(0, layer, "tile.png", "C:\\app\\docs");  // no area: nothing
  // A transparent colour draws nothing either, even with radii set.
  host.DrawBackgroundColor(0, layer, TOrvelWebColor::Transparent());
  layer.Radii.Clear();
  host.DrawBackgroundColor(0, layer, kRed);
  // The corner curve's control points sit 10 x 0.5523 from the corner, giving 10 - 5.523 = 4.477.
  // The other corners have radius 0, so their curves collapse onto the corner point.
  EXPECT_EQ(canvas.LogText(),
            "LoadImageFile \"C:\\\\app\\\\docs\\\\tile.png\" -> image 1\n"
            "SaveState\n"
            "ClipRect 0 0 50 30 radii 0\n"
            "DrawImage image 1 5 5 20 10\n"
            "RestoreState\n"
            "SaveState\n"
            "ClipRect 0 0 50 30 radii 10 10 0 0 0 0 0 0\n"
            "BeginPath\n"
            "MoveTo 10 0\n"
            "LineTo 50 0\n"
            "BezierTo 50 0 50 0 50 0\n"
            "LineTo 50 30\n"
            "BezierTo 50 30 50 30 50 30\n"
            "LineTo 0 30\n"
            "BezierTo 0 30 0 30 0 30\n"
            "LineTo 0 10\n"
            "BezierTo 0 4.477 4.477 0 10 0\n"
            "ClosePath\n"
            "ClipToPath rule 0\n"
            "DrawImage image 1 5 -5 20 10\n"
            "DrawImage image 1 5 5 20 10\n"
            "DrawImage image 1 5 15 20 10\n"
            "DrawImage image 1 5 25 20 10\n"
            "RestoreState\n"
            "SaveState\n"
            "ClipRect 0 0 50 30 radii 0\n"
            "FillRoundRect 0 0 50 30 radii 0 #FF0000FF\n"
            "RestoreState");
}

// Circle is stroked, disc filled, square filled as a rectangle; each is logged 8 x 8 for the 8 x
// 10 marker box.
TEST_F(OrvelNativeContainer, DrawsListMarkers) {
  TOrvelListMarker marker;
  marker.Pos = TOrvelPosition::Create(2, 3, 8, 10);
  marker.Color = kRed;
  for (const uint8_t type : {kListMarkerCircle, kListMarkerDisc, kListMarkerSquare}) {
    marker.MarkerType = type;
    host.DrawListMarker(0, marker);
  }
  // A numbered marker draws its index with a dot, "4.", in the marker's font over the whole box;
  // with font 0 nothing is drawn.
  marker.MarkerType = 7;  // a numbered type
  marker.Index = 4;
  host.DrawListMarker(0, marker);  // no font: nothing
  marker.Font = 9;
  host.DrawListMarker(0, marker);
  EXPECT_EQ(canvas.LogText(),
            "StrokeEllipse 2 3 8 8 #FF0000FF width 1\n"
            "FillEllipse 2 3 8 8 #FF0000FF\n"
            "FillRect 2 3 8 8 #FF0000FF\n"
            "DrawText \"4.\" font 9 #FF0000FF 2 3 8 10");
}

// Every line ends in CRLF. The last line gains one if it lacks it: "a\r" becomes one line and
// "a\n\rb" becomes "a", an empty line, then "b".
TEST_F(OrvelNativeContainer, ImportedSheetLinesEndInCrLfWhateverTheFileUses) {
  const struct {
    std::string_view Bytes;
    std::string_view Text;
  } cases[] = {
      {"a {}", "a {}\r\n"},
      {"a\rb\rc", "a\r\nb\r\nc\r\n"},  // CR alone, no LF anywhere
      {"a\r", "a\r\n"},
      {"a\n\rb", "a\r\n\r\nb\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"a\rb\r\nc\rd\ne", "a\r\nb\r\nc\r\nd\r\ne\r\n"},
  };
  for (const auto& c : cases) {
    // The same file name is used for each case, so the sheet cache is cleared first; otherwise the
    // first case's text would come back.
    files->AddFile("C:\\app\\docs\\lines.css", std::string(c.Bytes));
    host.ClearStyleSheetCache();
    std::string base = "C:\\app\\docs";
    EXPECT_EQ(ImportCss("lines.css", base), c.Text) << c.Bytes;
  }
}

TEST_F(OrvelNativeContainer, ImportsStyleSheetsFromFilesAndFetches) {
  // The byte order mark is dropped and LF, CRLF and a lone CR all become CRLF.
  files->AddFile("C:\\app\\docs\\css/site.css", "\xEF\xBB\xBFp { color: red }\nh1 {}\r\n\rb {}");
  std::string base = "C:\\app\\docs";
  EXPECT_EQ(ImportCss("css/site.css", base), "p { color: red }\r\nh1 {}\r\n\r\nb {}\r\n");
  // After a load, base becomes the folder of the sheet as written, so the sheet's own references
  // resolve from there.
  EXPECT_EQ(base, "C:\\app\\docs\\css/");
  files->AddFile("C:\\app\\docs\\css/site.css", "changed");
  base = "C:\\app\\docs";
  // The sheet cache is keyed by the resolved file, so changed bytes are not seen until
  // ClearStyleSheetCache.
  EXPECT_EQ(ImportCss("css/site.css", base), "p { color: red }\r\nh1 {}\r\n\r\nb {}\r\n") << "cached";
  host.ClearStyleSheetCache();
  base = "C:\\app\\docs";
  EXPECT_EQ(ImportCss("css/site.css", base), "changed\r\n");
  base = "C:\\app\\docs";
  // The query is dropped for a local file, so it names the same cached file.
  EXPECT_EQ(ImportCss("css/site.css?2022.1", base), "changed\r\n") << "the query is not part of the file name";

  base = "C:\\app\\docs";
  EXPECT_EQ(ImportCss("missing.css", base), "");
  EXPECT_EQ(base, "C:\\app\\docs");
  EXPECT_EQ(ImportCss("https://example.com/a.css", base), "") << "no handler: no network";

  int32_t fetches = 0;
  // The handler refuses any address ending in empty.css and serves "a {}" for every other.
  host.OnFetchUrl = [&](std::string_view url, std::string& stream, bool& success) {
    ++fetches;
    if (url.ends_with("empty.css")) return;
    stream = "a {}";
    success = true;
  };
  base = "https://example.com/docs/index.html";
  EXPECT_EQ(ImportCss("../css/main.css?v=2#x", base), "a {}\r\n");
  // The web base keeps ".." as written and ends at the sheet's folder.
  EXPECT_EQ(base, "https://example.com/docs/../css/");
  base = "https://example.com/";
  EXPECT_EQ(ImportCss("empty.css", base), "");
  EXPECT_EQ(ImportCss("empty.css", base), "");
  EXPECT_EQ(base, "https://example.com/");
  // main.css is fetched once, and empty.css twice because a sheet that comes back empty is not
  // cached: 1 + 2 = 3.
  EXPECT_EQ(fetches, 3) << "an empty fetched sheet is not cached";
}

// Sources are tried in order. A woff2 format is skipped without reading, ../secret.ttf is refused
// by the folder rule without reading, and fonts/face.ttf loads.
TEST_F(OrvelNativeContainer, LoadsWebFontsFromTheirFirstUsableSource) {
  files->AddFile("C:\\app\\docs\\fonts/face.ttf", FontFileNamed("Face Sans"));
  files->AddFile("C:\\app\\secret.ttf", FontFileNamed("Secret"));
  const std::string base = "C:\\app\\docs\\";
  auto entry =
      FontFace("Face", {{"fonts/face.woff2", "woff2"}, {"../secret.ttf", ""}, {"fonts/face.ttf", "truetype"}}, base);
  host.LoadFontFace(*entry);
  EXPECT_TRUE(entry->Loaded);
  EXPECT_FALSE(entry->Attempted);
  // The first accepted font gets handle 1, and LoadedFamily comes from the naming table rather
  // than from the rule's family.
  EXPECT_EQ(entry->FontHandle, 1u);
  EXPECT_EQ(entry->LoadedFamily, "Face Sans");
  EXPECT_EQ(canvas.LogText(), "AddFontData 64 bytes -> 1") << "the woff2 source skipped, the refused one not read";

  auto remote = FontFace("Remote", {{"https://fonts.example/r.ttf", ""}}, base);
  host.LoadFontFace(*remote);
  EXPECT_FALSE(remote->Loaded) << "no fetch handler: no network";
  // With no fetch handler the load fails and the entry is marked as attempted.
  EXPECT_TRUE(remote->Attempted);
  host.OnFetchUrl = [](std::string_view, std::string& stream, bool& success) {
    stream = FontFileNamed("Remote Face");
    success = true;
  };
  // Attempted is cleared before the second call, which now goes through the handler.
  remote->Attempted = false;
  host.LoadFontFace(*remote);
  EXPECT_EQ(remote->LoadedFamily, "Remote Face");
}

// Families are matched case-insensitively with quotes and spaces trimmed, and faces load only when
// a family asks for them. A name with no loadable face leaves the description unchanged.
TEST_F(OrvelNativeContainer, SelectsTheFamilyOfLoadedWebFonts) {
  files->AddFile("C:\\app\\docs\\a.ttf", FontFileNamed("Loaded A"));
  files->AddFile("C:\\app\\docs\\b.ttf", FontFileNamed("Loaded B"));
  TOrvelFontFaceRegistry registry;
  registry.Entries.push_back(FontFace("myfont", {{"my.woff2", "woff2"}}, "C:\\app\\docs"));
  registry.Entries.push_back(FontFace("A Face", {{"a.ttf", ""}}, "C:\\app\\docs"));
  registry.Entries.push_back(FontFace("b face", {{"b.ttf", ""}}, "C:\\app\\docs"));
  // A second rule for "b face": the first rule of a name serves, so this one is never loaded.
  registry.Entries.push_back(FontFace("b face", {{"a.ttf", ""}}, "C:\\app\\docs"));
  struct TCase {
    std::string Family, Expected;
  };
  const TCase cases[] = {
      {"MyFont, serif", "MyFont, serif"},
      {"'A Face', serif", "Loaded A"},
      {" \"a face\" ,  B FACE ", "Loaded B"},  // the last loaded name wins; the first entry of a name serves
      {"serif", "serif"},
  };
  for (const TCase& c : cases) {
    TOrvelFontDescription desc;
    desc.Init();
    desc.Family = c.Family;
    host.SelectWebFontFamily(desc, registry);
    EXPECT_EQ(desc.Family, c.Expected) << "family [" << c.Family << "]";
  }
  // The woff2-only rule was tried and failed, so "MyFont" stays as written.
  EXPECT_TRUE(registry.Entries[0]->Attempted) << "the woff2-only rule was tried";
  EXPECT_FALSE(registry.Entries[0]->Loaded);
  EXPECT_FALSE(registry.Entries[3]->Loaded) << "never reached";
  // "A Face" matches in two cases but loads once, and the "Loaded" names are 8 characters, 62
  // bytes each.
  EXPECT_EQ(canvas.LogText(), "AddFontData 62 bytes -> 1\nAddFontData 62 bytes -> 2") << "each face loaded once";
}

// A document asks its host for fonts. A family with a loaded web font is replaced by that font's
// own name.
TEST_F(OrvelNativeContainer, DocumentFontsTakeTheFamilyOfTheirWebFont) {
  files->AddFile("C:\\app\\docs\\a.ttf", FontFileNamed("Loaded A"));
  TOrvelDocument document(&host);
  TOrvelFontDescription desc;
  desc.Init();
  desc.Family = "'A Face', serif";
  desc.Size = 12;
  TOrvelFontMetrics metrics;
  // Before the rule exists, the family goes to CreateFont as written.
  document.GetFont(desc, metrics);
  // The rule is added after the first request, with a new size for the second, so the second
  // request creates another font; this time the face loads first and the family is rewritten.
  document.FontFaces.Entries.push_back(FontFace("A Face", {{"a.ttf", ""}}, "C:\\app\\docs"));
  desc.Size = 13;
  document.GetFont(desc, metrics);
  EXPECT_EQ(canvas.LogText(),
            "CreateFont \"'A Face', serif\" 12 weight 400 style 0 variant 0 -> font 1\n"
            "AddFontData 62 bytes -> 1\n"
            "CreateFont \"Loaded A\" 13 weight 400 style 0 variant 0 -> font 2");
}

// Transform 1 capitalises the first letter after whitespace or at the start, so "(world" and "-y"
// stay lower. 2 upper-cases, leaving ß as it is. 3 lower-cases non-ASCII letters too, and ×, not a
// letter, is unchanged. 0 and an unknown 9 change nothing.
TEST_F(OrvelNativeContainer, TransformsTextThroughTheCaseMapping) {
  struct TCase {
    std::string Text;
    uint8_t Transform;
    std::string Expected;
  };
  const TCase cases[] = {
      {"hello (world", 1, "Hello (world"},
      {"x-y  \xC3\xA4pfel\tz", 1, "X-y  \xC3\x84pfel\tZ"},
      {" \xC3\xBF", 1, " \xC5\xB8"},  // ÿ becomes Ÿ: one more byte
      {"stra\xC3\x9F"
       "e",
       2,
       "STRA\xC3\x9F"
       "E"},
      {"\xC3\x84\xC3\x96\xC3\x9C \xC3\x97", 3, "\xC3\xA4\xC3\xB6\xC3\xBC \xC3\x97"},
      {"Keep", 0, "Keep"},
      {"Keep", 9, "Keep"},
  };
  for (const TCase& c : cases) {
    std::string text = c.Text;
    host.TransformText(text, c.Transform);
    EXPECT_EQ(text, c.Expected) << "text [" << c.Text << "] transform " << int(c.Transform);
  }
}

// The values a fresh container reports before a view sets any of them: a 1024 x 768 viewport, a
// 16-pixel serif, cursor "auto".
TEST_F(OrvelNativeContainer, ReportsViewportMediaAndDefaults) {
  EXPECT_EQ(host.GetDefaultFontSize(), 16);
  EXPECT_EQ(host.GetDefaultFontName(), "serif");
  EXPECT_EQ(host.Cursor, "auto");
  TOrvelPosition viewport = host.GetViewport();
  EXPECT_EQ(viewport.Width, 1024);
  EXPECT_EQ(viewport.Height, 768);
  host.ViewportWidth = 640;
  host.ViewportHeight = 480;
  viewport = host.GetViewport();
  EXPECT_EQ(viewport.X, 0);
  EXPECT_EQ(viewport.Width, 640);
  // The media features follow the viewport size, and the device size equals it.
  const TOrvelMediaFeatures media = host.GetMediaFeatures();
  EXPECT_EQ(media.MediaType, kMediaTypeScreen);
  EXPECT_EQ(media.Width, 640);
  EXPECT_EQ(media.DeviceWidth, 640);
  EXPECT_EQ(media.Height, 480);
  EXPECT_EQ(media.DeviceHeight, 480);
  EXPECT_EQ(media.Color, 8);
  EXPECT_EQ(media.ColorIndex, 0);
  EXPECT_EQ(media.Monochrome, 0);
  EXPECT_EQ(media.Resolution, 96);
  std::string language = "x", culture = "y";
  // Both outputs are overwritten: "en" and an empty culture.
  host.GetLanguage(language, culture);
  EXPECT_EQ(language, "en");
  EXPECT_EQ(culture, "");
  EXPECT_EQ(host.GetCanvas(), &canvas);
}

TEST_F(OrvelNativeContainer, CallbacksAreSafeUnboundAndPassOnWhenBound) {
  // The pointer serves only as a value to compare; the code shown here never dereferences it.
  auto* element = reinterpret_cast<TOrvelElement*>(0x10);
  // Unbound, ElementClick reports false and AnchorClick does nothing.
  EXPECT_FALSE(host.ElementClick(element));
  host.AnchorClick("#top", element);  // unbound: nothing happens

  std::vector<std::string> anchors;
  host.OnAnchorClick = [&](std::string_view url) { anchors.emplace_back(url); };
  host.OnElementClick = [&](TOrvelElement* clicked) { return clicked == element; };
  host.AnchorClick("next.html", element);
  EXPECT_EQ(anchors, std::vector<std::string>{"next.html"}) << "the href as written";
  EXPECT_TRUE(host.ElementClick(element));
  // The bound handler's own result is returned, false for nullptr here.
  EXPECT_FALSE(host.ElementClick(nullptr));

  // Caption and cursor are stored for the view to read.
  host.SetCaption("Tutorial");
  host.SetCursor("pointer");
  EXPECT_EQ(host.Title, "Tutorial");
  EXPECT_EQ(host.Cursor, "pointer");
}

TEST_F(OrvelNativeContainer, ForwardsTextClipsAndLinesToTheCanvas) {
  TOrvelFontDescription desc;
  desc.Init();
  desc.Family = "serif";
  desc.Size = 10;
  TOrvelFontMetrics metrics;
  // No font source is passed.
  const TOrvelFontHandle font = host.CreateFont(desc, nullptr, metrics);
  // 30 for three characters at size 10 on the recording canvas.
  EXPECT_EQ(host.TextWidth("abc", font), 30);
  // Points to pixels at 96 per inch: 12 x 96 / 72 = 16.
  EXPECT_EQ(host.PointsToPixels(12), 16);
  host.DrawText(0, "abc", font, kRed, TOrvelPosition::Create(1, 2, 30, 10));
  // PushClip logs SaveState and a ClipRect, and PopClip logs RestoreState, so the two calls must
  // pair up.
  host.PushClip(TOrvelPosition::Create(0, 0, 5, 5), TOrvelBorderRadii());
  host.PushOpacity(0.5f);
  host.FillSelection(0, TOrvelPosition::Create(1, 1, 2, 2), kRed);
  // The dashed style is logged as style 3.
  host.DrawDecorationLine(0, 0, 4, 10, 4, kRed, 1, kLineStyleDashed);
  host.PopOpacity();
  host.PopClip();
  host.ReleaseFont(font);
  // Releasing the font leaves the canvas with no live fonts.
  EXPECT_EQ(canvas.LiveFontCount(), 0u);
  EXPECT_EQ(canvas.LogText(),
            "CreateFont \"serif\" 10 weight 400 style 0 variant 0 -> font 1\n"
            "DrawText \"abc\" font 1 #FF0000FF 1 2 30 10\n"
            "SaveState\n"
            "ClipRect 0 0 5 5 radii 0\n"
            "PushOpacity 0.5\n"
            "FillRect 1 1 2 2 #FF0000FF\n"
            "DrawLine 0 4 10 4 #FF0000FF width 1 style 3\n"
            "PopOpacity\n"
            "RestoreState\n"
            "ReleaseFont font 1");
}

}  // namespace
}  // namespace orvel
