/*
 * Tests the node tree. CreateRoot returns a root held by a unique_ptr, and every other node is
 * made by NewNode on a node of the same tree and starts out detached. AppendChild, InsertBefore,
 * RemoveChild and TakeChildren keep each Parent and the parent's Children in step: an attached
 * node is moved rather than copied, and a node from another tree is refused with std::logic_error,
 * leaving both trees unchanged. ChildNames checks each child's Parent as it lists the names, so
 * every order check also checks the back links.
 */
#include "engine/html/HtmlNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orvel {
namespace {

// A new element of the tree of root (or a new root when root is null).
TOrvelHtmlNode* Element(TOrvelHtmlNode& tree, std::string_view name) {
  // The node passed in only picks the tree that makes the new element. The element stays detached
  // until it is appended or inserted.
  TOrvelHtmlNode* node = tree.NewNode(TOrvelHtmlNodeKind::nkElement);
  node->Name = name;
  return node;
}

std::unique_ptr<TOrvelHtmlNode> Root() {
  auto root = TOrvelHtmlNode::CreateRoot(TOrvelHtmlNodeKind::nkElement);
  root->Name = "root";
  return root;
}

// The names of a node's children, for readable failure output.
std::string ChildNames(const TOrvelHtmlNode& node) {
  std::string names;
  for (const TOrvelHtmlNode* child : node.Children) {
    if (!names.empty()) names += ",";
    names += child->Name;
    // Every listing also checks the back link from child to parent.
    EXPECT_EQ(child->Parent, &node) << "child " << child->Name << " of " << node.Name;
  }
  return names;
}

TEST(HtmlNode, ANewNodeIsEmptyAndDetached) {
  auto root = TOrvelHtmlNode::CreateRoot(TOrvelHtmlNodeKind::nkDocument);
  for (const TOrvelHtmlNode* node : {root.get(), root->NewNode(TOrvelHtmlNodeKind::nkComment)}) {
    EXPECT_TRUE(node->Name.empty());
    EXPECT_TRUE(node->Data.empty());
    EXPECT_EQ(node->Namespace, TOrvelHtmlNamespace::nsHtml);
    EXPECT_TRUE(node->Attributes.empty());
    EXPECT_TRUE(node->Children.empty());
    EXPECT_EQ(node->Parent, nullptr);
    EXPECT_EQ(node->QuirksMode, 0);
  }
  EXPECT_EQ(root->Kind, TOrvelHtmlNodeKind::nkDocument);
  EXPECT_EQ(root->NewNode(TOrvelHtmlNodeKind::nkComment)->Kind, TOrvelHtmlNodeKind::nkComment);
}

TEST(HtmlNode, AppendingAnAttachedNodeMovesIt) {
  auto root = Root();
  // AppendChild returns the node it was given, which lets a call be chained.
  TOrvelHtmlNode* a = root->AppendChild(Element(*root, "a"));
  TOrvelHtmlNode* b = root->AppendChild(Element(*root, "b"));
  TOrvelHtmlNode* x = a->AppendChild(Element(*root, "x"));
  // Appending x under b takes it out of a first, so x ends up with only one parent.
  b->AppendChild(x);
  EXPECT_EQ(ChildNames(*a), "");
  EXPECT_EQ(ChildNames(*b), "x");
  // Appending a child to its own parent moves it to the end.
  root->AppendChild(a);
  EXPECT_EQ(ChildNames(*root), "b,a");
}

TEST(HtmlNode, InsertBeforePlacesAtTheReferenceOrAppends) {
  auto root = Root();
  TOrvelHtmlNode* a = root->AppendChild(Element(*root, "a"));
  TOrvelHtmlNode* c = root->AppendChild(Element(*root, "c"));
  root->InsertBefore(Element(*root, "b"), c);
  EXPECT_EQ(ChildNames(*root), "a,b,c");
  TOrvelHtmlNode* stranger = Element(*root, "stranger");
  // A reference node that is not a child of root makes InsertBefore append, just as nullptr does.
  root->InsertBefore(Element(*root, "d"), stranger);
  root->InsertBefore(Element(*root, "e"), nullptr);
  EXPECT_EQ(ChildNames(*root), "a,b,c,d,e");
  // An attached node moves before its own next sibling and before itself without loss.
  root->InsertBefore(c, a);
  EXPECT_EQ(ChildNames(*root), "c,a,b,d,e");
  root->InsertBefore(c, c);
  EXPECT_EQ(ChildNames(*root), "c,a,b,d,e");
}

TEST(HtmlNode, RemoveChildDetachesTheNode) {
  auto root = Root();
  TOrvelHtmlNode* a = root->AppendChild(Element(*root, "a"));
  root->AppendChild(Element(*root, "b"));
  EXPECT_EQ(root->RemoveChild(a), a);
  EXPECT_EQ(a->Parent, nullptr);
  EXPECT_EQ(ChildNames(*root), "b");
  // A node that is not a child is left alone.
  TOrvelHtmlNode* other = Element(*root, "other");
  TOrvelHtmlNode* y = other->AppendChild(Element(*root, "y"));
  // A node that is not a child gives nullptr back and keeps its own parent.
  EXPECT_EQ(root->RemoveChild(y), nullptr);
  EXPECT_EQ(y->Parent, other);
  // A detached node can be added again.
  other->AppendChild(a);
  EXPECT_EQ(ChildNames(*other), "y,a");
}

TEST(HtmlNode, ANodeCannotMoveToAnotherTree) {
  auto root = Root();
  auto stranger = Root();
  TOrvelHtmlNode* child = stranger->AppendChild(Element(*stranger, "child"));
  // All three calls throw before changing anything, so root stays empty and child keeps its
  // parent.
  EXPECT_THROW(root->AppendChild(child), std::logic_error);
  EXPECT_THROW(root->InsertBefore(child, nullptr), std::logic_error);
  EXPECT_THROW(root->TakeChildren(stranger.get()), std::logic_error);
  EXPECT_TRUE(root->Children.empty());
  EXPECT_EQ(child->Parent, stranger.get());
}

TEST(HtmlNode, TakeChildrenMovesAllInOrder) {
  auto root = Root();
  TOrvelHtmlNode* other = Element(*root, "other");
  root->AppendChild(Element(*root, "a"));
  other->AppendChild(Element(*root, "b"));
  other->AppendChild(Element(*root, "c"));
  root->TakeChildren(other);
  EXPECT_EQ(ChildNames(*root), "a,b,c");
  EXPECT_TRUE(other->Children.empty());
  // Taking from itself or from nullptr does nothing.
  root->TakeChildren(root.get());
  root->TakeChildren(nullptr);
  EXPECT_EQ(ChildNames(*root), "a,b,c");
}

// The first attribute with the exact name wins, and case matters. A missing name gives an empty
// string.
TEST(HtmlNode, AttributesMatchExactlyAndTheFirstWins) {
  auto node = Root();
  node->Attributes = {{"id", "first"}, {"class", "c"}, {"id", "second"}};
  EXPECT_EQ(node->GetAttribute("id"), "first");
  EXPECT_TRUE(node->HasAttribute("class"));
  EXPECT_EQ(node->GetAttribute("ID"), "");
  EXPECT_FALSE(node->HasAttribute("Class"));
  EXPECT_EQ(node->GetAttribute("missing"), "");
}

TEST(HtmlNode, CloneShallowCopiesAttributesButNotChildren) {
  auto root = Root();
  TOrvelHtmlNode* b = root->AppendChild(Element(*root, "b"));
  b->Namespace = TOrvelHtmlNamespace::nsSvg;
  b->Data = "data";
  b->QuirksMode = 1;
  b->Attributes = {{"x", "1"}, {"y", "2"}, {"z", "3"}};
  b->AppendChild(Element(*root, "i"));
  b->AppendChild(Element(*root, "u"));
  // The clone copies kind, name, data, namespace and attributes in order. It has no parent or
  // children, and QuirksMode goes back to 0.
  const TOrvelHtmlNode* clone = b->CloneShallow();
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
  auto root = Root();
  TOrvelHtmlNode* tip = root.get();
  // AppendChild returns the new child, so tip walks one level down each time, building a chain
  // 200000 levels deep.
  for (int i = 0; i < 200000; ++i) tip = tip->AppendChild(Element(*root, "div"));
  tip->Data = std::string(100, 'x');  // something of its own to free at the bottom
  root.reset();                       // a recursive destructor would overflow the stack here
  SUCCEED();
}

// Only A to Z are folded to a to z. "[" and "{", and "@" and "`", also differ by 0x20 but must not
// match, and neither must the two-byte UTF-8 letters.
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
