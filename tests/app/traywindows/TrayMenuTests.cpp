// The tray window's rules without a window: the menu entries the project-data state enables, the
// project-data balloons, and the About window's version text.
#include "app/TrayMenu.h"

#include <gtest/gtest.h>

#include "app/Project.h"
#include "app/VersionText.h"

namespace korvane {
namespace {

// Builds a state from the three project-data fields only; everything else keeps its default.
TProjectState StateOf(bool available, bool cached, const std::string& error) {
  TProjectState state;
  state.ProjectDataAvailable = available;
  state.ProjectDataCached = cached;
  state.ProjectLoadError = error;
  return state;
}

// Fresh data turn on only the updates and project flags. Cached data turn on all four. With no
// data, only the retry entry and the retry timer are on.
TEST(TrayMenuState, FollowsTheProjectData) {
  struct Case {
    bool available, cached;
    std::string error;
    TTrayMenuState expected;  // updates, project, retry entry, retry timer
  } cases[] = {
      {true, false, "", {true, true, false, false}},            // downloaded
      {true, true, "timed out", {true, true, true, true}},      // cache stands in
      {false, false, "timed out", {false, false, true, true}},  // nothing at all
  };
  for (const Case& c : cases) {
    const TTrayMenuState got = TrayMenuStateFor(StateOf(c.available, c.cached, c.error));
    EXPECT_EQ(got, c.expected) << "available " << c.available << ", cached " << c.cached << ", error '" << c.error
                               << "': got " << got.Updates << got.Project << got.RetryProjects << got.RetryTimer;
  }
}

// A fresh download asks for no balloon. With the cache in use the balloon has flags 1; with no
// data it has flags 2. Both use timeout 10000.
TEST(TrayBalloons, StartUpTellsWhetherTheCacheStandsIn) {
  EXPECT_EQ(StartupProjectBalloon(StateOf(true, false, "")), std::nullopt);
  EXPECT_EQ(StartupProjectBalloon(StateOf(true, true, "timed out")),
            (TBalloonRequest{"Projektdaten nicht erreichbar",
                             "Der Projektserver ist nicht erreichbar. Es werden zwischengespeicherte Projektdaten "
                             "verwendet.",
                             1, 10000}));
  EXPECT_EQ(StartupProjectBalloon(StateOf(false, false, "timed out")),
            (TBalloonRequest{"Projektdaten nicht erreichbar",
                             "Der Projektserver ist nicht erreichbar und es gibt noch keinen Cache. "
                             "Projektfunktionen bleiben deaktiviert.",
                             2, 10000}));
}

// A successful retry gets flags 1 and timeout 8000. A failed one with the cache uses the start-up
// text. A failed one without data appends the error text verbatim, so a %s in it stays as it is
// and is not read as a format.
TEST(TrayBalloons, AManualRetryReportsItsOutcome) {
  EXPECT_EQ(
      RetryProjectsBalloon(true, StateOf(true, false, "")),
      (TBalloonRequest{"Projektdaten nicht erreichbar", "Projektdaten wurden erfolgreich aktualisiert.", 1, 8000}));
  EXPECT_EQ(RetryProjectsBalloon(false, StateOf(true, true, "timed out")).Flags, 2);
  EXPECT_EQ(RetryProjectsBalloon(false, StateOf(true, true, "timed out")).Text,
            "Der Projektserver ist nicht erreichbar. Es werden zwischengespeicherte Projektdaten verwendet.");
  EXPECT_EQ(RetryProjectsBalloon(false, StateOf(false, false, "HTTP 404 \"%s\"")),
            (TBalloonRequest{"Projektdaten nicht erreichbar",
                             "Projektdaten konnten nicht geladen werden: HTTP 404 \"%s\"", 2, 10000}));
}

// Trace: the first word 0x00000002 gives major 0 from its high half and minor 2 from its low half.
// The second word 0x00050000 gives release 5 from its high half. The low half of the second word
// is dropped, as 0x0003FFFF giving 3 shows.
TEST(VersionText, MajorMinorReleaseOrUnknown) {
  EXPECT_EQ(VersionText(TFileVersion{0x00000002, 0x00050000}), "0.2.5");
  EXPECT_EQ(VersionText(TFileVersion{0x00000001, 0x00000000}), "0.1.0");
  EXPECT_EQ(VersionText(TFileVersion{0xFFFF0010, 0x0003FFFF}), "65535.16.3");
  EXPECT_EQ(VersionText(std::nullopt), "Unbekannt");
}

TEST(VersionText, EveryPlaceholderIsFilled) {
  EXPECT_EQ(WithVersion("Version [VERSION]\r\n([VERSION])", "0.1.0"), "Version 0.1.0\r\n(0.1.0)");
  EXPECT_EQ(WithVersion("no placeholder", "0.1.0"), "no placeholder");
  // The replacement is inserted once and not searched again, so a version that itself reads
  // [VERSION] stays as it is.
  EXPECT_EQ(WithVersion("[VERSION]", "[VERSION]"), "[VERSION]");  // a filled text is not filled again
}

}  // namespace
}  // namespace korvane
