// Forms: a page of form controls driven by the pointer and the keyboard. The input is a page, a NUL
// byte and a sequence of actions; without a NUL, the built-in page below takes the whole input as
// actions. Each action is one byte (its low four bits choose it) and the bytes after it that it
// needs: clicks and drags where the next bytes say, keys with Shift and Ctrl (copy, cut, paste, undo,
// select all, caret and word moves), characters typed, Tab, the wheel, a double click, and a new
// layout and paint at another width. The clipboard is held in memory. A box or extent of the last
// layout beyond what the page's own lengths justify (engine/testing/bounds/LayoutBounds.h), or content
// of it out of reach or boxes over each other where the page does not ask for it (LayoutReach.h), is
// a finding: it is printed and the run aborts.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/html/Encoding.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/paint/Clipboard.h"
#include "engine/testing/bounds/LayoutBounds.h"
#include "engine/testing/bounds/LayoutReach.h"
#include "engine/testing/doubles/TestContainer.h"
#include "tests/fuzz/FuzzTarget.h"

namespace korvane::fuzz {
const std::vector<TSeedSource> kSeedSources = {};
}  // namespace korvane::fuzz

namespace {

// Text fields on the first lines, the other controls below them: every 16 px character is reachable
// with one byte of x and y.
constexpr std::string_view kFormPage =
    "<!DOCTYPE html><style>body{margin:0;font:16px serif}input,textarea,select,button{margin:0}</style>"
    "<input id=t value='alpha beta' maxlength=30><input type=password value=pw>"
    "<textarea rows=3 cols=12>one two\nthree\n\nfour five six seven eight</textarea>"
    "<div><input type=checkbox checked><input type=radio name=r><input type=radio name=r checked>"
    "<select><option>first<option selected>second<optgroup label=g><option>third</optgroup></select>"
    "<select size=3 multiple><option>a<option>b<option>c<option>d</select>"
    "<button>Go</button><input type=submit value=Send><input type=text readonly value=fixed>"
    "<input placeholder=empty size=4></div>"
    "<details><summary>More</summary><label><input type=checkbox> tick</label></details>"
    "<p style='width:200px'>Some text to <a href='#t'>select</a> and copy.</p>";

// The keys the controls answer to, by their virtual-key codes.
constexpr uint16_t kKeys[] = {8,  9,  13, 27, 32, 33, 34, 35, 36,  37,  38,  39, 40,
                              45, 46, 65, 67, 86, 88, 89, 90, 'B', 'I', 112, 0,  0xFFFF};

class TActions {
 public:
  explicit TActions(std::string_view bytes) : Bytes(bytes) {}
  bool Done() const { return Next >= Bytes.size(); }
  uint8_t Byte() { return Next < Bytes.size() ? static_cast<uint8_t>(Bytes[Next++]) : 0; }
  std::string_view Take(size_t count) {
    const std::string_view taken = Bytes.substr(Next, std::min(count, Bytes.size() - Next));
    Next += taken.size();
    return taken;
  }

 private:
  std::string_view Bytes;
  size_t Next = 0;
};

void Act(orvel::TOrvelDocument& document, TActions& actions, float& width) {
  const uint8_t op = actions.Byte();
  const uint32_t shift = (op & 0x10 ? orvel::kKeyShift : 0) | (op & 0x20 ? orvel::kKeyCtrl : 0);
  auto point = [&](float& x, float& y) {
    x = static_cast<float>(actions.Byte()) * 4;
    y = static_cast<float>(actions.Byte()) * 2;
  };
  float x = 0, y = 0;
  switch (op & 0x0F) {
    case 0:  // a click
    case 1:
      point(x, y);
      document.OnMouseOver(x, y, x, y);
      document.OnLButtonDown(x, y, x, y);
      document.OnLButtonUp(x, y, x, y);
      break;
    case 2: {  // a drag from one point to another
      point(x, y);
      float toX = 0, toY = 0;
      point(toX, toY);
      document.OnLButtonDown(x, y, x, y);
      document.OnMouseMove((x + toX) / 2, (y + toY) / 2);
      document.OnMouseMove(toX, toY);
      document.OnLButtonUp(toX, toY, toX, toY);
      break;
    }
    case 3:  // a key
    case 4:
    case 5:
      document.OnKeyDown(kKeys[actions.Byte() % std::size(kKeys)], shift);
      break;
    case 6:  // copy, cut, paste or undo
      document.OnKeyDown(std::string_view("CXVZ")[actions.Byte() % 4], orvel::kKeyCtrl);
      break;
    case 7:  // characters typed, up to 15 bytes of them (not always whole UTF-8 sequences)
    case 8:
      document.OnTextInput(actions.Take(op >> 4));
      break;
    case 9:
      if (op & 0x10) {
        document.FocusPrevious();
      } else {
        document.FocusNext();
      }
      break;
    case 10:
      point(x, y);
      document.OnMouseWheel(x, y, op & 0x10 ? -120 : 120);
      break;
    case 11:
      point(x, y);
      document.OnLButtonDown(x, y, x, y);
      document.OnDoubleClick();
      document.OnLButtonUp(x, y, x, y);
      break;
    case 12:
      if (op & 0x10) {
        document.SelectAll();
      } else {
        document.ClearSelection();
      }
      break;
    case 13:  // the window resized and painted again
      width = 40 + static_cast<float>(actions.Byte()) * 4;
      document.Layout(width);
      document.Draw(0, 0, 0, nullptr);
      break;
    case 14:
      document.OnMouseLeave();
      break;
    default:
      document.Draw(0, 0, 0, nullptr);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (orvel::RegisterLayoutClasses(), true);
  (void)registered;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string page =
      nul == std::string_view::npos ? std::string(kFormPage) : orvel::DecodeHtmlBytes(input.substr(0, nul));
  const std::string_view actions = nul == std::string_view::npos ? input : input.substr(nul + 1);

  orvel::TOrvelMemoryClipboard clipboard;
  clipboard.SetText("clip\nboard");
  orvel::TOrvelClipboard* const previous = orvel::SetCurrentClipboard(&clipboard);
  {
    orvel::TOrvelTestContainer host;
    host.SetViewport(800, 600);
    const auto document = orvel::TOrvelDocument::CreateFromHtml(page, &host, "", "");
    float width = 800;
    document->Layout(width);
    TActions steps(actions);
    // At most this many actions: a long input is not a slow one.
    for (int count = 0; count < 2000 && !steps.Done(); ++count) Act(*document, steps, width);
    document->Layout(width);
    if (const std::string beyond = orvel::LayoutBeyondBounds(*document, width); !beyond.empty()) {
      std::fprintf(stderr, "at %g px: %s\n", static_cast<double>(width), beyond.c_str());
      std::abort();
    }
    if (const std::string finding = orvel::CheckLayoutReach(*document, width).Finding; !finding.empty()) {
      std::fprintf(stderr, "at %g px: %s\n", static_cast<double>(width), finding.c_str());
      std::abort();
    }
    document->Draw(0, 0, 0, nullptr);
    (void)document->GetSelectedText();
  }
  orvel::SetCurrentClipboard(previous);
  return 0;
}
