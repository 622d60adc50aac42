// The operations front-ends ask of the link, and the events that tell them how each ended.
//
// One operation is followed at a time; starting another stops following the earlier one, which
// then reports nothing. The observers hear of a change once the outermost entry into the link
// (a tick, received bytes, an operation) has done its work.
#include <algorithm>

#include "link/block_transfer.h"
#include "link/link.h"

namespace qv {

// Adding the same observer twice has no effect, so it hears each event once. Only the pointer is
// kept: an observer must be removed before it is destroyed.
void Link::AddObserver(LinkObserver& observer) {
  if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end())
    observers_.push_back(&observer);
}

void Link::RemoveObserver(LinkObserver& observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
}

// An index outside the list, such as -1 for no selection, gives an empty name.
std::string Link::ModeName(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(ModeNames.size())) return {};
  return ModeNames[static_cast<std::size_t>(slot)];
}

// Connect is the only operation accepted while the link is not online. A refused operation queues
// its own failure and leaves the one already followed untouched; an accepted one takes its place.
bool Link::Begin(LinkOperation operation) {
  if (LinkState != qv::LinkState::Online && operation != LinkOperation::Connect) {
    notes_.push_back({Note::What::Failed, operation, LinkReason::NotOnline});
    return false;
  }
  following_ = true;
  operation_ = operation;
  return true;
}

// Does nothing unless this very operation is being followed, so the Online event can call it for
// several operations in a row and at most one reports.
void Link::Finish(LinkOperation operation) {
  if (!following_ || operation_ != operation) return;
  following_ = false;
  notes_.push_back({Note::What::Finished, operation});
}

void Link::FailOperation(LinkReason reason) {
  if (!following_) return;
  following_ = false;
  notes_.push_back({Note::What::Failed, operation_, reason});
}

// The reason is kept even when no operation is followed, because CurrentStatus reports it for as
// long as the link is off-line.
void Link::WentOffline(LinkReason reason) {
  offlineReason_ = reason;
  FailOperation(reason);
}

void Link::SendParameter(ParamCode code, int position) {
  const Entry entry(*this);
  // Load, recovery and save codes sent as plain parameters are followed as the operations they
  // start, so they end with those operations' events and not on a mere acknowledgement.
  LinkOperation op = LinkOperation::SendParameter;
  if (code == RegLoad) op = LinkOperation::RecallSlot;
  if (code == RegRecovery) op = LinkOperation::RestoreFactory;
  if (code == RegSave) op = LinkOperation::SaveSlot;
  if (!Begin(op)) return;
  operationCode_ = code;
  SendParam(code, position);
}

void Link::SaveSlot(int slot, const std::string& name, const std::string& field) {
  const Entry entry(*this);
  // The range is tested before Begin, so a bad slot number reports nothing and does not displace
  // the operation being followed.
  if (slot < 0 || slot >= PresetSlotCount || !Begin(LinkOperation::SaveSlot)) return;
  ModeNames[static_cast<std::size_t>(slot)] = name;
  SetSaveName(field);
  SendParam(RegSave, slot);
  SetBilingualText(ui.LinkLabel(), UiLanguage(), "Saving...", "保存中...");
  // Leaving Online makes Begin refuse further operations with NotOnline until the SaveDone event
  // sets the state back.
  if (LinkState == qv::LinkState::Online) LinkState = qv::LinkState::Found;
}

void Link::RecallSlot(int slot) {
  const Entry entry(*this);
  if (slot < 0 || slot >= PresetSlotCount || !Begin(LinkOperation::RecallSlot)) return;
  SendParam(RegLoad, slot);
}

void Link::RestoreFactory() {
  const Entry entry(*this);
  if (!Begin(LinkOperation::RestoreFactory)) return;
  SendParam(RegRecovery, FactoryRestoreValue);
}

void Link::ChangePassword(int password) {
  const Entry entry(*this);
  if (!Begin(LinkOperation::ChangePassword)) return;
  SendPayloadFrame(CmdWrite, RegSystemCommand, PayloadLength, PasswordChangePayload(password));
}

void Link::WriteAll() {
  const Entry entry(*this);
  // The event runs only if Begin accepted the operation; the Online event after the transfer
  // finishes it.
  if (Begin(LinkOperation::WriteAll)) RaiseLinkEvent(LinkEvent::WriteAll);
}

void Link::ReadAll() {
  const Entry entry(*this);
  if (Begin(LinkOperation::ReadAll)) RaiseLinkEvent(LinkEvent::Download);
}

// Calls no Begin, so this refresh has no finished or failed event of its own and an operation
// already followed stays followed.
void Link::RefreshFromDevice() {
  const Entry entry(*this);
  RaiseLinkEvent(LinkEvent::Refresh);
}

void Link::Goodbye() {
  const Entry entry(*this);
  if (LinkState == qv::LinkState::Online) SendLinkCommand(LinkBye);
}

void Link::LanguageChanged() {
  const bool chinese = UiLanguage() == 1;
  Status.waitSentence = chinese ? WaitSentenceChinese : WaitSentenceEnglish;
  ui.StatusWindowChanged(Status);
}

// A status acknowledgement arrived: a parameter write or password change is done once the
// device has acknowledged the frame that carries it with nothing of it left to send.
void Link::NoteAcknowledgement() {
  if (!following_) return;
  if (operation_ == LinkOperation::SendParameter) {
    // The sent value is compared with the model's present word. If a control moved from 10 to 12,
    // the acknowledgement of the frame with 10 does not end the operation; the one for the frame
    // with 12 does, once the queue is empty.
    const bool carriesNewest = LastSent.command == CmdWrite &&
                               LastSent.address == (operationCode_ & 0xFFFF) &&
                               LastSent.value == (model.Word(operationCode_) & 0xFFFF);
    if (carriesNewest && QueueCount == 0 && !DrainRepeat) Finish(LinkOperation::SendParameter);
  } else if (operation_ == LinkOperation::ChangePassword) {
    if (LastSent.command == CmdWrite && LastSent.address == RegSystemCommand)
      Finish(LinkOperation::ChangePassword);
  }
}

// The order of the tests decides the phase when several conditions hold: a running transfer hides
// a pending wait, and both hide the online state. Timer1 counts as connecting only when none of
// these apply. The timer pointers are tested because they may be null.
LinkStatus Link::CurrentStatus() const {
  LinkStatus s;
  if (Timer2 && Timer2->Enabled()) {
    s.phase = LinkPhase::Downloading;
    s.percent = TransferPercent(TransferIndex, TransferTotal);
    s.writing = TransferDirection == 1;
    s.channel = TransferIndex;
  } else if (PendingEvent != LinkEvent::None) {
    s.phase = LinkPhase::Busy;
    s.percent = SaveProgress;
  } else if (LinkState == qv::LinkState::Online) {
    s.phase = LinkPhase::Online;
  } else if (Timer1 && Timer1->Enabled()) {
    s.phase = LinkPhase::Connecting;
    s.port = TryingPort;
  } else {
    s.phase = LinkPhase::Offline;
    s.reason = offlineReason_;
  }
  return s;
}

// Tells the observers of a changed status first, then of the queued notes in the order they were
// added, each note going to every observer before the next.
void Link::Deliver() {
  // Delivery may run operations that enter the link again; each of those delivers on its own.
  const LinkStatus now = CurrentStatus();
  // The queue is emptied and reported_ updated before any observer is called, so a delivery nested
  // inside an event does not repeat these notes or this status.
  std::vector<Note> notes;
  notes.swap(notes_);
  const bool changed = now != reported_;
  reported_ = now;
  // Looping over a copy lets an observer add or remove observers during an event; the change
  // counts from the next delivery.
  const std::vector<LinkObserver*> observers = observers_;
  if (changed)
    for (LinkObserver* o : observers) o->LinkStatusChanged(now);
  for (const Note& n : notes) {
    for (LinkObserver* o : observers) {
      switch (n.what) {
        case Note::What::Finished:
          o->OperationFinished(n.operation);
          break;
        case Note::What::Failed:
          o->OperationFailed(n.operation, n.reason, ReasonText(n.reason));
          break;
        case Note::What::Pushed:
          o->DeviceValuePushed(n.bar, n.value);
          break;
        case Note::What::Noticed:
          o->LinkNoticed(n.notice);
          break;
      }
    }
  }
}

}  // namespace qv
