// Runs the html5lib tree-construction cases through ParseHtml and compares tree dumps. The data
// folder comes from the environment variable KORVANE_TESTDATA. Fragment cases and cases for
// scripting on are skipped and counted. The cases the parser decides differently on purpose are
// listed, each with its reason, in tree-construction-differences.txt beside this file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/html/HtmlTreeBuilder.h"
#include "tests/engine/html/DifferenceList.h"
#include "tests/engine/html/HtmlTreeDump.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

// One parsed html5lib case. Data is the input and Document the expected dump, each with its lines
// joined by "\n". Fragment and ScriptOn mark cases that the test counts but does not run.
struct TDatCase {
  int Index = 0;  // 1-based position in its file
  std::string Data;
  std::string Document;
  bool Fragment = false;
  bool ScriptOn = false;
};

// Reads the whole file into lines first, so that a case's end can be found by looking one line
// back. Each "#data" line starts a case, and Index numbers the cases of this file from 1, in the
// same way the keys in the differences file do.
std::vector<TDatCase> ReadDatFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  std::vector<TDatCase> cases;
  size_t i = 0;
  while (i < lines.size()) {
    if (lines[i] != "#data") {
      ++i;
      continue;
    }
    TDatCase c;
    c.Index = static_cast<int>(cases.size()) + 1;
    std::string section = "#data";
    std::vector<std::string> data;
    std::vector<std::string> document;
    // A case ends only at a "#data" line that follows a blank line after its #document section has
    // begun. The outer loop then sees that same "#data" line and starts the next case from it.
    for (++i; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      // A new case starts at "#data" after a blank line.
      if (l == "#data" && i > 0 && lines[i - 1].empty() && section == "#document") break;
      // Section headers are recognised only until #document is reached. After that, every line
      // belongs to the dump, even one that looks like a header.
      if (l.size() > 1 && l[0] == '#' && section != "#document" &&
          (l == "#errors" || l == "#new-errors" || l == "#document-fragment" || l == "#script-on" ||
           l == "#script-off" || l == "#document")) {
        section = l;
        if (l == "#document-fragment") c.Fragment = true;
        if (l == "#script-on") c.ScriptOn = true;
        continue;
      }
      // Lines in the #errors, #new-errors, #document-fragment and #script-on/off sections are
      // dropped. Only the input and the dump are kept.
      if (section == "#data") data.push_back(l);
      if (section == "#document") document.push_back(l);
    }
    while (!document.empty() && document.back().empty()) document.pop_back();
    // The lines are joined with no trailing newline, so the lines "a" and "b" give "a\nb". A case
    // with no data lines gives an empty string.
    for (size_t k = 0; k < data.size(); ++k) c.Data += (k ? "\n" : "") + data[k];
    for (size_t k = 0; k < document.size(); ++k) c.Document += (k ? "\n" : "") + document[k];
    cases.push_back(std::move(c));
  }
  return cases;
}

// One line of a dump (a continuation of multi-line text included) with its depth.
struct TDumpEntry {
  int Depth;
  std::string Text;
};

// The depth is the number of blanks after the "| " marker, divided by two. For example, "| "
// followed by four blanks gives depth 2. A line without the marker continues the text of the
// previous entry, as multi-line text does. Such lines before the first entry are dropped.
std::vector<TDumpEntry> ParseDump(const std::string& dump) {
  std::vector<TDumpEntry> entries;
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("| ", 0) == 0) {
      size_t spaces = 0;
      while (2 + spaces < line.size() && line[2 + spaces] == ' ') ++spaces;
      entries.push_back({static_cast<int>(spaces / 2), line.substr(2 + spaces)});
    } else if (!entries.empty()) {
      entries.back().Text += "\n" + line;
    }
  }
  return entries;
}

// An attribute is an entry that is neither an element or comment ('<') nor text ('"') and contains
// '='.
bool IsAttributeEntry(const std::string& text) {
  return !text.empty() && text[0] != '<' && text[0] != '"' && text.find('=') != std::string::npos;
}

// Sorts the attribute entries that follow each element.
void SortAttributes(std::vector<TDumpEntry>& entries) {
  // For each entry, sorts the run of entries directly after it that sit one level deeper and look
  // like attributes. For a text or comment entry, or for an attribute entry itself, the run is
  // usually empty.
  for (size_t i = 0; i < entries.size(); ++i) {
    size_t end = i + 1;
    while (end < entries.size() && entries[end].Depth == entries[i].Depth + 1 && IsAttributeEntry(entries[end].Text))
      ++end;
    std::sort(entries.begin() + static_cast<long>(i) + 1, entries.begin() + static_cast<long>(end),
              [](const TDumpEntry& a, const TDumpEntry& b) { return a.Text < b.Text; });
  }
}

// Joins the entries back into dump text, the reverse of ParseDump. Continuation lines come back
// from the "\n" stored inside Text, and every line ends in "\n".
std::string Join(const std::vector<TDumpEntry>& entries) {
  std::string out;
  for (const TDumpEntry& entry : entries)
    out += "| " + std::string(static_cast<size_t>(entry.Depth) * 2, ' ') + entry.Text + "\n";
  return out;
}

// The expected dump in the form this parser keeps: no DOCTYPE node, template children directly
// below the template, SVG element names lower-case, namespaced attributes under their qualified
// names (xlink:href), and the four SVG attributes that keep lower case.
std::string NormaliseExpected(const std::string& dump) {
  std::vector<TDumpEntry> in = ParseDump(dump);
  std::vector<TDumpEntry> out;
  std::vector<int> contentDepths;  // depths of "content" entries whose subtree moves up a level
  std::vector<bool> svgAt;         // per depth: is the last element at that depth an SVG element
  for (TDumpEntry entry : in) {
    while (!contentDepths.empty() && entry.Depth <= contentDepths.back()) contentDepths.pop_back();
    // Only a DOCTYPE at the top level is dropped.
    if (entry.Depth == 0 && entry.Text.rfind("<!DOCTYPE", 0) == 0) continue;
    // A template's "content" entry is dropped and its depth is remembered. Each entry below it
    // moves up one level for each enclosing content entry, so a child at depth 4 under content at
    // depth 3 comes out at depth 3. The pop above ends this once an entry at the content's depth
    // or shallower is met.
    if (entry.Text == "content" && entry.Depth > 0) {
      contentDepths.push_back(entry.Depth);
      continue;
    }
    const int originalDepth = entry.Depth;
    entry.Depth -= static_cast<int>(contentDepths.size());
    // Lower-cases the whole line of an SVG element, so "<svg foreignObject>" becomes "<svg
    // foreignobject>".
    if (entry.Text.rfind("<svg ", 0) == 0) {
      for (char& c : entry.Text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    // svgAt is indexed by the original depth, so an attribute can look up its element one level
    // up. Only element lines (comments excluded) set an entry.
    if (static_cast<size_t>(originalDepth) >= svgAt.size()) svgAt.resize(static_cast<size_t>(originalDepth) + 1);
    if (entry.Text.rfind("<", 0) == 0 && entry.Text.rfind("<!--", 0) != 0)
      svgAt[static_cast<size_t>(originalDepth)] = entry.Text.rfind("<svg ", 0) == 0;
    if (IsAttributeEntry(entry.Text) && originalDepth > 0) {
      std::string& t = entry.Text;
      for (const char* prefix : {"xlink ", "xml ", "xmlns "}) {
        if (t.rfind(prefix, 0) == 0) {
          // Turns the blank after the prefix into ':', so "xlink href=..." becomes
          // "xlink:href=...".
          t[std::string(prefix).size() - 1] = ':';
          break;
        }
      }
      // On an SVG element, these four names are lower-cased up to the '='. For example,
      // viewTarget="x" becomes viewtarget="x".
      if (svgAt[static_cast<size_t>(originalDepth) - 1]) {
        for (const char* keep : {"viewTarget=", "xChannelSelector=", "yChannelSelector=", "zoomAndPan="}) {
          if (t.rfind(keep, 0) == 0) {
            for (size_t k = 0; t[k] != '='; ++k)
              if (t[k] >= 'A' && t[k] <= 'Z') t[k] = static_cast<char>(t[k] + 32);
          }
        }
      }
    }
    out.push_back(entry);
  }
  SortAttributes(out);
  return Join(out);
}

// Runs the dumper's output through the same parse, sort and join steps as the expected dump, so
// that the two strings can be compared directly.
std::string DumpTree(const TOrvelHtmlNode& document) {
  std::vector<TDumpEntry> entries = ParseDump(DumpHtmlTree(document));
  SortAttributes(entries);
  return Join(entries);
}

// Rows with fewer than three fields are ignored. The key is "file\tindex" and the value is the
// reason. A repeated key keeps its last reason.
std::map<std::string, std::string> ReadKnownDifferences() {
  std::map<std::string, std::string> known;
  for (const auto& fields : ReadDifferenceRows("tree-construction-differences.txt"))
    if (fields.size() >= 3) known[fields[0] + '\t' + fields[1]] = fields[2];
  return known;
}

// Makes newlines and tabs visible, so that each report of an input stays on one line.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

TEST(HtmlTreeConformance, Html5libTreeConstructionCases) {
  const char* rootVariable = std::getenv("KORVANE_TESTDATA");
  // The test is skipped, not failed, when the variable is unset or names no such folder.
  const fs::path folder = fs::path(rootVariable ? rootVariable : "") / "html5lib" / "tree-construction";
  if (rootVariable == nullptr || !fs::is_directory(folder))
    GTEST_SKIP() << "KORVANE_TESTDATA does not name a folder with html5lib/tree-construction; conformance not run";

  const auto known = ReadKnownDifferences();
  std::set<std::string> knownSeen;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".dat") files.push_back(entry.path());
  // directory_iterator gives no set order, so the files are sorted to keep the report stable.
  std::sort(files.begin(), files.end());
  // When this variable is set, each unlisted failure is also printed as "file, index, ?, input" in
  // tab-separated columns. The first three columns are the file, index and reason that
  // ReadKnownDifferences reads.
  const bool listFailures = std::getenv("KORVANE_LIST_TREE_FAILURES") != nullptr;

  int totalPassed = 0, totalFailed = 0, totalSkipped = 0;
  for (const fs::path& file : files) {
    const std::string fileName = file.filename().string();
    int passed = 0, differ = 0, failed = 0, fragments = 0, scripted = 0;
    for (const TDatCase& c : ReadDatFile(file)) {
      if (c.Fragment) {
        ++fragments;
        continue;
      }
      if (c.ScriptOn) {
        ++scripted;
        continue;
      }
      const std::unique_ptr<TOrvelHtmlNode> document = ParseHtml(c.Data);
      const std::string actual = DumpTree(*document);
      const std::string expected = NormaliseExpected(c.Document);
      const std::string key = fileName + '\t' + std::to_string(c.Index);
      const bool listed = known.contains(key);
      // There are four outcomes. A pass is counted. A pass that is listed fails, because the entry
      // is no longer needed. A listed difference is counted and its key recorded. An unlisted
      // difference fails, showing the input, the expected dump and the actual dump.
      if (actual == expected) {
        ++passed;
        if (listed) ADD_FAILURE() << "listed as a difference but passes: " << fileName << " #" << c.Index;
      } else if (listed) {
        ++differ;
        knownSeen.insert(key);
      } else {
        ++failed;
        if (listFailures) std::printf("%s\t%d\t?\t%s\n", fileName.c_str(), c.Index, Escape(c.Data).c_str());
        ADD_FAILURE() << fileName << " #" << c.Index << "\n  input: " << Escape(c.Data) << "\n  expected:\n"
                      << expected << "  actual:\n"
                      << actual;
      }
    }
    std::printf("%-28s %4d passed, %3d listed differences, %3d failed, skipped: %3d fragment, %2d scripting on\n",
                fileName.c_str(), passed, differ, failed, fragments, scripted);
    totalPassed += passed;
    totalFailed += failed;
    totalSkipped += fragments + scripted;
  }
  // The listed differences are the distinct keys actually met, taken from knownSeen.
  std::printf("total: %d passed, %zu listed differences, %d failed, %d skipped\n", totalPassed, knownSeen.size(),
              totalFailed, totalSkipped);
  // A listed case that passed, or that was skipped as a fragment or scripting case, never reaches
  // knownSeen and fails here. A listed case that passed therefore fails twice.
  for (const auto& [key, reason] : known)
    if (!knownSeen.contains(key)) ADD_FAILURE() << "listed difference not met (stale entry?): " << key;
}

}  // namespace
}  // namespace orvel
