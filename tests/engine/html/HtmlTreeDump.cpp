/*
 * Turns a parsed node tree into the html5lib text form, and measures how deep the tree goes.
 * DumpHtmlTree walks the document's children depth-first and in order, using an explicit stack of
 * frames. It writes each element with its attributes sorted, each run of neighbouring text-like
 * nodes as a single quoted line, and each comment; nodes of any other kind produce no line.
 * HtmlTreeDepth walks the same children links to find the deepest level.
 */
#include "tests/engine/html/HtmlTreeDump.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace orvel {
namespace {

// Writes "| " plus two blanks per level, so depth 2 gives "| " followed by four blanks before the
// text.
void AppendLine(std::string& out, int depth, const std::string& text) {
  out += "| ";
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += text;
  out += '\n';
}

// Text, white space and CDATA nodes all count as text, so neighbours of these kinds merge into one
// line.
bool IsTextLike(const TOrvelHtmlNode& node) {
  return node.Kind == TOrvelHtmlNodeKind::nkText || node.Kind == TOrvelHtmlNodeKind::nkWhitespace ||
         node.Kind == TOrvelHtmlNodeKind::nkCData;
}

}  // namespace

std::string DumpHtmlTree(const TOrvelHtmlNode& document) {
  std::string out;
  // An explicit stack of (parent, next child index, depth), so deep trees need no deep recursion.
  struct TFrame {
    const TOrvelHtmlNode* Parent;
    size_t Next;
    int Depth;
  };
  // The document node itself writes no line; its children are at depth 0.
  std::vector<TFrame> stack{{&document, 0, 0}};
  while (!stack.empty()) {
    // The frame reference is used only before the push_back below, because that push can move the
    // stack.
    TFrame& frame = stack.back();
    if (frame.Next >= frame.Parent->Children.size()) {
      stack.pop_back();
      continue;
    }
    // Next is advanced before the child's frame is pushed, so that returning to this frame resumes
    // at the following sibling.
    const TOrvelHtmlNode& child = *frame.Parent->Children[frame.Next++];
    const int depth = frame.Depth;
    if (child.Kind == TOrvelHtmlNodeKind::nkElement) {
      std::string prefix;
      if (child.Namespace == TOrvelHtmlNamespace::nsSvg) prefix = "svg ";
      if (child.Namespace == TOrvelHtmlNamespace::nsMathML) prefix = "math ";
      AppendLine(out, depth, "<" + prefix + std::string(child.Name) + ">");
      std::vector<std::string> attributes;
      for (const TOrvelHtmlAttribute& attribute : child.Attributes)
        attributes.push_back(attribute.Name + "=\"" + attribute.Value + "\"");
      // The attributes are sorted by their whole name="value" text.
      std::sort(attributes.begin(), attributes.end());
      for (const std::string& attribute : attributes) AppendLine(out, depth + 1, attribute);
      stack.push_back({&child, 0, depth + 1});
    } else if (IsTextLike(child)) {
      std::string text(child.Data);
      const auto& siblings = frame.Parent->Children;
      while (frame.Next < siblings.size() && IsTextLike(*siblings[frame.Next])) text += siblings[frame.Next++]->Data;
      AppendLine(out, depth, "\"" + text + "\"");
    } else if (child.Kind == TOrvelHtmlNodeKind::nkComment) {
      AppendLine(out, depth, "<!-- " + std::string(child.Data) + " -->");
    }
  }
  return out;
}

// The document is at depth 0 and its children at 1. The result is the largest depth pushed, and 0
// for a document with no children.
int HtmlTreeDepth(const TOrvelHtmlNode& document) {
  int deepest = 0;
  std::vector<std::pair<const TOrvelHtmlNode*, int>> pending{{&document, 0}};
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    for (const TOrvelHtmlNode* child : node->Children) pending.push_back({child, depth + 1});
  }
  return deepest;
}

}  // namespace orvel
