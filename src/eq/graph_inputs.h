#pragma once
// What the EQ graph needs from the window: the refresh flag, the text of the user Q edits and
// the size of the info label for a text. The window fills these; tests use small fakes.
#include <optional>
#include <string>

#include "model/param_codes.h"

namespace qv {

class GraphControls {
 public:
  virtual ~GraphControls() = default;
  // True while a channel refresh loads the controls; the graph does not draw then.
  virtual bool RefreshInProgress() const = 0;
  // The text of the edit bound to code, or nothing when no edit is bound to it.
  virtual std::optional<std::string> EditText(ParamCode code) const = 0;
};

struct LabelSize {
  int width = 0;
  int height = 0;
};

class LabelMetrics {
 public:
  virtual ~LabelMetrics() = default;
  // Size of the auto-sized info label showing text (lines separated by CR).
  virtual LabelSize InfoLabelSize(const std::string& text) const = 0;
};

}  // namespace qv
