// Builders of FS2004 scenery-object records (type 0x25: generic buildings,
// library objects with attached beacons, windsocks, effects, triggers,
// taxiway signs and records of any kind), exclusion records (0x2E) and
// model-data bands (0x2B).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"

namespace fixture {

// Raw coordinate fields of a position in degrees.
int32_t Fs9RawLatitude(double degrees);
int32_t Fs9RawLongitude(double degrees);

// The 28-byte head of every scenery object, kind and size aside.
struct Fs9Placement {
  int32_t latitude = 1 << 28;  // raw; the equator
  int32_t longitude = 3 << 27;  // raw; the prime meridian
  int32_t altitudeMm = 0;
  uint16_t altitudeIsAgl = 0;
  uint16_t pitch = 0;  // 65536 a full circle
  uint16_t bank = 0;
  uint16_t heading = 0;
  uint32_t imageComplexity = 0;
};

// A scenery object of any kind: the head with its size, then the data.
Bytes Fs9SceneryRecord(uint16_t kind, const Fs9Placement& place, const Bytes& data);

// Generic building data: scale, 4 bytes, the roof kind, the words from +10.
Bytes Fs9GenericBuilding(const Fs9Placement& place, float scale, uint16_t roofKind,
                         const std::vector<uint16_t>& words);

using Fs9ObjectId = std::array<uint32_t, 4>;

// A library object of 48 bytes: identifier and scale.
Bytes Fs9LibraryObject(const Fs9Placement& place, const Fs9ObjectId& id, float scale);
// The attached block that follows a library object: mark 0x1000, its length
// L at +6 (the block holds L + 8 bytes), pitch, bank and heading at +10,
// the beacon code at +28 and the attach-point name at +32.
Bytes Fs9AttachedBeacon(uint16_t pitch, uint16_t bank, uint16_t heading, uint8_t beaconCode,
                        const std::string& attachPointName);

Bytes Fs9Windsock(const Fs9Placement& place, float poleHeight, float sockLength, uint32_t poleColor,
                  uint32_t sockColor, uint16_t lighted);

// An effect: 80 bytes of name, then `tail` (the parameter text with its zero
// byte, or whatever a test needs).
Bytes Fs9Effect(const Fs9Placement& place, const std::string& name, const Bytes& tail);

Bytes Fs9RefuelTrigger(const Fs9Placement& place, float height, uint32_t services);
struct Fs9Vertex {
  float biasX;
  float biasZ;
};
Bytes Fs9WeatherTrigger(const Fs9Placement& place, float height, uint16_t weatherType, float heading,
                        float scalar, const std::vector<Fs9Vertex>& vertices);

struct Fs9Sign {
  float x;  // metres east of the reference point
  float y;  // metres north
  uint16_t heading;  // 65535 a full circle
  uint8_t size;
  uint8_t justification;
  std::string label;
};
// A taxiway-sign record. Each sign's label is followed by its zero byte and,
// where needed, a padding byte so that the next sign starts at an even file
// offset; `recordFileOffset` tells where the record will lie (only its
// parity matters).
Bytes Fs9TaxiwaySigns(const Fs9Placement& place, const std::vector<Fs9Sign>& signs, uint32_t recordFileOffset = 0);

// A 20-byte exclusion record (raw coordinates).
Bytes Fs9Exclusion(uint16_t flags, int32_t westLongitude, int32_t maxLatitude, int32_t eastLongitude,
                   int32_t minLatitude);

struct Fs9Model {
  Fs9ObjectId id;
  Bytes bytes;
};
// A model-data band: the 24-byte entries, then each model's bytes.
Bytes Fs9ModelBand(const std::vector<Fs9Model>& models);

}  // namespace fixture
