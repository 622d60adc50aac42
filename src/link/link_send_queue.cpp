// The parameter send path: store, then send at once or queue with coalescing; the drain step.
#include "link/link.h"

namespace qv {

void Link::SendParam(ParamCode code, int position) {
  const Entry entry(*this);
  if (NoSend) return;
  if (code < 0 || !ValidChannel(ChannelOf(code))) return;
  model.SetValue(code, position);
  const int word = PackWord(model, code, position, model.Scene);
  model.SetWord(code, word);
  if (LinkState != qv::LinkState::Online) return;

  HoldCounter = 0;
  if (code == RegLoad || code == RegRecovery) {
    const bool load = code == RegLoad;
    SetBilingualText(ui.LinkLabel(), UiLanguage(), load ? "Load Waiting..." : "Recovery Waiting...",
                     load ? "调用等待中..." : "恢复数据等待中...");
    LinkState = qv::LinkState::Found;
    WaitPeriods = 0;
    HoldCounter = 0;
    PendingEvent = LinkEvent::ReadAgain;
    SaveProgress = 0;
    ShowLinkStatus(StatusKind::Busy, ui.LinkLabel().Caption(), 0);
  } else if (code == RegSave) {
    // The save command sets LinkState to 1 itself; the status window appears with the first
    // progress update of the HoldTimer.
    WaitPeriods = 0;
    HoldCounter = 0;
    PendingEvent = LinkEvent::SaveDone;
    SaveProgress = 0;
    SetBilingualText(ui.LinkLabel(), UiLanguage(), "Save Waiting...", "保存等待中...");
  } else {
    PendingEvent = LinkEvent::None;
  }

  // A save, load or recovery bypasses the queue. Its frame goes out once nothing else awaits an
  // answer, so that the next acknowledgement is the device's answer to it and not a late one to
  // an earlier frame (a keep-alive, a write).
  if (PendingEvent != LinkEvent::None) {
    OpFrameSlot = {code, word};
    OpFrame = qv::OperationFrame::Held;
    if (Unanswered == 0) SendOperationFrame();
    return;
  }
  if (ReadyFlag && QueueCount == 0) {
    SendQueue[0] = {code, word};
    ReplyState = qv::ReplyState::Idle;
    ReadyFlag = false;
    SendFrame(CmdWrite, code, word);
    return;
  }
  // A run of changes of one parameter keeps only its newest value at the tail; with a single
  // entry pending the second change is appended. A full queue gives up its tail entry.
  if (QueueCount > 1 && SendQueue[QueueCount].code == code) {
    SendQueue[QueueCount].word = word;
    return;
  }
  QueueCount = QueueCount < MaxPending ? QueueCount + 1 : MaxPending - 1;
  SendQueue[QueueCount] = {code, word};
}

void Link::SendOperationFrame() {
  OpFrame = qv::OperationFrame::Sent;
  ReplyState = qv::ReplyState::Idle;
  ReadyFlag = false;
  SendFrame(CmdWrite, OpFrameSlot.code, OpFrameSlot.word);
}

void Link::ForgetWait() {
  PendingEvent = LinkEvent::None;
  OpFrame = qv::OperationFrame::None;
  Unanswered = 0;
  UnansweredTicks = 0;
}

void Link::DrainQueue() {
  // While a save, load or recovery waits, pending entries stay queued: they follow after the
  // device has acknowledged it (a load or recovery reads everything again and drops them).
  if (PendingEvent != LinkEvent::None) return;
  if (ReadyFlag && (QueueCount > 0 || DrainRepeat)) {
    ReadyFlag = false;
    WaitPeriods = 0;
    HoldCounter = 0;
    if (QueueCount >= 1) {
      for (int i = 1; i <= QueueCount; ++i) SendQueue[i - 1] = SendQueue[i];
      --QueueCount;
    }
    // The last entry of a burst goes out a second time on the next acknowledgement.
    DrainRepeat = QueueCount == 0 && !DrainRepeat;
    SendFrame(CmdWrite, SendQueue[0].code, SendQueue[0].word);
    if (NotifyWhenDrained && QueueCount == 0) {
      NotifyWhenDrained = false;
      Notice(LinkNotice::ChangesSent);
    }
    return;
  }
  // A silent device does not stall the queue.
  if (HoldCounter % 5 == 0 && QueueCount > 0) {
    ReadyFlag = true;
    DrainRepeat = true;
  }
}

}  // namespace qv
