#pragma once
// The scene buttons (Sing/Disco) and the mode buttons (Manual/Auto) of the EQ graph panel.
#include "ui/main_window.h"

namespace qv {

inline constexpr int ModeIndex = 3;  // ChMusic index: 1 manual, 0 automatic

// Sends the scene, moves the music EQ between ChMusic (Sing) and ChMusicDisco (Disco) when a
// music channel is edited, reloads the channel and redraws the graph.
void ChooseScene(MainWindow& w, bool disco);

// Sends the mode. Offline, or when the device keeps automatic mode, only the lock of the
// controls follows; manual mode chosen online re-reads channels 3..17 from the device (link
// event 11), whose refresh unlocks the controls.
void ChooseManualMode(MainWindow& w, bool manual);

// Attaches the click handlers of SingModeBtn, DiscoModeBtn, ManulModeBtn and AutoModeBtn.
void AttachModeButtons(MainWindow& w);

}  // namespace qv
