/*
 * Builds modal message boxes on the caller's data and hands back which button was pressed.
 * ShowMessage and MessageBox each set up a box on the stack and pass it to Run, which styles it,
 * widens it for the title, translates the buttons and blocks until the box closes. MessageBox
 * turns the result into a BoxAnswer.
 */
#include "native/qt_dialogs.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <utility>

#include "native/view_style.h"
#include "service/qt_string.h"

namespace qv {

QtDialogs::QtDialogs(std::string title, QWidget* parent) : title_(Q(title)), parent_(parent) {}

int QtDialogs::Run(QMessageBox& box) const {
  StyleWindow(box);
  // A box is laid out for its text and buttons; a short text with a long title would cut the
  // title in the title bar. A spacer across the box's grid holds it as wide as the title needs.
  QFont titleFont = box.font();
  // Measured in bold, which is normally the wider face, so a title bar drawn in either face has
  // room.
  titleFont.setBold(true);
  const int titleWidth =
      QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + TitleBarRoom;
  // The spacer goes into the first row past the end and spans all columns: a grid of 3 rows and 3
  // columns gets it in row 3, columns 0 to 2. With another kind of layout the box keeps its own
  // width.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  if (chinese_ && chinese_()) {
    constexpr std::pair<QMessageBox::StandardButton, const char*> names[] = {
        {QMessageBox::Ok, "确定"},
        {QMessageBox::Cancel, "取消"},
        {QMessageBox::Yes, "是"},
        {QMessageBox::No, "否"}};
    // button() gives null for a button the box does not have, so one table serves each
    // combination.
    for (const auto& [which, name] : names)
      if (QAbstractButton* b = box.button(which)) b->setText(QString::fromUtf8(name));
  }
  return box.exec();
}

void QtDialogs::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, title_, Q(text), QMessageBox::Ok, parent_.data());
  box.setTextFormat(Qt::PlainText);
  Run(box);
}

BoxAnswer QtDialogs::MessageBox(const std::string& text, const std::string& caption,
                                BoxButtons buttons) {
  QMessageBox::StandardButtons shown = QMessageBox::Ok;
  QMessageBox::StandardButton fallback = QMessageBox::Ok;
  QMessageBox::Icon icon = QMessageBox::Information;
  switch (buttons) {
    case BoxButtons::Ok:
      break;
    case BoxButtons::OkCancel:
      shown = QMessageBox::Ok | QMessageBox::Cancel;
      fallback = QMessageBox::Cancel;
      icon = QMessageBox::Question;
      break;
    case BoxButtons::YesNo:
      shown = QMessageBox::Yes | QMessageBox::No;
      fallback = QMessageBox::No;
      icon = QMessageBox::Question;
      break;
  }
  QMessageBox box(icon, Q(caption), Q(text), shown, parent_.data());
  // Plain text keeps Qt from reading markup in a message that happens to contain it.
  box.setTextFormat(Qt::PlainText);
  // Escape then gives the declining answer, Cancel or No, or Ok when that is the sole button.
  box.setEscapeButton(fallback);
  const int pressed = Run(box);
  switch (pressed) {
    case QMessageBox::Ok:
      return BoxAnswer::Ok;
    case QMessageBox::Cancel:
      return BoxAnswer::Cancel;
    case QMessageBox::Yes:
      return BoxAnswer::Yes;
    case QMessageBox::No:
      return BoxAnswer::No;
    default:
      // Closed without a button (the window's close box): the safe answer.
      return buttons == BoxButtons::Ok         ? BoxAnswer::Ok
             : buttons == BoxButtons::OkCancel ? BoxAnswer::Cancel
                                               : BoxAnswer::No;
  }
}

}  // namespace qv
