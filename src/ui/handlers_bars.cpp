// The track bar handlers: the parameter bars with a value display, and the volume bars with
// their one-step rule and ordering.
#include <charconv>
#include <string>

#include "model/value_number.h"
#include "ui/handlers_params.h"
#include "ui/main_window.h"
#include "ui/value_display.h"

namespace qv {

namespace {

const VolumeGroup* GroupOf(std::string_view name) {
  for (const VolumeGroup& g : VolumeGroups)
    if (name == g.start || name == g.max || name == g.normal) return &g;
  return nullptr;
}

// The last position a volume pane recorded; 0 when it holds none.
int RecordedPosition(const Control* pane) {
  if (!pane) return 0;
  const std::string& h = pane->Hint();
  int n = 0;
  const auto [end, ec] = std::from_chars(h.data(), h.data() + h.size(), n);
  return ec == std::errc() && end == h.data() + h.size() ? n : 0;
}

}  // namespace

void ParamHandlers::EchoDirectGainBarChange(TrackBar& bar) {
  if (w_.values.SuppressEvents) return;
  Control* display = w_.map.Secondary(bar.Tag());
  if (display &&
      (display->Class() == ControlClass::ValuePane || display->Class() == ControlClass::Edit))
    FormatValue(w_.values, *display, StepNone, UserOrigin, bar.Position());
  // Typed text and wheel steps no longer go to an EQ band.
  if (w_.map.Example) w_.values.CurrentEdit = w_.map.Example;
}

void ParamHandlers::SysMusStartVolBarChange(TrackBar& bar) {
  const ParamCode code = bar.Tag();
  Control* pane = w_.map.Secondary(code);
  const int previous = RecordedPosition(pane);
  const bool loading = w_.link.NoSendSet();

  // Moving the bar runs this handler for the same bar, which completes first.
  if (bar.Position() > previous && !loading) bar.SetPosition(previous + 1);

  const VolumeGroup* group = GroupOf(bar.Name());
  if (group && !loading) {
    auto* start = w_.form.Find<TrackBar>(std::string(group->start));
    auto* max = w_.form.Find<TrackBar>(std::string(group->max));
    auto* normal = w_.form.Find<TrackBar>(std::string(group->normal));
    const std::string& role = bar.Hint();
    if (start && max && (role == VolumeRoleStart || role == VolumeRoleMax) &&
        max->Position() < start->Position())
      start->SetPosition(max->Position());
    if (normal && max && (role == VolumeRoleMax || role == VolumeRoleNormal) &&
        max->Position() < normal->Position())
      normal->SetPosition(max->Position());
  }

  if (pane) {
    pane->SetCaption(FormatPattern(bar.Position(), 0));
    pane->SetHint(std::to_string(bar.Position()));
  }
  w_.link.SendParam(code, bar.Position());
}

}  // namespace qv
