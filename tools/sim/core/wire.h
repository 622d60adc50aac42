#pragma once
// The wire protocol as the processor sees it: the request frames the program sends, the reply
// frames the processor answers with, the checksum, the scrambling and a masked hex dump for logs.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::sim {

using Bytes = std::vector<std::uint8_t>;
using Key = std::array<std::uint8_t, 6>;

constexpr std::uint8_t StartByte = 0x01;
constexpr std::uint8_t TagByte = 0x4B;
constexpr std::uint8_t SyncByte = 0x05;
constexpr std::uint8_t CmdWrite = 0xA7;
constexpr std::uint8_t CmdRead = 0xA0;
constexpr std::uint8_t CmdKey = 0xA9;
constexpr std::uint8_t UsbFrameReportId = 0x01;
constexpr std::uint8_t UsbKeyReportId = 0x02;
constexpr std::uint8_t UsbLengthByte = 27;
constexpr int UsbFrameBytes = 30;      // frame bytes of an output report, checksum at byte 29
constexpr int UsbKeyReportBytes = 16;  // report ID, 01h, 4Bh, model, key, check copy

// Request lengths (the length byte N) the program uses over the serial line and TCP.
constexpr std::uint8_t ShortLength = 8;
constexpr std::uint8_t LongLength = 27;

// Registers of channel 0's address range.
constexpr int RegSave = 13;
constexpr int RegLoad = 14;
constexpr int RegRecovery = 32;
constexpr int RegModeName = 54;
constexpr int RegSystemCommand = 55;
constexpr int RegBlockWrite = 56;
constexpr int RegBlockRead = 57;
constexpr int RegLinkCommand = 58;
constexpr int RegDeviceId = 64;
constexpr int RegStatus = 255;

// Link command codes.
constexpr int LinkHello = 0x11;
constexpr int ReadDone = 0x22;
constexpr int WriteDone = 0x33;
constexpr int KeepAlive = 0x66;
constexpr int LinkBye = 0xAA;

constexpr int RecoveryValue = 17;
constexpr int SysCmdPasswordChange = 2;

// Status codes the processor answers with.
constexpr int StatusAck = 2;          // ordinary acknowledgement
constexpr int StatusSaved = 4;        // a save has finished
constexpr int StatusLoaded = 7;       // a slot has been recalled
constexpr int StatusRecovered = 8;    // the factory data has been restored
constexpr int StatusRefused = 6;      // request understood but not carried out
constexpr int StatusOtherModel = 15;  // the hello named another model
constexpr std::uint8_t HealthyStatus = 0x55;

constexpr int BlockWords = 10;
constexpr int NameBytes = 16;

// Two's complement of the byte sum: the byte that makes the covered bytes plus it a multiple of
// 256.
std::uint8_t Checksum(const std::uint8_t* data, std::size_t count);

// Undoes the key over a serial/TCP request (bytes 4..9) or an output report (bytes 2..7).
void DescrambleStream(Bytes& frame, const Key& key);
void DescrambleUsb(Bytes& report, const Key& key);

// Reply frames: sync 05h, tag, length N, command echo, address 0 / kind, value, payload, checksum
// over every byte before it; N + 3 bytes in all.
Bytes StatusReply(std::uint8_t echo, int status, const std::array<std::uint8_t, 11>& readings,
                  std::uint8_t health);
Bytes BlockReply(int channel, int start, const std::array<std::uint16_t, BlockWords>& words);
Bytes EmptyBlockReply(int channel, int start);
Bytes NameReply(int slot, const std::string& name16);
Bytes DeviceIdReply(std::uint16_t high, std::uint16_t low);
Bytes ValueReply(std::uint8_t echo, int kind, std::uint16_t value);

// Upper-case two-digit hex bytes separated by blanks; the bytes in [maskFrom, maskTo) show as "**".
std::string HexDump(const Bytes& bytes, std::size_t maskFrom = 0, std::size_t maskTo = 0);

}  // namespace qv::sim
