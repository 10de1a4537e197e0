// Images and inline svg: attributes, sizes from the host, drawing, and the SVG text the svg element
// hands to the renderer.
#include <gtest/gtest.h>

#include <string>

#include "engine/dom/ElImage.h"
#include "engine/dom/ElSvg.h"
#include "tests/engine/dom/ControlTestSupport.h"

namespace orvel {
namespace {

// Opaque red fills the test images, so its colour can be recognised in drawn output.
constexpr TOrvelWebColor kRed = TOrvelWebColor::Create(255, 0, 0, 255);

TEST(Images, HspaceAndVspaceBecomeMargins) {
  struct TCase {
    const char* Attributes;
    float Left, Top;
  };
  // hspace sets both the left and the right margin, and vspace sets both the top and the bottom.
  // "7px" is read as 7, while "x" and an empty value leave the margins at 0.
  const TCase cases[] = {{"hspace=5", 5, 0}, {"vspace='7px'", 0, 7}, {"hspace=x vspace=''", 0, 0}};
  for (const TCase& c : cases) {
    TControlPage page(std::string("<img id=i src=a.png ") + c.Attributes + ">");
    const TOrvelCssProperties& css = *page.Get<TOrvelElImage>("#i").GetCss();
    EXPECT_EQ(css.MarginLeft.Value(), c.Left) << c.Attributes;
    EXPECT_EQ(css.MarginRight.Value(), c.Left) << c.Attributes;
    EXPECT_EQ(css.MarginTop.Value(), c.Top) << c.Attributes;
    EXPECT_EQ(css.MarginBottom.Value(), c.Top) << c.Attributes;
  }
}

TEST(Images, SizeFromTheHostElseFromTheAltText) {
  TControlPage page("<img id=a src=a.png><img id=m src=missing.png alt=abc><img id=n src=missing.png><img id=s>",
                    {{"a.png", TOrvelTestImage::Solid(30, 20, kRed)}});
  struct TCase {
    const char* Query;
    float Width, Height;
  };
  // #a takes the host's 30×20 image. #m's image is missing, so it sizes to its alt text "abc": 48
  // = 3 × 16 wide and 16 high. #n has no alt and #s has no src, and both size to 0×0.
  for (const TCase& c : {TCase{"#a", 30, 20}, TCase{"#m", 48, 16}, TCase{"#n", 0, 0}, TCase{"#s", 0, 0}}) {
    const TOrvelSize size = page.Get<TOrvelElImage>(c.Query).GetContentSize(500);
    EXPECT_EQ(size.Width, c.Width) << c.Query;
    EXPECT_EQ(size.Height, c.Height) << c.Query;
  }
  auto& image = page.Get<TOrvelElImage>("#a");
  // The debug name is the tag followed by its src attribute.
  EXPECT_EQ(image.GetDebugName(), "img src=\"a.png\"");
  EXPECT_EQ(image.GetCss()->Display, dispInlineBlock);
  EXPECT_TRUE(image.IsReplaced());
}

TEST(Images, AskTheHostToLoadOnEveryStyleComputation) {
  TControlPage page("<img id=a src=a.png width=10 height=10><img>");
  // Only the img that has a src asks the host to load, so the initial load records a single
  // request.
  EXPECT_EQ(page.Host.ImageRequests, std::vector<std::string>{"a.png"});
  // Refresh computes styles again and asks for a.png a second time; nothing reuses the first
  // request.
  page.Document->Refresh();
  EXPECT_EQ(page.Host.ImageRequests.size(), 2U);
  EXPECT_EQ(page.Get<TOrvelElImage>("#a").GetCss()->Width.Value(), 10);
}

TEST(Images, DrawnAsOneStretchedLayerOrAsTheirAltText) {
  TControlPage page(
      "<img id=a src=a.png><img id=flat src=flat.png><img id=m src=missing.png alt=abc style='color:red'>"
      "<img id=n src=missing.png>",
      {{"a.png", TOrvelTestImage::Solid(2, 2, kRed)}, {"flat.png", TOrvelTestImage::Solid(4, 0, kRed)}});
  const std::vector<std::string> drawn = page.Draw(page.Get<TOrvelElement>("#a"), {10.4F, 20, 30, 15});
  // The element is drawn as a single DrawImage stretched to the box. The fractional x of 10.4
  // shows as 10 in the dump.
  EXPECT_NE(Joined(drawn).find("DrawImage image 2 10 20 30 15"), std::string::npos) << Joined(drawn);
  const std::vector<std::string> flat = page.Draw(page.Get<TOrvelElement>("#flat"), {0, 0, 30, 15});
  EXPECT_NE(Joined(flat).find("DrawImage"), std::string::npos) << "a width above 0 and a height of 0 is an image\n"
                                                               << Joined(flat);
  // A missing image that has alt text draws that text in the element's own colour, which is red
  // here.
  EXPECT_EQ(Joined(page.Draw(page.Get<TOrvelElement>("#m"), {0, 0, 48, 16})),
            "DrawText \"abc\" font 1 #FF0000FF 0 0 48 16\n");
  // With neither an image nor alt text, nothing is drawn.
  EXPECT_EQ(Joined(page.Draw(page.Get<TOrvelElement>("#n"), {0, 0, 48, 16})), "");
  EXPECT_EQ(Joined(page.Draw(page.Get<TOrvelElement>("#a"), {0, 0, 0, 16})), "") << "an empty box draws nothing";
}

TEST(InlineSvg, SerialisesItsSubtreeForTheRenderer) {
  TControlPage page(
      "<style>.c { fill: red; stroke: blue } svg { fill: green }</style>"
      "<svg id=a><rect class=c width=10 height=5 fill=lime /><text>a &lt; b &amp; \"c\"</text></svg>"
      "<svg id=b viewBox='0 0 4 4' data-note=xmlns><circle r=2></circle></svg>");
  auto& a = page.Get<TOrvelElSvg>("#a");
  // The serialised text is built as follows. xmlns is written first. The element's own attributes
  // come in name order. Values from the sheet that the element does not set follow: the svg gets
  // fill, and the rect gets the class rule's stroke while keeping its own fill=lime. A quote in
  // the text becomes &quot;, and an element with no children closes itself.
  EXPECT_EQ(a.GetDocumentText(),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"a\" fill=\"green\">"
            "<rect class=\"c\" fill=\"lime\" height=\"5\" width=\"10\" stroke=\"blue\"/>"
            "<text>a &lt; b &amp; &quot;c&quot;</text></svg>");
  // Attributes are again in name order, with the sheet's fill appended after them.
  EXPECT_EQ(page.Get<TOrvelElSvg>("#b").GetDocumentText(),
            "<svg data-note=\"xmlns\" id=\"b\" viewBox=\"0 0 4 4\" fill=\"green\"><circle r=\"2\"/></svg>");
  // SvgXmlEscape escapes <, &, > and the double quote, but leaves the single quote unchanged.
  EXPECT_EQ(SvgXmlEscape("'<&>\""), "'&lt;&amp;&gt;&quot;");
}

TEST(InlineSvg, WrittenOutAsWellFormedUtf8) {
  // ASCII runs, a well-formed two-byte sequence and stray bytes side by side: only the stray bytes
  // become U+FFFD.
  const struct {
    std::string_view Text;
    std::string_view Written;
  } cases[] = {
      {"plain", "plain"},
      {"a\xC3\xA9" "b", "a\xC3\xA9" "b"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xC3\xA9\x80", "\xC3\xA9\xEF\xBF\xBD"},
      {"\xE2\x82\xAC" "x", "\xE2\x82\xAC" "x"},
  };
  // Each case sits alone inside a text element, so the expected outputs differ only in the escaped
  // text.
  for (const auto& c : cases) {
    TControlPage page("<svg id=s><text>" + std::string(c.Text) + "</text></svg>");
    auto& svg = page.Get<TOrvelElSvg>("#s");
    EXPECT_EQ(svg.GetDocumentText(), "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"s\"><text>" +
                                         std::string(c.Written) + "</text></svg>")
        << c.Text;
  }
}

TEST(InlineSvg, WithoutAttributesAndWithCssInCdata) {
  // The style element's sheet (here in a CDATA section) joins the page's author sheet, which styles
  // the rect, and is written out for the renderer as well.
  TControlPage page(
      "<svg><style media=screen><![CDATA[ rect { fill: #00f } a > b {} ]]></style><rect width=4 height=4 /></svg>"
      "<p id=p>x</p><svg><style>#p { color: red }</style></svg>");
  auto& svg = page.Get<TOrvelElSvg>("svg");
  // The CDATA markers are dropped, ">" inside the sheet is written as &gt;, and the rect gets fill
  // #00f from the sheet after its own attributes.
  EXPECT_EQ(
      svg.GetDocumentText(),
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><style media=\"screen\"> rect { fill: #00f } a &gt; b {} </style>"
      "<rect height=\"4\" width=\"4\" fill=\"#00f\"/></svg>");
  EXPECT_EQ(page.Get<TOrvelElement>("#p").GetCss()->Color.R, 255) << "a sheet in an SVG styles the page";
}

TEST(InlineSvg, LoadsOnceAndDrawsThroughTheRenderer) {
  TControlPage page(
      "<svg id=s width=40 height=20 style='color:blue'><rect width=40 height=20 fill=currentColor /></svg>");
  auto& svg = page.Get<TOrvelElSvg>("#s");
  // Nothing is loaded until a size is asked for.
  EXPECT_FALSE(svg.IsLoaded());
  // Asking for the size loads the svg; its width and height attributes give 40×20.
  const TOrvelSize size = svg.GetContentSize(500);
  EXPECT_EQ(size.Width, 40);
  EXPECT_EQ(size.Height, 20);
  ASSERT_NE(svg.GetRenderer(), nullptr);
  const std::string drawn = Joined(page.Draw(svg, {10, 5, 40, 20}));
  // currentColor resolves to the element's colour, blue, and that colour reaches the drawing.
  EXPECT_NE(drawn.find("#0000FFFF"), std::string::npos) << drawn;
  EXPECT_EQ(svg.GetCss()->Display, dispInlineBlock);

  TControlPage bad("<svg id=s><rect width=4 height=4 /></svg>");
  auto& unreadable = bad.Get<TOrvelElSvg>("#s");
  // With an empty tag name the serialised text is empty. The element then has no renderer, sizes
  // to 0 and draws nothing.
  unreadable.SetTagName("");  // serialises to nothing
  EXPECT_EQ(unreadable.GetContentSize(500).Width, 0);
  EXPECT_EQ(unreadable.GetRenderer(), nullptr);
  EXPECT_EQ(Joined(bad.Draw(unreadable, {0, 0, 10, 10})), "");

  TControlPage<TCanvaslessHost> other("<svg id=s width=4 height=4></svg>");
  // Under TCanvaslessHost, an svg with width=4 still sizes to a width of 0.
  EXPECT_EQ(other.Get<TOrvelElSvg>("#s").GetContentSize(500).Width, 0);
}

}  // namespace
}  // namespace orvel
