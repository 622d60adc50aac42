#pragma once
// The whole main window on the manual clock: TForm3, its link view, an offline Link, scripted
// dialogs and the MainWindow core, wired as the program entry wires them.
#include <gtest/gtest.h>

#include <string>

#include "model/model.h"
#include "platform/manual_clock.h"
#include "platform/scripted_dialogs.h"
#include "ui/form_main.h"
#include "ui/main_window.h"
#include "ui/window_link_ui.h"

namespace qv::test {

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    ui.Attach(window);
    model.hooks = &link;
    link.dialogs = &dialogs;
  }

  template <class T = Control>
  T& Get(const std::string& name) {
    return form.Get<T>(name);
  }

  ManualClock clock;
  Model model;
  TForm3 form{clock};
  WindowLinkUi ui{form};
  Link link{model, ui};
  ScriptedDialogs dialogs;
  EstimatedLabelMetrics metrics;
  MainWindow window{model, link, form, dialogs, metrics};
};

}  // namespace qv::test
