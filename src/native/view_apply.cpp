// Keeping the widgets in step with their controls. Every change is applied with the widget's
// signals blocked, so that nothing the program does comes back as a user action.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>

#include "native/view_form.h"
#include "native/view_meter.h"
#include "native/view_stamp_style.h"
#include "native/view_style.h"
#include "native/view_widgets.h"
#include "platform/controls_button.h"
#include "platform/controls_choice.h"
#include "platform/controls_container.h"
#include "platform/controls_data.h"
#include "platform/controls_text.h"
#include "service/qt_string.h"

namespace qv {

namespace {

QString Css(Rgb c) { return QStringLiteral("rgb(%1, %2, %3)").arg(c.r).arg(c.g).arg(c.b); }
QColor Colour(Rgb c) { return QColor(c.r, c.g, c.b); }

ButtonFace FaceOf(const Control& c) {
  if (const auto* b = dynamic_cast<const BitmapButton*>(&c)) return b->Face();
  if (const auto* p = dynamic_cast<const PushButton*>(&c)) return p->Face();
  if (const auto* g = dynamic_cast<const GlassButton*>(&c)) return g->Face();
  return ButtonFace::Up;
}

constexpr int CompactButtonHeight = 20;

// Buttons lower than the usual text line get a smaller face.
int ButtonPixels(const Control& c) {
  // A height of 18 gives 18 - 5 = 13 pixels, and a height of 12 would give 7 but is held at 9.
  // From 20 up, ViewFontPixels applies.
  return c.Height() < CompactButtonHeight ? std::max(9, c.Height() - 5) : ViewFontPixels;
}

const char* FaceName(ButtonFace f) {
  switch (f) {
    case ButtonFace::Up:
      return "up";
    case ButtonFace::Down:
      return "down";
    case ButtonFace::StayDown:
      return "staydown";
    case ButtonFace::Disabled:
      return "disabled";
  }
  return "up";
}

QStringList ToList(const std::vector<std::string>& items) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& s : items) out << Q(s);
  return out;
}

// Replaces the whole list, then sets the row, because clearing drops the current one. An index
// outside the items, such as -1, leaves no row current.
void SetListItems(QListWidget* list, const std::vector<std::string>& items, int index) {
  list->clear();
  list->addItems(ToList(items));
  list->setCurrentRow(index);
}

// The debug memo grows a line at a time, up to thousands of lines: the lines added since the view
// last looked are appended and the ones the memo has trimmed removed, without reading back or
// rewriting the rest. Anything else (a new set of lines) replaces the whole text.
void SetLines(QPlainTextEdit* view, const Memo& memo) {
  QTextDocument* doc = view->document();
  const std::vector<std::string>& lines = memo.Lines();
  // What the view showed last is kept on the widget as dynamic properties. On the first call they
  // are unset: the revision is invalid and both counts read as 0, which leads to the full rewrite
  // below.
  const QVariant revision = view->property("qvMemoRevision");
  const std::uint64_t seen = view->property("qvMemoAppended").toULongLong();
  const std::uint64_t shown = view->property("qvMemoLines").toULongLong();
  const std::uint64_t fresh = memo.Appended() - seen;
  // Appending works only while the revision is the one last shown and the new lines are all still
  // in the memo. If 50 lines were added but the memo now holds 30, some were trimmed before the
  // view saw them, so the text is rewritten. The >= check also rules out a fresh count that
  // wrapped below zero.
  if (revision.isValid() && revision.toULongLong() == memo.Revision() && memo.Appended() >= seen &&
      fresh <= lines.size()) {
    QTextCursor end(doc);
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    // An empty document already has one empty block, so the first line goes into it; otherwise the
    // text would begin with a blank line.
    bool first = shown == 0;
    for (std::size_t i = lines.size() - fresh; i < lines.size(); ++i) {
      if (!first) end.insertBlock();
      first = false;
      end.insertText(Q(lines[i]));
    }
    end.endEditBlock();
    const std::uint64_t now = shown + fresh;
    // With 1000 lines shown, 3 fresh ones and a memo that still holds 1000, the document reaches
    // 1003 blocks and the first 3 are removed. The selection ends at the start of a later block,
    // so the line breaks go too.
    if (now > lines.size()) {
      QTextCursor start(doc);
      start.movePosition(QTextCursor::Start);
      start.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor,
                         static_cast<int>(now - lines.size()));
      start.removeSelectedText();
    }
  } else {
    QStringList all = ToList(lines);
    view->setPlainText(all.join(QChar('\n')));
  }
  view->setProperty("qvMemoRevision", QVariant::fromValue<qulonglong>(memo.Revision()));
  view->setProperty("qvMemoAppended", QVariant::fromValue<qulonglong>(memo.Appended()));
  view->setProperty("qvMemoLines", QVariant::fromValue<qulonglong>(lines.size()));
  view->moveCursor(QTextCursor::End);
}

// The table owns its items and deletes the ones replaced here. The row count is set first, so that
// each item has a row to go into.
void SetRows(QTableWidget* table, const KeyValueGrid& grid) {
  table->setHorizontalHeaderLabels({Q(grid.KeyTitle()), Q(grid.ValueTitle())});
  const auto& rows = grid.Rows();
  table->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    table->setItem(r, 0, new QTableWidgetItem(Q(rows[static_cast<std::size_t>(r)].key)));
    table->setItem(r, 1, new QTableWidgetItem(Q(rows[static_cast<std::size_t>(r)].value)));
  }
}

// Grid row 3 is table row 2. Grid row 0 gives -1, and that or a row past the end clears the
// selection.
void SelectGridRow(QTableWidget* table, const KeyValueGrid& grid) {
  const int row = grid.Row() - 1;  // grid row 0 is the title row
  if (row >= 0 && row < table->rowCount()) {
    table->setCurrentCell(row, 0);
  } else {
    table->clearSelection();
  }
}

}  // namespace

void FormView::ControlChanged(Control& control, Property what) { Apply(control, what); }

void FormView::FormChanged(Form& form, FormProperty what) {
  switch (what) {
    case FormProperty::Caption:
      window_->setWindowTitle(Q(form.Caption()));
      break;
    case FormProperty::Visible:
      window_->setVisible(form.Visible());
      break;
    case FormProperty::BroughtToFront:
      // A hidden form stays hidden: show() here would put up a window whose form says it is not
      // visible.
      if (form.Visible()) {
        window_->show();
        window_->raise();
        window_->activateWindow();
      }
      break;
  }
}

// Writes the control's state over whatever the widget shows now. A property that the control's
// class lacks has no effect in Apply, so one list serves different classes.
void FormView::Resync(Control& control) {
  static constexpr Property state[] = {Property::Text,    Property::ItemIndex, Property::Position,
                                       Property::Checked, Property::Down,      Property::Rows};
  for (Property p : state) {
    if (p == Property::Rows && control.Class() != ControlClass::KeyValueGrid) continue;
    Apply(control, p);
  }
  if (control.Class() == ControlClass::KeyValueGrid) Apply(control, Property::ItemIndex);
}

// One property per class is mostly enough in the switch, because Apply handles related ones in a
// shared case: Text also sets the echo mode and read-only state, Items the index, Range the
// position, and Rows the selected row. A property split off from such a case must be added here
// too.
void FormView::ApplyInitial(Control& control) {
  // A new widget is enabled, shown with its parent, without a caption, text, items, check, face
  // or focus: only what differs from that is applied.
  Apply(control, Property::Bounds);
  if (!control.Caption().empty()) Apply(control, Property::Caption);
  if (!control.Enabled()) Apply(control, Property::Enabled);
  Apply(control, Property::FontColour);  // also the face, the panel's border and back colour
  if (control.Cursor() != CursorShape::Default) Apply(control, Property::Cursor);
  switch (control.Class()) {
    case ControlClass::Edit:
      Apply(control, Property::Text);
      break;
    case ControlClass::ComboBox:
    case ControlClass::ListBox:
    case ControlClass::FileList:
      Apply(control, Property::Items);
      break;
    case ControlClass::TrackBar:
    case ControlClass::ProgressBar:
      Apply(control, Property::Range);
      break;
    case ControlClass::CheckBox:
    case ControlClass::RadioButton:
      Apply(control, Property::Checked);
      break;
    case ControlClass::GlassButton:
      Apply(control, Property::Down);
      Apply(control, Property::Face);
      break;
    case ControlClass::BitmapButton:
    case ControlClass::PushButton:
      Apply(control, Property::Face);
      break;
    case ControlClass::PageControl:
      Apply(control, Property::ActivePage);
      break;
    case ControlClass::Memo:
      Apply(control, Property::Lines);
      break;
    case ControlClass::KeyValueGrid:
      Apply(control, Property::Rows);
      break;
    case ControlClass::ScrollBox:
      Apply(control, Property::Scroll);
      break;
    default:
      break;
  }
  // A widget made under a parent already shown stays hidden until shown itself.
  const Entry* e = Find(control);
  const QWidget* parent = e && e->widget ? e->widget->parentWidget() : nullptr;
  if (!control.Visible() || (parent && parent->isVisible())) Apply(control, Property::Visible);
  if (control.Focused()) Apply(control, Property::Focus);
}

// Builds the look from the control's whole current state, not from the one property that changed,
// so it can be repeated freely. The rules end in one of three places: the palette for plain
// labels, stamps_ for widgets that StampStyle accepts, or the widget's own style sheet.
void FormView::ApplyStyle(const Entry& e) {
  const Control& c = *e.control;
  QString rules;
  if (qobject_cast<QPushButton*>(e.widget)) {
    rules += ButtonFaceRules(FaceOf(c));
    if (c.Height() < CompactButtonHeight && !fonts_.count(c.Name())) rules += CompactButtonRules();
  }
  const Rgb font = c.FontColour();
  if (!(font == Rgb{})) rules += QStringLiteral("color: %1;").arg(Css(font));
  if (auto* panel = dynamic_cast<PanelLabel*>(e.widget)) {
    // Panels paint their own face and border: no style sheet on a widget with children.
    const auto* p = dynamic_cast<const Panel*>(&c);
    const std::optional<Rgb> back = c.BackColour();
    panel->SetFace(back ? std::optional<QColor>(Colour(*back)) : std::nullopt,
                   p ? p->BorderWidth() : 0, p ? Colour(p->BorderColour()) : QColor());
  } else if (c.BackColour()) {
    rules += QStringLiteral("background-color: %1;").arg(Css(*c.BackColour()));
  }
  // The widget's own rules, for its selector (%1): a selector keeps them off the widget's
  // children, and an id outweighs the rules of its kind. A text colour of its own gives way to the
  // disabled colour while the control is disabled.
  QString own;
  if (!rules.isEmpty()) own += QStringLiteral("#%1 { ") + rules + QStringLiteral(" }");
  if (!(font == Rgb{}))
    own += QStringLiteral(" #%1:disabled { ") + DisabledTextRule() + QStringLiteral(" }");
  QString sheet;
  auto* label = qobject_cast<QLabel*>(e.widget);
  // A label goes this way unless it is a ValuePaneLabel, sits inside a style sheet, or has a back
  // colour that needs a rule. A PanelLabel with a back colour still qualifies, as SetFace above
  // has taken the colour.
  if (label && !qobject_cast<ValuePaneLabel*>(label) && !InsideStyleSheet(*label) &&
      (!c.BackColour() || dynamic_cast<PanelLabel*>(label))) {
    // A label's text colour is its palette's: no style sheet on the many labels.
    SetTextColour(*label, font == Rgb{} ? std::nullopt : std::optional<QColor>(Colour(font)));
  } else if (StampStyle::Stamps(*e.widget)) {
    stamps_->Adopt(*e.widget, own, BaseFont(e));
  } else {
    // arg() fills both %1 markers, in the plain and the disabled selector. Empty rules skip it,
    // since arg() warns when there is no marker.
    sheet = WidgetStyleRules(*e.widget) + (own.isEmpty() ? own : own.arg(e.widget->objectName()));
  }
  // Setting a style sheet makes Qt work out the widget's style again, so an equal one is left
  // alone. In the other two branches the sheet is empty, which clears one set earlier.
  if (e.widget->styleSheet() != sheet) e.widget->setStyleSheet(sheet);
}

// A font registered under the control's name wins, and resolve() fills the attributes it leaves
// unset from the parent's font. Otherwise the parent's font is used, with buttons sized by
// ButtonPixels.
QFont FormView::BaseFont(const Entry& e) const {
  const Control& c = *e.control;
  const QWidget* parent = e.widget->parentWidget();
  const QFont inherited = parent ? parent->font() : QApplication::font();
  if (auto f = fonts_.find(c.Name()); f != fonts_.end()) return f->second.resolve(inherited);
  QFont f = inherited;
  if (qobject_cast<QPushButton*>(e.widget)) f.setPixelSize(ButtonPixels(c));
  return f;
}

void FormView::ApplyBounds(const Entry& e) {
  const Control& c = *e.control;
  if (auto* stack = qobject_cast<QStackedWidget*>(e.widget->parentWidget());
      stack && c.Class() == ControlClass::TabSheet && c.Parent()) {
    // The pages fill the page control; a page's bounds leave room for the (unused) tab strip.
    const Control& pages = *c.Parent();
    // For a page control of 400 x 300 with a sheet at (4, 24) of 392 x 272, the right margin is
    // 400 - 4 - 392 = 4 and the bottom one 300 - 24 - 272 = 4. Negative results become 0.
    stack->setContentsMargins(std::max(c.Left(), 0), std::max(c.Top(), 0),
                              std::max(pages.Width() - c.Left() - c.Width(), 0),
                              std::max(pages.Height() - c.Top() - c.Height(), 0));
    return;
  }
  if (auto* slider = qobject_cast<QSlider*>(e.widget)) {
    // The shape decides: 20 x 100 is vertical, while a square slider is horizontal.
    const Qt::Orientation o = c.Height() > c.Width() ? Qt::Vertical : Qt::Horizontal;
    if (slider->orientation() != o) {
      slider->setOrientation(o);
      if (slider->style() == stamps_.get()) ApplyStyle(e);  // the look of the other orientation
    }
  }
  if (qobject_cast<QPushButton*>(e.widget) && !fonts_.count(c.Name())) {
    // Buttons lower than the usual text line get a smaller face and no padding.
    ApplyStyle(e);
    const int pixels = ButtonPixels(c);
    if (e.widget->font().pixelSize() != pixels) {
      QFont f = e.widget->font();
      f.setPixelSize(pixels);
      e.widget->setFont(f);
    }
  }
  e.widget->setGeometry(c.Left(), c.Top(), std::max(c.Width(), 0), std::max(c.Height(), 0));
  if (!c.Parent()) {
    FitClient();
  } else if (c.Parent()->Class() == ControlClass::ScrollBox) {
    FitScrollContent(*c.Parent());
  }
}

// Brings one property of a control to its widget or menu action. The value is read from the
// control, not passed in, so a repeated or late call still gives the current state. A control
// without an entry is passed over.
void FormView::Apply(Control& control, Property what) {
  Entry* e = Find(control);
  if (!e) return;

  if (QAction* action = e->action) {
    const QSignalBlocker block(action);
    // The cast rests on the rule that an entry with an action belongs to a menu item.
    auto& item = static_cast<MenuItem&>(control);
    switch (what) {
      case Property::Caption:
        action->setText(Q(item.Caption()));
        break;
      case Property::Enabled:
        action->setEnabled(item.Enabled());
        break;
      case Property::Visible:
        action->setVisible(item.Visible());
        break;
      case Property::Checked:
        // An action has to be checkable before it can be checked. It stays checkable after
        // unchecking, while an item that has not been checked here is left as it was.
        if (item.Checked()) action->setCheckable(true);
        action->setChecked(item.Checked());
        break;
      default:
        break;
    }
    return;
  }
  QWidget* w = e->widget;
  if (!w) return;
  // This holds back the signals of w alone. Its selection model or scroll bar sends its own, so
  // the cases that touch those add another blocker.
  const QSignalBlocker block(w);

  switch (what) {
    case Property::Caption: {
      QString text = Q(control.Caption());
      if (auto* label = qobject_cast<QLabel*>(w)) {
        // A CR breaks the line, as on the form library's labels.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Runs after the pair is replaced, or a CR LF would become two line breaks instead of one.
        text.replace(QChar('\r'), QChar('\n'));
        label->setText(text);
      } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
      } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(text);
      }
      break;
    }
    case Property::Enabled:
      w->setEnabled(control.Enabled());
      break;
    case Property::Visible:
      // The stacked widget shows and hides its pages itself, following the ActivePage case.
      if (control.Class() != ControlClass::TabSheet) w->setVisible(control.Visible());
      break;
    case Property::Bounds:
      ApplyBounds(*e);
      break;
    case Property::FontColour:
    case Property::BackColour:
    case Property::Border:
      ApplyStyle(*e);
      break;
    case Property::Cursor:
      if (control.Cursor() == CursorShape::Cross) {
        w->setCursor(Qt::CrossCursor);
      } else {
        w->unsetCursor();
      }
      break;
    case Property::Focus:
      if (control.Focused()) {
        if (!w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
      } else if (w->hasFocus()) {
        w->clearFocus();
      }
      break;
    case Property::Text:
    case Property::ReadOnly:
      if (auto* edit = As<Edit>(&control)) {
        auto* line = static_cast<QLineEdit*>(w);
        // setText moves the cursor to the end and drops the edit's undo history, so text that
        // already matches is not set again.
        if (line->text() != Q(edit->Text())) line->setText(Q(edit->Text()));
        line->setEchoMode(edit->PasswordChar() ? QLineEdit::Password : QLineEdit::Normal);
        if (line->isReadOnly() != edit->ReadOnly()) {
          line->setReadOnly(edit->ReadOnly());
          if (line->style() == stamps_.get()) ApplyStyle(*e);  // read-only has a look of its own
        }
      }
      break;
    case Property::Items:
      if (auto* combo = As<ComboBox>(&control)) {
        auto* box = static_cast<QComboBox*>(w);
        box->clear();
        box->addItems(ToList(combo->Items()));
        // Adding items to an empty combo box can make the first one current, so the index is set
        // last.
        box->setCurrentIndex(combo->ItemIndex());
      } else if (auto* list = As<ListBox>(&control)) {
        SetListItems(static_cast<QListWidget*>(w), list->Items(), list->ItemIndex());
      } else if (auto* files = As<FileList>(&control)) {
        SetListItems(static_cast<QListWidget*>(w), files->Items(), files->ItemIndex());
      }
      break;
    case Property::ItemIndex:
      if (auto* combo = As<ComboBox>(&control)) {
        static_cast<QComboBox*>(w)->setCurrentIndex(combo->ItemIndex());
      } else if (auto* list = As<ListBox>(&control)) {
        static_cast<QListWidget*>(w)->setCurrentRow(list->ItemIndex());
      } else if (auto* files = As<FileList>(&control)) {
        static_cast<QListWidget*>(w)->setCurrentRow(files->ItemIndex());
      } else if (auto* grid = As<KeyValueGrid>(&control)) {
        auto* table = static_cast<QTableWidget*>(w);
        const QSignalBlocker blockSelection(table->selectionModel());
        SelectGridRow(table, *grid);
      }
      break;
    case Property::Range:
    case Property::Position:
      if (auto* bar = As<TrackBar>(&control)) {
        auto* slider = static_cast<QSlider*>(w);
        // The range comes before the value because the slider clamps to the range it has: going
        // from 0..10 to 0..100 with position 50, the other order would stop at 10.
        slider->setRange(bar->Min(), bar->Max());
        slider->setValue(bar->Position());
        // A tenth of the range but at least 1: 0..100 pages by 10, while 0..5 gives 5 / 10 = 0 and
        // is raised to 1.
        slider->setPageStep(std::max(1, (bar->Max() - bar->Min()) / 10));
      } else if (auto* meter = As<ProgressBar>(&control)) {
        auto* m = static_cast<SegmentedMeter*>(w);
        m->SetRange(meter->Min(), meter->Max());
        m->SetValue(meter->Position());
      }
      break;
    case Property::Checked:
      if (auto* check = As<CheckBox>(&control)) {
        static_cast<QCheckBox*>(w)->setChecked(check->Checked());
      } else if (auto* radio = As<RadioButton>(&control)) {
        static_cast<QRadioButton*>(w)->setChecked(radio->Checked());
      }
      break;
    case Property::Down:
      if (auto* glass = As<GlassButton>(&control)) {
        static_cast<QPushButton*>(w)->setChecked(glass->Down());
      }
      break;
    case Property::Face:
      if (qobject_cast<QPushButton*>(w)) {
        // The face name stays readable on the widget; its look is the widget's own style sheet.
        const QString name = QString::fromLatin1(FaceName(FaceOf(control)));
        if (w->property("qvFace").toString() != name) w->setProperty("qvFace", name);
        ApplyStyle(*e);
      }
      break;
    case Property::ActivePage:
      if (auto* pages = As<PageControl>(&control)) {
        auto* stack = static_cast<QStackedWidget*>(w);
        // Without an active page, or with one that has no widget, the stack keeps the page it
        // shows.
        if (TabSheet* active = pages->ActivePage()) {
          OpenSheet(*active);  // its widgets are made when it is first shown
          if (QWidget* page = WidgetOf(*active)) stack->setCurrentWidget(page);
        }
      }
      break;
    case Property::Lines:
      if (auto* memo = As<Memo>(&control)) {
        SetLines(static_cast<QPlainTextEdit*>(w), *memo);
      }
      break;
    case Property::Rows:
      if (auto* grid = As<KeyValueGrid>(&control)) {
        auto* table = static_cast<QTableWidget*>(w);
        const QSignalBlocker blockSelection(table->selectionModel());
        // The rows come first, since SelectGridRow checks the row against the table's new count.
        SetRows(table, *grid);
        SelectGridRow(table, *grid);
      }
      break;
    case Property::Scroll:
      if (auto* box = As<ScrollBox>(&control)) {
        auto* area = static_cast<QScrollArea*>(w);
        const QSignalBlocker blockBar(area->horizontalScrollBar());
        area->horizontalScrollBar()->setValue(box->HorzScrollPosition());
      }
      break;
    case Property::Picture:
      w->update();
      break;
    case Property::Hint:
      break;  // the other language's text or a control's role, never shown
  }
}

}  // namespace qv
