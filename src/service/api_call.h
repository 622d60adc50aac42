#pragma once
// One call in progress: its request, its answer (given once), its route and its caller.
#include "service/api.h"

namespace qv::service {

struct Api::Call {
  ApiRequest request;
  Respond respond;
  RouteMatch match;
  Lang lang = Lang::English;
  const TokenEntry* caller = nullptr;

  void Answer(ApiResponse r) {
    if (!respond) return;
    Respond once = std::move(respond);
    respond = nullptr;
    once(std::move(r));
  }
  void Fail(int status, const std::string& code, const std::string& message) {
    Answer(ErrorResponse(status, code, message));
  }
  const std::string& Param(const std::string& name) const { return match.params.at(name); }
};

}  // namespace qv::service
