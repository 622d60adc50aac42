#pragma once
// Buttons and menu items. Click() from code and UserClick() both run OnClick; no button runs
// anything when its face or its Down state is set from code.
#include <string>

#include "platform/controls.h"

namespace qv {

// Which picture a button shows. Bitmap buttons have two bitmaps (Up, Down); the scene and mode
// buttons also show a stay-down and a disabled look.
enum class ButtonFace { Up, Down, StayDown, Disabled };

template <class Self>
class ButtonOf : public Control {
 public:
  bool CanFocus() const override { return true; }
  ButtonFace Face() const { return face_; }
  void SetFace(ButtonFace f) {
    if (f == face_) return;
    face_ = f;
    Notify(Property::Face);
  }
  // Runs OnClick as a click would, whatever the button's state.
  void Click() { Fire(OnClick, static_cast<Self&>(*this)); }
  std::function<void(Self&)> OnClick;

 protected:
  ButtonOf(const ControlInit& init, ControlClass cls) : Control(init, cls) {}

 private:
  ButtonFace face_ = ButtonFace::Up;
};

// A plain push button.
class PushButton : public ButtonOf<PushButton> {
 public:
  explicit PushButton(const ControlInit& init) : ButtonOf(init, ControlClass::PushButton) {}
  void UserClick() {
    const UserActionScope userAction(OwnerForm(), this, UserAction::Click);
    if (AcceptsUserInput()) Click();
  }
};

// A button with two bitmap faces; the program decides which face it shows.
class BitmapButton : public ButtonOf<BitmapButton> {
 public:
  explicit BitmapButton(const ControlInit& init) : ButtonOf(init, ControlClass::BitmapButton) {}
  void UserClick() {
    const UserActionScope userAction(OwnerForm(), this, UserAction::Click);
    if (AcceptsUserInput()) Click();
  }
};

// A glass button. A toggle one (the phase and mute switches) stays down or up: the user's click
// flips Down and then runs OnClick; SetDown from code runs nothing. A plain one only clicks.
class GlassButton : public ButtonOf<GlassButton> {
 public:
  explicit GlassButton(const ControlInit& init) : ButtonOf(init, ControlClass::GlassButton) {}
  bool Toggle() const { return toggle_; }
  void SetToggle(bool on) { toggle_ = on; }
  bool Down() const { return down_; }
  void SetDown(bool on) {
    if (on == down_) return;
    down_ = on;
    Notify(Property::Down);
  }
  void UserClick() {
    const UserActionScope userAction(OwnerForm(), this, UserAction::Click);
    if (!AcceptsUserInput()) return;
    if (toggle_) SetDown(!down_);
    Click();
  }

 private:
  bool toggle_ = false;
  bool down_ = false;
};

// A menu item; its parent is the menu item it belongs to, or none. Like labels, it keeps the other
// language's caption in Hint.
class MenuItem : public ButtonOf<MenuItem> {
 public:
  explicit MenuItem(const ControlInit& init) : ButtonOf(init, ControlClass::MenuItem) {}
  bool CanFocus() const override { return false; }
  bool Checked() const { return checked_; }
  void SetChecked(bool on) {
    if (on == checked_) return;
    checked_ = on;
    Notify(Property::Checked);
  }
  void UserClick() {
    const UserActionScope userAction(OwnerForm(), this, UserAction::Click);
    if (AcceptsUserInput()) Click();
  }

 private:
  bool checked_ = false;
};

}  // namespace qv
