// The view core's loading, zoom and painting, with documents of the tests' own on the recording
// canvas.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/WorkCounters.h"
#include "engine/layout/tree/RenderItem.h"
#include "platform/core/Files.h"
#include "tests/engine/view/ViewBenchInput.h"
#include "tests/engine/view/ViewCoreTestSupport.h"

namespace orvel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST_F(TViewCoreTest, EmptyTextShowsNothingAndResetsTheScrollPositionOnce) {
  std::vector<std::string> events;
  ShowPage(2000);
  Core->SetScrollY(500);
  ScrollChanges = 0;
  Core->OnBeforeParse = [&] { events.push_back("before"); };
  Core->OnAfterParse = [&] { events.push_back("after"); };

  // Empty text drops the document without parsing, so neither parse event fires; the 500 position
  // goes to 0 with one scroll change, and the content height goes to 0.
  Core->LoadHtml("", "");

  EXPECT_EQ(Core->GetDocument(), nullptr);
  EXPECT_EQ(Core->GetScrollY(), 0);
  EXPECT_EQ(Core->GetContentHeight(), 0);
  EXPECT_EQ(ScrollChanges, 1);
  EXPECT_TRUE(events.empty());
  // Only the background is painted.
  EXPECT_THAT(PaintLines(), ElementsAre("FillRect 0 0 800 600 #F0F0F0FF"));
}

TEST_F(TViewCoreTest, TextIsTakenAsLinesAndJoinedWithCrLf) {
  // '\r\r\n' is a CR and then a CR LF, two breaks, and the '\n' after it is a third: two empty
  // lines between b and c. A break at the very end starts no further line.
  Core->LoadHtml("<p>a</p>\r\n<p>b</p>\r\r\n\n<p>c</p>\n", "");
  EXPECT_THAT(Core->GetLines(), ElementsAre("<p>a</p>", "<p>b</p>", "", "", "<p>c</p>"));
  ASSERT_EQ(Core->Texts.size(), 1u);
  // The text handed on has CR LF after each line, the last one included.
  EXPECT_EQ(Core->Texts[0], "<p>a</p>\r\n<p>b</p>\r\n\r\n\r\n<p>c</p>\r\n");
}

TEST_F(TViewCoreTest, LinesEndAtCrLfOrCrLfAlike) {
  const struct {
    std::string_view Text;
    std::vector<std::string> Lines;
  } cases[] = {
      {"one line", {"one line"}},
      {"a\rb\rc", {"a", "b", "c"}},  // CR alone, no LF anywhere
      {"a\r", {"a"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\n\n", {"", ""}},
      {"a\r\nb\rc\nd\r\n", {"a", "b", "c", "d"}},
      {"a\rb\r\nc\rd\ne", {"a", "b", "c", "d", "e"}},
  };
  // 'a\n\rb' is LF then CR, two breaks rather than one pair, while a final break adds no empty
  // line.
  for (const auto& c : cases) {
    Core->LoadHtml(c.Text, "");
    EXPECT_EQ(Core->GetLines(), c.Lines) << c.Text;
  }
}

TEST_F(TViewCoreTest, LinesGivenAreReadBackAsGiven) {
  // Lines set as a list come back as that list, even those holding a line break or nothing.
  const std::vector<std::string> cases[] = {{}, {""}, {"", ""}, {"<p>a\nb</p>", "\r", "<p>c</p>"}};
  for (const std::vector<std::string>& lines : cases) {
    Core->SetLines(lines);
    EXPECT_EQ(Core->GetLines(), lines) << lines.size() << " lines";
  }
  // The last list joined: each line is kept unchanged, even a lone '\r', and is followed by CR LF.
  EXPECT_EQ(Core->Texts.back(), "<p>a\nb</p>\r\n\r\r\n<p>c</p>\r\n");
}

TEST_F(TViewCoreTest, BinaryTextIsRefusedAndLeavesTheViewEmpty) {
  // The joined text is the line and CR LF, so a byte's position in the line is its position there.
  struct TCase {
    std::string Text;
    bool Binary;
  };
  // With 4095 bytes of filler, a byte appended next sits at index 4095, the last of the first
  // 4096; one more 'x' moves it to 4096, where it is not flagged.
  const std::string filler(4095, 'x');
  // Zero and the control bytes 0x01, 0x08, 0x0E and 0x1F mark binary text; tab, vertical tab, form
  // feed and the multi-byte characters of the last case do not.
  const std::vector<TCase> cases = {
      {std::string("a\0b", 3), true},
      {"a\x08"
       "b",
       true},
      {"a\x0E"
       "b",
       true},
      {"a\x1F"
       "b",
       true},
      {"a\t\v\f"
       "b",
       false},
      {filler + '\x01', true},
      {filler + "x\x01", false},
      {"\xC3\xA4\xE2\x82\xAC", false},
  };
  for (const TCase& c : cases) {
    // A page is shown first, so a refused text must also clear an existing page.
    ShowPage(2000);
    bool raised = false;
    try {
      // Binary text raises EOrvelBinaryContent out of LoadHtml.
      Core->LoadHtml(c.Text, "");
    } catch (const EOrvelBinaryContent& e) {
      raised = true;
      EXPECT_STREQ(e.what(), "Binary content");
    }
    EXPECT_EQ(raised, c.Binary) << "text of " << c.Text.size() << " bytes ending in byte "
                                << static_cast<int>(static_cast<unsigned char>(c.Text.back()));
    EXPECT_EQ(Core->GetDocument() == nullptr, c.Binary);
    if (c.Binary) {
      EXPECT_GT(Invalidations, 0) << "the old page must be repainted away";
    }
  }
}

TEST_F(TViewCoreTest, HtmlIsBuiltBetweenTheParseEventsWithTheHostSetUp) {
  std::vector<std::string> events;
  DpiScale = 1.5;
  ClientWidth = 801;
  ClientHeight = 451;
  Core->OnBeforeParse = [&] { events.push_back("before"); };
  Core->OnAfterParse = [&] { events.push_back("after"); };
  // MakeDocument replaces the document builder; the host's viewport and base are read while it
  // builds.
  Core->MakeDocument = [&](std::string_view /*html*/) {
    TOrvelNativeContainer& host = Core->GetContainer();
    events.push_back("build at " + Num(host.ViewportWidth) + " x " + Num(host.ViewportHeight) + " base " +
                     host.BaseUrl);
    return std::make_unique<TFakeDocument>(&host);
  };

  Core->LoadHtml("<p>x</p>", "/pages/");

  // 801 / 1.5 = 534, 451 / 1.5 = 300.67.
  EXPECT_THAT(events, ElementsAre("before", "build at 534 x 301 base /pages/", "after"));
  // The base also becomes the folder the page may read files from.
  EXPECT_EQ(Core->GetContainer().FileAccess.RootFolder(), "/pages/");
  EXPECT_NE(Core->Fake(), nullptr);
}

TEST_F(TViewCoreTest, PagesReadFilesOnlyBelowTheirBase) {
  TOrvelNativeContainer& host = Core->GetContainer();
  Core->LoadHtml("<p>x</p>", "/site/pages/");
  EXPECT_TRUE(host.FileAccess.Allows("/site/pages/img/a.png"));
  EXPECT_FALSE(host.FileAccess.Allows("/site/other/a.png"));

  // A base that is a URL leaves no local folder, so files allowed before are refused.
  Core->SetBaseUrl("https://example.com/");
  EXPECT_FALSE(host.FileAccess.Allows("/site/pages/img/a.png"));

  // A tool that shows pages beside shared files opens the common folder.
  Core->SetFileRootFolder("/site/");
  // The file root set before the load wins over the page's base for its reads.
  Core->LoadHtml("<p>x</p>", "/site/pages/");
  EXPECT_TRUE(host.FileAccess.Allows("/site/fonts/a.ttf"));
}

TEST_F(TViewCoreTest, LoadFromFileDecodesTheFileAndDefaultsTheBaseToItsFolder) {
  // The run's random seed names the folder, so runs with different seeds use different folders.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("orvel-view-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(folder);
  const std::string file = platform::PathToUtf8(folder / "page.html");
  // The page starts with three bytes that the loader drops: the text passed on begins at '<p>'.
  std::ofstream(folder / "page.html", std::ios::binary) << "\xEF\xBB\xBF<p>caf\xC3\xA9</p>";

  Core->LoadFromFile(file, "");
  // With no base given, the base is the file's folder with a '/' appended, and the host gets the
  // same base.
  EXPECT_EQ(Core->GetBaseUrl(), platform::PathToUtf8(folder) + "/");
  EXPECT_EQ(Core->GetContainer().BaseUrl, Core->GetBaseUrl());
  ASSERT_EQ(Core->Texts.size(), 1u);
  EXPECT_EQ(Core->Texts[0], "<p>caf\xC3\xA9</p>\r\n");

  // A base given explicitly wins over the file's folder.
  Core->LoadFromFile(file, "/elsewhere/");
  EXPECT_EQ(Core->GetBaseUrl(), "/elsewhere/");

  // A file that cannot be opened raises, and the page stays.
  TOrvelDocument* shown = Core->GetDocument();
  // A missing file raises platform::EFileError, and the shown document is still the same object
  // afterwards.
  EXPECT_THROW(Core->LoadFromFile(platform::PathToUtf8(folder / "missing.html"), ""), platform::EFileError);
  EXPECT_EQ(Core->GetDocument(), shown);
  std::filesystem::remove_all(folder);
}

TEST_F(TViewCoreTest, EqualSettingsDoNotReloadAndNewOnesDo) {
  Core->LoadHtml("<p>x</p>", "/a/");
  // Setting the base and user CSS to the values they already hold loads nothing again.
  Core->SetBaseUrl("/a/");
  Core->SetUserCss("");
  EXPECT_EQ(Core->Texts.size(), 1u);

  // A new base, new user CSS, new lines and Loaded each load once more: five texts in all.
  Core->SetBaseUrl("/b/");
  EXPECT_EQ(Core->GetContainer().BaseUrl, "/b/");
  Core->SetUserCss("p { color: red }");
  Core->SetLines({"<p>y</p>"});
  Core->Loaded();
  EXPECT_THAT(Core->Texts, ElementsAre("<p>x</p>\r\n", "<p>x</p>\r\n", "<p>x</p>\r\n", "<p>y</p>\r\n", "<p>y</p>\r\n"));

  // Empty lines give no page, so neither they nor Loaded add a text.
  Core->SetLines({});
  Core->Loaded();
  EXPECT_EQ(Core->Texts.size(), 5u) << "Loaded reloads only a page given in lines";
}

TEST_F(TViewCoreTest, LoadingAPageEmptiesTheStyleSheetCacheButSetLinesDoesNot) {
  // The host's style-sheet cache is seen through a linked sheet read from a file.
  auto files = std::make_unique<TOrvelMemoryFileReader>();
  TOrvelMemoryFileReader* disk = files.get();
  TOrvelHostServices services = MemoryHostServices();
  services.Files = std::move(files);
  TOrvelRecordingCanvas canvas;
  // A core of its own, so files come from an in-memory reader the test can rewrite.
  TTestViewCore core(canvas, std::move(services), std::make_unique<TOrvelManualTimer>(),
                     std::make_unique<TOrvelManualTimer>());
  core.LoadHtml("<p>x</p>", "/p/");
  disk->AddFile("/p/a.css", "p { color: red }");
  std::string css;
  std::string base;
  // a.css is resolved against the base /p/ and read through the host.
  core.GetContainer().ImportCss(css, "a.css", base);
  EXPECT_THAT(css, HasSubstr("red"));

  // The file changes underneath the host's cache.
  disk->AddFile("/p/a.css", "p { color: blue }");
  core.SetLines({"<p>y</p>"});
  core.GetContainer().ImportCss(css, "a.css", base);
  EXPECT_THAT(css, HasSubstr("red")) << "kept across SetLines";
  core.LoadHtml("<p>x</p>", "/p/");
  core.GetContainer().ImportCss(css, "a.css", base);
  EXPECT_THAT(css, HasSubstr("blue")) << "emptied by LoadHtml";
}

TEST_F(TViewCoreTest, SvgTextBecomesAnSvgPageFittedIntoTheView) {
  std::vector<std::string> events;
  ShowPage(3000);
  Core->SetScrollY(100);
  Core->OnBeforeParse = [&] { events.push_back("before"); };

  // Leading whitespace, an XML declaration and a comment are skipped, and the svg element is
  // recognised in upper case.
  Core->LoadHtml(
      " \n<?xml version=\"1.0\"?>\n<!-- logo -->\n<SVG xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" "
      "height=\"50\"><rect width=\"100\" height=\"50\" fill=\"red\"/></SVG>",
      "");

  EXPECT_EQ(Core->GetDocument(), nullptr);
  float width = 0;
  float height = 0;
  ASSERT_TRUE(Core->GetSvgSize(width, height));
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 50);
  EXPECT_TRUE(events.empty()) << "no parse events for SVG";
  EXPECT_EQ(Core->GetScrollY(), 0);
  const std::vector<std::string> lines = PaintLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front(), "FillRect 0 0 800 600 #F0F0F0FF");
  // 100 x 50 scaled by 8 fills the width, centred vertically.
  EXPECT_THAT(lines,
              testing::IsSupersetOf({"Transform 1 0 0 1 0 100", "Transform 8 0 0 8 0 0", "FillPath #FF0000FF rule 0"}));
  // An SVG page has no content height, so there is nothing to scroll.
  EXPECT_EQ(Core->GetContentHeight(), 0);
  Core->Resize();
  EXPECT_EQ(PaintLines(), lines) << "fitted anew at every paint, never laid out";
}

TEST_F(TViewCoreTest, FirstPaintLaysOutAtTheRoundedCssWidthAndLaterPaintsOnlyDraw) {
  DpiScale = 1.5;
  ClientWidth = 801;  // 534 CSS pixels
  ClientHeight = 451;
  Core->LoadHtml("<p>x</p>", "");
  Doc().PageHeight = 900;
  ClearLogs();

  Core->Paint(0);
  // The layout width is 801 / 1.5 rounded; the clip height, 451 / 1.5, is kept unrounded.
  EXPECT_THAT(Doc().Calls, ElementsAre("Layout 534", "Draw 0 0 0 clip 0 0 534 300.667"));
  EXPECT_EQ(Core->GetContentHeight(), 900);
  EXPECT_EQ(ScrollChanges, 1) << "the content height changed";
  EXPECT_EQ(Canvas.Log().front(), "SetScale 1.5");

  Doc().Calls.clear();
  Core->SetScrollY(120);
  Core->Paint(0);
  // Drawing is shifted up by the scroll position, with no new layout.
  EXPECT_THAT(Doc().Calls, ElementsAre("Draw 0 0 -120 clip 0 0 534 300.667"));

  // The document's change notification asks for a layout; a refresh that keeps the height fires no
  // scroll change.
  Doc().Calls.clear();
  ScrollChanges = 0;
  Doc().Refresh();
  EXPECT_GT(Invalidations, 0);
  Core->Paint(0);
  EXPECT_THAT(Doc().Calls, ElementsAre("Refresh", "Layout 534", "Draw 0 0 -120 clip 0 0 534 300.667"));
  EXPECT_EQ(ScrollChanges, 0);
  EXPECT_EQ(Core->GetScrollY(), 120) << "a paint does not clamp the scroll position";
}

TEST_F(TViewCoreTest, ZoomIsClampedAndAnUnchangedZoomCausesNoLayout) {
  ShowPage(100);
  // Zoom is held between 0.25 and 4 and becomes the canvas scale.
  Core->SetZoom(5);
  EXPECT_EQ(Core->GetZoom(), 4);
  EXPECT_THAT(Canvas.Log(), ElementsAre("SetScale 4"));
  Core->Paint(0);
  // The viewport is 200 CSS pixels wide now, as after a resize.
  EXPECT_THAT(Doc().Calls, ElementsAre("UpdateMedia", "Layout 200", "Draw 0 0 0 clip 0 0 200 150"));

  Doc().Calls.clear();
  // Setting the zoom it already has asks for no layout, so the next paint only draws.
  Core->SetZoom(4);
  Core->Paint(0);
  EXPECT_THAT(Doc().Calls, ElementsAre("Draw 0 0 0 clip 0 0 200 150"));

  Core->SetZoom(0.1);
  EXPECT_EQ(Core->GetZoom(), 0.25);
  // Ctrl+0 goes back to 1; Ctrl+wheel zooms by 1.1 per event, a delta of 0 zooming out.
  EXPECT_TRUE(Core->KeyDown('0', kKeyCtrl, true));
  EXPECT_EQ(Core->GetZoom(), 1);
  // A delta of 120 zooms in by a factor of 1.1; 0 divides by 1.1, back to 1.
  EXPECT_TRUE(Core->MouseWheel(120, true, 10, 10));
  EXPECT_DOUBLE_EQ(Core->GetZoom(), 1.1);
  EXPECT_TRUE(Core->MouseWheel(0, true, 10, 10));
  EXPECT_DOUBLE_EQ(Core->GetZoom(), 1.1 / 1.1);
  EXPECT_EQ(Core->GetScrollY(), 0);
}

TEST_F(TViewCoreTest, ResizeRestylesOnlyWhenAMediaQueryFlips) {
  ShowPage(100);
  ClientWidth = 500;
  // The first resize flips no media query, so the document is only asked.
  Core->Resize();
  EXPECT_EQ(Core->GetContainer().ViewportWidth, 500);
  Doc().MediaChanges = true;
  // Now the document reports a flip, so it is restyled; the single layout still waits for the next
  // paint.
  Core->Resize();
  Core->Paint(0);
  EXPECT_THAT(Doc().Calls,
              ElementsAre("UpdateMedia", "UpdateMedia", "Refresh", "Layout 500", "Draw 0 0 0 clip 0 0 500 600"));
}

TEST_F(TViewCoreTest, AZoomThatFlipsAMediaQueryRestylesBeforeTheLayout) {
  ShowPage(100);
  Doc().MediaChanges = true;
  // Zoom 2 halves the 800 x 600 view to 400 x 300 CSS pixels, and the flipped media query restyles
  // before the layout.
  Core->SetZoom(2);
  Core->Paint(0);
  EXPECT_EQ(Core->GetContainer().ViewportWidth, 400);
  EXPECT_THAT(Doc().Calls, ElementsAre("UpdateMedia", "Refresh", "Layout 400", "Draw 0 0 0 clip 0 0 400 300"));
}

TEST_F(TViewCoreTest, APaintThatFailsStillEndsDrawingAndSkipsTheAfterPaintEvent) {
  std::vector<std::string> events;
  Core->OnBeforePaint = [&] { events.push_back("before"); };
  Core->OnAfterPaint = [&] { events.push_back("after"); };
  ShowPage(100);
  // Drawing throws on the next paint.
  Doc().OnDraw = [] { throw std::runtime_error("draw failed"); };
  EXPECT_THROW(Core->Paint(0), std::runtime_error);
  EXPECT_EQ(Canvas.Log().back(), "EndDraw");
  // 'before' and 'after' come from ShowPage's own paint; the failing paint fires only 'before',
  // yet the canvas still got EndDraw.
  EXPECT_THAT(events, ElementsAre("before", "after", "before"));
}

TEST(HtmlViewCore, UnboundCallbacksGiveAnEmptyWhiteViewOfNoSize) {
  TOrvelRecordingCanvas canvas;
  TTestViewCore core(canvas, MemoryHostServices(), std::make_unique<TOrvelManualTimer>(),
                     std::make_unique<TOrvelManualTimer>());
  core.LoadHtml("<p>x</p>", "");
  core.Fake()->PageHeight = 50;
  core.Paint(7);
  // Without size callbacks the view is 0 by 0 and filled white, and the page is laid out at width
  // 0.
  EXPECT_THAT(canvas.Log(), ElementsAre("SetScale 1", "BeginDraw 7", "FillRect 0 0 0 0 #FFFFFFFF",
                                        "FillRect 0 0 1 1 #000000FF", "EndDraw"));
  EXPECT_THAT(core.Fake()->Calls, ElementsAre("Layout 0", "Draw 0 0 0 clip 0 0 0 0"));

  // Input, timers and clicks without callbacks do nothing harmful.
  EXPECT_TRUE(core.KeyDown(kVkDown, 0, false));
  EXPECT_TRUE(core.MouseWheel(-120, false, 0, 0));
  core.MouseDown(true, false, 0, 0);
  core.MouseMove(1, 1);
  core.MouseUp(true, 1, 1);
  core.MouseLeave();
  core.CaretTimerTick();
  // A link to another page with no OnAnchorClick bound goes nowhere.
  core.GetContainer().AnchorClick("page.html", nullptr);
  EXPECT_FALSE(core.GetContainer().ElementClick(nullptr));
  EXPECT_EQ(core.GetScrollY(), 50) << "a view 0 pixels high scrolls over the whole page";
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// The core with the document's own building, layout and drawing: the page is laid out at the
// view's width, and the root paints the canvas with its background over the whole view.
TEST(HtmlViewCore, ARealPageIsLaidOutAtTheViewWidthAndPaintsTheCanvas) {
  TOrvelRecordingCanvas canvas;
  TOrvelHtmlViewCore core(canvas, MemoryHostServices(), std::make_unique<TOrvelManualTimer>(),
                          std::make_unique<TOrvelManualTimer>());
  core.OnGetClientWidth = [] { return 400.0f; };
  core.OnGetClientHeight = [] { return 300.0f; };
  // The html element's background is painted as a rectangle of radius 0 over the whole 400 x 300
  // view.
  core.LoadHtml("<html style=\"background: #00FF00\"><body><p>text</p></body></html>", "");
  core.Paint(0);
  // The root box spans the view's width of 400.
  ASSERT_NE(core.GetDocument()->GetRootRenderItem(), nullptr);
  EXPECT_EQ(core.GetDocument()->GetRootRenderItem()->Pos.Width, 400);
  EXPECT_THAT(canvas.Log(), testing::Contains("FillRoundRect 0 0 400 300 radii 0 #00FF00FF"));
}

// Painting a frame looks only at the boxes whose ink may reach it: the first frame of a long
// article (headings, prose, lists, quotations, tables) visits as many boxes when the article is
// twice as long, and draws the same.
TEST(HtmlViewCore, TheFirstFrameOfALongPageVisitsTheSameBoxesWhateverItsLength) {
  // Each call builds a fresh core, loads an article of the given size and counts only the first
  // paint's steps, since the counters are reset after loading.
  const auto firstFrame = [](size_t bytes, uint64_t& steps) {
    TOrvelRecordingCanvas canvas;
    TOrvelHtmlViewCore core(canvas, MemoryHostServices(), std::make_unique<TOrvelManualTimer>(),
                            std::make_unique<TOrvelManualTimer>());
    core.OnGetClientWidth = [] { return 800.0f; };
    core.OnGetClientHeight = [] { return 600.0f; };
    core.LoadHtml(GenerateLongArticle(bytes), "");
    OrvelWork.Reset();
    core.Paint(0);
    steps = OrvelWork.PaintSteps;
    return canvas.Log();
  };
  uint64_t shorter = 0;
  uint64_t longer = 0;
  const std::vector<std::string> frame = firstFrame(40000, shorter);
  EXPECT_EQ(firstFrame(80000, longer), frame);
  // Over 100 steps shows the count measures real work; equal steps and equal logs at twice the
  // length show that the extra article below the view adds no painting work.
  EXPECT_GT(shorter, 100u);
  EXPECT_EQ(longer, shorter);
}

}  // namespace
}  // namespace orvel
