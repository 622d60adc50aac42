#pragma once
// The user level controls of the system page: the administrator login (the device's password or
// the master password of the settings), the switch between user and administrator, the password
// change, and the window caption that names the level.
#include <memory>

#include "platform/background.h"
#include "platform/settings.h"
#include "ui/main_window.h"

namespace qv {

// The window caption with the level: the base caption + "[" + the caption of ManagerLabel or
// UserLabel + "]".
void ShowUserLevelCaption(MainWindow& w, bool admin);

// UserAdminBtn: checks SysPassEdit against the device's password and then, through runner, the
// master password; the button is disabled until that check has answered. checking is true while
// one runs (a click meanwhile does nothing).
void Login(MainWindow& w, const Settings& settings, BackgroundRunner& runner,
           std::shared_ptr<bool> checking);
// UserRadioButton / AdminRadioButton clicked: tells the device the level chosen.
void SwitchUserLevel(MainWindow& w);
// AdvGlassButton11: sends a new administrator password to the device.
void ChangePassword(MainWindow& w);

// Attaches the login, level and password change handlers and the digit filter of the four
// password edits. settings holds the master password and must outlive the window; runner checks
// the master password (null: at once, on the calling thread).
void AttachUserLevel(MainWindow& w, const Settings& settings, BackgroundRunner* runner = nullptr);

}  // namespace qv
