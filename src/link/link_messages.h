#pragma once
// The system's messages for what the link has the user told, shown through a front-end's dialogs:
// the window attaches one to its link; the command-line tool and the room service read the same
// events and report them their own way.
//
// Boxes are titled "提示" in Chinese and "prompt" or "Confirm" in English; a link failure and a
// model mismatch are shown in English only on a machine whose locale is not Chinese. Each message
// is shown when the link step that caused it has done its work (the link's events come after
// their step), so nothing of that step waits for the box; timers keep ticking while it is open.
#include "link/link.h"
#include "link/link_observer.h"
#include "platform/dialogs.h"

namespace qv {

class LinkMessages : public LinkObserver {
 public:
  // Languages and locale are read from the link's view when a message is shown.
  LinkMessages(const Link& link, Dialogs& dialogs) : link_(link), dialogs_(dialogs) {}

  void LinkNoticed(LinkNotice notice) override;

 private:
  void Box(const char* text, const char* caption);
  void Message(const char* chinese, const char* english);

  const Link& link_;
  Dialogs& dialogs_;
};

}  // namespace qv
