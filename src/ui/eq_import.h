#pragma once
// A filter file from a room-measurement program or a system-wide equaliser taken into the EQ of
// the channel on the graph, previewed before anything is sent: the Import button asks for a
// file, reads it and plans the bands (every value snapped to the device's steps); the graph then
// shows the file's curve and the imported one over the channel's own, and a panel lists the
// snaps, the remarks and the largest difference. Apply sends the bands that change through the
// send path, as one user action (so one undo step); Cancel leaves the device and the stores as
// they were. A file that cannot be read, or a line that cannot be imported, is said in a box
// naming the line, and nothing is previewed or sent.
#include <optional>
#include <string>
#include <string_view>

#include "eq/filter_file.h"
#include "eq/filter_import.h"
#include "platform/form.h"

namespace qv {

class MainWindow;

// Names of the controls of the filter file buttons and of the preview panel.
inline constexpr const char* EqFilePanelName = "EqFilePanel";
inline constexpr const char* EqImportButtonName = "EqImportBtn";
inline constexpr const char* EqExportButtonName = "EqExportBtn";
inline constexpr const char* EqImportPanelName = "EqImportPanel";
inline constexpr const char* EqImportTitleName = "EqImportTitle";
inline constexpr const char* EqImportDifferenceName = "EqImportDiffLabel";
inline constexpr const char* EqImportListName = "EqImportList";  // snaps, remarks, notes
inline constexpr const char* EqImportApplyName = "EqImportApplyBtn";
inline constexpr const char* EqImportCancelName = "EqImportCancelBtn";

// The button column below the page buttons and the preview panel over the band editors, hidden
// until a preview is shown. Part of the main window's form.
void BuildEqImportControls(Form& form);

// Picks the file to import, or the file and format to export to; the window asks with file
// dialogs, tests answer from a script. language: the window's (1 Chinese). Nothing when the user
// cancelled.
class FilterFileChooser {
 public:
  virtual ~FilterFileChooser() = default;
  virtual std::optional<std::string> ChooseFilterFile(int language) = 0;
  struct Target {
    std::string path;
    FilterFormat format = FilterFormat::Rew;
  };
  virtual std::optional<Target> ChooseExportFile(int language, const std::string& suggested) = 0;
};

// The Export button: the bands of the channel on the graph written to a file in the format
// chosen (bypassed bands as disabled filters), so that importing it again is exact. Says in a box
// where they went, or that the file could not be written.
void ExportEq(MainWindow& window, FilterFileChooser& chooser);
void AttachEqExport(MainWindow& window, FilterFileChooser& chooser);

// The channel whose bands the graph's editors change (an output's group leader), and its name as
// the channel caption shows it in English or in Chinese.
int EqFileChannel(const MainWindow& window);
std::string EqChannelName(const MainWindow& window, bool chinese);

class EqImport {
 public:
  // Files larger than this are refused unread: a filter list is a few kilobytes.
  static constexpr std::size_t MaxFileBytes = 1 << 20;

  // Wires the Import, Apply and Cancel buttons of the window's form.
  EqImport(MainWindow& window, FilterFileChooser& chooser);
  ~EqImport();
  EqImport(const EqImport&) = delete;
  EqImport& operator=(const EqImport&) = delete;

  // The Import button: asks for a file and previews it.
  void ImportClick();
  // Previews the content of a file named name into the channel on the graph. False, with a box
  // saying why, when it cannot be imported.
  bool Preview(const std::string& name, std::string_view text);
  // Sends the previewed bands and closes the preview.
  void Apply();
  // Closes the preview; nothing is sent or stored.
  void Cancel();

  bool Previewing() const { return plan_.has_value(); }
  // The plan shown, while previewing.
  const ImportPlan* Plan() const { return plan_ ? &*plan_ : nullptr; }

 private:
  void Refuse(const std::string& name, const FilterFileError& error);
  void ShowPanel(const std::string& name);
  void Close();

  // Shows the filter file buttons with the graph, and closes the preview when the graph hides or
  // shows another channel (a scene switch moves the music EQ to the other scene's channel).
  class GraphWatch : public ControlObserver {
   public:
    explicit GraphWatch(EqImport& owner) : owner_(owner) {}
    void ControlChanged(Control& control, Property what) override;

   private:
    EqImport& owner_;
  };

  MainWindow& w_;
  FilterFileChooser& chooser_;
  GraphWatch graphWatch_{*this};
  std::optional<FilterList> list_;
  std::optional<ImportPlan> plan_;
  int previewChannel_ = 0;  // the channel on the graph when the preview was made
  bool pagesWereEnabled_ = true;
};

}  // namespace qv
