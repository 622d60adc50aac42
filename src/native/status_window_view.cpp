/*
 * Builds a small fixed-size window with two labels and a meter, then renders a status model into
 * it on each Show. The window owns the three child widgets, so the raw pointers to them are good
 * as long as it lives. The anchor is held weakly and is used just for the first placement.
 */
#include "native/status_window_view.h"

#include <QFont>
#include <QLabel>
#include <QWidget>

#include "native/view_meter.h"
#include "native/view_style.h"

namespace qv {

namespace {

QFont StatusFont() {
  QFont f(QStringLiteral("Arial"));
  f.setPixelSize(12);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

}  // namespace

StatusWindowView::StatusWindowView(QWidget* anchor)
    : anchor_(anchor), window_(std::make_unique<QWidget>()) {
  QWidget& w = *window_;
  w.setObjectName(QStringLiteral("TForm4"));
  w.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  w.setFixedSize(ClientWidth, ClientHeight);
  w.setAttribute(Qt::WA_StyledBackground, true);
  StyleWindow(
      w, QStringLiteral("#TForm4 { background-color: rgb(128, 128, 128); }"
                        "#TForm4 QLabel { color: rgb(255, 255, 255); background: transparent; }"));

  linkLabel_ = new QLabel(&w);
  linkLabel_->setObjectName(QStringLiteral("LinkLabel"));
  linkLabel_->setTextFormat(Qt::PlainText);
  linkLabel_->setFont(StatusFont());
  linkLabel_->setGeometry(8, 5, ClientWidth - 16, 16);
  linkLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  meter_ = new SegmentedMeter(&w);
  meter_->setObjectName(QStringLiteral("DisplayProgressBar"));
  // Centred across the window: (313 - 260) / 2 = 26 pixels from the left.
  meter_->setGeometry((ClientWidth - MeterWidth) / 2, 24, MeterWidth, MeterHeight);
  meter_->SetRange(0, 100);

  waitLabel_ = new QLabel(&w);
  waitLabel_->setObjectName(QStringLiteral("Label1"));
  waitLabel_->setTextFormat(Qt::PlainText);
  waitLabel_->setGeometry(0, 44, ClientWidth, 18);
  waitLabel_->setAlignment(Qt::AlignCenter);

  Show(StatusWindowModel{});
}

StatusWindowView::~StatusWindowView() = default;

void StatusWindowView::Show(const StatusWindowModel& status) {
  // The contents are updated even when the window is about to be hidden, so they are current
  // whenever it is seen.
  window_->setWindowTitle(QString::fromStdString(status.caption));
  linkLabel_->setText(QString::fromStdString(status.label));
  meter_->SetValue(status.percent);
  waitLabel_->setText(QString::fromStdString(status.waitSentence));
  if (!status.visible) {
    window_->hide();
    return;
  }
  // Placement is tried once, even if there is no anchor by then; later calls leave the window
  // where the user moved it. The offset from the anchor's centre is 313 / 2 = 156 across and 65 /
  // 2 = 32 down.
  if (!placed_) {
    placed_ = true;
    if (anchor_) {
      const QRect a = anchor_->frameGeometry();
      window_->move(a.center() - QPoint(ClientWidth / 2, ClientHeight / 2));
    }
  }
  window_->show();
  window_->raise();
}

}  // namespace qv
