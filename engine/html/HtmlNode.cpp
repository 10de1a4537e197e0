#include "engine/html/HtmlNode.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "engine/base/StrUtils.h"

namespace orvel {

namespace {

// Searched from the back: the tree builder inserts before and removes nodes it has just made (a
// table that gets fostered content, a formatting element the adoption agency moves), so a
// search from the front would make long pages quadratic.
auto FindChild(std::vector<std::unique_ptr<TOrvelHtmlNode>>& children, const TOrvelHtmlNode* node) {
  auto found = std::find_if(children.rbegin(), children.rend(),
                            [node](const std::unique_ptr<TOrvelHtmlNode>& child) { return child.get() == node; });
  return found == children.rend() ? children.end() : std::prev(found.base());
}

}  // namespace

TOrvelHtmlNode::~TOrvelHtmlNode() {
  // Take the grandchildren out of each child before the child dies, so no destructor ever
  // has more than one level below it.
  std::vector<std::unique_ptr<TOrvelHtmlNode>> pending = std::move(Children);
  while (!pending.empty()) {
    std::unique_ptr<TOrvelHtmlNode> node = std::move(pending.back());
    pending.pop_back();
    for (std::unique_ptr<TOrvelHtmlNode>& child : node->Children) pending.push_back(std::move(child));
    node->Children.clear();
  }
}

std::unique_ptr<TOrvelHtmlNode> TOrvelHtmlNode::Detach(TOrvelHtmlNode& child) {
  TOrvelHtmlNode* parent = child.Parent;
  if (parent == nullptr) throw std::logic_error("a detached HTML node has no owner to take it from");
  std::unique_ptr<TOrvelHtmlNode> owned = parent->RemoveChild(child);
  if (!owned) throw std::logic_error("an HTML node is missing from its parent's children");
  return owned;
}

TOrvelHtmlNode* TOrvelHtmlNode::AppendChild(std::unique_ptr<TOrvelHtmlNode> child) {
  return InsertBefore(std::move(child), nullptr);
}

TOrvelHtmlNode* TOrvelHtmlNode::AppendChild(TOrvelHtmlNode& child) { return InsertBefore(Detach(child), nullptr); }

TOrvelHtmlNode* TOrvelHtmlNode::InsertBefore(std::unique_ptr<TOrvelHtmlNode> child, const TOrvelHtmlNode* reference) {
  if (!child) return nullptr;
  // A unique_ptr holder owns the node, so it cannot also sit in a parent's list.
  if (child->Parent != nullptr) throw std::logic_error("an HTML node handed over as owned still has a parent");
  TOrvelHtmlNode* node = child.get();
  node->Parent = this;
  auto at = reference != nullptr ? FindChild(Children, reference) : Children.end();
  Children.insert(at, std::move(child));
  return node;
}

TOrvelHtmlNode* TOrvelHtmlNode::InsertBefore(TOrvelHtmlNode& child, const TOrvelHtmlNode* reference) {
  // Inserting a node before itself leaves it where it is, as removing it first would lose the place.
  if (&child == reference && child.Parent == this) return &child;
  return InsertBefore(Detach(child), reference);
}

std::unique_ptr<TOrvelHtmlNode> TOrvelHtmlNode::RemoveChild(TOrvelHtmlNode& child) {
  auto at = FindChild(Children, &child);
  if (at == Children.end()) return nullptr;
  std::unique_ptr<TOrvelHtmlNode> owned = std::move(*at);
  Children.erase(at);
  owned->Parent = nullptr;
  return owned;
}

void TOrvelHtmlNode::TakeChildren(TOrvelHtmlNode* other) {
  if (other == nullptr || other == this) return;
  Children.reserve(Children.size() + other->Children.size());
  for (std::unique_ptr<TOrvelHtmlNode>& child : other->Children) {
    child->Parent = this;
    Children.push_back(std::move(child));
  }
  other->Children.clear();
}

std::string TOrvelHtmlNode::GetAttribute(std::string_view name) const {
  for (const TOrvelHtmlAttribute& attribute : Attributes) {
    if (attribute.Name == name) return attribute.Value;
  }
  return {};
}

bool TOrvelHtmlNode::HasAttribute(std::string_view name) const {
  return std::any_of(Attributes.begin(), Attributes.end(),
                     [name](const TOrvelHtmlAttribute& attribute) { return attribute.Name == name; });
}

std::unique_ptr<TOrvelHtmlNode> TOrvelHtmlNode::CloneShallow() const {
  auto clone = std::make_unique<TOrvelHtmlNode>(Kind);
  clone->Name = Name;
  clone->Data = Data;
  clone->Namespace = Namespace;
  clone->Attributes = Attributes;
  return clone;
}

bool SameTextAscii(std::string_view a, std::string_view b) { return AsciiSameText(a, b); }

bool StringInList(std::string_view s, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

std::string LowerCaseAscii(std::string_view s) { return AsciiLowerCase(s); }

}  // namespace orvel
