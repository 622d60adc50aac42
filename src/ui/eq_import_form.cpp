// The filter file buttons below the page buttons, and the import preview panel that lies over
// the band editors while a file is previewed.
#include "platform/controls_choice.h"
#include "ui/eq_import.h"
#include "ui/form_build.h"
#include "ui/form_main.h"

namespace qv {

void BuildEqImportControls(Form& form) {
  FormBuilder b(form);
  Panel& files = b.Frame(nullptr, EqFilePanelName, {1140, 550, 140, 86});
  b.Title(&files, 8, 4, 124, "滤波器文件", "Filter file");
  b.Button(&files, EqImportButtonName, {8, 26, 124, 24}, "导入…", "Import…");
  b.Button(&files, EqExportButtonName, {8, 54, 124, 24}, "导出…", "Export…");

  Panel& panel = b.Frame(nullptr, EqImportPanelName, {1, 316, 1137, 140});
  panel.SetVisible(false);
  b.Status(&panel, EqImportTitleName, {8, 4, 700, 18}, "").SetFontColour(HeadingColour);
  b.Status(&panel, EqImportDifferenceName, {8, 24, 700, 16}, "");
  // The curves' colours on the graph.
  b.Text(&panel, "EqImportFileKey", {720, 4, 130, 16}, "┄ 文件曲线", "┄ File's curve")
      .SetFontColour({255, 255, 255});
  b.Text(&panel, "EqImportNewKey", {855, 4, 130, 16}, "━ 导入后", "━ Imported")
      .SetFontColour({0, 220, 255});
  b.Text(&panel, "EqImportNowKey", {990, 4, 130, 16}, "━ 当前", "━ Now")
      .SetFontColour({255, 102, 0});
  form.Add<ListBox>(EqImportListName, &panel).SetBounds(8, 44, 880, 88);
  b.Button(&panel, EqImportApplyName, {900, 60, 106, 26}, "应用", "Apply");
  b.Button(&panel, EqImportCancelName, {1016, 60, 106, 26}, "取消", "Cancel");
}

}  // namespace qv
