/*
 * Tests TProjectResolver, which downloads a projects list and then each project document the list
 * names, checks every address against the list's origin, follows redirects up to a limit, and
 * saves the result to a cache file with a backup. A fixture builds the resolver around a
 * ScriptedHttpClient. It keeps a raw pointer to that client so tests can script replies per URL
 * before Resolve runs and read the recorded requests afterward. Later tests load the cache from
 * the main file or its .bak backup and read the debug log. A POSIX-only test forks child processes
 * that are killed partway through a save.
 */
#include "app/ProjectResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/core/Files.h"
#include "platform/http/ScriptedHttpClient.h"
#include "platform/log/DebugLog.h"
#include "support/TempFolder.h"

namespace korvane {
namespace {

// All three addresses share one https origin, so each project address passes the origin check.
constexpr const char* kListUrl = "https://files.example/projects/list.json";
constexpr const char* kLabUrl = "https://files.example/projects/lab.json";
constexpr const char* kCommonUrl = "https://files.example/projects/common.json";

constexpr const char* kLabDocument =
    R"({"Id":"lab","Project":"Labor","Icon":"flask","Visible":true,"Packages":[{"Id":"A.B"}]})";
// Here Packages is an object with an Items array, whereas kLabDocument uses a plain array; both
// forms are read.
constexpr const char* kCommonDocument = R"({"Id":"common","Project":"Alle","Visible":false,"Packages":{"Items":[]}})";

class ProjectResolverTest : public ::testing::Test {
 protected:
  // Each test starts from a resolver on the standard list address. Tests that need another address
  // or a fresh request log call MakeResolver again.
  void SetUp() override { MakeResolver(kListUrl); }

  // Replaces both the client and the resolver, destroying the old ones. The pointer in http must
  // be taken before ownership of the client moves into the resolver.
  void MakeResolver(const std::string& listUrl) {
    auto client = std::make_unique<platform::ScriptedHttpClient>();
    http = client.get();
    resolver = std::make_unique<TProjectResolver>(listUrl, cachePath, std::move(client));
  }

  // The list names lab before common, and that order sets the order of the resolved projects.
  void ServeTwoProjects() {
    http->RespondBody(kListUrl,
                      std::string(R"({"Projects":[{"Url":")") + kLabUrl + R"("},{"Url":")" + kCommonUrl + R"("}]})");
    http->RespondBody(kLabUrl, kLabDocument);
    http->RespondBody(kCommonUrl, kCommonDocument);
  }

  // The message of the error that Resolve throws; empty when it succeeds.
  std::string ResolveError() {
    try {
      resolver->Resolve();
    } catch (const std::exception& error) {
      return error.what();
    }
    return {};
  }

  // The names in a folder of the test's, sorted.
  std::vector<std::string> Entries(const std::string& sub) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / sub))
      names.push_back(platform::PathToUtf8(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempFolder folder;
  // Members are initialized in declaration order, so folder must be declared before cachePath uses
  // it.
  std::string cachePath = folder.File("settings/projects.json");
  platform::ScriptedHttpClient* http = nullptr;  // owned by the resolver
  std::unique_ptr<TProjectResolver> resolver;
};

// Allowed addresses use https in any letter case, a host in any case, the default or an empty
// port, and any path or query whose percent escapes are well formed. Refused addresses include
// surrounding whitespace, bad or truncated escapes, raw spaces, relative or hostless forms, http,
// any other port (including values beyond 65535), user info, fragments and other hosts, even hosts
// that merely begin with the allowed one.
TEST_F(ProjectResolverTest, OriginCheckFollowsItsRulesInOrder) {
  struct Case {
    const char* address;
    bool allowed;
  };
  const Case cases[] = {
      {"https://files.example/projects/lab.json", true},
      {"https://FILES.EXAMPLE:443/projects/lab.json", true},
      {"HTTPS://files.example/other/x.json?v=1", true},
      {"https://files.example:/x.json", true},
      {"https://files.example/a%20b%C3%A4.json", true},
      {"", false},
      {"https://files.example/lab.json ", false},
      {" https://files.example/lab.json", false},
      {"https://files.example/lab.json\t", false},
      {"https://files.example/lab.json%4", false},
      {"https://files.example/lab%4.json", false},
      {"https://files.example/lab%GG.json", false},
      {"https://files.example/a b.json", false},
      {"/projects/lab.json", false},
      {"https:/projects/lab.json", false},
      {"https:///projects/lab.json", false},
      {"http://files.example/projects/lab.json", false},
      {"https://files.example:8443/projects/lab.json", false},
      {"https://files.example:65979/projects/lab.json", false},
      {"https://files.example:70000/projects/lab.json", false},
      {"https://user@files.example/projects/lab.json", false},
      {"https://user:pw@files.example/projects/lab.json", false},
      {"https://files.example/projects/lab.json#top", false},
      {"https://other.example/projects/lab.json", false},
      {"https://files.example.evil/projects/lab.json", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resolver->IsAllowedURL(c.address), c.allowed) << "address: \"" << c.address << "\"";
  }
}

// The allowed origin comes from the projects address. A list address with a bad escape, http, user
// info or no scheme therefore makes every project address refused, while an explicit :443 on the
// list matches an address that has no port.
TEST_F(ProjectResolverTest, OriginCheckNeedsASoundProjectsAddress) {
  const char* lists[] = {"https://files.example/list%2.json", "http://files.example/list.json",
                         "https://u@files.example/list.json", "files.example/list.json"};
  for (const char* list : lists) {
    MakeResolver(list);
    EXPECT_FALSE(resolver->IsAllowedURL(kLabUrl)) << "projects address: " << list;
  }
  MakeResolver("https://files.example:443/list.json");
  EXPECT_TRUE(resolver->IsAllowedURL("https://files.example/lab.json"));
}

// Each case builds a fresh resolver so the recorded requests hold only that run. Exactly one
// request, for the list, shows the refused project address was never fetched, even though a reply
// was scripted for it.
TEST_F(ProjectResolverTest, RefusedProjectAddressFailsTheDownloadWithoutARequest) {
  const char* addresses[] = {"http://files.example/p.json", "https://files.example:444/p.json",
                             "https://me@files.example/p.json", "https://files.example/p.json#x",
                             "https://elsewhere.example/p.json"};
  for (const char* address : addresses) {
    MakeResolver(kListUrl);
    http->RespondBody(kListUrl, std::string(R"({"Projects":[{"Url":")") + address + R"("}]})");
    http->RespondBody(address, kLabDocument);
    EXPECT_EQ(ResolveError(), std::string("Project URL \"") + address + "\" does not match projects URL \"" + kListUrl +
                                  "\", possible attack?");
    EXPECT_EQ(http->Requests().size(), 1u) << address;
  }
}

// Besides the resolved order, this checks that each of the three requests carries only an Accept
// header for JSON, 5-second connect and I/O timeouts, and a deadline at most 30 seconds ahead.
TEST_F(ProjectResolverTest, DownloadsEveryProjectAndCachesThem) {
  ServeTwoProjects();
  auto projects = resolver->Resolve();
  ASSERT_EQ(projects->Count(), 2u);
  EXPECT_EQ((*projects)[0].Id, "lab");
  EXPECT_EQ((*projects)[0].Packages()[0].Id, "A.B");
  EXPECT_EQ((*projects)[1].Id, "common");

  ASSERT_EQ(http->Requests().size(), 3u);
  for (const auto& request : http->Requests()) {
    ASSERT_EQ(request.headers.size(), 1u);
    EXPECT_EQ(request.headers[0].name, "Accept");
    EXPECT_EQ(request.headers[0].value, "application/json");
    EXPECT_EQ(request.connectTimeout, std::chrono::milliseconds(5000));
    EXPECT_EQ(request.ioTimeout, std::chrono::milliseconds(5000));
    EXPECT_LE(request.deadline, std::chrono::steady_clock::now() + std::chrono::seconds(30));
  }

  // The cache stores the list address together with the projects, with fields sorted and defaults
  // filled in. Only the cache file remains in the folder afterward.
  EXPECT_EQ(platform::ReadFileBytes(cachePath),
            R"({ "ProjectsURL" : "https://files.example/projects/list.json", "Projects" : { "Items" : [)"
            R"({ "Icon" : "flask", "Id" : "lab", "Packages" : [{ "ExtraInstallArgs" : "", "ExtraUninstallArgs" : "", )"
            R"("Id" : "A.B", "Pin" : "", "Scope" : "machine" }], "Project" : "Labor", "Visible" : true }, )"
            R"({ "Icon" : "", "Id" : "common", "Packages" : [], "Project" : "Alle", "Visible" : false }] } })");
  EXPECT_EQ(Entries("settings"), std::vector<std::string>{"projects.json"});

  // Comparing JSON text shows that every field survives the trip through the cache.
  auto cached = resolver->LoadCache();
  ASSERT_TRUE(cached);
  EXPECT_EQ(platform::WriteJsonCollectionText(*cached), platform::WriteJsonCollectionText(*projects));
}

TEST_F(ProjectResolverTest, FollowsAllowedRedirectsAndRefusesOthers) {
  ServeTwoProjects();
  // A relative Location resolves against the requesting address with dot segments removed. For
  // example, ../moved/./lab.json from /projects/lab.json gives /moved/lab.json.
  http->RespondRedirect(kLabUrl, 302, "../moved/./lab.json");
  http->RespondBody("https://files.example/moved/lab.json", kLabDocument);
  // A redirect target with an upper-case host and an explicit default port still passes the origin
  // check.
  http->RespondRedirect(kCommonUrl, 301, "https://FILES.example:443/projects/common2.json");
  http->RespondBody("https://FILES.example:443/projects/common2.json", kCommonDocument);
  EXPECT_EQ(ResolveError(), "");
  // Five requests are made: the list, the two redirected addresses and the two final documents.
  EXPECT_EQ(http->Requests().size(), 5u);
  // The cache is removed so the failing cases below can show that none is written.
  std::filesystem::remove(platform::PathFromUtf8(cachePath));

  struct Case {
    const char* location;
    const char* error;
  };
  // Refused targets are reported in their resolved absolute form, so the scheme-relative
  // //evil.example/lab.json takes https from the request. Malformed escapes and targets that
  // cannot be parsed, such as a scheme-like prefix starting with a digit, are reported exactly as
  // given.
  const Case cases[] = {
      {"https://evil.example/lab.json", "Redirect target \"https://evil.example/lab.json\" is not allowed"},
      {"//evil.example/lab.json", "Redirect target \"https://evil.example/lab.json\" is not allowed"},
      {"http://files.example/lab.json", "Redirect target \"http://files.example/lab.json\" is not allowed"},
      {"/lab.json#part", "Redirect target \"https://files.example/lab.json#part\" is not allowed"},
      {"/lab%zz.json", "Invalid URL escape in redirect target \"/lab%zz.json\""},
      {"/lab.json%", "Invalid URL escape in redirect target \"/lab.json%\""},
      {"/a b.json", "Invalid redirect target \"/a b.json\""},
      {"1x:/lab.json", "Invalid redirect target \"1x:/lab.json\""},
  };
  for (const Case& c : cases) {
    MakeResolver(kListUrl);
    ServeTwoProjects();
    http->RespondRedirect(kLabUrl, 307, c.location);
    EXPECT_EQ(ResolveError(), c.error) << "location: " << c.location;
    EXPECT_FALSE(platform::FileExists(cachePath));
  }
}

TEST_F(ProjectResolverTest, BoundsTheNumberOfRedirects) {
  // First runs exactly kMaxRedirects hops, which must succeed, then one hop more, which must fail.
  // The chain goes from the list to /hop/1 up to /hop/N, which returns an empty list.
  for (int hops : {TProjectResolver::kMaxRedirects, TProjectResolver::kMaxRedirects + 1}) {
    MakeResolver(kListUrl);
    http->RespondRedirect(kListUrl, 302, "/hop/1");
    for (int i = 1; i < hops; ++i)
      http->RespondRedirect("https://files.example/hop/" + std::to_string(i), 302, "/hop/" + std::to_string(i + 1));
    http->RespondBody("https://files.example/hop/" + std::to_string(hops), R"({"Projects":[]})");
    std::string error = ResolveError();
    if (hops <= TProjectResolver::kMaxRedirects) {
      EXPECT_EQ(error, "") << hops << " redirects";
    } else {
      EXPECT_EQ(error, "More than 10 redirects from \"https://files.example/projects/list.json\"");
    }
  }
  // A loop back to the same address ends as well.
  MakeResolver(kListUrl);
  // The list redirects to itself. The request count, the first request plus kMaxRedirects hops,
  // shows the loop ends at the hop limit.
  http->RespondRedirect(kListUrl, 308, kListUrl);
  EXPECT_NE(ResolveError(), "");
  EXPECT_EQ(http->Requests().size(), static_cast<size_t>(TProjectResolver::kMaxRedirects + 1));
}

TEST_F(ProjectResolverTest, FailuresOfTheListEndTheDownload) {
  struct Case {
    platform::ScriptedHttpClient::Reply reply;
    const char* error;  // empty: only that it fails
  };
  // These replies all fail: a non-2xx status, a transport error passed through as is, JSON that is
  // not an object, truncated JSON, a missing or null Projects member, and a Url that is not a
  // string. Cases with an empty message only require some error.
  const Case cases[] = {
      {{404, "", "", ""}, "HTTP status 404 from \"https://files.example/projects/list.json\""},
      {{500, "", "", ""}, "HTTP status 500 from \"https://files.example/projects/list.json\""},
      {{0, "", "", "Cannot connect"}, "Cannot connect"},
      {{200, "[]", "", ""}, "\"https://files.example/projects/list.json\" expected a JSON object response"},
      {{200, "\"text\"", "", ""}, "\"https://files.example/projects/list.json\" expected a JSON object response"},
      {{200, "{\"Projects\":", "", ""}, ""},
      {{200, "{}", "", ""}, "Projects list \"https://files.example/projects/list.json\" has no \"Projects\" member"},
      {{200, "{\"Projects\":null}", "", ""},
       "Projects list \"https://files.example/projects/list.json\" has no \"Projects\" member"},
      {{200, "{\"Projects\":[{\"Url\":{}}]}", "", ""}, ""},
  };
  for (const Case& c : cases) {
    MakeResolver(kListUrl);
    http->Respond(kListUrl, c.reply);
    std::string error = ResolveError();
    if (*c.error) {
      EXPECT_EQ(error, c.error) << "body: " << c.reply.body;
    } else {
      EXPECT_NE(error, "") << "body: " << c.reply.body;
    }
    // No failure writes a cache.
    EXPECT_FALSE(platform::FileExists(cachePath)) << "body: " << c.reply.body;
  }

  // An empty Projects array is not a failure and yields zero projects.
  MakeResolver(kListUrl);
  http->RespondBody(kListUrl, R"({"Projects":[]})");
  auto none = resolver->Resolve();
  EXPECT_EQ(none->Count(), 0u);
}

TEST_F(ProjectResolverTest, OneBadDocumentFailsTheWholeDownloadAndKeepsTheCache) {
  ServeTwoProjects();
  // This successful Resolve writes the cache that the later failures must leave untouched.
  resolver->Resolve();
  std::string goodCache = platform::ReadFileBytes(cachePath);

  // The three bad documents are a non-object, unparsable text, and an object whose Visible has the
  // wrong type. Any one of them aborts the whole Resolve, even though lab still downloads fine.
  const char* documents[] = {"[1]", "not json", R"({"Visible":"perhaps"})"};
  for (const char* document : documents) {
    http->RespondBody(kCommonUrl, document);
    std::string error = ResolveError();
    EXPECT_NE(error, "") << document;
    // Only the array case has a fixed message to compare.
    if (document[0] == '[') {
      EXPECT_EQ(error, std::string("\"") + kCommonUrl + "\" expected a JSON object response");
    }
    EXPECT_EQ(platform::ReadFileBytes(cachePath), goodCache) << document;
  }
}

// Two saves replace the cache in turn. Saving null writes nothing, since the loaded data still
// holds the second save, and no backup or temporary file is left behind.
TEST_F(ProjectResolverTest, SavingRotatesThroughABackupAndLeavesOnlyTheCache) {
  TProjects first;
  first.Add().Id = std::string("one");
  resolver->SaveCache(&first);
  TProjects second;
  second.Add().Id = std::string("two");
  resolver->SaveCache(&second);
  resolver->SaveCache(nullptr);  // nothing

  EXPECT_EQ(Entries("settings"), std::vector<std::string>{"projects.json"});
  auto loaded = resolver->LoadCache();
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->Count(), 1u);
  EXPECT_EQ((*loaded)[0].Id, "two");

  // With an empty cache path, saving does nothing and raises no error, and loading returns null.
  TProjectResolver noCache(kListUrl, "", std::make_unique<platform::ScriptedHttpClient>());
  EXPECT_NO_THROW(noCache.SaveCache(&first));
  EXPECT_EQ(noCache.LoadCache(), nullptr);
}

// Leftovers named after the cache plus a numeric part and .tmp, or plus .bak.tmp, are removed.
// This includes a number beyond 32 bits and a doubled .tmp suffix. Names with no digits, with
// letters, with another extension, another base name or an added prefix are kept.
TEST_F(ProjectResolverTest, SavingRemovesTheTemporariesOfInterruptedSavesOnly) {
  const std::vector<std::string> ours = {"projects.json.123.tmp", "projects.json.4294967296.tmp",
                                         "projects.json.bak.tmp", "projects.json.77.tmp.tmp"};
  const std::vector<std::string> others = {"notes.txt",           "projects.json.tmp",  "projects.json.abc.tmp",
                                           "projects.json.1.txt", "projects.json..tmp", "other.json.123.tmp",
                                           "xprojects.json.1.tmp"};
  platform::CreateDirectories(folder.File("settings"));
  for (const std::string& name : ours) platform::WriteFileAtomic(folder.File("settings/" + name), "{ partial");
  for (const std::string& name : others) platform::WriteFileAtomic(folder.File("settings/" + name), "keep");
  TProjects projects;
  projects.Add().Id = std::string("one");
  resolver->SaveCache(&projects);
  std::vector<std::string> expected = others;
  expected.push_back("projects.json");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries("settings"), expected);
}

#ifndef _WIN32
// Saves killed at each of their steps, two in a row (the second starting from what the first left
// behind), then a whole save. A child process runs each save and ends at once at its step, so
// nothing is tidied up. At every moment the cache or its backup holds whole project data, and the
// whole save leaves the cache alone with the newest projects.
TEST_F(ProjectResolverTest, SavesKilledAtAnyStepNeverLoseTheCache) {
  // The steps at which a child process can be stopped through the save hook.
  const ECacheSaveStep steps[] = {ECacheSaveStep::NewCacheWritten, ECacheSaveStep::BackupCopyWritten,
                                  ECacheSaveStep::BackupRefreshed, ECacheSaveStep::CacheReplaced};
  auto projectsWith = [](const char* id) {
    TProjects projects;
    projects.Add().Id = std::string(id);
    return projects;
  };
  // Forks so the child can end with _exit at the chosen step, which skips destructors and cleanup
  // and leaves the files as a crash would. Exit status 0 means the step was reached; status 1
  // means SaveCache finished or threw first.
  auto killedSave = [&](const TProjects& projects, ECacheSaveStep step) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The hook is set only in the child's copy of the resolver, so the parent's later saves run
      // without it.
      resolver->SetSaveStepHookForTesting([step](ECacheSaveStep reached) {
        if (reached == step) _exit(0);
      });
      try {
        resolver->SaveCache(&projects);
      } catch (...) {
      }
      _exit(1);  // the step was never reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not reach its step";
  };
  auto cached = [&] {
    auto projects = resolver->LoadCache();
    // Yields the id of the single cached project, or "(none)" when loading fails or the count is
    // not one.
    return projects && projects->Count() == 1 ? (*projects)[0].Id : std::string("(none)");
  };
  auto stepName = [](ECacheSaveStep step) { return std::to_string(static_cast<int>(step)); };

  for (ECacheSaveStep first : steps) {
    for (ECacheSaveStep second : steps) {
      const std::string where = "killed after step " + stepName(first) + ", then after step " + stepName(second);
      // Each pair starts from an empty folder and a whole save of "zero", so leftovers from the
      // previous pair do not carry over.
      std::filesystem::remove_all(folder.Path() / "settings");
      const TProjects zero = projectsWith("zero"), three = projectsWith("three");
      resolver->SaveCache(&zero);
      killedSave(projectsWith("one"), first);
      const std::string afterFirst = cached();
      // After a killed save, loading yields either the old data or the new data, never nothing.
      EXPECT_TRUE(afterFirst == "zero" || afterFirst == "one") << where << ": " << afterFirst;
      killedSave(projectsWith("two"), second);
      const std::string afterSecond = cached();
      EXPECT_TRUE(afterSecond == "zero" || afterSecond == "one" || afterSecond == "two")
          << where << ": " << afterSecond;
      // A whole save after two killed ones must win and remove every leftover.
      resolver->SaveCache(&three);
      EXPECT_EQ(cached(), "three") << where;
      EXPECT_EQ(Entries("settings"), std::vector<std::string>{"projects.json"}) << where;
    }
  }
}
#endif

TEST_F(ProjectResolverTest, SavingReportsAFolderThatCannotBeMade) {
  // A file named settings blocks the cache folder, so SaveCache throws an error that names the
  // folder.
  platform::WriteFileAtomic(folder.File("settings"), "a file where the folder belongs");
  TProjects projects;
  try {
    resolver->SaveCache(&projects);
    FAIL() << "no error";
  } catch (const EProjectError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Could not create project cache directory \"" + folder.File("settings") + "\"");
  }
  // A download still succeeds when its cache cannot be saved.
  ServeTwoProjects();
  // Resolve still succeeds when saving its cache fails.
  EXPECT_EQ(ResolveError(), "");
}

// Creates the settings folder and sends debug log output to a file, so each loading test can read
// what LoadCache logged.
class ProjectCacheLoadTest : public ProjectResolverTest {
 protected:
  void SetUp() override {
    ProjectResolverTest::SetUp();
    platform::CreateDirectories(folder.File("settings"));
    logPath = folder.File("debug.log");
    platform::SetDebugLogFile(logPath);
  }
  void TearDown() override { platform::SetDebugLogFile(""); }

  // Minimal cache text holding the given list address and one project with only an id.
  static std::string CacheText(const std::string& url, const std::string& id) {
    return R"({ "ProjectsURL" : ")" + url + R"(", "Projects" : { "Items" : [{ "Id" : ")" + id + R"(" }] } })";
  }
  // A log file that does not exist reads as empty text.
  std::string Log() const { return platform::FileExists(logPath) ? platform::ReadFileBytes(logPath) : ""; }
  std::string LoadedIds() const {
    auto projects = resolver->LoadCache();
    if (!projects) return "null";
    std::string ids;
    for (const auto& project : projects->Items()) ids += project->Id;
    return ids;
  }

  std::string logPath;
};

TEST_F(ProjectCacheLoadTest, FallsBackToTheBackupThenToNothing) {
  struct Case {
    const char* main;    // nullptr: no file
    const char* backup;  // nullptr: no file
    const char* expected;
    const char* logged;  // expected in the log
  };
  const std::string good = CacheText(kListUrl, "main");
  const std::string goodBackup = CacheText(kListUrl, "backup");
  const std::string otherUrl = CacheText("https://other.example/list.json", "other");
  // A valid main file wins. A damaged main, a main for another list address, or a main without
  // Projects falls back to the backup and logs the reason. A main with no ProjectsURL counts as a
  // different URL. A missing main goes straight to the backup, and two bad or missing files give
  // null.
  const Case cases[] = {
      {good.c_str(), goodBackup.c_str(), "main", ""},
      {"{ damaged", goodBackup.c_str(), "backup", "Could not load project cache: "},
      {otherUrl.c_str(), goodBackup.c_str(), "backup",
       "Could not load project cache: Project cache belongs to a different URL"},
      {R"({"ProjectsURL":"https://files.example/projects/list.json"})", goodBackup.c_str(), "backup",
       "Could not load project cache: Project cache does not contain project data"},
      {R"({"Projects":[]})", nullptr, "null", "Project cache belongs to a different URL"},
      {"[]", nullptr, "null", "Project cache belongs to a different URL"},
      {nullptr, goodBackup.c_str(), "backup", ""},
      {"{ damaged", "also damaged", "null", "Could not load project cache backup: "},
      {nullptr, nullptr, "null", ""},
  };
  for (const Case& c : cases) {
    // Both cache files and the log are reset for each case. The log is detached before its file is
    // removed and reattached afterward.
    std::filesystem::remove(platform::PathFromUtf8(cachePath));
    std::filesystem::remove(platform::PathFromUtf8(cachePath + ".bak"));
    if (c.main) platform::WriteFileAtomic(cachePath, c.main);
    if (c.backup) platform::WriteFileAtomic(cachePath + ".bak", c.backup);
    platform::SetDebugLogFile("");
    std::filesystem::remove(platform::PathFromUtf8(logPath));
    platform::SetDebugLogFile(logPath);
    EXPECT_EQ(LoadedIds(), c.expected) << "main: " << (c.main ? c.main : "(none)");
    // An empty expected text matches any log, so those cases check nothing about logging.
    EXPECT_NE(Log().find(c.logged), std::string::npos) << "log: " << Log();
  }
}

}  // namespace
}  // namespace korvane
