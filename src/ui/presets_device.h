#pragma once
// The device preset group and the factory restore button of the system page: the slot choice,
// recall and store of the ten slots, the power-up preset, and the restore of the factory data.
// Every device action waits for the link to be online and leaves it busy (LinkState 1) until the
// link controller sees the device finish.
#include <string>

#include "ui/main_window.h"

namespace qv {

inline constexpr int AdminFlagIndex = 33;  // System index: 1 administrator, 0 user

// The name of a SysModeBox item without its number prefix ("1-".."9-", "10-").
std::string SlotItemName(const std::string& item, int index);

// SysModeBox changed: PresetModeEdit takes the chosen slot's name.
void ChooseSlot(MainWindow& w);
// LoadmodeBtn: recalls the chosen slot.
void RecallSlot(MainWindow& w);
// SavemodeBtn: stores the current settings into the chosen slot under PresetModeEdit's name
// (administrator level only).
void StoreSlot(MainWindow& w);
// SysStartModeBox changed: the preset the device recalls at power-up.
void ChooseStartupSlot(MainWindow& w);
// AdvGlassButton10: restores the factory data (administrator level only).
void RestoreFactoryData(MainWindow& w);

void AttachDevicePresets(MainWindow& w);

}  // namespace qv
