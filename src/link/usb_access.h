#pragma once
// What the user is told when the processor is attached over USB but this user may not open it,
// and how to fix it: the udev rule that gives the logged-in user access (installed by the Debian
// package; from a source tree, by the command below).
namespace qv {

inline constexpr const char* UsbRuleFile = "70-quelvox.rules";
inline constexpr const char* UsbRuleInstallCommand =
    "sudo install -m 644 packaging/udev/70-quelvox.rules /etc/udev/rules.d/ && "
    "sudo udevadm control --reload-rules && sudo udevadm trigger";

inline constexpr const char* UsbAccessDeniedEnglish =
    "The processor is attached over USB, but this user may not open it. Install the udev rule "
    "70-quelvox.rules (the Debian package does; from the source folder: sudo install -m 644 "
    "packaging/udev/70-quelvox.rules /etc/udev/rules.d/ && sudo udevadm control --reload-rules "
    "&& sudo udevadm trigger), then plug the processor in again.";
inline constexpr const char* UsbAccessDeniedChinese =
    "已通过USB连接处理器，但当前用户无权打开该设备。请安装udev规则70-quelvox."
    "rules（Debian软件包会安装；"
    "在源代码目录中执行：sudo install -m 644 packaging/udev/70-quelvox.rules /etc/udev/rules.d/ && "
    "sudo udevadm control --reload-rules && sudo udevadm trigger），然后重新插入处理器。";

}  // namespace qv
