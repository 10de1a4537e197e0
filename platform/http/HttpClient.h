#pragma once
// The HTTP client: one GET at a time with extra request headers, connect and I/O time-outs and an
// overall deadline. It follows no redirect itself: a redirect comes back to the caller, who decides
// whether and where to go. Only status 200 and redirects are answers; every other status, every
// connection, time-out or certificate failure is an EHttpError.
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class EHttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpRequest {
  HttpRequest() = default;
  explicit HttpRequest(std::string url, std::vector<HttpHeader> headers = {})
      : url(std::move(url)), headers(std::move(headers)) {}

  std::string url;
  std::vector<HttpHeader> headers;
  std::chrono::milliseconds connectTimeout{5000};  // name resolution and connecting
  std::chrono::milliseconds ioTimeout{5000};       // each send and each receive
  // The whole exchange, body included, must be over by then.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

struct HttpResponse {
  int status = 0;
  std::string location;  // the Location header of a redirect; empty otherwise
  std::string body;
};

// Largest response body accepted.
inline constexpr size_t kMaxHttpBodyBytes = 32 * 1024 * 1024;

// 301, 302, 303, 307 and 308.
bool IsRedirectStatus(int status);

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // One exchange. Answers status 200, or a redirect status with its Location; throws EHttpError
  // for anything else (a redirect without Location included).
  HttpResponse Get(const HttpRequest& request);

 protected:
  // The transport: sends the request once and answers whatever status came back, following no
  // redirect. Throws EHttpError for failures below HTTP.
  virtual HttpResponse Exchange(const HttpRequest& request) = 0;
};

// The system's HTTPS client: WinHTTP with certificate and host-name checks and the system proxy
// settings in the Windows build; elsewhere a client whose every request fails.
std::unique_ptr<HttpClient> CreateSystemHttpClient();

}  // namespace platform
