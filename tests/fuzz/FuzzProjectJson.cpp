// The JSON documents the program reads, as it reads them: the projects list, a project document
// and the project cache from the company's server and the user's profile, and the helper script's
// answers. A cache the program wrote must read back to the same text.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/ProjectPackages.h"
#include "app/ProjectResolver.h"
#include "app/WingetRecords.h"
#include "platform/json/JsonRecord.h"
#include "platform/json/JsonText.h"
#include "tests/fuzz/FuzzTarget.h"

namespace korvane::fuzz {
const std::vector<TSeedSource> kSeedSources = {
    {TSeedRoot::Source, "tools/e2e/server", ".json", TSeedFormat::WholeFile},
};
}  // namespace korvane::fuzz

namespace {

constexpr const char* kProjectsURL = "https://files.example/projects.json";

template <class Record>
void ReadRecord(const nlohmann::json& value) {
  Record record;
  try {
    platform::ReadJsonRecord(value, record);
  } catch (const platform::EJsonError&) {
  }
}

template <class Collection>
void ReadCollection(const nlohmann::json& value) {
  Collection collection;
  try {
    platform::ReadJsonCollection(value, collection);
  } catch (const platform::EJsonError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nlohmann::json value;
  try {
    value = platform::ParseJson(text);
  } catch (const platform::EJsonError&) {
    return 0;
  }
  ReadRecord<korvane::TProjectURLs>(value);
  ReadRecord<korvane::TProject>(value);
  ReadRecord<korvane::TWingetSource>(value);
  ReadRecord<korvane::TSelfUpdate>(value);
  ReadRecord<korvane::TWingetInstallResult>(value);
  ReadCollection<korvane::TWingetInstallers>(value);

  const korvane::TProjectResolver resolver(kProjectsURL, "");
  std::unique_ptr<korvane::TProjects> projects;
  try {
    projects = resolver.ReadCacheText(text);
  } catch (const std::runtime_error&) {  // EProjectError, EJsonError
    return 0;
  }
  const std::string written = resolver.CacheText(*projects);
  std::unique_ptr<korvane::TProjects> reread;
  try {
    reread = resolver.ReadCacheText(written);
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "the written cache does not read back: %s\n%s\n", error.what(), written.c_str());
    std::abort();
  }
  if (resolver.CacheText(*reread) != written) {
    std::fprintf(stderr, "the written cache reads back differently:\n%s\n", written.c_str());
    std::abort();
  }
  return 0;
}
