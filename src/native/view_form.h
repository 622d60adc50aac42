#pragma once
// The Qt rendering of one headless form: a top-level window with one widget per control, placed
// by the controls' bounds (absolute geometry) and parented as the controls are. The view observes
// the form and applies every change to its widget with the widget's signals blocked; the user's
// actions on the widgets come back as the controls' User* calls (see view_input.cpp).
//
// Widgets by control class: label QLabel; value pane a framed QLabel; edit QLineEdit; combo box
// QComboBox; track bar QSlider (vertical when taller than wide, maximum at the top); check box
// QCheckBox; radio button QRadioButton (the control does the grouping); glass button a checkable
// QPushButton showing Down; bitmap and push buttons QPushButton (a face other than Up as the
// widget's own style sheet); group box QGroupBox; panel a QLabel that paints its back colour and
// border; page control QStackedWidget (no tabs: only
// the program switches pages); tab sheet QWidget; scroll box QScrollArea; image a surface painted
// by a callback; list box and file list QListWidget; memo QPlainTextEdit; key/value grid
// QTableWidget; progress bar the segmented meter; menu item QAction (in a menu bar or its parent's
// menu); timer nothing.
//
// A control's font colour of black stands for the theme's text colour (black text would vanish on
// the dark look); any other colour is shown as it is. No back colour means the theme's.
//
// The widgets of a tab sheet that is not its page control's active page are made when the sheet
// first becomes active, or when one of them is asked for (WidgetOf); until then the controls
// change alone and their widgets start from the controls' state. A new widget gets only what
// differs from a new widget's defaults.
//
// The form must outlive its view.
#include <QFont>
#include <QSize>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/form.h"

class QAction;
class QMenuBar;
class QPainter;
class QWidget;

namespace qv {

class FormWindow;
class StampStyle;
class ViewInput;

class FormView : public FormObserver {
 public:
  using Painter = std::function<void(QPainter&, QSize)>;

  explicit FormView(Form& form);
  ~FormView() override;
  FormView(const FormView&) = delete;
  FormView& operator=(const FormView&) = delete;

  Form& ViewedForm() const { return form_; }
  // The top-level window.
  QWidget* Window() const;
  // The widget of a control (nullptr for timers and menu items, and for unknown names); a widget
  // of a page not shown yet is made (with the rest of its page) when asked for.
  QWidget* WidgetOf(const Control& control) const;
  QWidget* WidgetOf(const std::string& name) const;
  QAction* ActionOf(const Control& control) const;
  // The control a widget renders, nullptr for none.
  Control* ControlOf(const QWidget* widget) const;

  // How an image control is painted (its own pixels, origin top left); Invalidate repaints it.
  void SetPainter(const std::string& imageName, Painter painter);
  // A face for one control's text (the few controls with a font of their own).
  void SetFont(const std::string& name, const QFont& font);
  // Alignment of a label's or pane's text (labels: left and vertically centred by default).
  void SetAlignment(const std::string& name, Qt::Alignment alignment);
  // The size of the window's client area; by default it grows to hold every top-level control.
  void SetClientSize(QSize size);
  // Runs for every widget now and for each one made later (pages made when first shown).
  void OnWidgetMade(std::function<void(const Control&, QWidget&)> hook);
  // How many controls have their widget (the others wait for their page).
  int WidgetCount() const;

  // After a close request the form did not refuse (the window is hidden by then).
  std::function<void(CloseAction)> OnClosed;

  // FormObserver
  void ControlChanged(Control& control, Property what) override;
  void FormChanged(Form& form, FormProperty what) override;
  void ControlAdded(Control& control) override;

 private:
  friend class ViewInput;
  struct Entry {
    Control* control = nullptr;
    QWidget* widget = nullptr;     // nullptr for timers and menu items
    QWidget* childHost = nullptr;  // where the control's children go
    QAction* action = nullptr;     // menu items
    bool pending = false;          // waits for its page to be shown
    Painter painter;
  };

  // Makes the widgets of every control whose page is shown or was shown once, and brings them to
  // their controls' state.
  void CreateReady();
  // The control waits: a tab sheet above it is neither active nor opened before.
  bool Waits(const Control& control);
  void OpenSheet(const Control& sheet);
  void Reveal(const Control& control);
  void Create(Control& control);
  QWidget* CreateWidget(Control& control, QWidget* parent, Entry& entry);
  void CreateAction(Control& control, Entry& entry);
  QWidget* HostFor(const Control* parent) const;
  void ApplyInitial(Control& control);
  void Apply(Control& control, Property what);
  void ApplyStyle(const Entry& entry);
  void ApplyBounds(const Entry& entry);
  // The font a widget has without the style sheet's rules.
  QFont BaseFont(const Entry& entry) const;
  void FitScrollContent(const Control& scrollBox);
  void FitClient();
  Entry* Find(const Control& control);
  const Entry* Find(const Control& control) const;
  void CloseRequested(bool& accept);
  // Brings a widget back to its control's state after a user action the control may have refused.
  void Resync(Control& control);

  Form& form_;
  std::unique_ptr<StampStyle> stamps_;  // outlives the widgets drawn through it
  std::unique_ptr<FormWindow> window_;
  QWidget* client_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  std::unique_ptr<ViewInput> input_;
  std::unordered_map<const Control*, Entry> entries_;
  std::unordered_map<const QWidget*, Control*> byWidget_;
  std::unordered_map<std::string, QFont> fonts_;
  std::unordered_map<std::string, Qt::Alignment> alignments_;
  std::unordered_set<const Control*> openSheets_;
  std::function<void(const Control&, QWidget&)> widgetMade_;
  bool fixedClient_ = false;
  int anonymous_ = 0;
};

}  // namespace qv
