// Many simulators at once: each reports its own identifier (its port unless --id names one), so
// that one backup run saves every one of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "cli_harness.h"

namespace qv {
namespace {

using clitest::RunCli;
using clitest::Sim;
using clitest::TempDir;

constexpr int IdLowWord = 3;  // the identifier's low word in the System channel

TEST(SimIdentityTest, SeparateSimulatorsAreBackedUpInOneRun) {
  Sim first({"--tcp", "127.0.0.1:0"});
  Sim second({"--tcp", "127.0.0.1:0"});
  Sim named({"--tcp", "127.0.0.1:0", "--id", "4321"});
  ASSERT_TRUE(first.Started() && second.Started() && named.Started());
  auto port = [](const Sim& s) {
    return std::stoi(s.Device(0).substr(s.Device(0).rfind(':') + 1));
  };
  for (auto [sim, id] : {std::pair{&first, port(first)}, std::pair{&second, port(second)},
                         std::pair{&named, 4321}}) {
    const auto image = sim->Dump();
    ASSERT_TRUE(image);
    EXPECT_EQ((*image)[0][IdLowWord], id) << sim->Device(0);
  }

  TempDir dir;
  const auto r = RunCli({"backup", "--out", dir / "b", "--device", first.Device(0), "--device",
                         second.Device(0), "--device", named.Device(0)},
                        dir);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::set<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "b"))
    files.insert(e.path().filename());
  EXPECT_EQ(files.size(), 3u);
}

}  // namespace
}  // namespace qv
