#pragma once
// What the link shows, on the main window's controls: the link label and its colour, the preset
// slot boxes and name, the normal volume bars, the device identity, the System page's memo, and
// the channel refresh. The status window and the link window are models of the link layer; this
// object keeps the status window's latest state and forwards history lines to the link window.
#include <functional>
#include <string>
#include <vector>

#include "eq/eq_graph.h"
#include "link/link.h"
#include "link/link_controller.h"
#include "link/link_ui.h"
#include "link/link_window.h"
#include "link/status_window.h"
#include "platform/controls.h"
#include "ui/form_main.h"

namespace qv {

class MainWindow;

class WindowLinkUi : public LinkUi {
 public:
  explicit WindowLinkUi(TForm3& form);

  // The window whose language, locale flag and refresh the link uses; until then the design's
  // language (Chinese) on a Chinese locale, and no refresh.
  void Attach(MainWindow& window) { window_ = &window; }
  void AttachLinkWindow(LinkWindow& linkWindow) { linkWindow_ = &linkWindow; }

  const StatusWindowModel& Status() const { return status_; }
  // Called after each status window change (the view shows, raises or hides it).
  std::function<void(const StatusWindowModel&)> OnStatusWindowChanged;

  int UiLanguage() const override;
  int NonChineseLocale() const override;
  TextComponent& LinkLabel() override { return linkLabel_; }
  void SetLinkLabelColour(Rgb colour) override;
  void SetLinkDevice(const std::string& text) override;
  void StatusWindowChanged(const StatusWindowModel& status) override;
  int SysModeIndex() const override;
  void SelectSysMode(int index) override;
  void SetSysModeItems(const std::vector<std::string>& items) override;
  void SelectSysStartMode(int index) override;
  void SetSysStartModeItems(const std::vector<std::string>& items) override;
  void SetPresetModeName(const std::string& name) override;
  void SetNormalVolume(VolumeBar bar, int position) override;
  void SetDeviceId(const std::string& text) override;
  void AddMemoLine(const std::string& line) override;
  void AddHistoryLine(const std::string& line) override;
  void ShowReportId(const std::string& text) override;
  void RefreshChannel(int channel) override;

 private:
  void ShowScanStep(const std::string& device);
  TForm3& form_;
  ControlText linkLabel_;
  MainWindow* window_ = nullptr;
  LinkWindow* linkWindow_ = nullptr;
  StatusWindowModel status_;
};

}  // namespace qv
