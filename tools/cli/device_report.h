#pragma once
// The reports of the device commands: one JSON object or one block of text per device, failures
// on err, and after the text of several devices the summary table.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli_args.h"
#include "device_runner.h"
#include "model/param_codes.h"
#include "word_compare.h"

namespace qv::cli {

// Device i's JSON object up to its result: {"device":..,"result":.. (a comma before all but the
// first).
void JsonDeviceStart(std::ostream& out, std::size_t i, const DeviceRow& row);
// The rest of a failed device's JSON object: ,"error":..}
void JsonDeviceError(std::ostream& out, const DeviceRow& row);
// "quelvox-cli NAME: DEVICE: detail" on err.
void PrintDeviceFailure(std::ostream& err, std::string_view name, const DeviceRow& row);
// A file that is missing or refused: why on err, or {"command":..,"error":..} with --json;
// returns ExitFileRefused.
int FileRefused(std::ostream& out, std::ostream& err, std::string_view name, const CommonArgs& a,
                const std::string& why);
// Ends a report: the summary table after the text of several devices; returns the exit status.
int EndReport(std::ostream& out, const CommonArgs& a, const std::vector<DeviceRow>& rows);

// One parameter of each device (get and set): words[i] is device i's word of code.
int ReportParam(std::ostream& out, std::ostream& err, std::string_view name, const CommonArgs& a,
                ParamCode code, const std::vector<DeviceRow>& rows, const std::vector<int>& words);

// "differences":[..] of one comparison, each side named.
void JsonDifferences(std::ostream& out, const std::vector<WordDifference>& diffs,
                     const std::string& nameA, const std::string& nameB, TextLanguage lang);
// A file compared with each device (diff and restore): diffs[i] the words device i differs in.
int ReportDifferences(std::ostream& out, std::ostream& err, std::string_view name,
                      const CommonArgs& a, const std::vector<DeviceRow>& rows,
                      const std::vector<std::vector<WordDifference>>& diffs);

}  // namespace qv::cli
