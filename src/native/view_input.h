#pragma once
// The user's side of the form view: Qt signals and events of the rendered widgets turned into the
// controls' User* calls.
//
// - Buttons, check and radio boxes, combo boxes (an item picked), track bars, list boxes, the
//   key/value grid and menu items call their User* entry on the widget's user signal; edits get
//   their keys (below) and the text of Qt's own editing (paste, cut, delete) through UserSetText.
//   After each call the widget is brought back to the control's state, in case the control
//   refused the action.
// - Keys in an edit: UserKeyDown with the key's virtual key code first (arrows 37..40, Enter 13,
//   ...); a key the handler keeps then does its usual work (caret moves). A typed character goes
//   to the key-press handler; with the caret at the end of the text and nothing selected this is
//   UserKeyPress itself; otherwise the character the handler lets through is inserted at the caret
//   (replacing the selection) and the result goes in through UserSetText. Text committed by an
//   input method goes through the key-press handler the same way.
// - The mouse: press, move and release reach the control under the mouse with its own
//   coordinates. As in the form library, only a left press captures the mouse; after a right or
//   middle press on a surface (image, label, panel) the moves and the release go to whichever
//   control is under the mouse. Labels, panes, panels, images and group boxes take their mouse
//   events; the others keep their usual behaviour.
// - The wheel anywhere over the window goes to the form first; when its handler marks it handled
//   the widget under the mouse does not see it. Combo boxes never change their item by the wheel.
// - Focus: a control that takes the keyboard focus is told through Form::UserFocus; a click on an
//   edit runs its UserClick.
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QMouseEvent;
class QWheelEvent;
class QWidget;

namespace qv {

class Control;
class Edit;
class FormView;

// Hands the events of every object to a callback (the wheel is watched application-wide, since
// it travels from the widget under the mouse up through its parents).
class EventHook : public QObject {
 public:
  std::function<bool(QObject*, QEvent*)> onEvent;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    return onEvent ? onEvent(watched, event) : false;
  }
};

class ViewInput : public QObject {
 public:
  explicit ViewInput(FormView& view);
  ~ViewInput() override;
  // Connects the widget (or action) of a control.
  void Wire(Control& control, QWidget* widget, QAction* action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Mouse(QWidget* widget, Control& control, QMouseEvent* event);
  bool Key(QLineEdit* line, Edit& edit, QKeyEvent* event);
  bool Composed(QLineEdit* line, Edit& edit, QInputMethodEvent* event);
  bool Wheel(QWidget* widget, QWheelEvent* event);
  // The control under a global position and its widget, nullptr when none of this view.
  Control* ControlAt(QPointF global, QWidget** widget) const;

  FormView& view_;
  EventHook wheelHook_;
  QPointer<QWidget> pressed_;  // the widget that got the last press, while a button is held
  bool uncaptured_ = false;    // that press was not a left one on a surface
  // An edit that a mouse press gave the focus to: the release selects the whole text, so that
  // typing replaces the value.
  QPointer<QWidget> focusedByPress_;
};

// The virtual key code of a Qt key (0 when it has none).
int VirtualKeyOf(int qtKey, bool keypad);

}  // namespace qv
