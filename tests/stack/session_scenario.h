#pragma once
// One working session on the main window, as a user has it: the link is online after its
// download, the output page's gain bar is dragged and an EQ band frequency typed in, a device
// preset is stored, then the processor falls silent and the link drops it. The same session runs
// on the in-process processor and the manual clock (WindowStack: the whole-stack test and its
// benchmark) and on quelvox-sim over a socket on the real clock (the e2e WindowRig: the
// benchmark that shows what the in-process form saves).
//
// A rig offers: Get<T>(name), BecomeAdmin(), RunFor(ms), WaitIdle(), WaitDrained(),
// ImageDifferences() (link image against the processor's), SlotName(slot), Silence(),
// WaitStopped() and Messages(). The rig's link has been started.
#include <string>
#include <vector>

#include "platform/controls.h"
#include "ui/eq_edit.h"

namespace qv::test {

struct SessionResult {
  bool online = false;
  std::vector<std::string> downloadDifferences;
  bool drained = false;
  std::vector<std::string> editDifferences;  // after the edits
  bool saved = false;
  std::string slotName;  // slot 3 (index 2) of the processor after the save
  bool dropped = false;
  std::vector<std::string> messages;  // every message the session showed
};

template <class Rig>
SessionResult RunSession(Rig& w) {
  SessionResult r;
  r.online = w.WaitIdle();
  r.downloadDifferences = w.ImageDifferences();

  // The output page's gain bar dragged in steps, and an EQ band frequency typed in.
  w.template Get<BitmapButton>("OutPageBtn1").UserClick();
  TrackBar& gain = w.template Get<TrackBar>("Chn1OutGainBar");
  for (int p = 0; p <= 200; p += 5) {
    gain.UserSetPosition(p);
    w.RunFor(3);
  }
  w.template Get<BitmapButton>("MusPageBtn").UserClick();
  w.template Get<Edit>("MusFreEdit1").UserSetText("1250");
  w.template Get<Edit>("MusFreEdit1").UserKeyPress(CharEnter);
  r.drained = w.WaitDrained() && w.WaitIdle();
  r.editDifferences = w.ImageDifferences();

  // Storing the settings in slot 3 under a new name, as administrator.
  w.BecomeAdmin();
  w.WaitIdle();
  w.template Get<ComboBox>("SysModeBox").UserSelect(2);
  w.template Get<Edit>("PresetModeEdit").SetText("Session");
  w.template Get<GlassButton>("SavemodeBtn").UserClick();
  r.saved = w.WaitIdle();
  r.slotName = w.SlotName(2);

  // The processor stops answering.
  w.Silence();
  r.dropped = w.WaitStopped();
  r.messages = w.Messages();
  return r;
}

}  // namespace qv::test
