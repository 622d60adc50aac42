/*
 * Setters here bring the value into range, store it, announce it and, where the class has a
 * handler for code changes, fire that last, so observers and handlers both read the new value.
 * User entry points open a UserActionScope, check AcceptsUserInput and then go through the same
 * setters. List picks differ: SetItemIndex runs no handler, so UserSelect fires it once UserPick
 * has accepted the item.
 */
#include "platform/controls_choice.h"

#include <algorithm>
#include <utility>

#include "platform/form.h"

namespace qv {

namespace {
// With 3 items, index 2 stays 2, while 3 or -4 becomes -1.
int ValidIndex(int index, std::size_t count) {
  return index >= 0 && static_cast<std::size_t>(index) < count ? index : -1;
}

// The range rule of the track bar and the progress meter: a maximum below the minimum becomes the
// minimum. Stores the range; true when it changed.
bool StoreRange(int& storedMin, int& storedMax, int min, int max) {
  // Keeps min <= max, which std::clamp in StorePosition requires; a range of 5 to 2 is stored as 5
  // to 5.
  if (max < min) max = min;
  if (min == storedMin && max == storedMax) return false;
  storedMin = min;
  storedMax = max;
  return true;
}

// Stores position pulled into min..max; true when it changed.
bool StorePosition(int& stored, int position, int min, int max) {
  position = std::clamp(position, min, max);
  if (position == stored) return false;
  stored = position;
  return true;
}
}  // namespace

// ItemListControl

void ItemListControl::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // The selection is dropped without an ItemIndex announcement, so an observer of Items has to
  // read the index again.
  itemIndex_ = -1;
  Notify(Property::Items);
}

void ItemListControl::AddItem(const std::string& item) {
  items_.push_back(item);
  Notify(Property::Items);
}

void ItemListControl::SetItemIndex(int index) {
  index = ValidIndex(index, items_.size());
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Notify(Property::ItemIndex);
}

bool ItemListControl::UserPick(int index) {
  const UserActionScope userAction(OwnerForm(), this, UserAction::Pick);
  if (!AcceptsUserInput() || ValidIndex(index, items_.size()) < 0) return false;
  // Does nothing when the item is already selected, yet the pick still counts as accepted, which
  // is why UserSelect runs its handler for the current item too.
  SetItemIndex(index);
  return true;
}

// ComboBox

std::string ComboBox::Text() const {
  return ItemIndex() < 0 ? std::string() : Items()[static_cast<std::size_t>(ItemIndex())];
}

std::string ComboBox::SelectedValue() const {
  if (ItemIndex() < 0 || static_cast<std::size_t>(ItemIndex()) >= values_.size()) return {};
  return values_[static_cast<std::size_t>(ItemIndex())];
}

void ComboBox::UserSelect(int index) {
  // UserPick opens a scope of its own that ends when it returns; this outer one also spans the
  // handler, so changes made there belong to the same action.
  const UserActionScope userAction(OwnerForm(), this, UserAction::Pick);
  if (UserPick(index)) Fire(OnChange, *this);
}

// ListBox

void ListBox::UserSelect(int index) {
  const UserActionScope userAction(OwnerForm(), this, UserAction::Pick);
  if (UserPick(index)) Fire(OnClick, *this);
}

// TrackBar

void TrackBar::SetRange(int min, int max) {
  if (StoreRange(min_, max_, min, max)) Notify(Property::Range);
  // Pulls the old position into the new range. From position 8 in 0..10, a range of 0..5 is
  // announced while Position still reads 8; then 5 is stored and announced, and OnChange runs.
  SetPosition(position_);
}

void TrackBar::SetPosition(int position) {
  if (!StorePosition(position_, position, min_, max_)) return;
  Notify(Property::Position);
  Fire(OnChange, *this);
}

void TrackBar::UserSetPosition(int position) {
  const UserActionScope userAction(OwnerForm(), this, UserAction::Position);
  if (AcceptsUserInput()) SetPosition(position);
}

// ProgressBar

void ProgressBar::SetRange(int min, int max) {
  if (StoreRange(min_, max_, min, max)) Notify(Property::Range);
  SetPosition(position_);
}

void ProgressBar::SetPosition(int position) {
  if (StorePosition(position_, position, min_, max_)) Notify(Property::Position);
}

// CheckBox

void CheckBox::SetChecked(bool on) {
  if (on == checked_) return;
  checked_ = on;
  Notify(Property::Checked);
  Fire(OnClick, *this);
}

void CheckBox::UserClick() {
  const UserActionScope userAction(OwnerForm(), this, UserAction::Click);
  if (AcceptsUserInput()) SetChecked(!checked_);
}

// RadioButton

void RadioButton::SetChecked(bool on) {
  if (on == checked_) return;
  // This button goes on before the others go off, so an observer told of it can still find a
  // sibling checked; OnClick waits until the loop is done.
  checked_ = on;
  Notify(Property::Checked);
  if (!on) return;
  // Siblings: the children of the same parent, or the form's top-level controls.
  std::vector<Control*> siblings;
  if (Parent()) {
    siblings = Parent()->Children();
  } else {
    // Top-level controls have no parent to list them, so they are picked out of the form's
    // controls by their null parent.
    for (Control* c : OwnerForm().Controls())
      if (!c->Parent()) siblings.push_back(c);
  }
  for (Control* sibling : siblings) {
    auto* radio = As<RadioButton>(sibling);
    if (radio && radio != this && radio->checked_) {
      radio->checked_ = false;
      radio->Notify(Property::Checked);
    }
  }
  Fire(OnClick, *this);
}

void RadioButton::UserClick() {
  const UserActionScope userAction(OwnerForm(), this, UserAction::Click);
  if (AcceptsUserInput()) SetChecked(true);
}

}  // namespace qv
