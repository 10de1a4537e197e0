/*
 * Performs one HTTPS GET per Exchange through WinHTTP. The constructor opens a session once, with
 * the system proxy settings. Each call opens its own connection and request handle, and Handle
 * closes both when Exchange returns or throws. Every failed WinHTTP call goes through Fail, which
 * turns GetLastError into an EHttpError naming the step. TimeoutMs cuts the time-outs to what is
 * left before the deadline, both before connecting and before each body read. Redirects are never
 * followed, and only the body of a status 200 is read, capped at kMaxHttpBodyBytes.
 */
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <memory>

#include "platform/core/Encoding.h"
#include "platform/http/HttpClient.h"
#include "platform/log/Format.h"
#include "platform/uri/Uri.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Lets unique_ptr close WinHTTP handles; in Exchange the request handle is declared after the
// connection, so it is closed first.
struct HandleCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Looks the code up in winhttp.dll's message table and then in the system's, strips trailing CR,
// LF and spaces, and answers empty text when neither has a message; FormatMessageW allocates the
// buffer, so LocalFree releases it.
std::string ErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
                         FORMAT_MESSAGE_IGNORE_INSERTS,
                     GetModuleHandleW(L"winhttp.dll"), code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length && buffer) {
    text = WideToUtf8(std::wstring_view(buffer, length));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  }
  if (buffer) LocalFree(buffer);
  return text;
}

// Failures of certificate checks or of the TLS handshake (Wine reports some as 12157 where
// Windows says 12175).
bool IsSecureFailure(DWORD code) {
  switch (code) {
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
      return true;
    default:
      return false;
  }
}

// Must run right after the failing WinHTTP call, because it reads GetLastError; a time-out gets
// its own message, and certificate or TLS failures get a fixed text instead of the system's.
[[noreturn]] void Fail(const HttpRequest& request, std::string_view step) {
  DWORD code = GetLastError();
  if (code == ERROR_WINHTTP_TIMEOUT)
    throw EHttpError(FormatText("Request to \"%s\" timed out (%s)", request.url, step));
  std::string text =
      IsSecureFailure(code) ? "the server's certificate or the secure channel was refused" : ErrorText(code);
  throw EHttpError(FormatText("Request to \"%s\" failed (%s): error %d%s%s", request.url, step,
                              static_cast<int64_t>(code), text.empty() ? "" : ", ", text));
}

// Milliseconds for one operation: its own time-out, cut to what is left before the deadline.
int TimeoutMs(std::chrono::milliseconds limit, const HttpRequest& request) {
  // With no deadline the operation's own limit is used as is; e.g. limit 5000 ms with 1200 ms left
  // gives 1200, and 0 or less left throws.
  auto left = request.deadline == Clock::time_point::max()
                  ? limit
                  : std::chrono::duration_cast<std::chrono::milliseconds>(request.deadline - Clock::now());
  auto ms = std::min(limit, left).count();
  if (ms <= 0) throw EHttpError(FormatText("Request to \"%s\" timed out", request.url));
  // Clamped because WinHTTP takes the time-outs as int.
  return static_cast<int>(std::min<int64_t>(ms, 0x7fffffff));
}

std::wstring QueryText(HINTERNET request, DWORD info) {
  DWORD size = 0;
  // The first call has no buffer and only learns the size in bytes; a missing header fails with an
  // error other than ERROR_INSUFFICIENT_BUFFER and gives empty text.
  WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
  // One extra character leaves room for the terminator; the resize below then drops it, using the
  // byte count the second call wrote back.
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, info, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size, WINHTTP_NO_HEADER_INDEX))
    return {};
  text.resize(size / sizeof(wchar_t));
  return text;
}

class WinHttpClient final : public HttpClient {
 public:
  WinHttpClient() {
    // The system's proxy settings (automatic detection included where the system has it).
    session_.reset(WinHttpOpen(L"KorvanePackageUpdater", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0));
    // If the automatic-proxy session cannot be opened, the default proxy settings are tried; if
    // that also fails, session_ stays null and each Exchange reports it.
    if (!session_)
      session_.reset(WinHttpOpen(L"KorvanePackageUpdater", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                 WINHTTP_NO_PROXY_BYPASS, 0));
  }

 protected:
  HttpResponse Exchange(const HttpRequest& request) override {
    if (!session_) throw EHttpError(FormatText("Cannot start WinHTTP for \"%s\"", request.url));
    Uri uri;
    try {
      // Parse errors are rethrown as EHttpError, so callers catch one error type.
      uri = ParseUriReference(request.url);
    } catch (const EUriError& error) {
      throw EHttpError(error.what());
    }
    // The documents decide what gets installed: never fetch them without TLS.
    if (!EqualsIgnoringAsciiCase(uri.scheme, "https") || !uri.hasAuthority || uri.host.empty() || uri.userInfo)
      throw EHttpError(FormatText("Not an HTTPS address: \"%s\"", request.url));

    // Both are computed before anything is sent, so an expired deadline throws here without
    // touching the network.
    int connectMs = TimeoutMs(request.connectTimeout, request);
    int ioMs = TimeoutMs(request.ioTimeout, request);
    if (!WinHttpSetTimeouts(session_.get(), connectMs, connectMs, ioMs, ioMs)) Fail(request, "time-outs");

    std::wstring host = Utf8ToWide(uri.host);
    // Strips the brackets of an IPv6 literal, e.g. "[::1]" becomes "::1", the bare form
    // WinHttpConnect takes.
    if (host.size() > 2 && host.front() == L'[') host = host.substr(1, host.size() - 2);
    // Falls back to 443 when the address names no port.
    INTERNET_PORT port = uri.PortNumber().value_or(INTERNET_DEFAULT_HTTPS_PORT);
    Handle connection(WinHttpConnect(session_.get(), host.c_str(), port, 0));
    if (!connection) Fail(request, "connect");

    // An empty path is sent as "/", and the query is appended after '?'.
    std::wstring object = Utf8ToWide(uri.path.empty() ? "/" : uri.path);
    if (uri.query) object += L"?" + Utf8ToWide(*uri.query);
    // No WINHTTP_FLAG_ESCAPE_*: the address is sent as written. Certificate and host-name checks
    // stay at WinHTTP's defaults (on); no SECURITY_FLAG_IGNORE_* is ever set.
    Handle handle(WinHttpOpenRequest(connection.get(), L"GET", object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                     WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE));
    if (!handle) Fail(request, "open request");
    // Without this WinHTTP would follow redirects itself; this way the redirect status and its
    // Location reach Get and the caller.
    DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    if (!WinHttpSetOption(handle.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy))
      Fail(request, "redirect policy");
    SetReceiveTimeout(handle.get(), ioMs, request);

    // Each header becomes "Name: value\r\n", and the length is passed in wide characters.
    std::wstring headers;
    for (const HttpHeader& header : request.headers)
      headers += Utf8ToWide(header.name) + L": " + Utf8ToWide(header.value) + L"\r\n";
    if (!WinHttpSendRequest(handle.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
      Fail(request, "send");
    if (!WinHttpReceiveResponse(handle.get(), nullptr)) Fail(request, "receive");

    HttpResponse response;
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
      Fail(request, "status");
    response.status = static_cast<int>(status);
    if (IsRedirectStatus(response.status)) {
      // Empty when the server sent no Location; Get then throws.
      response.location = WideToUtf8(QueryText(handle.get(), WINHTTP_QUERY_LOCATION));
      return response;  // the body of a redirect is of no use
    }
    // Any other status is returned without its body, and Get turns it into an error.
    if (response.status != 200) return response;

    for (;;) {
      // Recomputed on every pass, so a slow body cannot outlast the deadline: once the deadline
      // has passed, TimeoutMs throws.
      SetReceiveTimeout(handle.get(), TimeoutMs(request.ioTimeout, request), request);
      DWORD available = 0;
      if (!WinHttpQueryDataAvailable(handle.get(), &available)) Fail(request, "read");
      // Zero available bytes means the body has ended.
      if (available == 0) break;
      // Checked before the buffer grows, so a body over 32 MiB is refused before it is held in
      // memory.
      if (response.body.size() + available > kMaxHttpBodyBytes)
        throw EHttpError(FormatText("Response from \"%s\" is larger than %d bytes", request.url, kMaxHttpBodyBytes));
      size_t offset = response.body.size();
      response.body.resize(offset + available);
      DWORD read = 0;
      if (!WinHttpReadData(handle.get(), response.body.data() + offset, available, &read)) Fail(request, "read");
      // Shrinks to the bytes actually read, which may be fewer than available.
      response.body.resize(offset + read);
      if (read == 0) break;
    }
    return response;
  }

 private:
  // Both are set because one bounds the wait for the response headers and the other each read of
  // data.
  static void SetReceiveTimeout(HINTERNET handle, int ms, const HttpRequest& request) {
    DWORD value = static_cast<DWORD>(ms);
    if (!WinHttpSetOption(handle, WINHTTP_OPTION_RECEIVE_TIMEOUT, &value, sizeof value))
      Fail(request, "receive time-out");
    if (!WinHttpSetOption(handle, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &value, sizeof value))
      Fail(request, "receive time-out");
  }

  // Shared by every exchange of this client; null when neither WinHttpOpen succeeded.
  Handle session_;
};

}  // namespace

std::unique_ptr<HttpClient> CreateSystemHttpClient() { return std::make_unique<WinHttpClient>(); }

}  // namespace platform
