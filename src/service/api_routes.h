#pragma once
// The API's routes: method, path pattern ("{name}" matches one path segment) and the role a
// caller needs. The dispatcher and the published OpenAPI description are both checked against
// this one table.
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "service/token_store.h"

namespace qv::service {

enum class RouteId {
  Rooms,
  Room,
  RoomParam,
  RoomScene,
  RoomMode,
  RoomVolume,
  RoomMute,
  RoomRecall,
  RoomStore,
  RoomBackup,
  RoomRestore,
  RoomFactoryRestore,
  RoomPassword,
  Groups,
  GroupParam,
  GroupScene,
  GroupMode,
  GroupVolume,
  GroupMute,
  GroupRecall,
  Events,
  OpenApi,
};

struct Route {
  std::string_view method;
  std::string_view pattern;
  RouteId id;
  Role role = Role::Viewer;
  bool open = false;  // needs no token (the API's own description)
};

std::span<const Route> ApiRoutes();

struct RouteMatch {
  const Route* route = nullptr;
  bool pathKnown = false;  // some route has this path, with another method
  std::map<std::string, std::string> params;
};

RouteMatch MatchRoute(std::string_view method, std::string_view path);

}  // namespace qv::service
