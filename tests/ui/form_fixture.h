#pragma once
// The whole main window on the manual clock: TForm3, its link view, an offline Link, scripted
// dialogs and the MainWindow core, wired as the program entry wires them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "link/link_messages.h"
#include "link/link_probe.h"
#include "model/model.h"
#include "platform/manual_clock.h"
#include "platform/scripted_dialogs.h"
#include "ui/form_main.h"
#include "ui/main_window.h"
#include "ui/window_link_ui.h"

namespace qv::test {

// The window's parts and their wiring; the label metrics are the caller's choice (estimated
// headless, the real font's in the Qt view's tests).
struct WindowParts {
  explicit WindowParts(std::unique_ptr<const LabelMetrics> labelMetrics)
      : metrics(std::move(labelMetrics)) {
    ui.Attach(window);
    model.hooks = &link;
    link.AddObserver(messages);
  }

  ManualClock clock;
  Model model;
  TForm3 form{clock};
  WindowLinkUi ui{form};
  Link link{model, ui};
  ScriptedDialogs dialogs;
  LinkMessages messages{link, dialogs};  // the link's messages in the dialogs
  std::unique_ptr<const LabelMetrics> metrics;
  MainWindow window{model, link, form, dialogs, *metrics};
};

class WindowTest : public ::testing::Test, protected WindowParts {
 protected:
  WindowTest() : WindowParts(std::make_unique<EstimatedLabelMetrics>()) {}

  template <class T = Control>
  T& Get(const std::string& name) {
    return form.Get<T>(name);
  }
};

}  // namespace qv::test
