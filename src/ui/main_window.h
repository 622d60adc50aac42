#pragma once
// MainWindow: the core that ties one device's Model and Link to the main window's form, the
// control map, the value display state, the EQ graph and the window's view state. Handlers take
// a MainWindow& and reach everything through it; nothing here is global, so a test or tool can
// hold several windows at once.
//
// Who owns what:
//   model     DeviceImage, ChannelValues, Scene, CurrentEqChannel
//   link      LinkState, NoSend, ModeNames, DeviceStatus, SendParam
//   values    CurrentEdit, LastGoodText, SuppressEvents, LastEditCode, LastEditValue
//   this      CurrentPage, PageKey, WindowShown, DrawnEditCode/Value, UiLanguage,
//             NonChineseLocale, RefreshInProgress, CurrentPassword
//
// Wiring order at the entry: TForm3, WindowLinkUi(form), Link(model, ui), MainWindow(...), then
// ui.Attach(window). Creating the MainWindow draws the empty graph grid; the first showing builds
// the control map (BuildMap).
#include <functional>
#include <string>

#include "eq/eq_graph.h"
#include "link/link.h"
#include "link/link_controller.h"
#include "link/link_ui.h"
#include "link/link_window.h"
#include "link/status_window.h"
#include "platform/controls.h"
#include "ui/control_map.h"
#include "ui/eq_edit.h"
#include "ui/form_main.h"
#include "ui/presets_file_state.h"
#include "ui/value_context.h"

namespace qv {

class UndoHistory;

// Label sizes estimated from the text: 7 pixels per character of the longest line, 13 per line.
// The Qt view supplies real font metrics.
class EstimatedLabelMetrics : public LabelMetrics {
 public:
  LabelSize InfoLabelSize(const std::string& text) const override;
};

class MainWindow {
 public:
  MainWindow(Model& model, Link& link, TForm3& form, Dialogs& dialogs, const LabelMetrics& metrics);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  Model& model;
  Link& link;
  TForm3& form;
  Dialogs& dialogs;

 private:
  // Views of this window for the value display, the graph and the EQ editing.
  class ValueView : public ValueHost {
   public:
    explicit ValueView(const MainWindow& w) : w_(w) {}
    Control* PrimaryControl(ParamCode code) const override { return w_.map.Primary(code); }
    int CurrentPage() const override { return w_.CurrentPage; }
    bool RefreshInProgress() const override { return w_.RefreshInProgress; }
    bool Chinese() const override { return w_.UiLanguage == 1; }

   private:
    const MainWindow& w_;
  };
  class GraphView : public GraphControls {
   public:
    explicit GraphView(const MainWindow& w) : w_(w) {}
    bool RefreshInProgress() const override { return w_.RefreshInProgress; }
    std::optional<std::string> EditText(ParamCode code) const override;

   private:
    const MainWindow& w_;
  };
  class EditView : public EqEditWindow {
   public:
    explicit EditView(MainWindow& w) : w_(w) {}
    int CurrentPage() const override { return w_.CurrentPage; }
    bool WindowShown() const override { return w_.WindowShown; }
    int UiLanguage() const override { return w_.UiLanguage; }
    bool NonChineseLocale() const override { return w_.NonChineseLocale == 1; }
    bool NoSend() const override { return w_.link.NoSendSet(); }
    void SetNoSend(bool on) override { w_.link.SetNoSend(on); }

   private:
    MainWindow& w_;
  };
  ValueView valueView_{*this};
  GraphView graphView_{*this};
  EditView editView_{*this};

 public:
  ControlMap map;
  ValueContext values;
  EqGraph graph;
  // The EQ editing: its selection and drag state (read by the edit tick) and its handlers,
  // attached to the form when the window is created.
  EqEditState eqEdit;
  EqEditor eqEditor{values, graph, editView_, eqEdit};

  // --- view state ---
  int CurrentPage = 0;  // 0 EQ page, 1 effect, 2 mixer, 3 system, 4 factory
  int PageKey = 0;      // CurrentEqChannel * 256 + Tag of the page button last chosen
  bool WindowShown = false;
  int DrawnEditCode = 0;  // the last change the edit tick redrew
  int DrawnEditValue = 0;
  int UiLanguage = 1;        // 1 Chinese (the design texts), any other value English
  int NonChineseLocale = 0;  // 1: questions are asked before changes
  bool RefreshInProgress = false;
  std::string CurrentPassword;  // the administrator password expected as the old one
  PresetFileState presetFiles;  // the preset file list of the system page
  UndoHistory* undo = nullptr;  // the undo history watching this window, if any
  // Run after each language switch (the link window follows the main window's language).
  std::function<void()> OnLanguageApplied;

  // The views above, for the EQ editing and anything else that takes them.
  EqEditWindow& EditWindow() { return editView_; }
  ValueHost& Host() { return valueView_; }

  // Builds the control map and with it the initial device image (first showing).
  void BuildMap();
  // Redraws the graph of channel (band: the curve to recompute, DrawAllCurves for all) and
  // brings Image1, the markers and the info label in line with it.
  void DrawEq(int band, int channel);
  // Copies the graph's markers and info label to their controls and repaints Image1.
  void SyncGraphControls();

  template <class T = Control>
  T& Get(const std::string& name) const {
    return form.Get<T>(name);
  }
};

}  // namespace qv
