#pragma once
// The rooms of one venue, each with its own device link on the one event loop. A room that
// drops, or cannot be reached, is tried again after a growing pause; applying a changed
// rooms.ini adds and removes rooms and leaves the unchanged ones as they are.
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "service/room_device.h"
#include "service/service_config.h"
#include "service/service_log.h"

namespace qv::service {

struct ReconnectPolicy {
  int firstMs = 1000;
  int maxMs = 30000;
};

// The pause before reconnect attempt n (0 = the first after a drop): doubling from firstMs,
// never above maxMs.
int ReconnectDelayMs(const ReconnectPolicy& policy, int attempt);

class Venue;

class Room final : public RoomDeviceObserver {
 public:
  Room(Venue& venue, RoomEntry entry, std::unique_ptr<RoomDevice> device);
  ~Room() override;
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;

  const std::string& name() const { return entry_.name; }
  const RoomEntry& entry() const { return entry_; }
  RoomDevice& device() { return *device_; }
  const RoomDevice& device() const { return *device_; }
  RoomState state() const { return device_->State(); }

  void Start();
  // Goodbye; no reconnect follows.
  void Stop();
  bool Stopped() const { return stopped_; }
  // The room dropped or could not be reached and is being tried again.
  bool Retrying() const { return attempts_ > 0; }
  // The group list may change without touching the link.
  void SetGroups(std::vector<std::string> groups) { entry_.groups = std::move(groups); }

 private:
  void RoomStateChanged() override;
  void RoomValueChanged(ParamCode code) override;

  Venue& venue_;
  RoomEntry entry_;
  std::unique_ptr<RoomDevice> device_;
  QObject context_;
  QTimer retry_;
  int attempts_ = 0;
  RoomState last_ = RoomState::Offline;
  bool stopped_ = true;
};

class VenueObserver {
 public:
  virtual ~VenueObserver() = default;
  virtual void VenueRoomState(const Room& room) = 0;
  virtual void VenueRoomValue(const Room& room, ParamCode code) = 0;
  // Rooms were added or removed.
  virtual void VenueRoomsChanged() = 0;
};

class Venue {
 public:
  Venue(RoomDeviceFactory& factory, LogSink log, ReconnectPolicy policy = {});
  ~Venue();
  Venue(const Venue&) = delete;
  Venue& operator=(const Venue&) = delete;

  // Observers are told in the order they were added.
  void AddObserver(VenueObserver* observer) { observers_.push_back(observer); }
  void RemoveObserver(VenueObserver* observer) { std::erase(observers_, observer); }

  // Makes the rooms those of config: new rooms start, rooms no longer named (or with another
  // device address) say goodbye and go, the others keep their link.
  void Apply(const ServiceConfig& config);

  Room* Find(std::string_view name);
  std::vector<Room*> Rooms();
  // The rooms of a group in the file's order; empty for an unknown group.
  std::vector<Room*> Group(std::string_view name);
  const std::map<std::string, std::vector<std::string>>& groups() const { return groups_; }
  const std::string& venueName() const { return venueName_; }

  // Goodbye to every room; done runs once every room is off-line (or after a bounded wait).
  void Goodbye(std::function<void()> done);

  // For the rooms.
  void Log(LogLevel level, const std::string& line) const {
    if (log_) log_(level, line);
  }
  const ReconnectPolicy& policy() const { return policy_; }
  const std::vector<VenueObserver*>& observers() const { return observers_; }

 private:
  void Retire(std::unique_ptr<Room> room);

  RoomDeviceFactory& factory_;
  LogSink log_;
  ReconnectPolicy policy_;
  std::vector<VenueObserver*> observers_;
  std::vector<std::unique_ptr<Room>> rooms_;
  std::vector<std::unique_ptr<Room>> leaving_;  // saying goodbye before they go
  std::map<std::string, std::vector<std::string>> groups_;
  std::string venueName_;
  QObject context_;
};

}  // namespace qv::service
