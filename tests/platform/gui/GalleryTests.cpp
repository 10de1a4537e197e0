// A form with every control, driven through the API and through window messages; leaves a
// screenshot of the virtual desktop as gui-gallery.png in the build folder.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shellapi.h>

#include <fstream>

#include "GuiTestSupport.h"
#include "platform/gui/Application.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Form.h"
#include "platform/gui/Image.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Screen.h"
#include "platform/gui/StringGrid.h"
#include "platform/gui/Timer.h"
#include "platform/gui/TrayIcon.h"
#include "platform/gui/WindowPlumbing.h"

namespace platform::gui {

// Declared here so gtest prints Rect values readably when an expectation on bounds fails; the body
// is the one in FormDpiTests.cpp.
void PrintTo(const Rect& rect, std::ostream* out);

namespace {

using testing::ArtifactPath;
using testing::PumpFor;
using testing::PumpUntil;

// One control of each kind, with anchors chosen so the resize check can tell them apart: the grid
// stretches both ways, the bottom-right buttons move with that corner, the progress bars stretch
// across and move down, and the bottom-left controls only move down.
FormLayout GalleryLayout() {
  const Anchors bottomLeft = Anchor::Left | Anchor::Bottom;
  const Anchors bottomRight = Anchor::Right | Anchor::Bottom;
  return FormLayout("GalleryForm", "Galerie - Steuerelemente mit \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", {640, 400})
      .At(20, 20)
      .With(ControlLayout(ControlKind::Label, "Heading", {8, 10, 400, 17},
                          "Es sind folgende Software-Aktualisierungen verf\xC3\xBC"
                          "gbar:"))
      .With(ControlLayout(ControlKind::StringGrid, "Grid", {8, 32, 624, 150})
                .WithAnchors(kAnchorsAll)
                .WithColumns({"Name", "ID", "Installiert", "Aktuell"}))
      .With(ControlLayout(ControlKind::ComboBox, "Projects", {8, 192, 200, 23}).WithAnchors(bottomLeft))
      .With(ControlLayout(ControlKind::LinkLabel, "Mail", {8, 226, 200, 17}, "hilfe@korvane.example")
                .WithAnchors(bottomLeft))
      .With(ControlLayout(ControlKind::Image, "Logo", {230, 192, 160, 40}).WithAnchors(bottomLeft))
      .With(ControlLayout(ControlKind::Label, "About", {200, 238, 240, 48},
                          "Bereitgestellt von deiner Korvane IT.\r\n\r\nVersion 0.2.5")
                .WithAnchors(bottomLeft)
                .WithAlignment(TextAlignment::Center))
      .With(ControlLayout(ControlKind::Button, "Start", {512, 192, 120, 25}, "Update starten").WithAnchors(bottomRight))
      .With(ControlLayout(ControlKind::Button, "Close", {512, 224, 120, 25},
                          "schlie\xC3\x9F"
                          "en")
                .WithAnchors(bottomRight))
      .With(ControlLayout(ControlKind::ProgressBar, "Marquee", {8, 300, 488, 20})
                .WithAnchors(Anchor::Left | Anchor::Right | Anchor::Bottom))
      .With(ControlLayout(ControlKind::ProgressBar, "Progress", {8, 330, 488, 23})
                .WithAnchors(Anchor::Left | Anchor::Right | Anchor::Bottom))
      .With(ControlLayout(ControlKind::StatusBar, "Status"));
}

// A picture in one colour, written as PNG through the imaging component.
std::string WriteSolidPng(const std::string& name, uint8_t blue, uint8_t green, uint8_t red) {
  // 32 by 8 pixels, each stored as four bytes in blue, green, red, alpha order with alpha 255; the
  // arguments follow the same order, so ("logo.png", 255, 128, 0) is the RGB(0, 128, 255) that the
  // logo pixel check expects.
  Bitmap bitmap;
  bitmap.width = 32;
  bitmap.height = 8;
  for (int i = 0; i < bitmap.width * bitmap.height; ++i)
    bitmap.pixels.insert(bitmap.pixels.end(), {blue, green, red, 255});
  const std::string path = ArtifactPath(name);
  SaveBitmapPng(bitmap, path);
  return path;
}

class GalleryTest : public ::testing::Test {
 protected:
  // The first form created becomes the application's main form; creating the gallery second is
  // what lets its Close hide it without ending the application, as the close check below expects.
  void SetUp() override {
    Application& application = Application::Instance();
    // The first form is the main form, never shown, like the tray window.
    main_ = application.CreateForm<Form>(FormLayout("MainForm", "Korvane Package Updater"));
    form_ = application.CreateForm<Form>(GalleryLayout());
  }
  // Destroyed in the reverse order of creation, the main form last.
  void TearDown() override {
    Application::Instance().DestroyForm(form_);
    Application::Instance().DestroyForm(main_);
  }
  Form* main_ = nullptr;
  Form* form_ = nullptr;
};

TEST_F(GalleryTest, EveryControlWorksAndThePictureIsSaved) {
  Form& form = *form_;
  int shows = 0, hides = 0, closes = 0, stateChanges = 0;
  form.OnShow = [&] { ++shows; };
  form.OnHide = [&] { ++hides; };
  form.OnClose = [&](CloseAction& action) {
    ++closes;
    EXPECT_EQ(action, CloseAction::Hide);
  };
  form.OnWindowStateChange = [&] { ++stateChanges; };
  form.Show();
  EXPECT_EQ(shows, 1);
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.Caption(), "Galerie - Steuerelemente mit \xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F");

  // Label: the caption with umlauts survives the round trip through the window.
  EXPECT_EQ(form.Get<Label>("Heading").Caption(),
            "Es sind folgende Software-Aktualisierungen verf\xC3\xBC"
            "gbar:");

  // String grid.
  auto& grid = form.Get<StringGrid>("Grid");
  // A fresh grid has only row 0, which holds the column titles; cells are addressed as (column,
  // row).
  EXPECT_EQ(grid.ColCount(), 4);
  EXPECT_EQ(grid.RowCount(), 1);
  EXPECT_EQ(grid.Cell(2, 0), "Installiert");
  const char* rows[][4] = {{"Mozilla Firefox", "Mozilla.Firefox", "120.0", "121.0"},
                           {"7-Zip", "7zip.7zip", "22.01", "23.01"},
                           {"Notepad++", "Notepad++.Notepad++", "8.5", "8.6"}};
  // Row 0 is the heading, so the list view holds only data rows: four grid rows make three list
  // items, and grid row 2 is list item 1, where the non-ASCII text set through SetCell reads back
  // as the matching wide string.
  grid.SetRowCount(4);
  for (int row = 1; row <= 3; ++row)
    for (int col = 0; col < 4; ++col) grid.SetCell(col, row, rows[row - 1][col]);
  grid.SetCell(0, 2,
               "7-Zip Gr\xC3\xB6\xC3\x9F"
               "e");
  EXPECT_EQ(ListView_GetItemCount(grid.Handle()), 3);
  wchar_t cell[64] = {};
  ListView_GetItemText(grid.Handle(), 1, 0, cell, 64);
  EXPECT_EQ(std::wstring(cell), L"7-Zip Gr\u00f6\u00dfe");
  // Removing row 2 moves the last data row up to row 2 in the grid and to item 1 in the list view.
  grid.DeleteRow(2);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cell(1, 2), "Notepad++.Notepad++");
  ListView_GetItemText(grid.Handle(), 1, 1, cell, 64);
  EXPECT_EQ(std::wstring(cell), L"Notepad++.Notepad++");
  grid.SetRowCount(4);
  grid.SetCell(0, 3, "Korvane Werkzeug");
  grid.SetCell(1, 3, "Korvane.Tool");
  EXPECT_GT(grid.TextWidth("Mozilla Firefox"), grid.TextWidth("ID"));
  grid.SetColWidth(0, 150);
  EXPECT_EQ(ListView_GetColumnWidth(grid.Handle(), 0), 150);
  EXPECT_EQ(grid.ColWidth(0), 150);
  // SetRow(2) selects list item 1 (the row minus one); selecting item 0 directly in the list view
  // reads back as Row() 1, so the mapping holds both ways.
  grid.SetRow(2);
  EXPECT_EQ(ListView_GetNextItem(grid.Handle(), -1, LVNI_SELECTED), 1);
  ListView_SetItemState(grid.Handle(), 0, LVIS_SELECTED, LVIS_SELECTED);  // as a click would
  EXPECT_EQ(grid.Row(), 1);

  // Sorted drop-down list with objects attached.
  auto& projects = form.Get<ComboBox>("Projects");
  // Added out of order between BeginUpdate and EndUpdate; the box keeps them sorted, and each item
  // keeps its pointer through the sort, so ItemData(2) is &zebras; nothing is selected yet, so
  // ItemIndex() is -1.
  int apples = 1, pears = 2, zebras = 3;
  projects.BeginUpdate();
  projects.Add("Zebra", &zebras);
  projects.Add("\xC3\x84pfel", &apples);
  projects.Add("Birne", &pears);
  projects.EndUpdate();
  ASSERT_EQ(projects.Count(), 3);
  EXPECT_EQ(projects.Item(0), "\xC3\x84pfel");
  EXPECT_EQ(projects.Item(1), "Birne");
  EXPECT_EQ(projects.Item(2), "Zebra");
  EXPECT_EQ(projects.ItemData(2), &zebras);
  EXPECT_EQ(projects.ItemIndex(), -1);
  int changes = 0;
  projects.OnChange = [&] { ++changes; };
  // CB_SETCURSEL raises no notification of its own, so the test also sends the CBN_SELCHANGE
  // command that the form passes on to OnChange; changes is then exactly 1.
  SendMessageW(projects.Handle(), CB_SETCURSEL, 1, 0);  // as the user's pick would
  SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(projects.Handle()), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(projects.Handle()));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(projects.ItemIndex(), 1);
  EXPECT_EQ(projects.ItemData(projects.ItemIndex()), &pears);
  // The dropped list shows every item (its height is not the selection field's).
  SendMessageW(projects.Handle(), CB_SHOWDROPDOWN, TRUE, 0);
  COMBOBOXINFO comboInfo{};
  comboInfo.cbSize = sizeof comboInfo;
  ASSERT_TRUE(GetComboBoxInfo(projects.Handle(), &comboInfo));
  RECT listRect{};
  GetClientRect(comboInfo.hwndList, &listRect);
  // With three items, the dropped list's client area must be at least three item heights tall.
  const auto itemHeight = SendMessageW(projects.Handle(), CB_GETITEMHEIGHT, 0, 0);
  EXPECT_GE(listRect.bottom, 3 * itemHeight) << "list height " << listRect.bottom << ", item height " << itemHeight;
  SendMessageW(projects.Handle(), CB_SHOWDROPDOWN, FALSE, 0);
  // An index past the end (7 of 3 items) clears the selection to -1 rather than failing.
  projects.SetItemIndex(7);
  EXPECT_EQ(projects.ItemIndex(), -1);
  projects.SetItemIndex(0);

  // Buttons: a click message reaches OnClick, a disabled button stays quiet.
  auto& start = form.Get<Button>("Start");
  int clicks = 0;
  start.OnClick = [&] { ++clicks; };
  // A BM_CLICK reaches OnClick once; after SetEnabled(false), neither BM_CLICK nor Click() runs
  // the handler, so clicks stays at 1.
  SendMessageW(start.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  start.SetEnabled(false);
  SendMessageW(start.Handle(), BM_CLICK, 0, 0);
  start.Click();
  EXPECT_EQ(clicks, 1);
  start.SetEnabled(true);
  // A non-zero BM_GETIMAGE for IMAGE_BITMAP shows the PNG was decoded and set on the button as a
  // bitmap.
  const std::string glyph = WriteSolidPng("glyph.png", 40, 160, 40);
  form.Get<Button>("Close").SetGlyphFromFile(glyph);
  EXPECT_NE(SendMessageW(form.Get<Button>("Close").Handle(), BM_GETIMAGE, IMAGE_BITMAP, 0), 0);

  // Link label: hand cursor and click notification.
  auto& mail = form.Get<LinkLabel>("Mail");
  int mailClicks = 0;
  mail.OnClick = [&] { ++mailClicks; };
  // The STN_CLICKED command goes to the form, which passes it to the link's OnClick; WM_SETCURSOR
  // over the client area must return TRUE, having set the hand cursor itself.
  SendMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(mail.Handle()), STN_CLICKED),
               reinterpret_cast<LPARAM>(mail.Handle()));
  EXPECT_EQ(mailClicks, 1);
  EXPECT_TRUE(SendMessageW(mail.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(mail.Handle()),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));

  // Progress bars: position clamped to the range; marquee style.
  auto& progress = form.Get<ProgressBar>("Progress");
  progress.SetPosition(40);
  EXPECT_EQ(SendMessageW(progress.Handle(), PBM_GETPOS, 0, 0), 40);
  // 150 is above the bar's range and reads back as 100.
  progress.SetPosition(150);
  EXPECT_EQ(progress.Position(), 100);
  progress.SetPosition(75);
  auto& marquee = form.Get<ProgressBar>("Marquee");
  marquee.SetStyle(ProgressStyle::Marquee);
  EXPECT_NE(GetWindowLongW(marquee.Handle(), GWL_STYLE) & PBS_MARQUEE, 0);
  // Switching back to Normal removes PBS_MARQUEE from the window style again.
  progress.SetStyle(ProgressStyle::Marquee);
  progress.SetStyle(ProgressStyle::Normal);
  EXPECT_EQ(GetWindowLongW(progress.Handle(), GWL_STYLE) & PBS_MARQUEE, 0);

  // Status bar along the bottom edge.
  auto& status = form.Get<StatusBar>("Status");
  status.SetSimpleText(
      "Pr\xC3\xBC"
      "fe auf Aktualisierungen...");
  EXPECT_EQ(status.SimpleText(),
            "Pr\xC3\xBC"
            "fe auf Aktualisierungen...");
  // The status bar's bottom edge equals the client height, so it sits flush with the bottom of the
  // form.
  EXPECT_EQ(status.Bounds().Bottom(), form.ClientSize().height);

  // Image: the decoded picture is drawn stretched over the control.
  auto& logo = form.Get<Image>("Logo");
  logo.LoadFromFile(WriteSolidPng("logo.png", 255, 128, 0));
  EXPECT_FALSE(logo.Empty());
  EXPECT_EQ(logo.Picture().width, 32);
  // A failed load throws EImageError and leaves the control empty, so the picture is loaded again
  // before drawing is checked.
  EXPECT_THROW(logo.LoadFromFile(ArtifactPath("missing.png")), EImageError);
  EXPECT_TRUE(logo.Empty());
  logo.LoadFromFile(ArtifactPath("logo.png"));
  // RDW_UPDATENOW paints at once, so the centre pixel read back from the control is the picture's
  // colour stretched over it.
  RedrawWindow(form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  {
    HDC dc = GetDC(logo.Handle());
    EXPECT_EQ(GetPixel(dc, logo.Width() / 2, logo.Height() / 2), RGB(0, 128, 255));
    ReleaseDC(logo.Handle(), dc);
  }

  // Timer: enabling runs the start handler once at once; ticks follow through the loop.
  Timer timer;
  int starts = 0, ticks = 0;
  timer.SetInterval(30);
  timer.OnStartTimer = [&] { ++starts; };
  timer.OnTimer = [&] { ++ticks; };
  // Enabling runs OnStartTimer at once, before any tick; a new interval on a running timer
  // restarts it and runs the start handler again, while enabling a timer that is already on does
  // not.
  timer.SetEnabled(true);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
  timer.SetInterval(40);  // a new interval restarts it
  EXPECT_EQ(starts, 2);
  timer.SetEnabled(true);  // already on: no start
  EXPECT_EQ(starts, 2);
  timer.SetEnabled(false);
  const int ticksWhenOff = ticks;
  // 150 ms of pumping with the timer off must bring no tick.
  PumpFor(150);
  EXPECT_EQ(ticks, ticksWhenOff);

  // Tray icon with menu and balloon; commands and balloon clicks arrive as window messages.
  PopupMenu menu;
  int shown = 0, quits = 0, uninstalls = 0;
  // Add returns the item, so its command id can be sent directly; a caption of "-" makes a
  // separator.
  MenuItem* updates = menu.Add("TrayMenuUpdates", "Updates anzeigen", [&] { ++shown; });
  menu.Add("UpperSeparator", "-");
  MenuItem* uninstall = menu.Add("TrayMenuUninstall", "Deinstallieren", [&] { ++uninstalls; });
  menu.Add("TrayMenuProject", "Projekt wechseln");
  menu.Add("About",
           "\xC3\x9C"
           "ber");
  menu.Add("TrayMenuQuit", "Beenden", [&] { ++quits; });
  uninstall->SetEnabled(false);
  EXPECT_TRUE(menu.Find("UpperSeparator")->IsSeparator());
  TrayIcon tray;
  tray.SetHint("Korvane Package Updater");
  tray.popupMenu = &menu;
  tray.Show();
  EXPECT_TRUE(tray.Visible());
  // The disabled item's command does not run its handler; the quit command is posted to the
  // gallery form rather than the tray window and still reaches the menu's handler once the loop
  // delivers it.
  SendMessageW(tray.Handle(), WM_COMMAND, updates->CommandId(), 0);
  SendMessageW(tray.Handle(), WM_COMMAND, uninstall->CommandId(), 0);
  PostMessageW(form.Handle(), WM_COMMAND, menu.Find("TrayMenuQuit")->CommandId(), 0);
  EXPECT_TRUE(PumpUntil([&] { return quits == 1; }));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(uninstalls, 0);
  int balloonClicks = 0;
  tray.OnBalloonClick = [&] { ++balloonClicks; };
  tray.balloonTitle =
      "Updates verf\xC3\xBC"
      "gbar";
  tray.balloonText =
      "3 Software-Aktualisierung sind verf\xC3\xBC"
      "gbar.";
  tray.balloonIcon = BalloonIcon::Info;
  tray.balloonTimeout = 10000;
  tray.ShowBalloon();
  const ULONGLONG balloonShown = GetTickCount64();
  // The callback message carries the event in lParam: a user click on the balloon runs
  // OnBalloonClick, while the balloon-shown event does not.
  SendMessageW(tray.Handle(), TrayIcon::kCallbackMessage, 1, NIN_BALLOONUSERCLICK);
  EXPECT_EQ(balloonClicks, 1);
  SendMessageW(tray.Handle(), TrayIcon::kCallbackMessage, 1, NIN_BALLOONSHOW);
  EXPECT_EQ(balloonClicks, 1);
  // A window-procedure hook on the icon's window (as the tray window installs one) sees the
  // callback message first and passes it on to the icon.
  static WNDPROC previous = nullptr;
  static int hooked = 0;
  hooked = 0;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      tray.Handle(), GWLP_WNDPROC,
      reinterpret_cast<LONG_PTR>(+[](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == TrayIcon::kCallbackMessage && lParam == NIN_BALLOONUSERCLICK) ++hooked;
        return CallWindowProcW(previous, window, message, wParam, lParam);
      })));
  ASSERT_NE(previous, nullptr);
  // The hook counts only kCallbackMessage, so hooked == 1 after sending WM_USER + 25 shows the two
  // are the same message; balloonClicks reaching 2 shows the hook passed it on to the icon.
  SendMessageW(tray.Handle(), WM_USER + 25, 1, NIN_BALLOONUSERCLICK);
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(balloonClicks, 2);
  // The icon's own window procedure is put back before the tray goes away.
  SetWindowLongPtrW(tray.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));

  // Anchors follow a resize of the form.
  const Rect gridBefore = grid.Bounds(), startBefore = start.Bounds(), progressBefore = progress.Bounds();
  const Size client = form.ClientSize();
  // Growing the client area by 100 x 60 moves or stretches each control by those amounts according
  // to its anchors; restoring the size must return the grid exactly to its old bounds.
  form.SetClientSize({client.width + 100, client.height + 60});
  EXPECT_EQ(grid.Bounds(), (Rect{gridBefore.left, gridBefore.top, gridBefore.width + 100, gridBefore.height + 60}));
  EXPECT_EQ(start.Bounds(),
            (Rect{startBefore.left + 100, startBefore.top + 60, startBefore.width, startBefore.height}));
  EXPECT_EQ(progress.Bounds(),
            (Rect{progressBefore.left, progressBefore.top + 60, progressBefore.width + 100, progressBefore.height}));
  EXPECT_EQ(status.Bounds().Bottom(), form.ClientSize().height);
  form.SetClientSize(client);
  EXPECT_EQ(grid.Bounds(), gridBefore);

  // Window state, focus, close.
  form.SetWindowState(WindowState::Maximized);
  // The state change is applied through window messages, so the test pumps until it shows.
  EXPECT_TRUE(PumpUntil([&] { return form.GetWindowState() == WindowState::Maximized; }));
  EXPECT_GE(stateChanges, 1);
  form.SetWindowState(WindowState::Normal);
  EXPECT_TRUE(PumpUntil([&] { return form.GetWindowState() == WindowState::Normal; }));
  grid.SetFocus();
  EXPECT_TRUE(grid.Focused());
  EXPECT_FALSE(form.Focused());
  form.SetFocus();
  EXPECT_TRUE(form.Focused());
  const bool terminatedBefore = Application::Instance().Terminated();
  // Closing a form that is not the main form: OnClose sees the default Hide action, the form hides
  // and runs OnHide, and the application's terminated flag is unchanged.
  form.Close();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(Application::Instance().Terminated(), terminatedBefore) << "closing a form that is not the main form";
  form.Show();
  form.BringToFront();
  EXPECT_EQ(shows, 2);

  // Screen and clipboard.
  const auto monitors = Monitors();
  ASSERT_FALSE(monitors.empty());
  const int index = MonitorIndexOfWindow(form.Handle());
  ASSERT_GE(index, 0);
  const Monitor& monitor = monitors[static_cast<size_t>(index)];
  EXPECT_GE(monitor.workArea.left, monitor.bounds.left);
  EXPECT_LE(monitor.workArea.Bottom(), monitor.bounds.Bottom());
  EXPECT_GT(monitor.pixelsPerInch, 0);
  // A point 10 pixels inside the form's top-left corner lies on the same monitor as the form's
  // window.
  EXPECT_EQ(MonitorIndexNearestPoint(form.Left() + 10, form.Top() + 10), index);
  ASSERT_TRUE(
      SetClipboardText("Gr\xC3\xBC\xC3\x9F"
                       "e aus der Galerie"));
  EXPECT_EQ(ClipboardText(),
            "Gr\xC3\xBC\xC3\x9F"
            "e aus der Galerie");

  // The picture: the form, the balloon and the open tray menu on the virtual desktop.
  // Wine's notification area shows a balloon about two seconds after it was asked for.
  PumpUntil([&] { return GetTickCount64() > balloonShown + 2600; }, 5000);
  // Static because the timer callback is a plain function without captures; Popup runs the menu's
  // own modal loop, which dispatches this timer, and EndMenu from the callback ends that loop so
  // Popup returns.
  static std::string shotPath;
  static bool shotSaved = false;
  shotPath = ArtifactPath("gui-gallery.png");
  shotSaved = false;
  // The menu's own loop runs until the timer has taken the picture and closed the menu.
  SetTimer(nullptr, 0, 700, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    const Bitmap shot = testing::CaptureScreen();
    SaveBitmapPng(shot, shotPath);
    shotSaved = true;
    EndMenu();
  });
  const Rect bounds = form.Bounds();
  menu.Popup(tray.Handle(), bounds.Right() - 40, bounds.Bottom() - 40);
  PumpUntil([] { return shotSaved; });
  EXPECT_TRUE(shotSaved);
  const Bitmap saved = LoadBitmapFile(shotPath);
  EXPECT_GT(saved.width, 0);
  // Not one colour: something was drawn.
  bool varied = false;
  // Compares the first byte (blue) of each pixel, stepping 4 bytes at a time, with that of the
  // first pixel; one difference is enough to show something was drawn.
  for (size_t i = 4; i < saved.pixels.size() && !varied; i += 4) varied = saved.pixels[i] != saved.pixels[0];
  EXPECT_TRUE(varied);
  tray.Hide();
}

}  // namespace
}  // namespace platform::gui

namespace platform::gui {
namespace {

// A form without its own task-bar button is owned by the main form; when the main form goes
// first, the system destroys the owned window with it and the object must cope.
TEST(FormOwnershipTest, FormWithoutTaskBarButtonOutlivesItsOwnersWindow) {
  // The first form created becomes MainForm; a form marked NotInTaskBar is owned by it and lacks
  // WS_EX_APPWINDOW, so destroying the main form destroys the owned window as well, after which
  // the owned form and its controls report null handles and DestroyForm on it must still succeed.
  Application& application = Application::Instance();
  Form* main = application.CreateForm<Form>(FormLayout("TrayForm", "Korvane Package Updater"));
  ASSERT_EQ(application.MainForm(), main);
  Form* owned = application.CreateForm<Form>(FormLayout("Owned", "Ohne Taskleiste", {200, 100})
                                                 .NotInTaskBar()
                                                 .With(ControlLayout(ControlKind::Button, "Ok", {8, 8, 80, 25}, "OK")));
  EXPECT_EQ(GetWindow(owned->Handle(), GW_OWNER), main->Handle());
  EXPECT_EQ(GetWindowLongW(owned->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  application.DestroyForm(main);
  EXPECT_EQ(owned->Handle(), nullptr);
  EXPECT_EQ(owned->Get<Button>("Ok").Handle(), nullptr);
  application.DestroyForm(owned);
}

}  // namespace
}  // namespace platform::gui
