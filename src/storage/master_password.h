#pragma once
// The master administrator password: a six-digit password that the login accepts besides the
// device's own. The setting MasterPassword of [Users] holds only a salted PBKDF2-HMAC-SHA256
// hash, "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"; empty means no master password.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings.h"

namespace qv {

inline constexpr int MasterPasswordIterations = 600000;
// The work factors a stored hash may name. The file is edited by hand at times: a count beyond
// the top would stall every login (INT_MAX iterations take hours), one below the bottom is no
// hash worth the name. A hash outside the range matches nothing.
inline constexpr int MinPasswordIterations = 1000;
inline constexpr int MaxPasswordIterations = 2000000;

// A new hash of the clear password with a fresh random salt; empty when no random salt could
// be drawn or the iterations lie outside the accepted range.
std::string HashPassword(std::string_view clear, int iterations = MasterPasswordIterations);

// The parts of a stored hash, checked for form and range (nothing is derived, so it is quick).
struct PasswordHashParts {
  int iterations = 0;
  std::vector<unsigned char> salt;  // 1..64 bytes
  std::vector<unsigned char> hash;  // 32 bytes
};
std::optional<PasswordHashParts> ParsePasswordHash(std::string_view encoded);

// Whether the typed password gives the encoded hash. A text not in the encoded form (also a
// clear password written into the settings by hand), a work factor outside the accepted range
// or a salt of more than 64 bytes matches nothing, at once. Slow (a good part of
// a second at the default work factor): the window calls it off its interface thread.
bool VerifyPasswordHash(std::string_view encoded, std::string_view typed);

enum class MasterPasswordStatus { Ok, NotSixDigits, HashFailed, StoreFailed };

// Stores the hash of a six-digit password, or clears the setting for an empty one.
MasterPasswordStatus SetMasterPassword(Settings& settings, std::string_view clear,
                                       int iterations = MasterPasswordIterations);

bool HasMasterPassword(const Settings& settings);

// Whether the typed password is the master password; false when none is set.
bool IsMasterPassword(const Settings& settings, std::string_view typed);

}  // namespace qv
