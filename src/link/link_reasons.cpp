// The texts and names of the link's reasons and operations.
#include "link/link_observer.h"

namespace qv {

// Turns the link's enum values into words: an English and Chinese pair for a reason, and a fixed
// lower-case English name for a reason or an operation. The three functions are plain lookups that
// share no state, so they can be called in any order. No switch has a default case; a value
// without its own case reaches the return at the end.
BilingualText ReasonText(LinkReason reason) {
  switch (reason) {
    case LinkReason::None:
      return {"", ""};
    case LinkReason::NoDevice:
      return {"Link failure!", "连接失败!"};
    case LinkReason::NoAnswer:
      return {"The device does not answer!", "设备无应答!"};
    case LinkReason::DamagedReplies:
      return {"The data from the device arrived damaged!", "设备数据校验错误!"};
    // Both reasons read the same on screen; ReasonName still tells them apart.
    case LinkReason::DeviceSilent:
    case LinkReason::Disconnected:
      return {"Device Disconnected!", "已断开连接!"};
    case LinkReason::OtherModel:
      return {"Equipment model is different!", "设备型号不一致!"};
    case LinkReason::DeviceRemoved:
      return {"The USB device was removed!", "USB设备已移除!"};
    case LinkReason::BaudChanged:
      return {"The serial rate changed; connect again!", "串口波特率已更改,请重新连接!"};
    case LinkReason::NotOnline:
      return {"OffLine", "设备未连接"};
  }
  // A value without a case above gives the same pair as None.
  return {"", ""};
}

const char* ReasonName(LinkReason reason) {
  switch (reason) {
    case LinkReason::None:
      return "none";
    case LinkReason::NoDevice:
      return "no-device";
    case LinkReason::NoAnswer:
      return "no-answer";
    case LinkReason::DamagedReplies:
      return "damaged-replies";
    case LinkReason::DeviceSilent:
      return "device-silent";
    case LinkReason::Disconnected:
      return "disconnected";
    case LinkReason::OtherModel:
      return "other-model";
    case LinkReason::DeviceRemoved:
      return "device-removed";
    case LinkReason::BaudChanged:
      return "baud-changed";
    case LinkReason::NotOnline:
      return "not-online";
  }
  // An unlisted value reads like LinkReason::None, so the result is never null.
  return "none";
}

// The result points to a string literal: it stays valid for the whole run and must not be freed.
const char* OperationName(LinkOperation operation) {
  switch (operation) {
    case LinkOperation::Connect:
      return "connect";
    case LinkOperation::ReadAll:
      return "read-all";
    case LinkOperation::WriteAll:
      return "write-all";
    case LinkOperation::SendParameter:
      return "send-parameter";
    case LinkOperation::SaveSlot:
      return "save-slot";
    case LinkOperation::RecallSlot:
      return "recall-slot";
    case LinkOperation::RestoreFactory:
      return "restore-factory";
    case LinkOperation::ChangePassword:
      return "change-password";
  }
  // No operation above has this name, so here it marks an unlisted value.
  return "none";
}

}  // namespace qv
