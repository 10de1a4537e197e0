/*
 * Applies the status rules over the transport: an already passed deadline fails before any
 * exchange, status 200 and redirects carrying a Location are returned, and every other status
 * becomes an EHttpError.
 */
#include "platform/http/HttpClient.h"

#include "platform/log/Format.h"

namespace platform {

bool IsRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpResponse HttpClient::Get(const HttpRequest& request) {
  if (std::chrono::steady_clock::now() >= request.deadline)
    throw EHttpError(FormatText("Request to \"%s\" timed out", request.url));
  HttpResponse response = Exchange(request);
  if (response.status == 200) return response;
  if (IsRedirectStatus(response.status)) {
    // A redirect reaches the caller only with a target to follow.
    if (response.location.empty())
      throw EHttpError(FormatText("HTTP status %d without a Location from \"%s\"", response.status, request.url));
    return response;
  }
  throw EHttpError(FormatText("HTTP status %d from \"%s\"", response.status, request.url));
}

}  // namespace platform
