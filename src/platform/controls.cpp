/*
 * Base behaviour of every control: its state setters compare, store and then Notify, which hands
 * the form this control together with its own observer list. Setting an equal value therefore
 * announces nothing. Showing and EffectivelyEnabled walk up the parents on each call, so hiding or
 * disabling a parent leaves the children's own flags as they were. The mouse entry points open a
 * UserActionScope, ask AcceptsUserInput and only then fire the handler.
 */
#include "platform/controls.h"

#include <algorithm>

#include "platform/form.h"

namespace qv {

Control::Control(const ControlInit& init, ControlClass cls)
    : form_(init.form), name_(init.name), class_(cls), parent_(init.parent) {}

void Control::SetHint(const std::string& hint) {
  if (hint == hint_) return;
  hint_ = hint;
  Notify(Property::Hint);
}

void Control::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Notify(Property::Caption);
}

void Control::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Notify(Property::Enabled);
}

void Control::SetVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  Notify(Property::Visible);
}

bool Control::Showing() const {
  for (const Control* c = this; c; c = c->parent_) {
    if (!c->visible_) return false;
    // The visible flag alone is not enough: a sheet on an inactive page still has visible_ true,
    // and only its page control's ShowsChild hides it and everything inside it.
    if (c->parent_ && !c->parent_->ShowsChild(*c)) return false;
  }
  return true;
}

bool Control::EffectivelyEnabled() const {
  for (const Control* c = this; c; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

void Control::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // One announcement covers all four values, made after the last is stored, so an observer reads
  // the complete new rectangle.
  Notify(Property::Bounds);
}

void Control::SetFontColour(Rgb c) {
  if (c == fontColour_) return;
  fontColour_ = c;
  Notify(Property::FontColour);
}

void Control::SetBackColour(std::optional<Rgb> c) {
  if (c == backColour_) return;
  backColour_ = c;
  Notify(Property::BackColour);
}

void Control::SetCursor(CursorShape c) {
  if (c == cursor_) return;
  cursor_ = c;
  Notify(Property::Cursor);
}

bool Control::Focused() const { return form_.FocusedControl() == this; }

void Control::SetFocus() {
  if (!CanFocus() || !Showing() || !EffectivelyEnabled()) return;
  form_.MoveFocus(this);
}

bool Control::AcceptsUserInput() const {
  return !form_.Notifying() && Showing() && EffectivelyEnabled();
}

void Control::UserMouseDown(MouseButton b, int x, int y) {
  const UserActionScope userAction(form_, this, UserAction::MouseDown);
  if (AcceptsUserInput()) Fire(OnMouseDown, *this, b, x, y);
}

void Control::UserMouseMove(HeldButtons held, int x, int y) {
  const UserActionScope userAction(form_, this, UserAction::MouseMove);
  if (AcceptsUserInput()) Fire(OnMouseMove, *this, held, x, y);
}

void Control::UserMouseUp(MouseButton b, int x, int y) {
  const UserActionScope userAction(form_, this, UserAction::MouseUp);
  if (AcceptsUserInput()) Fire(OnMouseUp, *this, b, x, y);
  // Runs even when the control ignored the event, so the form hears of the release in either case.
  form_.UserMouseRelease(b);
}

void Control::AddObserver(ControlObserver* o) {
  // An observer already listed is not added twice, so a single RemoveObserver undoes repeated
  // adds.
  if (o && std::find(observers_.begin(), observers_.end(), o) == observers_.end())
    observers_.push_back(o);
}

void Control::RemoveObserver(ControlObserver* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void Control::Notify(Property what) { form_.NotifyControl(*this, what, observers_); }

}  // namespace qv
