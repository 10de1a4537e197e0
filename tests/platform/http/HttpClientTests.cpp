/*
 * Tests the HttpClient contract through ScriptedHttpClient, which answers scripted responses per
 * address and records each request it gets. Get returns a 200, or a 301, 302, 303, 307 or 308 that
 * carries a location. It throws EHttpError for any other status, an unscripted address, a
 * transport failure or a deadline already passed. The platform client is checked only in builds
 * without WinHTTP.
 */
#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>

#include "platform/http/ScriptedHttpClient.h"

namespace platform {
namespace {

TEST(HttpClient, AcceptsOnlyStatus200AndRedirectsWithALocation) {
  struct Case {
    int status;
    const char* location;
    bool accepted;
  };
  // 304 is refused even with a location, 301 is refused without one, and 201 and 204 throw even
  // though they are successes.
  const Case cases[] = {
      {200, "", true},  {301, "/x", true},  {302, "/x", true}, {303, "/x", true}, {307, "/x", true}, {308, "/x", true},
      {301, "", false}, {304, "/x", false}, {204, "", false},  {404, "", false},  {500, "", false},  {201, "", false},
  };
  for (const Case& c : cases) {
    ScriptedHttpClient client;
    // A fresh client per case keeps one case's script and record from reaching the next.
    client.Respond("https://h/", {c.status, "body", c.location, {}});
    HttpRequest request{"https://h/"};
    if (c.accepted) {
      HttpResponse response = client.Get(request);
      EXPECT_EQ(response.status, c.status);
      EXPECT_EQ(response.location, c.location);
    } else {
      EXPECT_THROW(client.Get(request), EHttpError) << "status " << c.status << " location \"" << c.location << "\"";
    }
  }
}

TEST(HttpClient, StatusErrorNamesStatusAndAddress) {
  ScriptedHttpClient client;
  client.Respond("https://h/list", {404, "", "", {}});
  try {
    client.Get(HttpRequest{"https://h/list"});
    FAIL() << "no error";
  } catch (const EHttpError& error) {
    EXPECT_STREQ(error.what(), "HTTP status 404 from \"https://h/list\"");
  }
}

TEST(HttpClient, PassedDeadlineFailsBeforeAnyExchange) {
  ScriptedHttpClient client;
  client.RespondBody("https://h/", "x");
  HttpRequest request{"https://h/"};
  // A deadline already 1 ms in the past makes Get throw before the request is recorded.
  request.deadline = std::chrono::steady_clock::now() - std::chrono::milliseconds(1);
  EXPECT_THROW(client.Get(request), EHttpError);
  EXPECT_TRUE(client.Requests().empty());
}

TEST(HttpClient, ScriptedClientRecordsRequestsAndFailsUnknownAddresses) {
  ScriptedHttpClient client;
  // Status 0 with a message scripts a transport failure rather than an HTTP reply.
  client.Respond("https://h/down", {0, "", "", "connection refused"});
  HttpRequest request("https://h/unknown", {{"Accept", "application/json"}});
  EXPECT_THROW(client.Get(request), EHttpError);
  EXPECT_THROW(client.Get(HttpRequest{"https://h/down"}), EHttpError);
  // Both failing requests are still recorded, the unknown address first, with its headers as
  // given.
  ASSERT_EQ(client.Requests().size(), 2u);
  EXPECT_EQ(client.Requests()[0].headers.at(0).value, "application/json");
}

TEST(HttpClient, SystemClientFailsCleanlyWhereThereIsNone) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows build has WinHTTP; its tests run against a loopback server";
#else
  EXPECT_THROW(CreateSystemHttpClient()->Get(HttpRequest{"https://localhost/"}), EHttpError);
#endif
}

}  // namespace
}  // namespace platform
