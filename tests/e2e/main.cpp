// Runs the end-to-end tests inside a Qt application object, with a configuration folder of their
// own so that nothing reads or writes the user's settings.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QTemporaryDir config;
  if (!config.isValid()) return EXIT_FAILURE;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  // A write to a connection the simulator has just dropped must not end the test program.
  std::signal(SIGPIPE, SIG_IGN);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
