/*
 * Maps room states and operation outcomes to fixed text codes, where success also has a code,
 * "ok".
 */
#include "service/room_device.h"

namespace qv::service {

std::string_view StateName(RoomState state) {
  switch (state) {
    case RoomState::Offline:
      return "offline";
    case RoomState::Connecting:
      return "connecting";
    case RoomState::Online:
      return "online";
    case RoomState::Busy:
      return "busy";
  }
  // Reached only by a value outside the enumerators, which then counts as offline.
  return "offline";
}

std::string_view OpErrorCode(OpError error) {
  switch (error) {
    case OpError::None:
      return "ok";
    case OpError::Offline:
      return "room_offline";
    case OpError::Busy:
      return "room_busy";
    case OpError::Refused:
      return "device_refused";
    case OpError::Failed:
      return "device_failed";
    case OpError::TimedOut:
      return "device_timeout";
  }
  // Likewise, an unknown outcome is reported as a failure and never as success.
  return "device_failed";
}

}  // namespace qv::service
