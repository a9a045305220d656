// Builders of scenery-object records (section type 0x25): the 44-byte object
// header and the kind data of library objects, attachment groups, windsocks,
// effects, triggers, extrusion bridges and taxiway signs. Each returns the
// record's bytes with its 16-bit size filled in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/byte_builder.h"

namespace fixture {

using Guid = std::array<uint8_t, 16>;

// The GUID whose text is {A-B-C-DDDD-DDDDDDDDDDDD}: d holds the last eight
// bytes, most significant first.
Guid MakeGuid(uint32_t a, uint16_t b, uint16_t c, uint64_t d);

// Section type and record ids.
inline constexpr uint32_t kSceneryObjectSectionType = 0x25;

// The common object header; codes as stored.
struct ObjectHead {
  uint32_t longitude = 402653184;  // E000 0.00000
  uint32_t latitude = 268435456;   // N00 0.00000
  int32_t altitudeMm = 0;
  uint16_t flags = 0;
  uint16_t pitch = 0;
  uint16_t bank = 0;
  uint16_t heading = 0;
  uint16_t imageComplexity = 2;  // NORMAL
  Guid instanceId{};
};

// A record of any id: the header, then `kindData` from offset 0x2C.
Bytes SceneryRecord(uint16_t id, const ObjectHead& head, const Bytes& kindData = {});

// Kind data of a library object (GUID, scale), also used in attached objects.
Bytes LibraryObjectData(const Guid& name, float scale);
Bytes LibraryObjectRecord(const ObjectHead& head, const Guid& name, float scale);

// Kind data of an effect: the 80-byte name field and the parameter text with
// its zero byte. A name of 80 characters or more fills the field without one.
Bytes EffectData(const std::string& name, const std::string& params);
Bytes EffectRecord(const ObjectHead& head, const std::string& name, const std::string& params);

struct Rgb {
  uint8_t red, green, blue;
};
Bytes WindsockRecord(const ObjectHead& head, float poleHeight, float sockLength, Rgb pole, Rgb sock,
                     uint16_t lighted);

using Vertices = std::vector<std::pair<float, float>>;  // bias X, bias Z
Bytes RefuelTriggerRecord(const ObjectHead& head, float height, uint32_t fuelAvailability, const Vertices& vertices);
Bytes WeatherTriggerRecord(const ObjectHead& head, float height, uint16_t weatherType, float heading, float scalar,
                           const Vertices& vertices);

struct BridgePoint {
  uint32_t longitude, latitude;
  int32_t altitudeMm;
};
struct ExtrusionBridge {
  ObjectHead head;
  Guid profile{}, materialSet{};
  uint32_t sampleLon1 = 0, sampleLat1 = 0, sampleLon2 = 0, sampleLat2 = 0;
  float roadWidth = 0, probability = 1;
  uint8_t suppressPlatform = 0;
  std::vector<Guid> placements;
  std::vector<BridgePoint> points;
};
Bytes ExtrusionBridgeRecord(const ExtrusionBridge& bridge);

struct TaxiwaySign {
  float easting = 0, northing = 0;
  uint16_t heading = 0;
  uint8_t size = 1, justification = 1;
  std::string label;
};
// The signs are padded to even offsets from the record start, which is right
// when the record starts at an even file offset.
Bytes TaxiwaySignRecord(const ObjectHead& head, const std::vector<TaxiwaySign>& signs);

// The attached object of an attachment group.
struct AttachedObject {
  uint16_t kind = 0x0B;  // 0x0B library object, 0x0D effect, 0x11 beacon
  std::string attachPoint = "attachpt_top";
  uint16_t pitch = 0, bank = 0, heading = 0;
  float biasX = 0, biasY = 0, biasZ = 0;
  Guid instanceId{};
  uint16_t probability = 0;
  uint16_t randomness = 0;
  Bytes kindData;  // from 0x2C; the attach-point name follows it
};
// The attached-object record alone, of its own length.
Bytes AttachedObjectRecord(const AttachedObject& attached);
// Marker (8 bytes), attached-object record and a 4-byte closing record; goes
// directly after a library-object record.
Bytes AttachmentGroup(const AttachedObject& attached);
// Kind data of a beacon.
Bytes BeaconData(uint32_t code);

// One file with a scenery-object section of one subsection holding `records`
// laid end to end.
Bytes SceneryObjectFile(const std::vector<Bytes>& records, uint32_t subsectionId = 0);

// The concatenation of byte strings.
Bytes Join(const std::vector<Bytes>& parts);

}  // namespace fixture
