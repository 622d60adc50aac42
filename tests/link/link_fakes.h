/*
 * Gives a Link in-memory ports, timers and a UI whose public fields a test sets beforehand and
 * reads afterwards. Writes are appended to vectors; of the UI setters, some append too and others
 * keep just the latest value. Nothing here answers the link or fires a timer, so a test drives
 * those steps itself. LinkRig owns one full set, passes the model and the UI to the link's
 * constructor and plugs the ports and timers in through Probe.
 */
#pragma once
// Stand-ins for the transports, the timers and the windows around a Link: each records what the
// link did to it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "link/link.h"
#include "link/link_messages.h"
#include "link/link_probe.h"
#include "link/link_ui.h"
#include "platform/scripted_dialogs.h"
#include "platform/transport.h"

namespace qv::test {

class FakeHid : public HidPort {
 public:
  std::vector<HidDeviceInfo> Enumerate() override { return devices; }
  bool Open(const std::string& path) override {
    // An empty path is the one way to make Open fail, and it also leaves a port that was open
    // closed.
    open = !path.empty();
    return open;
  }
  bool IsOpen() const override { return open; }
  int OutputReportLength() const override { return reportLength; }
  bool WriteReport(const Bytes& report, std::string& errorText, int& errorCode) override {
    // A failed write fills both error outputs and records nothing; a successful one leaves the
    // outputs as the caller had them.
    if (failWrites) {
      errorText = "device gone";
      errorCode = 0x1F;
      return false;
    }
    reports.push_back(report);
    return true;
  }

  std::vector<HidDeviceInfo> devices;
  bool open = true;
  int reportLength = 65;
  bool failWrites = false;
  std::vector<Bytes> reports;
};

class FakeSerial : public SerialPort {
 public:
  // Succeeds for whatever name it is given, so tests check portName and baud to see what was asked
  // for.
  bool Open(const std::string& name, int b) override {
    portName = name;
    baud = b;
    open = true;
    return true;
  }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  void SetBaud(int b) override { baud = b; }
  bool Write(const Bytes& data) override {
    // Recorded before the result is decided, unlike FakeHid::WriteReport: with failWrites set, the
    // attempted bytes still show up here and in LinkRig::Frames().
    writes.push_back(data);
    return !failWrites;
  }

  std::string portName;
  int baud = 57600;
  bool open = true;
  bool failWrites = false;
  std::vector<Bytes> writes;
};

class FakeTcp : public TcpPort {
 public:
  // Becomes active at once, with no connecting stage.
  void Connect(const std::string& h, int p) override {
    host = h;
    port = p;
    active = true;
  }
  void Close() override { active = false; }
  bool IsActive() const override { return active; }
  void Write(const Bytes& data) override { writes.push_back(data); }

  std::string host;
  int port = 0;
  bool active = true;
  std::vector<Bytes> writes;
};

// Holds the settings and never ticks. It starts disabled, so a test that expects the link to stop
// a timer has to enable it first.
class FakeTimer : public Timer {
 public:
  explicit FakeTimer(int ms = 0) : interval_(ms) {}
  void SetInterval(int ms) override { interval_ = ms; }
  int Interval() const override { return interval_; }
  void SetEnabled(bool on) override { enabled_ = on; }
  bool Enabled() const override { return enabled_; }

 private:
  int interval_;
  bool enabled_ = false;
};

class RecordingLinkUi : public LinkUi {
 public:
  int UiLanguage() const override { return language; }
  int NonChineseLocale() const override { return nonChineseLocale; }
  TextComponent& LinkLabel() override { return linkLabel; }
  void SetLinkLabelColour(Rgb c) override { colour = c; }
  void SetLinkDevice(const std::string& text) override { linkDevice = text; }
  void StatusWindowChanged(const StatusWindowModel& s) override { statusCalls.push_back(s); }
  int SysModeIndex() const override { return sysMode; }
  void SelectSysMode(int index) override {
    sysMode = index;
    sysModeSelections.push_back(index);
  }
  void SetSysModeItems(const std::vector<std::string>& items) override { sysModeItems = items; }
  void SelectSysStartMode(int index) override { sysStartMode = index; }
  void SetSysStartModeItems(const std::vector<std::string>& items) override {
    sysStartModeItems = items;
  }
  void SetPresetModeName(const std::string& name) override { presetName = name; }
  void SetNormalVolume(VolumeBar bar, int position) override {
    // Recorded before the hook runs, so onVolume already finds the new entry in volumes. The hook
    // is empty by default, and calling an empty std::function throws, hence the check.
    volumes.emplace_back(bar, position);
    if (onVolume) onVolume(bar, position);
  }
  void SetDeviceId(const std::string& text) override { deviceId = text; }
  void AddMemoLine(const std::string& line) override { memo.push_back(line); }
  void AddHistoryLine(const std::string& line) override { history.push_back(line); }
  void ShowReportId(const std::string& text) override { reportIds.push_back(text); }
  void RefreshChannel(int channel) override {
    refreshed.push_back(channel);
    if (onRefresh) onRefresh(channel);
  }

  int language = 0;
  int nonChineseLocale = 0;
  TextLabel linkLabel;
  Rgb colour = LinkColourOnline;
  std::string linkDevice;
  std::vector<StatusWindowModel> statusCalls;
  // Stays -1 until a mode is selected. Setting it directly in a test leaves sysModeSelections
  // alone, which lists the calls to SelectSysMode.
  int sysMode = -1;
  std::vector<int> sysModeSelections;
  std::vector<std::string> sysModeItems;
  int sysStartMode = -1;
  std::vector<std::string> sysStartModeItems;
  std::string presetName;
  std::vector<std::pair<VolumeBar, int>> volumes;
  std::function<void(VolumeBar, int)> onVolume;
  std::string deviceId;
  std::vector<std::string> memo;
  std::vector<std::string> history;
  std::function<void(int channel)> onRefresh;
  std::vector<std::string> reportIds;  // the report ID edit, per HID write
  std::vector<int> refreshed;
};

// A link over the serial line with every fake attached; tests switch Transport as needed.
struct LinkRig {
  LinkRig() {
    // The link keeps pointers to members of this rig from here on, so a rig must not be copied or
    // moved.
    Probe(link).hid = &hid;
    Probe(link).serial = &serial;
    Probe(link).tcp = &tcp;
    link.AddObserver(messages);
    Probe(link).Timer1 = &timer1;
    Probe(link).Timer2 = &timer2;
    Probe(link).HoldTimer = &holdTimer;
    Probe(link).Transport = Transport::Uart;
    model.hooks = &link;
  }
  // Every frame written so far, whatever the transport.
  std::vector<Bytes> Frames() const {
    // Grouped by transport, not by time: serial writes, then TCP, then HID reports. A test that
    // switches the transport midway can't read the sending order from this.
    std::vector<Bytes> all = serial.writes;
    all.insert(all.end(), tcp.writes.begin(), tcp.writes.end());
    all.insert(all.end(), hid.reports.begin(), hid.reports.end());
    return all;
  }

  Model model;
  RecordingLinkUi ui;
  // Built from model and ui, so both must stay declared above it; messages in turn needs link and
  // dialogs above it.
  Link link{model, ui};
  FakeHid hid;
  FakeSerial serial;
  FakeTcp tcp;
  ScriptedDialogs dialogs;
  LinkMessages messages{link, dialogs};  // the link's messages in the dialogs
  FakeTimer timer1{1000}, timer2{20}, holdTimer{25};
};

}  // namespace qv::test
