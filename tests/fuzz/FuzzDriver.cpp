// The driver that every fuzz target shares. Without options of its own the program is libFuzzer
// (tools/fuzz runs it so). Two options of its own, read before libFuzzer sees the command line:
//
//   --replay             runs every seed of the target once and ends: the conformance data, the
//                        committed seeds and the regression inputs. CI runs this; no fuzzing.
//   --write-seeds DIR    writes those seeds into DIR, one file each: the starting corpus of a
//                        real run.
//
// The replay treats an input as failed, like libFuzzer does, when it runs longer than the target's
// time limit (kTimeoutSeconds of processor time, so that a busy machine does not make
// an input fail) or the process grows past 2 GB.
//
// The conformance data folder is KORVANE_TESTDATA, else the one the build was configured with;
// when it is absent, its seeds are skipped with a message. Nothing is copied from it into the
// source tree.
#include <sanitizer/common_interface_defs.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/fuzz/FuzzTarget.h"

namespace korvane::fuzz {
namespace {

namespace fs = std::filesystem;

struct TSeed {
  std::string Name;  // the file, and the case in it when it holds several
  std::string Bytes;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files below the folder with the extension, in a fixed order.
std::vector<fs::path> FilesBelow(const fs::path& folder, std::string_view extension) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && (extension.empty() || it->path().extension() == extension))
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The "#data" sections of an html5lib ".dat" file: the lines after "#data" up to the next
// section header, without the last line end.
void AddHtml5libData(const std::string& name, const std::string& text, std::vector<TSeed>& seeds) {
  static const char* const kHeaders[] = {"#errors", "#new-errors", "#document", "#document-fragment",
                                         "#script-on", "#script-off", "#encoding", "#data"};
  auto isHeader = [](std::string_view line) {
    return std::any_of(std::begin(kHeaders), std::end(kHeaders), [&](const char* header) { return line == header; });
  };
  std::string data;
  bool inData = false;
  int index = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (inData && isHeader(line)) {
      if (!data.empty()) data.pop_back();  // the line end before the header
      seeds.push_back({name + " #" + std::to_string(index++), data});
      inData = false;
    }
    if (line == "#data") {
      inData = true;
      data.clear();
    } else if (inData) {
      data.append(line).push_back('\n');
    }
  }
}

// "\uXXXX" escapes as UTF-8 (a lone surrogate as its three bytes: a seed need not be valid).
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned code = 0;
    if (text.compare(i, 2, "\\u") == 0 && i + 6 <= text.size() &&
        std::sscanf(text.c_str() + i + 2, "%4x", &code) == 1) {
      if (code < 0x80) {
        out.push_back(static_cast<char>(code));
      } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
      } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
      }
      i += 5;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

void AddHtml5libTokenizer(const std::string& name, const std::string& text, std::vector<TSeed>& seeds) {
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (!document.is_object()) return;
  int index = 0;
  for (const auto& [key, cases] : document.items()) {
    if (!cases.is_array()) continue;
    for (const auto& test : cases) {
      if (!test.is_object() || !test.contains("input") || !test["input"].is_string()) continue;
      std::string input = test["input"].get<std::string>();
      if (test.value("doubleEscaped", false)) input = Unescape(input);
      seeds.push_back({name + " #" + std::to_string(index++), input});
    }
  }
}

// Inputs are the even elements: a text, or {"css_bytes": text whose characters are bytes}.
void AddCssParsingTests(const std::string& name, const std::string& text, std::vector<TSeed>& seeds) {
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (!document.is_array()) return;
  for (size_t i = 0; i < document.size(); i += 2) {
    const nlohmann::json& input = document[i];
    std::string bytes;
    if (input.is_string()) {
      bytes = input.get<std::string>();
    } else if (input.is_object() && input.contains("css_bytes") && input["css_bytes"].is_string()) {
      // Characters U+0000 to U+00FF, one or two bytes each in UTF-8, stand for one byte each.
      const std::string utf8 = input["css_bytes"].get<std::string>();
      for (size_t k = 0; k < utf8.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(utf8[k]);
        if (c < 0x80) {
          bytes.push_back(static_cast<char>(c));
        } else if (k + 1 < utf8.size()) {
          bytes.push_back(static_cast<char>(((c & 0x1F) << 6) | (utf8[++k] & 0x3F)));
        }
      }
    } else {
      continue;
    }
    seeds.push_back({name + " #" + std::to_string(i / 2), bytes});
  }
}

fs::path TestDataFolder() {
  const char* configured = std::getenv("KORVANE_TESTDATA");
  return configured != nullptr && *configured != '\0' ? fs::path(configured) : fs::path(KORVANE_TESTDATA_DEFAULT);
}

std::vector<TSeed> CollectSeeds() {
  std::vector<TSeedSource> sources = kSeedSources;
  const std::string own = std::string("tests/fuzz/seeds/") + kTargetName;
  const std::string regressions = std::string("tests/fuzz/regressions/") + kTargetName;
  sources.push_back({TSeedRoot::Source, own.c_str(), "", TSeedFormat::WholeFile});
  sources.push_back({TSeedRoot::Source, regressions.c_str(), "", TSeedFormat::WholeFile});

  const fs::path testData = TestDataFolder();
  const bool haveTestData = fs::is_directory(testData);
  if (!haveTestData)
    std::printf("fuzz_%s: no conformance data at %s: its seeds are skipped\n", kTargetName,
                testData.c_str());

  std::vector<TSeed> seeds;
  for (const TSeedSource& source : sources) {
    if (source.Root == TSeedRoot::TestData && !haveTestData) continue;
    const fs::path root = source.Root == TSeedRoot::TestData ? testData : fs::path(KORVANE_SOURCE_DIR);
    const size_t before = seeds.size();
    for (const fs::path& file : FilesBelow(root / source.Folder, source.Extension)) {
      const std::string name = fs::relative(file, root).string();
      const std::string text = ReadFile(file);
      switch (source.Format) {
        case TSeedFormat::WholeFile:
          seeds.push_back({name, text});
          break;
        case TSeedFormat::Html5libData:
          AddHtml5libData(name, text, seeds);
          break;
        case TSeedFormat::Html5libTokenizer:
          AddHtml5libTokenizer(name, text, seeds);
          break;
        case TSeedFormat::CssParsingTests:
          AddCssParsingTests(name, text, seeds);
          break;
      }
    }
    std::printf("fuzz_%s: %zu inputs from %s\n", kTargetName, seeds.size() - before, source.Folder);
  }
  return seeds;
}

// The input being replayed, named when a sanitizer ends the run.
const TSeed* gCurrentSeed = nullptr;

void NameCurrentSeed() {
  if (gCurrentSeed != nullptr)
    std::fprintf(stderr, "fuzz_%s: the input that failed: %s\n", kTargetName, gCurrentSeed->Name.c_str());
}

// The most memory a run may hold, as libFuzzer's -rss_limit_mb that tools/fuzz gives it.
constexpr long kRssLimitKb = 2048L * 1024;

// An input still running when its time is up ends the replay, as a hang would end a fuzzing run.
// Its message is made before the first input: the handler only writes it.
std::string gTimeoutMessage;

extern "C" void OnTimeout(int /*signal*/) {
  (void)!write(STDERR_FILENO, gTimeoutMessage.data(), gTimeoutMessage.size());
  NameCurrentSeed();
  _exit(1);
}

int Replay() {
  const std::vector<TSeed> seeds = CollectSeeds();
  __sanitizer_set_death_callback(NameCurrentSeed);
  gTimeoutMessage = std::string("fuzz_") + kTargetName + ": an input ran past the time limit\n";
  std::signal(SIGPROF, OnTimeout);
  auto arm = [](long seconds) {
    itimerval timer{};
    timer.it_value.tv_sec = seconds;
    setitimer(ITIMER_PROF, &timer, nullptr);
  };
  for (const TSeed& seed : seeds) {
    gCurrentSeed = &seed;
    arm(kTimeoutSeconds);
    try {
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(seed.Bytes.data()), seed.Bytes.size());
    } catch (const std::exception& error) {
      NameCurrentSeed();
      std::fprintf(stderr, "fuzz_%s: uncaught exception: %s\n", kTargetName, error.what());
      return 1;
    }
    arm(0);
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0 && usage.ru_maxrss > kRssLimitKb) {
      NameCurrentSeed();
      std::fprintf(stderr, "fuzz_%s: the process grew to %ld MB\n", kTargetName, usage.ru_maxrss / 1024);
      return 1;
    }
  }
  gCurrentSeed = nullptr;
  std::printf("fuzz_%s: replayed %zu inputs\n", kTargetName, seeds.size());
  return 0;
}

int WriteSeeds(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  size_t written = 0;
  for (const TSeed& seed : CollectSeeds()) {
    // Named by content (64-bit FNV-1a), so equal inputs are one file.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : seed.Bytes) hash = (hash ^ c) * 1099511628211ull;
    char name[32];
    std::snprintf(name, sizeof name, "seed-%016llx", static_cast<unsigned long long>(hash));
    std::ofstream(folder / name, std::ios::binary) << seed.Bytes;
    ++written;
  }
  std::printf("fuzz_%s: wrote %zu seeds to %s\n", kTargetName, written, folder.c_str());
  return 0;
}

}  // namespace
}  // namespace korvane::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    const std::string_view arg = (*argv)[i];
    if (arg == "--replay") std::exit(korvane::fuzz::Replay());
    if (arg == "--write-seeds" && i + 1 < *argc) std::exit(korvane::fuzz::WriteSeeds((*argv)[i + 1]));
  }
  return 0;
}
