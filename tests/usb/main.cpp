// Runs the USB tests inside a Qt application object, with a configuration folder and a USB bus
// folder of their own: the hidapi stand-in finds its devices in the folder QV_HID_BUS names.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QTemporaryDir config;
  QTemporaryDir bus;
  if (!config.isValid() || !bus.isValid()) return EXIT_FAILURE;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  qputenv("QV_HID_BUS", bus.path().toLocal8Bit());
  std::signal(SIGPIPE, SIG_IGN);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
