#pragma once
// The undo keys of the main window: Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, wherever the
// focus is in the window (an edit's own text undo does not take them), by clicking UndoBtn and
// RedoBtn as the user would. The two buttons get tooltips naming their keys.
#include <QObject>

namespace qv {

class FormView;

class UndoKeys : public QObject {
 public:
  explicit UndoKeys(FormView& view);
  ~UndoKeys() override;
  UndoKeys(const UndoKeys&) = delete;
  UndoKeys& operator=(const UndoKeys&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FormView& view_;
};

}  // namespace qv
