#pragma once
// The window's undo history of the user's parameter changes. Every user action the form runs is
// watched: the parameters it changed (compared before and after, in ChannelValues) make one step;
// a marker drag from press to release, a burst of wheel turns, or of moves of one track bar, is
// one step however many values it sends. Undo and redo send the values back through the same
// send path and reload the channels they touched. A download, a preset recall or a file load
// replaces the values the steps were taken from: the history is emptied and says so.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/controls.h"
#include "platform/timer.h"

namespace qv {

class MainWindow;

class UndoHistory : public UserActionObserver {
 public:
  // Watches the window's form and wires its UndoBtn and RedoBtn. clock times the bursts.
  UndoHistory(MainWindow& window, const Clock& clock);
  ~UndoHistory() override;
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;

  // Changes within this many milliseconds of each other on the same wheel or track bar are one
  // step.
  static constexpr int BurstMs = 800;

  bool Undo();
  bool Redo();
  std::size_t UndoSteps() const;
  std::size_t RedoSteps() const { return redo_.size(); }

  enum class Reason { Download, FileLoad };
  void Clear(Reason why);

  // The line beside the Undo and Redo buttons: what the last undo, redo or clearing did.
  enum class Message {
    NothingToUndo,
    Undone,
    NothingToRedo,
    Redone,
    ClearedByDownload,
    ClearedByFileLoad
  };
  static constexpr Message AllMessages[] = {Message::NothingToUndo,     Message::Undone,
                                            Message::NothingToRedo,     Message::Redone,
                                            Message::ClearedByDownload, Message::ClearedByFileLoad};
  // changes: how many changes the step undone or redone held.
  static std::string MessageText(Message m, std::size_t changes, bool chinese);

  void UserActionStarted(Control* source, UserAction kind) override;
  void UserActionEnded(Control* source, UserAction kind) override;

 private:
  struct Change {
    ParamCode code;
    int before;
    int after;
  };
  using Step = std::vector<Change>;
  using Values = std::array<std::array<std::int32_t, ValuesWidth>, ChannelCount>;

  bool Continues(Control* source, UserAction kind) const;
  void Open(Control* source, UserAction kind);
  void Close();
  void Apply(const Step& step, bool undo);
  void Show(Message m, std::size_t changes = 0);
  void UpdateButtons();

  MainWindow& w_;
  const Clock& clock_;
  Control* undoButton_;
  Control* redoButton_;
  std::vector<Step> undo_;
  std::vector<Step> redo_;

  bool open_ = false;  // a step is being gathered
  Control* openSource_ = nullptr;
  UserAction openKind_ = UserAction::Click;
  std::int64_t lastMs_ = 0;
  Values before_{};  // positions and device words when the open step began
  std::array<std::array<std::int32_t, ImageWidth>, ChannelCount> beforeWords_{};
  bool applying_ = false;  // undo or redo is running: its sends are not a step
};

}  // namespace qv
