#pragma once
// Choice and value controls: combo box, list box, track bar, progress meter, check box, radio
// button. The event rules are those of controls.h.
#include <string>
#include <vector>

#include "platform/controls.h"

namespace qv {

// The lines and the selection a combo box and a list box share. ItemIndex -1 means no item; from
// code the selection changes without running anything.
class ItemListControl : public Control {
 public:
  bool CanFocus() const override { return true; }

  const std::vector<std::string>& Items() const { return items_; }
  // Replacing or clearing the items leaves no item selected.
  void SetItems(std::vector<std::string> items);
  void AddItem(const std::string& item);
  void ClearItems() { SetItems({}); }
  int ItemIndex() const { return itemIndex_; }
  // An index outside the items selects nothing.
  void SetItemIndex(int index);

 protected:
  ItemListControl(const ControlInit& init, ControlClass cls) : Control(init, cls) {}
  // The user picks an item: selects it and returns true, unless the control takes no user input
  // now or index is outside the items (then nothing changes).
  bool UserPick(int index);

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

// A drop-down list. An optional value list runs beside the items (the numeric meaning of each
// item, as text). From code nothing runs OnChange; UserSelect always does.
class ComboBox : public ItemListControl {
 public:
  explicit ComboBox(const ControlInit& init) : ItemListControl(init, ControlClass::ComboBox) {}

  // The selected item's text, empty when none.
  std::string Text() const;

  const std::vector<std::string>& Values() const { return values_; }
  void SetValues(std::vector<std::string> values) { values_ = std::move(values); }
  // The value of the selected item, empty when none or when the list is shorter.
  std::string SelectedValue() const;

  // The user picks an item (ignored outside the items).
  void UserSelect(int index);
  std::function<void(ComboBox&)> OnChange;

 private:
  std::vector<std::string> values_;
};

// A list of lines with a selection; UserSelect runs OnClick.
class ListBox : public ItemListControl {
 public:
  explicit ListBox(const ControlInit& init) : ItemListControl(init, ControlClass::ListBox) {}
  void UserSelect(int index);
  std::function<void(ListBox&)> OnClick;
};

// A slider. Position is always within Min..Max. Any change of Position, from code or user, runs
// OnChange once the new position is stored.
class TrackBar : public Control {
 public:
  explicit TrackBar(const ControlInit& init) : Control(init, ControlClass::TrackBar) {}
  bool CanFocus() const override { return true; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  // A maximum below the minimum becomes the minimum; the position is pulled into the range.
  void SetRange(int min, int max);
  int Position() const { return position_; }
  void SetPosition(int position);
  void UserSetPosition(int position);
  std::function<void(TrackBar&)> OnChange;

 private:
  int min_ = 0;
  int max_ = 10;
  int position_ = 0;
};

// A progress meter (the status window's segmented bar); no events.
class ProgressBar : public Control {
 public:
  explicit ProgressBar(const ControlInit& init) : Control(init, ControlClass::ProgressBar) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetRange(int min, int max);
  int Position() const { return position_; }
  void SetPosition(int position);  // clamped to the range

 private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};

// A box with a tick. SetChecked from code and the user's click both run OnClick on a change.
class CheckBox : public Control {
 public:
  explicit CheckBox(const ControlInit& init) : Control(init, ControlClass::CheckBox) {}
  bool CanFocus() const override { return true; }
  bool Checked() const { return checked_; }
  void SetChecked(bool on);
  void UserClick();  // toggles
  std::function<void(CheckBox&)> OnClick;

 private:
  bool checked_ = false;
};

// One of a group: the radio buttons with the same parent. Becoming checked (from code or by the
// user's click) unchecks the others silently and runs OnClick; becoming unchecked runs nothing; a
// click on a checked button changes nothing.
class RadioButton : public Control {
 public:
  explicit RadioButton(const ControlInit& init) : Control(init, ControlClass::RadioButton) {}
  bool CanFocus() const override { return true; }
  bool Checked() const { return checked_; }
  void SetChecked(bool on);
  void UserClick();
  std::function<void(RadioButton&)> OnClick;

 private:
  bool checked_ = false;
};

}  // namespace qv
