/*
 * Turns the device's two password words into text and checks typed keys and new passwords.
 */
#include "ui/users_password.h"

#include <cstdio>

namespace qv {
namespace {

// A number with at least `digits` digits, zeros in front ("#0000", "#00").
std::string ZeroPadded(int value, int digits) {
  char buf[24];
  if (value < 0)
    std::snprintf(buf, sizeof buf, "-%0*d", digits, -value);
  else
    std::snprintf(buf, sizeof buf, "%0*d", digits, value);
  return buf;
}

}  // namespace

// For example, 42 and 107 give 004207. A first word above 9999 makes the text longer than six
// characters, so no entry that Login compares can match it.
std::string DevicePassword(int first, int last) {
  return ZeroPadded(first, 4) + ZeroPadded(last % 100, 2);
}

bool PasswordKeyAccepted(char32_t ch) { return ch == 8 || ch == 13 || (ch >= U'0' && ch <= U'9'); }

bool IsSixDigits(const std::string& text) {
  if (text.size() != PasswordLength) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace qv
