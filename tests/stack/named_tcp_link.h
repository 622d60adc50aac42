#pragma once
// The link of a front-end given one named TCP device (no scan: the tool, the room service), on an
// in-process processor's socket and the manual clock. The tool's and the room service's tests
// wrap it in their own stack interfaces.
#include <memory>

#include "link/link.h"
#include "link/link_controller.h"
#include "link/link_ui.h"
#include "link/link_window.h"
#include "model/model.h"
#include "platform/manual_clock.h"
#include "sim/inproc/sim_processor.h"

namespace qv::test {

struct NamedTcpLink {
  NamedTcpLink(ManualClock& clock, sim::SimProcessor& processor, LinkUi& ui)
      : link(model, ui), window(clock) {
    model.hooks = &link;
    link.Attach(nullptr, nullptr, &processor.tcp());
    controller = std::make_unique<LinkController>(link, window);
    controller->SetNamedDevice(true);
  }
  ~NamedTcpLink() {
    controller.reset();
    model.hooks = nullptr;
  }
  NamedTcpLink(const NamedTcpLink&) = delete;
  NamedTcpLink& operator=(const NamedTcpLink&) = delete;

  Model model;
  Link link;
  LinkWindow window;
  std::unique_ptr<LinkController> controller;
};

}  // namespace qv::test
