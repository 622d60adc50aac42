#pragma once
// Fixed values of the wire protocol shared by the frame builder, the reply parser and the
// transfer engine.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qv {

// The ways to reach the processor, by the system's numbers.
enum class Transport { Usb = 0, Uart = 1, Tcp = 2 };

inline constexpr std::uint8_t StartByte = 0x01;   // byte 0 of every TxFrame; HID output report ID
inline constexpr std::uint8_t TagByte = 0x4B;     // byte 1 of every frame, both directions
inline constexpr std::uint8_t SerialSync = 0x05;  // byte 0 of every RxFrame over UART
inline constexpr std::uint8_t CmdWrite = 0xA7;
inline constexpr std::uint8_t CmdRead = 0xA0;
inline constexpr std::uint8_t CmdKey = CmdWrite + 2;
inline constexpr std::uint8_t ModelId = 1;
inline constexpr std::uint8_t KeyReportId = 0x02;
// XORed into the check copy of the key in the USB key report (byte i = key[i] ^ mask ^ i).
inline constexpr std::uint8_t KeyCheckMask = 0x5A;

inline constexpr std::uint8_t LongPayload = 27;  // PayloadLength outside read transfers
inline constexpr std::uint8_t ShortPayload = 8;  // PayloadLength while block reads are requested
inline constexpr std::uint8_t UsbLength = 27;    // length byte of every USB TxFrame
inline constexpr int UsbChecksumAt = 29;

inline constexpr std::size_t TxFrameSize = 401;
inline constexpr std::size_t KeySize = 6;
inline constexpr std::size_t PayloadSize = 23;
inline constexpr std::size_t SlotNameSize = 16;
inline constexpr std::size_t ModeNameCount = 17;

// Link registers (channel 0 addresses) and device reply kinds.
inline constexpr int RegSave = 13;
inline constexpr int RegLoad = 14;
inline constexpr int RegRecovery = 32;
inline constexpr int RegModeName = 54;
inline constexpr int RegSystemCommand = 55;
inline constexpr int RegBlockWrite = 56;
inline constexpr int RegBlockRead = 57;
inline constexpr int RegLinkCommand = 58;
inline constexpr int RegDeviceId = 64;
inline constexpr int RegStatus = 255;
inline constexpr int FactoryRestoreValue = 17;  // the value of a RegRecovery write
inline constexpr int ReplyMusicVolume = 21;
inline constexpr int ReplyMicVolume = 22;
inline constexpr int ReplyEffectVolume = 23;

// Link command codes (value of a RegLinkCommand frame).
inline constexpr std::uint8_t LinkHello = 0x11;
inline constexpr std::uint8_t ReadDone = 0x22;
inline constexpr std::uint8_t WriteDone = 0x33;
inline constexpr std::uint8_t KeepAlive = 0x66;
inline constexpr std::uint8_t LinkBye = 0xAA;

// Sub-command of a RegSystemCommand frame that changes the administrator password.
inline constexpr std::uint8_t PasswordChangeCommand = 2;

// The three normal-volume parameters the device pushes, by their reply kind.
enum class VolumeBar { Music = ReplyMusicVolume, Mic = ReplyMicVolume, Effect = ReplyEffectVolume };

// Block replies store words below this index only.
inline constexpr int BlockReplyLimit = 84;

// The byte that makes the sum of the bytes plus itself a multiple of 256.
std::uint8_t Checksum(std::span<const std::uint8_t> bytes);

// Two-digit upper-case hex values separated by single blanks ("01 4B A7").
std::string HexBytes(std::span<const std::uint8_t> bytes);
// Appends one byte as two upper-case hex digits ("4B").
void AppendHex(std::string& out, std::uint8_t b);
// One byte as two lower-case hex digits ("4b"), as the history list writes them.
std::string HexLower(std::uint8_t b);

}  // namespace qv
