#include "platform/http/HttpClient.h"

#include "platform/log/Format.h"

namespace platform {

namespace {

// Builds without a system HTTPS stack: tests hand in a scripted client instead.
class UnavailableHttpClient final : public HttpClient {
 protected:
  HttpResponse Exchange(const HttpRequest& request) override {
    throw EHttpError(FormatText("No HTTPS client in this build for \"%s\"", request.url));
  }
};

}  // namespace

std::unique_ptr<HttpClient> CreateSystemHttpClient() { return std::make_unique<UnavailableHttpClient>(); }

}  // namespace platform
