#pragma once
// Data controls: the key/value grid and the file list.
#include <string>
#include <utility>
#include <vector>

#include "platform/controls.h"

namespace qv {

// A two-column grid under a title row. Row numbers count the title row as 0, so data row k is grid
// row k + 1; the current row starts at 1 and is kept when the rows are replaced. Typing into the
// grid is not offered; UserSelectRow (a click on a row) runs OnClick.
class KeyValueGrid : public Control {
 public:
  struct Entry {
    std::string key;
    std::string value;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  explicit KeyValueGrid(const ControlInit& init) : Control(init, ControlClass::KeyValueGrid) {}
  bool CanFocus() const override { return true; }

  const std::string& KeyTitle() const { return keyTitle_; }
  const std::string& ValueTitle() const { return valueTitle_; }
  void SetTitles(const std::string& key, const std::string& value);

  const std::vector<Entry>& Rows() const { return rows_; }
  void AddRow(const std::string& key, const std::string& value);
  void ClearRows();
  // The value of the data row whose key is key, empty when there is none.
  std::string ValueOfKey(const std::string& key) const;

  int Row() const { return row_; }
  void SetRow(int row);         // below 1 becomes 1
  void UserSelectRow(int row);  // a row outside the data rows is ignored
  std::function<void(KeyValueGrid&)> OnClick;

 private:
  std::string keyTitle_, valueTitle_;
  std::vector<Entry> rows_;
  int row_ = 1;
};

// The names of the ordinary files of a folder that match a mask, sorted by name without regard to
// case. The mask is one or more wildcard patterns separated by ";" ("*" any run, "?" one
// character), matched without regard to case. Reread lists the folder again (an unreadable or
// missing folder lists nothing); setting the folder or mask does not.
class FileList : public Control {
 public:
  explicit FileList(const ControlInit& init) : Control(init, ControlClass::FileList) {}
  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& dir) { directory_ = dir; }
  const std::string& Mask() const { return mask_; }
  void SetMask(const std::string& mask) { mask_ = mask; }
  void Reread();
  const std::vector<std::string>& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);

 private:
  std::string directory_;
  std::string mask_ = "*";
  std::vector<std::string> items_;
  int itemIndex_ = -1;
};

// Whether name matches one of the ";"-separated wildcard patterns of mask, ignoring ASCII case.
bool MatchesFileMask(const std::string& name, const std::string& mask);

}  // namespace qv
