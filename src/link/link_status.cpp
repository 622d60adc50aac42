// The link label and the status window in the current interface language.
#include "link/link.h"

namespace qv {

// Shows one kind of link status on the label and, for Busy and Done, in the status window. Offline
// and Found also set LinkState and ignore text and percent; Busy and Done leave LinkState to the
// caller.
void Link::ShowLinkStatus(StatusKind kind, const std::string& text, int percent) {
  const bool chinese = UiLanguage() == 1;
  switch (kind) {
    case StatusKind::Offline:
      SetBilingualText(ui.LinkLabel(), UiLanguage(), "OffLine", "离线模式");
      ui.SetLinkLabelColour(LinkColourOffline);
      SaveProgress = 0;
      // A timer pointer may be null. Found, with the same caption, leaves the timers as they are.
      for (Timer* t : {Timer2, Timer1, HoldTimer})
        if (t) t->SetEnabled(false);
      LinkState = qv::LinkState::Offline;
      break;
    case StatusKind::Found:
      LinkState = qv::LinkState::Found;
      SaveProgress = 0;
      SetBilingualText(ui.LinkLabel(), UiLanguage(), "OffLine", "离线模式");
      ui.SetLinkLabelColour(LinkColourFound);
      break;
    case StatusKind::Busy:
      ui.LinkLabel().SetCaption(text);
      // The prefix goes to the window alone; the label keeps the bare text.
      Status.label = (chinese ? StatusPrefixChinese : StatusPrefixEnglish) + text;
      Status.percent = percent;
      Status.visible = true;
      Status.waitSentence = chinese ? WaitSentenceChinese : WaitSentenceEnglish;
      ui.StatusWindowChanged(Status);
      ui.SetLinkLabelColour(LinkColourBusy);
      break;
    case StatusKind::Done:
      ui.LinkLabel().SetCaption(text);
      SaveProgress = 0;
      Status.percent = percent;
      Status.visible = false;
      ui.StatusWindowChanged(Status);
      ui.SetLinkLabelColour(LinkColourOnline);
      break;
  }
}

}  // namespace qv
