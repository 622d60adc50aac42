/*
 * Checks the administrator login, switches the level and changes the password, keeping the
 * controls and the caption in line with what is sent to the device. Login compares the entry with
 * the device's password first; only when that fails and a master password is set does the runner
 * check the hash. Accept stores the entry as CurrentPassword, which ChangePassword then demands as
 * the old password, so after a master login the master password is the old one to enter.
 */
#include "ui/users_level.h"

#include <array>
#include <memory>
#include <string>

#include "link/wire_protocol.h"
#include "platform/background.h"
#include "storage/master_password.h"
#include "ui/form_texts.h"
#include "ui/modes_dialogs.h"
#include "ui/presets_device.h"
#include "ui/users_password.h"

namespace qv {
namespace {

constexpr std::array<const char*, 4> PasswordEdits{"SysPassEdit", "SysPanelLabel1",
                                                   "NewSysPassLabel1", "NewSysPassLabel2"};

bool Online(const MainWindow& w) { return w.link.Online(); }

// Uses the model's copy of the two password words; nothing is asked of the device here.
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

namespace {

// The login is accepted: online, the entered password becomes the expected old password.
void Accept(MainWindow& w, const std::string& entered) {
  // Offline, even a correct password changes nothing: the entry stays in the edit and the group
  // keeps its state.
  if (!Online(w)) return;
  w.CurrentPassword = entered;
  w.Get<Edit>("SysPassEdit").SetText("");
  w.Get("SysUserMangerGrop").SetEnabled(true);
}

void Refuse(MainWindow& w) {
  TellInBox(w, "密码错误!", "Password error!", "prompt");
  w.Get<Edit>("SysPassEdit").SetFocus();
  ClearEdits(w, {"SysPassEdit", "SysPanelLabel1", "NewSysPassLabel1", "NewSysPassLabel2"});
}

}  // namespace

void Login(MainWindow& w, const Settings& settings, BackgroundRunner& runner,
           std::shared_ptr<bool> checking) {
  if (*checking) return;  // one master password check at a time
  Edit& pass = w.Get<Edit>("SysPassEdit");
  const std::string entered = pass.Text();
  // Any other length is refused here without starting the slow hash check, so a master password
  // can only match with six bytes.
  if (entered.size() != PasswordLength) return Refuse(w);
  // Set before the comparison, so after a refused login the expected old password is the device's
  // own again, even if a master login had replaced it.
  w.CurrentPassword = PasswordOfDevice(w);
  if (entered == w.CurrentPassword) return Accept(w, entered);
  if (!HasMasterPassword(settings)) return Refuse(w);
  // The master password's hash takes a good part of a second: it is checked off the interface
  // thread, and the login button waits for the answer.
  GlassButton& button = w.Get<GlassButton>("UserAdminBtn");
  *checking = true;
  button.SetEnabled(false);
  auto matched = std::make_shared<bool>(false);
  const std::string encoded = settings.Get(setting::UsersGroup, setting::MasterPassword, "");
  // The flag and the button are set before Run because an inline runner answers within the call;
  // set afterwards, they would stay locked. The work uses copies and does not touch settings or
  // the window. The answer holds w and button by reference, so both must still exist when it
  // arrives.
  runner.Run([encoded, entered, matched] { *matched = VerifyPasswordHash(encoded, entered); },
             [&w, &button, entered, matched, checking] {
               *checking = false;
               button.SetEnabled(true);
               if (*matched) {
                 Accept(w, entered);
               } else {
                 Refuse(w);
               }
             });
}

void SwitchUserLevel(MainWindow& w) {
  if (!Online(w)) return;
  const bool admin = w.Get<RadioButton>("AdminRadioButton").Checked();
  w.Get("PassWordGroupBox").SetEnabled(admin);
  ShowUserLevelCaption(w, admin);
  w.Get<Edit>("SysPassEdit").SetText("");
  // A switch of level takes back the login: the group stays disabled until Accept enables it
  // again, also when the administrator level is chosen anew.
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
    // IsSixDigits has passed, so stoi can neither throw nor overflow. Leading zeros are lost in
    // the number and return in DevicePassword: 004207 becomes 4207, is split into 42 and 7, and
    // reads back as 0042 and 07.
    const int n = std::stoi(fresh);
    ClearEdits(w, {"SysPanelLabel1", "NewSysPassLabel1", "NewSysPassLabel2"});
    w.link.ChangePassword(n);
    for (const auto& [index, value] :
         {std::pair{SysPasswordFirst, n / 100}, std::pair{SysPasswordLast, n % 100}}) {
      // Both tables take the new words at once, so the next Login compares with the new password
      // without a fresh read from the device.
      w.model.ChannelValues[ChSystem][static_cast<std::size_t>(index)] = value;
      w.model.DeviceImage[ChSystem][static_cast<std::size_t>(index)] = value;
    }
    return;
  }
  // Reached when one of the tests above fails. The edits are cleared offline too, but the message
  // appears only while online.
  ClearEdits(w, {"SysPanelLabel1", "NewSysPassLabel1", "NewSysPassLabel2"});
  if (Online(w)) TellInBox(w, "密码错误!", "Invalid password!", "information");
}

void AttachUserLevel(MainWindow& w, const Settings& settings, BackgroundRunner* runner) {
  for (const char* name : PasswordEdits) {
    w.Get<Edit>(name).OnKeyPress = [](Edit&, char32_t& ch) {
      if (!PasswordKeyAccepted(ch)) ch = 0;
    };
  }
  // The click handler holds a copy of inline_, which keeps the object alive that the plain runner
  // pointer refers to. A runner passed by the caller must itself outlive the handler.
  std::shared_ptr<BackgroundRunner> inline_;
  if (!runner) {
    inline_ = std::make_shared<InlineRunner>();
    runner = inline_.get();
  }
  auto checking = std::make_shared<bool>(false);
  w.Get<GlassButton>("UserAdminBtn").OnClick = [&w, &settings, runner, inline_,
                                                checking](GlassButton&) {
    Login(w, settings, *runner, checking);
  };
  w.Get<RadioButton>("UserRadioButton").OnClick = [&w](RadioButton&) { SwitchUserLevel(w); };
  w.Get<RadioButton>("AdminRadioButton").OnClick = [&w](RadioButton&) { SwitchUserLevel(w); };
  w.Get<GlassButton>("AdvGlassButton11").OnClick = [&w](GlassButton&) { ChangePassword(w); };
}

}  // namespace qv
