/*
 * Writes the results of device commands as one JSON object or as tab-separated text. The rows and
 * the words or differences are parallel lists, matched by device index. In text form failures go
 * to err and results to out; in JSON form both go to out, so that it stays one complete object.
 * The reports finish through EndReport, which adds the summary and gives the exit status.
 */
#include "device_report.h"

#include "json_text.h"
#include "param_rows.h"

namespace qv::cli {
namespace {

// A device that failed or was stopped: its report is the failure line.
bool Ended(Outcome outcome) { return outcome == Outcome::Failed || outcome == Outcome::Stopped; }

}  // namespace

// Leaves the object open: the caller must add its own fields and the closing brace, or call
// JsonDeviceError, which does both.
void JsonDeviceStart(std::ostream& out, std::size_t i, const DeviceRow& row) {
  out << (i ? "," : "") << "{\"device\":" << JsonString(row.device)
      << ",\"result\":" << JsonString(OutcomeName(row.outcome));
}

void JsonDeviceError(std::ostream& out, const DeviceRow& row) {
  out << ",\"error\":" << JsonString(row.detail) << '}';
}

void PrintDeviceFailure(std::ostream& err, std::string_view name, const DeviceRow& row) {
  err << "quelvox-cli " << name << ": " << row.device << ": " << row.detail << '\n';
}

// With --json the reason goes to out, so a script reading it still gets an object, one with
// "error" in place of "devices".
int FileRefused(std::ostream& out, std::ostream& err, std::string_view name, const CommonArgs& a,
                const std::string& why) {
  if (a.json)
    out << "{\"command\":" << JsonString(name) << ",\"error\":" << JsonString(why) << "}\n";
  else
    err << "quelvox-cli " << name << ": " << why << '\n';
  out.flush();
  return ExitFileRefused;
}

int EndReport(std::ostream& out, const CommonArgs& a, const std::vector<DeviceRow>& rows) {
  // The summary is kept out of JSON output, which it would break, and out of a single device's
  // report, which already says it all.
  if (!a.json && rows.size() > 1) PrintSummary(out, rows);
  out.flush();
  return ExitStatus(rows);
}

int ReportParam(std::ostream& out, std::ostream& err, std::string_view name, const CommonArgs& a,
                ParamCode code, const std::vector<DeviceRow>& rows, const std::vector<int>& words) {
  if (a.json) {
    out << "{\"command\":" << JsonString(name) << ",\"devices\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      JsonDeviceStart(out, i, rows[i]);
      // words[i] is read only for an Ok row; for other rows its content doesn't matter, but the
      // index must keep its place.
      if (rows[i].outcome == Outcome::Ok)
        out << ",\"parameter\":" << ParamJson(code, words[i], a.lang) << '}';
      else
        JsonDeviceError(out, rows[i]);
    }
    out << "]}\n";
  } else {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].outcome != Outcome::Ok) {
        PrintDeviceFailure(err, name, rows[i]);
        continue;
      }
      // The device column appears only with several devices, so one device's output is just the
      // parameter line.
      if (rows.size() > 1) out << rows[i].device << '\t';
      out << ParamLine(code, words[i], a.lang) << '\n';
    }
  }
  return EndReport(out, a, rows);
}

// Writes no comma before itself, so a caller adding it after other fields must write one. No
// differences give an empty array.
void JsonDifferences(std::ostream& out, const std::vector<WordDifference>& diffs,
                     const std::string& nameA, const std::string& nameB, TextLanguage lang) {
  out << "\"differences\":[";
  for (std::size_t n = 0; n < diffs.size(); ++n)
    out << (n ? "," : "")
        << DifferenceJson(diffs[n].code, diffs[n].a, diffs[n].b, nameA, nameB, lang);
  out << ']';
}

// With --json the compared file's name is read from positional[0], so the command must have
// checked that it is there.
int ReportDifferences(std::ostream& out, std::ostream& err, std::string_view name,
                      const CommonArgs& a, const std::vector<DeviceRow>& rows,
                      const std::vector<std::vector<WordDifference>>& diffs) {
  if (a.json) {
    out << "{\"command\":" << JsonString(name) << ",\"file\":" << JsonString(a.positional[0])
        << ",\"devices\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      JsonDeviceStart(out, i, rows[i]);
      if (Ended(rows[i].outcome)) {
        JsonDeviceError(out, rows[i]);
        // JsonDeviceError has already closed this object.
        continue;
      }
      out << ',';
      JsonDifferences(out, diffs[i], "file", "device", a.lang);
      out << '}';
    }
    out << "]}\n";
  } else {
    bool headed = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (Ended(rows[i].outcome)) {
        PrintDeviceFailure(err, name, rows[i]);
        continue;
      }
      // A single device that holds the file says so in one line; several have the summary.
      if (diffs[i].empty() && rows.size() == 1)
        out << rows[i].device << ": " << rows[i].detail << '\n';
      for (const WordDifference& d : diffs[i]) {
        // The heading waits for the first difference and is printed once for all devices. If the
        // first device fails, the second matches and the third differs, it appears just before the
        // third's lines; with no differences it never appears.
        if (!headed) {
          out << (rows.size() > 1 ? "DEVICE\t" : "") << DifferenceHead("file", "device") << '\n';
          headed = true;
        }
        if (rows.size() > 1) out << rows[i].device << '\t';
        out << DifferenceLine(d.code, d.a, d.b, a.lang) << '\n';
      }
    }
  }
  return EndReport(out, a, rows);
}

}  // namespace qv::cli
