#pragma once
// The main window with the mode, preset and user handlers attached, a link controller on the
// manual clock and a serial line that records every frame. The scramble key stays zero, so the
// frames are seen as built.
#include <string>
#include <vector>

#include "link/link_probe.h"
#include "platform/settings.h"
#include "platform/transport.h"
#include "ui/form_fixture.h"
#include "ui/modes_buttons.h"
#include "ui/presets_device.h"
#include "ui/presets_files.h"
#include "ui/users_level.h"

namespace qv::test {

// A serial line that is always open and keeps what is written.
class RecordingSerial : public SerialPort {
 public:
  bool Open(const std::string&, int) override { return true; }
  void Close() override {}
  bool IsOpen() const override { return true; }
  void SetBaud(int) override {}
  bool Write(const Bytes& data) override {
    writes.push_back(data);
    return true;
  }
  std::vector<Bytes> writes;
};

// A frame the link wrote, its fields read back.
struct SentFrame {
  int command = 0, address = 0, value = 0;
  Bytes bytes;
};

inline constexpr int SystemPage = 3;  // MainPageControl's page of the presets and users

class ModesTest : public WindowTest {
 protected:
  ModesTest() {
    Probe(link).serial = &serial;
    Probe(link).Transport = Transport::Uart;
    window.BuildMap();
    AttachModeButtons(window);
    AttachDevicePresets(window);
    AttachPresetFiles(window);
    AttachUserLevel(window, settings);
    // The music page in Sing, as the first showing leaves it.
    model.CurrentEqChannel = ChMusic;
    window.PageKey = ChMusic * 256;
    window.CurrentPage = 0;
  }

  // Online, with every frame sent so far answered and no wait running.
  void GoOnline() {
    Probe(link).LinkState = LinkState::Online;
    Probe(link).ReadyFlag = true;
    Probe(link).Unanswered = 0;
    Probe(link).PendingEvent = LinkEvent::None;
    Probe(link).OpFrame = OperationFrame::None;
  }
  // English interface; questions on a non-Chinese locale.
  void English(bool nonChineseLocale) {
    window.UiLanguage = 0;
    window.NonChineseLocale = nonChineseLocale ? 1 : 0;
  }

  std::vector<SentFrame> Frames() const {
    std::vector<SentFrame> out;
    for (const Bytes& b : serial.writes) {
      SentFrame f;
      f.bytes = b;
      if (b.size() >= 8) {
        f.command = b[3];
        f.address = b[4] * 256 + b[5];
        f.value = b[6] * 256 + b[7];
      }
      out.push_back(f);
    }
    return out;
  }
  // The frames written to one address.
  std::vector<SentFrame> FramesTo(int address) const {
    std::vector<SentFrame> out;
    for (const SentFrame& f : Frames())
      if (f.address == address) out.push_back(f);
    return out;
  }

  RecordingSerial serial;
  LinkWindow linkWindow{clock};
  LinkController controller{link, linkWindow};
  MemorySettings settings;
};

}  // namespace qv::test
