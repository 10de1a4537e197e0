// What the message loop does besides windows: the worker threads' synchronised calls, keys seen
// by the form first, and the input of a custom-drawn control.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/gui/Application.h"
#include "platform/gui/CustomControl.h"
#include "platform/gui/Form.h"
#include "platform/gui/Timer.h"
#include "platform/thread/Thread.h"

namespace platform::gui {
namespace {

// Hands three lines to the GUI thread, each through a synchronised call.
class LineWorker : public platform::Thread {
 public:
  std::vector<std::string> delivered;  // GUI thread only
  std::vector<DWORD> threads;          // the thread each delivery ran on

 protected:
  void Execute() override {
    for (int i = 1; i <= 3; ++i) {
      Synchronize([this, i] {
        delivered.push_back("line " + std::to_string(i));
        threads.push_back(GetCurrentThreadId());
      });
    }
  }
};

TEST(MessageLoopTest, ServicesTheWorkersSynchronisedCalls) {
  Application& application = Application::Instance();
  LineWorker worker;
  worker.Start();
  // No explicit servicing here: only the loop's wake-up message can deliver the lines.
  ASSERT_TRUE(testing::PumpUntil([&] { return worker.delivered.size() == 3; }, 5000))
      << "delivered " << worker.delivered.size() << " of 3";
  worker.WaitFor();
  EXPECT_EQ(worker.delivered, (std::vector<std::string>{"line 1", "line 2", "line 3"}));
  for (DWORD thread : worker.threads) EXPECT_EQ(thread, GetCurrentThreadId());
  (void)application;
}

// A custom-drawn control that records what reaches it.
class Recorder : public CustomControl {
 public:
  using CustomControl::CustomControl;
  std::vector<std::string> events;
  bool swallowKeys = false;

 protected:
  void Paint(HDC dc, const RECT& clip) override {
    CustomControl::Paint(dc, clip);
    events.push_back("paint");
  }
  void KeyDown(WORD& key, ShiftState shift) override {
    events.push_back("key " + std::to_string(key) + (HasShift(shift, Shift::Ctrl) ? " ctrl" : ""));
    if (swallowKeys) key = 0;
  }
  void KeyPress(std::string& character) override { events.push_back("char " + character); }
  void MouseDown(MouseButton button, ShiftState shift, int x, int y) override {
    events.push_back("down " + std::to_string(static_cast<int>(button)) + " " + std::to_string(x) + "," +
                     std::to_string(y) + (HasShift(shift, Shift::Double) ? " double" : ""));
  }
  void MouseUp(MouseButton button, ShiftState, int x, int y) override {
    events.push_back("up " + std::to_string(static_cast<int>(button)) + " " + std::to_string(x) + "," +
                     std::to_string(y));
  }
  bool MouseWheel(ShiftState, int delta, int x, int y) override {
    events.push_back("wheel " + std::to_string(delta) + " " + std::to_string(x) + "," + std::to_string(y));
    return true;
  }
  void MouseLeave() override { events.push_back("leave"); }
  void MouseCaptureLost() override { events.push_back("capture lost"); }
};

TEST(CustomControlTest, ReceivesPaintKeysCharactersMouseAndWheel) {
  Application& application = Application::Instance();
  Form* form = application.CreateForm<Form>(FormLayout("ViewForm", "Hilfe - Korvane Package Updater", {300, 200}));
  auto* view = form->Add<Recorder>(ControlLayout(ControlKind::Image, "View", {10, 10, 200, 100}));
  view->SetAlign(Align::Client);
  EXPECT_EQ(view->Bounds(), (Rect{0, 0, form->ClientSize().width, form->ClientSize().height}));
  view->SetTabStop(true);
  form->Show();
  UpdateWindow(form->Handle());
  EXPECT_NE(std::find(view->events.begin(), view->events.end(), "paint"), view->events.end());
  view->events.clear();

  SendMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 25));
  SendMessageW(view->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(16, 26));
  SendMessageW(view->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(15, 25));
  EXPECT_TRUE(view->Focused()) << "a press focuses a tab stop";
  POINT screen{40, 30};
  ClientToScreen(view->Handle(), &screen);
  SendMessageW(view->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(screen.x, screen.y));
  // A character beyond 16 bits arrives in two halves and reaches the control as one.
  SendMessageW(view->Handle(), WM_CHAR, 0xD83D, 0);
  SendMessageW(view->Handle(), WM_CHAR, 0xDE00, 0);
  SendMessageW(view->Handle(), WM_CHAR, 0x00E4, 0);
  SendMessageW(view->Handle(), WM_KEYDOWN, VK_NEXT, 0);
  SendMessageW(view->Handle(), WM_MOUSELEAVE, 0, 0);
  const std::vector<std::string> expected = {
      "down 0 15,25", "up 0 16,26", "down 0 15,25 double", "wheel -120 40,30", "char \xF0\x9F\x98\x80", "char \xC3\xA4",
      "key 34",       "leave"};
  EXPECT_EQ(view->events, expected) << "a release gives the capture back: it is not lost";

  // Another window takes the capture while the button is down: the control hears that no release
  // will come.
  view->events.clear();
  SendMessageW(view->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(15, 25));  // of the double click
  SendMessageW(view->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 25));
  EXPECT_EQ(GetCapture(), view->Handle());
  ReleaseCapture();
  EXPECT_EQ(view->events, (std::vector<std::string>{"up 0 15,25", "down 0 15,25", "capture lost"}));

  // With key preview the form sees a key first and may swallow it.
  std::vector<WORD> previewed;
  form->keyPreview = true;
  form->OnKeyDown = [&](WORD& key, ShiftState) {
    previewed.push_back(key);
    if (key == VK_LEFT) key = 0;
  };
  view->events.clear();
  PostMessageW(view->Handle(), WM_KEYDOWN, VK_LEFT, 0);
  PostMessageW(view->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  testing::PumpUntil([&] { return previewed.size() == 2 && !view->events.empty(); }, 2000);
  EXPECT_EQ(previewed, (std::vector<WORD>{VK_LEFT, VK_RIGHT}));
  EXPECT_EQ(view->events, std::vector<std::string>{"key 39"});

  view->SetCursorKind(CursorKind::Hand);
  EXPECT_TRUE(SendMessageW(view->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(view->Handle()),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  application.DestroyForm(form);
}

}  // namespace
}  // namespace platform::gui
