// Builders of the records that the newest simulator's compiler writes: the
// airport record 0x0056 with its subrecords (runways 0x00CE and their
// children, parkings 0x00E7, paths 0x00D4, aprons 0x00D3, painted lines
// 0x00CF, hatched areas 0x00D8, edge-light runs 0x0031), the delete records
// 0x00DB of the navaid sections, and the windsock 0x18 and SimObject 0x19
// scenery objects. Sizes and counts are filled in from what is given.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fsx_scenery_records.h"

namespace fixture::msfs {

struct Vertex {
  uint32_t longitude = 0;
  uint32_t latitude = 0;
};

// --- The airport record ---

struct AirportHead {
  uint32_t longitude = 0;
  uint32_t latitude = 0;
  int32_t altitudeMm = 0;
  uint32_t towerLongitude = 0;  // all three 0: no tower
  uint32_t towerLatitude = 0;
  int32_t towerAltitudeMm = 0;
  float magvar = 0;
  uint32_t ident = 0;    // DecodeIdent form
  uint32_t fuelWord = 0;
  uint8_t traffic = 0xFF;
};
// The 0x44-byte head, then the subrecords; the size covers them all.
Bytes AirportRecord(const AirportHead& head, const std::vector<Bytes>& subrecords = {});

// --- Runway 0x00CE and its children ---

struct Runway {
  uint8_t surface = 0;  // bits 0-6 surface code, bit 7 transparent
  uint8_t number = 0;
  uint8_t designator = 0;
  uint32_t primaryIls = 0;    // ident code (unshifted)
  uint32_t secondaryIls = 0;
  uint32_t longitude = 0;
  uint32_t latitude = 0;
  int32_t altitudeMm = 0;
  float length = 0;
  float width = 0;
  float heading = 0;
  float patternAltitude = 0;
  uint8_t markingsA = 0, markingsB = 0, lights = 0, pattern = 0;
  float falloff = -1.0f;
  Guid material{};
  uint32_t colour = 0;  // 0xAARRGGBB
};
// The deformation count at 0x07 is the number of 0x003E children.
Bytes RunwaySubrecord(const Runway& r, const std::vector<Bytes>& children = {});
// Offset thresholds (0x05, 0x06) and overruns (0x09, 0x0A): 32 bytes.
Bytes PavementChild(uint16_t id, const Guid& material, float length, float width, uint16_t surfaceCode = 0);
// VASIs 0x0B to 0x0E.
Bytes VasiChild(uint16_t id, uint16_t type, float biasX, float biasZ, float spacing, float pitch);
Bytes DeformationChild(float ratio, float altitude, float before = NAN, float after = NAN);
Bytes MarkingBiasChild(float primary, float secondary);

// --- Taxiway network ---

struct Parking {
  uint8_t name = 0;      // bits 0-5
  uint8_t pushBack = 0;  // bits 6-7
  uint8_t type = 0;      // bits 8-11
  uint16_t number = 0;   // bits 12-23
  float radius = 0;
  float heading = 0;
  float teeOffsets[4] = {0, 0, 0, 0};
  uint32_t longitude = 0;
  uint32_t latitude = 0;
  float numberBiasX = 0;
  float numberBiasZ = 0;
  float numberHeading = 0;
  std::vector<std::string> airlineCodes;  // each cut or zero-padded to 4 bytes
};
Bytes ParkingsSubrecord(const std::vector<Parking>& parkings);

struct Path {
  uint16_t start = 0;
  uint16_t end = 0;            // the u16 at 46
  uint8_t designator = 0;      // bits 12-15 of the word at 2
  uint8_t kind = 1;            // bits 0-3 type, 4 enhanced, 5 drawSurface, 6 drawDetail
  uint8_t numberOrName = 0;
  uint8_t lines = 0;           // centre line, edges and their lights
  uint8_t surfaceCode = 0;
  float width = 0;
  uint32_t weightLimit = 0;
  Guid material{};
  uint32_t colour = 0;
  uint8_t merging = 0;         // bit 0 groundMerging, bit 1/2 set: vegetation around/inside not excluded
};
Bytes PathsSubrecord(const std::vector<Path>& paths);

// --- Aprons and painted elements ---

struct Apron {
  uint8_t flags = 0;
  uint8_t opacity = 255;
  uint32_t colour = 0;
  Guid material{};
  float tiling = 0, heading = 0, falloff = 0;
  int32_t priority = 0;
  std::vector<Vertex> vertices;
  uint16_t vertexCount = 0xFFFF;  // 0xFFFF: the number of vertices
};
// Triangles (vertices - 2, all zero) follow the vertices; padded to 4 bytes.
Bytes ApronSubrecord(const Apron& a);

Bytes PaintedLineSubrecord(uint8_t type, uint8_t trueAngle, const Guid& material, const std::vector<Vertex>& vertices,
                           int extraCount = 0);
Bytes HatchedAreaSubrecord(uint16_t type, float heading, float spacing, const std::vector<Vertex>& vertices,
                           int extraCount = 0);
Bytes EdgeLightsSubrecord(float spacing, const std::vector<Vertex>& vertices, uint16_t edgeCount = 0,
                          int extraCount = 0);

// --- Other sections ---

// A delete record (16 bytes) naming the airport (DecodeIdent form).
Bytes NavaidDeleteRecord(uint32_t airportIdent);

Bytes WindsockRecord(const ObjectHead& head, float poleHeight, float sockLength);
// `length` overrides the stored title length when it is not -1.
Bytes SimObjectRecord(const ObjectHead& head, float scale, const std::string& title, int64_t length = -1);

}  // namespace fixture::msfs
