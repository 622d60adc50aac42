/*
 * Turns undo and redo keys into clicks on two buttons of one form. The filter sits on the
 * application, so it sees a key event before the focused widget does, and picks out those meant
 * for the view's window. The view must outlive this object.
 */
#include "native/undo_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include "native/view_form.h"
#include "platform/controls_button.h"
#include "platform/form.h"

namespace qv {

namespace {

// UndoBtn, RedoBtn or nothing for a key press.
const char* ButtonFor(const QKeyEvent& e) {
  const QKeySequence pressed(e.keyCombination());
  if (pressed == QKeySequence(Qt::CTRL | Qt::Key_Z)) return "UndoBtn";
  if (pressed == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) ||
      pressed == QKeySequence(Qt::CTRL | Qt::Key_Y))
    return "RedoBtn";
  return nullptr;
}

}  // namespace

UndoKeys::UndoKeys(FormView& view) : view_(view) {
  if (QWidget* undo = view.WidgetOf("UndoBtn"))
    undo->setToolTip(QStringLiteral("Undo the last change (Ctrl+Z)\n撤销上一次更改 (Ctrl+Z)"));
  if (QWidget* redo = view.WidgetOf("RedoBtn"))
    redo->setToolTip(
        QStringLiteral("Redo the change undone last (Ctrl+Shift+Z, Ctrl+Y)\n"
                       "重做上一次撤销的更改 (Ctrl+Shift+Z, Ctrl+Y)"));
  qApp->installEventFilter(this);
}

UndoKeys::~UndoKeys() {
  // The application object may already be gone, and its filters with it.
  if (qApp) qApp->removeEventFilter(this);
}

bool UndoKeys::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Key events also reach objects that are not widgets, and other windows; those pass through
  // untouched.
  if (!widget || widget->window() != view_.Window()) return false;
  const char* name = ButtonFor(*static_cast<QKeyEvent*>(event));
  if (!name) return false;
  if (type == QEvent::ShortcutOverride) {
    event->accept();  // the key press comes here instead of becoming an edit's own undo
    return true;
  }
  // The key is consumed even if the form has no such button, so it does not reach the focused
  // widget.
  if (auto* button = view_.ViewedForm().Find<GlassButton>(name)) button->UserClick();
  return true;
}

}  // namespace qv
