#pragma once
// The channel refresh: brings the main window in line with the stores without sending anything.
// It recomputes ChannelValues for the scene, re-binds the shared controls to the current EQ
// channel, loads one channel (or every channel) into its controls, and updates what depends on
// several parameters: the manual/automatic lock, the scene and mode buttons, the music input
// choice, the Effect L/R boxes, the device information and preset lists (while a device is
// linked), the filter Q edits, the common EQ panel, the graph and the channel caption.
//
// While it runs RefreshInProgress and the link's NoSend are set: the change handlers that fire
// as controls are set store nothing and send nothing, the value display leaves LastEditCode
// alone and the graph does not draw.
#include "ui/main_window.h"

namespace qv {

// channel 0..17, or AllChannels for every channel (the full refresh after a download: the EQ
// band boxes and EQ edits are left to the refresh of the current channel that follows, and the
// preset lists are refilled). A full refresh ends with a message when the device reports a
// fault.
void RefreshChannel(MainWindow& w, int channel);

// Enables (manual) or locks (automatic) what the device's automatic mode takes over: the output
// mixer levels, the scene buttons, the music PowerEX bars and, while a music channel is edited,
// the music EQ panels, whose frames turn red when locked.
void ApplyManualMode(MainWindow& w, bool manual);

// EQFormLabel: the caption of the page button last chosen, with "-1".."-4" for microphones and
// "(Group-n)" ("(编组-n)" in Chinese) for outputs; CurChnLabel: the same in brackets, in the
// window's language, with the other language's form in its Hint.
void WriteChannelCaption(MainWindow& w);

}  // namespace qv
