/*
 * Makes, stores and checks access tokens without keeping the tokens themselves. Add creates a
 * token and remembers a salted hash of it, Save writes the entries out, Load reads them back, and
 * Check hashes a presented token with each entry's salt to find its owner. Add and Remove change
 * only the list in memory, so a caller must call Save to make the change last.
 */
#include "service/token_store.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <array>

#include "service/ini_text.h"
#include "service/service_config.h"

namespace qv::service {
namespace {

constexpr std::string_view TokenPrefix = "qvt_";
constexpr int TokenBytes = 32;
constexpr int SaltBytes = 16;
constexpr qint64 MaxFileBytes = 1 << 20;

// Draws from the operating system's generator, which suits secrets, unlike a seeded one. Each byte
// becomes two lower-case digits, so 32 bytes give 64 characters.
std::string RandomHex(int bytes) {
  QByteArray raw(bytes, '\0');
  QRandomGenerator* rng = QRandomGenerator::system();
  for (char& c : raw) c = static_cast<char>(rng->bounded(256));
  return raw.toHex().toStdString();
}

// Equal texts, in a time that does not depend on where they first differ.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  return diff == 0;
}

// Upper-case digits are refused because TokenHash produces lower case and Check compares the text
// exactly.
bool IsHex(std::string_view s, std::size_t size) {
  return s.size() == size && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

std::string_view RoleName(Role role) {
  switch (role) {
    case Role::Viewer:
      return "viewer";
    case Role::Operator:
      return "operator";
    case Role::Admin:
      return "admin";
  }
  return "viewer";
}

std::optional<Role> ParseRole(std::string_view text) {
  for (Role r : {Role::Viewer, Role::Operator, Role::Admin})
    if (RoleName(r) == text) return r;
  return std::nullopt;
}

// The salt is decoded to its raw bytes first, while the token goes in as text, prefix included.
// Changing either would invalidate every stored hash.
std::string TokenHash(std::string_view saltHex, std::string_view token) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  h.addData(
      QByteArray::fromHex(QByteArray(saltHex.data(), static_cast<qsizetype>(saltHex.size()))));
  h.addData(QByteArrayView(token.data(), static_cast<qsizetype>(token.size())));
  return h.result().toHex().toStdString();
}

bool TokenStore::Load(std::vector<std::string>& errors) {
  // Cleared before anything can fail, so after an unreadable file the store is empty and Check
  // accepts no token; the old entries do not survive.
  entries_.clear();
  QFile file(QString::fromStdString(path_));
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes) {
    errors.push_back(path_ + ": cannot be read");
    return false;
  }
  const QByteArray content = file.readAll();
  const IniText ini = ParseIni(std::string_view(content.constData(), content.size()));
  for (const std::string& e : ini.errors) errors.push_back(path_ + ": " + e);
  for (const IniEntry& e : ini.entries) {
    if (e.section != "tokens") continue;
    // For "admin:" with a 32-digit salt and a 64-digit hash, a is 5 and b is 38, so the salt
    // starts at 6 and the hash at 39. With a colon missing, salt and hash stay empty and fail the
    // IsHex test; a third colon lands in the hash and fails it too.
    const std::size_t a = e.value.find(':');
    const std::size_t b = a == std::string::npos ? a : e.value.find(':', a + 1);
    const auto role = a == std::string::npos ? std::nullopt : ParseRole(e.value.substr(0, a));
    TokenEntry t;
    if (b != std::string::npos) {
      t.salt = e.value.substr(a + 1, b - a - 1);
      t.hash = e.value.substr(b + 1);
    }
    if (!IsValidName(e.key) || !role || !IsHex(t.salt, 2 * SaltBytes) || !IsHex(t.hash, 64)) {
      errors.push_back(path_ + ": line " + std::to_string(e.line) + ": not a token entry");
      continue;
    }
    t.name = e.key;
    t.role = *role;
    // When a name occurs twice, the later line wins and names stay unique.
    Remove(t.name);
    entries_.push_back(std::move(t));
  }
  return true;
}

bool TokenStore::Save(std::string& error) const {
  std::string text =
      "; quelvoxd's tokens: NAME=ROLE:SALT:SHA-256(SALT, TOKEN). Made with quelvoxd token add.\n"
      "[tokens]\n";
  for (const TokenEntry& t : entries_)
    text += t.name + "=" + std::string(RoleName(t.role)) + ":" + t.salt + ":" + t.hash + "\n";
  QSaveFile file(QString::fromStdString(path_));
  if (!file.open(QIODevice::WriteOnly)) {
    error = path_ + ": " + file.errorString().toStdString();
    return false;
  }
  // The permissions are narrowed before the content is written, so the hashes are not readable by
  // others in between.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(text.data(), static_cast<qint64>(text.size()));
  // QSaveFile remembers a failed write, so commit reports it here and leaves the old file in
  // place.
  if (!file.commit()) {
    error = path_ + ": " + file.errorString().toStdString();
    return false;
  }
  return true;
}

// The returned token is the only copy; the entry holds just its hash. The name must pass
// IsValidName, or Load will skip the saved line.
std::string TokenStore::Add(const std::string& name, Role role) {
  const std::string token = std::string(TokenPrefix) + RandomHex(TokenBytes);
  TokenEntry t{name, role, RandomHex(SaltBytes), {}};
  t.hash = TokenHash(t.salt, token);
  Remove(name);
  entries_.push_back(std::move(t));
  return token;
}

bool TokenStore::Remove(std::string_view name) {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const TokenEntry& t) { return t.name == name; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

// Tokens of the wrong shape are turned away before any hashing: the length must be 4 + 64 = 68.
// The result points into entries_, so it is invalid after the next Load, Add or Remove.
const TokenEntry* TokenStore::Check(std::string_view token) const {
  if (!token.starts_with(TokenPrefix) || token.size() != TokenPrefix.size() + 2 * TokenBytes)
    return nullptr;
  const TokenEntry* found = nullptr;
  // Every entry is compared, so the time does not tell which one matched.
  for (const TokenEntry& t : entries_)
    if (SameText(TokenHash(t.salt, token), t.hash) && !found) found = &t;
  return found;
}

}  // namespace qv::service
