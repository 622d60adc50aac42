#pragma once
// One room's processor as the service sees it: connect and goodbye, its state, what it reports
// about itself, its parameter store, and the operations staff and scripts ask for. The program's
// entry supplies the implementation on the link; tests supply fakes. Every call and every
// callback runs on the service's one thread; an operation's callback runs exactly once, after the
// call has returned, when the device has acknowledged it or the operation has failed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "service/room_address.h"

namespace qv::service {

enum class RoomState { Offline, Connecting, Online, Busy };
std::string_view StateName(RoomState state);

struct RoomFacts {
  int model = 0;                       // the model identifier the hello named
  std::string deviceId;                // as the window shows it ("" until reported)
  std::string firmware;                // "major.minor" ("" until downloaded)
  int slot = -1;                       // current preset slot 0..9, -1 unknown
  int scene = 0;                       // 0 Sing, 1 Disco
  int manual = 0;                      // 1 manual, 0 automatic
  std::vector<std::string> slotNames;  // the ten slot names the device reported
};

enum class OpError { None, Offline, Busy, Refused, Failed, TimedOut };
std::string_view OpErrorCode(OpError error);

struct OpResult {
  OpError error = OpError::None;
  std::string english;  // why, in both languages ("" on success)
  std::string chinese;
  bool ok() const { return error == OpError::None; }
};
using OpDone = std::function<void(const OpResult&)>;

class RoomDeviceObserver {
 public:
  virtual ~RoomDeviceObserver() = default;
  // State, progress or facts changed.
  virtual void RoomStateChanged() = 0;
  // A device word changed: a change sent from here and acknowledged, or one the device reported
  // by itself (its own panel). Not raised for the words of a whole download (see RoomStateChanged).
  virtual void RoomValueChanged(ParamCode code) = 0;
};

class RoomDevice {
 public:
  virtual ~RoomDevice() = default;

  void SetObserver(RoomDeviceObserver* observer) { observer_ = observer; }

  // Hello and the whole download; ends Online, or Offline when the device does not answer.
  virtual void Connect() = 0;
  // Goodbye to an online device; ends Offline.
  virtual void Disconnect() = 0;

  virtual RoomState State() const = 0;
  virtual int Progress() const = 0;  // 0..100 while connecting or busy
  virtual RoomFacts Facts() const = 0;
  // The words as last downloaded, with the changes made since.
  virtual const Model& model() const = 0;

  // A position through the send queue (repeated changes of one parameter coalesce); done once the
  // device acknowledged the frame carrying it, or a later one of the same parameter.
  virtual void Send(ParamCode code, int position, OpDone done) = 0;
  // Recalls slot 0..9; done when the device has switched and everything has been read again.
  virtual void Recall(int slot, OpDone done) = 0;
  // Stores the current settings as slot 0..9 under name; done when the device has saved.
  virtual void Store(int slot, const std::string& name, OpDone done) = 0;
  virtual void FactoryRestore(OpDone done) = 0;
  // The six-digit administrator password.
  virtual void ChangePassword(int password, OpDone done) = 0;
  // Writes channels 1..17 of image, then reads every channel back.
  virtual void WriteAll(const Model& image, OpDone done) = 0;

 protected:
  void NotifyState() {
    if (observer_) observer_->RoomStateChanged();
  }
  void NotifyValue(ParamCode code) {
    if (observer_) observer_->RoomValueChanged(code);
  }

 private:
  RoomDeviceObserver* observer_ = nullptr;
};

class RoomDeviceFactory {
 public:
  virtual ~RoomDeviceFactory() = default;
  virtual std::unique_ptr<RoomDevice> Make(const RoomAddress& address) = 0;
};

}  // namespace qv::service
