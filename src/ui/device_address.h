#pragma once
// The device's network address on the System page (IPstrEdit, IPPortStrEdit) and the button that
// shows the link window. The two edits start from the settings file; an entry that is accepted
// goes to the link window (the next TCP attempt uses it) and to the settings file, and one that
// is refused says why and gets the last accepted text back. The link window shows its texts in
// the main window's language.
#include <optional>
#include <string>

#include "link/link_window.h"
#include "platform/settings.h"
#include "ui/main_window.h"

namespace qv {

// Why an address or port text is refused, as (Chinese, English); nothing when it is accepted.
struct Refusal {
  std::string chinese, english;
};
std::optional<Refusal> CheckDeviceAddress(const std::string& text);
std::optional<Refusal> CheckDevicePort(const std::string& text);

void AttachDeviceAddress(MainWindow& w, LinkWindow& linkWindow, Settings& settings);

}  // namespace qv
