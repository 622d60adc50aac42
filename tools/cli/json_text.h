#pragma once
// JSON string literals for the --json output.
#include <string>
#include <string_view>

namespace qv::cli {

// s quoted, with quotes, backslashes and control characters escaped (UTF-8 passes through).
std::string JsonString(std::string_view s);

}  // namespace qv::cli
