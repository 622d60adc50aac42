#pragma once
// Dialogs for tests and tools: records every message and box shown, answers boxes from a queue.
//
// Each box takes the next scripted answer; with the queue empty it takes the default answer for
// its buttons (Ok for Ok boxes, DefaultOkCancel / DefaultYesNo otherwise, Cancel and No unless
// changed). A scripted answer that the box's buttons cannot give (Yes on an OkCancel box) is a
// script error: it is recorded in ScriptErrors and the box gets its default instead.
// WhileOpen, when set, runs while each message or box is up, before it is answered: the place to
// let a manual clock run on, since timers keep firing under a modal box.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace qv {

struct ShownDialog {
  bool isBox = false;  // false: ShowMessage
  std::string text;
  std::string caption;
  BoxButtons buttons = BoxButtons::Ok;
  BoxAnswer answer = BoxAnswer::Ok;
};

class ScriptedDialogs : public Dialogs {
 public:
  void ShowMessage(const std::string& text) override {
    Open({false, text, {}, BoxButtons::Ok, BoxAnswer::Ok});
  }

  BoxAnswer MessageBox(const std::string& text, const std::string& caption,
                       BoxButtons buttons) override {
    BoxAnswer answer = Default(buttons);
    if (!answers_.empty()) {
      BoxAnswer scripted = answers_.front();
      answers_.pop_front();
      if (Fits(scripted, buttons))
        answer = scripted;
      else
        ScriptErrors.push_back(text);
    }
    Open({true, text, caption, buttons, answer});
    return answer;
  }

  // Queues answers for the next boxes, in order.
  void Answer(BoxAnswer a) { answers_.push_back(a); }
  std::size_t PendingAnswers() const { return answers_.size(); }

  // Texts of everything shown, in order (messages and boxes alike).
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& d : Shown) out.push_back(d.text);
    return out;
  }
  const ShownDialog* Last() const { return Shown.empty() ? nullptr : &Shown.back(); }
  void Clear() {
    Shown.clear();
    ScriptErrors.clear();
    answers_.clear();
  }

  BoxAnswer DefaultOkCancel = BoxAnswer::Cancel;
  BoxAnswer DefaultYesNo = BoxAnswer::No;
  std::function<void(const ShownDialog&)> WhileOpen;
  std::vector<ShownDialog> Shown;
  std::vector<std::string> ScriptErrors;  // texts of boxes whose scripted answer did not fit

 private:
  void Open(ShownDialog d) {
    Shown.push_back(d);
    if (WhileOpen) {
      auto whileOpen = WhileOpen;  // the hook may replace itself
      whileOpen(d);
    }
  }
  BoxAnswer Default(BoxButtons b) const {
    switch (b) {
      case BoxButtons::Ok:
        return BoxAnswer::Ok;
      case BoxButtons::OkCancel:
        return DefaultOkCancel;
      case BoxButtons::YesNo:
        return DefaultYesNo;
    }
    return BoxAnswer::Ok;
  }
  static bool Fits(BoxAnswer a, BoxButtons b) {
    switch (b) {
      case BoxButtons::Ok:
        return a == BoxAnswer::Ok;
      case BoxButtons::OkCancel:
        return a == BoxAnswer::Ok || a == BoxAnswer::Cancel;
      case BoxButtons::YesNo:
        return a == BoxAnswer::Yes || a == BoxAnswer::No;
    }
    return false;
  }
  std::deque<BoxAnswer> answers_;
};

}  // namespace qv
