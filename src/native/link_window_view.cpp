/*
 * Builds the link window's widgets and keeps them in step with the LinkWindow model in both
 * directions. Edits and selections go straight into the model's fields, and button clicks go out
 * through callbacks. Model changes come back through one hook, which copies the state into the
 * widgets at once but leaves the history list to a single-shot timer, so a burst of lines costs
 * one redraw. A dirty flag remembers history changes made while the frame is hidden, until it
 * shows. The model is held by reference and must outlive the view.
 */
#include "native/link_window_view.h"

#include <QAbstractListModel>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "native/view_style.h"
#include "service/qt_string.h"

namespace qv {

// The history lines as a list model over the link window's own list (no copies). The row count
// is the one of the last reset, so the view never sees the list change under it.
class HistoryModel : public QAbstractListModel {
 public:
  explicit HistoryModel(const HistoryList& lines) : lines_(lines) {}
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    // The list may have shrunk since the last reset: with rows_ at 5 and 3 lines left, rows 3 and
    // 4 come back empty instead of reading past the end.
    return row < lines_.Lines().size() ? Q(lines_.Lines()[row]) : QVariant();
  }
  void Reset() {
    beginResetModel();
    rows_ = static_cast<int>(lines_.Lines().size());
    endResetModel();
  }

 private:
  const HistoryList& lines_;
  // Zero until the first Reset, so lines already in the list stay unseen until RefreshHistory runs
  // with the frame visible.
  int rows_ = 0;
};

// The top-level window; its close box only hides it, through the model.
class LinkWindowFrame : public QWidget {
 public:
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (onClose) onClose();
    event->accept();
  }
};

LinkWindowView::LinkWindowView(LinkWindow& window)
    : window_(window),
      frame_(std::make_unique<LinkWindowFrame>()),
      model_(std::make_unique<HistoryModel>(window.HistoryListBox())) {
  QWidget& w = *frame_;
  w.setObjectName(QStringLiteral("TForm9"));
  StyleWindow(w);
  w.resize(720, 480);

  trying_ = new QLabel(&w);
  trying_->setObjectName(QStringLiteral("LinkDeviceLaber"));
  ports_ = new QComboBox(&w);
  ports_->setObjectName(QStringLiteral("ComComboBox1"));
  devices_ = new QListWidget(&w);
  devices_->setObjectName(QStringLiteral("DevListBox"));
  devices_->setMaximumHeight(70);
  host_ = new QLineEdit(&w);
  host_->setObjectName(QStringLiteral("IPstrEdit"));
  port_ = new QLineEdit(&w);
  port_->setObjectName(QStringLiteral("IPPortStrEdit"));
  port_->setMaximumWidth(70);
  reportId_ = new QLineEdit(&w);
  reportId_->setObjectName(QStringLiteral("ReportIdEdit"));
  reportId_->setMaximumWidth(40);
  connect_ = new QPushButton(&w);
  disconnect_ = new QPushButton(&w);
  tcp_ = new QPushButton(&w);
  history_ = new QListView(&w);
  history_->setObjectName(QStringLiteral("HistoryListBox"));
  history_->setUniformItemSizes(true);
  history_->setModel(model_.get());
  history_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setStyleHint(QFont::Monospace);
  mono.setPixelSize(11);
  history_->setFont(mono);

  // Every text in both languages, as (widget, Chinese, English).
  auto text = [this](auto* widget, const char* chinese, const char* english) {
    texts_.push_back({widget, QString::fromUtf8(chinese), QString::fromUtf8(english)});
    return widget;
  };
  text(connect_, "连接", "Connect");
  text(disconnect_, "断开", "Disconnect");
  text(tcp_, "TCP连接", "TCP connect");

  auto* ports = text(new QGroupBox(&w), "端口设置", "Port settings");
  auto* portRow = new QGridLayout(ports);
  portRow->addWidget(connect_, 0, 0);
  portRow->addWidget(disconnect_, 0, 1);
  portRow->addWidget(text(new QLabel(&w), "串口:", "Serial port:"), 0, 2);
  portRow->addWidget(ports_, 0, 3);
  portRow->addWidget(text(new QLabel(&w), "正在尝试:", "Trying:"), 1, 0);
  portRow->addWidget(trying_, 1, 1, 1, 3);
  portRow->setColumnStretch(3, 1);

  auto* usb = text(new QGroupBox(&w), "USB信息框", "USB information");
  auto* usbGrid = new QGridLayout(usb);
  usbGrid->addWidget(text(new QLabel(&w), "检测到的设备：", "Devices found:"), 0, 0, Qt::AlignTop);
  usbGrid->addWidget(devices_, 0, 1, 1, 2);
  usbGrid->addWidget(text(new QLabel(&w), "USB缓冲数据：", "USB buffer data:"), 1, 0, Qt::AlignTop);
  usbGrid->addWidget(history_, 1, 1, 1, 2);
  usbGrid->addWidget(text(new QLabel(&w), "报告ID:", "Report ID:"), 2, 0);
  usbGrid->addWidget(reportId_, 2, 1);
  usbGrid->addWidget(text(new QLabel(&w), "TCP地址:", "TCP address:"), 3, 0);
  auto* address = new QHBoxLayout();
  address->addWidget(host_);
  address->addWidget(port_);
  address->addWidget(tcp_);
  usbGrid->addLayout(address, 3, 1, 1, 2);
  usbGrid->setRowStretch(1, 1);
  usbGrid->setColumnStretch(2, 1);

  auto* column = new QVBoxLayout(&w);
  column->addWidget(ports);
  column->addWidget(usb, 1);

  refresh_ = new QTimer(&w);
  // Single shot, and started only when idle: the redraw comes RefreshMs after the first change of
  // a burst and is not pushed back by later ones.
  refresh_->setSingleShot(true);
  refresh_->setInterval(RefreshMs);
  QObject::connect(refresh_, &QTimer::timeout, &w, [this] { RefreshHistory(); });

  QObject::connect(connect_, &QPushButton::clicked, &w, [this] {
    if (OnConnect) OnConnect();
  });
  QObject::connect(disconnect_, &QPushButton::clicked, &w, [this] {
    if (OnDisconnect) OnDisconnect();
  });
  QObject::connect(tcp_, &QPushButton::clicked, &w, [this] {
    if (OnTcpConnect) OnTcpConnect();
  });
  QObject::connect(ports_, &QComboBox::activated, &w,
                   [this](int index) { window_.ComComboBox1.Select(index); });
  // This signal also fires when code changes the row, so Apply has to block it while it refills
  // the list.
  QObject::connect(devices_, &QListWidget::currentRowChanged, &w,
                   [this](int row) { window_.devListIndex = row; });
  // A developer's address for this run; the System page's address edits are the ones stored.
  QObject::connect(host_, &QLineEdit::textEdited, &w,
                   [this](const QString& t) { window_.IPstrEdit = t.toStdString(); });
  QObject::connect(port_, &QLineEdit::textEdited, &w,
                   [this](const QString& t) { window_.IPPortStrEdit = t.toStdString(); });
  QObject::connect(reportId_, &QLineEdit::textEdited, &w,
                   [this](const QString& t) { window_.ReportIdEdit = t.toStdString(); });
  // FormCloseQuery has to leave the model not visible, because Apply shows a hidden frame again at
  // the next change if window_.visible is still true.
  frame_->onClose = [this] { window_.FormCloseQuery(); };

  window_.OnChanged = [this] { Changed(); };
  // Fills the widgets but leaves the frame hidden; Sync or the first reported change applies the
  // visibility.
  Apply(false);
}

// The hook captures this, so a change reported after destruction would call into a dead view.
LinkWindowView::~LinkWindowView() { window_.OnChanged = nullptr; }

QWidget* LinkWindowView::Window() const { return frame_.get(); }

void LinkWindowView::Sync() {
  Apply(true);
  // Draws pending history without waiting for the timer; does nothing if Apply has just shown the
  // frame and drawn it.
  RefreshHistory();
}

void LinkWindowView::Changed() {
  // Set before Apply, which may show the frame and redraw the history at once; that redraw is
  // skipped when the flag is clear.
  historyDirty_ = true;
  Apply(true);
  if (frame_->isVisible() && !refresh_->isActive()) refresh_->start();
}

void LinkWindowView::Apply(bool visibility) {
  const bool chinese = window_.language == 1;
  frame_->setWindowTitle(chinese ? Q(window_.caption) : QStringLiteral("System"));
  for (const Text& t : texts_) {
    const QString& shown = chinese ? t.chinese : t.english;
    if (auto* label = qobject_cast<QLabel*>(t.widget)) {
      if (label->text() != shown) label->setText(shown);
    } else if (auto* button = qobject_cast<QPushButton*>(t.widget)) {
      if (button->text() != shown) button->setText(shown);
    } else if (auto* group = qobject_cast<QGroupBox*>(t.widget)) {
      if (group->title() != shown) group->setTitle(shown);
    }
  }
  trying_->setText(Q(window_.LinkDeviceLaber));
  {
    // Without the blocks here and below, clearing the device list could write row -1 into
    // devListIndex before it is read back to restore the selection.
    const QSignalBlocker block(ports_);
    QStringList items;
    for (const std::string& s : window_.ComComboBox1.items) items << Q(s);
    QStringList shown;
    for (int i = 0; i < ports_->count(); ++i) shown << ports_->itemText(i);
    // Refilled only when the items differ, so an unrelated change does not disturb the list.
    if (shown != items) {
      ports_->clear();
      ports_->addItems(items);
    }
    // Runs even when the items are unchanged, since the selection can move alone. After a refill
    // it also replaces the first item, which Qt selects by itself; -1 selects nothing.
    ports_->setCurrentIndex(window_.ComComboBox1.selected);
  }
  {
    const QSignalBlocker block(devices_);
    QStringList items;
    for (const HidListEntry& e : window_.DevListBox) items << Q(e.text);
    QStringList shown;
    for (int i = 0; i < devices_->count(); ++i) shown << devices_->item(i)->text();
    if (shown != items) {
      devices_->clear();
      devices_->addItems(items);
    }
    devices_->setCurrentRow(window_.devListIndex);
  }
  for (auto [edit, text] :
       {std::pair{host_, &window_.IPstrEdit}, std::pair{port_, &window_.IPPortStrEdit},
        std::pair{reportId_, &window_.ReportIdEdit}}) {
    // setText moves the cursor to the end. Typing has already stored the same text in the model,
    // so a change arriving in the middle of an edit finds both equal and leaves the cursor alone.
    if (edit->text() != Q(*text)) {
      const QSignalBlocker block(edit);
      edit->setText(Q(*text));
    }
  }
  if (!visibility) return;
  // Acts only when model and frame disagree, so changes to an open window do not keep raising it
  // and taking the focus.
  if (window_.visible && !frame_->isVisible()) {
    frame_->show();
    frame_->raise();
    frame_->activateWindow();
    // Must follow show(), because RefreshHistory returns early for a hidden frame.
    RefreshHistory();
  } else if (!window_.visible && frame_->isVisible()) {
    frame_->hide();
  }
}

void LinkWindowView::RefreshHistory() {
  // A timer tick that finds the frame hidden leaves the flag set, so the lines are drawn at the
  // next show.
  if (!historyDirty_ || !frame_->isVisible()) return;
  historyDirty_ = false;
  model_->Reset();
  // Three lines give row 2; an empty list gives -1 and selects nothing. The reset dropped the
  // view's current row, so it is set again each time.
  const int last = model_->rowCount({}) - 1;
  if (last >= 0) {
    const QModelIndex newest = model_->index(last);
    history_->setCurrentIndex(newest);
    history_->scrollTo(newest);
  }
}

}  // namespace qv
