/*
 * Records each request and then answers from the reply scripted for its exact URL, so Requests()
 * also lists requests that failed.
 */
#include "platform/http/ScriptedHttpClient.h"

#include "platform/log/Format.h"

namespace platform {

void ScriptedHttpClient::Respond(const std::string& url, Reply reply) { replies_[url] = std::move(reply); }

HttpResponse ScriptedHttpClient::Exchange(const HttpRequest& request) {
  requests_.push_back(request);
  auto it = replies_.find(request.url);
  if (it == replies_.end()) throw EHttpError(FormatText("Cannot connect to \"%s\"", request.url));
  const Reply& reply = it->second;
  // A scripted failure wins over status and body.
  if (!reply.failure.empty()) throw EHttpError(reply.failure);
  return HttpResponse{reply.status, reply.location, reply.body};
}

}  // namespace platform
