/*
 * Keeps one Room per configured entry and turns device callbacks into observer calls and timed
 * reconnects. A Room compares each reported state with the last one, starts its retry timer when
 * the link drops, then passes the event to the venue's observers. Apply matches the running rooms
 * against a new configuration, and a room that leaves stays alive for a moment so that its goodbye
 * can go out. The pauses are Qt timers, so an event loop must be running.
 */
#include "service/venue.h"

#include <algorithm>

namespace qv::service {
namespace {

// Time left for the goodbyes to leave before a room's link goes.
constexpr int GoodbyeFlushMs = 150;

}  // namespace

// With 1000 and 30000, attempts 0 to 5 give 1000, 2000, 4000, 8000, 16000 and 30000, the last cut
// down from 32000. The loop ends once the limit is reached, so a large attempt number cannot
// overflow, and a firstMs of 0 is raised to 1 because doubling 0 would get nowhere.
int ReconnectDelayMs(const ReconnectPolicy& policy, int attempt) {
  long long delay = std::max(policy.firstMs, 1);
  for (int i = 0; i < attempt && delay < policy.maxMs; ++i) delay *= 2;
  return static_cast<int>(std::min<long long>(delay, policy.maxMs));
}

Room::Room(Venue& venue, RoomEntry entry, std::unique_ptr<RoomDevice> device)
    : venue_(venue), entry_(std::move(entry)), device_(std::move(device)) {
  device_->SetObserver(this);
  retry_.setSingleShot(true);
  QObject::connect(&retry_, &QTimer::timeout, &context_, [this] {
    // Checked again when the timer fires: a link that came up in the meantime must not be
    // connected a second time.
    if (stopped_ || device_->State() != RoomState::Offline) return;
    venue_.Log(LogLevel::Info, "room " + name() + ": connecting to " + entry_.address.text);
    device_->Connect();
  });
}

Room::~Room() {
  retry_.stop();
  // Detached before the members go, so the device cannot call back into a Room that is being
  // destroyed.
  device_->SetObserver(nullptr);
}

void Room::Start() {
  stopped_ = false;
  attempts_ = 0;
  last_ = device_->State();
  venue_.Log(LogLevel::Info, "room " + name() + ": connecting to " + entry_.address.text);
  device_->Connect();
}

void Room::Stop() {
  // Set before Disconnect, so that the Offline report that follows takes the branch without a
  // retry.
  stopped_ = true;
  retry_.stop();
  if (device_->State() != RoomState::Offline) {
    venue_.Log(LogLevel::Info, "room " + name() + ": goodbye");
    device_->Disconnect();
  }
}

void Room::RoomStateChanged() {
  const RoomState now = device_->State();
  if (now != last_) {
    const RoomState before = last_;
    last_ = now;
    if (now == RoomState::Online) {
      attempts_ = 0;
      const RoomFacts f = device_->Facts();
      venue_.Log(LogLevel::Notice, "room " + name() + ": online (device " + f.deviceId +
                                       ", version " + f.firmware + ")");
    } else if (now == RoomState::Offline && !stopped_) {
      // The delay uses the count before this failure, so the first pause is firstMs. Only Online
      // or Start resets the count.
      const int delay = ReconnectDelayMs(venue_.policy(), attempts_++);
      venue_.Log(before == RoomState::Connecting ? LogLevel::Warning : LogLevel::Notice,
                 "room " + name() +
                     (before == RoomState::Connecting ? ": no answer" : ": off-line") +
                     ", next try in " + std::to_string(delay) + " ms");
      retry_.start(delay);
    } else if (now == RoomState::Offline) {
      venue_.Log(LogLevel::Info, "room " + name() + ": off-line");
    } else if (now == RoomState::Busy) {
      venue_.Log(LogLevel::Info, "room " + name() + ": busy");
    }
  }
  // Observers are told even if the state is unchanged. They must not add or remove observers
  // during the call, as the loop walks the venue's own list.
  for (VenueObserver* o : venue_.observers()) o->VenueRoomState(*this);
}

void Room::RoomValueChanged(ParamCode code) {
  for (VenueObserver* o : venue_.observers()) o->VenueRoomValue(*this, code);
}

Venue::Venue(RoomDeviceFactory& factory, LogSink log, ReconnectPolicy policy)
    : factory_(factory), log_(std::move(log)), policy_(policy) {}

Venue::~Venue() {
  // Emptied first, so nothing that rooms report while they are destroyed reaches an observer.
  observers_.clear();
  rooms_.clear();
  leaving_.clear();
}

// A room whose address changed is removed in the first loop and, no longer being in rooms_, is
// made anew in the second; the old link may still be saying goodbye then. A room that stays is
// moved over with its link and retry count.
void Venue::Apply(const ServiceConfig& config) {
  venueName_ = config.venue;
  groups_ = config.groups;
  bool changed = false;
  // Rooms no longer named, or now at another address.
  for (auto it = rooms_.begin(); it != rooms_.end();) {
    const RoomEntry* wanted = config.FindRoom((*it)->name());
    if (wanted && wanted->address == (*it)->entry().address) {
      (*it)->SetGroups(wanted->groups);
      ++it;
      continue;
    }
    Log(LogLevel::Notice, "room " + (*it)->name() + ": removed");
    std::unique_ptr<Room> gone = std::move(*it);
    it = rooms_.erase(it);
    Retire(std::move(gone));
    changed = true;
  }
  // New rooms, in the file's order.
  std::vector<std::unique_ptr<Room>> ordered;
  for (const RoomEntry& e : config.rooms) {
    auto it = std::find_if(rooms_.begin(), rooms_.end(), [&](const std::unique_ptr<Room>& r) {
      return r && r->name() == e.name;
    });
    if (it != rooms_.end()) {
      ordered.push_back(std::move(*it));
      continue;
    }
    Log(LogLevel::Notice, "room " + e.name + ": added");
    ordered.push_back(std::make_unique<Room>(*this, e, factory_.Make(e.address)));
    ordered.back()->Start();
    changed = true;
  }
  rooms_ = std::move(ordered);
  if (changed)
    for (VenueObserver* o : observers_) o->VenueRoomsChanged();
}

// Stop only begins the goodbye, so the Room must outlive this call. The timer compares raw but
// never follows it, and it is tied to context_, so it cannot fire once the venue is gone.
void Venue::Retire(std::unique_ptr<Room> room) {
  room->Stop();
  Room* raw = room.get();
  leaving_.push_back(std::move(room));
  QTimer::singleShot(GoodbyeFlushMs, &context_, [this, raw] {
    std::erase_if(leaving_, [raw](const std::unique_ptr<Room>& r) { return r.get() == raw; });
  });
}

Room* Venue::Find(std::string_view name) {
  // Null while Apply reorders the list (a starting room's events may ask meanwhile).
  for (const auto& r : rooms_)
    if (r && r->name() == name) return r.get();
  return nullptr;
}

std::vector<Room*> Venue::Rooms() {
  std::vector<Room*> out;
  for (const auto& r : rooms_)
    if (r) out.push_back(r.get());
  return out;
}

std::vector<Room*> Venue::Group(std::string_view name) {
  std::vector<Room*> out;
  const auto it = groups_.find(std::string(name));
  if (it == groups_.end()) return out;
  // Names in the group that have no room at present are left out.
  for (const std::string& room : it->second)
    if (Room* r = Find(room)) out.push_back(r);
  return out;
}

// done runs after a fixed 150 ms, without asking whether the rooms are off-line by then.
void Venue::Goodbye(std::function<void()> done) {
  for (const auto& r : rooms_) r->Stop();
  QTimer::singleShot(GoodbyeFlushMs, &context_, [done = std::move(done)] {
    if (done) done();
  });
}

}  // namespace qv::service
