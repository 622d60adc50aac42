// quelvox-cli response: the curve BandResponse computes for one band or filter, one line per
// grid point: index, grid frequency in Hz (2 decimals), level in dB (4 decimals), tab-separated.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "cli_args.h"
#include "commands.h"
#include "eq/band_response.h"
#include "model/model.h"

namespace qv::cli {

namespace {

constexpr std::string_view ResponseUsage =
    "usage: quelvox-cli response --type T --freq F --q Q --gain G\n"
    "  T  curve type 0..255: 0 parametric, 1 low shelf, 2 high shelf, 10..12 bypassed band,\n"
    "     100 + t high-pass, 200 + t low-pass (t = 0 OFF .. 8 24dB USER, 9)\n"
    "  F  frequency in whole Hz, 1..24000\n"
    "  Q  Q (shelf slope for shelves), a number above 0 and at most 1000\n"
    "  G  gain in dB, -100..100 (not used by filters)\n";

// The whole text must be used up, so "12x" is refused, as are an empty text and a number too large
// for a long.
std::optional<long> WholeNumber(std::string_view s) {
  long v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> Number(std::string_view s) {
  // from_chars takes no leading plus sign, so one is removed here to let "+3.5" through.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also reads "inf" and "nan", which the finite check turns away; the end check
  // refuses a unit, as in "3dB".
  if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

struct Request {
  // An empty optional means the option was not given; the parser needs this because 0 is a valid
  // type and gain.
  std::optional<long> type, freq;
  std::optional<double> q, gain;
};

int BadResponse(std::ostream& err, const std::string& why) {
  return BadUsage(err, "response", ResponseUsage, why);
}

}  // namespace

int RunResponse(Args args, std::ostream& out, std::ostream& err, DeviceRunner&) {
  Request r;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Help is recognised only where an option is expected: in "--type --help" the second word is
    // taken as the type and refused.
    std::string_view option = args[i];
    if (option == "--help" || option == "-h") {
      out << ResponseUsage;
      return 0;
    }
    std::string_view value;
    // "--gain=-3" is split at the first equals sign; "--gain -3" takes the next argument whatever
    // it starts with, so negative gains work in both forms.
    if (const auto eq = option.find('=');
        option.starts_with("--") && eq != std::string_view::npos) {
      value = option.substr(eq + 1);
      option = option.substr(0, eq);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return BadResponse(err, "missing value for '" + std::string(option) + "'");
    }
    const std::string shown(value);
    if (option == "--type") {
      // A repeated option overwrites the earlier value, but each one given is checked.
      r.type = WholeNumber(value);
      if (!r.type || *r.type < 0 || *r.type > 255)
        return BadResponse(err, "bad type '" + shown + "'");
    } else if (option == "--freq") {
      r.freq = WholeNumber(value);
      if (!r.freq || *r.freq < 1 || *r.freq > 24000)
        return BadResponse(err, "bad frequency '" + shown + "'");
    } else if (option == "--q") {
      r.q = Number(value);
      if (!r.q || *r.q <= 0 || *r.q > 1000) return BadResponse(err, "bad Q '" + shown + "'");
    } else if (option == "--gain") {
      r.gain = Number(value);
      if (!r.gain || *r.gain < -100 || *r.gain > 100)
        return BadResponse(err, "bad gain '" + shown + "'");
    } else {
      return BadResponse(err, "unknown argument '" + std::string(option) + "'");
    }
  }
  if (!r.type || !r.freq || !r.q || !r.gain) return BadResponse(err, "all four options are needed");

  Curve curve;
  // The range checks above make the casts to int fit. Frequency comes before type in this call.
  BandResponse(curve, static_cast<int>(*r.freq), static_cast<int>(*r.type),
               static_cast<float>(*r.q), static_cast<float>(*r.gain));
  char line[96];
  for (int k = 0; k < GraphPoints; ++k) {
    std::snprintf(line, sizeof line, "%d\t%.2f\t%.4f\n", k, GraphIndexToFreq(k),
                  static_cast<double>(curve[static_cast<std::size_t>(k)]));
    out << line;
  }
  // Flushing first lets a failed write show in the stream's state, and so in the exit status.
  out.flush();
  return out ? 0 : 1;
}

}  // namespace qv::cli
