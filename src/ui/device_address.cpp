/*
 * Ties the address and port edits to the link window and the settings file. Leaving an edit or
 * pressing Enter runs Commit, which compares the text with the link window's string, the last
 * accepted value, and then either stores it in both places or puts the old text back with a
 * message.
 */
#include "ui/device_address.h"

#include <algorithm>
#include <cctype>

#include "ui/modes_dialogs.h"

namespace qv {

namespace {

constexpr std::size_t AddressMaxLength = 253;  // the longest host name
constexpr int PortMax = 65535;

// Takes unsigned char because isalnum is undefined for the negative values a plain char can hold.
bool AddressCharacter(unsigned char c) {
  return std::isalnum(c) != 0 || c == '.' || c == '-' || c == ':';
}

// One edit of the pair: the settings key it is stored under, the link window's text it feeds,
// its check and the text last accepted.
struct AddressField {
  const char* key;
  const char* fallback;
  std::string LinkWindow::*target;
  std::optional<Refusal> (*check)(const std::string&);
};

constexpr AddressField AddressFields[] = {
    {setting::DeviceAddress, setting::DeviceAddressDefault, &LinkWindow::IPstrEdit,
     &CheckDeviceAddress},
    {setting::DevicePort, setting::DevicePortDefault, &LinkWindow::IPPortStrEdit, &CheckDevicePort},
};
// Matched to AddressFields by index, so both arrays keep the same order and length.
constexpr const char* AddressEditNames[] = {"IPstrEdit", "IPPortStrEdit"};

void Commit(MainWindow& w, LinkWindow& linkWindow, Settings& settings, const AddressField& field,
            Edit& edit) {
  std::string& current = linkWindow.*field.target;
  const std::string text = edit.Text();
  if (text == current) return;
  if (const std::optional<Refusal> refusal = field.check(text)) {
    // Restored before the message: should the exit handler run while it is shown, the text equals
    // the accepted one and Commit returns at once.
    edit.SetText(current);
    Tell(w, refusal->chinese, refusal->english);
    return;
  }
  current = text;
  settings.Set(setting::LinkGroup, field.key, text);
  linkWindow.Changed();
}

}  // namespace

std::optional<Refusal> CheckDeviceAddress(const std::string& text) {
  if (text.empty()) return Refusal{"请输入设备的网络地址。", "Enter the device's network address."};
  if (text.size() > AddressMaxLength ||
      !std::all_of(text.begin(), text.end(), [](char c) { return AddressCharacter(c); }))
    return Refusal{"地址只能由字母、数字、点、横线和冒号组成。",
                   "An address holds only letters, digits, dots, hyphens and colons."};
  return std::nullopt;
}

std::optional<Refusal> CheckDevicePort(const std::string& text) {
  const bool digits =
      !text.empty() && text.size() <= 5 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      });
  // The length limit keeps stoi within 99999, and it runs only on digits, so it neither throws nor
  // overflows: 70000 gets this far and is refused, 00080 counts as 80.
  if (!digits || std::stoi(text) < 1 || std::stoi(text) > PortMax)
    return Refusal{"端口必须是 1 到 65535 之间的数字。", "The port is a number from 1 to 65535."};
  return std::nullopt;
}

void AttachDeviceAddress(MainWindow& w, LinkWindow& linkWindow, Settings& settings) {
  for (std::size_t i = 0; i < std::size(AddressFields); ++i) {
    // The handlers keep this reference; it stays valid because AddressFields has static storage.
    const AddressField& field = AddressFields[i];
    auto* edit = w.form.Find<Edit>(AddressEditNames[i]);
    if (!edit) continue;
    std::string& current = linkWindow.*field.target;
    if (current.empty()) current = settings.Get(setting::LinkGroup, field.key, field.fallback);
    edit->SetText(current);
    edit->OnExit = [&w, &linkWindow, &settings, &field](Control& c) {
      if (auto* e = As<Edit>(&c)) Commit(w, linkWindow, settings, field, *e);
    };
    edit->OnKeyPress = [&w, &linkWindow, &settings, &field](Edit& e, char32_t& ch) {
      if (ch == U'\r') {
        // Leaving the edit after Enter commits nothing more, since the text then equals the
        // accepted one.
        ch = 0;
        Commit(w, linkWindow, settings, field, e);
      }
    };
  }
  if (auto* button = w.form.Find<GlassButton>("LinkWindowBtn"))
    button->OnClick = [&linkWindow](GlassButton&) { linkWindow.Show(); };

  linkWindow.language = w.UiLanguage;
  w.OnLanguageApplied = [&w, &linkWindow] {
    linkWindow.language = w.UiLanguage;
    linkWindow.Changed();
  };
  linkWindow.Changed();
}

}  // namespace qv
