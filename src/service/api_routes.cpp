/*
 * Holds the table of the API's routes and finds the entry for a request. MatchRoute walks the
 * table from the top; MatchPattern compares pattern and path segment by segment and collects the
 * placeholder values. The route in a result points into the constant table, so it stays valid for
 * the life of the program.
 */
#include "service/api_routes.h"

#include <array>
#include <vector>

namespace qv::service {
namespace {

// clang-format off
constexpr std::array<Route, 22> Routes{{
    {"GET", "/api/v1/rooms", RouteId::Rooms},
    {"GET", "/api/v1/rooms/{room}", RouteId::Room},
    {"PUT", "/api/v1/rooms/{room}/params/{ch}/{index}", RouteId::RoomParam, Role::Operator},
    {"PUT", "/api/v1/rooms/{room}/scene", RouteId::RoomScene, Role::Operator},
    {"PUT", "/api/v1/rooms/{room}/mode", RouteId::RoomMode, Role::Operator},
    {"PUT", "/api/v1/rooms/{room}/volume/{which}", RouteId::RoomVolume, Role::Operator},
    {"PUT", "/api/v1/rooms/{room}/mute", RouteId::RoomMute, Role::Operator},
    {"POST", "/api/v1/rooms/{room}/recall", RouteId::RoomRecall, Role::Operator},
    {"POST", "/api/v1/rooms/{room}/store", RouteId::RoomStore, Role::Admin},
    {"GET", "/api/v1/rooms/{room}/backup", RouteId::RoomBackup},
    {"PUT", "/api/v1/rooms/{room}/backup", RouteId::RoomRestore, Role::Operator},
    {"POST", "/api/v1/rooms/{room}/factory-restore", RouteId::RoomFactoryRestore, Role::Admin},
    {"PUT", "/api/v1/rooms/{room}/password", RouteId::RoomPassword, Role::Admin},
    {"GET", "/api/v1/groups", RouteId::Groups},
    {"PUT", "/api/v1/groups/{group}/params/{ch}/{index}", RouteId::GroupParam, Role::Operator},
    {"PUT", "/api/v1/groups/{group}/scene", RouteId::GroupScene, Role::Operator},
    {"PUT", "/api/v1/groups/{group}/mode", RouteId::GroupMode, Role::Operator},
    {"PUT", "/api/v1/groups/{group}/volume/{which}", RouteId::GroupVolume, Role::Operator},
    {"PUT", "/api/v1/groups/{group}/mute", RouteId::GroupMute, Role::Operator},
    {"POST", "/api/v1/groups/{group}/recall", RouteId::GroupRecall, Role::Operator},
    {"GET", "/api/v1/events", RouteId::Events},
    {"GET", "/api/v1/openapi.json", RouteId::OpenApi, Role::Viewer, true},
}};
// clang-format on

std::vector<std::string_view> Segments(std::string_view path) {
  // The pieces are views into the argument, which must outlive them. "/a/b" gives "a" and "b", "/"
  // gives one empty piece, and a path without a leading slash gives none, so it matches no pattern
  // in the table.
  std::vector<std::string_view> out;
  std::size_t start = 1;
  if (path.empty() || path.front() != '/') return out;
  // The test is <= so that a trailing slash counts: "/a/" gives "a" and an empty piece, and so
  // differs in length from "/a".
  while (start <= path.size()) {
    // find returns npos after the last slash; min turns that into the end of the path.
    const std::size_t end = std::min(path.find('/', start), path.size());
    out.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

bool MatchPattern(std::string_view pattern, std::string_view path,
                  std::map<std::string, std::string>& params) {
  const auto want = Segments(pattern);
  const auto have = Segments(path);
  if (want.size() != have.size()) return false;
  // Values are gathered apart and moved out at the end, so a failed match leaves the caller's map
  // untouched.
  std::map<std::string, std::string> found;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const std::string_view w = want[i];
    // "{room}" stores its segment under "room". The size test leaves a bare "{}" as literal text.
    if (w.size() > 2 && w.front() == '{' && w.back() == '}') {
      // Without this, "/api/v1/rooms/" would match the room route with an empty name.
      if (have[i].empty()) return false;
      found[std::string(w.substr(1, w.size() - 2))] = std::string(have[i]);
    } else if (w != have[i]) {
      return false;
    }
  }
  params = std::move(found);
  return true;
}

}  // namespace

std::span<const Route> ApiRoutes() { return Routes; }

RouteMatch MatchRoute(std::string_view method, std::string_view path) {
  RouteMatch m;
  for (const Route& r : Routes) {
    std::map<std::string, std::string> params;
    if (!MatchPattern(r.pattern, path, params)) continue;
    // The search goes on after a wrong method, because one path can have several entries: backup
    // has a GET and a PUT. If none fits, route stays null while pathKnown tells a wrong method
    // from an unknown path.
    m.pathKnown = true;
    if (r.method == method) {
      m.route = &r;
      m.params = std::move(params);
      return m;
    }
  }
  return m;
}

}  // namespace qv::service
