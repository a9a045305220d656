// The scenery-object section (type 0x25): the SceneryObject frame around each
// placed object, library objects with their attachment group, and the queue of
// taxiway signs for the airports. The common object header, its flag children
// and the image-complexity names are shared with the airport's jetways and
// tower objects, which write them with an indentation of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tarnwick/driver/byte_view.h"
#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

struct RunState;

// Scenery-object record ids.
inline constexpr uint16_t kGenericBuildingId = 0x0A;
inline constexpr uint16_t kLibraryObjectId = 0x0B;
inline constexpr uint16_t kWindsockId = 0x0C;
inline constexpr uint16_t kEffectId = 0x0D;
inline constexpr uint16_t kTaxiwaySignId = 0x0E;
inline constexpr uint16_t kTriggerId = 0x10;
inline constexpr uint16_t kBeaconId = 0x11;
inline constexpr uint16_t kExtrusionBridgeId = 0x12;
inline constexpr uint16_t kAttachmentMarkerId = 0x1002;

// The first 44 bytes of every scenery-object record: the fields as read, and
// their offsets in the record. The size is 16 bits, unlike RecordHeader.
struct SceneryObjectHeader {
  static constexpr size_t kId = 0x00;               // u16 kind
  static constexpr size_t kSize = 0x02;             // u16 record size, header included
  static constexpr size_t kLongitude = 0x04;        // u32 code
  static constexpr size_t kLatitude = 0x08;         // u32 code
  static constexpr size_t kAltitude = 0x0C;         // i32 millimetres
  static constexpr size_t kFlags = 0x10;            // u16, low byte read
  static constexpr size_t kPitch = 0x12;            // u16, 360/65536 degree
  static constexpr size_t kBank = 0x14;             // u16
  static constexpr size_t kHeading = 0x16;          // u16
  static constexpr size_t kImageComplexity = 0x18;  // u16 index into ImageComplexityNames
  static constexpr size_t kInstanceId = 0x1C;       // GUID
  static constexpr size_t kLength = 0x2C;           // kind data start here

  uint16_t Id = 0;
  uint16_t Size = 0;
  uint32_t Longitude = 0;
  uint32_t Latitude = 0;
  int32_t Altitude = 0;
  uint8_t Flags = 0;
  uint16_t Pitch = 0;
  uint16_t Bank = 0;
  uint16_t Heading = 0;
  uint16_t ImageComplexity = 0;
};

// Reads the header fields from the start of `record`; a field that does not
// fit in the view reads as 0 (callers check the record's size first).
SceneryObjectHeader ReadSceneryObjectHeader(const ByteView& record);

// "%.2f" of a 16-bit angle code × 360/65536, as printf writes it, made in buffer.
std::string_view AngleText(uint16_t code, char (&buffer)[16]);

// "%.4f" of signed millimetres × 0.001, as printf writes it.
std::string_view AltitudeText(int32_t millimetres, char (&buffer)[24]);

// ObjectFlags bits.
inline constexpr uint8_t kFlagAltitudeIsAgl = 0x01;

// "VERY_SPARSE" ... "EXTREMELY_DENSE", index 0 to 5.
extern const std::string_view ImageComplexityNames[6];
// The name of an image-complexity index; the empty text beyond the table.
std::string_view ImageComplexityName(uint16_t index);

// Writes the attribute lines of a SceneryObject start tag, lat to
// imageComplexity; the imageComplexity line closes the start tag with ">".
// lat, lon, alt and altitudeIsAgl get positionIndent, pitch, bank, heading
// and imageComplexity get angleIndent.
void WriteSceneryObjectAttributes(RunState& run, const SceneryObjectHeader& header, std::string_view positionIndent,
                                  std::string_view angleIndent);

// Writes one child line per flag bit 1 to 6 that is set, in bit order
// (<NoAutogenSuppression/> ... <NoZTest/>), each after `indent`.
void WriteObjectFlags(RunState& run, uint8_t flags, std::string_view indent);

// The beacon line of a beacon code 501..506; the empty text for other codes.
std::string_view BeaconLine(uint32_t code);

// Writes one LibraryObject element from the model GUID at 0x2C and the scale
// at 0x3C of `record` (a library-object record or an attached library
// object). False, with the damage reported and nothing written, when the
// record is too short to hold them.
bool WriteLibraryObject(RunState& run, const ByteView& record);

// Writes one AttachedObject element from an attached-object record (the view
// is the record, of its own length). False when part of the record's data
// (attach-point name, kind data) lies outside it: the damage is reported and
// any element already opened is closed.
bool WriteAttachedObject(RunState& run, const ByteView& attached);

// Scenery objects (section type 0x25).
class SceneryObjectSection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
  // Writes the subsection's objects in record order and queues its taxiway
  // signs. A record that does not fit in the subsection, or whose size is
  // below the 44-byte header, is reported and ends the subsection; kind data
  // that do not fit in their record are reported and the walk goes on.
  void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) override;
  std::vector<uint32_t> PieceStarts(uint32_t offset, uint32_t size, size_t pieceBytes) const override;
  bool DisassemblePiece(uint32_t id, uint32_t count, uint32_t offset, uint32_t size, uint32_t from,
                        uint32_t to) override;
  std::unique_ptr<SectionHandler> CopyFor(RunState& other) const override {
    return std::make_unique<SceneryObjectSection>(other, sectionEntry);
  }
};

}  // namespace tarnwick
