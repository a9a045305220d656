// Builders of the airport subrecords of aprons, apron edge lights, fences,
// jetways and tower scenery objects. Each returns the whole subrecord with
// its 6-byte head (u16 id, u32 size).
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fsx_scenery_records.h"

namespace fixture {

// Vertex codes as stored: longitude code, latitude code.
struct VertexCode {
  uint32_t longitude = 0;
  uint32_t latitude = 0;
};
using VertexCodes = std::vector<VertexCode>;

// An apron vertex list (0x0037). `announced` replaces the stored count.
Bytes ApronVerticesSubrecord(uint8_t surface, const VertexCodes& vertices,
                             std::optional<uint16_t> announced = std::nullopt);

// An apron (0x0030): surface code and flag byte (bit 0 drawSurface, bit 1
// drawDetail), then four bytes that are not read.
Bytes ApronSubrecord(uint8_t surface, uint8_t flags);

// Apron edge lights (0x0031): vertices and edges (start, end index). The
// announced counts replace the stored ones.
using Edge = std::pair<uint16_t, uint16_t>;
Bytes ApronEdgeLightsSubrecord(const VertexCodes& vertices, const std::vector<Edge>& edges,
                               std::optional<uint16_t> announcedVertices = std::nullopt,
                               std::optional<uint16_t> announcedEdges = std::nullopt);

// A blast fence (0x0038) or boundary fence (0x0039).
inline constexpr uint16_t kBlastFenceSubrecordId = 0x0038;
inline constexpr uint16_t kBoundaryFenceSubrecordId = 0x0039;
Bytes FenceSubrecord(uint16_t id, const Guid& instanceId, const Guid& profile, const VertexCodes& vertices,
                     std::optional<uint16_t> announced = std::nullopt);

// A jetway (0x003A) around an embedded scenery-object record (a library
// object record for a sound jetway).
Bytes JetwaySubrecord(uint16_t parkingNumber, uint16_t gateName, const Bytes& object);

// A tower scenery object (0x0066): four unread bytes, then the embedded
// record and whatever follows it (an attachment group). The u16 at 0x02
// holds the size; `sizeField` replaces the whole 32-bit size field.
Bytes TowerObjectSubrecord(const Bytes& objectAndAttachment, std::optional<uint32_t> sizeField = std::nullopt);

}  // namespace fixture
