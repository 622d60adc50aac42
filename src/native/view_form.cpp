/*
 * Mirrors a tree of controls as Qt widgets and actions, keeping an entry for each control it
 * handles. Construction walks the form's controls in order: a control under a tab sheet that is
 * not open gets only a pending entry, while the others go through Create, which builds, names and
 * wires the widget, and then through ApplyInitial. The sheets recorded in openSheets_ decide what
 * may be built, so opening or revealing a sheet adds to that set and reruns the same walk. Parents
 * must come before their children, because a child takes its host widget from its parent's entry.
 */
#include "native/view_form.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "native/view_input.h"
#include "native/view_meter.h"
#include "native/view_stamp_style.h"
#include "native/view_style.h"
#include "native/view_widgets.h"
#include "platform/controls_container.h"

namespace qv {

namespace {

QLabel* Aligned(QLabel* l, Qt::Alignment align) {
  // Plain text keeps QLabel from guessing: by default it would render a caption that looks like
  // HTML as rich text.
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(align);
  return l;
}

QLabel* MakeLabel(QWidget* parent, Qt::Alignment align) {
  return Aligned(new QLabel(parent), align);
}

}  // namespace

// input_ is built while entries_ and the other maps, declared after it, do not exist yet, so the
// ViewInput constructor must not look anything up in the view. Observing starts only after the
// first walk and the title have read the form's state.
FormView::FormView(Form& form)
    : form_(form),
      stamps_(std::make_unique<StampStyle>()),
      window_(std::make_unique<FormWindow>()),
      input_(std::make_unique<ViewInput>(*this)) {
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Ties the window to the layout's size hint, so resizing client_ resizes the window too.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  client_ = new QWidget(window_.get());
  client_->setObjectName(QStringLiteral("qvClient"));
  layout->addWidget(client_);
  window_->setObjectName(QString::fromStdString(form.Name()));
  window_->OnCloseRequest = [this](bool& accept) { CloseRequested(accept); };

  CreateReady();
  FitClient();
  window_->setWindowTitle(QString::fromStdString(form.Caption()));
  form.AddObserver(this);
  if (form.Visible()) window_->show();
}

FormView::~FormView() {
  form_.RemoveObserver(this);
  // The input object goes first: its connections and event filters die with it, so tearing the
  // widgets down reports nothing to the controls.
  input_.reset();
  // Deletes the widgets and actions, which are the window's descendants. entries_ and byWidget_
  // hold plain pointers to them and must not be used after this.
  window_.reset();
}

QWidget* FormView::Window() const { return window_.get(); }

FormView::Entry* FormView::Find(const Control& control) {
  auto it = entries_.find(&control);
  return it == entries_.end() ? nullptr : &it->second;
}

const FormView::Entry* FormView::Find(const Control& control) const {
  auto it = entries_.find(&control);
  return it == entries_.end() ? nullptr : &it->second;
}

// Const, yet it may build widgets, so WidgetCount can rise after a call.
QWidget* FormView::WidgetOf(const Control& control) const {
  const Entry* e = Find(control);
  if (e && e->pending) {
    // Asking for a widget of a page not shown yet makes that page's widgets.
    const_cast<FormView*>(this)->Reveal(control);
    e = Find(control);
  }
  return e ? e->widget : nullptr;
}

QWidget* FormView::WidgetOf(const std::string& name) const {
  const Control* c = form_.Find(name);
  return c ? WidgetOf(*c) : nullptr;
}

QAction* FormView::ActionOf(const Control& control) const {
  const Entry* e = Find(control);
  return e ? e->action : nullptr;
}

Control* FormView::ControlOf(const QWidget* widget) const {
  auto it = byWidget_.find(widget);
  return it == byWidget_.end() ? nullptr : it->second;
}

// The painter is kept in the control's entry, so the form must already have a control of this
// name; otherwise the call does nothing. A pending entry is enough.
void FormView::SetPainter(const std::string& imageName, Painter painter) {
  Control* c = form_.Find(imageName);
  Entry* e = c ? Find(*c) : nullptr;
  if (!e) return;
  e->painter = std::move(painter);  // for a widget made later
  if (auto* surface = dynamic_cast<PaintedSurface*>(e->widget)) {
    surface->painter = e->painter;
    surface->update();
  }
}

// Kept by name, so it can be set before the control or its widget exists; Create picks it up
// later.
void FormView::SetFont(const std::string& name, const QFont& font) {
  fonts_[name] = font;
  const Control* c = form_.Find(name);
  if (const Entry* e = c ? Find(*c) : nullptr; e && e->widget) e->widget->setFont(font);
}

// Remembered by name like a font. It acts on labels, value panes and panels, which are all
// QLabels; for other widgets the stored value has no effect.
void FormView::SetAlignment(const std::string& name, Qt::Alignment alignment) {
  alignments_[name] = alignment;
  const Control* c = form_.Find(name);
  if (const Entry* e = c ? Find(*c) : nullptr; e && e->widget)
    if (auto* l = qobject_cast<QLabel*>(e->widget)) l->setAlignment(alignment);
}

// Looks widgets up with Find rather than WidgetOf, so setting a hook does not force waiting pages
// to be built. An empty hook turns the reports off.
void FormView::OnWidgetMade(std::function<void(const Control&, QWidget&)> hook) {
  widgetMade_ = std::move(hook);
  if (!widgetMade_) return;
  for (Control* c : form_.Controls()) {
    if (const Entry* e = Find(*c); e && e->widget) widgetMade_(*c, *e->widget);
  }
}

int FormView::WidgetCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [](const auto& e) { return e.second.widget != nullptr; }));
}

void FormView::SetClientSize(QSize size) {
  fixedClient_ = true;
  client_->setFixedSize(size);
}

// A parent without a widget, such as a menu item, or without an entry yet falls back to the client
// area.
QWidget* FormView::HostFor(const Control* parent) const {
  if (!parent) return client_;
  const Entry* e = Find(*parent);
  return e && e->childHost ? e->childHost : client_;
}

// Not a pure test: on a false result it records the active sheets above as open. With an active
// outer sheet and an inactive inner one, it returns true at the inner sheet and records neither.
// The walk starts at the parent, so a tab sheet never waits for itself and its empty page exists
// from the start.
bool FormView::Waits(const Control& control) {
  std::vector<const Control*> active;
  for (const Control* p = control.Parent(); p; p = p->Parent()) {
    if (p->Class() != ControlClass::TabSheet || openSheets_.count(p)) continue;
    const auto* pages = dynamic_cast<const PageControl*>(p->Parent());
    if (!pages || pages->ActivePage() != p) return true;
    active.push_back(p);
  }
  // Every sheet above is shown: their widgets stay once made.
  openSheets_.insert(active.begin(), active.end());
  return false;
}

void FormView::CreateReady() {
  std::vector<Control*> made;
  for (Control* c : form_.Controls()) {
    if (const Entry* e = Find(*c); e && !e->pending) continue;
    if (Waits(*c)) {
      // The pending entry lets WidgetOf tell a waiting control from an unknown one, and gives
      // SetPainter a place to store its painter.
      Entry& e = entries_[c];
      e.control = c;
      e.pending = true;
      continue;
    }
    // Create clears pending, so a nested CreateReady started from ApplyInitial skips the controls
    // already made here.
    Create(*c);
    made.push_back(c);
  }
  // Applying a page control's active page may open a sheet and make its widgets in turn.
  for (Control* c : made) ApplyInitial(*c);
  if (widgetMade_) {
    for (Control* c : made) {
      if (const Entry* e = Find(*c); e && e->widget) widgetMade_(*c, *e->widget);
    }
  }
}

void FormView::OpenSheet(const Control& sheet) {
  // The insert succeeds only the first time, so returning to a sheet costs no new walk.
  if (openSheets_.insert(&sheet).second) CreateReady();
}

// Opens every sheet above the control, active or not, so that Waits lets it through, along with
// the other controls on those sheets that have no unopened sheet between.
void FormView::Reveal(const Control& control) {
  for (const Control* p = control.Parent(); p; p = p->Parent()) {
    if (p->Class() == ControlClass::TabSheet) openSheets_.insert(p);
  }
  CreateReady();
}

void FormView::Create(Control& control) {
  Entry& entry = entries_[&control];
  entry.control = &control;
  // Cleared before the timer and menu item exits, so those are not handled again by a later walk.
  entry.pending = false;
  if (control.Class() == ControlClass::Timer) return;
  if (control.Class() == ControlClass::MenuItem) {
    CreateAction(control, entry);
    return;
  }
  QWidget* w = CreateWidget(control, HostFor(control.Parent()), entry);
  entry.widget = w;
  // Children go straight into the widget unless CreateWidget chose another host, as it does with a
  // scroll box's content.
  if (!entry.childHost) entry.childHost = w;
  const std::string& name = control.Name();
  w->setObjectName(name.empty() ? QStringLiteral("qvAnonymous%1").arg(++anonymous_)
                                : QString::fromStdString(name));
  // A widget that takes the whole style sheet gets it before its children exist: they are made
  // under it rather than restyled.
  if (TakesWholeSheet(*w)) w->setStyleSheet(WindowStyleSheet());
  // Without tracking, Qt sends move events only while a mouse button is held.
  w->setMouseTracking(true);
  if (auto f = fonts_.find(name); f != fonts_.end()) w->setFont(f->second);
  if (entry.painter) {
    if (auto* surface = dynamic_cast<PaintedSurface*>(w)) surface->painter = entry.painter;
  }
  byWidget_[w] = &control;
  input_->Wire(control, w, nullptr);
}

QWidget* FormView::CreateWidget(Control& control, QWidget* parent, Entry& entry) {
  const auto aligned = [&](Qt::Alignment fallback) {
    auto a = alignments_.find(control.Name());
    return a == alignments_.end() ? fallback : a->second;
  };
  switch (control.Class()) {
    case ControlClass::Label:
      return MakeLabel(parent, aligned(Qt::AlignLeft | Qt::AlignVCenter));
    case ControlClass::ValuePane:
      return Aligned(new ValuePaneLabel(parent), aligned(Qt::AlignCenter));
    case ControlClass::Panel:
      return Aligned(new PanelLabel(parent), aligned(Qt::AlignCenter));
    case ControlClass::Edit:
      return new QLineEdit(parent);
    case ControlClass::ComboBox: {
      auto* box = new SheetListComboBox(parent);
      box->setEditable(false);
      // Focus comes by click or Tab but not by turning the wheel over the box.
      box->setFocusPolicy(Qt::StrongFocus);
      return box;
    }
    case ControlClass::TrackBar: {
      auto* slider = new QSlider(Qt::Horizontal, parent);
      slider->setFocusPolicy(Qt::StrongFocus);
      return slider;
    }
    case ControlClass::CheckBox:
      return new QCheckBox(parent);
    case ControlClass::RadioButton: {
      auto* radio = new QRadioButton(parent);
      radio->setAutoExclusive(false);  // the control unchecks its siblings
      return radio;
    }
    case ControlClass::GlassButton: {
      auto* button = new QPushButton(parent);
      button->setCheckable(true);  // shows Down
      return button;
    }
    case ControlClass::BitmapButton:
    case ControlClass::PushButton:
      return new QPushButton(parent);
    case ControlClass::GroupBox:
      return new QGroupBox(parent);
    case ControlClass::PageControl: {
      auto* stack = new QStackedWidget(parent);
      entry.childHost = stack;
      return stack;
    }
    case ControlClass::TabSheet: {
      auto* page = new QWidget();
      if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
        // The stack takes ownership of the page and appends it, so page indexes follow the order
        // in which the sheets are made.
        stack->addWidget(page);
      } else {
        page->setParent(parent);
      }
      return page;
    }
    case ControlClass::ScrollBox: {
      auto* area = new QScrollArea(parent);
      auto* content = new QWidget();
      content->setObjectName(QStringLiteral("qvScrollContent"));
      area->setWidget(content);
      // The content keeps its own size instead of following the viewport; FitScrollContent has to
      // set it.
      area->setWidgetResizable(false);
      area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      entry.childHost = content;
      return area;
    }
    case ControlClass::Image:
      return new PaintedSurface(parent);
    case ControlClass::ListBox:
    case ControlClass::FileList: {
      auto* list = new QListWidget(parent);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      return list;
    }
    case ControlClass::Memo: {
      auto* memo = new QPlainTextEdit(parent);
      memo->setReadOnly(true);
      memo->setLineWrapMode(QPlainTextEdit::NoWrap);
      return memo;
    }
    case ControlClass::KeyValueGrid: {
      auto* table = new QTableWidget(parent);
      table->setColumnCount(2);
      table->setEditTriggers(QAbstractItemView::NoEditTriggers);
      table->setSelectionBehavior(QAbstractItemView::SelectRows);
      table->setSelectionMode(QAbstractItemView::SingleSelection);
      table->verticalHeader()->setVisible(false);
      table->horizontalHeader()->setStretchLastSection(true);
      table->setAlternatingRowColors(true);
      return table;
    }
    case ControlClass::ProgressBar:
      return new SegmentedMeter(parent);
    case ControlClass::MenuItem:
    case ControlClass::Timer:
      break;
  }
  // Create handles menu items and timers before this call. A control class without a case above
  // also ends up here as a plain widget.
  return new QWidget(parent);
}

// An item without a parent action goes into the menu bar; any other goes into its parent's menu,
// made when the first child arrives. A parent must therefore have its action first, or the child
// lands in the bar.
void FormView::CreateAction(Control& control, Entry& entry) {
  auto* action = new QAction(window_.get());
  entry.action = action;
  Entry* parent = control.Parent() ? Find(*control.Parent()) : nullptr;
  if (parent && parent->action) {
    QMenu* menu = parent->action->menu();
    if (!menu) {
      // QAction does not own the menu set on it, so the window is its parent and deletes it.
      menu = new QMenu(window_.get());
      parent->action->setMenu(menu);
    }
    menu->addAction(action);
  } else {
    if (!menuBar_) {
      menuBar_ = new QMenuBar(window_.get());
      window_->layout()->setMenuBar(menuBar_);
    }
    menuBar_->addAction(action);
  }
  input_->Wire(control, nullptr, action);
}

// Does for one control what CreateReady does for many, in the same order: the hook runs after
// ApplyInitial and sees the widget in its control's state.
void FormView::ControlAdded(Control& control) {
  if (Waits(control)) {
    Entry& e = entries_[&control];
    e.control = &control;
    e.pending = true;
    return;
  }
  Create(control);
  ApplyInitial(control);
  if (const Entry* e = Find(control); widgetMade_ && e && e->widget)
    widgetMade_(control, *e->widget);
}

// Takes the furthest right and bottom edges of the top-level controls: one at left 10, width 100
// and one at left 50, width 80 give a width of 130. Starting from 1 keeps an empty form at 1 by 1.
// Top-level controls never wait, so WidgetOf builds no page here.
void FormView::FitClient() {
  if (fixedClient_) return;
  int right = 1, bottom = 1;
  for (const Control* c : form_.Controls()) {
    if (c->Parent() || !WidgetOf(*c)) continue;
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  client_->setFixedSize(right, bottom);
}

// Measures the controls, not their widgets, so children still waiting for a page count as well. An
// empty box gets a 0 by 0 content.
void FormView::FitScrollContent(const Control& scrollBox) {
  const Entry* e = Find(scrollBox);
  if (!e || !e->childHost) return;
  int right = 0, bottom = 0;
  for (const Control* c : scrollBox.Children()) {
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  e->childHost->resize(right, bottom);
}

// OnClosed runs while the window is still inside its close request, so a handler must not delete
// the view directly.
void FormView::CloseRequested(bool& accept) {
  const CloseAction action = form_.UserClose();
  accept = action != CloseAction::None;
  if (accept && OnClosed) OnClosed(action);
}

}  // namespace qv
