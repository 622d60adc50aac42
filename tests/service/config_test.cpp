// Device addresses, rooms.ini and the listen address as the service reads them.
#include <gtest/gtest.h>

#include "service/service_config.h"

namespace qv::service {
namespace {

// Feeds texts to the three parsers behind the service's settings, ParseRoomAddress,
// ParseServiceConfig and ParseListenAddress, and compares the parsed values or the reported
// errors. Most tests loop over a table whose rows hold a text and the expected outcome. In this
// struct, kind counts for accepted rows, and host and port for accepted TCP rows; elsewhere they
// are fillers. No file or network is touched, as the parsers take plain text.
struct AddressCase {
  const char* text;
  bool ok;
  AddressKind kind;
  const char* host;
  int port;
};

TEST(RoomAddressTest, AcceptsWhatTheToolAcceptsAndRefusesTheRest) {
  // The accepted rows show the defaults and the quoting: without a port DefaultDevicePort applies,
  // and an IPv6 host needs brackets, which are taken off in the result. The refused rows sit at
  // the edges: port 0, port 65536, an empty port, a relative device path, an unlisted baud rate
  // and a control character in a path.
  const AddressCase cases[] = {
      {"tcp://127.0.0.1:5001", true, AddressKind::Tcp, "127.0.0.1", 5001},
      {"tcp://room12.local", true, AddressKind::Tcp, "room12.local", DefaultDevicePort},
      {"tcp://[::1]:6000", true, AddressKind::Tcp, "::1", 6000},
      {"usb", true, AddressKind::Usb, "", DefaultDevicePort},
      {"serial:///dev/ttyUSB0?baud=115200", true, AddressKind::Serial, "", DefaultDevicePort},
      {"tcp://127.0.0.1:0", false, AddressKind::Tcp, "", 0},
      {"tcp://127.0.0.1:65536", false, AddressKind::Tcp, "", 0},
      {"tcp://127.0.0.1:", false, AddressKind::Tcp, "", 0},
      {"tcp://", false, AddressKind::Tcp, "", 0},
      {"tcp://a b", false, AddressKind::Tcp, "", 0},
      {"tcp://::1:5000", false, AddressKind::Tcp, "", 0},
      {"serial://ttyUSB0", false, AddressKind::Serial, "", 0},
      {"serial:///dev/ttyUSB0?baud=12345", false, AddressKind::Serial, "", 0},
      {"serial:///dev/tty\x01", false, AddressKind::Serial, "", 0},
      {"http://127.0.0.1", false, AddressKind::Tcp, "", 0},
      {"", false, AddressKind::Tcp, "", 0},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.text);
    const AddressParse p = ParseRoomAddress(c.text);
    // This has to be an ASSERT: the accepted rows dereference the address next.
    ASSERT_EQ(p.address.has_value(), c.ok) << p.error;
    if (!c.ok) {
      EXPECT_FALSE(p.error.empty());
      continue;
    }
    EXPECT_EQ(p.address->kind, c.kind);
    if (c.kind == AddressKind::Tcp) {
      EXPECT_EQ(p.address->host, c.host);
      EXPECT_EQ(p.address->port, c.port);
    }
  }
  // Path and baud have no column in the table. The address can be read without a check because the
  // same text has passed the loop, where a failure would have ended the test.
  const AddressParse serial = ParseRoomAddress("serial:///dev/ttyUSB0?baud=115200");
  EXPECT_EQ(serial.address->path, "/dev/ttyUSB0");
  EXPECT_EQ(serial.address->baud, 115200);
}

TEST(ServiceConfigTest, ReadsRoomsGroupsAndServiceSettings) {
  // The text mixes spaces around '=' and after commas with lines that have none; both must give
  // the same names.
  const ConfigParse p = ParseServiceConfig(
      "; a venue\n"
      "[service]\nlisten=0.0.0.0:9000\nvenue=downtown\ncertificate=cert.pem\nkey=key.pem\n"
      "[rooms]\nr101 = tcp://127.0.0.1:5001\nr102=tcp://127.0.0.1:5002\nvip=usb\n"
      "[groups]\nparty=r101, r102\nall=vip,r101\n");
  // The streamed part runs just when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(p.errors.empty()) << p.errors.front();
  const ServiceConfig& c = p.config;
  ASSERT_TRUE(c.listen.has_value());
  EXPECT_EQ(*c.listen, (ListenAddress{"0.0.0.0", 9000}));
  EXPECT_EQ(c.venue, "downtown");
  EXPECT_EQ(c.certificateFile, "cert.pem");
  ASSERT_EQ(c.rooms.size(), 3U);
  EXPECT_EQ(c.rooms[0].name, "r101");
  EXPECT_EQ(c.rooms[0].address.port, 5001);
  // Membership is kept in both directions. A room lists its groups in the order of the [groups]
  // lines, so r101 has party before all.
  EXPECT_EQ(c.rooms[0].groups, (std::vector<std::string>{"party", "all"}));
  EXPECT_EQ(c.rooms[2].groups, (std::vector<std::string>{"all"}));
  EXPECT_EQ(c.groups.at("party"), (std::vector<std::string>{"r101", "r102"}));
}

TEST(ServiceConfigTest, AWrongLineIsReportedAndLeftOutWhileTheRestApplies) {
  struct Case {
    const char* text;
    std::size_t rooms;
    const char* error;
  };
  // Each text holds one mistake, and exactly one error must come out of it. The rooms column shows
  // what survives: a wrong listen line still leaves r1 in place, while an unclosed [rooms header
  // leaves the line below it without effect and without a second error.
  const Case cases[] = {
      {"[rooms]\nr1=tcp://127.0.0.1:5001\nr1=tcp://127.0.0.1:5002\n", 1, "named twice"},
      {"[rooms]\nr1=ftp://x\nr2=tcp://127.0.0.1:5002\n", 1, "r1"},
      {"[rooms]\nroom one=tcp://127.0.0.1:5001\n", 0, "bad room name"},
      {"[rooms]\nr1=tcp://127.0.0.1:5001\n[groups]\np=r1,r9\n", 1, "unknown room r9"},
      {"[rooms]\nr1=tcp://127.0.0.1:5001\nno equals sign\n", 1, "no '='"},
      {"[service]\nlisten=somewhere\n[rooms]\nr1=usb\n", 1, "listen"},
      {"[service]\ncertificate=c.pem\n", 0, "TLS needs both"},
      {"[rooms\nr1=usb\n", 0, "unclosed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ConfigParse p = ParseServiceConfig(c.text);
    EXPECT_EQ(p.config.rooms.size(), c.rooms);
    ASSERT_EQ(p.errors.size(), 1U);
    EXPECT_NE(p.errors[0].find(c.error), std::string::npos) << p.errors[0];
  }
  // A group naming an unknown room keeps its known members.
  const ConfigParse p = ParseServiceConfig("[rooms]\nr1=usb\n[groups]\np=r9,r1\n");
  EXPECT_EQ(p.config.groups.at("p"), std::vector<std::string>{"r1"});
}

TEST(ServiceConfigTest, ListenAddresses) {
  struct Case {
    const char* text;
    std::optional<ListenAddress> want;
  };
  // A bare number is a port on 127.0.0.1. Port 0 is accepted, unlike in a device address, because
  // a listener may let the system choose a free port. An IPv6 host needs brackets, since
  // "::1:8750" does not show where the port begins.
  const Case cases[] = {
      {"127.0.0.1:8750", ListenAddress{"127.0.0.1", 8750}},
      {"8080", ListenAddress{"127.0.0.1", 8080}},
      {"[::1]:8750", ListenAddress{"::1", 8750}},
      {"127.0.0.1:0", ListenAddress{"127.0.0.1", 0}},
      {"127.0.0.1:70000", std::nullopt},
      {"127.0.0.1:", std::nullopt},
      {":8750", std::nullopt},
      {"::1:8750", std::nullopt},
      {"127.0.0.1:-1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseListenAddress(c.text), c.want);
  }
}

}  // namespace
}  // namespace qv::service
