/*
 * Turns an HTTP request into one answer through the respond callback. Handle and HandleAs both
 * enter Serve, which picks the language, matches the route, limits the body and checks the
 * caller's role before Dispatch runs. Dispatch answers the plain listings itself and passes room
 * and group routes to the backup, restore and change methods, which may answer later. The shared
 * Call carries request, route, caller and callback along that path, so it stays alive until a
 * device's reply has been handled.
 */
#include "service/api.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include "service/api_call.h"

namespace qv::service {
namespace {

// The trailing space is part of the prefix, so what follows it is exactly the token. The
// comparison is case-sensitive: "bearer x" does not match.
constexpr std::string_view BearerPrefix = "Bearer ";

}  // namespace

ApiResponse JsonResponse(int status, const QJsonObject& object) {
  ApiResponse r;
  r.status = status;
  r.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
  return r;
}

ApiResponse ErrorResponse(int status, const std::string& code, const std::string& message) {
  QJsonObject o;
  o["error"] = QString::fromStdString(code);
  o["message"] = QString::fromStdString(message);
  return JsonResponse(status, o);
}

const TokenEntry* Api::Authenticate(const std::string& authorization) const {
  if (!std::string_view(authorization).starts_with(BearerPrefix)) return nullptr;
  return tokens_.Check(std::string_view(authorization).substr(BearerPrefix.size()));
}

// The order of the checks decides which error a caller sees: an unknown route gives 404 and an
// oversized body 413 even without a token. A non-null trusted entry replaces the token lookup but
// still has to pass the role check.
void Api::Serve(const ApiRequest& request, Respond respond, const TokenEntry* trusted) {
  auto call = std::make_shared<Call>();
  call->request = request;
  call->respond = std::move(respond);
  const auto lang = request.query.find("lang");
  if (lang != request.query.end()) {
    if (lang->second == "zh") {
      call->lang = Lang::Chinese;
    } else if (lang->second != "en") {
      return call->Fail(400, "bad_request", "lang is zh or en");
    }
  }
  call->match = MatchRoute(request.method, request.path);
  if (!call->match.route) {
    // A path that exists under another method gives 405 rather than 404.
    if (call->match.pathKnown)
      return call->Fail(405, "method_not_allowed", request.method + " is not allowed here");
    return call->Fail(404, "not_found", "no such route: " + request.path);
  }
  if (request.body.size() > MaxBodyBytes)
    return call->Fail(413, "body_too_large", "the body is larger than 1 MiB");
  const Route& route = *call->match.route;
  if (!route.open) {
    call->caller = trusted ? trusted : Authenticate(request.authorization);
    if (!call->caller) return call->Fail(401, "unauthorized", "a valid bearer token is needed");
    // Roles compare by their enum values, so the enumerators must stay ordered from least to most
    // powerful.
    if (static_cast<int>(call->caller->role) < static_cast<int>(route.role))
      return call->Fail(403, "forbidden",
                        "this needs the " + std::string(RoleName(route.role)) + " role");
  }
  Dispatch(call);
}

void Api::Handle(const ApiRequest& request, Respond respond) {
  Serve(request, std::move(respond), nullptr);
}

void Api::HandleAs(const TokenEntry& caller, const ApiRequest& request, Respond respond) {
  Serve(request, std::move(respond), &caller);
}

void Api::Dispatch(const std::shared_ptr<Call>& call) {
  const RouteId id = call->match.route->id;
  if (id == RouteId::OpenApi) {
    ApiResponse r;
    r.body = openApi_;
    return call->Answer(std::move(r));
  }
  // This id is only reached here by a plain HTTP request, hence the 426.
  if (id == RouteId::Events)
    return call->Fail(426, "upgrade_required", "the events are a WebSocket");
  if (id == RouteId::Rooms) {
    QJsonArray rooms;
    for (Room* room : venue_.Rooms()) rooms.append(RoomJson(*room, call->lang));
    QJsonObject o;
    o["venue"] = QString::fromStdString(venue_.venueName());
    o["rooms"] = rooms;
    return call->Answer(JsonResponse(200, o));
  }
  if (id == RouteId::Groups) {
    QJsonObject groups;
    for (const auto& [name, members] : venue_.groups()) {
      QJsonArray list;
      for (const std::string& m : members) list.append(QString::fromStdString(m));
      groups[QString::fromStdString(name)] = list;
    }
    QJsonObject o;
    o["groups"] = groups;
    return call->Answer(JsonResponse(200, o));
  }
  const auto& params = call->match.params;
  // Group routes are told apart by their path parameter, not by id. A known group without rooms
  // still goes on to Change, which answers it.
  if (params.contains("group")) {
    const std::string& name = call->Param("group");
    if (!venue_.groups().contains(name))
      return call->Fail(404, "unknown_group", "no group named " + name);
    return Change(call, venue_.Group(name), true);
  }
  const std::string& name = call->Param("room");
  Room* room = venue_.Find(name);
  if (!room) return call->Fail(404, "unknown_room", "no room named " + name);
  switch (id) {
    case RouteId::Room:
      return RoomDetail(call, *room);
    case RouteId::RoomBackup:
      return Backup(call, *room);
    case RouteId::RoomRestore:
      return Restore(call, *room);
    // The remaining room ids are changes; MakePlan refuses one it does not know with 404.
    default:
      return Change(call, {room}, false);
  }
}

}  // namespace qv::service
