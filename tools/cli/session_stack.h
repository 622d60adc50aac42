#pragma once
// The link stack a device session drives, and the clock its timers and the session's own run on.
// The tool's own reaches the named device on its real transport on the Qt event loop
// (NamedDeviceStack); a test may hand the session one of its own, on its manual clock.
#include <string>

#include "link/link.h"
#include "link/link_controller.h"
#include "link/link_window.h"
#include "model/model.h"
#include "platform/timer.h"

namespace qv::cli {

class SessionStack {
 public:
  virtual ~SessionStack() = default;
  virtual Model& model() = 0;
  virtual Link& link() = 0;
  virtual LinkWindow& window() = 0;
  virtual LinkController& controller() = 0;
  virtual Clock& clock() = 0;
  // The link window is created, which connects to the device.
  virtual void Start() = 0;
  // Why the device could not be reached, from what its transport last saw.
  virtual std::string TransportCause() = 0;
};

}  // namespace qv::cli
