#pragma once
// What a device session's link shows, kept for the tool: the link label and the status window
// report each change, messages are remembered (the last one explains a failure), and the machine
// lookups name exactly the port the session was told to use.
#include <functional>
#include <string>
#include <vector>

#include "link/link_ui.h"
#include "platform/dialogs.h"
#include "platform/transport.h"

namespace qv::cli {

// A label that tells its owner about every change.
class WatchedLabel : public TextLabel {
 public:
  void SetCaption(const std::string& text) override {
    TextLabel::SetCaption(text);
    if (OnChange) OnChange();
  }
  std::function<void()> OnChange;
};

// English interface on an English machine, so that the link's failure boxes are shown (and
// recorded) rather than left out.
class SessionUi : public NullLinkUi {
 public:
  int NonChineseLocale() const override { return 1; }
  TextComponent& LinkLabel() override { return label; }
  void StatusWindowChanged(const StatusWindowModel& s) override {
    status = s;
    if (label.OnChange) label.OnChange();
  }

  WatchedLabel label;
  StatusWindowModel status;
};

class SessionDialogs : public Dialogs {
 public:
  void ShowMessage(const std::string& text) override { last = text; }
  BoxAnswer MessageBox(const std::string& text, const std::string&, BoxButtons) override {
    last = text;
    return BoxAnswer::Ok;
  }
  std::string last;
};

class SessionMachine : public SystemInfo {
 public:
  explicit SessionMachine(std::vector<std::string> ports) : ports_(std::move(ports)) {}
  std::vector<std::string> SerialPortNames() override { return ports_; }
  // No adapter list: the tool is never taken for a developer machine and always connects.
  std::string GetAdapterAddresses() override { return {}; }

 private:
  std::vector<std::string> ports_;
};

}  // namespace qv::cli
