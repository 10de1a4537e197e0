#pragma once
// The html5lib text form of a node tree, shared by the tree builder's tests.
#include <string>

#include "engine/html/HtmlNode.h"

namespace orvel {

// One line per node ("| " and two blanks per level): elements as <name> (with "svg " or "math "
// before foreign names) followed by their attributes sorted by name, text in double quotes (a CDATA
// section joined to neighbouring text), comments as <!-- data -->.
std::string DumpHtmlTree(const TOrvelHtmlNode& document);

// The greatest number of ancestors any node has below the document node.
int HtmlTreeDepth(const TOrvelHtmlNode& document);

}  // namespace orvel
