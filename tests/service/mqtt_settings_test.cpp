// The [mqtt] section of rooms.ini, broker addresses, and command topics read level by level.
#include <gtest/gtest.h>

#include "service/mqtt_discovery.h"
#include "service/mqtt_topics.h"
#include "service/service_config.h"

namespace qv::service {
namespace {

// Each address is either split into TLS flag, host and port or refused as a whole.
TEST(MqttSettingsTest, BrokerUrls) {
  struct Case {
    const char* text;
    // When false, the fields after it are placeholders and are not compared.
    bool ok;
    bool tls;
    const char* host;
    int port;
  };
  // Without a port the scheme decides: 1883 for mqtt, 8883 for mqtts. An IPv6 host loses its
  // brackets, and a single closing slash is accepted. Refused are an empty host or port, ports 0
  // and 65536, a user and password inside the address, a space, an unclosed bracket, and another
  // or no scheme.
  const Case cases[] = {
      {"mqtt://127.0.0.1", true, false, "127.0.0.1", 1883},
      {"mqtt://broker.example:1884", true, false, "broker.example", 1884},
      {"mqtts://broker.example", true, true, "broker.example", 8883},
      {"mqtts://[::1]:9883", true, true, "::1", 9883},
      {"mqtt://127.0.0.1/", true, false, "127.0.0.1", 1883},
      {"mqtt://", false, false, "", 0},
      {"mqtt://127.0.0.1:", false, false, "", 0},
      {"mqtt://127.0.0.1:0", false, false, "", 0},
      {"mqtt://127.0.0.1:65536", false, false, "", 0},
      {"mqtt://user:pw@127.0.0.1", false, false, "", 0},
      {"mqtt://a b", false, false, "", 0},
      {"mqtt://[::1", false, false, "", 0},
      {"tcp://127.0.0.1:1883", false, false, "", 0},
      {"127.0.0.1:1883", false, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto u = ParseMqttUrl(c.text);
    // An assertion that ends the test, since u is dereferenced below for the rows marked ok.
    ASSERT_EQ(u.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(u->tls, c.tls);
    EXPECT_EQ(u->host, c.host);
    EXPECT_EQ(u->port, c.port);
  }
}

// [mqtt] stands before [service] here, so defaults taken from the venue cannot be settled until
// the whole text is read: venue=downtown gives prefix quelvox/downtown and client id
// quelvoxd-downtown.
TEST(MqttSettingsTest, TheSectionWithItsDefaultsFromTheVenue) {
  const ConfigParse p = ParseServiceConfig(
      "[mqtt]\nurl=mqtts://broker.example\nusername=club\npassword_file=mqtt.pw\n"
      "ca_file=ca.pem\nparams=all\ndiscovery=off\nlang=zh\n"
      "[service]\nvenue=downtown\n");
  ASSERT_TRUE(p.errors.empty()) << p.errors.front();
  ASSERT_TRUE(p.config.mqtt);
  // A reference into p, which therefore has to stay alive for the checks below.
  const MqttSettings& m = *p.config.mqtt;
  EXPECT_TRUE(m.tls);
  EXPECT_EQ(m.port, 8883);
  EXPECT_EQ(m.prefix, "quelvox/downtown");
  EXPECT_EQ(m.clientId, "quelvoxd-downtown");
  EXPECT_EQ(m.passwordFile, "mqtt.pw");
  EXPECT_EQ(m.params, WatchedParams::All);
  EXPECT_FALSE(m.discovery);
  EXPECT_EQ(m.lang, Lang::Chinese);
  // Without an [mqtt] section there are no settings at all, which is how a service without a
  // broker looks.
  EXPECT_FALSE(ParseServiceConfig("[rooms]\nr1=usb\n").config.mqtt);
  // Values given in the section win over the defaults, and a prefix may have several levels.
  const ConfigParse own =
      ParseServiceConfig("[mqtt]\nurl=mqtt://127.0.0.1\nprefix=chain/site-4\nclient_id=site4\n");
  ASSERT_TRUE(own.config.mqtt);
  EXPECT_EQ(own.config.mqtt->prefix, "chain/site-4");
  EXPECT_EQ(own.config.mqtt->clientId, "site4");
}

// Mistakes fall in two groups: those that leave no usable or acceptable connection drop the
// settings, while the others are reported and the bridge is kept.
TEST(MqttSettingsTest, WrongSettingsAreReportedAndNeverRepeatASecret) {
  struct Case {
    const char* text;
    bool bridge;  // the bridge still starts
    const char* error;
  };
  const Case cases[] = {
      {"url=http://127.0.0.1\n", false, "url wants"},
      {"username=u\n", false, "url= names the broker"},
      {"url=mqtt://127.0.0.1\npassword=hunter2\n", true, "never kept in rooms.ini"},
      {"url=mqtt://broker.example\nusername=u\npassword_file=pw\n", false, "only over TLS"},
      {"url=mqtt://127.0.0.1\npassword_file=pw\n", false, "needs username="},
      {"url=mqtt://127.0.0.1\nca_file=ca.pem\n", false, "need an mqtts:// url"},
      {"url=mqtts://127.0.0.1\ncertificate=c.pem\n", false, "both certificate= and key="},
      {"url=mqtt://127.0.0.1\nprefix=a/+/b\n", true, "prefix wants"},
      {"url=mqtt://127.0.0.1\nprefix=a//b\n", true, "prefix wants"},
      {"url=mqtt://127.0.0.1\nprefix=$SYS/x\n", true, "prefix wants"},
      {"url=mqtt://127.0.0.1\nprefix=a b\n", true, "prefix wants"},
      {"url=mqtt://127.0.0.1\nprefix=/a\n", true, "prefix wants"},
      {"url=mqtt://127.0.0.1\nclient_id=a b\n", true, "client_id"},
      {"url=mqtt://127.0.0.1\nparams=some\n", true, "params is"},
      {"url=mqtt://127.0.0.1\nlang=fr\n", true, "lang is"},
      {"url=mqtt://127.0.0.1\nqos=2\n", true, "unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ConfigParse p = ParseServiceConfig(std::string("[mqtt]\n") + c.text);
    EXPECT_EQ(p.config.mqtt.has_value(), c.bridge);
    // Also guards p.errors[0] in the message below, which would be out of range on an empty list.
    ASSERT_FALSE(p.errors.empty());
    bool named = false;
    for (const std::string& e : p.errors) {
      // One matching error is enough, so a row may cause others as well; the search for the secret
      // covers every one of them.
      named = named || e.find(c.error) != std::string::npos;
      EXPECT_EQ(e.find("hunter2"), std::string::npos) << e;
    }
    EXPECT_TRUE(named) << p.errors[0];
  }
  // A password on this machine may go without TLS.
  EXPECT_TRUE(ParseServiceConfig("[mqtt]\nurl=mqtt://127.0.0.1\nusername=u\npassword_file=pw\n")
                  .config.mqtt);
}

// Topics are parsed against the prefix q/v; a refused one must come with an error text.
TEST(MqttTopicsTest, CommandTopicsAreReadLevelByLevel) {
  struct Case {
    const char* topic;
    bool ok;
    MqttCommandKind kind;
    bool group;
    const char* name;
    int ch;
    int index;
  };
  using K = MqttCommandKind;
  // The number of levels after the prefix tells a group from a room called group:
  // group/party/recall has three and is for group party, group/recall has two and is for room
  // group. r101/set/3/36/7 has the five levels of a group's set but does not begin with group, so
  // it is refused. Channel 18 and index 256 are out of range, and signs, hex and 0036 are no
  // numbers here. The prefix must match whole levels from the start: q/vx and other/q/v both fail.
  const Case cases[] = {
      {"q/v/r101/set/3/36", true, K::Set, false, "r101", 3, 36},
      {"q/v/r101/recall", true, K::Recall, false, "r101", 0, 0},
      {"q/v/group/party/set/0/24", true, K::Set, true, "party", 0, 24},
      {"q/v/group/party/recall", true, K::Recall, true, "party", 0, 0},
      // A room may be named "group": its commands have one level less than a group's.
      {"q/v/group/set/0/24", true, K::Set, false, "group", 0, 24},
      {"q/v/group/recall", true, K::Recall, false, "group", 0, 0},
      {"q/v/r101/set/18/0", false, K::Set, false, "", 0, 0},
      {"q/v/r101/set/3/256", false, K::Set, false, "", 0, 0},
      {"q/v/r101/set/-1/2", false, K::Set, false, "", 0, 0},
      {"q/v/r101/set/+3/2", false, K::Set, false, "", 0, 0},
      {"q/v/r101/set/3/0x10", false, K::Set, false, "", 0, 0},
      {"q/v/r101/set/3/0036", false, K::Set, false, "", 0, 0},
      {"q/v/r101/set/3/", false, K::Set, false, "", 0, 0},
      {"q/v/r101/set/3/36/7", false, K::Set, false, "", 0, 0},
      {"q/v/r101/state", false, K::Set, false, "", 0, 0},
      {"q/v/r101/result", false, K::Set, false, "", 0, 0},
      {"q/v/+/recall", false, K::Set, false, "", 0, 0},
      {"q/v/#", false, K::Set, false, "", 0, 0},
      {"q/v/../recall", true, K::Recall, false, "..", 0, 0},  // a name; never a path
      {"q/v/r 1/recall", false, K::Set, false, "", 0, 0},
      {"q/v//recall", false, K::Set, false, "", 0, 0},
      {"q/v/r%2F1/recall", false, K::Set, false, "", 0, 0},
      {"q/v/r1\n/recall", false, K::Set, false, "", 0, 0},
      {"q/vx/r1/recall", false, K::Set, false, "", 0, 0},
      {"q/v", false, K::Set, false, "", 0, 0},
      {"q/v/", false, K::Set, false, "", 0, 0},
      {"other/q/v/r1/recall", false, K::Set, false, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topic);
    const MqttTopicParse p = ParseCommandTopic("q/v", c.topic);
    ASSERT_EQ(p.command.has_value(), c.ok) << p.error;
    if (!c.ok) {
      EXPECT_FALSE(p.error.empty());
      continue;
    }
    EXPECT_EQ(p.command->kind, c.kind);
    EXPECT_EQ(p.command->group, c.group);
    EXPECT_EQ(p.command->name, c.name);
    // A recall carries no channel or index, and both must then read 0.
    EXPECT_EQ(p.command->ch, c.ch);
    EXPECT_EQ(p.command->index, c.index);
  }
}

TEST(MqttTopicsTest, DiscoveryIdentifiersNeverMeet) {
  EXPECT_EQ(DiscoveryId("r101"), "r101");
  EXPECT_EQ(DiscoveryId("a.b"), "a_2Eb");
  EXPECT_NE(DiscoveryId("a_b"), DiscoveryId("a.b"));
  EXPECT_NE(DiscoveryId("a_2Eb"), DiscoveryId("a.b"));
}

}  // namespace
}  // namespace qv::service
