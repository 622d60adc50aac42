// Page 3 of TForm3, the system page: preset files, device presets, device information, system
// settings, start-up and maximum volumes, the user level, the login and the password change.
#include <cstdio>
#include <string>
#include <vector>

#include "model/param_items.h"
#include "ui/form_build.h"
#include "ui/form_main.h"

namespace qv {

namespace {

// The device preset box and the start-up preset box are both filled from this count, so their
// slots stay in step.
constexpr int PresetSlots = 10;
// One limit serves the login and all three fields of the password change, so a new password cannot
// be longer than the login field accepts.
constexpr int PasswordLength = 6;
constexpr int AddressMaxLength = 253;  // the longest host name
// Five digits are enough for the highest port number, 65535. The limit counts characters and does
// not check the range.
constexpr int PortMaxLength = 5;

// Item indexes start at 0 but the slot numbers shown start at 1: index 0 reads "1-" and index 9
// reads "10-".
std::vector<std::string> SlotItems() {
  std::vector<std::string> items;
  for (int n = 1; n <= PresetSlots; ++n) items.push_back(std::to_string(n) + "-");
  return items;
}

template <std::size_t N>
std::vector<std::string> Items(const std::array<std::string_view, N>& items) {
  // The vector's range constructor builds each string directly from its view, which is needed
  // because a string_view does not convert to std::string implicitly.
  return {items.begin(), items.end()};
}

void Fill(ComboBox& box, std::vector<std::string> items, int index) {
  // The items go in before the index, so that the index selects from the new list.
  box.SetItems(std::move(items));
  box.SetItemIndex(index);
}

Edit& PasswordEdit(FormBuilder& b, Control& parent, const std::string& name, Bounds at) {
  Edit& e = b.TextEdit(&parent, name, at);
  e.SetMaxLength(PasswordLength);
  e.SetPasswordChar(U'*');
  return e;
}

}  // namespace

// Lays the page out in three columns: the file group here at x 4, the device groups at x 382 and
// the volume and user groups at x 760. Positions are fixed numbers, so widening a group means
// moving its neighbours: the file group ends at 4 + 372 = 376, six short of the next column.
void TForm3::BuildSystemPage(TabSheet& sheet) {
  FormBuilder b(*this);
  GroupBox& files = b.Group(&sheet, "PresetFileGroup", {4, 4, 372, 652});
  b.Title(&files, 8, 4, 300, "电脑预设文件", "Preset files on the PC");
  KeyValueGrid& list = Add<KeyValueGrid>("ValueListEditor1", &files);
  list.SetBounds(8, 26, 356, 260);
  list.SetTitles("      No.", "                   （PC）File Name");
  b.Text(&files, {}, {8, 297, 60, 16}, "文件名", "File name");
  b.TextEdit(&files, "FileEdit", {70, 294, 294, 22});
  b.Button(&files, "AdvGlassButton7", {8, 324, 174, 28}, "上传数据到设备", "Load to Device");
  b.Button(&files, "AdvGlassButton8", {190, 324, 174, 28}, "保存数据到电脑", "Save to PC");
  b.Title(&files, 8, 360, 300, "数据", "Data");
  Add<Memo>("Memo2", &files).SetBounds(8, 380, 356, 262);
  FileList& folder = Add<FileList>("FileListBox1", &files);
  folder.SetBounds(8, 26, 100, 100);
  // The list stays in the form but out of sight, because it starts at the same corner as
  // ValueListEditor1 and would overlap it.
  folder.SetVisible(false);
  Memo& buffer = Add<Memo>("Memo1", &files);
  buffer.SetBounds(8, 380, 100, 100);
  // Hidden as well, since it shares its corner with Memo2.
  buffer.SetVisible(false);

  BuildSystemPresets(sheet);
  BuildSystemUsers(sheet);
}

// The control names given here are the keys by which ParamHandlers finds the boxes. A box renamed
// without its entry in the name lists is left without a handler.
void TForm3::BuildSystemPresets(TabSheet& sheet) {
  FormBuilder b(*this);
  GroupBox& presets = b.Group(&sheet, "DevicePresetGroup", {382, 4, 372, 208});
  b.Title(&presets, 8, 4, 300, "设备预设", "Device presets");
  Fill(b.ComboRow(&presets, 8, 26, "预设", "Preset", "SysModeBox", "0", {}, 200), SlotItems(), 0);
  b.Text(&presets, {}, {8, 57, LabelWidth, 16}, "预设名称", "Name");
  b.TextEdit(&presets, "PresetModeEdit", {8 + LabelWidth + 2, 54, 200, 22});
  b.Button(&presets, "LoadmodeBtn", {106, 82, 96, 26}, "调用模式", "Load");
  b.Button(&presets, "SavemodeBtn", {210, 82, 96, 26}, "保存模式", "Save");
  b.Text(&presets, {}, {8, 117, LabelWidth, 16}, "当前预设", "Current preset");
  b.Status(&presets, "CurrentModeLabel", {106, 117, 80, 16}, "1 )");
  Fill(b.ComboRow(&presets, 8, 142, "开机预设", "Start-up preset", "SysStartModeBox", "0", {}, 200),
       SlotItems(), 0);
  b.Text(&presets, {}, {8, 179, LabelWidth, 16}, "出厂数据", "Factory data");
  b.Button(&presets, "AdvGlassButton10", {106, 174, 120, 26}, "点击恢复", "Recovery");

  GroupBox& info = b.Group(&sheet, "DeviceInfoGroup", {382, 216, 372, 80});
  b.Title(&info, 8, 4, 300, "设备信息", "Device information");
  b.Text(&info, {}, {8, 28, LabelWidth, 16}, "设备ID", "Device ID");
  b.Status(&info, "DeviceIDLabel", {106, 28, 200, 16}, "");
  b.Text(&info, {}, {8, 52, LabelWidth, 16}, "软件版本", "Version");
  b.Pane(&info, "SoftVersionPane", {106, 50, 100, 20});

  GroupBox& options = b.Group(&sheet, "SystemOptionGroup", {382, 300, 372, 190});
  b.Title(&options, 8, 4, 300, "系统设置", "Settings");
  // Item 6 stands for 57600 in BaudRates. RetuneSerialPort looks the rate up by item index, so the
  // items must keep the order of that array.
  b.ComboRow(&options, 8, 26, "串口波特率", "Serial rate", "BaudBateBox", "0", BaudRateItems, 120)
      .SetItemIndex(6);
  b.ComboRow(&options, 8, 52, "噪声门", "Noise gate", "NoiseSwBox", "0", NoiseSwitchItems, 70);
  // This box and the gate time and bass boxes below send their item index, not their text, so
  // reordering a table changes what a choice means to the device.
  Fill(b.ComboRow(&options, 8, 78, "噪声门限", "Gate level", "NoiseGateBox", "0", {}, 90),
       Items(GateLevelItems), 0);
  Fill(b.ComboRow(&options, 8, 104, "启动时间", "Gate attack", "SysNoiseAttackBox", "0", {}, 90),
       Items(GateTimeItems), 0);
  Fill(b.ComboRow(&options, 8, 130, "释放时间", "Gate release", "SysNoiseReleaseBox", "0", {}, 90),
       Items(GateTimeItems), 0);
  Fill(b.ComboRow(&options, 8, 156, "低音增益", "Bass boost", "BassBootGainBox", "0", {}, 90),
       Items(BassBoostItems), 0);

  // Where the device is reached over the network, and the way to the link window.
  GroupBox& address = b.Group(&sheet, "DeviceAddressGroup", {382, 496, 372, 90});
  b.Title(&address, 8, 4, 300, "设备网络地址", "Device network address");
  b.Text(&address, {}, {8, 31, LabelWidth, 16}, "地址", "Address");
  b.TextEdit(&address, "IPstrEdit", {106, 28, 150, 22}).SetMaxLength(AddressMaxLength);
  b.Text(&address, {}, {262, 31, 40, 16}, "端口", "Port");
  b.TextEdit(&address, "IPPortStrEdit", {304, 28, 60, 22}).SetMaxLength(PortMaxLength);
  b.Button(&address, "LinkWindowBtn", {106, 56, 150, 26}, "联机窗口", "Link window");
}

void TForm3::BuildSystemUsers(TabSheet& sheet) {
  FormBuilder b(*this);
  GroupBox& volumes = b.Group(&sheet, "SysVolumeGroup", {760, 4, 375, 190});
  b.Title(&volumes, 8, 4, 340, "开机 / 最大音量", "Start-up and maximum volume");
  struct Volume {
    // The role becomes the bar's Hint, which SysMusStartVolBarChange compares with VolumeRoleStart
    // ("1") and VolumeRoleMax ("2").
    std::string_view chinese, english, bar, pane, role;
  };
  // The bar names must match VolumeGroups: Attach picks the volume handler by them, and the
  // handler finds the partner bars through them.
  constexpr std::array<Volume, 6> rows{{
      {"音乐开机", "Music start", "SysMusStartVolBar", "SysMusStartVolPane", "1"},
      {"音乐最大", "Music max", "SysMusMaxVolBar", "SysMusMaxVolPane", "2"},
      {"话筒开机", "MIC start", "SysMicStartVolBar", "SysMicStartVolPane", "1"},
      {"话筒最大", "MIC max", "SysMicMaxVolBar", "SysMicMaxVolPane", "2"},
      {"效果开机", "Effect start", "SysEffStartVolBar", "SysEffStartVolPane", "1"},
      {"效果最大", "Effect max", "SysEffMaxVolBar", "SysEffMaxVolPane", "2"},
  }};
  int y = 26;
  for (const Volume& v : rows) {
    // With the roles set, lowering the music maximum from 5 to 3 while the music start is at 5
    // makes the handler pull the start down to 3.
    b.BarRow(&volumes, 8, y, v.chinese, v.english, std::string(v.bar), std::string(v.pane))
        .SetHint(std::string(v.role));
    y += RowPitch;
  }

  GroupBox& level = b.Group(&sheet, "SysUserMangerGrop", {760, 200, 375, 60});
  b.Title(&level, 8, 4, 300, "用户级别", "User level");
  b.LabelledRadio(&level, "UserRadioButton", {8, 30, 110, 20}, UserLevelCaptions[0].chinese,
                  UserLevelCaptions[0].english, "UserLabel");
  b.LabelledRadio(&level, "AdminRadioButton", {130, 30, 110, 20}, UserLevelCaptions[1].chinese,
                  UserLevelCaptions[1].english, "ManagerLabel");

  GroupBox& login = b.Group(&sheet, "SysLoginGroup", {760, 266, 375, 64});
  b.Title(&login, 8, 4, 300, "管理员登录", "Administrator login");
  b.Text(&login, {}, {8, 33, LabelWidth, 16}, "密码", "Password");
  PasswordEdit(b, login, "SysPassEdit", {106, 30, 140, 22});
  b.Button(&login, "UserAdminBtn", {256, 28, 90, 26}, "确定", "OK");

  GroupBox& change = b.Group(&sheet, "PassWordGroupBox", {760, 336, 375, 140});
  b.Title(&change, 8, 4, 300, "修改密码", "Change password");
  b.Text(&change, {}, {8, 31, LabelWidth, 16}, "旧密码", "Old password");
  // This field and the two below are password edits in spite of the Label in their names.
  PasswordEdit(b, change, "SysPanelLabel1", {106, 28, 140, 22});
  b.Text(&change, {}, {8, 59, LabelWidth, 16}, "新密码", "New password");
  PasswordEdit(b, change, "NewSysPassLabel1", {106, 56, 140, 22});
  b.Text(&change, {}, {8, 87, LabelWidth, 16}, "确认新密码", "Confirm");
  PasswordEdit(b, change, "NewSysPassLabel2", {106, 84, 140, 22});
  b.Button(&change, "AdvGlassButton11", {256, 108, 90, 26}, "修改", "OK");
}

}  // namespace qv
