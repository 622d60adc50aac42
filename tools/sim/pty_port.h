#pragma once
// The simulator's end of a serial line: the master side of a pseudo-terminal in raw mode. The
// program opens the slave path like any serial port. The simulator keeps a slave descriptor open
// itself so that the master never sees a hang-up between the program's opens.
#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv::sim {

class PtyPort {
 public:
  PtyPort() = default;
  ~PtyPort();
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;

  bool Open(std::string& error);
  const std::string& SlavePath() const { return path_; }
  void Write(const std::vector<std::uint8_t>& bytes);

  std::function<void(const std::vector<std::uint8_t>&)> OnBytes;
  std::function<void(const std::string&)> OnProblem;

 private:
  void ReadReady();
  void WriteReady();
  void Close();

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  std::vector<std::uint8_t> out_;
  std::unique_ptr<QSocketNotifier> reader_;
  std::unique_ptr<QSocketNotifier> writer_;
};

}  // namespace qv::sim
