// The tray window, the project chooser and the About window under Wine, with the fake helper
// standing in for powershell.exe and a scripted client for the project server.
#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/AboutForm.h"
#include "app/BalloonQueue.h"
#include "app/Config.h"
#include "app/PackagesUpdateForm.h"
#include "app/Project.h"
#include "app/ProjectSelectForm.h"
#include "app/TrayForm.h"
#include "app/Winget.h"
#include "platform/core/Environment.h"
#include "platform/core/Files.h"
#include "platform/gui/Application.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Image.h"
#include "platform/http/ScriptedHttpClient.h"
#include "platform/log/Format.h"
#include "tests/app/updatewindow/WinTestSupport.h"
#include "tests/app/winget/WingetTestSupport.h"
#include "tests/platform/gui/GuiTestSupport.h"

namespace korvane {
namespace {

using platform::gui::Application;
using platform::gui::testing::DialogAnswerer;
using testing::FakeHelperPath;
using testing::PumpUntil;

// Must equal the URL the resolver is built with in SetUp; Serve and Unreachable script answers for
// exactly this key.
constexpr const char* kListUrl = "https://files.example/projects/list.json";
// This helper answer reports the source under the same name and URL the driver is built with, so
// start-up finds it configured and asks nothing.
constexpr const char* kSourceConfigured =
    "out {\"Name\":\"korvane\",\"Argument\":\"https://winget.example/api\",\"SourceType\":\"Microsoft.Rest\"}\n";
// No self-update is available, so the start-up checks leave no self-update balloon in the queue.
constexpr const char* kNoSelfUpdate = "out {\"Id\":\"Korvane.PackageUpdater\",\"IsUpdateAvailable\":false}\n";

// Values are pasted into the JSON unescaped, so they must not contain quotes or backslashes.
std::string ProjectDocument(const std::string& id, const std::string& name, bool visible, const std::string& package) {
  return "{\"Id\":\"" + id + "\",\"Project\":\"" + name + "\",\"Visible\":" + (visible ? "true" : "false") +
         ",\"Packages\":[{\"Id\":\"" + package + "\"}]}";
}

// A driver on the fake helper, the project state on a scripted project server, and the tray
// window made the way start-up makes it.
class TrayWindows : public testing::WingetTest {
 protected:
  // Fixtures are written before the driver is made, so the first helper run already finds them.
  // startupPackages_ is the list the driver holds until a project hand-over, which is why
  // DriverPackages reads Startup.App while nothing was handed over.
  void SetUp() override {
    WingetTest::SetUp();
    Fixture("ModeSourceGet.txt", kSourceConfigured);
    Fixture("ModeSelfUpdateAvailable.txt", kNoSelfUpdate);
    Fixture("ModeGetInstallers.txt", "out []\n");
    Fixture("ModeGetUpdates.txt", "out []\n");
    startupPackages_.Add().Id = "Startup.App";
    // The fake helper path is both the program the driver runs and the system path in
    // TWingetSystemPaths; the command interpreter comes from the system folder.
    winget_ = std::make_unique<TWinget>(
        FakeHelperPath(), HelperPath(), "korvane", "https://winget.example/api", "", &startupPackages_,
        TWingetSystemPaths{FakeHelperPath(), TWingetSystemPaths::FromSystemFolder().CommandInterpreter});
    config_.ProjectSelected = "lab";
    auto client = std::make_unique<platform::ScriptedHttpClient>();
    http_ = client.get();
    state_.Config = &config_;
    state_.Winget = winget_.get();
    state_.UninstallPackagesPath = Path("uninstall-packages.json");
    state_.ProjectResolver = std::make_unique<TProjectResolver>(kListUrl, Path("projects.json"), std::move(client));
  }

  void TearDown() override {
    winget_->StopAll();  // no callback may reach a window once it is gone
    // forms_ holds the newest form first, so this loop frees the forms in reverse order of
    // creation. The driver, which the tray form takes by reference, is freed only after them.
    for (platform::gui::Form* form : forms_) Application::Instance().DestroyForm(form);
    winget_.reset();
    WingetTest::TearDown();
  }

  // The project server answers with these projects (id, display name, visible, one package).
  void Serve(const std::vector<std::tuple<std::string, std::string, bool, std::string>>& projects) {
    // The list names one document per project in the given order, and that order decides the order
    // of the packages handed to the driver.
    std::string list = "{\"Projects\":[";
    for (const auto& [id, name, visible, package] : projects) {
      const std::string url = "https://files.example/projects/" + id + ".json";
      // A comma goes before every entry except the first, which is recognised by the list still
      // ending in [.
      list += std::string(list.back() == '[' ? "" : ",") + "{\"Url\":\"" + url + "\"}";
      http_->RespondBody(url, ProjectDocument(id, name, visible, package));
    }
    http_->RespondBody(kListUrl, list + "]}");
  }
  // lab and art are offered and common is hidden. The chooser sorts by display name, so Atelier
  // (art) comes before Labor (lab).
  void ServeDefault() {
    Serve({{"lab", "Labor", true, "Lab.Tool"},
           {"common", "Alle", false, "Common.App"},
           {"art", "Atelier", true, "Art.Brush"}});
  }
  void Unreachable() { http_->Respond(kListUrl, {0, {}, {}, "host unreachable"}); }

  template <class T, class... Args>
  T* Create(Args&&... args) {
    T* form = Application::Instance().CreateForm<T>(std::forward<Args>(args)...);
    forms_.insert(forms_.begin(), form);  // freed in reverse order of creation
    return form;
  }
  // The tray form gets the test folder with a trailing backslash as its own folder, and that is
  // where it looks for Uninstall.exe.
  TTrayForm* CreateTray() { return Create<TTrayForm>(*winget_, Folder() + "\\", state_); }

  // Waits until the helper was run in this mode (its arguments are recorded).
  bool WaitForRun(const std::string& mode) {
    // Only the file's presence is checked, so an earlier run in the same mode also counts. That is
    // why one test deletes ModeGetInstallers.args before waiting again.
    return PumpUntil([&] { return platform::FileExists(Path(mode + ".args")); });
  }
  // The start-up checks of the tray window have both answered.
  bool WaitForStartChecks() { return WaitForRun("ModeSourceGet") && WaitForRun("ModeSelfUpdateAvailable"); }

  std::string UninstallFile() const {
    return platform::FileExists(Path("uninstall-packages.json"))
               ? platform::ReadFileBytes(Path("uninstall-packages.json"))
               : "(none)";
  }
  // Relies on the driver having a list, which SetUp gives it through startupPackages_.
  std::string DriverPackages() const {
    std::string ids;
    for (const auto& package : winget_->Packages()->Items()) ids += (ids.empty() ? "" : ",") + package->Id;
    return ids;
  }

  TPackages startupPackages_;
  std::unique_ptr<TWinget> winget_;
  TMainConfig config_;
  TProjectState state_;
  platform::ScriptedHttpClient* http_ = nullptr;
  std::vector<platform::gui::Form*> forms_;
};

// The tray window.

TEST_F(TrayWindows, WithoutDataOrCacheOnlyTheRetryIsOfferedAndAWarningShown) {
  // With neither a download nor a cache, only the retry entry and its timer work, the window stays
  // hidden, and the no-cache warning is the balloon on screen.
  Unreachable();
  LoadProjectData(state_);
  TTrayForm* tray = CreateTray();
  ASSERT_TRUE(WaitForStartChecks());

  EXPECT_FALSE(tray->TrayMenuUpdates.Enabled());
  EXPECT_FALSE(tray->TrayMenuProject.Enabled());
  EXPECT_TRUE(tray->TrayMenuRetryProjects.Enabled());
  EXPECT_TRUE(tray->ProjectRetryTimer.Enabled());
  EXPECT_EQ(tray->ProjectRetryTimer.Interval(), 300000u);
  EXPECT_FALSE(tray->TrayMenuUninstall.Enabled()) << "no Uninstall.exe beside the program";
  EXPECT_FALSE(tray->Visible());
  const TBalloonQueueEntry* balloon = tray->BalloonQueue->Current();
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->Title, "Projektdaten nicht erreichbar");
  EXPECT_EQ(balloon->Text,
            "Der Projektserver ist nicht erreichbar und es gibt noch keinen Cache. Projektfunktionen bleiben "
            "deaktiviert.");
  EXPECT_EQ(balloon->Flags, 2);
  EXPECT_EQ(balloon->Timeout, 10000);
  // The global accessor returns this tray's queue, the same one the update window is given later.
  EXPECT_EQ(TrayBalloonQueue(), tray->BalloonQueue.get());
  // The menu lists its entries in this order.
  std::string entries;
  // Captions are joined with |; separators appear as -.
  for (const auto& item : tray->TrayItems.Items()) entries += item->Caption() + "|";
  EXPECT_EQ(entries,
            "Updates anzeigen|Projektdaten erneut laden|-|Deinstallieren|Projekt wechseln|-|Hilfe|Über|Beenden|");
}

// The first load writes the cache and the second falls back to it. An empty Uninstall.exe beside
// the program is enough to enable the uninstall entry.
TEST_F(TrayWindows, WithACacheTheProjectEntriesWorkAndTheCacheIsAnnounced) {
  ServeDefault();
  LoadProjectData(state_);  // writes the cache
  Unreachable();
  LoadProjectData(state_);
  ASSERT_TRUE(state_.ProjectDataCached);
  platform::WriteFileAtomic(Path("Uninstall.exe"), "");
  TTrayForm* tray = CreateTray();
  ASSERT_TRUE(WaitForStartChecks());

  EXPECT_TRUE(tray->TrayMenuUpdates.Enabled());
  EXPECT_TRUE(tray->TrayMenuProject.Enabled());
  EXPECT_TRUE(tray->TrayMenuRetryProjects.Enabled());
  EXPECT_TRUE(tray->ProjectRetryTimer.Enabled());
  EXPECT_TRUE(tray->TrayMenuUninstall.Enabled());
  ASSERT_NE(tray->BalloonQueue->Current(), nullptr);
  EXPECT_EQ(tray->BalloonQueue->Current()->Text,
            "Der Projektserver ist nicht erreichbar. Es werden zwischengespeicherte Projektdaten verwendet.");
  EXPECT_EQ(tray->BalloonQueue->Current()->Flags, 1);
  EXPECT_NE(Log().find("Uninstaller found in path " + Folder() + "\\"), std::string::npos) << Log();
}

TEST_F(TrayWindows, AManualRetryThatSucceedsSaysSoAndStopsRetrying) {
  Unreachable();
  LoadProjectData(state_);
  TTrayForm* tray = CreateTray();
  ASSERT_TRUE(WaitForStartChecks());
  ServeDefault();

  // The reload happens inside Click: the state and the menu are checked with no pumping in
  // between.
  tray->TrayMenuRetryProjects.Click();
  EXPECT_TRUE(state_.ProjectDataAvailable);
  EXPECT_EQ(state_.ProjectLoadError, "");
  EXPECT_TRUE(tray->TrayMenuUpdates.Enabled());
  EXPECT_TRUE(tray->TrayMenuProject.Enabled());
  EXPECT_FALSE(tray->TrayMenuRetryProjects.Enabled());
  EXPECT_FALSE(tray->ProjectRetryTimer.Enabled());
  EXPECT_EQ(DriverPackages(), "Lab.Tool,Common.App");
  // The start-up warning is on screen; the success waits behind it.
  ASSERT_EQ(tray->BalloonQueue->QueuedCount(), 1u);
  // Dismissing the warning brings the queued success balloon up.
  tray->BalloonQueue->HandleClick();
  const TBalloonQueueEntry* balloon = tray->BalloonQueue->Current();
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->Title, "Projektdaten nicht erreichbar");
  EXPECT_EQ(balloon->Text, "Projektdaten wurden erfolgreich aktualisiert.");
  EXPECT_EQ(balloon->Flags, 1);
  EXPECT_EQ(balloon->Timeout, 8000);
}

// A failed manual retry keeps the retry entry and timer on, and queues a balloon that starts with
// the failure text and contains the download error.
TEST_F(TrayWindows, AManualRetryThatFailsShowsTheDownloadError) {
  Unreachable();
  LoadProjectData(state_);
  TTrayForm* tray = CreateTray();
  ASSERT_TRUE(WaitForStartChecks());

  tray->TrayMenuRetryProjects.Click();
  EXPECT_TRUE(tray->TrayMenuRetryProjects.Enabled());
  EXPECT_TRUE(tray->ProjectRetryTimer.Enabled());
  ASSERT_EQ(tray->BalloonQueue->QueuedCount(), 1u);
  tray->BalloonQueue->HandleClick();
  ASSERT_NE(tray->BalloonQueue->Current(), nullptr);
  EXPECT_EQ(tray->BalloonQueue->Current()->Text.rfind("Projektdaten konnten nicht geladen werden: ", 0), 0u)
      << tray->BalloonQueue->Current()->Text;
  EXPECT_NE(tray->BalloonQueue->Current()->Text.find("host unreachable"), std::string::npos);
}

// Ticks are run directly. A failing tick and a succeeding tick both leave the balloon queue empty;
// success turns the timer and retry entry off and the project entry on.
TEST_F(TrayWindows, ATimerRetryChangesTheStateSilently) {
  Unreachable();
  LoadProjectData(state_);
  TTrayForm* tray = CreateTray();
  ASSERT_TRUE(WaitForStartChecks());

  tray->ProjectRetryTimer.Tick();  // still failing: nothing changes, nothing is shown
  EXPECT_TRUE(tray->ProjectRetryTimer.Enabled());
  EXPECT_TRUE(tray->TrayMenuRetryProjects.Enabled());
  EXPECT_EQ(tray->BalloonQueue->QueuedCount(), 0u);

  ServeDefault();
  tray->ProjectRetryTimer.Tick();
  EXPECT_TRUE(state_.ProjectDataAvailable);
  EXPECT_FALSE(tray->ProjectRetryTimer.Enabled());
  EXPECT_FALSE(tray->TrayMenuRetryProjects.Enabled());
  EXPECT_TRUE(tray->TrayMenuProject.Enabled());
  EXPECT_EQ(tray->BalloonQueue->QueuedCount(), 0u);
}

// exit 1 from the source query makes start-up ask whether to add the source. Answering No must
// start no source-add run and ask nothing more.
TEST_F(TrayWindows, AMissingSourceAnsweredNoIsLeftAlone) {
  Fixture("ModeSourceGet.txt", "exit 1\n");
  ServeDefault();
  LoadProjectData(state_);
  DialogAnswerer answerer(IDNO);
  CreateTray();
  // The question follows the helper run, hence the longer wait of 30000.
  ASSERT_TRUE(PumpUntil([&] { return !answerer.Seen().empty(); }, 30000)) << "no question";
  EXPECT_EQ(answerer.Seen()[0].text,
            "Die Korvane Quelle wurde nicht konfiguriert. Soll diese wieder hinzugefügt werden? Dafür werden "
            "Administratorrechte benötigt.");
  // Pumps for 1500 doing nothing, giving a source-add run or a second dialog started by the answer
  // time to show up.
  testing::PumpUntil([] { return false; }, 1500);
  EXPECT_FALSE(platform::FileExists(Path("ModeSourceAdd.args"))) << "the source was re-added";
  EXPECT_EQ(answerer.Seen().size(), 1u);
}

// Yes starts the source-add run elevated. Where elevation is not possible, the log mentions
// Elevated and the test is skipped instead of failing.
TEST_F(TrayWindows, AMissingSourceAnsweredYesIsReAddedAsAdministrator) {
  Fixture("ModeSourceGet.txt", "exit 1\n");
  Fixture("ModeSourceAdd.txt", kSourceConfigured);
  ServeDefault();
  LoadProjectData(state_);
  DialogAnswerer answerer(IDYES);
  CreateTray();
  ASSERT_TRUE(PumpUntil([&] { return !answerer.Seen().empty(); }, 30000)) << "no question";
  const bool ran = WaitForRun("ModeSourceAdd");
  if (!ran && Log().find("Elevated") != std::string::npos) GTEST_SKIP() << "no elevation here: " << Log();
  ASSERT_TRUE(ran) << Log();
  // The run receives the source name and URL the driver was made with.
  EXPECT_EQ(ReceivedArgs("ModeSourceAdd"), (std::vector<std::string>{"-ModeSourceAdd", "-Source", "korvane",
                                                                     "-SourceURL", "https://winget.example/api"}));
  // The stand-in answered with success: no error box follows the question.
  testing::PumpUntil([] { return false; }, 1500);
  EXPECT_EQ(answerer.Seen().size(), 1u);
}

// The confirmation is asked during Click itself, so one answered dialog is seen right after it. No
// leaves the application running and starts no uninstaller.
TEST_F(TrayWindows, UninstallAnsweredNoDoesNothing) {
  ServeDefault();
  LoadProjectData(state_);
  platform::WriteFileAtomic(Path("Uninstall.exe"), "");
  TTrayForm* tray = CreateTray();
  ASSERT_TRUE(WaitForStartChecks());
  ASSERT_TRUE(tray->TrayMenuUninstall.Enabled());
  DialogAnswerer answerer(IDNO);
  tray->TrayMenuUninstall.Click();
  ASSERT_EQ(answerer.Seen().size(), 1u);
  EXPECT_EQ(answerer.Seen()[0].text, "Sind Sie sicher, dass Sie diese Anwendung deinstallieren wollen?");
  EXPECT_FALSE(Application::Instance().Terminated());
  EXPECT_EQ(Log().find("Start uninstaller"), std::string::npos) << Log();
}

// The reported version 0.2.0 goes into the balloon text. The click reaches the icon's window as
// the shell sends it: the callback message with NIN_BALLOONUSERCLICK in lParam. It starts the
// self-update run with the source and the program's own id, and afterwards the queue is empty.
TEST_F(TrayWindows, TheSelfUpdateBalloonsClickStartsTheSelfUpdate) {
  Fixture("ModeSelfUpdateAvailable.txt",
          "out {\"Id\":\"Korvane.PackageUpdater\",\"IsUpdateAvailable\":true,\"Version\":\"0.2.0\"}\n");
  Fixture("ModeSelfUpdate.txt", "exit 0\n");
  ServeDefault();
  LoadProjectData(state_);
  TTrayForm* tray = CreateTray();
  ASSERT_TRUE(PumpUntil([&] { return tray->BalloonQueue->Current() != nullptr; }));
  const TBalloonQueueEntry* balloon = tray->BalloonQueue->Current();
  EXPECT_EQ(balloon->Title, "KorvanePackageUpdater Aktualisierung");
  EXPECT_EQ(balloon->Text,
            "KorvanePackageUpdater kann aktualisiert werden. Hier klicken um das Update auf \"0.2.0\" auszuführen");
  EXPECT_EQ(balloon->Flags, 1);
  EXPECT_FALSE(platform::FileExists(Path("ModeSelfUpdate.args")));

  // The click as the shell reports it to the icon's window.
  SendMessageW(tray->TrayIcon.Handle(), platform::gui::TrayIcon::kCallbackMessage, 0, NIN_BALLOONUSERCLICK);
  ASSERT_TRUE(WaitForRun("ModeSelfUpdate"));
  EXPECT_EQ(ReceivedArgs("ModeSelfUpdate"),
            (std::vector<std::string>{"-ModeSelfUpdate", "-Source", "korvane", "-SelfId", "Korvane.PackageUpdater"}));
  EXPECT_EQ(tray->BalloonQueue->Current(), nullptr);

  // A late click, after the queue has moved on, does nothing.
  SendMessageW(tray->TrayIcon.Handle(), platform::gui::TrayIcon::kCallbackMessage, 0, NIN_BALLOONUSERCLICK);
}

// The hook's installation is logged once with the icon window's handle; a second InstallTrayHook
// adds no line, which find and rfind agreeing proves. The tray is taken out of forms_ before it is
// destroyed here, so TearDown does not destroy it again.
TEST_F(TrayWindows, TheBalloonClickRouteIsLoggedWhenSetUpAndTornDown) {
  ServeDefault();
  LoadProjectData(state_);
  TTrayForm* tray = CreateTray();
  ASSERT_TRUE(WaitForStartChecks());
  const std::string installed = platform::FormatText("TrayIcon window hook installed, HWND=%d",
                                                     reinterpret_cast<intptr_t>(tray->TrayIcon.Handle()));
  EXPECT_NE(Log().find(installed), std::string::npos) << Log();
  tray->InstallTrayHook();  // already in place: nothing more
  EXPECT_EQ(Log().find(installed), Log().rfind(installed)) << Log();
  EXPECT_EQ(Log().find("TrayIcon window hook removed"), std::string::npos) << Log();

  forms_.erase(std::find(forms_.begin(), forms_.end(), tray));
  Application::Instance().DestroyForm(tray);
  EXPECT_NE(Log().find("TrayIcon window hook removed"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("Cannot hook TrayIcon"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("Failed to install TrayIcon window hook"), std::string::npos) << Log();
}

// Help without a CreateTutorialForm callback leaves TutorialForm null. With one, two clicks make a
// single form, kept in state_.TutorialForm and shown; Create also registers it so TearDown frees
// it.
TEST_F(TrayWindows, HelpWithoutATutorialWindowDoesNothing) {
  ServeDefault();
  LoadProjectData(state_);
  TTrayForm* tray = CreateTray();
  ASSERT_TRUE(WaitForStartChecks());
  tray->TutorialMenuItem.Click();
  EXPECT_EQ(state_.TutorialForm, nullptr);

  int made = 0;
  tray->CreateTutorialForm = [&]() -> platform::gui::Form* {
    ++made;
    return Create<platform::gui::Form>(platform::gui::FormLayout("TutorialForm", "Hilfe", {200, 100}));
  };
  tray->TutorialMenuItem.Click();
  tray->TutorialMenuItem.Click();
  EXPECT_EQ(made, 1) << "one tutorial window";
  ASSERT_NE(state_.TutorialForm, nullptr);
  EXPECT_TRUE(state_.TutorialForm->Visible());
}

// The project chooser.

TEST_F(TrayWindows, ChooserWithoutProjectDataIsEmptyAndDisabled) {
  // Without project data the chooser is empty and disabled and leaves the remembered project
  // alone.
  Unreachable();
  LoadProjectData(state_);
  TProjectSelectForm* chooser = Create<TProjectSelectForm>(state_);
  EXPECT_EQ(chooser->ProjectSelectBox.Count(), 0);
  EXPECT_FALSE(chooser->ProjectSelectBox.Enabled());
  EXPECT_FALSE(chooser->ProjectSelectButton.Enabled());
  EXPECT_EQ(config_.ProjectSelected, "lab");
}

// Making the chooser only selects the remembered lab at index 1 and hands no packages over. The
// extended style puts it on the taskbar as an application window, not a tool window.
TEST_F(TrayWindows, ChooserOffersTheVisibleProjectsSortedAndSelectsTheRememberedOne) {
  ServeDefault();
  LoadProjectData(state_);
  TProjectSelectForm* chooser = Create<TProjectSelectForm>(state_);
  ASSERT_EQ(chooser->ProjectSelectBox.Count(), 2) << "the hidden project \"common\" is not offered";
  EXPECT_EQ(chooser->ProjectSelectBox.Item(0), "Atelier");
  EXPECT_EQ(chooser->ProjectSelectBox.Item(1), "Labor");
  EXPECT_EQ(chooser->ProjectSelectBox.ItemIndex(), 1);
  EXPECT_TRUE(chooser->ProjectSelectBox.Enabled());
  EXPECT_TRUE(chooser->ProjectSelectButton.Enabled());
  EXPECT_EQ(config_.ProjectSelected, "lab");
  EXPECT_EQ(DriverPackages(), "Startup.App") << "nothing replaced, nothing handed over";
  const LONG_PTR style = GetWindowLongPtrW(chooser->Handle(), GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_EX_APPWINDOW);
  EXPECT_FALSE(style & WS_EX_TOOLWINDOW);
}

// A remembered project that no longer exists is replaced by the first offered one, art, as soon as
// the chooser is made. The setting, the driver's list and the package file all switch together,
// with common's package before art's, following the list order lab, common, art.
TEST_F(TrayWindows, AGoneProjectIsReplacedAndTheDriverTheFileAndTheSettingsAgree) {
  config_.ProjectSelected = "gone";
  ServeDefault();
  LoadProjectData(state_);
  TProjectSelectForm* chooser = Create<TProjectSelectForm>(state_);
  EXPECT_EQ(chooser->ProjectSelectBox.ItemIndex(), 0);
  EXPECT_EQ(config_.ProjectSelected, "art");
  EXPECT_EQ(DriverPackages(), "Common.App,Art.Brush");
  EXPECT_NE(UninstallFile().find("\"Art.Brush\""), std::string::npos) << UninstallFile();
}

TEST_F(TrayWindows, AHiddenRememberedProjectStaysRememberedWithNothingSelected) {
  // The settings' default project "common" is never offered; the chooser must not swap it for
  // the first offered project and hand that project's packages to the driver on its own.
  config_.ProjectSelected = "common";
  ServeDefault();
  LoadProjectData(state_);
  TProjectSelectForm* chooser = Create<TProjectSelectForm>(state_);
  ASSERT_EQ(chooser->ProjectSelectBox.Count(), 2);
  EXPECT_EQ(chooser->ProjectSelectBox.ItemIndex(), -1);
  EXPECT_FALSE(chooser->ProjectSelectButton.Enabled()) << "nothing is selected to choose";
  EXPECT_EQ(config_.ProjectSelected, "common");
  EXPECT_EQ(DriverPackages(), "Startup.App") << "nothing handed over";
  EXPECT_EQ(UninstallFile(), "(none)");
}

// The update window is made and its first scan awaited, then ModeGetInstallers.args is deleted.
// The later WaitForRun therefore proves that the choice started a new check, not that it saw the
// first one.
TEST_F(TrayWindows, ChoosingAProjectWritesTheListStartsACheckAndShowsTheUpdateWindow) {
  ServeDefault();
  LoadProjectData(state_);
  TTrayForm* tray = CreateTray();
  ASSERT_TRUE(WaitForStartChecks());
  TPackagesUpdateForm* updates = Create<TPackagesUpdateForm>(*winget_, TrayBalloonQueue);
  updates->SetProjectDataState(true, false);
  ASSERT_TRUE(PumpUntil([&] { return !updates->ScanRunning; }));
  std::filesystem::remove(platform::PathFromUtf8(Path("ModeGetInstallers.args")));
  TProjectSelectForm* chooser = Create<TProjectSelectForm>(state_);

  // The tray's project entry shows the chooser made just before.
  tray->TrayMenuProject.Click();
  EXPECT_TRUE(chooser->Visible());
  chooser->ProjectSelectBox.SetItemIndex(0);  // "Atelier"
  chooser->ProjectSelectButton.Click();

  EXPECT_EQ(config_.ProjectSelected, "art");
  EXPECT_EQ(DriverPackages(), "Common.App,Art.Brush");
  EXPECT_EQ(UninstallFile(),
            R"({ "Items" : [{ "ExtraInstallArgs" : "", "ExtraUninstallArgs" : "", "Id" : "Common.App", "Pin" : "", )"
            R"("Scope" : "machine" }, { "ExtraInstallArgs" : "", "ExtraUninstallArgs" : "", "Id" : "Art.Brush", )"
            R"("Pin" : "", "Scope" : "machine" }] })");
  EXPECT_TRUE(updates->ScanRunning) << "no check started";
  EXPECT_TRUE(updates->Visible());
  EXPECT_FALSE(chooser->Visible());
  EXPECT_TRUE(WaitForRun("ModeGetInstallers"));
  // Waits for that scan to end, so it is over before TearDown runs.
  ASSERT_TRUE(PumpUntil([&] { return !updates->ScanRunning; }));
}

// The chooser exists before the reload, and a successful manual retry refills it through
// ReloadProjects. With lab gone, art is taken, and its package comes first because art is first in
// the served list.
TEST_F(TrayWindows, AReloadRefillsTheChooserAndHandsOverTheNewList) {
  Unreachable();
  LoadProjectData(state_);
  TTrayForm* tray = CreateTray();
  ASSERT_TRUE(WaitForStartChecks());
  TProjectSelectForm* chooser = Create<TProjectSelectForm>(state_);
  ASSERT_EQ(chooser->ProjectSelectBox.Count(), 0);

  Serve({{"art", "Atelier", true, "Art.Brush"}, {"common", "Alle", false, "Common.App"}});
  tray->TrayMenuRetryProjects.Click();
  ASSERT_EQ(chooser->ProjectSelectBox.Count(), 1);
  EXPECT_TRUE(chooser->ProjectSelectButton.Enabled());
  EXPECT_EQ(config_.ProjectSelected, "art") << "the remembered \"lab\" is gone";
  EXPECT_EQ(DriverPackages(), "Art.Brush,Common.App");
  EXPECT_NE(UninstallFile().find("\"Art.Brush\""), std::string::npos) << UninstallFile();
}

// The About window.

TEST(AboutWindow, ShowsTheProgramVersionAndItsLogo) {
  // The program itself, with the logo that the build copies beside it.
  const std::string updater = platform::gui::testing::HostPath(KORVANE_UPDATER_PATH);
  // Built from the path of the program itself, so the version text and the logo come from the
  // built file.
  TAboutForm* about = Application::Instance().CreateForm<TAboutForm>(updater);
  EXPECT_NE(about->StaticText1.Caption().find("\r\nVersion 0.1.0\r\n"), std::string::npos)
      << about->StaticText1.Caption();
  EXPECT_EQ(about->MailLink.Caption(), "it-support@korvane.internal");
  // The logo is loaded on Show and is expected to be released again when the window closes.
  about->Show();
  EXPECT_FALSE(about->KorvaneLogo.Empty()) << "the logo was not loaded";
  EXPECT_EQ(about->KorvaneLogo.Picture().width, 320);
  about->CloseBtn.Click();
  EXPECT_FALSE(about->Visible());
  EXPECT_TRUE(about->KorvaneLogo.Empty()) << "the logo is kept only while visible";
  Application::Instance().DestroyForm(about);
}

// The record has only a name. Showing and closing the window marks it Initialized, and the
// SetBounds move is captured. The next Show restores exactly that rectangle, and the record stores
// its width.
TEST(AboutWindow, EveryShowPutsItBackAtItsRememberedPlace) {
  TAboutForm* about =
      Application::Instance().CreateForm<TAboutForm>(platform::gui::testing::HostPath(KORVANE_UPDATER_PATH));
  TFormConfig record;
  record.Name = kAboutFormName;
  about->SetFormConfig(&record);  // a record never taken from the window: it only becomes Initialized
  about->Show();
  const platform::gui::Rect moved{200, 150, about->Width(), about->Height()};
  about->SetBounds(moved);  // captured as the user's move
  about->CloseBtn.Click();
  EXPECT_TRUE(record.Initialized);
  about->Show();
  EXPECT_EQ(about->Bounds(), moved);
  EXPECT_EQ(record.Width, moved.width);
  about->Hide();
  Application::Instance().DestroyForm(about);
}

TEST(AboutWindow, VersionOfTheRunningProgramOrUnknown) {
  // The test program's own file version reads 0.2.5; a file without a readable version and a
  // missing file both give Unbekannt.
  EXPECT_EQ(VersionText(ReadFileVersion(platform::ProgramFilePath())), "0.2.5");
  EXPECT_EQ(VersionText(ReadFileVersion(tools::FakeHelperPath())), "Unbekannt");
  EXPECT_EQ(VersionText(ReadFileVersion("C:\\no\\such\\file.exe")), "Unbekannt");
}

}  // namespace
}  // namespace korvane
