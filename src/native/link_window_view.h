#pragma once
// TForm9, the link window: normally hidden, shown on a developer machine. It renders the link
// window's model (the transport being tried, the serial port list, the USB device list, the TCP
// address, the report ID and the history list, newest line selected) and hands its buttons to
// callbacks. Closing it only hides it.
//
// The model reports every change through its single OnChanged hook, which this view takes for as
// long as it lives. The history list is redrawn at most every RefreshMs while the window shows.
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "link/link_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QTimer;
class QWidget;

namespace qv {

class HistoryModel;
class LinkWindowFrame;

class LinkWindowView {
 public:
  static constexpr int RefreshMs = 50;

  explicit LinkWindowView(LinkWindow& window);
  ~LinkWindowView();
  LinkWindowView(const LinkWindowView&) = delete;
  LinkWindowView& operator=(const LinkWindowView&) = delete;

  // The buttons: Connect, Disconnect, and (re)connect TCP to the address in the edits.
  std::function<void()> OnConnect;
  std::function<void()> OnDisconnect;
  std::function<void()> OnTcpConnect;

  // Applies the whole model now, its visibility included (the model is reported visible until the
  // link window's creation hides it, so the entry calls this once that has run).
  void Sync();

  QWidget* Window() const;
  QListView* History() const { return history_; }
  QComboBox* Ports() const { return ports_; }
  QListWidget* Devices() const { return devices_; }
  QLineEdit* Host() const { return host_; }
  QLineEdit* Port() const { return port_; }
  QLineEdit* ReportId() const { return reportId_; }
  QLabel* Trying() const { return trying_; }
  QPushButton* ConnectButton() const { return connect_; }
  QPushButton* DisconnectButton() const { return disconnect_; }
  QPushButton* TcpButton() const { return tcp_; }

 private:
  void Changed();
  void Apply(bool visibility);
  void RefreshHistory();

  LinkWindow& window_;
  std::unique_ptr<LinkWindowFrame> frame_;
  std::unique_ptr<HistoryModel> model_;
  QListView* history_ = nullptr;
  QComboBox* ports_ = nullptr;
  QListWidget* devices_ = nullptr;
  QLineEdit* host_ = nullptr;
  QLineEdit* port_ = nullptr;
  QLineEdit* reportId_ = nullptr;
  QLabel* trying_ = nullptr;
  QPushButton* connect_ = nullptr;
  QPushButton* disconnect_ = nullptr;
  QPushButton* tcp_ = nullptr;
  QTimer* refresh_ = nullptr;
  // The window's texts in both languages; Apply shows those of the main window's language.
  struct Text {
    QWidget* widget;
    QString chinese, english;
  };
  std::vector<Text> texts_;
  bool historyDirty_ = true;
};

}  // namespace qv
