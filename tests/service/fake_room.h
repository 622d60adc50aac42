#pragma once
// A room device without a link: its state is set by the test, changes are stored as the link
// stores them and acknowledged at once or when the test says so.
#include <QObject>
#include <QTimer>
#include <utility>
#include <vector>

#include "service/room_device.h"

namespace qv::service::test {

class FakeRoom : public RoomDevice {
 public:
  explicit FakeRoom(RoomAddress address) : address(std::move(address)) { InitDeviceImage(m); }

  void Connect() override {
    ++connects;
    SetState(afterConnect);
  }
  void Disconnect() override {
    ++goodbyes;
    SetState(RoomState::Offline);
  }
  RoomState State() const override { return state; }
  int Progress() const override { return 0; }
  RoomFacts Facts() const override { return facts; }
  const Model& model() const override { return m; }

  void Send(ParamCode code, int position, OpDone done) override {
    sent.emplace_back(code, position);
    m.SetValue(code, position);
    m.SetWord(code, PackWord(m, code, position, m.Scene));
    Finish(std::move(done), code);
  }
  void Recall(int slot, OpDone done) override {
    recalled.push_back(slot);
    Finish(std::move(done), -1);
  }
  void Store(int slot, const std::string& name, OpDone done) override {
    stored.emplace_back(slot, name);
    Finish(std::move(done), -1);
  }
  void FactoryRestore(OpDone done) override {
    ++restores;
    Finish(std::move(done), -1);
  }
  void ChangePassword(int password, OpDone done) override {
    passwords.push_back(password);
    Finish(std::move(done), -1);
  }
  void WriteAll(const Model& image, OpDone done) override {
    ++writes;
    for (int ch = ChFactory; ch <= MaxChannel; ++ch) m.DeviceImage[ch] = image.DeviceImage[ch];
    // A device that keeps one word of its own, for the read-back check.
    if (stubbornWord) m.DeviceImage[ChMusic][1] = *stubbornWord;
    Finish(std::move(done), -1);
  }

  void SetState(RoomState s) {
    state = s;
    NotifyState();
  }
  // Acknowledges every change held back (holdAcks).
  void AckAll() {
    auto held = std::move(waiting);
    waiting.clear();
    for (auto& [done, code] : held) {
      if (code >= 0) NotifyValue(code);
      done({});
    }
  }
  // A value the device reports by itself.
  void Report(ParamCode code, int word) {
    m.SetWord(code, word);
    NotifyValue(code);
  }

  RoomAddress address;
  RoomState state = RoomState::Online;
  RoomState afterConnect = RoomState::Online;  // what a connect leads to at once
  RoomFacts facts;
  Model m;
  bool holdAcks = false;
  OpResult failWith;  // the outcome of every operation (default: success)
  std::optional<std::int32_t> stubbornWord;
  int connects = 0;
  int goodbyes = 0;
  int restores = 0;
  int writes = 0;
  std::vector<std::pair<ParamCode, int>> sent;
  std::vector<int> recalled;
  std::vector<std::pair<int, std::string>> stored;
  std::vector<int> passwords;

 private:
  void Finish(OpDone done, ParamCode code) {
    if (holdAcks) {
      waiting.emplace_back(std::move(done), code);
      return;
    }
    OpResult r = failWith;
    QTimer::singleShot(0, &context_, [this, done = std::move(done), code, r] {
      if (code >= 0 && r.ok()) NotifyValue(code);
      done(r);
    });
  }
  std::vector<std::pair<OpDone, ParamCode>> waiting;
  QObject context_;
};

class FakeFactory : public RoomDeviceFactory {
 public:
  std::unique_ptr<RoomDevice> Make(const RoomAddress& address) override {
    auto room = std::make_unique<FakeRoom>(address);
    made.push_back(room.get());
    return room;
  }
  std::vector<FakeRoom*> made;  // every device made, in order (not owned)
};

}  // namespace qv::service::test
