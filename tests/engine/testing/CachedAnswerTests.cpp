// Pages whose shared computed values once read inputs their sharing key did not hold: each is run
// through the differential check (engine/testing/DifferentialCheck.h), which compares the page
// with the caches on against the same page with them off and against a fresh page in the same
// state, after changes and hovers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/dom/Document.h"
#include "engine/dom/Element.h"
#include "engine/testing/DifferentialCheck.h"
#include "engine/testing/TestContainer.h"

namespace orvel {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

// The element with the id clicked, as the view offers a click.
void Click(TOrvelDocument& document, const char* id) { document.GetElementById(id)->OnClick(); }

TEST(CachedAnswers, SharedValuesHoldEveryInputTheirComputationReads) {
  struct TCase {
    const char* Name;
    const char* Html;
    std::function<void(TOrvelDocument&)> Change;  // a change after loading; none when empty
  };
  const TCase cases[] = {
      {"custom properties of the parents (inline)",
       "<style>i{display:block;height:5px;width:var(--w)}</style>"
       "<div style='--w:100px'><i id=x></i></div><div style='--w:200px'><i id=y></i></div>", nullptr},
      {"custom properties of the grandparents (rules)",
       "<style>.a{--w:100px} .b{--w:200px} i{display:block;height:5px;width:var(--w)}</style>"
       "<div class=a><b><i id=x></i></b></div><div class=b><b><i id=y></i></b></div>", nullptr},
      {"a custom property that only a hover changes",
       "<style>div:hover{--w:300px} i{display:block;height:5px;width:var(--w,100px)}</style>"
       "<div id=d><i id=x></i></div><div><i id=y></i></div>", nullptr},
      {"container-query units measuring the grandparents",
       "<style>p{font-size:10cqw}</style>"
       "<div style='width:300px'><b><p id=x>x</p></b></div><div style='width:600px'><b><p id=y>y</p></b></div>", nullptr},
      {"a text field and a plain input under one tag",
       "<style>input{display:inline}</style>"
       "<p><input id=i1><input id=i2 type=range></p><p><input id=i3 type=range><input id=i4></p>", nullptr},
      {"viewport units after the view was resized",
       "<style>p{width:50vw;height:5px}</style><div><p id=p></p></div><span id=s>x</span>",
       [](TOrvelDocument& document) {
         static_cast<TOrvelTestContainer*>(document.GetContainer())->SetViewport(600, 600);
         document.SetElementText(document.GetElementById("s"), "y");
       }},
      {"a closed details element that opens",
       "<style>summary + p{color:red} p:nth-child(3){color:blue}</style>"
       "<details><summary id=s>S</summary> <p id=p>x</p></details>",
       [](TOrvelDocument& document) { Click(document, "s"); }},
      {"a details element that closes",
       "<style>summary + p{color:red} p:nth-child(3){color:blue}</style>"
       "<details open><summary id=s>S</summary> <p id=p>x <b>y</b></p></details>",
       [](TOrvelDocument& document) { Click(document, "s"); }},
      {"a hover around the hidden content of a closed details element",
       "<style>details:hover p{color:red} summary + p{margin:3px}</style>"
       "<details><summary>S</summary> <p id=p>x</p></details>", nullptr},
  };
  for (const TCase& c : cases) {
    TOrvelCheckPage page{c.Name, std::string("<!DOCTYPE html>") + c.Html, nullptr, {}};
    if (c.Change) page.Changes.push_back(c.Change);
    const TOrvelCheckResult result = CheckPage(page);
    EXPECT_TRUE(result.Differences.empty()) << c.Name << Joined(result.Differences);
  }
}

}  // namespace
}  // namespace orvel
