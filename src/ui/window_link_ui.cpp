#include "ui/window_link_ui.h"

#include "platform/bilingual_text.h"
#include "ui/channel_refresh.h"
#include "ui/main_window.h"
#include "ui/undo_history.h"

namespace qv {

WindowLinkUi::WindowLinkUi(TForm3& form) : form_(form), linkLabel_(form.Get<Label>("LinkLabel")) {}

int WindowLinkUi::UiLanguage() const { return window_ ? window_->UiLanguage : 1; }

int WindowLinkUi::NonChineseLocale() const { return window_ ? window_->NonChineseLocale : 0; }

void WindowLinkUi::SetLinkLabelColour(Rgb colour) {
  form_.Get<Control>("LinkLabel").SetFontColour(colour);
}

void WindowLinkUi::SetLinkDevice(const std::string& text) {
  Control& label = form_.Get<Control>("LinkDeviceLaber");
  label.SetCaption(text);
  label.SetHint(text);
  if (linkWindow_) {
    linkWindow_->LinkDeviceLaber = text;
    linkWindow_->Changed();
  }
  ShowScanStep(text);
}

// The transport the scan tries now, in the link label: "Trying /dev/ttyS0...", "Trying
// 127.0.0.1:5000..." (the TCP step is named by the address it connects to).
void WindowLinkUi::ShowScanStep(const std::string& device) {
  const std::size_t first = device.find_first_not_of(' ');
  if (first == std::string::npos) return;  // past the last serial port: nothing tried
  std::string where = device.substr(first);
  if (where == "TCP" && linkWindow_)
    where = linkWindow_->IPstrEdit + ":" + linkWindow_->IPPortStrEdit;
  SetBilingualText(linkLabel_, UiLanguage(), "Trying " + where + "...",
                   "正在尝试 " + where + "...");
}

void WindowLinkUi::StatusWindowChanged(const StatusWindowModel& status) {
  status_ = status;
  if (OnStatusWindowChanged) OnStatusWindowChanged(status_);
}

int WindowLinkUi::SysModeIndex() const { return form_.Get<ComboBox>("SysModeBox").ItemIndex(); }

void WindowLinkUi::SelectSysMode(int index) {
  form_.Get<ComboBox>("SysModeBox").SetItemIndex(index);
}

void WindowLinkUi::SetSysModeItems(const std::vector<std::string>& items) {
  form_.Get<ComboBox>("SysModeBox").SetItems(items);
}

void WindowLinkUi::SelectSysStartMode(int index) {
  form_.Get<ComboBox>("SysStartModeBox").SetItemIndex(index);
}

void WindowLinkUi::SetSysStartModeItems(const std::vector<std::string>& items) {
  form_.Get<ComboBox>("SysStartModeBox").SetItems(items);
}

void WindowLinkUi::SetPresetModeName(const std::string& name) {
  form_.Get<Edit>("PresetModeEdit").SetText(name);
}

void WindowLinkUi::SetNormalVolume(VolumeBar bar, int position) {
  const char* name = bar == VolumeBar::Music ? "SysMusNormalVolBar"
                     : bar == VolumeBar::Mic ? "SysMicNormalVolBar"
                                             : "SysEffNormalVolBar";
  const char* pane = bar == VolumeBar::Music ? "SysMusNormalVolPane"
                     : bar == VolumeBar::Mic ? "SysMicNormalVolPane"
                                             : "SysEffNormalVolPane";
  // The device already has this volume: recorded as the bar's last position, the bar's handler
  // takes it whole instead of one step at a time.
  form_.Get<Control>(pane).SetHint(std::to_string(position));
  form_.Get<TrackBar>(name).SetPosition(position);
}

void WindowLinkUi::SetDeviceId(const std::string& text) {
  Control& label = form_.Get<Control>("DeviceIDLabel");
  label.SetCaption(text);
  label.SetHint(text);
}

void WindowLinkUi::AddMemoLine(const std::string& line) { form_.Get<Memo>("Memo2").AddLine(line); }

void WindowLinkUi::AddHistoryLine(const std::string& line) {
  if (linkWindow_) linkWindow_->AddHistoryLine(line);
}

void WindowLinkUi::ShowReportId(const std::string& text) {
  if (!linkWindow_ || linkWindow_->ReportIdEdit == text) return;
  linkWindow_->ReportIdEdit = text;
  linkWindow_->Changed();
}

void WindowLinkUi::RefreshChannel(int channel) {
  if (!window_) return;
  // Every channel read from the device (a download, a preset recalled): the undo steps were
  // taken from values that are gone.
  if (channel == AllChannels && window_->undo) window_->undo->Clear(UndoHistory::Reason::Download);
  qv::RefreshChannel(*window_, channel);
}

}  // namespace qv
