// The channel's bands written to a filter file from the window.
#include <filesystem>

#include "platform/controls_button.h"
#include "storage/atomic_file.h"
#include "ui/eq_import.h"
#include "ui/main_window.h"
#include "ui/modes_dialogs.h"

namespace qv {

void ExportEq(MainWindow& w, FilterFileChooser& chooser) {
  const int channel = EqFileChannel(w);
  // Checked before anything is asked of the user. The range test has to come first because channel
  // is then used as an index into BandCount.
  if (!ValidChannel(channel) || BandCount[static_cast<std::size_t>(channel)] == 0) return;
  const std::string english = EqChannelName(w, false);
  const std::string chinese = EqChannelName(w, true);
  std::string suggested;
  // Each byte that is not an ASCII letter or digit becomes one underscore, so "Out 1/2" would
  // suggest "Out_1_2_eq.txt".
  for (char c : english) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    suggested += plain ? c : '_';
  }
  const std::optional<FilterFileChooser::Target> target =
      chooser.ChooseExportFile(w.UiLanguage, suggested + "_eq.txt");
  if (!target) return;
  // The bands are read only after the dialog has returned, so the file holds the values current at
  // that moment.
  const std::vector<BandPositions> bands = ReadBands(w.model, channel);
  const std::string text =
      FormatFilterFile(target->format, ExportBands(bands), english + ", exported by Quelvox");
  const std::string name = std::filesystem::path(target->path).filename().string();
  // Only the bare file name goes into the messages. A failed write returns here, so the success
  // message below is never shown for it.
  if (!WriteFileAtomically(target->path, text)) {
    TellInBox(w, "无法写入 " + name + "，未保存任何内容。",
              "Cannot write " + name + ": nothing was saved.", "prompt");
    return;
  }
  const bool rew = target->format == FilterFormat::Rew;
  const std::string count = std::to_string(bands.size());
  TellInBox(w,
            "已将" + chinese + "的 " + count + " 个频段保存到 " + name + "（" +
                (rew ? "REW 滤波器设置" : "均衡器配置") + "）。",
            count + " bands of " + english + " saved to " + name + " (" +
                (rew ? "REW filter settings" : "equaliser configuration") + ").",
            "prompt");
}

// The handler keeps references, so the window and the chooser must both outlive the button's use
// of it.
void AttachEqExport(MainWindow& w, FilterFileChooser& chooser) {
  w.form.Get<GlassButton>(EqExportButtonName).OnClick = [&w, &chooser](GlassButton&) {
    ExportEq(w, chooser);
  };
}

}  // namespace qv
