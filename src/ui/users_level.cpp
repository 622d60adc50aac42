#include "ui/users_level.h"

#include <array>

#include "link/wire_protocol.h"
#include "storage/master_password.h"
#include "ui/form_texts.h"
#include "ui/modes_dialogs.h"
#include "ui/presets_device.h"
#include "ui/users_password.h"

namespace qv {
namespace {

constexpr std::array<const char*, 4> PasswordEdits{"SysPassEdit", "SysPanelLabel1",
                                                   "NewSysPassLabel1", "NewSysPassLabel2"};

bool Online(const MainWindow& w) { return w.link.LinkState == LinkOnline; }

std::string PasswordOfDevice(const MainWindow& w) {
  const auto& system = w.model.ChannelValues[ChSystem];
  return DevicePassword(system[SysPasswordFirst], system[SysPasswordLast]);
}

void ClearEdits(MainWindow& w, std::initializer_list<const char*> names) {
  for (const char* name : names) w.Get<Edit>(name).SetText("");
}

}  // namespace

void ShowUserLevelCaption(MainWindow& w, bool admin) {
  const std::string level = w.Get(admin ? "ManagerLabel" : "UserLabel").Caption();
  w.form.SetCaption(std::string(BaseCaption) + "[" + level + "]");
}

void Login(MainWindow& w, const Settings& settings) {
  Edit& pass = w.Get<Edit>("SysPassEdit");
  const std::string entered = pass.Text();
  if (entered.size() == PasswordLength) {
    w.CurrentPassword = PasswordOfDevice(w);
    if (entered == w.CurrentPassword || IsMasterPassword(settings, entered)) {
      if (Online(w)) {
        w.CurrentPassword = entered;
        pass.SetText("");
        w.Get("SysUserMangerGrop").SetEnabled(true);
      }
      return;
    }
  }
  TellInBox(w, "密码错误!", "Password error!", "prompt");
  pass.SetFocus();
  ClearEdits(w, {"SysPassEdit", "SysPanelLabel1", "NewSysPassLabel1", "NewSysPassLabel2"});
}

void SwitchUserLevel(MainWindow& w) {
  if (!Online(w)) return;
  const bool admin = w.Get<RadioButton>("AdminRadioButton").Checked();
  w.Get("PassWordGroupBox").SetEnabled(admin);
  ShowUserLevelCaption(w, admin);
  w.Get<Edit>("SysPassEdit").SetText("");
  w.Get("SysUserMangerGrop").SetEnabled(false);
  w.link.SendParam(MakeCode(ChSystem, AdminFlagIndex), admin ? 1 : 0);
}

void ChangePassword(MainWindow& w) {
  const std::string old = w.Get<Edit>("SysPanelLabel1").Text();
  const std::string fresh = w.Get<Edit>("NewSysPassLabel1").Text();
  const std::string again = w.Get<Edit>("NewSysPassLabel2").Text();
  // The new password must be six digits: it travels as a number.
  if (old.size() == PasswordLength && IsSixDigits(fresh) && old == w.CurrentPassword &&
      fresh == again) {
    if (!Online(w)) return;
    const int n = std::stoi(fresh);
    ClearEdits(w, {"SysPanelLabel1", "NewSysPassLabel1", "NewSysPassLabel2"});
    w.link.SendPayloadFrame(CmdWrite, RegSystemCommand, w.link.PayloadLength,
                            PasswordChangePayload(n));
    for (const auto& [index, value] :
         {std::pair{SysPasswordFirst, n / 100}, std::pair{SysPasswordLast, n % 100}}) {
      w.model.ChannelValues[ChSystem][static_cast<std::size_t>(index)] = value;
      w.model.DeviceImage[ChSystem][static_cast<std::size_t>(index)] = value;
    }
    return;
  }
  ClearEdits(w, {"SysPanelLabel1", "NewSysPassLabel1", "NewSysPassLabel2"});
  if (Online(w)) TellInBox(w, "密码错误!", "Invalid password!", "information");
}

void AttachUserLevel(MainWindow& w, const Settings& settings) {
  for (const char* name : PasswordEdits) {
    w.Get<Edit>(name).OnKeyPress = [](Edit&, char32_t& ch) {
      if (!PasswordKeyAccepted(ch)) ch = 0;
    };
  }
  w.Get<GlassButton>("UserAdminBtn").OnClick = [&w, &settings](GlassButton&) {
    Login(w, settings);
  };
  w.Get<RadioButton>("UserRadioButton").OnClick = [&w](RadioButton&) { SwitchUserLevel(w); };
  w.Get<RadioButton>("AdminRadioButton").OnClick = [&w](RadioButton&) { SwitchUserLevel(w); };
  w.Get<GlassButton>("AdvGlassButton11").OnClick = [&w](GlassButton&) { ChangePassword(w); };
}

}  // namespace qv
