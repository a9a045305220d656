// The airport section (type 0x03): one Airport element per airport record,
// with its tower, its subrecords in file order, the pending taxiway paths,
// the taxiway signs of its area, its fuel services, NDBs and waypoints.
//
// The writers of the airport's subrecords (runways, taxiway network, aprons
// and their neighbours, approaches, starts and the like) are free functions
// of their own units; they get this handler object for the state that lives
// across subrecords and airports.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tarnwick/driver/association_lists.h"
#include "tarnwick/driver/byte_view.h"
#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

// AirportRecord fields (id 0x003C).
struct AirportRecord {
  static constexpr uint16_t kId = 0x003C;
  static constexpr size_t kLongitude = 0x0C;
  static constexpr size_t kLatitude = 0x10;
  static constexpr size_t kAltitude = 0x14;
  static constexpr size_t kTowerLongitude = 0x18;
  static constexpr size_t kTowerLatitude = 0x1C;
  static constexpr size_t kTowerAltitude = 0x20;
  static constexpr size_t kMagvar = 0x24;
  static constexpr size_t kIdent = 0x28;
  static constexpr size_t kFuelWord = 0x30;
  static constexpr size_t kTrafficScalar = 0x35;
  static constexpr size_t kSubrecords = 0x38;

  static constexpr uint32_t kNoTowerLatitude = 0x10000000;
};

// Airport subrecord ids.
enum AirportSubrecordId : uint16_t {
  kRunwayId = 0x0004,
  kStartId = 0x0011,
  kComId = 0x0012,
  kAirportNameId = 0x0019,
  kTaxiwayPointsId = 0x001A,
  kUnused1BId = 0x001B,
  kTaxiwayPathsId = 0x001C,
  kTaxiNamesId = 0x001D,
  kApproachId = 0x0024,
  kHelipadId = 0x0026,
  kApronId = 0x0030,
  kApronEdgeLightsId = 0x0031,
  kDeleteAirportId = 0x0033,
  kApronVerticesId = 0x0037,
  kBlastFenceId = 0x0038,
  kBoundaryFenceId = 0x0039,
  kJetwayId = 0x003A,
  kUnused3BId = 0x003B,
  kTaxiwayParkingId = 0x003D,
  kTowerObjectId = 0x0066,
};

// Smallest and largest latitude and longitude codes of an airport's taxiway
// points; compared unsigned.
struct TaxiwayArea {
  uint32_t MaxLatitude = 0;
  uint32_t MinLatitude = 0x20000000;
  uint32_t MaxLongitude = 0;
  uint32_t MinLongitude = 0x30000000;
};

class AirportSection : public SectionHandler {
 public:
  using SectionHandler::SectionHandler;
  void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) override;
  // Pieces start at airport records; an airport without a name-list entry,
  // a record of an unknown kind or a damaged one ends the subsection.
  std::vector<uint32_t> PieceStarts(uint32_t offset, uint32_t size, size_t pieceBytes) const override;
  bool DisassemblePiece(uint32_t id, uint32_t count, uint32_t offset, uint32_t size, uint32_t from,
                        uint32_t to) override;
  // A copy starts as a fresh handler does: what it keeps between records
  // (the last apron vertices) is only read inside the record that set it.
  std::unique_ptr<SectionHandler> CopyFor(RunState& other) const override {
    return std::make_unique<AirportSection>(other, sectionEntry);
  }
  bool TakesFromLists() const override { return true; }

  RunState& Run() const { return run; }

  // Writes "  </Aprons>\n\n" and clears apronsOpen when an Aprons element
  // is open; nothing otherwise.
  void CloseAprons();

  // --- State of the airport being written, and what lives across airports.

  // The ident text of the current airport.
  std::string ident;
  // The name-list entry taken for it.
  std::optional<NameListEntry> nameEntry;
  // The whole current airport record.
  ByteView airportRecord;
  // Set by the taxiway point writer.
  TaxiwayArea taxiwayArea;
  // An Aprons element is open; false at the start of every airport.
  bool apronsOpen = false;
  // The taxiway path subrecords waiting for the next taxi names, in file
  // order. Emptied at the start of each subsection and whenever they are
  // written. A second path subrecord joins the first instead of replacing it,
  // so that no paths are lost.
  std::vector<ByteView> pendingTaxiwayPaths;
  // The last apron vertex subrecord seen (not reset between airports);
  // empty: none yet.
  ByteView lastApronVertices;
  // Set when a Tower head is written, cleared after each tower object.
  bool towerWritten = false;
  // The current airport record is an 0x00AB record of a newer compiler.
  bool newerRecord = false;
  // The helipad scenery objects (0x00B5) of the current airport, in file
  // order, that go to its helipads in turn (the n-th object to the n-th
  // helipad); and how many have been taken.
  std::vector<ByteView> helipadObjects;
  size_t helipadObjectsTaken = 0;

 private:
  // Writes one airport record (id checked, at least its fixed part long);
  // false when the airport has no name-list entry, which ends the subsection.
  bool WriteAirport(const ByteView& record);
  void WriteHead(const ByteView& record);
  // The Tower with its scenery objects and the subrecords in file order,
  // from `pos` on. A subrecord that does not fit ends the walk.
  void WriteSubrecords(const ByteView& record, size_t pos);
  void Dispatch(const ByteView& subrecord);
  // What follows the subrecords: pending paths, signs, services, NDBs and
  // waypoints.
  void WriteClosingChildren(const ByteView& record);
  void WritePendingTaxiwayPaths();
  // Gathers helipadObjects: the library objects of the 0x00B5 subrecords
  // from `pos` on, as many as the record has helipads.
  void GatherHelipadObjects(const ByteView& record, size_t pos);
  void WriteHelipadWithObject(const ByteView& subrecord);
  // An 0x00B5 subrecord met in the walk: nothing when a helipad takes it,
  // the unknown-subrecord comment otherwise.
  void PassHelipadObject(const ByteView& subrecord);
  void WriteUnknownSubrecord(const ByteView& subrecord);

  // A taxiway point subrecord has been met in the current airport.
  bool taxiwayPointsSeen_ = false;
};

}  // namespace tarnwick
