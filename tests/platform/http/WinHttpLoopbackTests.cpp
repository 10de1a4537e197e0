// The WinHTTP client against loopback HTTPS servers (run_loopback_https_tests.sh starts them and
// names them in the environment). Refusals are asserted, never Wine's or Windows' error codes.
#include <gtest/gtest.h>

#include <chrono>

#include "app/ProjectResolver.h"
#include "platform/core/Environment.h"
#include "platform/http/HttpClient.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Each test needs the three server addresses from the environment and is skipped when any is
// missing; requests share 5 s time-outs and a 30 s deadline unless a test narrows one.
class WinHttpLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    trusted = GetEnvironmentValue("KORVANE_HTTPS_TRUSTED").value_or("");
    rogue = GetEnvironmentValue("KORVANE_HTTPS_ROGUE").value_or("");
    trustedByIp = GetEnvironmentValue("KORVANE_HTTPS_TRUSTED_BY_IP").value_or("");
    if (trusted.empty() || rogue.empty() || trustedByIp.empty())
      GTEST_SKIP() << "no loopback servers: run through run_loopback_https_tests.sh";
  }

  static HttpRequest Request(const std::string& url) {
    HttpRequest request(url, {{"Accept", "application/json"}});
    request.connectTimeout = std::chrono::milliseconds(5000);
    request.ioTimeout = std::chrono::milliseconds(5000);
    // The deadline is fixed when the request is built, so it bounds the whole exchange, body
    // included.
    request.deadline = Clock::now() + std::chrono::seconds(30);
    return request;
  }

  std::unique_ptr<HttpClient> client = CreateSystemHttpClient();
  std::string trusted, rogue, trustedByIp;
};

TEST_F(WinHttpLoopbackTest, TrustedCertificateDownloadsWithTheHeaders) {
  HttpResponse response = client->Get(Request(trusted + "/ok"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, R"({"accept": "application/json"})");
}

TEST_F(WinHttpLoopbackTest, UntrustedCertificateIsRefused) {
  EXPECT_THROW(client->Get(Request(rogue + "/ok")), EHttpError) << rogue;
}

TEST_F(WinHttpLoopbackTest, CertificateForAnotherNameIsRefused) {
  // The certificate names localhost only.
  EXPECT_THROW(client->Get(Request(trustedByIp + "/ok")), EHttpError) << trustedByIp;
}

TEST_F(WinHttpLoopbackTest, PlainHttpIsNeverFetched) {
  std::string plain = "http://" + trusted.substr(std::string("https://").size()) + "/ok";
  EXPECT_THROW(client->Get(Request(plain)), EHttpError) << plain;
}

TEST_F(WinHttpLoopbackTest, RedirectComesBackUnfollowed) {
  // The client hands the redirect back instead of following it; following is left to callers such
  // as the resolver below.
  HttpResponse response = client->Get(Request(trusted + "/redirect"));
  EXPECT_EQ(response.status, 302);
  EXPECT_EQ(response.location, "/ok");
}

TEST_F(WinHttpLoopbackTest, StatusOtherThan200IsAnError) {
  EXPECT_THROW(client->Get(Request(trusted + "/status404")), EHttpError);
}

TEST_F(WinHttpLoopbackTest, SlowServerHitsTheTimeout) {
  HttpRequest request = Request(trusted + "/slow");
  // The I/O time-out is cut to 1 s, and the failure must come in under 6 s, far short of the 30 s
  // deadline.
  request.ioTimeout = std::chrono::milliseconds(1000);
  auto start = Clock::now();
  EXPECT_THROW(client->Get(request), EHttpError);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
}

TEST_F(WinHttpLoopbackTest, DeadlineEndsATricklingBody) {
  // Each byte comes well within the I/O time-out; only the overall deadline ends the exchange.
  HttpRequest request = Request(trusted + "/trickle");
  // Only the deadline is shortened, to 2 s, while the 5 s I/O time-out stays; failing within 8 s
  // shows the deadline ended the body.
  request.deadline = Clock::now() + std::chrono::milliseconds(2000);
  auto start = Clock::now();
  EXPECT_THROW(client->Get(request), EHttpError);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(8));
}

TEST_F(WinHttpLoopbackTest, ResolverFollowsASameOriginRedirect) {
  // The list address redirects within the same origin, and the list it reaches holds one project,
  // lab, with package A.B.
  korvane::TProjectResolver resolver(trusted + "/list.json", "", CreateSystemHttpClient());
  auto projects = resolver.Resolve();
  ASSERT_EQ(projects->Count(), 1u);
  EXPECT_EQ((*projects)[0].Id, "lab");
  EXPECT_TRUE((*projects)[0].Packages().Contains("A.B"));
}

TEST_F(WinHttpLoopbackTest, ResolverRefusesARedirectToAnotherHost) {
  korvane::TProjectResolver resolver(trusted + "/foreign-list.json", "", CreateSystemHttpClient());
  try {
    resolver.Resolve();
    FAIL() << "no error";
  } catch (const korvane::EProjectError& error) {
    // The redirect points at the trusted server's IP-address form, a different host, and the error
    // names the refused target exactly.
    EXPECT_EQ(std::string(error.what()), "Redirect target \"" + trustedByIp + "/real-list.json\" is not allowed");
  }
}

}  // namespace
}  // namespace platform
