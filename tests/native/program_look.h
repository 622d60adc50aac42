/*
 * Saves the application's look, applies the program's own and restores the saved one at the end of
 * the scope. A QApplication must exist for the whole lifetime of the object.
 */
#pragma once
// The program's look while a test runs, and the previous one back afterwards.
#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStyle>
#include <QStyleFactory>

#include "native/view_style.h"

namespace qv::test {

class ProgramLook {
 public:
  ProgramLook()
      : style_(QApplication::style()->name()),
        palette_(QApplication::palette()),
        font_(QApplication::font()),
        sheet_(qApp->styleSheet()),
        windowSheet_(WindowStyleSheet()) {
    ApplyViewStyle(*qApp);
  }
  ~ProgramLook() {
    qApp->setStyleSheet(sheet_);
    SetWindowStyleSheet(*qApp, windowSheet_);
    QApplication::setStyle(QStyleFactory::create(style_));
    QApplication::setPalette(palette_);
    QApplication::setFont(font_);
  }
  ProgramLook(const ProgramLook&) = delete;
  ProgramLook& operator=(const ProgramLook&) = delete;

 private:
  // Kept by name because QApplication::setStyle deletes the style it replaces, so a saved pointer
  // would dangle; the destructor creates the style anew.
  QString style_;
  QPalette palette_;
  QFont font_;
  QString sheet_;
  QString windowSheet_;
};

}  // namespace qv::test
