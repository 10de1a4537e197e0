#include "engine/html/HtmlTreeBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/StringId.h"
#include "engine/html/HtmlTreeBuilderNames.h"
#include "tests/engine/html/HtmlTreeDump.h"

namespace orvel {
namespace {

std::string Tree(std::string_view html) { return DumpHtmlTree(*ParseHtml(html)); }

struct TCase {
  std::string_view Input;
  std::string_view Expected;
};

void ExpectTrees(std::initializer_list<TCase> cases) {
  for (const TCase& c : cases) EXPECT_EQ(Tree(c.Input), c.Expected) << "input: " << c.Input;
}

std::string Repeat(std::string_view unit, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

// Every node below the document, parents first.
std::vector<const TOrvelHtmlNode*> AllNodes(const TOrvelHtmlNode& document) {
  std::vector<const TOrvelHtmlNode*> nodes;
  std::vector<const TOrvelHtmlNode*> pending{&document};
  while (!pending.empty()) {
    const TOrvelHtmlNode* node = pending.back();
    pending.pop_back();
    if (node != &document) nodes.push_back(node);
    for (const auto& child : node->Children) pending.push_back(&*child);
  }
  return nodes;
}

const TOrvelHtmlNode* FindElement(const TOrvelHtmlNode& document, std::string_view name) {
  for (const TOrvelHtmlNode* node : AllNodes(document))
    if (node->Kind == TOrvelHtmlNodeKind::nkElement && node->Name == name) return node;
  return nullptr;
}

// The names of the html element's children, or "(no html)".
std::string RootChildren(const TOrvelHtmlNode& document) {
  for (const auto& top : document.Children) {
    if (top->Kind != TOrvelHtmlNodeKind::nkElement || top->Name != "html") continue;
    std::string names;
    for (const auto& child : top->Children)
      if (child->Kind == TOrvelHtmlNodeKind::nkElement) names += (names.empty() ? "" : ",") + std::string(child->Name);
    return names;
  }
  return "(no html)";
}

// The tree is one whole: html holds head and body, every child names its parent, and no node is
// deeper than the open-element limit allows.
void ExpectSoundTree(const TOrvelHtmlNode& document, const std::string& label) {
  EXPECT_EQ(RootChildren(document), "head,body") << label;
  for (const TOrvelHtmlNode* node : AllNodes(document))
    for (const auto& child : node->Children) ASSERT_EQ(child->Parent, node) << label;
  EXPECT_LE(HtmlTreeDepth(document), static_cast<int>(TOrvelTreeBuilder::kMaxOpenElements) + 2) << label;
}

TEST(HtmlTreeBuilder, TagNamesKeepTheirIds) {
  // Every predefined name finds its own id, and names that share a known name's first eight
  // bytes, its length or its ending stay apart from it.
  for (int32_t id = 0; id < kPredefinedNameCount; ++id)
    EXPECT_EQ(html_names::TagNameId(html_names::TagName(id)), id) << html_names::TagName(id);
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {"blockquote", "blockquotx"},
      {"annotation-xml", "annotation-xmm"},
      {"fecomponenttransfer", "fecomposite"},
      {"p", "q"},
      {"tr", "trr"},
      {"section", "sectio"},
  };
  for (auto [known, other] : pairs) {
    const int32_t id = html_names::TagNameId(known);
    EXPECT_EQ(html_names::TagName(id), known);
    EXPECT_NE(html_names::TagNameId(other), id) << other;
    EXPECT_EQ(html_names::TagName(html_names::TagNameId(other)), other);
  }
}

TEST(HtmlTreeBuilder, DocumentShapeAndQuirksMode) {
  struct TQuirks {
    std::string_view Input;
    int Quirks;
  };
  const TQuirks cases[] = {
      {"", 1},
      {"<!DOCTYPE html>", 0},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", 1},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">", 2},
      {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" \"x\">", 2},
      {"<!DOCTYPE svg>", 1},
      {"x", 1},
  };
  for (const TQuirks& c : cases) {
    auto document = ParseHtml(c.Input);
    EXPECT_EQ(document->QuirksMode, c.Quirks) << "input: " << c.Input;
    EXPECT_EQ(DumpHtmlTree(*document).rfind("| <html>\n|   <head>\n", 0), 0u) << "input: " << c.Input;
  }
  EXPECT_EQ(Tree(""), "| <html>\n|   <head>\n|   <body>\n");
  EXPECT_EQ(Tree("x"), "| <html>\n|   <head>\n|   <body>\n|     \"x\"\n");
}

TEST(HtmlTreeBuilder, TextNodes) {
  // A comment splits text; an ignored end tag does not.
  auto split = ParseHtml("<body>a<!--c-->b</span>c");
  const TOrvelHtmlNode& body = *split->Children[0]->Children[1];
  ASSERT_EQ(body.Children.size(), 3u);
  EXPECT_EQ(body.Children[0]->Data, "a");
  EXPECT_EQ(body.Children[2]->Data, "bc");
  // White space becomes a white-space node, and turns into text once a letter joins it.
  auto blank = ParseHtml("<body><div> \n</span></div>");
  const TOrvelHtmlNode& div = *blank->Children[0]->Children[1]->Children[0];
  ASSERT_EQ(div.Children.size(), 1u);
  EXPECT_EQ(div.Children[0]->Kind, TOrvelHtmlNodeKind::nkWhitespace);
  auto joined = ParseHtml("<body><div> \n</span>x</div>");
  const TOrvelHtmlNode& div2 = *joined->Children[0]->Children[1]->Children[0];
  ASSERT_EQ(div2.Children.size(), 1u);
  EXPECT_EQ(div2.Children[0]->Kind, TOrvelHtmlNodeKind::nkText);
  EXPECT_EQ(div2.Children[0]->Data, " \nx");
}

TEST(HtmlTreeBuilder, LineFeedAfterStartTag) {
  ExpectTrees({
      {"<textarea>\nab</textarea>", "| <html>\n|   <head>\n|   <body>\n|     <textarea>\n|       \"ab\"\n"},
      // The line feed after some text stays (the flag ends with the first character).
      {"<textarea>a\nb</textarea>", "| <html>\n|   <head>\n|   <body>\n|     <textarea>\n|       \"a\nb\"\n"},
      {"<pre>\n\nx</pre>", "| <html>\n|   <head>\n|   <body>\n|     <pre>\n|       \"\nx\"\n"},
      {"<listing>\nx</listing>", "| <html>\n|   <head>\n|   <body>\n|     <listing>\n|       \"x\"\n"},
      {"<pre>a\nb</pre>", "| <html>\n|   <head>\n|   <body>\n|     <pre>\n|       \"a\nb\"\n"},
  });
}

TEST(HtmlTreeBuilder, RunsOfTextAreHandledAsTheirCharactersOneByOne) {
  ExpectTrees({
      // The frameset modes keep only the white space, also between other characters of one run.
      {"<frameset> a <frame> b </frameset> c </html> d ",
       "| <html>\n|   <head>\n|   <frameset>\n|     \"  \"\n|     <frame>\n|     \"  \"\n|   \"    \"\n"},
      // A column group that is not the current node ignores the letters, not the blanks between.
      {"<template><col> a b <col>c",
       "| <html>\n|   <head>\n|     <template>\n|       <col>\n|       \"   \"\n|       <col>\n"},
      // Leading white space is dropped or inserted by the mode it meets; the rest goes on.
      {"<html> \n <head> <title>t</title> x",
       "| <html>\n|   <head>\n|     \" \"\n|     <title>\n|       \"t\"\n|     \" \"\n|   <body>\n|     \"x\"\n"},
      {"<body></body> y z</html> w", "| <html>\n|   <head>\n|   <body>\n|     \" y z w\"\n"},
      // Only the line feed at the very start of a pre is dropped.
      {"<pre>\n x</pre>", "| <html>\n|   <head>\n|   <body>\n|     <pre>\n|       \" x\"\n"},
  });
}

TEST(HtmlTreeBuilder, TextContentOfRawTextElements) {
  ExpectTrees({
      {"<title>a&amp;b</title><style>a&amp;b</style>",
       "| <html>\n|   <head>\n|     <title>\n|       \"a&b\"\n|     <style>\n|       \"a&amp;b\"\n|   <body>\n"},
  });
}

TEST(HtmlTreeBuilder, BodyAndTables) {
  ExpectTrees({
      {"<body a=1><body a=2 b=3>", "| <html>\n|   <head>\n|   <body>\n|     a=\"1\"\n|     b=\"3\"\n"},
      {"<table>x<tr> </table>",
       "| <html>\n|   <head>\n|   <body>\n|     \"x\"\n|     <table>\n|       <tbody>\n|         <tr>\n|           \" "
       "\"\n"},
      {"<table><td>",
       "| <html>\n|   <head>\n|   <body>\n|     <table>\n|       <tbody>\n|         <tr>\n|           <td>\n"},
      {"<select><hr><option>", "| <html>\n|   <head>\n|   <body>\n|     <select>\n|       <option>\n"},
      {"<body></p>", "| <html>\n|   <head>\n|   <body>\n|     <p>\n"},
  });
}

TEST(HtmlTreeBuilder, FormattingElements) {
  ExpectTrees({
      // Three equal entries stay in the list; a fourth pushes out the earliest.
      {"<p><b><b><b><b>x</p>y",
       "| <html>\n|   <head>\n|   <body>\n|     <p>\n|       <b>\n|         <b>\n|           <b>\n|             <b>\n"
       "|               \"x\"\n|     <b>\n|       <b>\n|         <b>\n|           \"y\"\n"},
      {"<a><b>1<div>2</a>3",
       "| <html>\n|   <head>\n|   <body>\n|     <a>\n|       <b>\n|         \"1\"\n|     <b>\n|       <div>\n"
       "|         <a>\n|           \"2\"\n|         \"3\"\n"},
      // More than three formatting elements between the formatting element and the furthest block.
      {"<a><b><big><em><strong><div>X</a>",
       "| <html>\n|   <head>\n|   <body>\n|     <a>\n|       <b>\n|         <big>\n|           <em>\n|             "
       "<strong>\n"
       "|     <big>\n|       <em>\n|         <strong>\n|           <div>\n|             <a>\n|               \"X\"\n"},
  });
}

TEST(HtmlTreeBuilder, AnEndTagWithoutFormattingEntryClosesItsElement) {
  // The fourth b fell out of the list; its end tag still closes it, so "y" lands in the body.
  ExpectTrees({
      {"<b><b><b><b>x</b></b></b></b>y",
       "| <html>\n|   <head>\n|   <body>\n|     <b>\n|       <b>\n|         <b>\n|           <b>\n"
       "|             \"x\"\n|     \"y\"\n"},
  });
}

TEST(HtmlTreeBuilder, ReconstructedFormattingInsideATableIsFostered) {
  ExpectTrees({
      {"<p><b>x</p><table><span>y",
       "| <html>\n|   <head>\n|   <body>\n|     <p>\n|       <b>\n|         \"x\"\n|     <b>\n|       <span>\n"
       "|         \"y\"\n|     <table>\n"},
  });
}

TEST(HtmlTreeBuilder, DeliberateDifferencesAroundNoscriptAndFosteredText) {
  ExpectTrees({
      // A comment in a noscript of the head goes into the noscript, as in the HTML standard.
      {"<head><noscript> <!--a--></noscript>",
       "| <html>\n|   <head>\n|     <noscript>\n|       \" \"\n|       <!-- a -->\n|   <body>\n"},
      // The noscript of the head has no rule of its own for an html start tag: the tag closes the
      // noscript before its attributes go to the html element, so the comment after it lands in the
      // head. The standard keeps the noscript open and puts the comment inside it.
      {"<head><noscript><!--a--><html lang=de><!--b--></noscript>",
       "| <html>\n|   lang=\"de\"\n|   <head>\n|     <noscript>\n|       <!-- a -->\n|     <!-- b -->\n"
       "|   <body>\n"},
      // Text placed in front of a table is not wrapped in the formatting elements that the
      // adoption agency closed: "4" follows the i directly, where the standard reopens the nobr
      // that the i end tag closed and puts "4" into a copy of it.
      {"<!DOCTYPE html><nobr>1<table><i>2<nobr>3</i>4</table>",
       "| <html>\n|   <head>\n|   <body>\n|     <nobr>\n|       \"1\"\n|       <i>\n|         \"2\"\n"
       "|         <nobr>\n|           \"3\"\n|       \"4\"\n|       <table>\n"},
      // Outside a table the text after the same steps is wrapped in the reopened nobr, as in the
      // standard (the nobr start tag's adoption agency also reopens the i around the inner nobr).
      {"<!DOCTYPE html><nobr>1<div><i>2<nobr>3</i>4",
       "| <html>\n|   <head>\n|   <body>\n|     <nobr>\n|       \"1\"\n|     <div>\n|       <nobr>\n"
       "|         <i>\n|           \"2\"\n|       <i>\n|         <nobr>\n|           \"3\"\n|       <nobr>\n"
       "|         \"4\"\n"},
  });
}

TEST(HtmlTreeBuilder, ForeignContent) {
  ExpectTrees({
      {"<svg viewbox=\"0 0 1 1\" zoomandpan=x xlink:href=u>",
       "| <html>\n|   <head>\n|   <body>\n|     <svg svg>\n|       viewBox=\"0 0 1 1\"\n|       xlink:href=\"u\"\n"
       "|       zoomandpan=\"x\"\n"},
      {"<math definitionurl=u>", "| <html>\n|   <head>\n|   <body>\n|     <math math>\n|       definitionURL=\"u\"\n"},
      {"<svg><g><p>x",
       "| <html>\n|   <head>\n|   <body>\n|     <svg svg>\n|       <svg g>\n|     <p>\n|       \"x\"\n"},
      {"<svg><font size=1>", "| <html>\n|   <head>\n|   <body>\n|     <svg svg>\n|     <font>\n|       size=\"1\"\n"},
      {"<svg><font>", "| <html>\n|   <head>\n|   <body>\n|     <svg svg>\n|       <svg font>\n"},
      {"<svg><foreignObject><div>x",
       "| <html>\n|   <head>\n|   <body>\n|     <svg svg>\n|       <svg foreignobject>\n|         <div>\n"
       "|           \"x\"\n"},
      {"<div><svg><g><g></div>x",
       "| <html>\n|   <head>\n|   <body>\n|     <div>\n|       <svg svg>\n"
       "|         <svg g>\n|           <svg g>\n|     \"x\"\n"},
      {"<svg><rect/><g>", "| <html>\n|   <head>\n|   <body>\n|     <svg svg>\n|       <svg rect>\n|       <svg g>\n"},
      {"<svg><rect><g>", "| <html>\n|   <head>\n|   <body>\n|     <svg svg>\n|       <svg rect>\n|         <svg g>\n"},
      {"<math><mi>x<b>y",
       "| <html>\n|   <head>\n|   <body>\n|     <math math>\n|       <math mi>\n|         \"x\"\n"
       "|         <b>\n|           \"y\"\n"},
      {"<svg><![CDATA[a<b]]></svg><![CDATA[c]]>",
       "| <html>\n|   <head>\n|   <body>\n|     <svg svg>\n|       \"a<b\"\n|     <!-- [CDATA[c]] -->\n"},
  });
}

TEST(HtmlTreeBuilder, CdataSectionIsOneNode) {
  auto document = ParseHtml("<svg><![CDATA[abc]]>");
  const TOrvelHtmlNode& svg = *document->Children[0]->Children[1]->Children[0];
  ASSERT_EQ(svg.Children.size(), 1u);
  EXPECT_EQ(svg.Children[0]->Kind, TOrvelHtmlNodeKind::nkCData);
  EXPECT_EQ(svg.Children[0]->Data, "abc");
}

TEST(HtmlTreeBuilder, DeepNestingStaysBounded) {
  const int count = 20000;  // far beyond the open-element limit
  const std::pair<std::string, std::string> patterns[] = {
      {"<div>", "div"}, {"<b>", "b"},      {"<table>", "table"},        {"<a><div>", "a div"},
      {"<svg>", "svg"}, {"<b><p>", "b p"}, {"<table><td>", "table td"}, {"<select><option>", "select option"},
  };
  for (const auto& [unit, name] : patterns) {
    std::string input;
    for (int i = 0; i < count; ++i) input += unit;
    input += "x";
    auto document = ParseHtml(input);
    EXPECT_LE(HtmlTreeDepth(*document), static_cast<int>(TOrvelTreeBuilder::kMaxOpenElements) + 2) << name;
  }
}

TEST(HtmlTreeBuilder, TheDepthLimitNeverClosesAnElementTheModesWaitFor) {
  // The limit once closed the select for the option, so the td emptied the whole stack looking
  // for it, and the b end tag read below the stack.
  const std::string tail = "<table><select><option><td><b><div></b>";
  ExpectSoundTree(*ParseHtml("<body>" + Repeat("<div>", 508) + tail), "508 divs, then " + tail);
  // One level higher the option meets the limit inside the select, which stays open around it.
  auto document = ParseHtml("<body>" + Repeat("<div>", 507) + tail);
  ExpectSoundTree(*document, "507 divs, then " + tail);
  const TOrvelHtmlNode* select = FindElement(*document, "select");
  ASSERT_NE(select, nullptr);
  ASSERT_EQ(select->Children.size(), 1u);
  EXPECT_EQ(select->Children[0]->Name, "option");

  // Every element that a mode, a marker or the template modes keep track of, met at the limit.
  const std::string_view tails[] = {
      "<table><select><option><td><b><div></b>x",
      "<table><td><table><td><b><div></b>x</table>y",
      "<table><tr><td><select><td><b><div></b>x",
      "<table><caption><b><div></b></caption>x",
      "<table><colgroup><col><template><b><div></b></template>x",
      "<select><template><option><div></template></select>x",
      "<template><template><object><b><div></b></template>x",
      "<object><applet><marquee><b><div></b></object>x",
      "<svg><foreignObject><table><td>x</svg>y",
      "<math><mi><select><option><b></math>x",
      "<a><table><a><td><a><div></a>x",
  };
  for (std::string_view tail : tails) {
    for (int divs = 500; divs <= 512; ++divs) {
      auto tree = ParseHtml("<body>" + Repeat("<div>", divs) + std::string(tail));
      ExpectSoundTree(*tree, std::to_string(divs) + " divs, then " + std::string(tail));
    }
  }
}

TEST(HtmlTreeBuilder, TheEndOfFileAlwaysFinishesTheDocument) {
  // Each open template takes the end of file one more pass; however many there are, the head is
  // closed and the body made.
  for (int templates : {1, 70, 600}) {
    auto document = ParseHtml("<head>" + Repeat("<template>", templates));
    EXPECT_EQ(RootChildren(*document), "head,body") << templates << " templates";
  }
}

TEST(HtmlTreeBuilder, FormattingElementsCostLinearWork) {
  // Pages that make every paragraph clone the open formatting elements again, that leave elements
  // closed by the depth limit in the list of active formatting elements, or that push very many
  // of them: four times the page gives at most about four times the nodes.
  struct TShape {
    std::string_view Name;
    std::string (*Make)(int units);
  };
  const TShape shapes[] = {
      {"<b a=i><p> repeated",
       [](int units) {
         std::string text;
         for (int i = 0; i < units; ++i) text += "<b a=" + std::to_string(i) + "><p>";
         return text;
       }},
      {"<b a=i> repeated, then x</b> repeated",
       [](int units) {
         std::string text;
         for (int i = 0; i < units; ++i) text += "<b a=" + std::to_string(i) + ">";
         return text + Repeat("x</b>", units);
       }},
      {"<b a=i> repeated",
       [](int units) {
         std::string text;
         for (int i = 0; i < units; ++i) text += "<b a=" + std::to_string(i) + ">";
         return text + "x";
       }},
  };
  const int units = 600;  // beyond the open-element limit
  for (const TShape& shape : shapes) {
    const size_t once = AllNodes(*ParseHtml(shape.Make(units))).size();
    const size_t fourTimes = AllNodes(*ParseHtml(shape.Make(4 * units))).size();
    EXPECT_LE(fourTimes, 4 * once + once / 10)
        << shape.Name << ": " << once << " nodes for " << units << " units, " << fourTimes << " for four times as many";
  }
}

}  // namespace
}  // namespace orvel
