#pragma once
// An HTTP client that answers from a script instead of the network, and remembers what it was
// asked. For tests.
#include <map>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"

namespace platform {

class ScriptedHttpClient : public HttpClient {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::string location;
    std::string failure;  // when set, the exchange throws EHttpError with this message
  };

  // Every later GET of exactly this address gets the reply (the last one set wins).
  void Respond(const std::string& url, Reply reply);
  void RespondBody(const std::string& url, std::string body) { Respond(url, Reply{200, std::move(body), {}, {}}); }
  void RespondRedirect(const std::string& url, int status, std::string location) {
    Respond(url, Reply{status, {}, std::move(location), {}});
  }

  // Every request that reached the transport, in order.
  const std::vector<HttpRequest>& Requests() const { return requests_; }

 protected:
  // An address without a script fails like an unreachable host.
  HttpResponse Exchange(const HttpRequest& request) override;

 private:
  std::map<std::string, Reply> replies_;
  std::vector<HttpRequest> requests_;
};

}  // namespace platform
