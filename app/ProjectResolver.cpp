/*
 * Downloads the projects list document and then each project document it names. Only https
 * addresses on the same host and port as the list are accepted, and a bounded number of redirects
 * is followed under one overall deadline. A complete download is saved as a cache file through a
 * temporary file, a refreshed backup and renames. LoadCache reads the cache back, falls back to
 * the backup, and rejects a cache written for another list address. A failure in any project
 * document fails the whole Resolve, so a partial list never reaches the caller or the cache.
 */
#include "app/ProjectResolver.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/Files.h"
#include "platform/json/JsonText.h"
#include "platform/log/DebugLog.h"

namespace korvane {

namespace {

using platform::FormatText;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Blanks and control characters, as trimming removes them.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::filesystem::path FsPath(const std::string& path) { return platform::PathFromUtf8(path); }

bool PathExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(FsPath(path), ec);
}

void RemovePathQuietly(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(FsPath(path), ec);
}

}  // namespace

bool HasValidPercentEscapes(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // Example: "a%2Fb" passes, while "%2", "%zz" and a trailing "%" fail, because each '%' needs
    // two hex digits after it.
    if (text[i] != '%') continue;
    if (i + 2 >= text.size() || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2])) return false;
    i += 2;
  }
  return true;
}

uint16_t EffectivePort(const platform::Uri& address) { return address.PortNumber().value_or(443); }

TProjectResolver::TProjectResolver(std::string projectsURL, std::string cachePath,
                                   std::unique_ptr<platform::HttpClient> httpClient)
    : projectsURL_(std::move(projectsURL)), cachePath_(std::move(cachePath)), httpClient_(std::move(httpClient)) {}

bool TProjectResolver::IsAllowedURL(std::string_view address) const {
  if (address.empty()) return false;
  if (IsBlankOrControl(address.front()) || IsBlankOrControl(address.back())) return false;
  // The projects URL is checked on every call too, since its escapes and parse decide the origin
  // that all targets are compared with.
  if (!HasValidPercentEscapes(address) || !HasValidPercentEscapes(projectsURL_)) return false;
  auto origin = platform::TryParseUriReference(projectsURL_);
  auto target = platform::TryParseUriReference(address);
  if (!origin || !target) return false;
  if (!origin->hasAuthority || !target->hasAuthority) return false;
  if (!platform::EqualsIgnoringAsciiCase(origin->scheme, "https") ||
      !platform::EqualsIgnoringAsciiCase(target->scheme, "https"))
    return false;
  if (origin->host.empty() || target->host.empty()) return false;
  // Any user information, even an empty one: "https://trusted@other/" is a classic disguise.
  if (origin->userInfo || target->userInfo) return false;
  if (target->fragment) return false;
  // Hosts are compared ignoring ASCII case; paths and queries are not restricted.
  if (!platform::EqualsIgnoringAsciiCase(origin->host, target->host)) return false;
  return EffectivePort(*origin) == EffectivePort(*target);
}

void TProjectResolver::HandleRedirect(const std::string& source, std::string& target) const {
  // Escapes are checked on the raw Location text, before any parsing.
  if (!HasValidPercentEscapes(target))
    throw EProjectError(FormatText("Invalid URL escape in redirect target \"%s\"", target));
  auto parsed = platform::TryParseUriReference(target);
  // Relative targets are resolved against the address that gave the redirect, not the first one,
  // and only then checked by IsAllowedURL.
  if (!parsed || !parsed->IsAbsolute()) {
    try {
      target = platform::ResolveUri(source, target);
    } catch (const platform::EUriError&) {
      throw EProjectError(FormatText("Invalid redirect target \"%s\"", target));
    }
  }
  if (!IsAllowedURL(target)) throw EProjectError(FormatText("Redirect target \"%s\" is not allowed", target));
}

std::string TProjectResolver::Get(const std::string& address) {
  platform::HttpRequest request(address, {{"Accept", "application/json"}});
  request.connectTimeout = kConnectTimeout;
  request.ioTimeout = kIoTimeout;
  // The deadline is set once, so it bounds the whole chain of redirects, not each hop.
  request.deadline = std::chrono::steady_clock::now() + kRequestDeadline;
  for (int redirects = 0;; ++redirects) {
    platform::HttpResponse response = httpClient_->Get(request);
    // Every other status takes the redirect path; its Location must pass HandleRedirect or the
    // call throws.
    if (response.status == 200) return std::move(response.body);
    // Up to kMaxRedirects redirects are followed; a non-200 answer after that many throws.
    if (redirects == kMaxRedirects)
      throw EProjectError(FormatText("More than %d redirects from \"%s\"", kMaxRedirects, address));
    std::string target = std::move(response.location);
    HandleRedirect(request.url, target);
    request.url = std::move(target);
  }
}

std::unique_ptr<TProjects> TProjectResolver::Resolve() {
  std::string body = Get(projectsURL_);
  platform::DebugLog("Get projects response: %s", body);
  nlohmann::json list = platform::ParseJson(body);
  if (!list.is_object()) throw EProjectError(FormatText("\"%s\" expected a JSON object response", projectsURL_));
  // Without its list the document would count as a valid list of no projects and replace a good
  // cache.
  auto member = list.find("Projects");
  if (member == list.end() || member->is_null())
    throw EProjectError(FormatText("Projects list \"%s\" has no \"Projects\" member", projectsURL_));
  TProjectURLs urls;
  platform::ReadJsonRecord(list, urls);

  auto projects = std::make_unique<TProjects>();
  for (const auto& entry : urls.Projects.Items()) {
    platform::DebugLog("Will resolve project URL: \"%s\"", entry->Url);
    // ResolveProject throws on any disallowed or malformed project, which ends Resolve before the
    // cache is touched.
    projects->Add(ResolveProject(entry->Url));
  }
  platform::DebugLog("Resolved %d project URLs", projects->Count());

  try {
    // A cache that cannot be saved is only logged; the downloaded projects are still returned.
    SaveCache(projects.get());
  } catch (const std::exception& error) {
    platform::DebugLog("Could not save project cache: %s", error.what());
  }
  return projects;
}

std::unique_ptr<TProject> TProjectResolver::ResolveProject(const std::string& address) {
  // The address is checked before any request is made to it.
  if (!IsAllowedURL(address))
    throw EProjectError(
        FormatText("Project URL \"%s\" does not match projects URL \"%s\", possible attack?", address, projectsURL_));
  std::string body = Get(address);
  platform::DebugLog("Got JSON from \"%s\": %s", address, body);
  nlohmann::json document = platform::ParseJson(body);
  if (!document.is_object()) throw EProjectError(FormatText("\"%s\" expected a JSON object response", address));
  auto project = std::make_unique<TProject>();
  platform::ReadJsonRecord(document, *project);
  platform::DebugLog("Project info: id: %s, name: %s, no of packages: %d", project->Id, project->Project,
                     project->Packages().Count());
  return project;
}

void TProjectResolver::SaveCache(const TProjects* projects) const {
  if (cachePath_.empty() || !projects) return;
  CreateFolderOf(cachePath_, "project cache");
  RemoveStaleTemporaries();
  // Example: cache "p.json" with tick 5000 writes "p.json.5000.tmp", and the backup goes through
  // "p.json.bak.tmp" to "p.json.bak".
  const std::string tempPath = cachePath_ + "." + std::to_string(SystemTickCount()) + ".tmp";
  const std::string backupPath = cachePath_ + ".bak";
  const std::string backupTempPath = backupPath + ".tmp";
  // Its destructor removes both temporaries on every exit, throws included. After a successful
  // rename the file is already gone, so that removal finds nothing. The guard is declared after
  // the two strings it refers to, so it is destroyed before them.
  struct RemoveTemporaries {
    const std::string& temp;
    const std::string& backupTemp;
    ~RemoveTemporaries() {
      RemovePathQuietly(temp);
      RemovePathQuietly(backupTemp);
    }
  } removeTemporaries{tempPath, backupTempPath};
  // saveStepHook_ is called after each step when it is set, so a caller can observe the sequence
  // between steps.
  auto reached = [this](ECacheSaveStep step) {
    if (saveStepHook_) saveStepHook_(step);
  };

  platform::WriteFileDurably(tempPath, CacheText(*projects));
  reached(ECacheSaveStep::NewCacheWritten);

  // Each rename replaces its target in one step, so the cache never disappears; the backup is
  // there for a replace that goes wrong all the same.
  if (PathExists(cachePath_)) {
    try {
      // The backup copy is written durably under a temporary name and then renamed, so
      // "<cache>.bak" is never a half-written file.
      platform::WriteFileDurably(backupTempPath, platform::ReadFileBytes(cachePath_));
    } catch (const platform::EFileError&) {
      throw EProjectError(FormatText("Could not back up project cache \"%s\"", cachePath_));
    }
    reached(ECacheSaveStep::BackupCopyWritten);
    if (!platform::RenameOver(backupTempPath, backupPath))
      throw EProjectError(FormatText("Could not back up project cache \"%s\"", cachePath_));
    reached(ECacheSaveStep::BackupRefreshed);
  }
  // The backup is refreshed before this rename, so if the replace fails, the previous cache, when
  // there was one, still exists as the backup.
  if (!platform::RenameOver(tempPath, cachePath_))
    throw EProjectError(FormatText("Could not move project cache to \"%s\"", cachePath_));
  reached(ECacheSaveStep::CacheReplaced);
  // Reached only once the new cache is in place; if an earlier step throws, the backup stays for
  // LoadCache to fall back on.
  RemovePathQuietly(backupPath);
}

void TProjectResolver::RemoveStaleTemporaries() const {
  const std::filesystem::path cache = FsPath(cachePath_);
  // Example: cache "p.json" gives the prefix "p.json.". The files "p.json.123.tmp",
  // "p.json.123.tmp.tmp" and "p.json.bak.tmp" are removed, while "p.json.bak" and "p.json.tmp" are
  // kept.
  const std::string prefix = platform::PathToUtf8(cache.filename()) + ".";
  // Ours are "<cache>.<tick count>.tmp" (earlier versions wrote "<cache>.<tick count>.tmp.tmp" on
  // the way) and "<cache>.bak.tmp".
  auto isOurs = [&](std::string_view name) {
    if (name.substr(0, prefix.size()) != prefix) return false;
    name.remove_prefix(prefix.size());
    if (name == "bak.tmp") return true;
    const size_t digits = name.find_first_not_of("0123456789");
    // At least one digit must follow the prefix, and something must follow the digits.
    if (digits == 0 || digits == std::string_view::npos) return false;
    name.remove_prefix(digits);
    return name == ".tmp" || name == ".tmp.tmp";
  };
  std::error_code ec;
  std::filesystem::path folder = cache.parent_path();
  if (folder.empty()) folder = ".";
  std::vector<std::filesystem::path> stale;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && isOurs(platform::PathToUtf8(it->path().filename()))) stale.push_back(it->path());
  }
  // Removal happens after the scan, so the folder is not changed while it is being iterated;
  // errors are ignored.
  for (const auto& path : stale) std::filesystem::remove(path, ec);
}

std::string TProjectResolver::CacheText(const TProjects& projects) const {
  // The list URL comes first: a reader checks it before it looks at the projects.
  return "{ \"ProjectsURL\" : " + platform::QuoteJsonString(projectsURL_) +
         ", \"Projects\" : " + platform::WriteJsonCollectionText(projects) + " }";
}

std::unique_ptr<TProjects> TProjectResolver::ReadCacheText(std::string_view text) const {
  nlohmann::json cache = platform::ParseJson(text);
  std::string url;
  if (cache.is_object()) {
    auto member = cache.find("ProjectsURL");
    // A missing or non-string ProjectsURL leaves url empty for the comparison below.
    if (member != cache.end() && member->is_string()) url = member->get<std::string>();
  }
  // The comparison is exact and case-sensitive, so a cache written for another list address is
  // never used.
  if (!cache.is_object() || url != projectsURL_) throw EProjectError("Project cache belongs to a different URL");
  auto member = cache.find("Projects");
  if (member == cache.end()) throw EProjectError("Project cache does not contain project data");
  auto projects = std::make_unique<TProjects>();
  platform::ReadJsonCollection(*member, *projects);
  return projects;
}

std::unique_ptr<TProjects> TProjectResolver::LoadCache() const {
  if (cachePath_.empty()) return nullptr;
  std::unique_ptr<TProjects> projects;
  if (PathExists(cachePath_)) {
    try {
      // Any error, a parse error or a URL mismatch included, is only logged and leaves projects
      // null for the backup attempt.
      projects = ReadCacheText(platform::ReadFileBytes(cachePath_));
    } catch (const std::exception& error) {
      platform::DebugLog("Could not load project cache: %s", error.what());
    }
  }
  const std::string backupPath = cachePath_ + ".bak";
  // The backup is read only when the main cache is missing or unusable.
  if (!projects && PathExists(backupPath)) {
    try {
      projects = ReadCacheText(platform::ReadFileBytes(backupPath));
    } catch (const std::exception& error) {
      platform::DebugLog("Could not load project cache backup: %s", error.what());
    }
  }
  // Null when there is no cache path, or when neither file exists or can be read.
  return projects;
}

}  // namespace korvane
