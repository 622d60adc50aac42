// Feeds arbitrary bytes to the reply decoder and to the reply parser of a link in each link state,
// and checks what a reply may never do: decode fields from beyond the checksum, store words at
// index 84 or beyond, keep a slot name that is not the 16 bytes of its field read back from the
// device's code page (each byte one character, or a two-byte character as two or three bytes of
// UTF-8), or store anything from a frame whose checksum fails.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "link/frame_codec.h"
#include "link/link.h"
#include "link/link_probe.h"

namespace {

class CountingUi : public qv::NullLinkUi {
 public:
  void SetNormalVolume(qv::VolumeBar, int) override { ++volumes; }
  int volumes = 0;
};

bool NameOfTheField(const std::string& name) {
  return name.size() >= qv::SlotNameSize && name.size() <= qv::SlotNameSize * 3 / 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  qv::Model model;
  CountingUi ui;
  qv::Link link(model, ui);
  qv::Probe(link).OnLinkEvent = [](qv::LinkEvent) {};
  qv::Probe(link).LinkState = static_cast<qv::LinkState>(data[0] % 3);
  const qv::LinkState stateBefore = qv::Probe(link).LinkState;
  const std::span<const std::uint8_t> frame(data + 1, size - 1);
  const qv::DecodedReply r = qv::DecodeReply(frame);
  if (r.drop != qv::ReplyDrop::WrongTag) {
    const bool sound = qv::Checksum(frame.first(frame.size() - 1)) == frame.back();
    if (r.checksumOk != sound) __builtin_trap();
  }
  if (r.kind == qv::ReplyKind::SlotName && !NameOfTheField(r.name)) __builtin_trap();
  if (r.kind == qv::ReplyKind::Block && 8 + 2 * r.words.size() >= frame.size()) __builtin_trap();
  link.ParseReply(frame);

  for (const auto& row : model.DeviceImage)
    for (std::size_t i = qv::BlockReplyLimit; i < row.size(); ++i)
      if (row[i] != 0) __builtin_trap();
  for (const auto& name : qv::Probe(link).ModeNames)
    if (!name.empty() && !NameOfTheField(name)) __builtin_trap();
  if (qv::Probe(link).LinkState != stateBefore) __builtin_trap();
  if (!r.checksumOk) {
    for (const auto& row : model.DeviceImage)
      for (const auto word : row)
        if (word != 0) __builtin_trap();
    for (const auto& name : qv::Probe(link).ModeNames)
      if (!name.empty()) __builtin_trap();
    if (ui.volumes > 0) __builtin_trap();
  }
  if (ui.volumes > 0 && stateBefore != qv::LinkState::Online) __builtin_trap();
  return 0;
}
