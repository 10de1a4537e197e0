#include "engine/html/HtmlNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvel {
namespace {

std::unique_ptr<TOrvelHtmlNode> Element(const std::string& name) {
  auto node = std::make_unique<TOrvelHtmlNode>(TOrvelHtmlNodeKind::nkElement);
  node->Name = name;
  return node;
}

// The names of a node's children, for readable failure output.
std::string ChildNames(const TOrvelHtmlNode& node) {
  std::string names;
  for (const auto& child : node.Children) {
    if (!names.empty()) names += ",";
    names += child->Name;
    EXPECT_EQ(child->Parent, &node) << "child " << child->Name << " of " << node.Name;
  }
  return names;
}

TEST(HtmlNode, CreateGivesAnEmptyDetachedNode) {
  TOrvelHtmlNode node(TOrvelHtmlNodeKind::nkComment);
  EXPECT_EQ(node.Kind, TOrvelHtmlNodeKind::nkComment);
  EXPECT_TRUE(node.Name.empty());
  EXPECT_TRUE(node.Data.empty());
  EXPECT_EQ(node.Namespace, TOrvelHtmlNamespace::nsHtml);
  EXPECT_TRUE(node.Attributes.empty());
  EXPECT_TRUE(node.Children.empty());
  EXPECT_EQ(node.Parent, nullptr);
  EXPECT_EQ(node.QuirksMode, 0);
}

TEST(HtmlNode, AppendingAnAttachedNodeMovesIt) {
  auto root = Element("root");
  TOrvelHtmlNode* a = root->AppendChild(Element("a"));
  TOrvelHtmlNode* b = root->AppendChild(Element("b"));
  TOrvelHtmlNode* x = a->AppendChild(Element("x"));
  b->AppendChild(*x);
  EXPECT_EQ(ChildNames(*a), "");
  EXPECT_EQ(ChildNames(*b), "x");
  // Appending a child to its own parent moves it to the end.
  root->AppendChild(*a);
  EXPECT_EQ(ChildNames(*root), "b,a");
}

TEST(HtmlNode, InsertBeforePlacesAtTheReferenceOrAppends) {
  auto root = Element("root");
  TOrvelHtmlNode* a = root->AppendChild(Element("a"));
  TOrvelHtmlNode* c = root->AppendChild(Element("c"));
  root->InsertBefore(Element("b"), c);
  EXPECT_EQ(ChildNames(*root), "a,b,c");
  auto stranger = Element("stranger");
  root->InsertBefore(Element("d"), stranger.get());
  root->InsertBefore(Element("e"), nullptr);
  EXPECT_EQ(ChildNames(*root), "a,b,c,d,e");
  // An attached node moves before its own next sibling and before itself without loss.
  root->InsertBefore(*c, a);
  EXPECT_EQ(ChildNames(*root), "c,a,b,d,e");
  root->InsertBefore(*c, c);
  EXPECT_EQ(ChildNames(*root), "c,a,b,d,e");
}

TEST(HtmlNode, RemoveChildHandsTheNodeOver) {
  auto root = Element("root");
  TOrvelHtmlNode* a = root->AppendChild(Element("a"));
  root->AppendChild(Element("b"));
  std::unique_ptr<TOrvelHtmlNode> removed = root->RemoveChild(*a);
  ASSERT_EQ(removed.get(), a);
  EXPECT_EQ(a->Parent, nullptr);
  EXPECT_EQ(ChildNames(*root), "b");
  // A node that is not a child is left alone.
  auto other = Element("other");
  TOrvelHtmlNode* y = other->AppendChild(Element("y"));
  EXPECT_EQ(root->RemoveChild(*y), nullptr);
  EXPECT_EQ(y->Parent, other.get());
}

TEST(HtmlNode, AnOwnedOrDetachedNodeCannotBeMisplaced) {
  auto root = Element("root");
  TOrvelHtmlNode detached(TOrvelHtmlNodeKind::nkElement);
  EXPECT_THROW(root->AppendChild(detached), std::logic_error);
  EXPECT_TRUE(root->Children.empty());
}

TEST(HtmlNode, TakeChildrenMovesAllInOrder) {
  auto root = Element("root");
  auto other = Element("other");
  root->AppendChild(Element("a"));
  other->AppendChild(Element("b"));
  other->AppendChild(Element("c"));
  root->TakeChildren(other.get());
  EXPECT_EQ(ChildNames(*root), "a,b,c");
  EXPECT_TRUE(other->Children.empty());
  root->TakeChildren(root.get());
  root->TakeChildren(nullptr);
  EXPECT_EQ(ChildNames(*root), "a,b,c");
}

TEST(HtmlNode, AttributesMatchExactlyAndTheFirstWins) {
  TOrvelHtmlNode node(TOrvelHtmlNodeKind::nkElement);
  node.Attributes = {{"id", "first"}, {"class", "c"}, {"id", "second"}};
  EXPECT_EQ(node.GetAttribute("id"), "first");
  EXPECT_TRUE(node.HasAttribute("class"));
  EXPECT_EQ(node.GetAttribute("ID"), "");
  EXPECT_FALSE(node.HasAttribute("Class"));
  EXPECT_EQ(node.GetAttribute("missing"), "");
}

TEST(HtmlNode, CloneShallowCopiesAttributesButNotChildren) {
  auto root = Element("root");
  TOrvelHtmlNode* b = root->AppendChild(Element("b"));
  b->Namespace = TOrvelHtmlNamespace::nsSvg;
  b->Data = "data";
  b->QuirksMode = 1;
  b->Attributes = {{"x", "1"}, {"y", "2"}, {"z", "3"}};
  b->AppendChild(Element("i"));
  b->AppendChild(Element("u"));
  std::unique_ptr<TOrvelHtmlNode> clone = b->CloneShallow();
  EXPECT_EQ(clone->Kind, TOrvelHtmlNodeKind::nkElement);
  EXPECT_EQ(clone->Name, "b");
  EXPECT_EQ(clone->Data, "data");
  EXPECT_EQ(clone->Namespace, TOrvelHtmlNamespace::nsSvg);
  ASSERT_EQ(clone->Attributes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(clone->Attributes[i].Name, b->Attributes[i].Name);
    EXPECT_EQ(clone->Attributes[i].Value, b->Attributes[i].Value);
  }
  EXPECT_TRUE(clone->Children.empty());
  EXPECT_EQ(clone->Parent, nullptr);
  EXPECT_EQ(clone->QuirksMode, 0);
}

TEST(HtmlNode, FreeingADeepTreeDoesNotRecurse) {
  auto root = Element("root");
  TOrvelHtmlNode* tip = root.get();
  for (int i = 0; i < 200000; ++i) tip = tip->AppendChild(Element("div"));
  root.reset();  // a recursive destructor would overflow the stack here
  SUCCEED();
}

TEST(HtmlStrings, SameTextAscii) {
  struct Case {
    const char* a;
    const char* b;
    bool expected;
  };
  const Case cases[] = {
      {"DOCTYPE", "doctype", true},
      {"a-b", "a_b", false},
      {"abc", "abcd", false},
      {"", "", true},
      {"\xC3\x80", "\xC3\xA0", false},  // À and à are not folded
      {"[", "{", false},
      {"@", "`", false},  // bytes next to the letters do not fold
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameTextAscii(c.a, c.b), c.expected) << "a=\"" << c.a << "\" b=\"" << c.b << "\"";
  }
}

TEST(HtmlStrings, StringInListIsCaseSensitive) {
  EXPECT_TRUE(StringInList("td", {"th", "td"}));
  EXPECT_FALSE(StringInList("TD", {"th", "td"}));
  EXPECT_FALSE(StringInList("t", {"th", "td"}));
  EXPECT_FALSE(StringInList("td", {}));
}

TEST(HtmlStrings, LowerCaseAsciiLeavesOtherBytes) { EXPECT_EQ(LowerCaseAscii("DIV-Z@[\xC3\x80]"), "div-z@[\xC3\x80]"); }

}  // namespace
}  // namespace orvel
