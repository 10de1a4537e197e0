#pragma once
// Downloads the projects list and every project document over HTTPS, accepts only documents and
// redirect targets of the list's own origin, and keeps the result as a cache in the user's
// settings folder so that the program works offline.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/ProjectPackages.h"
#include "platform/http/HttpClient.h"
#include "platform/uri/Uri.h"

namespace korvane {

// The steps of TProjectResolver::SaveCache, after which a test may stop it as if the process had
// been killed there.
enum class ECacheSaveStep { NewCacheWritten, BackupCopyWritten, BackupRefreshed, CacheReplaced };

// Every "%" is followed by two hexadecimal digits.
bool HasValidPercentEscapes(std::string_view text);
// The port written in the address, else 443.
uint16_t EffectivePort(const platform::Uri& address);

class TProjectResolver {
 public:
  static constexpr std::chrono::milliseconds kConnectTimeout{5000};
  static constexpr std::chrono::milliseconds kIoTimeout{5000};
  // Bounds on one download, redirects included: a server cannot keep the GUI thread forever.
  static constexpr int kMaxRedirects = 10;
  static constexpr std::chrono::seconds kRequestDeadline{30};

  // The client defaults to the system's HTTPS client; tests hand in a scripted one.
  TProjectResolver(std::string projectsURL, std::string cachePath,
                   std::unique_ptr<platform::HttpClient> httpClient = platform::CreateSystemHttpClient());

  const std::string& ProjectsURL() const { return projectsURL_; }
  const std::string& CachePath() const { return cachePath_; }

  // Downloads the list and every project, saves the cache (a failure to save is only logged)
  // and answers the projects. Throws when anything cannot be fetched, read or accepted.
  std::unique_ptr<TProjects> Resolve();
  // The cache, else its backup, else null. Never throws.
  std::unique_ptr<TProjects> LoadCache() const;
  // Writes the cache so that the cache or its backup ".bak", each whole, exists at every moment:
  // the new cache goes to a temporary file, the backup is refreshed from the current cache
  // through a temporary of its own, and the new file is renamed over the cache; the backup goes
  // once the new cache is in place. Temporaries that interrupted saves left are removed first.
  // Throws EProjectError or platform::EFileError; the old cache stays whole.
  void SaveCache(const TProjects* projects) const;
  // The cache file's text for these projects, and the projects of a cache file's text (throws
  // when it is no cache of this projects address).
  std::string CacheText(const TProjects& projects) const;
  std::unique_ptr<TProjects> ReadCacheText(std::string_view text) const;
  // Test seam: called after each step of SaveCache.
  void SetSaveStepHookForTesting(std::function<void(ECacheSaveStep)> hook) { saveStepHook_ = std::move(hook); }

  std::unique_ptr<TProject> ResolveProject(const std::string& address);
  bool IsAllowedURL(std::string_view address) const;
  // Checks a redirect target and makes it absolute; throws EProjectError to refuse it.
  void HandleRedirect(const std::string& source, std::string& target) const;

 private:
  // GET with the redirect loop; answers the body of the final 200 response.
  std::string Get(const std::string& address);
  // Removes the temporary files of this cache that interrupted saves left behind.
  void RemoveStaleTemporaries() const;

  const std::string projectsURL_;
  const std::string cachePath_;
  std::unique_ptr<platform::HttpClient> httpClient_;  // one request at a time
  std::function<void(ECacheSaveStep)> saveStepHook_;
};

}  // namespace korvane
