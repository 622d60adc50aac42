#pragma once
// Home Assistant's MQTT discovery for a room: its four volumes as sliders, the scene and the
// preset as selects, all on the room's own topics, available while both the venue's service and
// the room are online.
#include <QByteArray>
#include <string>
#include <utility>
#include <vector>

#include "service/mqtt_settings.h"

namespace qv::service {

struct DiscoveryConfig {
  std::string topic;  // DISCOVERY_PREFIX/COMPONENT/NODE/OBJECT/config
  QByteArray payload;
};

std::vector<DiscoveryConfig> DiscoveryConfigs(const MqttSettings& settings,
                                              const std::string& venue, const std::string& room,
                                              int model);

// A name as Home Assistant's identifiers allow it: A-Z a-z 0-9 and "-" stay, any other byte
// (also "_") becomes _XX, so that two names never give one identifier.
std::string DiscoveryId(const std::string& text);

}  // namespace qv::service
