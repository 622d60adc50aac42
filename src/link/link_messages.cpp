/*
 * Turns each notice from the link into a dialog in the interface language. LinkNoticed reads
 * language and locale anew for every notice, then chooses between a titled box, whose text it has
 * already picked, and a plain message, which picks its own language.
 */
#include "link/link_messages.h"

#include "link/usb_access.h"

namespace qv {
namespace {

constexpr const char* ChineseCaption = "提示";

}  // namespace

void LinkMessages::Box(const char* text, const char* caption) {
  dialogs_.MessageBox(text, caption, BoxButtons::Ok);
}

// Interface language 1 selects the Chinese text; every other value gets the English one.
void LinkMessages::Message(const char* chinese, const char* english) {
  dialogs_.ShowMessage(link_.UiLanguage() == 1 ? chinese : english);
}

void LinkMessages::LinkNoticed(LinkNotice notice) {
  const bool chinese = link_.UiLanguage() == 1;
  const bool englishMachine = link_.NonChineseLocale() == 1;
  switch (notice) {
    case LinkNotice::SaveDone:
      if (chinese)
        Box("保存成功!", ChineseCaption);
      else if (englishMachine)
        Box("Save Successfully!", "Confirm");
      else
        Message("保存成功!", "Save Successfully!");
      break;
    case LinkNotice::Disconnected:
      Message("已断开连接!", "Device Disconnected!");
      break;
    case LinkNotice::ConnectFailed:
      if (chinese)
        Box("连接失败!", ChineseCaption);
      else if (englishMachine)
        Box("Link failure!", "prompt");
      break;
    case LinkNotice::OtherModel:
      if (chinese)
        Box("设备型号不一致!", ChineseCaption);
      else if (englishMachine)
        Box("Equipment model is different!", "prompt");
      break;
    case LinkNotice::ChangesSent:
      Message("更改成功!", "Successful change!");
      break;
    case LinkNotice::UsbAccessDenied:
      Message(UsbAccessDeniedChinese, UsbAccessDeniedEnglish);
      break;
  }
}

}  // namespace qv
