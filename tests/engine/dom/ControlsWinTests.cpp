// The form controls, an inline svg and a missing image painted through the Direct2D canvas and the
// product's host under Wine (the picture is saved to be looked at), and a text field copying and
// pasting through the clipboard of Windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "D2DTestSupport.h"
#include "engine/dom/Document.h"
#include "engine/dom/ElTextInput.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/layout/tree/RenderItem.h"
#include "engine/paint/Clipboard.h"
#include "engine/view/NativeContainer.h"

namespace orvel::d2d_test {
namespace {

constexpr uint16_t kKeyA = 65, kKeyC = 67, kKeyV = 86;

// A page on the product's host, laid out for the width.
class TNativePage {
 public:
  TNativePage(TOrvelCanvas& canvas, std::string_view html, float width) : Host(canvas) {
    RegisterLayoutClasses();
    Document = TOrvelDocument::CreateFromHtml(html, &Host, "", "");
    Document->Layout(width);
  }
  TOrvelElTextBase& Field(std::string_view query) {
    return dynamic_cast<TOrvelElTextBase&>(*Document->QuerySelectorAll(query).front());
  }
  // The content box of the element in page coordinates.
  TOrvelPosition Box(std::string_view query) const {
    const TOrvelRenderItem* item = Document->QuerySelectorAll(query).front()->GetRenderItem();
    TOrvelPosition box = item->Pos;
    for (const TOrvelRenderItem* parent = item->Parent; parent != nullptr; parent = parent->Parent) {
      box.X += parent->Pos.X;
      box.Y += parent->Pos.Y;
    }
    return box;
  }

  TOrvelNativeContainer Host;
  std::unique_ptr<TOrvelDocument> Document;
};

// Every box drawn by its element in tree order, each at its parent's content origin: enough of a
// paint for a page of inline controls.
void PaintTree(TOrvelRenderItem& item, float x, float y) {
  item.Element->Draw(0, x, y, nullptr, &item);
  for (const auto& child : item.Children) PaintTree(*child, x + item.Pos.X, y + item.Pos.Y);
}

class FormControlsOnWindows : public CanvasTest {};

TEST_F(FormControlsOnWindows, PaintThroughTheDirect2DCanvas) {
  TNativePage page(canvas,
                   "<style>* { font-family: 'Liberation Sans', 'DejaVu Sans' }</style>"
                   "<body style='margin:4px;font-size:16px'>"
                   "<input type=checkbox id=on checked> <input type=checkbox> <input type=radio checked> "
                   "<input type=radio disabled> <button>Press</button> <input type=submit disabled><br>"
                   "<input type=text id=f value='Selected text'> <textarea rows=2 cols=12>two\nlines</textarea><br>"
                   "<svg width=40 height=20><rect width=40 height=20 rx=4 fill=teal /></svg> "
                   "<img src=missing.png alt='no picture'>",
                   400);
  auto& field = page.Field("#f");
  page.Document->SetFocusedElement(&field);
  field.MoveCaret(0, false);
  field.MoveCaret(8, true);
  page.Host.CaretVisible = true;
  Paint(400, 140, 1, [&] {
    canvas.FillRect(0, 0, 400, 140, kWhite);
    PaintTree(*page.Document->GetRootRenderItem(), 0, 0);
  });
  SaveArtifact("form-controls.png");

  const TOrvelPosition box = page.Box("#on");
  EXPECT_EQ(box.Width, 16);
  EXPECT_EQ(At(static_cast<int32_t>(box.X) + 4, static_cast<int32_t>(box.Y) + 4),
            Opaque(TOrvelWebColor::Create(0, 112, 201, 255)))
      << "the face of the checked box at " << box.X << ", " << box.Y;
  const TOrvelPosition text = page.Box("#f");
  EXPECT_EQ(At(static_cast<int32_t>(text.X) + 1, static_cast<int32_t>(text.Y) + 1),
            Opaque(TOrvelWebColor::Create(51, 102, 204, 255)))
      << "the selection's blue above the first character";
}

TEST(TextFieldsOnWindows, CopyAndPasteThroughTheSystemClipboard) {
  TOrvelD2DCanvas canvas;
  TNativePage page(canvas,
                   "<input id=a value='Gr\xC3\xBC\xC3\x9F"
                   "e \xF0\x9F\x98\x80'><input id=b>",
                   400);
  auto& from = page.Field("#a");
  auto& to = page.Field("#b");
  from.OnKeyDown(kKeyA, kKeyCtrl);
  ASSERT_TRUE(from.OnKeyDown(kKeyC, kKeyCtrl));
  ASSERT_TRUE(to.OnKeyDown(kKeyV, kKeyCtrl));
  EXPECT_EQ(to.GetValue(), from.GetValue());
  // Windows text on the clipboard ends its lines with CR LF: one space each in a single line.
  SetClipboardText("one\r\ntwo");
  to.OnKeyDown(kKeyA, kKeyCtrl);
  to.OnKeyDown(kKeyV, kKeyCtrl);
  EXPECT_EQ(to.GetValue(), "one two");
}

}  // namespace
}  // namespace orvel::d2d_test
