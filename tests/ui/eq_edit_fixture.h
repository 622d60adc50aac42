#pragma once
// The main window after its first showing, with the music EQ on the EQ page, online over a
// recording transport that acknowledges every frame at once: each parameter the window sends is
// recorded as (code, word) in the order sent.
#include <string>
#include <vector>

#include "form_fixture.h"
#include "link/link.h"
#include "ui/channel_refresh.h"
#include "ui/value_context.h"

namespace qv::test {

class RecordingTcp : public TcpPort {
public:
  explicit RecordingTcp(Link& link) : link_(link) {}
  void Connect(const std::string&, int) override {}
  void Close() override {}
  bool IsActive() const override { return true; }
  void Write(const Bytes&) override {
    sent.push_back(link_.SendQueue[0]);
    link_.ReadyFlag = true;  // the device acknowledges at once
  }
  std::vector<QueueSlot> sent;

private:
  Link& link_;
};

using Sent = std::vector<QueueSlot>;

class EqEditTest : public WindowTest {
protected:
  EqEditTest() {
    window.BuildMap();
    ResetEq(model, AllChannels);
    Show(ChMusic, 0);
    window.eqEditor.SelectEdit(Get("MusFreEdit1"));  // as the page selection does
    window.WindowShown = true;
    window.UiLanguage = 0;
    link.tcp = &tcp;
    link.Transport = TransportTcp;
    link.LinkState = LinkOnline;
    link.ReadyFlag = true;
  }

  // Shows channel on page (0 the EQ page, 1 the effect page) as the page selection leaves it.
  void Show(int channel, int page) {
    model.CurrentEqChannel = channel;
    window.CurrentPage = page;
    Get<PageControl>("MainPageControl").SetActivePageIndex(page);
    RefreshChannel(window, channel);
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

  RecordingTcp tcp{link};
};

}  // namespace qv::test
