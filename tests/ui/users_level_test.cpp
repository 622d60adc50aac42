// The user level controls on the real window: the login by its length, the device's and the
// master password, the level switch with the caption, and the password change with its frame.
#include "link/link_probe.h"
#include "storage/master_password.h"
#include "ui/form_texts.h"
#include "ui/modes_fixture.h"
#include "ui/users_password.h"

namespace qv::test {
namespace {

constexpr int FewIterations = 1000;  // the hash's work factor is stored with it

class UsersTest : public ModesTest {
 protected:
  UsersTest() {
    Get<PageControl>("MainPageControl").SetActivePageIndex(SystemPage);
    // The device's password: 1234 and 56.
    model.ChannelValues[ChSystem][SysPasswordFirst] = 1234;
    model.ChannelValues[ChSystem][SysPasswordLast] = 56;
    Get("SysUserMangerGrop").SetEnabled(false);
    GoOnline();
  }
  void Login(const std::string& typed) {
    Get<Edit>("SysPassEdit").SetText(typed);
    Get<GlassButton>("UserAdminBtn").Click();
  }
  void Change(const std::string& old, const std::string& fresh, const std::string& again) {
    Get<Edit>("SysPanelLabel1").SetText(old);
    Get<Edit>("NewSysPassLabel1").SetText(fresh);
    Get<Edit>("NewSysPassLabel2").SetText(again);
    Get<GlassButton>("AdvGlassButton11").Click();
  }
  std::string Text(const char* edit) { return Get<Edit>(edit).Text(); }
  bool LoggedIn() { return Get("SysUserMangerGrop").Enabled(); }
};

TEST_F(UsersTest, LoginNeedsSixCharactersThatMatchTheDevicesPassword) {
  struct Case {
    const char* typed;
    bool accepted;
    const char* expectedAfter;  // CurrentPassword afterwards
  } cases[] = {
      {"12345", false, "999999"},  // refused without looking at the device's password
      {"1234567", false, "999999"}, {"", false, "999999"},
      {"123457", false, "123456"},  {"123456", true, "123456"},
  };
  English(true);
  for (const Case& c : cases) {
    dialogs.Clear();
    window.CurrentPassword = "999999";
    Get("SysUserMangerGrop").SetEnabled(false);
    Get<Edit>("SysPanelLabel1").SetText("111111");
    Login(c.typed);
    EXPECT_EQ(LoggedIn(), c.accepted) << c.typed;
    EXPECT_EQ(window.CurrentPassword, c.expectedAfter) << c.typed;
    EXPECT_EQ(Text("SysPassEdit"), "") << c.typed;
    if (c.accepted) {
      EXPECT_TRUE(dialogs.Shown.empty());
      EXPECT_EQ(Text("SysPanelLabel1"), "111111");
    } else {
      ASSERT_EQ(dialogs.Shown.size(), 1u) << c.typed;
      EXPECT_EQ(dialogs.Shown[0].text, "Password error!");
      EXPECT_EQ(dialogs.Shown[0].caption, "prompt");
      EXPECT_EQ(Text("SysPanelLabel1"), "") << c.typed;
      EXPECT_TRUE(Get("SysPassEdit").Focused()) << c.typed;
    }
  }
  EXPECT_TRUE(serial.writes.empty());
}

TEST_F(UsersTest, WrongLoginInChinese) {
  window.UiLanguage = 1;
  Login("000000");
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].text, "密码错误!");
  EXPECT_EQ(dialogs.Shown[0].caption, "提示");
}

TEST_F(UsersTest, CorrectLoginOfflineUnlocksNothing) {
  Probe(link).LinkState = LinkState::Found;
  Login("123456");
  EXPECT_FALSE(LoggedIn());
  EXPECT_EQ(Text("SysPassEdit"), "123456");
  EXPECT_TRUE(dialogs.Shown.empty());
}

// Work kept until the test runs it, as a thread pool would run it later.
class HeldRunner : public BackgroundRunner {
 public:
  void Run(std::function<void()> work, std::function<void()> done) override {
    held.push_back({std::move(work), std::move(done)});
  }
  void Finish() {
    auto jobs = std::move(held);
    held.clear();
    for (auto& [work, done] : jobs) {
      work();
      done();
    }
  }
  std::vector<std::pair<std::function<void()>, std::function<void()>>> held;
};

// The master password's slow hash is checked off the interface thread: the window answers only
// when the check does, and the login button waits for it. The device's password needs no check.
TEST_F(UsersTest, TheMasterPasswordIsCheckedInTheBackground) {
  ASSERT_EQ(SetMasterPassword(settings, "555666", FewIterations), MasterPasswordStatus::Ok);
  HeldRunner runner;
  AttachUserLevel(window, settings, &runner);
  GlassButton& button = Get<GlassButton>("UserAdminBtn");
  struct Case {
    const char* typed;
    bool checked;  // went to the background
    bool accepted;
  } cases[] = {{"123456", false, true}, {"555666", true, true}, {"555667", true, false}};
  for (const Case& c : cases) {
    Get("SysUserMangerGrop").SetEnabled(false);
    dialogs.Clear();
    Login(c.typed);
    if (c.checked) {
      ASSERT_EQ(runner.held.size(), 1u) << c.typed;
      EXPECT_FALSE(button.Enabled()) << c.typed;
      EXPECT_FALSE(LoggedIn()) << c.typed;
      EXPECT_TRUE(dialogs.Shown.empty()) << c.typed;
      button.Click();  // ignored while the check runs
      EXPECT_EQ(runner.held.size(), 1u) << c.typed;
      runner.Finish();
    }
    EXPECT_TRUE(runner.held.empty()) << c.typed;
    EXPECT_TRUE(button.Enabled()) << c.typed;
    EXPECT_EQ(LoggedIn(), c.accepted) << c.typed;
    EXPECT_EQ(dialogs.Shown.size(), c.accepted ? 0u : 1u) << c.typed;
  }
}

TEST_F(UsersTest, MasterPasswordThenAPasswordChange) {
  ASSERT_EQ(SetMasterPassword(settings, "555666", FewIterations), MasterPasswordStatus::Ok);
  Login("555666");
  ASSERT_TRUE(LoggedIn());
  EXPECT_EQ(window.CurrentPassword, "555666");

  // The device's old password is no longer the one expected.
  English(true);
  Change("123456", "246810", "246810");
  EXPECT_TRUE(serial.writes.empty());
  EXPECT_EQ(dialogs.Last()->text, "Invalid password!");

  Change("555666", "246810", "246810");
  const auto frames = FramesTo(RegSystemCommand);
  ASSERT_EQ(frames.size(), 1u);
  for (const char* edit : {"SysPanelLabel1", "NewSysPassLabel1", "NewSysPassLabel2"})
    EXPECT_EQ(Text(edit), "") << edit;
  EXPECT_EQ(model.ChannelValues[ChSystem][SysPasswordFirst], 2468);
  EXPECT_EQ(model.ChannelValues[ChSystem][SysPasswordLast], 10);
  EXPECT_EQ(model.DeviceImage[ChSystem][SysPasswordFirst], 2468);
  EXPECT_EQ(model.DeviceImage[ChSystem][SysPasswordLast], 10);
  // Until the next refresh the old password stays the expected one.
  EXPECT_EQ(window.CurrentPassword, "555666");
}

TEST_F(UsersTest, PasswordChangeFrameCarriesTheDigitPairs) {
  window.CurrentPassword = "123456";
  Change("123456", "907102", "907102");
  const auto frames = FramesTo(RegSystemCommand);
  ASSERT_EQ(frames.size(), 1u);
  const Bytes& f = frames[0].bytes;
  ASSERT_EQ(f.size(), LongPayload + 3u);
  EXPECT_EQ(f[2], LongPayload);
  EXPECT_EQ(f[3], CmdWrite);
  const Bytes payload(f.begin() + 6, f.begin() + 12);
  EXPECT_EQ(payload, (Bytes{0, PasswordChangeCommand, 90, 71, 0, 2}));
  unsigned sum = 0;
  for (std::uint8_t b : f) sum += b;
  EXPECT_EQ(sum % 256, 0u);  // the checksum byte completes the sum
}

TEST_F(UsersTest, RefusedPasswordChanges) {
  struct Case {
    const char *old, *fresh, *again;
  } cases[] = {
      {"654321", "111222", "111222"},  // wrong old password
      {"12345", "111222", "111222"},   // short old password
      {"123456", "11122", "11122"},    // short new password
      {"123456", "111222", "111223"},  // confirmation differs
      {"123456", "11a222", "11a222"},  // not a number
  };
  English(true);
  window.CurrentPassword = "123456";
  for (const Case& c : cases) {
    dialogs.Clear();
    Change(c.old, c.fresh, c.again);
    for (const char* edit : {"SysPanelLabel1", "NewSysPassLabel1", "NewSysPassLabel2"})
      EXPECT_EQ(Text(edit), "") << c.old << c.fresh << c.again;
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].text, "Invalid password!");
    EXPECT_EQ(dialogs.Shown[0].caption, "information");
  }
  EXPECT_TRUE(serial.writes.empty());
  EXPECT_EQ(model.ChannelValues[ChSystem][SysPasswordFirst], 1234);
}

TEST_F(UsersTest, PasswordChangeOfflineKeepsTheTexts) {
  window.CurrentPassword = "123456";
  Probe(link).LinkState = LinkState::Offline;
  Change("123456", "111222", "111222");
  EXPECT_EQ(Text("NewSysPassLabel1"), "111222");
  Change("000000", "111222", "111222");  // refused, without a box offline
  EXPECT_EQ(Text("NewSysPassLabel1"), "");
  EXPECT_TRUE(dialogs.Shown.empty());
  EXPECT_TRUE(serial.writes.empty());
}

TEST_F(UsersTest, LevelSwitchSendsTheFlagAndNeedsANewLogin) {
  English(true);
  Get<Label>("UserLabel").SetCaption("User");
  Get<Label>("ManagerLabel").SetCaption("Admin");
  struct Case {
    const char* radio;
    int flag;
    const char* caption;
  } cases[] = {{"AdminRadioButton", 1, "[Admin]"}, {"UserRadioButton", 0, "[User]"}};
  for (const Case& c : cases) {
    Login("123456");
    ASSERT_TRUE(LoggedIn());
    Get<Edit>("SysPassEdit").SetText("12");
    Probe(link).ReadyFlag = true;  // the device has answered the previous frame
    Get<RadioButton>(c.radio).UserClick();
    EXPECT_EQ(form.Caption(), std::string(BaseCaption) + c.caption);
    EXPECT_EQ(Get("PassWordGroupBox").Enabled(), c.flag == 1) << c.radio;
    EXPECT_FALSE(LoggedIn()) << c.radio;
    EXPECT_EQ(Text("SysPassEdit"), "");
    const auto frames = FramesTo(AdminFlagIndex);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().value, c.flag);
  }
}

TEST_F(UsersTest, PasswordEditsTakeOnlyDigits) {
  for (const char* name :
       {"SysPassEdit", "SysPanelLabel1", "NewSysPassLabel1", "NewSysPassLabel2"}) {
    Edit& edit = Get<Edit>(name);
    edit.SetText("");
    for (char32_t ch : {U'1', U'a', U'2', U' ', U'3', U'-', U'4', U'5', U'6', U'7'})
      edit.UserKeyPress(ch);
    EXPECT_EQ(edit.Text(), "123456") << name;  // and no more than six
    edit.UserKeyPress(8);
    EXPECT_EQ(edit.Text(), "12345") << name;
  }
}

}  // namespace
}  // namespace qv::test
