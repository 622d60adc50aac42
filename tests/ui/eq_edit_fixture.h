#pragma once
// The main window with every handler installed after its first showing (English, Chinese
// locale: no questions), with the music EQ on the EQ page, online over a recording transport
// that acknowledges every frame at once: each parameter the window sends is recorded as
// (code, word) in the order sent. Time moves only when the test advances the manual clock.
#include <string>
#include <vector>

#include "form_fixture.h"
#include "link/link.h"
#include "link/link_probe.h"
#include "storage/temp_folder.h"
#include "ui/channel_refresh.h"
#include "ui/value_context.h"
#include "ui/window_lifecycle.h"

namespace qv::test {

class RecordingTcp : public TcpPort {
 public:
  explicit RecordingTcp(Link& link) : link_(link) {}
  void Connect(const std::string&, int) override {}
  void Close() override {}
  bool IsActive() const override { return true; }
  void Write(const Bytes&) override {
    sent.push_back(Probe(link_).SendQueue[0]);
    Probe(link_).ReadyFlag = true;  // the device acknowledges at once
  }
  std::vector<QueueSlot> sent;

 private:
  Link& link_;
};

using Sent = std::vector<QueueSlot>;

class EqEditTest : public WindowTest {
 protected:
  EqEditTest() {
    lifecycle.FirstShow({folder.path(), {}, "zh_CN.UTF-8"});
    dialogs.Clear();
    Probe(link).tcp = &tcp;
    Probe(link).Transport = Transport::Tcp;
    Probe(link).LinkState = LinkState::Online;
    Probe(link).ReadyFlag = true;
  }

  // Chooses a channel as the user does, with its page button (and the effect choice buttons).
  void Select(const std::string& button) {
    if (auto* page = form.Find<BitmapButton>(button)) page->UserClick();
    if (auto* choice = form.Find<GlassButton>(button)) choice->UserClick();
  }

  // The code of field (0 mode .. 4 shelf Q) of band (0-based) of the current EQ channel.
  ParamCode Band(int band, int field) const {
    const int ch = model.CurrentEqChannel;
    return MakeCode(ch, EqStart[static_cast<std::size_t>(ch)] + BandFields * band + field);
  }

  // Mouse moves over a pressed marker arrive in its own pixels, wherever it has moved to; px, py
  // are DisEQPanel pixels.
  static void MoveOver(Control& marker, HeldButtons held, int px, int py) {
    marker.UserMouseMove(held, px - marker.Left(), py - marker.Top());
  }

  void Type(Edit& edit, const std::string& keys) {
    for (char c : keys) edit.UserKeyPress(static_cast<char32_t>(static_cast<unsigned char>(c)));
  }

  Edit& CurrentEdit() { return *window.values.CurrentEdit; }
  MarkerDragState& Drag() { return window.eqEdit.drag; }
  const Sent& SentFrames() const { return tcp.sent; }

  static constexpr HeldButtons LeftHeld{.left = true};
  static constexpr HeldButtons RightHeld{.right = true};

  qv::testing::TempFolder folder;
  WindowLifecycle lifecycle{window};
  RecordingTcp tcp{link};
};

}  // namespace qv::test
