/*
 * Backs a key/value grid and a folder listing, both of which update their own fields first and
 * then tell observers through Notify. The grid's current row is stored apart from its rows, so
 * adding or clearing rows leaves it alone. The listing is rebuilt only by Reread, which passes the
 * name of each regular file through the mask matcher, sorts what is left and drops the selection.
 */
#include "platform/controls_data.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace qv {

namespace {
// std::tolower is undefined for negative values other than EOF, which bytes above 0x7F would be
// where char is signed; hence the inner cast.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Wildcard match of one pattern, iterative with one backtrack point.
bool MatchOne(const std::string& name, const std::string& pat) {
  // starP is the last "*" seen and starN the name position its run has reached. On a mismatch the
  // run grows by one character and matching resumes after the star: "a*c" on "abcc" retries at "b"
  // and again at the first "c", then succeeds on the last one.
  std::size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || Lower(pat[p]) == Lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pat.size() && pat[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}
}  // namespace

bool MatchesFileMask(const std::string& name, const std::string& mask) {
  std::size_t start = 0;
  while (start <= mask.size()) {
    std::size_t end = mask.find(';', start);
    if (end == std::string::npos) end = mask.size();
    std::string pat = mask.substr(start, end - start);
    // Empty pieces, as in "*.a;;*.b", are skipped, so an empty mask matches nothing.
    if (!pat.empty() && MatchOne(name, pat)) return true;
    start = end + 1;
  }
  return false;
}

// KeyValueGrid

void KeyValueGrid::SetTitles(const std::string& key, const std::string& value) {
  if (key == keyTitle_ && value == valueTitle_) return;
  keyTitle_ = key;
  valueTitle_ = value;
  Notify(Property::Rows);
}

void KeyValueGrid::AddRow(const std::string& key, const std::string& value) {
  rows_.push_back({key, value});
  Notify(Property::Rows);
}

void KeyValueGrid::ClearRows() {
  if (rows_.empty()) return;
  rows_.clear();
  Notify(Property::Rows);
}

std::string KeyValueGrid::ValueOfKey(const std::string& key) const {
  for (const auto& e : rows_)
    if (e.key == key) return e.value;
  return {};
}

void KeyValueGrid::SetRow(int row) {
  row = std::max(row, 1);
  if (row == row_) return;
  row_ = row;
  Notify(Property::ItemIndex);
}

void KeyValueGrid::UserSelectRow(int row) {
  const UserActionScope userAction(OwnerForm(), this, UserAction::Row);
  // Row 1 is the first data row, so the size itself is a valid row: with 3 rows, 1 to 3 pass.
  // OnClick runs even when the row is already current, since only SetRow stops early.
  if (!AcceptsUserInput() || row < 1 || static_cast<std::size_t>(row) > rows_.size()) return;
  SetRow(row);
  Fire(OnClick, *this);
}

// FileList

void FileList::Reread() {
  std::vector<std::string> found;
  std::error_code ec;
  std::filesystem::directory_iterator it(directory_, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // A separate error code keeps one file whose status cannot be read from ending the whole
    // listing.
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    std::string name = it->path().filename().string();
    if (MatchesFileMask(name, mask_)) found.push_back(name);
  }
  std::sort(found.begin(), found.end(), LessNoCase);
  items_ = std::move(found);
  itemIndex_ = -1;
  Notify(Property::Items);
}

void FileList::SetItemIndex(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) index = -1;
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Notify(Property::ItemIndex);
}

}  // namespace qv
