// Feeds arbitrary bytes to the reply parser of a link in each link state, and checks what a
// reply may never do: store words at index 84 or beyond, or keep a slot name of another length.
#include <cstddef>
#include <cstdint>
#include <span>

#include "link/link.h"

namespace {

class CountingUi : public qv::NullLinkUi {
 public:
  void SetNormalVolume(qv::VolumeBar, int) override { ++volumes; }
  int volumes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  qv::Model model;
  CountingUi ui;
  qv::Link link(model, ui);
  link.OnLinkEvent = [](int) {};
  link.LinkState = data[0] % 3;
  const int stateBefore = link.LinkState;
  link.ParseReply(std::span<const std::uint8_t>(data + 1, size - 1));

  for (const auto& row : model.DeviceImage)
    for (std::size_t i = qv::BlockReplyLimit; i < row.size(); ++i)
      if (row[i] != 0) __builtin_trap();
  for (const auto& name : link.ModeNames)
    if (!name.empty() && name.size() != qv::SlotNameSize) __builtin_trap();
  if (link.LinkState != stateBefore) __builtin_trap();
  if (ui.volumes > 0 && stateBefore != qv::LinkOnline) __builtin_trap();
  return 0;
}
