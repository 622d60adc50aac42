#include "platform/controls_choice.h"

#include <algorithm>
#include <utility>

#include "platform/form.h"

namespace qv {

namespace {
int ValidIndex(int index, std::size_t count) {
  return index >= 0 && static_cast<std::size_t>(index) < count ? index : -1;
}
}  // namespace

// ComboBox

void ComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  itemIndex_ = -1;
  Notify(Property::Items);
}

void ComboBox::AddItem(const std::string& item) {
  items_.push_back(item);
  Notify(Property::Items);
}

void ComboBox::SetItemIndex(int index) {
  index = ValidIndex(index, items_.size());
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Notify(Property::ItemIndex);
}

std::string ComboBox::Text() const { return itemIndex_ < 0 ? std::string() : items_[itemIndex_]; }

std::string ComboBox::SelectedValue() const {
  if (itemIndex_ < 0 || static_cast<std::size_t>(itemIndex_) >= values_.size()) return {};
  return values_[itemIndex_];
}

void ComboBox::UserSelect(int index) {
  if (!AcceptsUserInput() || ValidIndex(index, items_.size()) < 0) return;
  SetItemIndex(index);
  Fire(OnChange, *this);
}

// ListBox

void ListBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  itemIndex_ = -1;
  Notify(Property::Items);
}

void ListBox::AddItem(const std::string& item) {
  items_.push_back(item);
  Notify(Property::Items);
}

void ListBox::SetItemIndex(int index) {
  index = ValidIndex(index, items_.size());
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Notify(Property::ItemIndex);
}

void ListBox::UserSelect(int index) {
  if (!AcceptsUserInput() || ValidIndex(index, items_.size()) < 0) return;
  SetItemIndex(index);
  Fire(OnClick, *this);
}

// TrackBar

void TrackBar::SetRange(int min, int max) {
  if (max < min) max = min;
  if (min != min_ || max != max_) {
    min_ = min;
    max_ = max;
    Notify(Property::Range);
  }
  SetPosition(position_);
}

void TrackBar::SetPosition(int position) {
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  Notify(Property::Position);
  Fire(OnChange, *this);
}

void TrackBar::UserSetPosition(int position) {
  if (AcceptsUserInput()) SetPosition(position);
}

// ProgressBar

void ProgressBar::SetRange(int min, int max) {
  if (max < min) max = min;
  if (min != min_ || max != max_) {
    min_ = min;
    max_ = max;
    Notify(Property::Range);
  }
  SetPosition(position_);
}

void ProgressBar::SetPosition(int position) {
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  Notify(Property::Position);
}

// CheckBox

void CheckBox::SetChecked(bool on) {
  if (on == checked_) return;
  checked_ = on;
  Notify(Property::Checked);
  Fire(OnClick, *this);
}

void CheckBox::UserClick() {
  if (AcceptsUserInput()) SetChecked(!checked_);
}

// RadioButton

void RadioButton::SetChecked(bool on) {
  if (on == checked_) return;
  checked_ = on;
  Notify(Property::Checked);
  if (!on) return;
  // Siblings: the children of the same parent, or the form's top-level controls.
  std::vector<Control*> siblings;
  if (Parent()) {
    siblings = Parent()->Children();
  } else {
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
  if (AcceptsUserInput()) SetChecked(true);
}

}  // namespace qv
