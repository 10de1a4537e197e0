// Errors in handlers reach the error dialog and the program goes on; start-up errors end it
// with 217; message dialogs speak German.
#include <gtest/gtest.h>

#include <stdexcept>

#include "GuiTestSupport.h"
#include "platform/gui/Application.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Form.h"
#include "platform/gui/Timer.h"

namespace platform::gui {
namespace {

using testing::DialogAnswerer;
using testing::SeenDialog;

// Joins the captured dialogs into one line each (caption in brackets, text, then the button labels
// separated by semicolons in braces), so that a failed count assertion prints what was really
// shown; an empty list prints "no dialog" instead of an empty string.
std::string Describe(const std::vector<SeenDialog>& seen) {
  std::string text;
  for (const auto& dialog : seen) {
    text += "[" + dialog.caption + "] " + dialog.text + " {";
    for (const auto& button : dialog.buttons) text += button + ";";
    text += "}\n";
  }
  return text.empty() ? "no dialog" : text;
}

// The exception thrown on the first tick must be caught around the handler and turned into a
// dialog, which the answerer closes with IDOK; only if Run survives that does a second tick come,
// stop the timer and terminate, so ticks == 2 shows the loop went on after the error.
TEST(ErrorHandlingTest, ErrorInAHandlerShowsTheDialogAndTheLoopGoesOn) {
  Application& application = Application::Instance();
  DialogAnswerer answerer(IDOK);
  Timer timer;
  int ticks = 0;
  timer.SetInterval(20);
  timer.OnTimer = [&] {
    ++ticks;
    if (ticks == 1)
      throw std::runtime_error(
          "Fehler im Handler: Gr\xC3\xB6\xC3\x9F"
          "e");
    // The loop ran on after the dialog: end it.
    timer.SetEnabled(false);
    application.Terminate();
  };
  timer.SetEnabled(true);
  application.Run();
  EXPECT_EQ(ticks, 2);
  ASSERT_EQ(answerer.Seen().size(), 1u) << Describe(answerer.Seen());
  const SeenDialog& dialog = answerer.Seen()[0];
  EXPECT_EQ(dialog.caption, "Fehler");
  EXPECT_EQ(dialog.text,
            "Fehler im Handler: Gr\xC3\xB6\xC3\x9F"
            "e");
  EXPECT_EQ(dialog.buttons, std::vector<std::string>{"OK"});
}

// The OnCreate handler throws while CreateForm is building the form: the error appears as one
// dialog with the exception's text, yet CreateForm still returns the form with a live window,
// which the test must destroy itself.
TEST(ErrorHandlingTest, ErrorInACreateHandlerIsShownAndTheFormStays) {
  struct FailingForm : Form {
    explicit FailingForm(const FormLayout& layout) : Form(layout) {
      OnCreate = [] { throw std::runtime_error("Tutorial file could not be found: C:\\x\\docs\\tutorial.html"); };
    }
  };
  Application& application = Application::Instance();
  DialogAnswerer answerer(IDOK);
  FailingForm* form = application.CreateForm<FailingForm>(FormLayout("Failing", "Hilfe"));
  ASSERT_NE(form, nullptr);
  EXPECT_NE(form->Handle(), nullptr);
  ASSERT_EQ(answerer.Seen().size(), 1u) << Describe(answerer.Seen());
  EXPECT_EQ(answerer.Seen()[0].text, "Tutorial file could not be found: C:\\x\\docs\\tutorial.html");
  application.DestroyForm(form);
}

// HandleStartupFailure takes the failure as an exception_ptr, shows its message under the caption
// "Fehler" and returns the exit code, which must be 217.
TEST(ErrorHandlingTest, StartUpFailureShowsTheDialogAndAnswers217) {
  DialogAnswerer answerer(IDOK);
  const int code = Application::Instance().HandleStartupFailure(
      std::make_exception_ptr(std::runtime_error("Helper powershell script \"winget.ps1\" is missing")));
  EXPECT_EQ(code, 217);
  ASSERT_EQ(answerer.Seen().size(), 1u) << Describe(answerer.Seen());
  EXPECT_EQ(answerer.Seen()[0].caption, "Fehler");
  EXPECT_EQ(answerer.Seen()[0].text, "Helper powershell script \"winget.ps1\" is missing");
}

// Each case pairs the button id the answerer returns with the DialogResult that MessageDialog must
// map it to, plus the caption and button labels expected for that kind; YesNo is tried with both
// answers so each mapping is checked.
TEST(MessageDialogTest, AsksInGermanAndReportsTheAnswer) {
  struct Case {
    DialogKind kind;
    DialogButtons buttons;
    int answer;
    DialogResult expected;
    const char* caption;
    std::vector<std::string> captions;
  };
  const Case cases[] = {
      {DialogKind::Warning, DialogButtons::YesNo, IDYES, DialogResult::Yes, "Warnung", {"&Ja", "&Nein"}},
      {DialogKind::Warning, DialogButtons::YesNo, IDNO, DialogResult::No, "Warnung", {"&Ja", "&Nein"}},
      {DialogKind::Error, DialogButtons::Ok, IDOK, DialogResult::Ok, "Fehler", {"OK"}},
      {DialogKind::Information, DialogButtons::Ok, IDOK, DialogResult::Ok, "Information", {"OK"}},
  };
  const std::string text = "Sind Sie sicher, dass Sie diese Anwendung deinstallieren wollen?";
  for (const Case& c : cases) {
    // A fresh answerer per case, so Seen() holds only this case's dialog and the count of exactly
    // one holds.
    DialogAnswerer answerer(c.answer);
    EXPECT_EQ(MessageDialog(text, c.kind, c.buttons), c.expected) << "answer " << c.answer;
    ASSERT_EQ(answerer.Seen().size(), 1u) << Describe(answerer.Seen());
    EXPECT_EQ(answerer.Seen()[0].caption, c.caption);
    EXPECT_EQ(answerer.Seen()[0].text, text);
    EXPECT_EQ(answerer.Seen()[0].buttons, c.captions) << Describe(answerer.Seen());
  }
}

}  // namespace
}  // namespace platform::gui
