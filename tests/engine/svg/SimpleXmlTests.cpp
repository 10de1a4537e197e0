#include "engine/svg/SimpleXml.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orvel {
namespace {

// Elements as name[attr=value ...]{children}, text nodes as 'text'.
std::string Dump(const TDOMNode& node) {
  if (node.NodeKind == kXmlTextNode) return "'" + node.NodeValue + "'";
  const auto& element = static_cast<const TDOMElement&>(node);
  std::string text = element.NodeName;
  if (!element.AttrNames.empty()) {
    text += '[';
    for (size_t i = 0; i < element.AttrNames.size(); ++i) {
      if (i > 0) text += ' ';
      text += element.AttrNames[i] + "=" + element.AttrValues[i];
    }
    text += ']';
  }
  if (!element.Children.empty()) {
    text += '{';
    for (const TDOMNode* child = element.FirstChild(); child; child = child->NextSibling) {
      if (child != element.FirstChild()) text += ',';
      text += Dump(*child);
    }
    text += '}';
  }
  return text;
}

const TDOMNode* FirstElementChild(const TDOMNode& node) {
  for (const TDOMNode* child = node.FirstChild(); child; child = child->NextSibling) {
    if (child->NodeKind == kXmlElementNode) return child;
  }
  return nullptr;
}

// The number of element levels along the first element child of each level.
int32_t DepthAlongFirstElements(const TDOMNode* node, const TDOMNode** deepest) {
  int32_t depth = 1;
  while (const TDOMNode* child = FirstElementChild(*node)) {
    node = child;
    ++depth;
  }
  if (deepest) *deepest = node;
  return depth;
}

std::string Parse(std::string_view markup) {
  const std::unique_ptr<TXMLDocument> document = ParseXml(markup);
  return document ? Dump(*document->DocumentElement) : "(no document)";
}

TEST(SimpleXml, Trees) {
  struct Case {
    std::string_view markup;
    std::string_view expected;
  };
  const Case cases[] = {
      {"<svg/>", "svg"},
      {"<svg><rect>", "svg{rect}"},  // unclosed elements end at the end of the text
      {"<svg><rect/>tail", "svg{rect,'tail'}"},
      {"\xEF\xBB\xBF  <?xml version=\"1.0\"?>\n<!-- c --><!DOCTYPE svg [<!ENTITY a \"b\">]>\n<svg/>", "svg"},
      {"x<svg/>", "(no document)"},
      {"< svg/>", "(no document)"},
      {"", "(no document)"},
      {"\xEF\xBB\xBF", "(no document)"},
      {"<svg:svg xmlns:svg=\"u\"><svg:rect/><a:b:c/></svg:svg>", "svg[svg=u]{rect,b:c}"},
      {"<svg xmlns=\"u\" xml:space=\"preserve\"/>", "svg[xmlns=u space=preserve]"},
      {"<a b c = 'd'/>", "a[b=b c=d]"},                        // a name without "=" is its own value
      {"<a width=10/>", "a[width= 10=10]"},                    // an unquoted value is read as the next name
      {"<a x='1' = x='2' \"y\"/>", "a[x=1 x=2 \"y\"=\"y\"]"},  // a stray "=" is passed over; quotes end no name
      {"<a t='&lt;&gt;&amp;&quot;&apos;'/>", "a[t=<>&\"']"},
      {"<a>x &amp; y</a>", "a{'x & y'}"},
      {"<a>\n\t <b/> \r\n</a>", "a{b}"},  // blank text makes no node
      {"<a> <![CDATA[ ]]><![CDATA[]]><![CDATA[<&amp;>]]></a>", "a{' ','<&amp;>'}"},
      {"<a><![CDATA[open", "a{'open'}"},
      {"<a><b></a>x<c/>", "a{b,'x',c}"},  // a closing tag ends the innermost element, whatever its name
      {"<a><!-- c --><?pi x?><b/><!DOCTYPE x [<!ENTITY y \"z\">]>t</a>", "a{b,'t'}"},
      {"<a><!-- never closed <b/></a>", "a"},
      {"<a>1 < 2</a>", "a{'1 ',' 2'}"},  // a "<" without a name is dropped
      {"<a><b/></a><after/>", "a{b}"},   // nothing after the root is read
      {"<a t=\"x>y\"/>", "a[t=x>y]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.markup), c.expected) << "markup: " << c.markup;
}

TEST(SimpleXml, CharacterReferences) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {"&#65;&#x41;&#X41;", "AAA"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},  // one character beyond U+FFFF
      {"&#0;&LT;&nbsp;&#;&#x;&#1a;&;", "&#0;&LT;&nbsp;&#;&#x;&#1a;&;"},
      {"&#xD800;&#x110000;&#99999999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // no character: U+FFFD
      {"a &b", "a &b</t>"},  // without any ";" later on, the reference takes in the rest
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse("<t>" + std::string(c.text) + "</t>"), "t{'" + std::string(c.expected) + "'}")
        << "text: " << c.text;
  }
}

TEST(SimpleXml, AttributeLookupIsExactAndFindsTheFirst) {
  const auto document = ParseXml("<a xlink:href='#h' Fill='red' x='1' x='2' e=''/>");
  ASSERT_TRUE(document);
  const TDOMElement& a = *document->DocumentElement;
  EXPECT_EQ(a.GetAttributeText("href"), "#h");
  EXPECT_EQ(a.GetAttributeText("xlink:href"), "");
  EXPECT_EQ(a.GetAttributeText("fill"), "");
  EXPECT_EQ(a.GetAttributeText("Fill"), "red");
  EXPECT_EQ(a.GetAttributeText("x"), "1");
  EXPECT_EQ(a.GetAttributeText("e"), "");
}

// Elements with few attributes are searched in order, the others through an index: both answer the
// same.
TEST(SimpleXml, AttributeLookupAnswersAlikeForFewAndManyAttributes) {
  std::string many = "<m";
  for (int i = 0; i < 1000; ++i) many += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
  many += " a5='again' x:y='z'/>";
  const auto document = ParseXml("<r><f x='1' x='2'/><g e=''/>" + many + "</r>");
  ASSERT_TRUE(document);
  const auto& children = document->DocumentElement->Children;
  ASSERT_EQ(children.size(), 3u);
  const auto& f = static_cast<const TDOMElement&>(*children[0]);
  const auto& g = static_cast<const TDOMElement&>(*children[1]);
  const auto& m = static_cast<const TDOMElement&>(*children[2]);
  EXPECT_EQ(f.GetAttributeText("x"), "1");
  EXPECT_EQ(f.GetAttributeText("y"), "");
  EXPECT_EQ(g.GetAttributeText("e"), "");
  EXPECT_EQ(m.GetAttributeText("a0"), "0");
  EXPECT_EQ(m.GetAttributeText("a999"), "999");
  EXPECT_EQ(m.GetAttributeText("a5"), "5") << "the first of a name";
  EXPECT_EQ(m.GetAttributeText("y"), "z");
  EXPECT_EQ(m.GetAttributeText("a1000"), "");
  EXPECT_EQ(m.GetAttributeText("A1"), "");
}

// The tree lives in the thread's arena, whatever size its lists and attribute index grow to, and
// gives every slot back when it goes.
TEST(SimpleXml, TheTreeTakesItsMemoryFromTheThreadsArenaAndGivesItAllBack) {
  const TOrvelNodeArena& pool = TOrvelNodeArena::Thread();
  const size_t before = pool.SlotsInUse();
  std::string many = "<g";
  for (int i = 0; i < 40; ++i) many += " a" + std::to_string(i) + "='" + std::string(20, 'v') + "'";
  many += ">";
  for (int i = 0; i < 300; ++i) many += "<rect x='1'/>text";
  many += "</g>";
  for (const std::string& text : {std::string("<svg><rect/></svg>"), std::string("<svg a='1' b='2' c='3'>t<g/></svg>"), many}) {
    {
      const std::unique_ptr<TXMLDocument> document = ParseXml(text);
      ASSERT_NE(document, nullptr) << text;
      EXPECT_GT(pool.SlotsInUse(), before) << text;
      EXPECT_EQ(document->DocumentElement->GetAttributeText("a39"), text == many ? std::string(20, 'v') : "");
    }
    EXPECT_EQ(pool.SlotsInUse(), before) << text;
  }
}

TEST(SimpleXml, NestingBeyondTheLimitIsDropped) {
  // 600 nested groups: levels past the limit go with their content; the tree goes on after them.
  std::string markup = "<svg>";
  for (int i = 0; i < 600; ++i) markup += "<g><![CDATA[c]]>";
  markup += "deep<rect/>";
  for (int i = 0; i < 600; ++i) markup += "</g>";
  markup += "<circle/></svg>";
  const auto document = ParseXml(markup);
  ASSERT_TRUE(document);
  const TDOMNode* node = nullptr;
  EXPECT_EQ(DepthAlongFirstElements(document->DocumentElement.get(), &node), kMaxXmlDepth);
  // The deepest kept group holds its own text only: its child group, "deep" and the rect are gone.
  EXPECT_EQ(Dump(*node), "g{'c'}");
  const TDOMNode* svgChildren = document->DocumentElement->FirstChild();
  ASSERT_TRUE(svgChildren && svgChildren->NextSibling);
  EXPECT_EQ(Dump(*svgChildren->NextSibling), "circle");
}

TEST(SimpleXml, VeryDeepDocumentsNeitherRecurseNorGrow) {
  std::string markup = "<svg>";
  for (int i = 0; i < 200000; ++i) markup += "<g>";
  const auto document = ParseXml(markup);
  ASSERT_TRUE(document);
  EXPECT_EQ(DepthAlongFirstElements(document->DocumentElement.get(), nullptr), kMaxXmlDepth);
}

}  // namespace
}  // namespace orvel
