#pragma once
// What each fuzz target gives the driver it shares with the others (FuzzDriver.cpp): the entry
// point that libFuzzer calls, and where the target's seeds come from.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvane::fuzz {

// How a seed file holds its inputs.
enum class TSeedFormat {
  WholeFile,          // the file is one input
  Html5libData,       // html5lib ".dat" cases: the text of each "#data" section is one input
  Html5libTokenizer,  // html5lib tokenizer JSON: the "input" of each case
  CssParsingTests,    // css-parsing-tests JSON: every input of the array (every other element)
};

// Seeds live below the conformance data folder (which may be absent) or below the source tree.
enum class TSeedRoot { TestData, Source };

struct TSeedSource {
  TSeedRoot Root;
  const char* Folder;     // below the root, searched with its subfolders
  const char* Extension;  // of the files taken ("" for every file)
  TSeedFormat Format;
};

// Defined by each target. Besides these, every target takes the whole files in
// tests/fuzz/seeds/<name> and tests/fuzz/regressions/<name> when those folders exist.
extern const std::vector<TSeedSource> kSeedSources;

// The target's name and the processor seconds one input may take, defined for each target by the
// build (korvane_fuzz_target), so that the driver is compiled once for every target.
extern const char* const kTargetName;
extern const long kTimeoutSeconds;

}  // namespace korvane::fuzz

// Defined by each target: runs one input. It must return 0; a sanitizer report, an uncaught
// exception or an abort is a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
