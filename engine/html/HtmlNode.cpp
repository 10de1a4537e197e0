#include "engine/html/HtmlNode.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <stdexcept>

#include "engine/base/StrUtils.h"

namespace orvel {

// The storage of one tree's nodes: blocks of slots, filled in order and never moved, so node
// addresses stay valid until the root frees the whole tree; and the memory of their texts and
// child lists, handed out in order and given back all at once with the tree.
class TOrvelHtmlNodeArena {
 public:
  std::pmr::monotonic_buffer_resource Memory;

  TOrvelHtmlNodeArena() = default;
  TOrvelHtmlNodeArena(const TOrvelHtmlNodeArena&) = delete;
  TOrvelHtmlNodeArena& operator=(const TOrvelHtmlNodeArena&) = delete;
  ~TOrvelHtmlNodeArena() {
    // No node frees another, so each is destroyed on its own, in a flat loop. A node's text and
    // child list live in Memory, which goes as a whole; only its attributes' names and values come
    // from the general heap, so a node without attributes needs no destruction of its own.
    for (size_t block = 0; block < Blocks.size(); ++block) {
      const size_t used = block + 1 == Blocks.size() ? UsedInLastBlock : kBlockNodes;
      for (size_t i = 0; i < used; ++i) {
        TOrvelHtmlNode& node = Blocks[block][i].Node;
        if (!node.Attributes.empty()) node.~TOrvelHtmlNode();
      }
    }
  }

  TOrvelHtmlNode* New(TOrvelHtmlNodeKind kind) {
    if (UsedInLastBlock == kBlockNodes) AddBlock();
    TOrvelHtmlNode* node = new (&LastBlock[UsedInLastBlock].Node) TOrvelHtmlNode(kind, this);
    ++UsedInLastBlock;
    return node;
  }

 private:
  static constexpr size_t kBlockNodes = 128;
  // Raw room for one node; the arena constructs and destroys the node in it.
  union TSlot {
    TSlot() {}
    ~TSlot() {}
    TOrvelHtmlNode Node;
  };
  // Out of line, so that making a node in a block with room saves no registers.
  [[gnu::noinline]] void AddBlock() {
    Blocks.push_back(std::make_unique<TSlot[]>(kBlockNodes));
    LastBlock = Blocks.back().get();
    UsedInLastBlock = 0;
  }

  std::vector<std::unique_ptr<TSlot[]>> Blocks;
  TSlot* LastBlock = nullptr;  // Blocks.back(), owned by Blocks
  size_t UsedInLastBlock = kBlockNodes;
};

namespace {

// Searched from the back: the tree builder inserts before and removes nodes it has just made (a
// table that gets fostered content, a formatting element the adoption agency moves), so a
// search from the front would make long pages quadratic.
auto FindChild(std::pmr::vector<TOrvelHtmlNode*>& children, const TOrvelHtmlNode* node) {
  auto found = std::find(children.rbegin(), children.rend(), node);
  return found == children.rend() ? children.end() : std::prev(found.base());
}

}  // namespace

std::unique_ptr<TOrvelHtmlNode> TOrvelHtmlNode::CreateRoot(TOrvelHtmlNodeKind kind) {
  auto arena = std::make_unique<TOrvelHtmlNodeArena>();
  std::unique_ptr<TOrvelHtmlNode> root(new TOrvelHtmlNode(kind, arena.get()));
  root->OwnedArena = std::move(arena);
  return root;
}

TOrvelHtmlNode::TOrvelHtmlNode(TOrvelHtmlNodeKind kind, TOrvelHtmlNodeArena* arena)
    : Kind(kind), Data(&arena->Memory), Attributes(&arena->Memory), Children(&arena->Memory), Arena(arena) {}

TOrvelHtmlNode::~TOrvelHtmlNode() = default;

TOrvelHtmlNode* TOrvelHtmlNode::NewNode(TOrvelHtmlNodeKind kind) const { return Arena->New(kind); }

void TOrvelHtmlNode::Adopt(TOrvelHtmlNode* child) const {
  if (child->Arena != Arena) throw std::logic_error("an HTML node cannot move to another tree");
  if (child->Parent != nullptr) child->Parent->RemoveChild(child);
}

TOrvelHtmlNode* TOrvelHtmlNode::AppendChild(TOrvelHtmlNode* child) {
  // A new node into a list with room, the tree builder's usual case, takes no call and saves no
  // registers; the rest goes the long way.
  if (child->Parent != nullptr || child->Arena != Arena || Children.size() == Children.capacity())
    return AppendChildAnyCase(child);
  child->Parent = this;
  Children.push_back(child);
  return child;
}

TOrvelHtmlNode* TOrvelHtmlNode::AppendChildAnyCase(TOrvelHtmlNode* child) {
  Adopt(child);
  child->Parent = this;
  // Room for a few children at once: most elements have some, and the tree's storage never
  // takes back the smaller lists that growing one by one would leave behind.
  if (Children.capacity() == 0) Children.reserve(4);
  Children.push_back(child);
  return child;
}

TOrvelHtmlNode* TOrvelHtmlNode::InsertBefore(TOrvelHtmlNode* child, const TOrvelHtmlNode* reference) {
  // Inserting a node before itself leaves it where it is, as removing it first would lose the place.
  if (child == reference && child->Parent == this) return child;
  if (reference == nullptr) return AppendChild(child);
  Adopt(child);
  child->Parent = this;
  Children.insert(FindChild(Children, reference), child);
  return child;
}

TOrvelHtmlNode* TOrvelHtmlNode::RemoveChild(TOrvelHtmlNode* child) {
  auto at = FindChild(Children, child);
  if (at == Children.end()) return nullptr;
  Children.erase(at);
  child->Parent = nullptr;
  return child;
}

void TOrvelHtmlNode::TakeChildren(TOrvelHtmlNode* other) {
  if (other == nullptr || other == this) return;
  if (other->Arena != Arena) throw std::logic_error("an HTML node cannot move to another tree");
  for (TOrvelHtmlNode* child : other->Children) child->Parent = this;
  Children.insert(Children.end(), other->Children.begin(), other->Children.end());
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

TOrvelHtmlNode* TOrvelHtmlNode::CloneShallow() const {
  TOrvelHtmlNode* clone = NewNode(Kind);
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
