// The USB side: the device list, choosing the processor, unplugging, received reports and the
// history lines with the password hidden.
#include <gtest/gtest.h>

#include "controller_fakes.h"
#include "link/hid_devices.h"
#include "link/history_lines.h"
#include "link/link_probe.h"

namespace qv::test {
namespace {

// Feeds a controller built on fakes the events of the USB side and checks what the link, window
// and history make of them. A test fills rig.hid.devices and fires OnDeviceSetChanged, which
// rebuilds the list box and may open a processor; OnReport has an effect once a device is current.
// Probe sets or reads the link's LinkState and Transport directly. The HistoryLinesTest cases need
// no rig, since the formatters work on bytes alone.
HidDeviceInfo Other(std::uint16_t vendor, std::uint16_t product, const std::string& path) {
  return {vendor, product, "Pad", "", path};
}

TEST(HidDescribeTest, Texts) {
  EXPECT_EQ(DescribeHidDevice({0x0483, 0x6914, "Quelvox DSP", "", "p"}),
            "Quelvox DSPDevice VID=0483 PID=6914");
  // A non-empty fourth field adds the bracketed part. Device follows the product string directly,
  // so the blank here comes from "Pad " itself, and ids are padded to four uppercase hex digits.
  EXPECT_EQ(DescribeHidDevice({0x0ABC, 0x00EF, "Pad ", "SN-7", "p"}),
            "Pad Device VID=0ABC PID=00EF (自定义HID描述符=SN-7)");
}

class UsbLinkTest : public ::testing::Test {
 protected:
  UsbLinkTest() { rig.Make(); }
  ControllerRig rig;
};

TEST_F(UsbLinkTest, ListsTheVendorsDevicesAndUsesTheLastProcessor) {
  // The list goes by vendor, so the mouse is dropped and three entries remain. Opening goes by
  // product as well: the later processor wins, while devListIndex stays at 0.
  rig.hid.devices = {Processor("hid-1"), Other(0x046D, 0xC52B, "mouse"),
                     Other(UsbVendorId, 0x5740, "other-product"), Processor("hid-2")};
  rig.hid.OnDeviceSetChanged();
  ASSERT_EQ(rig.window.DevListBox.size(), 3u);
  EXPECT_EQ(rig.window.DevListBox[1].device.path, "other-product");
  EXPECT_EQ(rig.window.devListIndex, 0);
  EXPECT_EQ(rig.hid.openedPath, "hid-2");
  EXPECT_EQ(Probe(rig.link).Transport, Transport::Usb);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Found);
  EXPECT_TRUE(rig.window.Timer1->Enabled());
  ASSERT_EQ(rig.hid.reports.size(), 1u);  // the hello
  EXPECT_EQ(rig.hid.reports[0][0], KeyReportId);
}

struct AbsentCase {
  const char* name;
  std::vector<HidDeviceInfo> devices;
  LinkState state;
  Transport transport;
  LinkState wantState;
  Transport wantTransport;
  bool timer1;
};

// No usable processor on the bus, by the state the link was in.
TEST_F(UsbLinkTest, WithoutTheProcessor) {
  const AbsentCase cases[] = {
      {"other product, not linked",
       {Other(UsbVendorId, 0x5740, "x")},
       LinkState::Found,
       Transport::Usb,
       LinkState::Found,
       Transport::Uart,
       true},
      {"unplugged while online",
       {},
       LinkState::Online,
       Transport::Usb,
       LinkState::Offline,
       Transport::Usb,
       false},
      {"locked device",
       {Processor("locked")},
       LinkState::Offline,
       Transport::Usb,
       LinkState::Offline,
       Transport::Uart,
       true},
      {"online over TCP",
       {},
       LinkState::Online,
       Transport::Tcp,
       LinkState::Online,
       Transport::Tcp,
       true},
      {"scanning serial ports",
       {},
       LinkState::Offline,
       Transport::Uart,
       LinkState::Offline,
       Transport::Uart,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Probe(rig.link).LinkState = c.state;
    Probe(rig.link).Transport = c.transport;
    // Timer1 starts out running in each case, so a false in the table proves that the event
    // stopped it. The unplugged case does so, keeping Transport::Usb while the link goes Offline.
    rig.window.Timer1->SetEnabled(true);
    rig.window.HoldTimer->SetEnabled(c.state == LinkState::Online);
    rig.hid.devices = c.devices;
    rig.hid.OnDeviceSetChanged();
    EXPECT_EQ(Probe(rig.link).LinkState, c.wantState);
    EXPECT_EQ(Probe(rig.link).Transport, c.wantTransport);
    EXPECT_EQ(rig.window.Timer1->Enabled(), c.timer1);
    EXPECT_FALSE(rig.hid.IsOpen());
    EXPECT_TRUE(rig.hid.reports.empty());
  }
}

TEST_F(UsbLinkTest, ArrivalAndRemovalLines) {
  rig.hid.OnArrival(Processor());
  rig.hid.OnRemoval(Other(0x046D, 0xC52B, "m"));
  EXPECT_EQ(rig.ui.history,
            (std::vector<std::string>{"Arrival of Quelvox DSPDevice VID=0483 PID=6914",
                                      "Removal of PadDevice VID=046D PID=C52B"}));
}

TEST_F(UsbLinkTest, ReportsAreListedAndParsedOnlyFromTheCurrentDevice) {
  const Bytes ack = StatusReply(StartByte, 2);
  rig.hid.OnReport(ack);  // no device selected
  EXPECT_TRUE(rig.ui.history.empty());
  EXPECT_FALSE(Probe(rig.link).StatusSeen);

  rig.hid.devices = {Processor()};
  rig.hid.OnDeviceSetChanged();
  // Choosing the device may already have listed lines; they go so that the count below covers the
  // report alone.
  rig.ui.history.clear();
  rig.hid.OnReport(ack);
  EXPECT_TRUE(Probe(rig.link).StatusSeen);
  ASSERT_EQ(rig.ui.history.size(), 1u);
  EXPECT_EQ(rig.ui.history[0].substr(0, 21), "R 01  4b 1b a7 00 ff ");
  // The trailer gives the number of bytes after the report id in hex, so 1d means a 30-byte
  // report.
  EXPECT_EQ(rig.ui.history[0].substr(rig.ui.history[0].size() - 5), "L:1d ");
}

struct LineCase {
  const char* name;
  Bytes bytes;
  const char* line;
};

// Hiding goes by word index, two bytes a word from byte 8. With first index 0x22 (34), 11 11 is
// word 34 and the next two words, 35 and 36, are starred. Starting at 0x21 moves word 35 to the
// third place, so 04 d2 stays readable. A channel byte of 1 hides nothing.
TEST(HistoryLinesTest, ReadLinesHideThePasswordWords) {
  // Block replies: channel in byte 6, first index in byte 7.
  const LineCase cases[] = {
      {"plain", {0x01, 0x4B, 0x03, 0xA7, 0x00}, "R 01  4b 03 a7 00 L:04 "},
      {"words 35 and 36",
       {0x01, 0x4B, 0x0C, 0xA0, 0x00, 0x39, 0x00, 0x22, 0x11, 0x11, 0x04, 0xD2, 0x00, 0x38, 0x99},
       "R 01  4b 0c a0 00 39 00 22 11 11 ** ** ** ** 99 L:0e "},
      {"another channel",
       {0x01, 0x4B, 0x0C, 0xA0, 0x00, 0x39, 0x01, 0x22, 0x11, 0x11, 0x04, 0xD2, 0x00, 0x38, 0x99},
       "R 01  4b 0c a0 00 39 01 22 11 11 04 d2 00 38 99 L:0e "},
      {"words end before 35",
       {0x01, 0x4B, 0x0C, 0xA0, 0x00, 0x39, 0x00, 0x21, 0x11, 0x11, 0x04, 0xD2, 0x00, 0x38, 0x99},
       "R 01  4b 0c a0 00 39 00 21 11 11 04 d2 ** ** 99 L:0e "},
  };
  for (const auto& c : cases) EXPECT_EQ(UsbReadLine(c.bytes), c.line) << c.name;
}

TEST(HistoryLinesTest, WriteLinesHideThePasswordChange) {
  // Two writes are starred: index 0x37 with first value 2, where the two words after that value
  // vanish, and index 0x23 (35), where the value itself does. Index 0x37 with value 3 is printed
  // in full, as is the trailing 20.
  const LineCase cases[] = {
      {"parameter write",
       {0x01, 0x4B, 0x1B, 0xA7, 0x03, 0x1E, 0x00, 0x7B, 0x20},
       "W 01  01 4b 1b a7 03 1e 00 7b 20 "},
      {"password change",
       {0x01, 0x4B, 0x1B, 0xA7, 0x00, 0x37, 0x00, 0x02, 0x0C, 0x22, 0x00, 0x38, 0x20},
       "W 01  01 4b 1b a7 00 37 00 02 ** ** ** ** 20 "},
      {"other system command",
       {0x01, 0x4B, 0x1B, 0xA7, 0x00, 0x37, 0x00, 0x03, 0x0C, 0x22, 0x00, 0x38},
       "W 01  01 4b 1b a7 00 37 00 03 0c 22 00 38 "},
      {"password word write",
       {0x01, 0x4B, 0x1B, 0xA7, 0x00, 0x23, 0x04, 0xD2, 0x20},
       "W 01  01 4b 1b a7 00 23 ** ** 20 "},
  };
  for (const auto& c : cases) EXPECT_EQ(UsbWriteLine(StartByte, c.bytes), c.line) << c.name;
}

TEST_F(UsbLinkTest, PasswordChangeWrittenOverUsbIsListedHidden) {
  rig.hid.open = true;
  Probe(rig.link).Transport = Transport::Usb;
  // Decimal 12, 34 and 56 are 0c, 22 and 38, the bytes of the password change case above.
  std::array<std::uint8_t, PayloadSize> payload{0, 2, 12, 34, 0, 56};
  LinkProbe::SendPayloadFrame(rig.link, CmdWrite, RegSystemCommand, Probe(rig.link).PayloadLength,
                              payload);
  ASSERT_EQ(rig.ui.history.size(), 1u);
  EXPECT_EQ(rig.ui.history[0].substr(0, 42), "W 01  01 4b 1b a7 00 37 00 02 ** ** ** ** ");
}

TEST(HistoryLinesTest, ListKeepsTheNewest5000) {
  HistoryList list;
  // Adding 0 to 5002 makes 5003 lines, three over the limit, so 0, 1 and 2 fall off the front.
  for (int i = 0; i < 5003; ++i) list.Add(std::to_string(i));
  ASSERT_EQ(list.Lines().size(), HistoryList::Limit);
  EXPECT_EQ(list.Lines().front(), "3");
  EXPECT_EQ(list.Lines().back(), "5002");
}

}  // namespace
}  // namespace qv::test
