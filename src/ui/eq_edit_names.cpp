/*
 * Builds one flat list of control names by joining prefixes, field names and band numbers that
 * start at 1, then appending the names that follow no numbering. Each call returns a fresh vector.
 */
#include "ui/eq_edit_names.h"

#include "ui/value_context.h"

namespace qv {

std::vector<std::string> EqEditNames() {
  std::vector<std::string> names;
  auto numbered = [&](const std::string& prefix, int count) {
    for (int n = 1; n <= count; ++n) names.push_back(prefix + std::to_string(n));
  };
  const std::string fields[] = {"Fre", "Gain", "Q"};
  // Gives MusFreEdit1 to MusFreEdit12, then the Gain and Q names: 36, and 15 more from the Echo
  // loop.
  for (const std::string& field : fields) numbered("Mus" + field + "Edit", 12);
  for (const std::string& field : fields) numbered("Echo" + field + "Edit", 5);
  for (const char* name : {"MusHPFreEdit", "MusLPFreEdit", "MusHPuserQEdit", "MusLPuserQEdit",
                           "EchoHPFreEdit", "EchoLPFreEdit", "EchoHPuserQEdit", "EchoLPuserQEdit"})
    names.emplace_back(name);
  // Three fields times 4 + 4 + 8 numbers make 48 names. With the 51 above, the 8 filter edits and
  // the 3 names at the end this gives the header's 110.
  for (const std::string& field : fields) {
    numbered("HintMus" + field + "Edit", 4);
    numbered("HintMic" + field + "Edit", 4);
    numbered("HintEff" + field + "Edit", 8);
  }
  names.emplace_back("EFFPowerEXLowFreEdit");
  names.emplace_back("EFFPowerEXHighFreEdit");
  names.emplace_back(std::string(PlaceholderName));
  return names;
}

}  // namespace qv
