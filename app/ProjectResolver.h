#pragma once
// Downloads the projects list and every project document over HTTPS, accepts only documents and
// redirect targets of the list's own origin, and keeps the result as a cache in the user's
// settings folder so that the program works offline.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/ProjectPackages.h"
#include "platform/http/HttpClient.h"
#include "platform/uri/Uri.h"

namespace korvane {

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
  // Writes the cache through a temporary file, keeping the previous one as ".bak" until the new
  // one is in place. Throws EProjectError or platform::EFileError.
  void SaveCache(const TProjects* projects) const;

  std::unique_ptr<TProject> ResolveProject(const std::string& address);
  bool IsAllowedURL(std::string_view address) const;
  // Checks a redirect target and makes it absolute; throws EProjectError to refuse it.
  void HandleRedirect(const std::string& source, std::string& target) const;

 private:
  // GET with the redirect loop; answers the body of the final 200 response.
  std::string Get(const std::string& address);
  std::unique_ptr<TProjects> ReadCacheFile(const std::string& path) const;

  const std::string projectsURL_;
  const std::string cachePath_;
  std::unique_ptr<platform::HttpClient> httpClient_;  // one request at a time
};

}  // namespace korvane
