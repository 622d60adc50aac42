// Garbage on the serial line between the processor's frames: the receiver skips it and every
// frame still arrives whole. The simulator writes noise before each frame it sends and extra
// bursts of garbage while the link is online; its log shows what it was asked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "e2e/e2e_harness.h"

namespace qv::e2e {
namespace {

using testing::IsEmpty;

constexpr int NoiseBeforeEachFrame = 13;
constexpr int GarbageBursts = 8;
constexpr int GarbageBytes = 47;

// The read requests the simulator logged ("... rx 01 4B 08 A0 AH AL VH VL ..."), by address and
// value, with how often each came.
std::map<std::tuple<int, int>, int> ReadRequests(const QString& logPath) {
  std::map<std::tuple<int, int>, int> out;
  QFile file(logPath);
  if (!file.open(QIODevice::ReadOnly)) return out;
  while (!file.atEnd()) {
    const std::string line = file.readLine().toStdString();
    const auto at = line.find(" rx ");
    if (at == std::string::npos) continue;
    std::istringstream hex(line.substr(at + 4));
    std::vector<int> bytes;
    for (std::string b; hex >> b && bytes.size() < 8;) bytes.push_back(std::stoi(b, nullptr, 16));
    if (bytes.size() < 8 || bytes[3] != CmdRead) continue;
    ++out[{bytes[4] * 256 + bytes[5], bytes[6] * 256 + bytes[7]}];
  }
  return out;
}

TEST(SerialGarbageTest, EveryFrameIsParsedThroughGarbageBetweenFrames) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString log = dir.filePath("sim.log");
  SimProcess sim(SimProgram(), {"--pty", "--log", log.toStdString()});
  ASSERT_TRUE(sim.Started());
  ASSERT_TRUE(MarkImage(sim, 4));
  ASSERT_TRUE(sim.Command("noise " + std::to_string(NoiseBeforeEachFrame)));

  Harness h;
  h.Make(0, {sim.PtyPath()});
  ASSERT_TRUE(h.WaitOnline());
  auto image = sim.Dump();
  ASSERT_TRUE(image);
  EXPECT_THAT(ImageDifferences(h.stack->model(), *image), IsEmpty());

  // Each request of the download was answered the first time: none was asked twice, and there
  // were as many as the blocks and slot names of every channel.
  const auto requests = ReadRequests(log);
  int expected = 0;
  for (int blocks : MakeBlockCounts()) expected += blocks + 1;
  EXPECT_EQ(static_cast<int>(requests.size()), expected);
  for (const auto& [request, count] : requests)
    EXPECT_EQ(count, 1) << "address " << std::get<0>(request) << " value " << std::get<1>(request);

  for (int b = 0; b < GarbageBursts; ++b) {
    ASSERT_TRUE(sim.Command("garbage " + std::to_string(GarbageBytes)));
    SendBurst(h.link(), b);
  }
  ASSERT_TRUE(h.WaitDrained());
  EXPECT_EQ(h.link().LinkState, LinkOnline);
  EXPECT_THAT(WaitImagesEqual(h.stack->model(), sim), IsEmpty());
  EXPECT_THAT(h.ui.memo, IsEmpty());  // no frame came out with garbage in it
  EXPECT_THAT(h.dialogs.Texts(), IsEmpty());
}

}  // namespace
}  // namespace qv::e2e
