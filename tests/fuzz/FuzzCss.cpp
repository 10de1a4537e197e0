// CSS: every style sheet and style attribute takes this road through the public entry points:
// the tokenizer, the rule parser and the declaration parser.
#include <string_view>

#include "engine/css/CssParser.h"
#include "tests/fuzz/FuzzTarget.h"

namespace korvane::fuzz {
const std::vector<TSeedSource> kSeedSources = {
    {TSeedRoot::TestData, "css-parsing-tests", ".json", TSeedFormat::CssParsingTests},
};
}  // namespace korvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // As a style sheet: the rules, then the declarations and nested rules of every block.
  for (const auto& rule : orvel::ParseCssRules(orvel::TokenizeCss(text), true)) {
    orvel::TOrvelCssRawDeclarationList declarations;
    orvel::TOrvelCssRawRuleList nested;
    orvel::ParseCssDeclarations(rule->Block.Children(), declarations, nested);  // none without a block
  }
  // As a style attribute.
  orvel::TOrvelCssRawDeclarationList declarations;
  orvel::TOrvelCssRawRuleList nested;
  orvel::ParseCssDeclarations(orvel::TokenizeCss(text), declarations, nested);
  return 0;
}
