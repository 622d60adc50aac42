/*
 * Hashes a six-digit password with PBKDF2 and a random salt, keeps the result as one text in the
 * settings and checks typed passwords against it. HashPassword writes the text and
 * ParsePasswordHash takes it apart, so the two must agree on scheme name, separator and field
 * order. Verification derives again with the salt and iteration count read from the text, so a
 * hash stored with another accepted count still matches.
 */
#include "storage/master_password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <climits>
#include <optional>
#include <vector>

#include "storage/text_util.h"

namespace qv {
namespace {

constexpr std::string_view Scheme = "pbkdf2-sha256";
constexpr std::size_t SaltBytes = 16;
constexpr std::size_t HashBytes = 32;
// A stored salt may be longer than the SaltBytes a new hash gets, up to this limit.
constexpr std::size_t MaxSaltBytes = 64;

bool IterationsAccepted(long long n) {
  return n >= MinPasswordIterations && n <= MaxPasswordIterations;
}

std::string ToHex(const unsigned char* bytes, std::size_t size) {
  constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 0x0F]);
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Empty text is refused, so a parsed salt has at least one byte; the upper limits are the caller's
// to check.
std::optional<std::vector<unsigned char>> FromHex(std::string_view hex) {
  if (hex.empty() || hex.size() % 2 != 0) return std::nullopt;
  std::vector<unsigned char> bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<unsigned char>(high << 4 | low));
  }
  return bytes;
}

// The sizes are cast to int, so both callers first refuse a password longer than INT_MAX.
bool Derive(std::string_view clear, const unsigned char* salt, std::size_t saltSize, int iterations,
            unsigned char* out, std::size_t outSize) {
  return PKCS5_PBKDF2_HMAC(clear.data(), static_cast<int>(clear.size()), salt,
                           static_cast<int>(saltSize), iterations, EVP_sha256(),
                           static_cast<int>(outSize), out) == 1;
}

bool SixDigits(std::string_view text) {
  if (text.size() != 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string HashPassword(std::string_view clear, int iterations) {
  if (!IterationsAccepted(iterations) || clear.size() > INT_MAX) return {};
  std::array<unsigned char, SaltBytes> salt{};
  std::array<unsigned char, HashBytes> hash{};
  // RAND_bytes reports success only with 1; going on after a failure could hash with the
  // zero-filled salt.
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return {};
  if (!Derive(clear, salt.data(), salt.size(), iterations, hash.data(), hash.size())) return {};
  std::string encoded = std::string(Scheme) + "$" + std::to_string(iterations) + "$" +
                        ToHex(salt.data(), salt.size()) + "$" + ToHex(hash.data(), hash.size());
  // OPENSSL_cleanse is used because a plain memset of a buffer that is not read again may be
  // optimised away.
  OPENSSL_cleanse(hash.data(), hash.size());
  return encoded;
}

std::optional<PasswordHashParts> ParsePasswordHash(std::string_view encoded) {
  const std::vector<std::string> parts = SplitText(encoded, '$');
  if (parts.size() != 4 || parts[0] != Scheme) return std::nullopt;
  const auto iterations = ParseDecimal(parts[1]);
  if (!iterations || !IterationsAccepted(*iterations)) return std::nullopt;
  // The lengths are counted in hex digits before decoding: at most 128 for the salt and exactly 64
  // for the hash. VerifyPasswordHash relies on the latter when it compares HashBytes bytes without
  // another size check.
  if (parts[2].size() > 2 * MaxSaltBytes || parts[3].size() != 2 * HashBytes) return std::nullopt;
  auto salt = FromHex(parts[2]);
  auto hash = FromHex(parts[3]);
  if (!salt || !hash) return std::nullopt;
  return PasswordHashParts{*iterations, std::move(*salt), std::move(*hash)};
}

bool VerifyPasswordHash(std::string_view encoded, std::string_view typed) {
  const auto parts = ParsePasswordHash(encoded);
  if (!parts || typed.size() > INT_MAX) return false;
  std::array<unsigned char, HashBytes> actual{};
  if (!Derive(typed, parts->salt.data(), parts->salt.size(), parts->iterations, actual.data(),
              actual.size()))
    return false;
  // CRYPTO_memcmp takes the same time wherever the first difference lies, unlike memcmp.
  const bool same = CRYPTO_memcmp(actual.data(), parts->hash.data(), HashBytes) == 0;
  OPENSSL_cleanse(actual.data(), actual.size());
  return same;
}

MasterPasswordStatus SetMasterPassword(Settings& settings, std::string_view clear, int iterations) {
  // For an empty password this stays empty and overwrites the setting, which removes the master
  // password.
  std::string stored;
  if (!clear.empty()) {
    if (!SixDigits(clear)) return MasterPasswordStatus::NotSixDigits;
    stored = HashPassword(clear, iterations);
    // Storing the empty result would mean "no password", so a failed hash returns before the
    // setting is touched.
    if (stored.empty()) return MasterPasswordStatus::HashFailed;
  }
  return settings.Set(setting::UsersGroup, setting::MasterPassword, stored)
             ? MasterPasswordStatus::Ok
             : MasterPasswordStatus::StoreFailed;
}

// Only presence is tested: a text that is not in the encoded form counts as set here, though
// IsMasterPassword matches nothing against it.
bool HasMasterPassword(const Settings& settings) {
  return !settings.Get(setting::UsersGroup, setting::MasterPassword, "").empty();
}

bool IsMasterPassword(const Settings& settings, std::string_view typed) {
  const std::string encoded = settings.Get(setting::UsersGroup, setting::MasterPassword, "");
  // With nothing set the first test answers false, even for an empty typed text, and no slow
  // derivation runs.
  return !encoded.empty() && VerifyPasswordHash(encoded, typed);
}

}  // namespace qv
