// Page pictures: the layout reference pages (of $KORVANE_TESTDATA/layout and tests/engine/layout),
// the tutorial page and the showcase page drawn natively by the page renderer on the raster canvas
// and compared with the pictures a browser drew of them (pages/references, made by
// pages/make_references.py), with the score of PictureComparison.h. Both sides draw with the fonts of
// pages/fonts.conf; the layout pages are drawn from a copy with the layout test font beside them.
// Every case is held to its own share of differing pixels, which pages/differences.txt gives it with
// its reason (ExpectShareOfItsRow). Our pictures and the differences are left in the build folder to
// be looked at.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/engine/paint/PictureComparison.h"
#include "tools/render/PageRender.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = KORVANE_SOURCE_DIR;
const fs::path kPictures = kSource / "tests/tools/render/pages";
const fs::path kArtifacts = fs::path(KORVANE_PAGE_PICTURE_ARTIFACT_DIR);

// One page to draw: its file, the folder whose tree it may read, and its reference.
struct TPageCase {
  std::string Name;
  fs::path Page;
  fs::path Root;
};

// A temporary folder, removed with its files when the test ends.
class TTemporaryFolder {
 public:
  TTemporaryFolder() : Path(fs::temp_directory_path() / ("korvane-page-pictures-" + std::to_string(::getpid()))) {
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TTemporaryFolder() {
    std::error_code error;
    fs::remove_all(Path, error);
  }
  const fs::path Path;
};

void Compare(const TPageCase& page, TOrvelBitmapCanvas& canvas,
             const std::map<std::string, TPictureDifference>& differences) {
  SCOPED_TRACE(page.Name);
  const TComparedPicture reference = ReadPicture(kPictures / "references" / (page.Name + ".png"));
  ASSERT_GT(reference.Width, 0) << "no reference picture for " << page.Name << ": run pages/make_references.py";
  TRenderOptions options;
  options.Input = page.Page.string();
  options.Output = (kArtifacts / (page.Name + ".png")).string();
  options.RootFolder = page.Root.string();
  options.Width = static_cast<float>(reference.Width);
  options.Height = static_cast<float>(reference.Height);
  const TComparedPicture ours = OverWhite(RenderPage(options, canvas));
  ASSERT_EQ(ours.Width, reference.Width);
  ASSERT_EQ(ours.Height, reference.Height);
  const double share = CompareAndShow(ours, reference, kArtifacts / (page.Name + "-diff.png"));
  ExpectShareOfItsRow(page.Name, share, differences);
}

// The layout pages, each from a copy with the test font in fonts/ beside it, as the references were
// drawn; empty without the shared layout folder.
std::vector<TPageCase> LayoutPages(const fs::path& copies) {
  const char* data = std::getenv("KORVANE_TESTDATA");
  const fs::path layout = fs::path(data != nullptr ? data : "") / "layout";
  if (data == nullptr || !fs::is_directory(layout / "pages") || !fs::is_regular_file(layout / "fonts/KorvaneBox.ttf"))
    return {};
  fs::create_directories(copies / "pages");
  fs::copy(layout / "fonts", copies / "fonts");
  std::vector<TPageCase> pages;
  for (const fs::path& source : {layout / "pages", kSource / "tests/engine/layout/pages"}) {
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
      if (entry.path().extension() != ".html") continue;
      const fs::path copy = copies / "pages" / entry.path().filename();
      fs::copy_file(entry.path(), copy);
      pages.push_back({"layout-" + entry.path().stem().string(), copy, copies});
    }
  }
  std::sort(pages.begin(), pages.end(), [](const TPageCase& a, const TPageCase& b) { return a.Name < b.Name; });
  return pages;
}

class PagePictures : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(kArtifacts); }
  const std::map<std::string, TPictureDifference> Differences = ReadPictureDifferences(kPictures / "differences.txt");
  TOrvelBitmapCanvas Canvas{(kPictures / "fonts.conf").string()};
};

TEST_F(PagePictures, TutorialAndShowcaseMatchTheBrowser) {
  Compare({"tutorial", kSource / "dist/docs/tutorial.html", kSource / "dist/docs"}, Canvas, Differences);
  // The showcase's logo lies two folders up, in the source tree.
  Compare({"showcase", kSource / "tests/tools/render/showcase.html", kSource}, Canvas, Differences);
}

// The layout pages in slices, each drawn by a test of its own (every kSlices-th page from the
// slice's index), so that each takes a bounded time and they run side by side.
class LayoutPagePictures : public PagePictures, public testing::WithParamInterface<size_t> {
 public:
  static constexpr size_t kSlices = 4;
};
INSTANTIATE_TEST_SUITE_P(Slice, LayoutPagePictures, testing::Range<size_t>(0, LayoutPagePictures::kSlices));

TEST_P(LayoutPagePictures, MatchTheBrowser) {
  TTemporaryFolder folder;
  const std::vector<TPageCase> pages = LayoutPages(folder.Path);
  if (pages.empty()) {
    GTEST_SKIP() << "KORVANE_TESTDATA does not name a folder with layout/pages and layout/fonts; the layout pages "
                    "are not drawn";
  }
  for (size_t i = GetParam(); i < pages.size(); i += kSlices) Compare(pages[i], Canvas, Differences);
}

// Every row of the list names a case.
TEST_F(PagePictures, EveryRowNamesACase) {
  TTemporaryFolder folder;
  const std::vector<TPageCase> pages = LayoutPages(folder.Path);
  if (pages.empty()) GTEST_SKIP() << "KORVANE_TESTDATA does not name a folder with layout/pages and layout/fonts";
  for (const auto& [name, row] : Differences) {
    EXPECT_TRUE(name == "tutorial" || name == "showcase" ||
                std::any_of(pages.begin(), pages.end(), [&](const TPageCase& page) { return page.Name == name; }))
        << "differences.txt names " << name << ", which is not a case";
  }
}

}  // namespace
}  // namespace orvel
