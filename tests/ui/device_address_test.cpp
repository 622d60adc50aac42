// The device's network address on the System page, the way to the link window, and the connect
// scan shown in the link label.
#include "ui/device_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_controller.h"
#include "link/link_probe.h"
#include "link/link_window.h"
#include "modes_fixture.h"
#include "platform/settings.h"
#include "ui/language.h"

namespace qv::test {
namespace {

// Drives the address and port edits with simulated user input and compares four places that must
// agree: the edit's text, the link window's string, the settings store and the dialogs shown. Each
// test calls Attach itself once its settings are ready, because attaching is what loads the stored
// values into the edits and the link window. The scan tests use a second fixture, which presses
// Link against a TCP port that never becomes active and gathers the label's captions as the clock
// advances.
class DeviceAddressTest : public WindowTest {
 protected:
  DeviceAddressTest() {
    window.BuildMap();
    ui.AttachLinkWindow(linkWindow);
    Get<PageControl>("MainPageControl").SetActivePageIndex(3);  // the System page
  }
  void Attach() { AttachDeviceAddress(window, linkWindow, settings); }
  // Types text into the edit as the user does and leaves it.
  void Enter(const std::string& edit, const std::string& text) {
    Edit& e = Get<Edit>(edit);
    e.UserClick();
    e.UserSetText(text);
    // Focusing another edit is what commits the entry; setting the text alone does not.
    Get<Edit>("FileEdit").SetFocus();
  }

  // Declared as members, so both objects exist before the constructor body attaches the link
  // window.
  LinkWindow linkWindow{clock};
  MemorySettings settings;
};

TEST_F(DeviceAddressTest, EditsStartFromTheSettingsFile) {
  struct Case {
    const char* stored;  // nullptr: nothing stored
    const char* port;
    const char* shownAddress;
    const char* shownPort;
  };
  const Case cases[] = {{nullptr, nullptr, "127.0.0.1", "5000"},
                        {"192.168.1.20", "6000", "192.168.1.20", "6000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shownAddress);
    settings = {};
    // Emptied so that the strings checked below can only have come from this Attach.
    linkWindow.IPstrEdit.clear();
    linkWindow.IPPortStrEdit.clear();
    if (c.stored) settings.Set(setting::LinkGroup, setting::DeviceAddress, c.stored);
    if (c.port) settings.Set(setting::LinkGroup, setting::DevicePort, c.port);
    Attach();
    EXPECT_EQ(Get<Edit>("IPstrEdit").Text(), c.shownAddress);
    EXPECT_EQ(Get<Edit>("IPPortStrEdit").Text(), c.shownPort);
    EXPECT_EQ(linkWindow.IPstrEdit, c.shownAddress) << "the next TCP attempt uses it";
    EXPECT_EQ(linkWindow.IPPortStrEdit, c.shownPort);
  }
}

TEST_F(DeviceAddressTest, AnAcceptedEntryIsStoredAndARefusedOneSaysWhy) {
  struct Case {
    const char* edit;
    const char* typed;
    const char* kept;     // the edit's text and the link window's afterwards
    const char* message;  // nullptr: accepted silently
  };
  // The port rows sit just outside the range at both ends, 0 and 65536, and include a number with
  // a letter in it. The address rows show that a host name with a hyphen passes, while a space or
  // semicolon is refused and an empty entry gets its own message.
  const Case cases[] = {
      {"IPstrEdit", "192.168.0.77", "192.168.0.77", nullptr},
      {"IPstrEdit", "dsp-room4.local", "dsp-room4.local", nullptr},
      {"IPstrEdit", "", "127.0.0.1", "Enter the device's network address."},
      {"IPstrEdit", "10.0.0.1; rm", "127.0.0.1",
       "An address holds only letters, digits, dots, hyphens and colons."},
      {"IPPortStrEdit", "5001", "5001", nullptr},
      {"IPPortStrEdit", "0", "5000", "The port is a number from 1 to 65535."},
      {"IPPortStrEdit", "65536", "5000", "The port is a number from 1 to 65535."},
      {"IPPortStrEdit", "50a", "5000", "The port is a number from 1 to 65535."},
  };
  window.UiLanguage = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
    settings = {};
    linkWindow.IPstrEdit = "127.0.0.1";
    linkWindow.IPPortStrEdit = "5000";
    // Attaching again with empty settings puts both edits back to the defaults, so a refused row
    // has a known text to return to.
    Attach();
    dialogs.Clear();
    Enter(c.edit, c.typed);
    const bool address = std::string(c.edit) == "IPstrEdit";
    EXPECT_EQ(Get<Edit>(c.edit).Text(), c.kept);
    EXPECT_EQ(address ? linkWindow.IPstrEdit : linkWindow.IPPortStrEdit, c.kept);
    // The fallback "(none)" tells a key that was never written from one that holds some value.
    const std::string stored = settings.Get(
        setting::LinkGroup, address ? setting::DeviceAddress : setting::DevicePort, "(none)");
    // A refusal shows exactly one message and writes nothing to the settings; an accepted entry is
    // stored without a dialog.
    if (c.message) {
      EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.message});
      EXPECT_EQ(stored, "(none)");
    } else {
      EXPECT_TRUE(dialogs.Shown.empty());
      EXPECT_EQ(stored, c.kept);
    }
  }
  // Enter commits as leaving does, and a refusal is told in the window's language.
  window.UiLanguage = 1;
  dialogs.Clear();
  Edit& port = Get<Edit>("IPPortStrEdit");
  port.UserClick();
  port.UserSetText("99999");
  port.UserKeyPress(U'\r');
  // The last row of the loop was refused and left 5000 in place, so that is the text a refused
  // 99999 goes back to.
  EXPECT_EQ(port.Text(), "5000");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"端口必须是 1 到 65535 之间的数字。"});
}

TEST_F(DeviceAddressTest, TheLinkWindowOpensFromTheSystemPageAndFollowsTheLanguage) {
  Attach();
  // Hidden first, so that being visible afterwards is the work of the click.
  linkWindow.Hide();
  Get<GlassButton>("LinkWindowBtn").UserClick();
  EXPECT_TRUE(linkWindow.visible);
  EXPECT_EQ(linkWindow.language, 1);
  // A language change has to reach the link window while it is already open, not only when it is
  // opened.
  ApplyLanguage(window, 0);
  EXPECT_EQ(linkWindow.language, 0);
  EXPECT_EQ(Get<GlassButton>("LinkWindowBtn").Caption(), "Link window");
  ApplyLanguage(window, 1);
  EXPECT_EQ(linkWindow.language, 1);
  EXPECT_EQ(Get<GlassButton>("LinkWindowBtn").Caption(), "联机窗口");
}

// Link pressed with no device: the link label names each transport as the scan tries it and ends
// with the failure, which the failure box then tells too.
class ScanTest : public ModesTest {
 protected:
  ScanTest() {
    ui.AttachLinkWindow(linkWindow);
    // The scan's TCP attempts go to the silent port below, so no network is used.
    Probe(link).tcp = &tcp;
    // The serial ports the scan tries, in this order, before it turns to TCP.
    linkWindow.ComComboBox1.items = {"/dev/ttyS0", "/dev/ttyUSB0"};
    linkWindow.IPstrEdit = "127.0.0.1";
    linkWindow.IPPortStrEdit = "5000";
    Probe(link).Transport = Transport::Uart;
    Probe(link).LinkState = LinkState::Offline;
  }
  // The link label's captions, each once, in order, until the failure box.
  std::vector<std::string> Scan() {
    std::vector<std::string> shown;
    std::string labelAtBox;
    // Reads the label while the box is still open, to show that the failure reached the label
    // before the user has to answer.
    dialogs.WhileOpen = [&](const ShownDialog&) { labelAtBox = Get("LinkLabel").Caption(); };
    controller.LinkBtnClick();
    // Runs until the first dialog, with ten ticks as the limit so that a scan that never fails
    // cannot hang the test.
    for (int tick = 0; tick < 10 && dialogs.Shown.empty(); ++tick) {
      clock.Advance(Timer1Interval);
      const std::string caption = Get("LinkLabel").Caption();
      // A caption that stays up for several ticks is recorded once.
      if (shown.empty() || shown.back() != caption) shown.push_back(caption);
    }
    EXPECT_EQ(labelAtBox, shown.empty() ? "" : shown.back());
    return shown;
  }
  // Never active and never reports anything, so a connection attempt can only run out and the scan
  // moves on to the failure.
  class SilentTcp : public TcpPort {
   public:
    void Connect(const std::string&, int) override {}
    void Close() override {}
    bool IsActive() const override { return false; }
    void Write(const Bytes&) override {}
  } tcp;
};

TEST_F(ScanTest, TheLinkLabelShowsEachStepAndTheFailure) {
  English(true);
  EXPECT_EQ(Scan(), (std::vector<std::string>{"Trying /dev/ttyS0...", "Trying /dev/ttyUSB0...",
                                              "Trying 127.0.0.1:5000...", "Link failure!"}));
  ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{"Link failure!"});

  window.UiLanguage = 1;
  // Needed before the second scan: the loop in Scan stops as soon as any dialog is recorded, so
  // the old one would end it before its first tick.
  dialogs.Clear();
  EXPECT_EQ(Scan(), (std::vector<std::string>{"正在尝试 /dev/ttyS0...", "正在尝试 /dev/ttyUSB0...",
                                              "正在尝试 127.0.0.1:5000...", "连接失败!"}));
}

}  // namespace
}  // namespace qv::test
