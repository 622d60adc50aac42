/*
 * Takes a filter file through parsing and planning to a preview on the graph, and sends parameters
 * only when the preview is applied. ImportClick reads the file and hands its text to Preview,
 * which fills list_ and plan_ together; plan_ being set is what marks a preview as open. Apply and
 * Cancel both end in Close, which empties the two and gives the window its controls back. An
 * observer on the graph's controls closes the preview when the graph hides or is redrawn for
 * another channel.
 */
#include "ui/eq_import.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/bilingual_text.h"
#include "platform/controls_button.h"
#include "platform/controls_choice.h"
#include "platform/controls_container.h"
#include "platform/controls_text.h"
#include "ui/channel_refresh.h"
#include "ui/eq_edit.h"
#include "ui/main_window.h"
#include "ui/modes_dialogs.h"

namespace qv {

namespace {

constexpr const char* PageColumn = "CurvyPanel1";

std::string OneDecimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

std::string TwoDecimals(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

}  // namespace

// The caption holds the window's language, the Hint the other.
std::string EqChannelName(const MainWindow& w, bool chinese) {
  // The two flags are compared for equality: with UiLanguage 1, asking for Chinese gives the
  // Caption and asking for English the Hint. In any other language the choice is reversed.
  const Control& label = w.Get("EQFormLabel");
  return chinese == (w.UiLanguage == 1) ? label.Caption() : label.Hint();
}

// An invalid channel, or one without bands, comes back unchanged, so callers that index by the
// result must still check it. Otherwise the channel's first EQ code is passed through MirrorCode
// and the channel of the resulting code is returned.
int EqFileChannel(const MainWindow& w) {
  const int ch = w.model.CurrentEqChannel;
  if (!ValidChannel(ch) || BandCount[static_cast<std::size_t>(ch)] == 0) return ch;
  return ChannelOf(MirrorCode(w.model, MakeCode(ch, EqStart[static_cast<std::size_t>(ch)]), ch));
}

EqImport::EqImport(MainWindow& window, FilterFileChooser& chooser) : w_(window), chooser_(chooser) {
  w_.form.Get<GlassButton>(EqImportButtonName).OnClick = [this](GlassButton&) { ImportClick(); };
  w_.form.Get<GlassButton>(EqImportApplyName).OnClick = [this](GlassButton&) { Apply(); };
  w_.form.Get<GlassButton>(EqImportCancelName).OnClick = [this](GlassButton&) { Cancel(); };
  // The buttons belong to the graph: they show where it shows.
  Control& graph = w_.Get("EQAdvPanel");
  // The observer reports later changes only, so the starting visibility is copied here once.
  w_.Get(EqFilePanelName).SetVisible(graph.Visible());
  graph.AddObserver(&graphWatch_);
  w_.Get("Image1").AddObserver(&graphWatch_);
}

// Both controls hold a pointer to the member graphWatch_, so it must be taken off them before this
// object goes.
EqImport::~EqImport() {
  w_.Get("EQAdvPanel").RemoveObserver(&graphWatch_);
  w_.Get("Image1").RemoveObserver(&graphWatch_);
}

// One observer serves both controls. A Picture change is handled whichever control reports it,
// while a Visible change counts only for EQAdvPanel.
void EqImport::GraphWatch::ControlChanged(Control& control, Property what) {
  EqImport& o = owner_;
  if (what == Property::Picture) {  // the graph was drawn
    // Compared with the channel that was on the graph, not with plan_->channel, which may be the
    // group leader. Using the plan's channel would cancel the preview of a group member at the
    // next redraw.
    if (o.Previewing() && o.w_.model.CurrentEqChannel != o.previewChannel_) o.Cancel();
    return;
  }
  if (what != Property::Visible || control.Name() != "EQAdvPanel") return;
  o.w_.Get(EqFilePanelName).SetVisible(control.Visible());
  if (!control.Visible() && o.Previewing()) o.Cancel();
}

void EqImport::ImportClick() {
  if (Previewing()) return;
  // This lock is tested only here; Preview does not repeat it for callers that pass text directly.
  if (w_.model.CurrentEqChannel <= ChMusic && w_.model.Word(ManualModeCode) == 0) {
    TellInBox(w_, "自动模式下音乐 EQ 已锁定，请先切换到手动模式。",
              "The music EQ is locked in automatic mode: switch to manual mode first.", "prompt");
    return;
  }
  const std::optional<std::string> path = chooser_.ChooseFilterFile(w_.UiLanguage);
  if (!path) return;
  const std::string name = std::filesystem::path(*path).filename().string();
  std::ifstream in(*path, std::ios::binary);
  if (!in) {
    Refuse(name, {0, "the file cannot be read"});
    return;
  }
  // One byte more than the limit is requested: a file of exactly 1,048,576 bytes passes, while a
  // longer one fills the extra byte and is refused without reading the rest.
  std::string text(MaxFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends the read early, so gcount, not the stream state, gives the
  // real length.
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > MaxFileBytes) {
    Refuse(name, {0, "the file is larger than 1 MB: no filter list"});
    return;
  }
  Preview(name, text);
}

// An open preview is closed first, so it is gone even if the new text is then refused. The results
// stay in locals until both parsing and planning have succeeded, which keeps list_ and plan_
// either both set or both empty.
bool EqImport::Preview(const std::string& name, std::string_view text) {
  if (Previewing()) Close();
  const int channel = EqFileChannel(w_);
  FilterParse parsed = ParseFilterFile(text);
  if (!parsed.list) {
    Refuse(name, parsed.error);
    return false;
  }
  ImportResult planned = PlanImport(*parsed.list, channel, ReadBands(w_.model, channel));
  if (!planned.plan) {
    Refuse(name, planned.error);
    return false;
  }
  list_ = std::move(*parsed.list);
  plan_ = std::move(*planned.plan);
  // Set before the graph is touched, so that a redraw notice arriving during the next calls finds
  // the matching channel and does not cancel the new preview.
  previewChannel_ = w_.model.CurrentEqChannel;
  w_.graph.SetPreview(previewChannel_, plan_->requested, plan_->imported);
  w_.SyncGraphControls();
  ShowPanel(name);
  return true;
}

// A line number of 0 means the error concerns the whole file, and the "line N: " part is left out.
void EqImport::Refuse(const std::string& name, const FilterFileError& error) {
  const std::string where = error.line > 0 ? "line " + std::to_string(error.line) + ": " : "";
  const std::string whereZh = error.line > 0 ? "第 " + std::to_string(error.line) + " 行：" : "";
  TellInBox(w_, "无法导入 " + name + "：" + whereZh + error.message + "。未发送任何参数。",
            "Cannot import " + name + ": " + where + error.message + ". Nothing was sent.",
            "prompt");
}

// Needs list_ and plan_ to be set, as both are dereferenced without a test.
void EqImport::ShowPanel(const std::string& name) {
  const ImportPlan& p = *plan_;
  const std::size_t filters = list_->filters.size();
  const bool rew = list_->format == FilterFormat::Rew;
  const std::string count = std::to_string(filters);
  SetBilingualText(w_.Get(EqImportTitleName), w_.UiLanguage,
                   "Import preview: " + name + " (" +
                       (rew ? "REW filter settings" : "equaliser configuration") + ", " + count +
                       (filters == 1 ? " filter" : " filters") + ") into " +
                       EqChannelName(w_, false),
                   "导入预览：" + name + "（" + (rew ? "REW 滤波器设置" : "均衡器配置") + "，" +
                       count + " 个滤波器）→ " + EqChannelName(w_, true));
  const std::string diff = TwoDecimals(p.largestDifferenceDb);
  const std::string at = OneDecimal(p.differenceAtHz);
  const std::string snaps = std::to_string(p.snaps.size());
  SetBilingualText(
      w_.Get(EqImportDifferenceName), w_.UiLanguage,
      (p.snaps.empty() ? std::string("No value snapped")
                       : snaps + (p.snaps.size() == 1 ? " value" : " values") +
                             " snapped to the device's steps") +
          "; largest difference from the file's curve, 20 Hz to 20 kHz: " + diff + " dB at " + at +
          " Hz",
      (p.snaps.empty() ? std::string("所有数值均无需调整") : snaps + " 个数值已调整为设备的步进") +
          "；与文件曲线的最大差值（20 Hz 至 20 kHz）：" + diff + " dB，位于 " + at + " Hz");
  // The snaps and remarks as the EQ engine words them (the command-line tool prints the same).
  std::vector<std::string> lines = p.snaps;
  for (const std::string& r : p.remarks) lines.push_back(r);
  for (const std::string& n : list_->notes) lines.push_back("# " + n);
  w_.form.Get<ListBox>(EqImportListName).SetItems(std::move(lines));

  // While the preview shows, the channel stays the one previewed.
  Control& pages = w_.Get(PageColumn);
  // Remembered so that Close restores the earlier state instead of always enabling the pages.
  // Preview closes an old preview first, so the value saved is never the false set by the next
  // line.
  pagesWereEnabled_ = pages.Enabled();
  pages.SetEnabled(false);
  w_.Get(EqFilePanelName).SetEnabled(false);
  w_.Get(EqImportPanelName).SetVisible(true);
}

void EqImport::Apply() {
  if (!Previewing()) return;
  const int channel = plan_->channel;
  // Planned again against the bands as they are now (an undo or a download may have changed the
  // bands the file leaves out), so that only real changes are sent.
  const std::vector<BandPositions> now = ReadBands(w_.model, channel);
  // Planning and the copy of the channel must come before Close, which destroys list_ and plan_.
  // The new plan is a local and survives it.
  ImportResult again = PlanImport(*list_, channel, now);
  Close();
  if (!again.plan) return;
  for (std::size_t b = 0; b < now.size(); ++b) {
    const BandPositions& from = now[b];
    const BandPositions& to = again.plan->bands[b];
    // Both arrays must keep the field order that BandFieldCode expects, since f indexes the two
    // and also selects the code. A band whose gain alone differs sends one parameter.
    const int was[] = {from.mode, from.frequency, from.gain, from.q, from.shelfQ};
    const int want[] = {to.mode, to.frequency, to.gain, to.q, to.shelfQ};
    for (int f = 0; f < BandFields; ++f) {
      if (was[f] != want[f])
        w_.link.SendParam(BandFieldCode(channel, static_cast<int>(b), f), want[f]);
    }
  }
  RefreshChannel(w_, w_.model.CurrentEqChannel);
}

void EqImport::Cancel() {
  if (!Previewing()) return;
  Close();
}

// plan_ is emptied first, so redraw notices caused by the calls below see no preview and cannot
// lead back here through Cancel.
void EqImport::Close() {
  plan_.reset();
  list_.reset();
  w_.graph.ClearPreview();
  w_.SyncGraphControls();
  w_.Get(EqImportPanelName).SetVisible(false);
  w_.Get(EqFilePanelName).SetEnabled(true);
  w_.Get(PageColumn).SetEnabled(pagesWereEnabled_);
}

}  // namespace qv
