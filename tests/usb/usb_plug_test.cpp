// The cable pulled and plugged in again, and the faults of a real device and kernel, on the real
// HID port: the link notices each and never keeps talking to a device that is closed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "link/link_probe.h"
#include "link/usb_access.h"
#include "usb/usb_harness.h"

namespace qv::usb {
namespace {

using e2e::ImageDifferences;
using e2e::MarkImage;
using e2e::SimProgram;
using e2e::WaitImagesEqual;
using testing::ElementsAre;
using testing::IsEmpty;

// True when a line begins with start. Searching backwards from position 0 can match only there, so
// "WRITE ERROR: " finds "WRITE ERROR: Only 20 of 65 bytes were written" but not a line with that
// text further in. An empty list gives false.
bool Has(const std::vector<std::string>& lines, const std::string& start) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

TEST(UsbPlug, PulledWhileOnlineTheLinkGoesOffLineAndPluggedInAgainItConnects) {
  SimProcess sim(SimProgram(), {"--usb-socket", BusPath("dev0")});
  ASSERT_TRUE(sim.Started());
  ASSERT_TRUE(MarkImage(sim, 1));
  UsbHarness h;
  h.Make();
  ASSERT_TRUE(h.WaitOnline());

  ASSERT_TRUE(sim.Command("usb unplug"));
  // Only this state is waited for. The checks after it look once, so the timers, the port, the
  // device list and the dialog must all have followed by the time the wait ends.
  ASSERT_TRUE(WaitUntil([&] { return Probe(h.link()).LinkState == LinkState::Offline; }, UnplugMs));
  EXPECT_TRUE(h.TimersStopped());
  EXPECT_FALSE(h.hid().IsOpen());
  EXPECT_TRUE(h.window().DevListBox.empty());
  EXPECT_TRUE(Has(h.ui.history, "Removal of Quelvox DSPDevice VID=0483 PID=6914"));
  EXPECT_THAT(h.dialogs.Texts(), ElementsAre("Device Disconnected!"));
  // Counting starts here, so the writes made while the link was online are left out.
  const std::size_t mark = h.ui.history.size();
  RunFor(1200);  // a Timer1 tick's worth: nothing may be sent now
  EXPECT_EQ(h.WritesSince(mark), 0);

  // The new mark differs from the first, so a link that came back online with its old model and no
  // fresh download would fail the last comparison.
  ASSERT_TRUE(MarkImage(sim, 2));  // the device changed while it was away
  ASSERT_TRUE(sim.Command("usb plug"));
  ASSERT_TRUE(h.WaitOnline()) << "plugging the processor in connects by itself";
  EXPECT_TRUE(Has(h.ui.history, "Arrival of Quelvox DSP"));
  EXPECT_THAT(WaitImagesEqual(h.stack->model(), sim), IsEmpty());
}

TEST(UsbPlug, PulledDuringTheDownloadTheScanTakesOverAndAReplugUnderANewPathConnects) {
  SimProcess sim(SimProgram(), {"--usb-socket", BusPath("dev0")});
  ASSERT_TRUE(sim.Started());
  ASSERT_TRUE(MarkImage(sim, 1));
  UsbHarness h;
  h.Make();
  // Timer2 running with an index of at least 3 places the unplug inside the transfer: it has
  // begun, but the link is not yet online.
  ASSERT_TRUE(
      WaitUntil([&] { return h.window().Timer2->Enabled() && Probe(h.link()).TransferIndex >= 3; },
                UsbConnectMs));

  ASSERT_TRUE(sim.Command("usb unplug"));
  ASSERT_TRUE(WaitUntil([&] { return Probe(h.link()).Transport != Transport::Usb; }, UnplugMs))
      << "unplugged while not online, the link scans the serial ports and TCP";
  EXPECT_FALSE(h.hid().IsOpen());
  // Waiting until every timer has stopped means the later connection has to be started by the plug
  // itself, not by a scan still under way.
  ASSERT_TRUE(WaitUntil([&] { return h.TimersStopped(); }, e2e::DropMs))
      << "the transfer and the scan give up";
  EXPECT_NE(Probe(h.link()).LinkState, LinkState::Online);

  // The same device comes back as another hidraw node.
  ASSERT_TRUE(sim.Command("usb plug " + BusPath("dev7")));
  // The device was first opened as dev0 and now exists only as dev7, so a link that kept the old
  // path could not get online.
  ASSERT_TRUE(h.WaitOnline());
  EXPECT_EQ(Probe(h.link()).Transport, Transport::Usb);
  const auto image = sim.Dump();
  ASSERT_TRUE(image);
  EXPECT_THAT(ImageDifferences(h.stack->model(), *image), IsEmpty());
}

TEST(UsbReadError, ATransientErrorReopensTheDeviceAndTheLinkCarriesOn) {
  SimProcess sim(SimProgram(), {"--usb-socket", BusPath("dev0")});
  ASSERT_TRUE(sim.Started());
  UsbHarness h;
  h.Make();
  ASSERT_TRUE(h.WaitOnline());

  ASSERT_TRUE(sim.Command("usb read-error"));
  // Gives the port time to meet the error and deal with it before its state is looked at.
  RunFor(200);
  EXPECT_TRUE(h.hid().IsOpen());
  e2e::SendBurst(h.link(), 5);
  ASSERT_TRUE(h.WaitDrained()) << "the device still answers";
  EXPECT_TRUE(h.Online());
  EXPECT_THAT(WaitImagesEqual(h.stack->model(), sim), IsEmpty());
  EXPECT_THAT(h.dialogs.Texts(), IsEmpty());
}

TEST(UsbReadError, ADeviceWhoseReadsKeepFailingIsTreatedAsGoneUntilPluggedInAgain) {
  SimProcess sim(SimProgram(), {"--usb-socket", BusPath("dev0")});
  ASSERT_TRUE(sim.Started());
  UsbHarness h;
  h.Make();
  ASSERT_TRUE(h.WaitOnline());

  // With "always" the errors go on after a reopening, so the recovery of the test above cannot
  // help here.
  ASSERT_TRUE(sim.Command("usb read-error always"));
  ASSERT_TRUE(WaitUntil([&] { return Probe(h.link()).LinkState == LinkState::Offline; }, UnplugMs))
      << "online, a device that cannot be used is a device pulled out";
  EXPECT_TRUE(h.TimersStopped());
  EXPECT_FALSE(h.hid().IsOpen());
  // Unlike after an unplug, the device still answers enumeration, so the list keeps its entry
  // although the port is closed.
  EXPECT_EQ(h.window().DevListBox.size(), 1u) << "the device is still attached";
  EXPECT_THAT(h.dialogs.Texts(), ElementsAre("Device Disconnected!"));

  // Connect now scans the other transports instead of saying hello to the closed device.
  const std::size_t mark = h.ui.history.size();
  h.stack->controller().LinkBtnClick();
  RunFor(1200);
  EXPECT_NE(Probe(h.link()).Transport, Transport::Usb);
  EXPECT_EQ(h.WritesSince(mark), 0);

  // The errors are switched off before the replug; otherwise the newly opened device would fail
  // its reads again.
  ASSERT_TRUE(sim.Command("usb read-error off"));
  ASSERT_TRUE(sim.Command("usb unplug"));
  // The empty list shows that the removal was noticed. Plugging in at once could fall between two
  // enumerations, and the link would see no change to react to.
  ASSERT_TRUE(WaitUntil([&] { return h.window().DevListBox.empty(); }, UnplugMs));
  ASSERT_TRUE(sim.Command("usb plug"));
  ASSERT_TRUE(h.WaitOnline()) << "plugged in again, it is used again";
}

TEST(UsbWrite, AShortWriteIsReportedAndTheLinkRecovers) {
  SimProcess sim(SimProgram(), {"--usb-socket", BusPath("dev0")});
  ASSERT_TRUE(sim.Started());
  UsbHarness h;
  h.Make();
  ASSERT_TRUE(h.WaitOnline());
  // Nothing may be left in the queue, so that the shortened write is the parameter sent next.
  ASSERT_TRUE(h.WaitDrained());

  ASSERT_TRUE(sim.Command("usb short-write 20"));
  h.link().SendParam(MakeCode(ChOut1, 11), 40);
  ASSERT_TRUE(WaitUntil([&] { return Has(h.ui.history, "WRITE ERROR: "); }, 2000));
  // The 65 is 64 data bytes and the report ID. This simulator numbers its reports, so hid_write
  // drops no byte and adds nothing to the 20 the device says it took.
  EXPECT_TRUE(Has(h.ui.history, "WRITE ERROR: Only 20 of 65 bytes were written"));

  // A second edit on another channel shows that the link still works. Only this value is compared
  // below; nothing is claimed about the one whose write was cut short.
  h.link().SendParam(MakeCode(ChOut2, 11), 41);
  ASSERT_TRUE(h.WaitDrained());
  EXPECT_TRUE(h.Online());
  const auto image = sim.Dump();
  ASSERT_TRUE(image);
  EXPECT_EQ((*image)[ChOut2][11], h.stack->model().DeviceImage[ChOut2][11]);
}

TEST(UsbAccess, WithoutPermissionTheUserIsToldTheFixAndTheLinkDoesNotUseTheDevice) {
  SimProcess sim(SimProgram(), {"--usb-socket", BusPath("dev0")});
  ASSERT_TRUE(sim.Started());
  ASSERT_TRUE(sim.Command("usb deny on"));
  UsbHarness h;
  h.Make();
  // The dialog is the sign that the open was tried and refused, so the checks on the port below
  // come after the attempt.
  ASSERT_TRUE(WaitUntil([&] { return !h.dialogs.Texts().empty(); }, UsbConnectMs));
  EXPECT_EQ(h.dialogs.Texts().front(), UsbAccessDeniedEnglish);
  EXPECT_EQ(h.hid().LastOpenFailure(), HidOpenFailure::PermissionDenied);
  EXPECT_FALSE(h.hid().IsOpen());
  EXPECT_NE(Probe(h.link()).Transport, Transport::Usb);

  // Once the rule is in place and the device plugged in again, it connects.
  ASSERT_TRUE(sim.Command("usb deny off"));
  ASSERT_TRUE(sim.Command("usb unplug"));
  // As above, the removal must be seen first, or the plug would not count as a new arrival.
  ASSERT_TRUE(WaitUntil([&] { return h.window().DevListBox.empty(); }, UnplugMs));
  ASSERT_TRUE(sim.Command("usb plug"));
  ASSERT_TRUE(h.WaitOnline());
  // One local copy, so that both iterators below belong to the same list. It covers the whole
  // test, the refused open as well as the reconnection, and may hold the message once.
  const std::vector<std::string> texts = h.dialogs.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(UsbAccessDeniedEnglish)), 1)
      << "told once, not at every look at the device set";
}

}  // namespace
}  // namespace qv::usb
