/*
 * Holds the built-in user-agent style text and turns it into parsed sheets. ParseUserAgentSheet
 * parses the text, adds the quirks table rule when asked, and sorts the selectors.
 * BuiltInUserAgentSheet keeps one such sheet for standard mode and one for quirks mode for the
 * whole process and hands out references, so callers never own them. The rule text is a single
 * string, joined by the compiler from adjacent raw literals without separators. A rule that spans
 * two literals, such as hr or table, simply continues in the next one.
 */
#include "engine/dom/UserAgentSheet.h"

#include "engine/css/Stylesheet.h"

namespace orvel {

// One rule after the other with nothing between them; source order decides between rules of equal
// specificity. The content strings keep their CSS escapes (quotation marks, disclosure triangles).
const std::string_view kUserAgentCss =
    R"css(html {  display: block;  color: black;})css"
    R"css(head {  display: none})css"
    R"css(meta {  display: none})css"
    R"css(title {  display: none})css"
    R"css(link {  display: none})css"
    R"css(style {  display: none})css"
    R"css(script {  display: none})css"
    R"css(body {  display:block;  margin:8px;})css"
    R"css(p {  display:block;  margin-top:1em;  margin-bottom:1em;})css"
    R"css(b, strong {  display:inline;  font-weight:bold;})css"
    R"css(i, em, cite {  display:inline;  font-style:italic;})css"
    R"css(ins, u {  text-decoration:underline})css"
    R"css(del, s, strike {  text-decoration:line-through})css"
    R"css(center {  text-align:-webkit-center;  display:block;})css"
    R"css(a:link {  text-decoration: underline;  color: #00f;  cursor: pointer;})css"
    R"css(h1, h2, h3, h4, h5, h6, div {  display:block;})css"
    R"css(h1 {  font-weight:bold;  margin-top:0.67em;  margin-bottom:0.67em;  font-size: 2em;})css"
    R"css(h2 {  font-weight:bold;  margin-top:0.83em;  margin-bottom:0.83em;  font-size: 1.5em;})css"
    R"css(h3 {  font-weight:bold;  margin-top:1em;  margin-bottom:1em;  font-size:1.17em;})css"
    R"css(h4 {  font-weight:bold;  margin-top:1.33em;  margin-bottom:1.33em})css"
    R"css(h5 {  font-weight:bold;  margin-top:1.67em;  margin-bottom:1.67em;  font-size:.83em;})css"
    R"css(h6 {  font-weight:bold;  margin-top:2.33em;  margin-bottom:2.33em;  font-size:.67em;})css"
    R"css(br {  display:inline-block;})css"
    R"css(br[clear="all"] {  clear:both;})css"
    R"css(br[clear="left"] {  clear:left;})css"
    R"css(br[clear="right"] {  clear:right;})css"
    R"css(span {  display:inline})css"
    R"css(img {  display: inline-block;})css"
    R"css(img[align="right"] {  float: right;})css"
    R"css(img[align="left"] {  float: left;})css"
    R"css(hr {  display: block;  margin-top: 0.5em;  margin-bottom: 0.5em;  margin-left: auto;)css"
    R"css(  margin-right: auto;  border-style: inset;  border-width: 1px})css"
    R"css(table {  display: table;  border-collapse: separate;  border-spacing: 2px;  border-top-color:gray;)css"
    R"css(  border-left-color:gray;  border-bottom-color:black;  border-right-color:black;})css"
    R"css(tbody {  display:table-row-group;  vertical-align:middle;})css"
    R"css(thead {  display:table-header-group;  vertical-align:middle;})css"
    R"css(tfoot {  display:table-footer-group;  vertical-align:middle;})css"
    R"css(tr {  display: table-row;  vertical-align: inherit;  border-color: inherit;})css"
    R"css(td, th {  display: table-cell;  vertical-align: inherit;  border-width:1px;  padding:1px;})css"
    R"css(th {  font-weight: bold;})css"
    R"css(table[border] {  border-style:outset;})css"
    R"css(table[border^="0"] {  border-style:none;})css"
    R"css(table[border] td, table[border] th {  border-style:inset;})css"
    R"css(table[border^="0"] td, table[border^="0"] th {  border-style:none;})css"
    R"css(table[align=left] {  float: left;})css"
    R"css(table[align=right] {  float: right;})css"
    R"css(table[align=center] {  margin-left: auto;  margin-right: auto;})css"
    R"css(colgroup {  display: table-column-group;})css"
    R"css(col {  display: table-column;})css"
    R"css(caption {  display: table-caption;  text-align: center;})css"
    R"css(td[nowrap], th[nowrap] {  white-space:nowrap;})css"
    R"css(tt, code, kbd, samp {  font-family: monospace})css"
    R"css(pre, xmp, plaintext, listing {  display: block;  font-family: monospace;  white-space: pre;)css"
    R"css(  margin: 1em 0})css"
    R"css(ul, menu, dir {  display: block;  list-style-type: disc;  margin-top: 1em;  margin-bottom: 1em;)css"
    R"css(  margin-left: 0;  margin-right: 0;  padding-left: 40px})css"
    R"css(ol {  display: block;  list-style-type: decimal;  margin-top: 1em;  margin-bottom: 1em;)css"
    R"css(  margin-left: 0;  margin-right: 0;  padding-left: 40px})css"
    R"css(li {  display: list-item;})css"
    R"css(ul ul, ol ul {  list-style-type: circle;})css"
    R"css(ol ol ul, ol ul ul, ul ol ul, ul ul ul {  list-style-type: square;})css"
    R"css(dd {  display: block;  margin-left: 40px;})css"
    R"css(dl {  display: block;  margin-top: 1em;  margin-bottom: 1em;  margin-left: 0;  margin-right: 0;})css"
    R"css(dt {  display: block;})css"
    R"css(dir dir, dir dl, dir menu, dir ol, dir ul, dl dir, dl dl, dl menu, dl ol, dl ul,)css"
    R"css( menu dir, menu dl, menu menu, menu ol, menu ul, ol dir, ol dl, ol menu, ol ol, ol ul,)css"
    R"css( ul dir, ul dl, ul menu, ul ol, ul ul {  margin-top: 0;  margin-bottom: 0})css"
    R"css(blockquote {  display: block;  margin-top: 1em;  margin-bottom: 1em;  margin-left: 40px;)css"
    R"css(  margin-right: 40px;})css"
    R"css(fieldset {  display: block;  margin-left: 2px;  margin-right: 2px;  padding-top: 0.35em;)css"
    R"css(  padding-bottom: 0.625em;  padding-left: 0.75em;  padding-right: 0.75em;)css"
    R"css(  border: 2px groove #c0c0c0;})css"
    R"css(legend {  display: block;  padding-left: 2px;  padding-right: 2px;})css"
    R"css(form {  display: block;  margin-top: 0em;})css"
    R"css(option, datalist {  display: none;})css"
    R"css(input, textarea, keygen, select, button, isindex {  font-family: sans-serif;  margin: 0em;)css"
    R"css(  color: initial;  line-height: normal;  text-transform: none;  text-indent: 0;  text-shadow: none;)css"
    R"css(  display: inline-block;  box-sizing: border-box;})css"
    R"css(input[type="hidden"] {  display: none;})css"
    R"css(input[type="checkbox"], input[type="radio"] {  vertical-align: middle;})css"
    R"css(button, input[type="submit"], input[type="button"], input[type="reset"] {  font-size: 13.333px;)css"
    R"css(  padding: 4px 14px;  cursor: default;  vertical-align: middle;})css"
    R"css(input[type="text"], input[type="password"] {  padding: 2px 4px;  cursor: text;)css"
    R"css(  vertical-align: middle;})css"
    R"css(textarea {  padding: 4px;  cursor: text;  vertical-align: middle;})css"
    R"css(address {  display: block;  font-style: italic;})css"
    R"css(article, aside, footer, header, hgroup, main, nav, search, section {  display: block;})css"
    R"css(dialog {  display: block;  position: absolute;  left: 0;  right: 0;  width: fit-content;)css"
    R"css(  height: fit-content;  margin: auto;  border: solid;  padding: 1em;  background-color: white;)css"
    R"css(  color: black;})css"
    R"css(dialog:not([open]) {  display: none;})css"
    R"css(sub {  vertical-align: sub;  font-size: smaller;})css"
    R"css(sup {  vertical-align: super;  font-size: smaller;})css"
    R"css(small {  font-size: smaller;})css"
    R"css(dfn, var {  font-style: italic;})css"
    R"css(abbr[title] {  text-decoration: underline dotted;})css"
    R"css(mark {  background-color: yellow;  color: black;})css"
    R"css(q::before {  content: "\201C";})css"
    R"css(q::after {  content: "\201D";})css"
    R"css(figure {  display: block;  margin-top: 1em;  margin-bottom: 1em;  margin-left: 40px;)css"
    R"css(  margin-right: 40px;})css"
    R"css(figcaption {  display: block;})css"
    R"css(details {  display: block;})css"
    R"css(summary {  display: block;  cursor: pointer;})css"
    R"css(summary::before {  content: "\25B8 ";})css"
    R"css(details[open] > summary::before {  content: "\25BE ";})css";

namespace {

// In quirks mode tables do not inherit the font size.
constexpr std::string_view kQuirksTableCss = "table, td, th, caption {  font-size: medium;}";

}  // namespace

// Makes a fresh sheet owned by the caller; BuiltInUserAgentSheet calls it once per mode, and any
// other text can be parsed the same way.
std::unique_ptr<TOrvelStylesheet> ParseUserAgentSheet(std::string_view text, bool quirks) {
  // Held in a unique_ptr so the sheet is freed if parsing throws before it is returned.
  auto sheet = std::make_unique<TOrvelStylesheet>();
  // The whole text is parsed in either mode, with the quirks flag passed through to ParseText as
  // given.
  sheet->ParseText(text, "", quirks, nullptr, true);
  // Parsed into the same sheet after the main text, so the table rule follows every standard rule
  // in source order and wins a tie of specificity.
  if (quirks) sheet->ParseText(kQuirksTableCss, "", quirks, nullptr, true);
  // Runs once after both texts are in, so the sort covers the quirks rule as well as the standard
  // ones.
  sheet->SortSelectors();
  return sheet;
}

// The reference stays valid until the process ends. The two modes keep separate sheets, each a
// full parse of kUserAgentCss.
const TOrvelStylesheet& BuiltInUserAgentSheet(bool quirks) {
  // Function statics: made once even when two threads ask first, and never freed: the process's
  // end would only hand their thousands of small blocks back one by one to a heap that goes anyway.
  static const TOrvelStylesheet* const standard = ParseUserAgentSheet(kUserAgentCss, false).release();
  // The standard sheet is declared first, so even a first call in quirks mode parses it before the
  // quirks sheet: two parses on that call, none on later ones.
  if (!quirks) return *standard;
  // Initialized only when a quirks call reaches this line; a process that never asks for quirks
  // mode never parses it.
  static const TOrvelStylesheet* const withQuirks = ParseUserAgentSheet(kUserAgentCss, true).release();
  return *withQuirks;
}

}  // namespace orvel
