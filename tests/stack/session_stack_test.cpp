// A whole working session on the main window against the in-process processor (see
// session_scenario.h), each step checked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "link/link_probe.h"
#include "stack/session_scenario.h"
#include "stack/stack_rig.h"

namespace qv::test {
namespace {

using ::testing::IsEmpty;

TEST(SessionStackTest, ConnectDownloadEditSaveAndSilence) {
  WindowStack w;
  const SessionResult r = RunSession(w);
  ASSERT_TRUE(r.online);
  EXPECT_THAT(r.downloadDifferences, IsEmpty());
  ASSERT_TRUE(r.drained);
  EXPECT_THAT(r.editDifferences, IsEmpty());
  EXPECT_EQ(w.stack.model.Value(MakeCode(ChOut1, 11)), 200);  // the drag's last position
  ASSERT_TRUE(r.saved);
  EXPECT_EQ(r.slotName.substr(0, 7), "Session");
  ASSERT_TRUE(r.dropped);
  // The window speaks English on this Chinese machine: the save's plain message, then the drop's.
  EXPECT_EQ(r.messages, (std::vector<std::string>{"Save Successfully!", "Device Disconnected!"}));
  EXPECT_EQ(Probe(w.stack.link).LinkState, LinkState::Found);
}

}  // namespace
}  // namespace qv::test
