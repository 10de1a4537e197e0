/*
 * Turns a token span into one space-separated line of text, so expected token sequences can be
 * written as plain strings and printed when an assertion fails. Function values and blocks recurse
 * into their children, so nesting shows up as brackets inside the line.
 */
#pragma once
// Readable dumps of token lists, so a failing test shows what it got.
#include "engine/css/CssTokenizer.h"

#include <string>

namespace orvel {

// One entry per token: "ident(a)", "ws", "delim(+)", "dim(12 px)", "fn(url)[...]", "{}[...]".
inline std::string DumpTokens(TOrvelCssTokenSpan tokens) {
  std::string text;
  for (const TOrvelCssToken token : tokens) {
    // The separator goes only between entries, so an empty span gives an empty string and a nested
    // empty block prints as "[]" or "{}".
    if (!text.empty()) text += ' ';
    const std::string value(token.Value());
    switch (token.Kind()) {
      case ctkIdent:
        text += "ident(" + value + ")";
        break;
      case ctkFunction:
        text += "function(" + value + ")";
        break;
      case ctkAtKeyword:
        text += "at(" + value + ")";
        break;
      case ctkHash:
        text += std::string(token.IsIdHash() ? "id-hash(" : "hash(") + value + ")";
        break;
      case ctkString:
        text += "string(" + value + ")";
        break;
      case ctkBadString:
        text += "bad-string";
        break;
      case ctkUrl:
        text += "url(" + value + ")";
        break;
      case ctkBadUrl:
        text += "bad-url";
        break;
      case ctkNumber:
        // std::to_string prints six decimals, so the number 1 becomes "number(1.000000)" and 50%
        // becomes "percentage(50.000000)". The expected strings in the tests are written in that
        // form.
        text += "number(" + std::to_string(token.Number()) + ")";
        break;
      case ctkPercentage:
        text += "percentage(" + std::to_string(token.Number()) + ")";
        break;
      case ctkDimension:
        text += "dimension(" + std::to_string(token.Number()) + " " + value + ")";
        break;
      case ctkWhitespace:
        text += "ws";
        break;
      case ctkCdo:
        text += "cdo";
        break;
      case ctkCdc:
        text += "cdc";
        break;
      case ctkFunctionValue:
        // A function value, unlike a bare ctkFunction token, carries its arguments as children. It
        // prints as its name followed by those arguments in parentheses, for example "e(ident(f)
        // ident(g))".
        text += value + "(" + DumpTokens(token.Children()) + ")";
        break;
      case ctkParenBlock:
        text += "(" + DumpTokens(token.Children()) + ")";
        break;
      case ctkBracketBlock:
        text += "[" + DumpTokens(token.Children()) + "]";
        break;
      case ctkBraceBlock:
        text += "{" + DumpTokens(token.Children()) + "}";
        break;
      default:
        // Any other kind is printed as a delimiter whose kind value is the character itself. For
        // example, a token appended with kind ',' prints as "delim(,)".
        text += "delim(" + std::string(1, static_cast<char>(token.Kind())) + ")";
        break;
    }
  }
  return text;
}

}  // namespace orvel
