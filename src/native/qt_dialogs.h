#pragma once
// Messages and message boxes over QMessageBox. A box is modal for the user but runs its own event
// loop, so timers, transports and the link keep running while it is open.
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/dialogs.h"

namespace qv {

// The room a title bar takes besides its text (the window icon, the close button, margins): a box
// is at least as wide as its title needs in a bold face plus this room, so the title is not cut.
inline constexpr int TitleBarRoom = 120;

class QtDialogs : public Dialogs {
 public:
  // title: the caption of plain messages (the application's title); parent: the window the boxes
  // are centred on and modal for (nullptr: application-modal, centred on the screen).
  explicit QtDialogs(std::string title, QWidget* parent = nullptr);

  void SetParent(QWidget* parent) { parent_ = parent; }
  // Whether the interface is in Chinese now: the buttons then read 确定, 取消, 是 and 否. Without
  // it, or while it answers false, they read OK, Cancel, Yes and No.
  void SetChinese(std::function<bool()> chinese) { chinese_ = std::move(chinese); }

  void ShowMessage(const std::string& text) override;
  BoxAnswer MessageBox(const std::string& text, const std::string& caption,
                       BoxButtons buttons) override;

 private:
  QString title_;
  QPointer<QWidget> parent_;
  std::function<bool()> chinese_;

  // Runs the box with its buttons in the interface language.
  int Run(QMessageBox& box) const;
};

}  // namespace qv
