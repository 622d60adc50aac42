/*
 * Records user actions as lists of parameter changes by comparing the model before and after, and
 * replays such lists backwards or forwards. UserActionStarted opens a step with a snapshot, or
 * lets the open one go on when Continues agrees; Close turns the differences into a Step on the
 * undo stack and empties the redo stack. Undo and Redo first close an open step, then Apply sends
 * one Step and it moves to the other stack. While Apply runs, applying_ keeps the observer calls
 * from opening steps of their own.
 */
#include "ui/undo_history.h"

#include <algorithm>
#include <set>

#include "link/wire_protocol.h"
#include "platform/bilingual_text.h"
#include "ui/channel_refresh.h"
#include "ui/main_window.h"
#include "ui/presets_device.h"

namespace qv {

namespace {

// Words that are commands or the administrator's: never undone.
bool Undoable(int channel, int index) {
  if (channel != ChSystem) return true;
  return index != RegSave && index != RegLoad && index != RegRecovery && index != AdminFlagIndex &&
         !IsPasswordCode(MakeCode(channel, index));
}

// Whether a step stays open after its action has ended, so that a later action can join it.
// UserActionEnded closes the other kinds at once.
bool KeepsStepOpen(UserAction kind) {
  switch (kind) {
    case UserAction::MouseDown:
    case UserAction::MouseMove:
    case UserAction::MouseUp:  // the edit tick applies the last moves of a drag after the release
    case UserAction::Wheel:
    case UserAction::Position:
      return true;
    default:
      return false;
  }
}

std::string Count(std::size_t n, const char* one) {
  return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

}  // namespace

UndoHistory::UndoHistory(MainWindow& window, const Clock& clock)
    : w_(window),
      clock_(clock),
      undoButton_(&window.form.Get<GlassButton>("UndoBtn")),
      redoButton_(&window.form.Get<GlassButton>("RedoBtn")) {
  w_.form.SetUserActionObserver(this);
  w_.undo = this;
  window.form.Get<GlassButton>("UndoBtn").OnClick = [this](GlassButton&) { Undo(); };
  window.form.Get<GlassButton>("RedoBtn").OnClick = [this](GlassButton&) { Redo(); };
  UpdateButtons();
}

// The form and the window hold plain pointers to this object. Each is reset only if it still
// points here, so a history attached later is not unhooked.
UndoHistory::~UndoHistory() {
  if (w_.form.ActionObserver() == this) w_.form.SetUserActionObserver(nullptr);
  if (w_.undo == this) w_.undo = nullptr;
}

std::size_t UndoHistory::UndoSteps() const { return undo_.size(); }

// Whether a new action belongs to the open step. The pause is measured from the last action, not
// from the start of the step: wheel turns at 0, 700 and 1400 ms are one step, while a turn at 2300
// ms, 900 ms later, starts another. A drag has no time limit.
bool UndoHistory::Continues(Control* source, UserAction kind) const {
  if (!open_) return false;
  const bool quick = clock_.NowMs() - lastMs_ <= BurstMs;
  switch (openKind_) {
    case UserAction::MouseDown:  // a drag: until the next press, click, key or wheel
    case UserAction::MouseMove:
    case UserAction::MouseUp:
      return kind == UserAction::MouseMove || kind == UserAction::MouseUp;
    case UserAction::Wheel:
      return kind == UserAction::Wheel && quick;
    case UserAction::Position:
      return kind == UserAction::Position && source == openSource_ && quick;
    default:
      return false;
  }
}

void UndoHistory::UserActionStarted(Control* source, UserAction kind) {
  if (applying_) return;
  if (source == undoButton_ || source == redoButton_) {
    Close();  // what the user did last becomes the step to undo
    return;
  }
  if (Continues(source, kind)) {
    lastMs_ = clock_.NowMs();
    return;
  }
  Close();
  Open(source, kind);
}

void UndoHistory::UserActionEnded(Control* source, UserAction kind) {
  if (applying_ || source == undoButton_ || source == redoButton_) return;
  lastMs_ = clock_.NowMs();
  if (!KeepsStepOpen(kind)) Close();
  UpdateButtons();
}

// Must run before the action changes the model. Both tables are copied whole, since it is not yet
// known which parameters the action will touch.
void UndoHistory::Open(Control* source, UserAction kind) {
  open_ = true;
  openSource_ = source;
  openKind_ = kind;
  lastMs_ = clock_.NowMs();
  before_ = w_.model.ChannelValues;
  beforeWords_ = w_.model.DeviceImage;
}

void UndoHistory::Close() {
  if (!open_) return;
  open_ = false;
  // A parameter the step changed is one whose device word changed (a scene switch rebuilds the
  // positions of every mixer level without changing a word).
  Step step;
  // Device words decide whether a parameter changed, but the step stores the positions, because
  // those are what Apply passes to SendParam.
  const Model& m = w_.model;
  for (int ch = 0; ch < ChannelCount; ++ch) {
    const auto c = static_cast<std::size_t>(ch);
    for (int idx = 0; idx < ValuesWidth; ++idx) {
      const auto i = static_cast<std::size_t>(idx);
      if (m.DeviceImage[c][i] == beforeWords_[c][i] || !Undoable(ch, idx)) continue;
      step.push_back({MakeCode(ch, idx), before_[c][i], m.ChannelValues[c][i]});
    }
  }
  // A drag that ends at its starting value leaves no differing word, so it makes no step and the
  // redo steps survive. A real change empties them, because they continued from a state that is
  // now gone.
  if (step.empty()) return;
  undo_.push_back(std::move(step));
  redo_.clear();
  UpdateButtons();
}

// Undo sends the changes from last to first, redo from first to last. Within a step they are in
// channel and index order, not in the order the user made them.
void UndoHistory::Apply(const Step& step, bool undo) {
  applying_ = true;
  std::set<int> channels;
  if (undo) {
    for (auto it = step.rbegin(); it != step.rend(); ++it) w_.link.SendParam(it->code, it->before);
  } else {
    for (const Change& c : step) w_.link.SendParam(c.code, c.after);
  }
  for (const Change& c : step) channels.insert(ChannelOf(c.code));
  const int current = w_.model.CurrentEqChannel;
  for (int ch : channels) {
    if (ch != current) RefreshChannel(w_, ch);
  }
  // The current channel is refreshed last, and also when the step did not touch it.
  RefreshChannel(w_, current);
  applying_ = false;
}

// After a click on the button the step is already closed and this Close does nothing. A direct
// call needs it, so that changes still being gathered are the first to be undone.
bool UndoHistory::Undo() {
  Close();
  if (undo_.empty()) {
    Show(Message::NothingToUndo);
    return false;
  }
  Step step = std::move(undo_.back());
  undo_.pop_back();
  Apply(step, true);
  Show(Message::Undone, step.size());
  redo_.push_back(std::move(step));
  UpdateButtons();
  return true;
}

bool UndoHistory::Redo() {
  Close();
  if (redo_.empty()) {
    Show(Message::NothingToRedo);
    return false;
  }
  Step step = std::move(redo_.back());
  redo_.pop_back();
  Apply(step, false);
  Show(Message::Redone, step.size());
  undo_.push_back(std::move(step));
  UpdateButtons();
  return true;
}

void UndoHistory::Clear(Reason why) {
  undo_.clear();
  redo_.clear();
  // The open step is dropped without Close, so it is never recorded; its snapshot belongs to the
  // values that were replaced.
  open_ = false;
  Show(why == Reason::Download ? Message::ClearedByDownload : Message::ClearedByFileLoad);
  UpdateButtons();
}

std::string UndoHistory::MessageText(Message m, std::size_t changes, bool chinese) {
  const std::string n = std::to_string(changes);
  switch (m) {
    case Message::NothingToUndo:
      return chinese ? "没有可撤销的操作" : "Nothing to undo";
    case Message::Undone:
      return chinese ? "已撤销 " + n + " 项更改" : "Undone: " + Count(changes, "change");
    case Message::NothingToRedo:
      return chinese ? "没有可重做的操作" : "Nothing to redo";
    case Message::Redone:
      return chinese ? "已重做 " + n + " 项更改" : "Redone: " + Count(changes, "change");
    case Message::ClearedByDownload:
      return chinese ? "撤销记录已清除：已读取设备设置" : "History cleared: device read";
    case Message::ClearedByFileLoad:
      return chinese ? "撤销记录已清除：已载入预设文件" : "History cleared: preset loaded";
  }
  return {};
}

void UndoHistory::Show(Message m, std::size_t changes) {
  if (auto* label = w_.form.Find<Label>("HistoryLabel")) {
    SetBilingualText(*label, w_.UiLanguage, MessageText(m, changes, false),
                     MessageText(m, changes, true));
  }
}

// An open step counts as something to undo before it is known whether it changed a word. Undo
// closes it first and reports NothingToUndo if the stack is still empty.
void UndoHistory::UpdateButtons() {
  undoButton_->SetEnabled(!undo_.empty() || open_);
  redoButton_->SetEnabled(!redo_.empty());
}

}  // namespace qv
