#pragma once
// Messages and message boxes over QMessageBox. A box is modal for the user but runs its own event
// loop, so timers, transports and the link keep running while it is open.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/dialogs.h"

namespace qv {

class QtDialogs : public Dialogs {
 public:
  // title: the caption of plain messages (the application's title); parent: the window the boxes
  // are centred on and modal for (nullptr: application-modal, centred on the screen).
  explicit QtDialogs(std::string title, QWidget* parent = nullptr);

  void SetParent(QWidget* parent) { parent_ = parent; }

  void ShowMessage(const std::string& text) override;
  BoxAnswer MessageBox(const std::string& text, const std::string& caption,
                       BoxButtons buttons) override;

 private:
  QString title_;
  QPointer<QWidget> parent_;
};

}  // namespace qv
