// The band type, bypass, option and filter type boxes, the switches, the music input choice and
// the serial rate box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handlers_fixture.h"
#include "link/link_probe.h"
#include "ui/channel_refresh.h"
#include "ui/value_display.h"

namespace qv::test {
namespace {

// Drives the boxes, buttons and radio button of the fully wired main window and compares what the
// recording link was handed with the expected code and position. The base constructor shows the
// window, which also empties that record, so a test clears it again only where its own preparation
// may have sent something. Most suites take one control and its expected result per row, while the
// single tests cover grouped outputs, bypass clicks and loading. The serial rate tests also attach
// a link window and controller, because that box acts on the connection too.
class BoxesTest : public HandlersWindow {
 protected:
  BoxesTest() { Show(); }
  // The user picks an item of a box, whichever page it is on.
  void Choose(const std::string& name, int index) {
    auto& box = Get<ComboBox>(name);
    // The handler is given only the box, so the new item has to be in place before the call.
    box.SetItemIndex(index);
    // A fatal assertion ends only this helper; the calling test runs on and reports its own
    // failures as well.
    ASSERT_TRUE(box.OnChange) << name;
    // Calls a copy, which stays valid even if the handler replaces OnChange while it runs.
    auto handler = box.OnChange;
    handler(box);
  }
  // The whole expected record: comparing link.sent with it also fails on a second or unrelated
  // send, not just on a missing one.
  std::vector<SentParam> Sent(ParamCode code, int position) { return {{code, position}}; }
};

struct BandTypeCase {
  const char* label;
  int type;
  bool bypassed;
  // The type, plus 10 when the band is bypassed: high shelf 2 becomes 12.
  int sent;
  int qField;  // the Q field shown afterwards: 3 parametric, 4 shelf
};

class BandType : public BoxesTest, public ::testing::WithParamInterface<BandTypeCase> {};

TEST_P(BandType, SendsTypeWithBypassAndShowsTheQItUses) {
  const BandTypeCase& c = GetParam();
  const ParamCode mode = BandField(ChMusic, 0, 0);
  // The two Q values differ so that the text shown afterwards tells which field the handler
  // picked.
  model.SetWord(mode + 3, 60);  // parametric Q
  model.SetValue(mode + 3, 60);
  model.SetWord(mode + 4, 10);  // shelf Q
  model.SetValue(mode + 4, 10);
  // Set before the type is chosen, because the handler combines the two into one mode value; the
  // clear below drops whatever this sends.
  Get<CheckBox>("MusBypassCheck1").SetChecked(c.bypassed);
  link.sent.clear();

  Choose("MusModeBox1", c.type);
  EXPECT_EQ(link.sent, Sent(mode, c.sent));
  EXPECT_EQ(model.Value(mode), c.sent);
  auto& q = Get<Edit>("MusQEdit1");
  // The focus of editing moves to the Q field, while the last edit recorded further down is still
  // the mode value that was sent.
  EXPECT_EQ(window.values.CurrentEdit, &q);
  // Both sides use QText, so this checks which Q is shown and not how it is formatted.
  EXPECT_EQ(q.Text(), QText(c.qField == 3 ? 60 : 10));
  EXPECT_EQ(window.values.LastEditCode, mode);
  EXPECT_EQ(window.values.LastEditValue, c.sent);
}

INSTANTIATE_TEST_SUITE_P(Types, BandType,
                         ::testing::Values(BandTypeCase{"Parametric", 0, false, 0, 3},
                                           BandTypeCase{"LowShelf", 1, false, 1, 4},
                                           BandTypeCase{"HighShelfBypassed", 2, true, 12, 4},
                                           // the Q field follows the whole mode value: a
                                           // bypassed band shows its shelf Q
                                           BandTypeCase{"ParametricBypassed", 0, true, 10, 4}),
                         [](const auto& info) { return std::string(info.param.label); });

// The output page reuses the Mus boxes. With CH2 in group 0 its second band's type must carry
// CH1's code, and band index 1 must be kept.
TEST_F(BoxesTest, BandTypeOfAGroupedOutputGoesToItsLeader) {
  model.DeviceImage[ChOut2][OutGroupIndex] = 0;  // CH2 uses CH1's EQ
  Press("OutPageBtn2");
  link.sent.clear();
  Choose("MusModeBox2", 1);
  EXPECT_EQ(link.sent, Sent(BandField(ChOut1, 1, 0), 1));
}

// Choose insists on a handler, so this box has one, and running it must leave the record empty.
TEST_F(BoxesTest, SpareFactoryTypeBoxSendsNothing) {
  Choose("EchoBReHPTypeBox", 1);
  EXPECT_TRUE(link.sent.empty());
}

// One mode value goes 2, 12, 2 over two clicks, so the shelf type survives the bypass.
TEST_F(BoxesTest, BypassBoxAddsOrRemovesTen) {
  const ParamCode mode = BandField(ChMusic, 2, 0);
  Choose("MusModeBox3", 2);  // high shelf
  // Set by hand so that the check after the click can show that the bypass handler clears it.
  window.eqEdit.BandEditSelected = true;
  link.sent.clear();

  auto& bypass = Get<CheckBox>("MusBypassCheck3");
  bypass.UserClick();
  EXPECT_EQ(link.sent, Sent(mode, 12));
  EXPECT_FALSE(window.eqEdit.BandEditSelected);
  EXPECT_EQ(window.values.LastEditValue, 12);

  link.sent.clear();
  bypass.UserClick();
  EXPECT_EQ(link.sent, Sent(mode, 2));
  EXPECT_EQ(model.Value(mode), 2);
}

struct SwitchCase {
  const char* button;
  ParamCode code;
};

class Switches : public BoxesTest, public ::testing::WithParamInterface<SwitchCase> {};

// The down state is set before each click because the value sent is the state found at that
// moment. The exact record also shows that SetDown sends nothing by itself.
TEST_P(Switches, SendOneWhileDownZeroWhileUp) {
  auto& b = Get<GlassButton>(GetParam().button);
  b.SetDown(true);
  b.Click();
  b.SetDown(false);
  b.Click();
  EXPECT_EQ(link.sent, (std::vector<SentParam>{{GetParam().code, 1}, {GetParam().code, 0}}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, Switches,
                         ::testing::Values(SwitchCase{"MusPhaseBtn", MakeCode(ChMusic, 2)},
                                           SwitchCase{"MIC3PhaseBtn", MakeCode(ChMic3, 4)},
                                           SwitchCase{"Chn6MuteBtn", MakeCode(ChOut6, 7)},
                                           SwitchCase{"RvbDirectPhaseBtn", MakeCode(ChReverb, 0)},
                                           SwitchCase{"EchoEffPhaseBtn", MakeCode(ChEcho, 3)}),
                         [](const auto& info) { return std::string(info.param.button); });

struct OptionCase {
  const char* box;
  // Serves both as the item chosen and as the position expected on the link.
  int item;
  ParamCode code;
};

class Options : public BoxesTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(Options, SendTheirItemIndex) {
  const OptionCase& c = GetParam();
  Choose(c.box, c.item);
  EXPECT_EQ(link.sent, Sent(c.code, c.item));
}

INSTANTIATE_TEST_SUITE_P(Boxes, Options,
                         ::testing::Values(OptionCase{"MusRmsSwBox", 1, MakeCode(ChMusic, 7)},
                                           OptionCase{"MicFBETypeBox", 2, MakeCode(ChMic1, 2)},
                                           OptionCase{"CHN5EchoLRMixerBox", 1,
                                                      MakeCode(ChOut5, OutEffectLrIndex)},
                                           OptionCase{"CHN8PhaseBox", 1, MakeCode(ChOut8, 8)},
                                           OptionCase{"NoiseGateBox", 3, MakeCode(ChSystem, 41)},
                                           OptionCase{"SysInOutBox", 2, MakeCode(ChFactory, 80)},
                                           // bound parameters without a handler in the design
                                           OptionCase{"BassBootGainBox", 2, MakeCode(ChSystem, 25)},
                                           OptionCase{"SysEchoIOBox", 1, MakeCode(ChFactory, 81)},
                                           OptionCase{"SysRvbIOBox", 1, MakeCode(ChFactory, 82)}),
                         [](const auto& info) { return std::string(info.param.box); });

// Checking the button is enough to send, without calling a handler as Choose does. The third
// button sends 2.
TEST_F(BoxesTest, MusicInputChoiceSendsTheButtonsTag) {
  Get<RadioButton>("RzRadioButton3").SetChecked(true);
  EXPECT_EQ(link.sent, Sent(MakeCode(ChMusic, 0), 2));
}

struct FilterCase {
  const char* page;
  const char* hp;
  const char* lp;
  int hpItem, lpItem;
  // Whether each user Q edit is enabled once both types are chosen; in the rows below that holds
  // for items 4 and 8.
  bool hpUser, lpUser;
};

class FilterTypes : public BoxesTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTypes, UserQEditsFollowTheUserTypes) {
  const FilterCase& c = GetParam();
  // The part of the box name before "HP" also begins the edit names: "EchoHPTypeBox" gives "Echo",
  // hence "EchoHPuserQEdit".
  const std::string prefix = std::string(c.hp).substr(0, std::string(c.hp).find("HP"));
  Press(c.page);
  // The low-pass type goes first and its send is cleared, so the record holds only the high-pass
  // choice. The low-pass edit must still match its own type afterwards.
  Choose(c.lp, c.lpItem);
  link.sent.clear();
  Choose(c.hp, c.hpItem);
  // Resolving the box's tag against the model gives the expected code, so the rows need not list
  // one.
  const ParamCode code = ResolveCode(model, Get(c.hp).Tag());
  EXPECT_EQ(link.sent, Sent(code, c.hpItem));
  EXPECT_EQ(window.values.LastEditCode, code);
  EXPECT_EQ(Get(prefix + "HPuserQEdit").Enabled(), c.hpUser);
  EXPECT_EQ(Get(prefix + "LPuserQEdit").Enabled(), c.lpUser);
}

INSTANTIATE_TEST_SUITE_P(
    Items, FilterTypes,
    ::testing::Values(FilterCase{"MusPageBtn", "MusHPTypeBox", "MusLPTypeBox", 4, 0, true, false},
                      FilterCase{"MusPageBtn", "MusHPTypeBox", "MusLPTypeBox", 8, 8, true, true},
                      FilterCase{"MusPageBtn", "MusHPTypeBox", "MusLPTypeBox", 3, 4, false, true},
                      FilterCase{"MusPageBtn", "MusHPTypeBox", "MusLPTypeBox", 0, 7, false, false},
                      FilterCase{"EffPageBtn", "EchoHPTypeBox", "EchoLPTypeBox", 8, 5, true, false},
                      FilterCase{"EffPageBtn", "EchoHPTypeBox", "EchoLPTypeBox", 2, 4, false,
                                 true}));

TEST_F(BoxesTest, LoadingAChannelReevaluatesTheUserQEditsWithoutSending) {
  // This is the word five before the EQ's start. It is written before the microphone is selected,
  // so the edits must be set from loaded data and not by a user's choice.
  model.DeviceImage[ChMic2][EqStart[ChMic2] - 8 + 3] = 8;  // low-pass "24dB USER"
  Press("MicPageBtn");
  Get<GlassButton>("MicBBtn").Click();
  EXPECT_TRUE(Get("MusLPuserQEdit").Enabled());
  EXPECT_FALSE(Get("MusHPuserQEdit").Enabled());
  EXPECT_TRUE(link.sent.empty());
}

// The serial rate box with the link window and its controller attached.
class SerialRateTest : public BoxesTest {
 protected:
  SerialRateTest() { lifecycle.AttachLink(controller, linkWindow); }
  // Declared before the controller, which is constructed with a reference to it.
  LinkWindow linkWindow{clock};
  LinkController controller{link, linkWindow};
};

struct RateCase {
  const char* label;
  Transport transport;
  LinkState linkState;
  int item;
  LinkState stateAfter;
  bool disconnectMessage;
};

class SerialRate : public SerialRateTest, public ::testing::WithParamInterface<RateCase> {};

// Only the transport decides whether the link is dropped, and only a serial link that was online
// brings up a message. The new rate is sent and the port retuned in each case, over TCP and USB
// too.
TEST_P(SerialRate, DropsASerialLinkAndRetunesThePort) {
  const RateCase& c = GetParam();
  Probe(link).Transport = c.transport;
  Probe(link).LinkState = c.linkState;
  // Started by hand so that finding it stopped shows the drop, and finding it running shows that
  // another transport was left alone.
  linkWindow.HoldTimer->SetEnabled(true);
  Choose("BaudBateBox", c.item);

  EXPECT_EQ(link.sent, Sent(MakeCode(ChSystem, 38), c.item));
  EXPECT_EQ(Probe(link).LinkState, c.stateAfter);
  const bool dropped = c.transport == Transport::Uart;
  EXPECT_EQ(linkWindow.HoldTimer->Enabled(), !dropped);
  EXPECT_EQ(serial.baud, BaudRates[static_cast<std::size_t>(c.item)]);
  EXPECT_EQ(linkWindow.serialBaud, BaudRates[static_cast<std::size_t>(c.item)]);
  EXPECT_EQ(!dialogs.Shown.empty(), c.disconnectMessage);
}

INSTANTIATE_TEST_SUITE_P(
    Links, SerialRate,
    ::testing::Values(
        RateCase{"SerialOnline", Transport::Uart, LinkState::Online, 7, LinkState::Found, true},
        RateCase{"SerialFound", Transport::Uart, LinkState::Found, 1, LinkState::Found, false},
        RateCase{"TcpOnline", Transport::Tcp, LinkState::Online, 3, LinkState::Online, false},
        RateCase{"UsbFound", Transport::Usb, LinkState::Found, 0, LinkState::Found, false}),
    [](const auto& info) { return std::string(info.param.label); });

// Item 3 arrives from the device image and sets the port to 19200. Unlike a user's choice of the
// box, this must keep the serial link online and neither send nor show anything.
TEST_F(SerialRateTest, RefreshRetunesThePortOnly) {
  Probe(link).Transport = Transport::Uart;
  Probe(link).LinkState = LinkState::Online;
  model.DeviceImage[ChSystem][38] = 3;
  RefreshChannel(window, ChSystem);
  EXPECT_EQ(serial.baud, 19200);
  EXPECT_EQ(Probe(link).LinkState, LinkState::Online);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_TRUE(dialogs.Shown.empty());
}

}  // namespace
}  // namespace qv::test
