// Messages shown while the link comes online: the keep-alive goes on under them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_probe.h"
#include "modes_fixture.h"
#include "ui/form_texts.h"

namespace qv::test {
namespace {

class LinkBoxesTest : public ModesTest {};

// A download that ends on a device reporting a fault shows the fault message from inside the
// online event; the link is kept alive while the user reads it, and it is online afterwards.
TEST_F(LinkBoxesTest, KeepAlivesGoOnUnderTheDeviceFaultMessage) {
  GoOnline();
  Probe(link).LinkState = LinkState::Found;  // the download ran
  Probe(link).DeviceStatus = 0x12;           // not healthy
  bool holdRunning = false;
  std::size_t keepAlives = 0;
  dialogs.WhileOpen = [&](const ShownDialog&) {
    holdRunning = linkWindow.HoldTimer->Enabled();
    const std::size_t before = FramesTo(RegLinkCommand).size();
    clock.Advance(1000);
    keepAlives = FramesTo(RegLinkCommand).size() - before;
  };
  controller.HandleLinkEvent(LinkEvent::Online);
  ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{std::string(DeviceFaultMessage)});
  EXPECT_TRUE(holdRunning);
  EXPECT_GE(keepAlives, 1u);
  for (const SentFrame& f : FramesTo(RegLinkCommand)) EXPECT_EQ(f.value, KeepAlive);
  EXPECT_EQ(Probe(link).LinkState, LinkState::Online);
  EXPECT_EQ(Get("LinkLabel").Caption(), "设备已连接");
}

}  // namespace
}  // namespace qv::test
