// The numbered link events.
#include "link/link_controller.h"

namespace qv {

void LinkController::Label(const std::string& english, const std::string& chinese) {
  SetBilingualText(link_.ui.LinkLabel(), link_.UiLanguage(), english, chinese);
}

void LinkController::Status(StatusKind kind, int percent) {
  link_.ShowLinkStatus(kind, link_.ui.LinkLabel().Caption(), percent);
}

void LinkController::StopTimers() {
  link_.ForgetWait();
  window_.Timer2->SetEnabled(false);
  window_.Timer1->SetEnabled(false);
  window_.HoldTimer->SetEnabled(false);
}

void LinkController::SaveDone() {
  Link& k = link_;
  k.LinkState = LinkState::Online;
  k.WaitPeriods = 0;
  Label("The device is connected", "设备已连接");
  Status(StatusKind::Done, 0);

  const int remembered = k.ui.SysModeIndex();
  std::vector<std::string> items;
  for (int n = 1; n <= PresetSlotCount; ++n)
    items.push_back(std::to_string(n) + "-" + k.ModeNames[n - 1]);
  k.ui.SetSysModeItems(items);
  k.ui.SetSysStartModeItems(items);
  k.ui.SelectSysMode(remembered);
  k.ui.SelectSysStartMode(k.model.DeviceImage[ChSystem][PowerUpSlotWord]);
  // No slot selected: no name to show.
  const bool slot = remembered >= 0 && remembered < static_cast<int>(ModeNameCount);
  k.ui.SetPresetModeName(slot ? k.ModeNames[remembered] : std::string());
  k.Notice(LinkNotice::SaveDone);
}

void LinkController::HandleLinkEvent(LinkEvent event, LinkReason why) {
  Link& k = link_;
  const Link::Entry entry(k);
  switch (event) {
    case LinkEvent::Online:
      k.model.Scene = static_cast<std::uint8_t>(k.model.DeviceImage[ChMusic][SceneWord]);
      // Online before the refresh: a connect from off-line mode downloads with LinkState 0, and
      // the refresh fills the device information and the preset lists only for a linked device.
      // NoSend keeps the refresh from sending anything back.
      k.LinkState = LinkState::Online;
      k.PayloadLength = LongPayload;
      k.WaitPeriods = 0;
      k.QueueCount = 0;
      k.StatusSeen = false;
      k.ForgetWait();
      // The keep-alive runs before the refresh: a message the refresh shows (a device fault)
      // waits for the user while the link stays alive.
      window_.HoldTimer->SetEnabled(true);
      k.RefreshChannel(AllChannels);
      // The device went silent while that message was open: the drop has been reported.
      if (k.LinkState != LinkState::Online) break;
      k.RefreshChannel(k.model.CurrentEqChannel);
      Label("The device is connected", "设备已连接");
      Status(StatusKind::Done, TransferPercent(k.TransferIndex, k.TransferTotal));
      for (LinkOperation op :
           {LinkOperation::Connect, LinkOperation::ReadAll, LinkOperation::WriteAll,
            LinkOperation::RecallSlot, LinkOperation::RestoreFactory})
        k.Finish(op);
      break;

    case LinkEvent::ReadAgain:
      window_.Timer1->SetEnabled(false);
      k.QueueCount = 0;
      window_.HoldTimer->SetEnabled(false);
      k.TransferIndex = 0;
      k.TransferTotal = MaxChannel;
      k.TransferDirection = 0;
      k.BlockAddr = MakeCode(ChFactory, 0);
      // Every transfer starts at its channel's first block, whatever one it interrupts.
      k.BlockIndex = 0;
      Label("Downloading...", "加载中...");
      Status(StatusKind::Busy, 0);
      TransferStep(k, 0, 0);
      // The acknowledgement that ended the wait is not the answer to this request, which has its
      // time-out like every other.
      k.ReplyState = ReplyState::RequestOut;
      k.TransferTicks = 0;
      if (k.LinkState == LinkState::Online) k.LinkState = LinkState::Found;
      window_.Timer2->SetEnabled(true);
      break;

    case LinkEvent::SaveDone:
      k.Finish(LinkOperation::SaveSlot);
      SaveDone();
      break;

    case LinkEvent::Download:
      k.ForgetWait();
      window_.Timer1->SetEnabled(false);
      k.QueueCount = 0;
      window_.HoldTimer->SetEnabled(false);
      k.TransferTotal = MaxChannel;
      k.TransferDirection = 0;
      k.TransferIndex = 0;
      k.ReplyState = ReplyState::Idle;
      k.TransferTicks = 0;
      k.BlockAddr = 0;
      k.BlockIndex = 0;
      if (k.LinkState == LinkState::Online) k.LinkState = LinkState::Found;
      TransferStep(k, 0, 0);
      Label("Connecting ...", "连接中...");
      Status(StatusKind::Busy, 0);
      window_.Timer2->SetEnabled(true);
      break;

    case LinkEvent::WriteAll:
      if (k.LinkState != LinkState::Online) break;
      window_.Timer1->SetEnabled(false);
      k.QueueCount = 0;
      window_.HoldTimer->SetEnabled(false);
      k.BlockAddr = MakeCode(ChFactory, 0);
      k.TransferIndex = ChFactory;
      k.TransferTotal = MaxChannel;
      k.TransferDirection = 1;
      k.BlockIndex = 0;
      Label("Writing to the device...", "写入设备中...");
      k.LinkState = LinkState::Found;
      TransferStep(k, ChFactory, 1);
      // An answer to a frame before the first block is not the answer to it.
      k.ReplyState = ReplyState::RequestOut;
      k.TransferTicks = 0;
      window_.Timer2->SetEnabled(true);
      break;

    case LinkEvent::Dropped:
      StopTimers();
      k.NoSend = false;
      if (k.LinkState == LinkState::Online) k.LinkState = LinkState::Found;
      k.WentOffline(why == LinkReason::None ? LinkReason::Disconnected : why);
      Label("OffLine", "设备未连接");
      if (k.LinkState == LinkState::Found) k.Notice(LinkNotice::Disconnected);
      break;

    case LinkEvent::Failure:
      if (k.LinkState == LinkState::Online) break;
      StopTimers();
      k.NoSend = false;
      k.WentOffline(why == LinkReason::None ? LinkReason::NoDevice : why);
      if (k.LinkState != LinkState::Offline) {
        Label("OffLine", "设备未连接");
        break;
      }
      // The scan the link label has been showing ends with its result.
      Label("Link failure!", "连接失败!");
      k.Notice(LinkNotice::ConnectFailed);
      break;

    case LinkEvent::OtherModel:
      StopTimers();
      k.NoSend = false;
      k.WentOffline(LinkReason::OtherModel);
      if (k.LinkState == LinkState::Online) k.LinkState = LinkState::Found;
      Label("OffLine", "设备未连接");
      k.Notice(LinkNotice::OtherModel);
      Status(StatusKind::Offline, 0);
      break;

    case LinkEvent::Refresh:
      window_.Timer1->SetEnabled(false);
      k.QueueCount = 0;
      window_.HoldTimer->SetEnabled(false);
      k.TransferTotal = MaxChannel;
      k.TransferDirection = 0;
      k.TransferIndex = ChMusic;
      k.ReplyState = ReplyState::Idle;
      k.TransferTicks = 0;
      k.BlockAddr = MakeCode(ChMusic, 0);
      k.BlockIndex = 0;
      if (k.LinkState == LinkState::Online) k.LinkState = LinkState::Found;
      TransferStep(k, ChMusic, 0);
      Label("Refreshing ...", "更新中...");
      Status(StatusKind::Busy, 0);
      window_.Timer2->SetEnabled(true);
      break;

    case LinkEvent::None:
      break;
  }
}

}  // namespace qv
