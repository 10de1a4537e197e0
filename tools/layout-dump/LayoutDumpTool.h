#pragma once
// The layout-dump program: HTML pages laid out with the fixed-metric test host, their boxes written
// as JSON (LayoutDump.h), one file per page. Its usage:
//
//   layout-dump --out DIR [--width 800] [--height 600] [--images FILE] [--steps "STEP; ..."]
//               [--no-caches] PAGE.html...
//
// FILE lists images the pages name, one "URL<TAB>width<TAB>height" a line: each is registered with
// the test host as a plain picture of that size, so that pages with pictures keep their sizes.
//
// --steps runs host steps on each loaded page (engine/testing/steps/HostSteps.h: hover, press, click, attr,
// text, width, refresh, ...), each followed by a layout at the current width, before the boxes are
// written, so that a page's history can be replayed; "viewport" is then the width the steps left.
// press ID and click ID press the element where it stands once the pointer moved to it (a hover
// may move it), and say on the error stream when the press lands on another element all the same
// (the dump goes on); press without an id presses where the pointer is. begin; ...; end runs
// changes in one batch, and on-click, on-enter and on-leave give the host a handler that runs one.
// --no-caches lays the pages out with every kept and shared answer computed afresh.
//
// DIR/<page name>.json for each page (the name without folder and extension). Exit status 0 when
// every page was written, 1 when a page could not be read, laid out or written, 2 for bad arguments
// (an unknown option, an option given twice or without its value, a width or height out of its
// bounds, each named), a script that cannot be read, or a step that names no element or points at
// one without a box (then nothing is written).
#include <iosfwd>
#include <string>
#include <vector>

namespace orvel {

// Runs the program with its arguments (without the program's name); messages go to errors. The
// exit status.
int RunLayoutDump(const std::vector<std::string>& arguments, std::ostream& errors);

}  // namespace orvel
