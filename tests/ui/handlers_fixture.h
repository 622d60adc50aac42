#pragma once
// The whole main window with every handler installed, shown once as the program shows it, on the
// manual clock. The link records each parameter it is handed while sending is allowed, so that
// tests see what a handler sends (offline the link only stores it).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "link/link_fakes.h"
#include "link/link_messages.h"
#include "link/link_probe.h"
#include "model/model.h"
#include "platform/manual_clock.h"
#include "platform/scripted_dialogs.h"
#include "storage/temp_folder.h"
#include "ui/form_main.h"
#include "ui/main_window.h"
#include "ui/window_lifecycle.h"
#include "ui/window_link_ui.h"

namespace qv::test {

struct SentParam {
  ParamCode code = 0;
  int position = 0;
  friend bool operator==(const SentParam&, const SentParam&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const SentParam& s) {
  return os << "(" << s.code / 256 << "/" << s.code % 256 << " = " << s.position << ")";
}

class RecordingLink : public Link {
 public:
  using Link::Link;
  void SendParam(ParamCode code, int position) override {
    if (!NoSendSet()) {
      sent.push_back({code, position});
      if (onSend) onSend(sent.back());
    }
    Link::SendParam(code, position);
  }
  std::vector<SentParam> sent;
  std::function<void(const SentParam&)> onSend;
};

constexpr const char* ChineseLocale = "zh_CN.UTF-8";
constexpr const char* EnglishLocale = "en_US.UTF-8";

class HandlersWindow : public ::testing::Test {
 protected:
  HandlersWindow() {
    ui.Attach(window);
    model.hooks = &link;
    link.AddObserver(messages);
    Probe(link).serial = &serial;
    serial.open = false;  // closed until the link opens it
  }

  // The first showing, on a system with the given locale; forgets what it sent and showed.
  void Show(const char* locale = ChineseLocale) {
    lifecycle.FirstShow({folder.path(), {}, locale});
    link.sent.clear();
    dialogs.Clear();
  }

  template <class T = Control>
  T& Get(const std::string& name) {
    return form.Get<T>(name);
  }
  void Press(const std::string& pageButton) { Get<BitmapButton>(pageButton).UserClick(); }

  qv::testing::TempFolder folder;
  ManualClock clock;
  Model model;
  TForm3 form{clock};
  WindowLinkUi ui{form};
  RecordingLink link{model, ui};
  ScriptedDialogs dialogs;
  LinkMessages messages{link, dialogs};  // the link's messages in the dialogs
  FakeSerial serial;
  EstimatedLabelMetrics metrics;
  MainWindow window{model, link, form, dialogs, metrics};
  WindowLifecycle lifecycle{window};
};

// Field f of band b (0-based) of a channel's EQ.
constexpr ParamCode BandField(int channel, int band, int field) {
  return MakeCode(channel, EqStart[static_cast<std::size_t>(channel)] + 5 * band + field);
}

}  // namespace qv::test
