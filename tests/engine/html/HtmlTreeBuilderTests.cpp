#include "engine/html/HtmlTreeBuilder.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace orvel
