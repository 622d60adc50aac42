#pragma once
// The HTTP API of the room service: bearer-token checks by role, the JSON of rooms, groups and
// parameters, the changes staff and scripts make, answered once the devices acknowledged them,
// backup and restore, and the error model {"error": CODE, "message": TEXT}.
#include <QJsonObject>
#include <map>
#include <memory>
#include <string>

#include "service/api_routes.h"
#include "service/api_types.h"
#include "service/param_texts.h"
#include "service/token_store.h"
#include "service/venue.h"

namespace qv::service {

class Api {
 public:
  Api(Venue& venue, const TokenStore& tokens, const ParamTexts& texts, QByteArray openApi)
      : venue_(venue), tokens_(tokens), texts_(texts), openApi_(std::move(openApi)) {}

  void Handle(const ApiRequest& request, Respond respond);
  // A call from a part of the service that signed its callers in itself (the MQTT bridge): the
  // same routes, checks and answers, with caller's role in place of a bearer token. caller
  // outlives the call.
  void HandleAs(const TokenEntry& caller, const ApiRequest& request, Respond respond);

  // The token's entry, from an "Authorization: Bearer TOKEN" header value.
  const TokenEntry* Authenticate(const std::string& authorization) const;

  // JSON shapes shared with the events socket.
  QJsonObject RoomJson(const Room& room, Lang lang) const;
  QJsonObject ParamJson(const Room& room, ParamCode code, Lang lang) const;

  // The gain a muted room's music input goes back to.
  std::map<std::string, int>& mutedGains() { return mutedGains_; }

 private:
  struct Call;
  void Serve(const ApiRequest& request, Respond respond, const TokenEntry* trusted);
  void Dispatch(const std::shared_ptr<Call>& call);
  void RoomDetail(const std::shared_ptr<Call>& call, Room& room);
  void Backup(const std::shared_ptr<Call>& call, Room& room);
  void Restore(const std::shared_ptr<Call>& call, Room& room);
  void Change(const std::shared_ptr<Call>& call, std::vector<Room*> rooms, bool group);

  Venue& venue_;
  const TokenStore& tokens_;
  const ParamTexts& texts_;
  QByteArray openApi_;
  std::map<std::string, int> mutedGains_;
};

// {"error": code, "message": message} with the status.
ApiResponse ErrorResponse(int status, const std::string& code, const std::string& message);
ApiResponse JsonResponse(int status, const QJsonObject& object);

}  // namespace qv::service
