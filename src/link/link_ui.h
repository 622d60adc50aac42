#pragma once
// What the link shows on the windows. The main window and the link window fill this; tools and
// tests use NullLinkUi or a recording fake. Every call comes on the user-interface thread.
#include <string>
#include <vector>

#include "link/status_window.h"
#include "link/wire_protocol.h"
#include "platform/bilingual_text.h"

namespace qv {

class LinkUi {
 public:
  virtual ~LinkUi() = default;

  // Interface language (1 Chinese, else English) and the locale flag (1 when the user's locale
  // is neither Simplified nor Traditional Chinese).
  virtual int UiLanguage() const = 0;
  virtual int NonChineseLocale() const = 0;

  // The main window's LinkLabel: its text, and its font colour.
  virtual TextComponent& LinkLabel() = 0;
  virtual void SetLinkLabelColour(Rgb colour) = 0;
  // LinkDeviceLaber: the transport or port name being tried.
  virtual void SetLinkDevice(const std::string& text) = 0;

  // The status window changed; visible means it is to be shown (and raised) now.
  virtual void StatusWindowChanged(const StatusWindowModel& status) = 0;

  // SysModeBox: selects an item without running its change handler.
  virtual int SysModeIndex() const = 0;
  virtual void SelectSysMode(int index) = 0;
  virtual void SetSysModeItems(const std::vector<std::string>& items) = 0;
  // SysStartModeBox, the same.
  virtual void SelectSysStartMode(int index) = 0;
  virtual void SetSysStartModeItems(const std::vector<std::string>& items) = 0;
  // PresetModeEdit: the name of the selected slot.
  virtual void SetPresetModeName(const std::string& name) = 0;

  // Sets a bar's position; its change handler runs as for any programmatic change (it records
  // the value through SendParam).
  virtual void SetNormalVolume(VolumeBar bar, int position) = 0;
  // DeviceIDLabel.
  virtual void SetDeviceId(const std::string& text) = 0;
  // The System page's debug memo (Memo2).
  virtual void AddMemoLine(const std::string& line) = 0;
  // The link window's history list.
  virtual void AddHistoryLine(const std::string& line) = 0;
  // The link window's report ID edit: the ID of the HID report being written, as "%.2x".
  virtual void ShowReportId(const std::string&) {}

  // Loads the controls of one channel (0..17) or of every channel (AllChannels) from the stores.
  virtual void RefreshChannel(int channel) = 0;
};

// Shows nothing; English interface on a Chinese locale.
class NullLinkUi : public LinkUi {
 public:
  int UiLanguage() const override { return 0; }
  int NonChineseLocale() const override { return 0; }
  TextComponent& LinkLabel() override { return label_; }
  void SetLinkLabelColour(Rgb) override {}
  void SetLinkDevice(const std::string&) override {}
  void StatusWindowChanged(const StatusWindowModel&) override {}
  int SysModeIndex() const override { return -1; }
  void SelectSysMode(int) override {}
  void SetSysModeItems(const std::vector<std::string>&) override {}
  void SelectSysStartMode(int) override {}
  void SetSysStartModeItems(const std::vector<std::string>&) override {}
  void SetPresetModeName(const std::string&) override {}
  void SetNormalVolume(VolumeBar, int) override {}
  void SetDeviceId(const std::string&) override {}
  void AddMemoLine(const std::string&) override {}
  void AddHistoryLine(const std::string&) override {}
  void RefreshChannel(int) override {}

 private:
  TextLabel label_;
};

}  // namespace qv
