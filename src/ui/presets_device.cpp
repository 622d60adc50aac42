/*
 * Connects the preset controls of the system page to the device's slots: recall, store, startup
 * choice and factory restore. Each of these first checks that the device is online, then any slot
 * range or administrator condition, and asks for confirmation last, so no question appears for a
 * change that would be refused. Choosing a slot in SysModeBox only fills the name edit and works
 * offline too.
 */
#include "ui/presets_device.h"

#include "ui/modes_dialogs.h"
#include "ui/presets_name_field.h"

namespace qv {
namespace {

bool Online(const MainWindow& w) { return w.link.Online(); }

}  // namespace

std::string SlotItemName(const std::string& item, int index) {
  // Items start with the slot number and a dash, and only index 9 has two digits: "3-Rock" at
  // index 2 gives "Rock", "10-Rock" at index 9 gives the same. An item no longer than its prefix
  // gives an empty name.
  const std::size_t prefix = index == 9 ? 3 : 2;
  return item.size() > prefix ? item.substr(prefix) : std::string();
}

void ChooseSlot(MainWindow& w) {
  const ComboBox& box = w.Get<ComboBox>("SysModeBox");
  const int index = box.ItemIndex();
  // With nothing selected the name edit keeps its text.
  if (index < 0) return;
  w.Get<Edit>("PresetModeEdit").SetText(SlotItemName(box.Text(), index));
}

void RecallSlot(MainWindow& w) {
  if (!Online(w)) return;
  const ComboBox& box = w.Get<ComboBox>("SysModeBox");
  const int slot = box.ItemIndex();
  if (slot < 0 || slot >= PresetSlotCount) return;
  if (!ConfirmDeviceChange(w, "模式切换为" + box.Text(), "Set Load Mode is" + box.Text(), "prompt"))
    return;
  w.link.RecallSlot(slot);
}

void StoreSlot(MainWindow& w) {
  if (!Online(w)) return;
  const int slot = w.Get<ComboBox>("SysModeBox").ItemIndex();
  if (slot < 0 || slot >= PresetSlotCount) return;
  if (w.model.ChannelValues[ChSystem][AdminFlagIndex] != 1) {
    Tell(w, "用户模式无法执行保存操作!", "User mode can not perform a save operation!");
    return;
  }
  const std::string name = w.Get<Edit>("PresetModeEdit").Text();
  // Slots count from 0 but are shown from 1: slot 0 named "Rock" reads "1-Rock". The link still
  // gets the zero-based slot.
  const std::string shown = std::to_string(slot + 1) + "-" + name;
  if (!ConfirmDeviceChange(w, "保存当前模式为 " + shown, "Save Mode To " + shown, "Confirm"))
    return;

  w.link.SaveSlot(slot, name, SlotNameField(name));
}

void ChooseStartupSlot(MainWindow& w) {
  // While NoSend is set, a change of the box causes neither a question nor a send.
  if (!Online(w) || w.link.NoSendSet()) return;
  ComboBox& box = w.Get<ComboBox>("SysStartModeBox");
  const ParamCode code = ResolveCode(w.model, box.Tag());
  if (!ConfirmDeviceChange(w, "开机模式为" + box.Text(), "Set Startup Mode is" + box.Text(),
                           "Confirm")) {
    // The box already shows the new choice when its handler runs, so a refusal puts back the value
    // the model holds.
    box.SetItemIndex(w.model.Value(code));
    return;
  }
  w.link.SendParam(code, box.ItemIndex());
}

void RestoreFactoryData(MainWindow& w) {
  if (!Online(w)) return;
  // The right to restore is read from the radio button, whereas StoreSlot reads the flag in the
  // model's channel values.
  if (!w.Get<RadioButton>("AdminRadioButton").Checked()) {
    Tell(w, "必须是管理员才能操作!", "Only an administrator can do this!");
    return;
  }
  if (!ConfirmDeviceChange(w, "确定要恢复出厂数据", "Sure you want to restore the factory data",
                           "Confirm"))
    return;
  w.link.RestoreFactory();
}

void AttachDevicePresets(MainWindow& w) {
  w.Get<ComboBox>("SysModeBox").OnChange = [&w](ComboBox&) { ChooseSlot(w); };
  w.Get<GlassButton>("LoadmodeBtn").OnClick = [&w](GlassButton&) { RecallSlot(w); };
  w.Get<GlassButton>("SavemodeBtn").OnClick = [&w](GlassButton&) { StoreSlot(w); };
  w.Get<ComboBox>("SysStartModeBox").OnChange = [&w](ComboBox&) { ChooseStartupSlot(w); };
  w.Get<GlassButton>("AdvGlassButton10").OnClick = [&w](GlassButton&) { RestoreFactoryData(w); };
}

}  // namespace qv
