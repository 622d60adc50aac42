#pragma once
// One working session on the main window against the in-process processor, as a user has it:
// connect and download, edits on the output page's gain bar and the music EQ, storing a device
// preset, then the processor falls silent and the link drops it. The whole-stack test checks
// each step; the benchmark times the lot.
#include <string>
#include <vector>

#include "stack/stack_rig.h"

namespace qv::test {

struct SessionResult {
  bool online = false;
  std::vector<std::string> downloadDifferences;  // link image against the processor's
  bool drained = false;
  std::vector<std::string> editDifferences;  // after the edits
  bool saved = false;
  std::string slotName;  // slot 2 of the processor after the save
  bool dropped = false;
  std::vector<std::string> messages;  // every message the session showed
  std::int64_t endMs = 0;             // manual-clock time at the end
};

inline SessionResult RunSession(WindowStack& w) {
  SessionResult r;
  LinkStack& st = w.stack;
  st.Start();
  r.online = st.WaitIdle();
  r.downloadDifferences = ImageDifferences(st.model, w.device());

  // The output page's gain bar dragged in steps, a combo box and an EQ band frequency typed in.
  w.Get<BitmapButton>("OutPageBtn1").UserClick();
  TrackBar& gain = w.Get<TrackBar>("Chn1OutGainBar");
  for (int p = 0; p <= 200; p += 5) {
    gain.UserSetPosition(p);
    st.RunFor(3);
  }
  w.Get<BitmapButton>("MusPageBtn").UserClick();
  w.Get<Edit>("MusFreEdit1").UserSetText("1250");
  w.Get<Edit>("MusFreEdit1").UserKeyPress(CharEnter);
  r.drained = st.WaitDrained() && st.WaitIdle();
  r.editDifferences = ImageDifferences(st.model, w.device());

  // Storing the settings in slot 3 under a new name, as administrator.
  w.BecomeAdmin();
  st.WaitIdle();
  w.Get<ComboBox>("SysModeBox").UserSelect(2);
  w.Get<Edit>("PresetModeEdit").SetText("Session");
  w.Get<GlassButton>("SavemodeBtn").UserClick();
  r.saved = st.WaitIdle();
  r.slotName = w.device().SlotName(2);

  // The processor stops answering.
  st.processor.faults().repliesLeft = 0;
  r.dropped = st.RunUntil([&] { return st.TimersStopped(); }, 20000);
  r.messages = st.dialogs.Texts();
  r.endMs = st.clock.NowMs();
  return r;
}

}  // namespace qv::test
