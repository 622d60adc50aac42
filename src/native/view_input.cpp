/*
 * Stands between the rendered Qt widgets and the controls behind them. Wire connects a widget's
 * own signals and installs this object as its event filter; eventFilter then finds the control
 * through the view and hands mouse, key, input method and focus events to the matching handler.
 * Wheel events come by another road, a hook on the whole application. Most handlers call a User*
 * entry on the control and then have the view resync the widget, so the control's state has the
 * last word. Three members carry a press over to its later moves and release: pressed_,
 * uncaptured_ and focusedByPress_.
 */
#include "native/view_input.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>
#include <QWheelEvent>
#include <optional>

#include "native/view_form.h"
#include "platform/controls_button.h"
#include "platform/controls_choice.h"
#include "platform/controls_data.h"
#include "platform/controls_text.h"

namespace qv {

namespace {

// Surfaces take their own mouse events; the other widgets keep their usual mouse behaviour.
bool IsSurface(ControlClass cls) {
  switch (cls) {
    case ControlClass::Label:
    case ControlClass::ValuePane:
    case ControlClass::Panel:
    case ControlClass::GroupBox:
    case ControlClass::TabSheet:
    case ControlClass::PageControl:
    case ControlClass::Image:
      return true;
    default:
      return false;
  }
}

// Other buttons, such as back and forward, give nullopt: Mouse then makes no button call on the
// control but still keeps its press tracking up to date.
std::optional<MouseButton> MouseButtonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return MouseButton::Left;
    case Qt::RightButton:
      return MouseButton::Right;
    case Qt::MiddleButton:
      return MouseButton::Middle;
    default:
      return std::nullopt;
  }
}

HeldButtons HeldOf(Qt::MouseButtons b) {
  return {b.testFlag(Qt::LeftButton), b.testFlag(Qt::RightButton), b.testFlag(Qt::MiddleButton)};
}

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3; a plain cast would cut both
// towards zero.
int Round(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

// The key-press handler alone, under the same rules as the control's own entry points.
char32_t FilterKeyPress(Edit& edit, char32_t ch) {
  // A result of 0 means that nothing is to be typed, either because the edit takes no input or
  // because the handler dropped the character. Without a handler the character comes back
  // unchanged.
  if (!edit.AcceptsUserInput()) return 0;
  if (edit.OnKeyPress) {
    // Called through a copy, so that the running function stays alive even if the handler replaces
    // edit.OnKeyPress.
    auto handler = edit.OnKeyPress;
    handler(edit, ch);
  }
  return ch;
}

// The character a key event types, as the form library's key-press event sees it: Enter 13,
// backspace 8, Escape 27, Ctrl+letter the control character; 0 for a key that types nothing.
char32_t TypedCharacter(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 0;  // moves the focus
    default:
      break;
  }
  if (e->modifiers().testFlag(Qt::ControlModifier) && e->key() >= Qt::Key_A &&
      e->key() <= Qt::Key_Z) {
    // Ctrl+C gives 3 and Ctrl+V gives 22. Ctrl+H gives 8, the same as backspace, and Key treats it
    // as one.
    return static_cast<char32_t>(e->key() - Qt::Key_A + 1);
  }
  const QString text = e->text();
  if (text.isEmpty()) return 0;
  // UCS-4 joins surrogate pairs, so a character outside the basic plane arrives whole. Only the
  // first code point is used when a key yields several.
  const QList<uint> points = text.toUcs4();
  return points.isEmpty() ? 0 : static_cast<char32_t>(points.front());
}

}  // namespace

int VirtualKeyOf(int qtKey, bool keypad) {
  // The keypad test must come first, since the next line matches every digit: 5 on the keypad
  // gives 101, on the main row 53.
  if (keypad && qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 48 + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 65 + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    // A 0 here means Key skips UserKeyDown, and the key goes on as a typed character only.
    case Qt::Key_Asterisk:
      return keypad ? 106 : 0;
    case Qt::Key_Plus:
      return keypad ? 107 : 187;
    case Qt::Key_Minus:
      return keypad ? 109 : 189;
    case Qt::Key_Period:
      return keypad ? 110 : 190;
    case Qt::Key_Slash:
      return keypad ? 111 : 191;
    case Qt::Key_Comma:
      return 188;
    default:
      return 0;
  }
}

ViewInput::ViewInput(FormView& view) : view_(view) {
  // An application filter sees the events of every object, so everything but wheel events on
  // widgets is let through at once. The callback captures this, which ties the hook to this
  // object's lifetime.
  wheelHook_.onEvent = [this](QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    return w ? Wheel(w, static_cast<QWheelEvent*>(event)) : false;
  };
  qApp->installEventFilter(&wheelHook_);
}

// Taken off before the members go, so that no wheel event can reach the callback while they are
// being destroyed.
ViewInput::~ViewInput() { qApp->removeEventFilter(&wheelHook_); }

void ViewInput::Wire(Control& control, QWidget* widget, QAction* action) {
  // The lambdas below outlive this call. They hold the view by reference and the control by plain
  // pointer, so both must live as long as the connections do.
  FormView& view = view_;
  Control* c = &control;
  const auto after = [&view, c] { view.Resync(*c); };

  // An action must belong to a MenuItem, as the cast is unchecked. The widget is not used on this
  // path.
  if (action) {
    auto* item = static_cast<MenuItem*>(c);
    connect(action, &QAction::triggered, this, [item, after] {
      item->UserClick();
      after();
    });
    return;
  }
  // This condition and the one at the end are exact opposites, so a widget gets the filter once
  // whichever branch it takes.
  if (IsSurface(control.Class()) || qobject_cast<QLineEdit*>(widget)) {
    widget->installEventFilter(this);
  }
  switch (control.Class()) {
    case ControlClass::PushButton:
      connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this, [c, after] {
        static_cast<PushButton*>(c)->UserClick();
        after();
      });
      break;
    case ControlClass::BitmapButton:
      connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this, [c, after] {
        static_cast<BitmapButton*>(c)->UserClick();
        after();
      });
      break;
    case ControlClass::GlassButton:
      connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this, [c, after] {
        static_cast<GlassButton*>(c)->UserClick();
        after();
      });
      break;
    case ControlClass::CheckBox:
      // Qt emits clicked for a user's click but not for setChecked, so code that sets the box does
      // not come back here as a click.
      connect(static_cast<QCheckBox*>(widget), &QCheckBox::clicked, this, [c, after] {
        static_cast<CheckBox*>(c)->UserClick();
        after();
      });
      break;
    case ControlClass::RadioButton:
      connect(static_cast<QRadioButton*>(widget), &QRadioButton::clicked, this, [c, after] {
        static_cast<RadioButton*>(c)->UserClick();
        after();
      });
      break;
    case ControlClass::ComboBox:
      // Qt emits activated for the user's choice only, even when the same item is picked again.
      connect(static_cast<QComboBox*>(widget), &QComboBox::activated, this, [c, after](int index) {
        static_cast<ComboBox*>(c)->UserSelect(index);
        after();
      });
      break;
    case ControlClass::TrackBar:
      // Unlike clicked, valueChanged also fires when code moves the slider; a setValue made
      // without blocking signals arrives here as a user's move.
      connect(static_cast<QSlider*>(widget), &QSlider::valueChanged, this, [c, after](int v) {
        static_cast<TrackBar*>(c)->UserSetPosition(v);
        after();
      });
      break;
    case ControlClass::Edit:
      // Qt does not emit textEdited for setText, so text written by code does not return as the
      // user's.
      connect(static_cast<QLineEdit*>(widget), &QLineEdit::textEdited, this,
              [c, after](const QString& text) {
                static_cast<Edit*>(c)->UserSetText(text.toStdString());
                after();
              });
      break;
    case ControlClass::ListBox:
      connect(static_cast<QListWidget*>(widget), &QListWidget::currentRowChanged, this,
              [c, after](int row) {
                // The row is -1 when the list loses its current item, as when it is cleared; that
                // is not a choice by the user.
                if (row >= 0) static_cast<ListBox*>(c)->UserSelect(row);
                after();
              });
      break;
    case ControlClass::FileList:
      connect(static_cast<QListWidget*>(widget), &QListWidget::currentRowChanged, this,
              [c, after](int row) {
                // A file list has no event of its own: the user's choice is its selection.
                if (c->AcceptsUserInput()) static_cast<FileList*>(c)->SetItemIndex(row);
                after();
              });
      break;
    case ControlClass::KeyValueGrid: {
      auto* table = static_cast<QTableWidget*>(widget);
      connect(table, &QTableWidget::currentCellChanged, this,
              [c, after](int row, int, int previousRow, int) {
                // Moving between the columns of one row is no new selection, and a row of -1 means
                // no current cell. Table row 0 is the control's row 1, hence the 1 added in the
                // call.
                if (row != previousRow && row >= 0)
                  static_cast<KeyValueGrid*>(c)->UserSelectRow(row + 1);
                after();
              });
      break;
    }
    default:
      break;
  }
  // Mouse events of the other widgets are watched too, without changing their behaviour; focus
  // is reported for every control that can take it.
  if (!IsSurface(control.Class()) && !qobject_cast<QLineEdit*>(widget)) {
    widget->installEventFilter(this);
  }
}

Control* ViewInput::ControlAt(QPointF global, QWidget** widget) const {
  // Starts at the innermost widget and climbs, because the pointer may be over a part of a
  // control's widget that has no control itself. The window is looked up before the loop stops at
  // it. The out parameter is written only when a control is found.
  for (QWidget* w = QApplication::widgetAt(global.toPoint()); w; w = w->parentWidget()) {
    if (Control* c = view_.ControlOf(w)) {
      *widget = w;
      return c;
    }
    if (w == view_.Window()) break;
  }
  return nullptr;
}

bool ViewInput::Mouse(QWidget* widget, Control& control, QMouseEvent* e) {
  // Returning true keeps the event from the widget, false lets Qt carry on with it. Surfaces
  // therefore end in true, and other widgets are only observed.
  const bool surface = IsSurface(control.Class());
  const QPoint at = e->position().toPoint();
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto b = MouseButtonOf(e->button());
      // Qt passes a mouse event that a child ignored on to its parent, which would otherwise
      // report it as its own. If this widget already holds a press, a second button comes to it
      // directly even over a child, so that one counts.
      if (surface && widget->childAt(at) && pressed_ != widget) return true;  // from a child
      // Recorded before the control is called, because its handlers may run code that destroys the
      // widget; the QPointer then turns null.
      pressed_ = widget;
      uncaptured_ = surface && e->button() != Qt::LeftButton;
      if (b) control.UserMouseDown(*b, at.x(), at.y());
      if (!surface) return false;
      e->accept();
      return true;
    }
    case QEvent::MouseMove: {
      const bool grabbed = pressed_ == widget && e->buttons() != Qt::NoButton;
      // Qt keeps sending moves to the pressed widget whichever button is down. For an uncaptured
      // press they are passed on by global position, in the coordinates of the widget found there;
      // over no control the move is dropped.
      if (grabbed && uncaptured_) {
        QWidget* under = nullptr;
        if (Control* target = ControlAt(e->globalPosition(), &under)) {
          const QPointF local = under->mapFromGlobal(e->globalPosition());
          target->UserMouseMove(HeldOf(e->buttons()), Round(local.x()), Round(local.y()));
        }
        return true;
      }
      if (surface && !grabbed && widget->childAt(at)) return true;  // from a child
      control.UserMouseMove(HeldOf(e->buttons()), at.x(), at.y());
      if (!surface) return false;
      e->accept();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto b = MouseButtonOf(e->button());
      // Read before pressed_ is cleared. On a release, buttons() no longer holds the released
      // button, so pressed_ is forgotten only when the last one goes up.
      const bool grabbed = pressed_ == widget;
      if (e->buttons() == Qt::NoButton) pressed_ = nullptr;
      if (grabbed && uncaptured_) {
        uncaptured_ = false;
        QWidget* under = nullptr;
        Control* target = ControlAt(e->globalPosition(), &under);
        if (target && b) {
          const QPointF local = under->mapFromGlobal(e->globalPosition());
          target->UserMouseUp(*b, Round(local.x()), Round(local.y()));
        } else if (b) {
          view_.ViewedForm().UserMouseRelease(*b);  // released off every control
        }
        return true;
      }
      if (surface && !grabbed && widget->childAt(at)) return true;  // from a child
      if (b) control.UserMouseUp(*b, at.x(), at.y());
      // A click needs the left button released inside the edit; dragging out of it and letting go
      // gives the mouse-up alone.
      if (auto* edit = As<Edit>(&control);
          edit && e->button() == Qt::LeftButton && widget->rect().contains(at)) {
        edit->UserClick();
        view_.Resync(control);
        // The click that brought the focus in selects the text (unless the press dragged a
        // selection of its own); further clicks place the caret.
        auto* line = static_cast<QLineEdit*>(widget);
        if (focusedByPress_ == widget && !line->hasSelectedText()) line->selectAll();
      }
      // Cleared even when the release fell outside the edit, so that a later click does not select
      // the text.
      if (e->button() == Qt::LeftButton) focusedByPress_ = nullptr;
      if (!surface) return false;
      e->accept();
      return true;
    }
    default:
      return false;
  }
}

// True means the key is used up, false hands it to the QLineEdit. Key-down comes before the
// character, so a handler that takes the key there also stops the typing.
bool ViewInput::Key(QLineEdit* line, Edit& edit, QKeyEvent* e) {
  if (e->matches(QKeySequence::SelectAll)) {
    // Ctrl+A selects the whole text in every edit, whatever its key handlers accept.
    line->selectAll();
    return true;
  }
  const bool keypad = e->modifiers().testFlag(Qt::KeypadModifier);
  const int vk = VirtualKeyOf(e->key(), keypad);
  if (vk != 0) {
    // An edit that takes no input swallows every key that has a virtual key code, caret keys
    // included.
    if (!edit.AcceptsUserInput()) return true;
    if (edit.UserKeyDown(vk) == 0) {
      view_.Resync(edit);
      return true;  // the handler took the key
    }
  }
  const char32_t ch = TypedCharacter(e);
  if (ch == 0) {
    view_.Resync(edit);
    return false;  // caret keys and the like do their usual work
  }
  // UserKeyPress gets a character but no caret position, so typing and backspace use it only at
  // the end of the text. Enter, Escape and most Ctrl+letters edit nothing and go there wherever
  // the caret is.
  const bool atEnd = !line->hasSelectedText() && line->cursorPosition() == line->text().length();
  const bool editing = ch == 8 || ch >= 0x20;
  if (!editing || atEnd) {
    const char32_t kept = edit.UserKeyPress(ch);
    view_.Resync(edit);
    // The test below looks at the typed character: Ctrl+V is 22 and returns false, so Qt pastes,
    // while a letter or Enter ends here.
    if (kept == 0) return true;
    // Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+A and Ctrl+Z keep Qt's clipboard and undo behaviour when the
    // handler lets them through; the resulting text comes back through textEdited.
    return !(ch < 0x20 && ch != 8 && ch != 13 && ch != 27);
  }
  // The caret is inside the text or there is a selection: filter, then edit where the caret is.
  const char32_t kept = FilterKeyPress(edit, ch);
  if (kept != 0 && !edit.ReadOnly()) {
    const QSignalBlocker block(line);  // the text goes in below, once
    // It is the handler's character that counts, since it may have swapped the typed one. With 12
    // before the caret and 34 after it, a kept 5 makes the text 12534, and the whole of it is
    // handed to the control below.
    if (kept == 8) {
      line->backspace();
    } else if (kept >= 0x20) {
      const char32_t one[] = {kept};
      line->insert(QString::fromUcs4(one, 1));
    }
    edit.UserSetText(line->text().toStdString());
  }
  view_.Resync(edit);
  return true;
}

bool ViewInput::Composed(QLineEdit* line, Edit& edit, QInputMethodEvent* e) {
  if (e->commitString().isEmpty()) return false;  // still composing: Qt shows the preedit
  // Committed text goes through the key-press handler character by character, like typing.
  {
    const QSignalBlocker block(line);
    for (char32_t ch : e->commitString().toUcs4()) {
      const char32_t kept = FilterKeyPress(edit, ch);
      // Drops single characters, not the whole commit: if the handler lets only digits through,
      // a1b inserts 1.
      if (kept < 0x20 || edit.ReadOnly()) continue;
      const char32_t one[] = {kept};
      line->insert(QString::fromUcs4(one, 1));
    }
  }
  // One call for the whole commit, made after the blocker has gone out of scope.
  edit.UserSetText(line->text().toStdString());
  view_.Resync(edit);
  return true;
}

bool ViewInput::Wheel(QWidget* widget, QWheelEvent* e) {
  // The hook sees every window of the application; those of other views are left alone.
  if (widget->window() != view_.Window()) return false;
  // A wheel event ignored by a child goes up through its parents and passes the hook each time.
  // Acting only on the innermost widget tells the form once.
  if (widget->childAt(e->position().toPoint())) return false;  // passing on from a child
  const QPoint angle = e->angleDelta();
  // Vertical movement wins: (30, -120) gives -120, and (30, 0) gives 30.
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  if (view_.ViewedForm().UserWheel(delta)) {
    e->accept();
    return true;
  }
  // A combo box does not change its item under the wheel.
  for (QWidget* w = widget; w && w != view_.Window(); w = w->parentWidget()) {
    // The climb is needed because the pointer may be over a child of the combo box.
    if (qobject_cast<QComboBox*>(w)) return true;
  }
  return false;
}

bool ViewInput::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  Control* control = view_.ControlOf(widget);
  if (!control) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      return Mouse(widget, *control, static_cast<QMouseEvent*>(event));
    case QEvent::KeyPress:
      if (auto* edit = As<Edit>(control)) {
        // Relies on every Edit being rendered as a QLineEdit, as Wire's cast does too. Keys on
        // other controls go straight on to Qt.
        return Key(static_cast<QLineEdit*>(widget), *edit, static_cast<QKeyEvent*>(event));
      }
      return false;
    case QEvent::InputMethod:
      if (auto* edit = As<Edit>(control)) {
        return Composed(static_cast<QLineEdit*>(widget), *edit,
                        static_cast<QInputMethodEvent*>(event));
      }
      return false;
    // Focus gained in another way, such as by Tab, clears the mark, so a later release does not
    // select the text.
    case QEvent::FocusIn:
      // The focus comes before the press that brought it: the release selects the text.
      focusedByPress_ = qobject_cast<QLineEdit*>(widget) &&
                                static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason
                            ? widget
                            : nullptr;
      if (control->CanFocus()) view_.ViewedForm().UserFocus(control);
      return false;
    default:
      return false;
  }
}

}  // namespace qv
