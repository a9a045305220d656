// Aprons (0x00D3), painted lines (0x00CF), painted hatched areas (0x00D8)
// and apron edge-light runs (0x0031) of an 0x0056 airport. Each subrecord is
// self-contained and gives one element; the airport writer puts the elements
// into their containers (Aprons, PaintedElements, ApronEdgeLights). A
// subrecord too short for its fixed fields is reported and writes nothing; a
// vertex list that runs past its subrecord is written as far as its vertices
// are whole and reported once.
#pragma once

#include <cstddef>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;

struct MsfsApronRecord {
  static constexpr size_t kFlags = 0x06;     // u8: drawSurface, drawDetail, localUV, stretchUV, then three "not" bits
  static constexpr size_t kOpacity = 0x07;   // u8
  static constexpr size_t kColour = 0x08;    // u32 colour; 0: none
  static constexpr size_t kMaterial = 0x0C;  // GUID
  static constexpr size_t kTiling = 0x1C;    // f32
  static constexpr size_t kHeading = 0x20;   // f32
  static constexpr size_t kFalloff = 0x24;   // f32
  static constexpr size_t kPriority = 0x28;  // i32
  static constexpr size_t kVertexCount = 0x2C;    // u16
  static constexpr size_t kTriangleCount = 0x2E;  // u16; the triangles follow the vertices and are not written
  static constexpr size_t kVertices = 0x30;
};

struct MsfsPaintedLineRecord {
  static constexpr size_t kType = 0x06;         // u8
  static constexpr size_t kTrueAngle = 0x07;    // u8
  static constexpr size_t kVertexCount = 0x08;  // u16
  static constexpr size_t kMaterial = 0x0C;     // GUID; zeros: none
  static constexpr size_t kVertices = 0x1C;
};

struct MsfsHatchedAreaRecord {
  static constexpr size_t kType = 0x06;         // u16, the painted-line codes
  static constexpr size_t kVertexCount = 0x0A;  // u16
  static constexpr size_t kHeading = 0x0C;      // f32
  static constexpr size_t kSpacing = 0x10;      // f32, metres
  static constexpr size_t kVertices = 0x14;
};

struct MsfsEdgeLightsRecord {
  static constexpr size_t kVertexCount = 0x08;  // u16
  static constexpr size_t kEdgeCount = 0x0A;    // u16; 0 in these files
  static constexpr size_t kSpacing = 0x14;      // f32, metres
  static constexpr size_t kVertices = 0x18;
};

// One Apron element (inside Aprons).
void WriteMsfsApron(RunState& run, const ByteView& subrecord);
// One PaintedLine element (inside PaintedElements).
void WriteMsfsPaintedLine(RunState& run, const ByteView& subrecord);
// One PaintedHatchedArea element (inside PaintedElements).
void WriteMsfsHatchedArea(RunState& run, const ByteView& subrecord);
// One EdgeLights element with its vertices in order (inside ApronEdgeLights).
void WriteMsfsEdgeLights(RunState& run, const ByteView& subrecord);

}  // namespace tarnwick
