#pragma once
// What the link tells the front-ends that drive it (the window, the command-line tool, the room
// service): its phase, the end of each operation asked of the link controller, and the values the
// device pushes on its own. A front-end learns everything it needs from these events and the
// controller's queries; it reads no timer, frame byte or message text.
//
// Events are delivered on the link's thread, once the handler that caused them (a timer tick, a
// received frame, an operation) has done its work; an observer may call the controller's
// operations from inside an event.
#include <string>

#include "link/wire_protocol.h"

namespace qv {

// A text in both languages; a front-end shows the one of its interface language.
struct BilingualText {
  std::string english;
  std::string chinese;
  friend bool operator==(const BilingualText&, const BilingualText&) = default;
};

// The link as a front-end sees it.
enum class LinkPhase {
  Offline,      // no link: off-line mode, a failed connect, or a dropped link
  Connecting,   // saying hello; port names the port or transport being tried
  Downloading,  // a block transfer (read or write) runs; percent 0..106
  Online,       // linked and idle: parameters may be sent
  Busy,         // a save, slot recall or factory restore waits for the device; percent 0..100
};

// Why an operation failed, or why the link went off-line.
enum class LinkReason {
  None,
  NoDevice,        // no transport answered the hello
  NoAnswer,        // the device stopped answering (a transfer request, a save or load wait)
  DamagedReplies,  // a block never arrived with a sound checksum
  DeviceSilent,    // the online device stopped answering the keep-alive
  Disconnected,    // the user (or the program) disconnected
  OtherModel,      // the device is of another model
  DeviceRemoved,   // the USB device went away while online
  BaudChanged,     // the serial rate changed under a link over the serial line
  NotOnline,       // the operation needs an online device
};

// The reason in both languages; the system's own texts where it has them.
BilingualText ReasonText(LinkReason reason);
// A short English name of the reason for logs and reports ("no-device", "damaged-replies").
const char* ReasonName(LinkReason reason);

struct LinkStatus {
  LinkPhase phase = LinkPhase::Offline;
  std::string port;      // Connecting: "USB", a serial port name or "TCP"
  int percent = 0;       // Downloading, Busy
  bool writing = false;  // Downloading: the write transfer
  int channel = 0;       // Downloading: the channel being moved (18: the closing command)
  LinkReason reason = LinkReason::None;  // Offline: why, once a link was tried
  friend bool operator==(const LinkStatus&, const LinkStatus&) = default;
};

// The operations of the link controller that end with an event.
enum class LinkOperation {
  Connect,         // ends online after the full download
  ReadAll,         // every channel read again; ends online
  WriteAll,        // channels 1..17 written; ends online
  SendParameter,   // ends when the device has acknowledged the newest word sent
  SaveSlot,        // ends when the device has acknowledged the save
  RecallSlot,      // ends online after the device loaded the slot and everything was read again
  RestoreFactory,  // the same for the factory data
  ChangePassword,  // ends when the device has acknowledged the password change
};

const char* OperationName(LinkOperation operation);

// What the link has the user told, in the system's own messages; a front-end with message boxes
// shows them (LinkMessages), others may log them or leave them.
enum class LinkNotice {
  SaveDone,         // the device saved a slot: "Save Successfully!"
  Disconnected,     // a link that had a transport was dropped: "Device Disconnected!"
  ConnectFailed,    // a connect from off-line mode found no device: "Link failure!"
  OtherModel,       // the device is of another model: "Equipment model is different!"
  ChangesSent,      // every write of a bulk change has been sent: "Successful change!"
  UsbAccessDenied,  // the processor is on USB but this user may not open it (with the fix)
};

class LinkObserver {
 public:
  virtual ~LinkObserver() = default;
  // The phase, port, progress or off-line reason changed.
  virtual void LinkStatusChanged(const LinkStatus& status) { (void)status; }
  virtual void OperationFinished(LinkOperation operation) { (void)operation; }
  virtual void OperationFailed(LinkOperation operation, LinkReason reason,
                               const BilingualText& text) {
    (void)operation, (void)reason, (void)text;
  }
  // The device pushed a normal volume on its own (stored before this event).
  virtual void DeviceValuePushed(VolumeBar bar, int value) { (void)bar, (void)value; }
  // Something the user is told of, after the other events of the same step.
  virtual void LinkNoticed(LinkNotice notice) { (void)notice; }
};

}  // namespace qv
