/*
 * Handles the scene and mode buttons: a click sets both faces of its pair, sends one parameter and
 * then brings the window in line with it. A scene change ends with a channel refresh and a redraw,
 * while a mode change ends either in the local lock or in a re-read from the device.
 */
#include "ui/modes_buttons.h"

#include "ui/channel_refresh.h"
#include "ui/form_main.h"
#include "ui/modes_dialogs.h"

namespace qv {

void ChooseScene(MainWindow& w, bool disco) {
  Model& m = w.model;
  const int value = disco ? 1 : 0;
  w.Get<BitmapButton>("SingModeBtn").SetFace(disco ? ButtonFace::StayDown : ButtonFace::Down);
  w.Get<BitmapButton>("DiscoModeBtn").SetFace(disco ? ButtonFace::Down : ButtonFace::StayDown);

  // Both scenes share one parameter, whose code comes from the Tag of SingModeBtn whichever button
  // was clicked.
  w.link.SendParam(ResolveCode(m, w.Get("SingModeBtn").Tag()), value);
  m.Scene = static_cast<std::uint8_t>(value);
  // The edited channel moves before the refresh, which loads the channel it is given. Other
  // channels stay selected.
  if (m.CurrentEqChannel == ChMusic || m.CurrentEqChannel == ChMusicDisco)
    m.CurrentEqChannel = disco ? ChMusicDisco : ChMusic;
  RefreshChannel(w, m.CurrentEqChannel);
  w.DrawEq(0, m.CurrentEqChannel);
}

void ChooseManualMode(MainWindow& w, bool manual) {
  w.Get<BitmapButton>("ManulModeBtn").SetFace(manual ? ButtonFace::Down : ButtonFace::Disabled);
  w.Get<BitmapButton>("AutoModeBtn").SetFace(manual ? ButtonFace::Disabled : ButtonFace::Down);

  w.link.SendParam(ResolveCode(w.model, w.Get("ManulModeBtn").Tag()), manual ? 1 : 0);
  // Read after the send, so the lock follows the device image and not the argument: offline with a
  // word of 1 the controls are handled as manual at once.
  const int word = w.model.DeviceImage[ChMusic][ModeIndex];
  if (word != 1 || !w.link.Online()) {
    ApplyManualMode(w, word != 0);
    return;
  }
  if (w.NonChineseLocale == 1)
    TellInBox(w, "切换为手动模式,需要重新联机更新数据",
              "Manual mode: the data is read from the device again", "Confirm");
  w.link.RefreshFromDevice();
}

void AttachModeButtons(MainWindow& w) {
  w.Get<BitmapButton>("SingModeBtn").OnClick = [&w](BitmapButton&) { ChooseScene(w, false); };
  w.Get<BitmapButton>("DiscoModeBtn").OnClick = [&w](BitmapButton&) { ChooseScene(w, true); };
  w.Get<BitmapButton>("ManulModeBtn").OnClick = [&w](BitmapButton&) { ChooseManualMode(w, true); };
  w.Get<BitmapButton>("AutoModeBtn").OnClick = [&w](BitmapButton&) { ChooseManualMode(w, false); };
}

}  // namespace qv
