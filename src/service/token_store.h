#pragma once
// The service's bearer tokens, kept in DIR/tokens.ini as "NAME=ROLE:SALT:HASH" with HASH the
// SHA-256 of the salt and the token. A token is 256 random bits, so a fast hash suffices; the
// token itself is printed once when it is made and stored nowhere.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::service {

enum class Role { Viewer = 0, Operator = 1, Admin = 2 };

std::string_view RoleName(Role role);
std::optional<Role> ParseRole(std::string_view text);

struct TokenEntry {
  std::string name;
  Role role = Role::Viewer;
  std::string salt;  // hex
  std::string hash;  // hex
};

class TokenStore {
 public:
  explicit TokenStore(std::string path) : path_(std::move(path)) {}

  // Reads the file; a missing file is an empty store. Lines that do not parse are skipped and
  // listed in errors.
  bool Load(std::vector<std::string>& errors);
  // Writes the file atomically, readable by its owner only.
  bool Save(std::string& error) const;

  // A new token for name (replacing an existing one of that name); returns the token.
  std::string Add(const std::string& name, Role role);
  bool Remove(std::string_view name);
  const std::vector<TokenEntry>& entries() const { return entries_; }

  // The entry whose hash the token matches.
  const TokenEntry* Check(std::string_view token) const;

 private:
  std::string path_;
  std::vector<TokenEntry> entries_;
};

// The hex SHA-256 of salt (hex) and token.
std::string TokenHash(std::string_view saltHex, std::string_view token);

}  // namespace qv::service
