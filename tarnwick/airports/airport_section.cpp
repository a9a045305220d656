#include "tarnwick/airports/airport_section.h"

#include <array>
#include <optional>

#include "tarnwick/airports/airport_summary_section.h"
#include "tarnwick/airports/approaches.h"
#include "tarnwick/airports/aprons_fences.h"
#include "tarnwick/airports/fuel_tables.h"
#include "tarnwick/airports/msfs_airport.h"
#include "tarnwick/airports/newer_airport.h"
#include "tarnwick/airports/runways.h"
#include "tarnwick/airports/starts_helipads.h"
#include "tarnwick/airports/taxiway_network.h"
#include "tarnwick/airports/taxiway_signs.h"
#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/record_walk.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"
#include "tarnwick/navaids/airport_waypoint.h"
#include "tarnwick/navaids/ndb_section.h"

namespace tarnwick {

namespace {

using R = AirportRecord;

// The thirteen two-bit fuel fields of an availability word; bits 26-31 are
// flags that say nothing about fuel.
constexpr uint32_t kFuelFieldsMask = 0x03FFFFFF;

constexpr double kTrafficScalarStep = 0.00392156862745098;  // 1/255

// A helipad subrecord shorter than this is damaged and takes no scenery object.
constexpr size_t kHelipadLength = 0x24;

// The Services element of an availability word: one Fuel element per field
// that is not 0, in the order of FuelTypeNames.
void WriteServices(XmlFile& out, uint32_t fuelAvailability) {
  // Indexed by the two-bit field value. The entry for 0 is null because the loop skips such fields
  // before it reads the table.
  static constexpr const char* kAvailabilityLines[] = {
      nullptr,
      "      availability=\"UNKNOWN\"/>\n",
      "      availability=\"PRIOR_REQUEST\"/>\n",
      "      availability=\"YES\"/>\n",
  };
  WriteText(out, "  <Services>\n");
  for (size_t i = 0; i < kFuelTypeCount; ++i) {
    uint32_t field = FuelAvailabilityField(fuelAvailability, i);
    if (field == 0) continue;
    // The names are string views with no guaranteed terminator, so the length is passed along with
    // the pointer.
    WriteFormatted(out, "    <Fuel type=\"%.*s\"\n", static_cast<int>(FuelTypeNames[i].size()), FuelTypeNames[i].data());
    WriteText(out, kAvailabilityLines[field]);
  }
  WriteText(out, "  </Services>\n\n");
}

// The length of the airport record at `off` of the data when it is one
// whose kind the walk decodes, whole and at least its fixed part long; 0
// otherwise.
size_t AirportRecordLength(const ByteView& data, size_t off) {
  if (!data.has(off, kRecordHeaderSize)) return 0;
  uint16_t recordId = data.u16(off + RecordHeader::kId);
  // The offset where subrecords begin doubles as the length of the fixed part, and 0 marks an id
  // that is none of the three kinds.
  size_t head = recordId == MsfsAirportRecord::kId     ? MsfsAirportRecord::kSubrecords
                : recordId == NewerAirportRecord::kId ? NewerAirportRecord::kSubrecords
                : recordId == R::kId                  ? R::kSubrecords
                                                      : 0;
  if (head == 0) return 0;
  auto record = RecordAt(data, off);
  // Requiring the whole fixed part here lets later code read its fields without checks of its own.
  // It also keeps the result above 0, so a walk that adds it moves forward.
  return record && record->size() >= head ? record->size() : 0;
}

// The airport records after the one being written, whose lookups are read
// ahead a step each time an airport is written (see ChainedNodes::ReadAhead).
// A lookup of a list misses the cache two or three times in a row, each miss
// waiting for the one before; read ahead, the misses of the five lists and
// three airports are under way at once, while this airport is written.
// (Prefetch instructions, which would not wait at all, left the misses where
// they were when measured.) A record that the walk would not write costs
// only wasted reads.
class LookupsAhead {
 public:
  LookupsAhead(const RunState& run, const ByteView& data, size_t to) : run_(run), data_(data), to_(to) {}

  // Called before the airport that ends at `end` is written.
  void Step(size_t end) {
    while (count_ > 0 && ring_[first_].at < end) {
      first_ = (first_ + 1) % kAhead;
      --count_;
    }
    if (next_ < end) next_ = end;
    while (count_ < kAhead && Read()) {
    }
    // The next airport gets the last step, the farthest the first.
    uint32_t read = 0;
    for (size_t i = 0; i < count_; ++i) {
      const Ahead& a = ring_[(first_ + i) % kAhead];
      if (!a.key) continue;
      const int step = static_cast<int>(kAhead - 1 - i);
      read += run_.NameListEntries.ReadAhead(*a.key, step);
      read += run_.AirportSummaryEntries.ReadAhead(*a.key, step);
      read += run_.IlsEntries.ReadAhead(*a.key, step);
      read += run_.AirportNdbEntries.ReadAhead(*a.key, step);
      read += run_.AirportWaypointEntries.ReadAhead(*a.key, step);
    }
    // The values are not needed; only the reads are.
    asm volatile("" : : "r"(read));
  }

 private:
  static constexpr size_t kAhead = 3;
  struct Ahead {
    size_t at = 0;
    std::optional<ListKey> key;  // the airport's ident
  };

  // Reads the record at next_ into the ring; false at the end of the walk.
  bool Read() {
    if (next_ >= to_) return false;
    size_t length = AirportRecordLength(data_, next_);
    if (length == 0) return false;
    Ahead& a = ring_[(first_ + count_) % kAhead];
    a.at = next_;
    a.key = IdentListKey(DecodeIdent(data_.u32(next_ + R::kIdent)));
    next_ += length;
    ++count_;
    return true;
  }

  const RunState& run_;
  const ByteView& data_;
  size_t to_;
  std::array<Ahead, kAhead> ring_{};
  size_t first_ = 0, count_ = 0;
  size_t next_ = 0;  // the next record to read
};

}  // namespace

// Treats the whole subsection as one piece, from 0 to its size.
void AirportSection::DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) {
  DisassemblePiece(id, count, offset, size, 0, size);
}

// Steps from record to record with the same length check as DisassemblePiece, so a piece begins at
// a record and not inside one. A record that would stop the writer also ends this walk.
std::vector<uint32_t> AirportSection::PieceStarts(uint32_t offset, uint32_t size, size_t pieceBytes) const {
  ByteView data = SubsectionData(offset, size);
  return PieceStartsAlong(data.size(), pieceBytes, [&](size_t off) -> std::optional<size_t> {
    size_t length = AirportRecordLength(data, off);
    if (length == 0) return std::nullopt;
    return off + length;
  });
}

bool AirportSection::DisassemblePiece(uint32_t id, uint32_t, uint32_t offset, uint32_t size, uint32_t from,
                                      uint32_t to) {
  pendingTaxiwayPaths.clear();
  if (from == 0) {
    WriteText(run.XmlOut, "<!-- airport subsection -->\n");
    WriteText(run.XmlOut, FormatQmid9Comment(id));
  }

  ByteView data = SubsectionData(offset, size);
  LookupsAhead ahead(run, data, to);
  for (size_t off = from; off < to;) {
    size_t fileOffset = data.fileOffset() + off;
    if (!data.has(off, kRecordHeaderSize)) {
      ReportDamage(run, "airport record", fileOffset);
      return false;
    }
    uint16_t recordId = data.u16(off + RecordHeader::kId);
    if (recordId != MsfsAirportRecord::kId && recordId != R::kId && recordId != NewerAirportRecord::kId) {
      // An FS9 airport (or one of a simulator not known yet): nothing more of this subsection.
      WriteMessage(run, 22);
      return false;
    }
    size_t length = AirportRecordLength(data, off);
    if (length == 0) {
      ReportDamage(run, "airport record", fileOffset);
      return false;
    }
    ByteView record = *data.sub(off, length);
    ahead.Step(off + length);
    if (!(recordId == MsfsAirportRecord::kId ? WriteMsfsAirport(*this, record) : WriteAirport(record))) return false;
    off += length;
  }
  return true;
}

// Returns false only when the name list has no entry for the ident. That is settled before the
// start tag is written, so no half-open element is left behind.
bool AirportSection::WriteAirport(const ByteView& record) {
  ident = DecodeIdent(record.u32(R::kIdent));
  nameEntry = run.NameListEntries.TakeFirst(ident);
  if (!nameEntry) {
    WriteMessage(run, 23, ident);
    return false;
  }
  airportRecord = record;
  // State of the previous airport has to go before the walk begins, or its taxiway area and open
  // aprons would leak into this one.
  taxiwayPointsSeen_ = false;
  apronsOpen = false;
  taxiwayArea = TaxiwayArea();
  newerRecord = record.u16(RecordHeader::kId) == NewerAirportRecord::kId;

  if (newerRecord) WriteNewerAirportHeadBytes(run, record);
  WriteHead(record);

  // The airport's name subrecord may stand first; tower objects after it
  // still belong to the tower.
  size_t pos = newerRecord ? NewerAirportRecord::kSubrecords : R::kSubrecords;
  // Runs ahead of the output because a helipad may stand before the object that belongs to it.
  GatherHelipadObjects(record, pos);
  if (record.has(pos, kRecordHeaderSize) && record.u16(pos + RecordHeader::kId) == kAirportNameId) {
    if (auto name = RecordAt(record, pos)) {
      pos += name->size();
    } else {
      ReportDamage(run, "airport subrecord", record.fileOffset() + pos);
      // With no usable length there is no way to find the next subrecord. Moving to the end still
      // lets the tower be written from the fixed part and the element be closed.
      pos = record.size();
    }
  }
  WriteSubrecords(record, pos);
  WriteClosingChildren(record);
  nameEntry.reset();
  return true;
}

void AirportSection::WriteHead(const ByteView& record) {
  XmlFile& out = run.XmlOut;
  const NameListEntry& names = *nameEntry;
  WriteFormatted(out,
                 "<Airport ident=\"%s\"\n"
                 "  region=\"%s\"\n  country=\"%s\"\n"
                 "  state=\"%s\"\n  city=\"%s\"\n"
                 "  name=\"%s\"\n"
                 "  lat=\"%s\"\n"
                 "  lon=\"%s\"\n"
                 "  alt=\"%.2fM\"\n",
                 ident.c_str(), EscapeAttribute(names.Region).c_str(), EscapeAttribute(names.Country).c_str(),
                 EscapeAttribute(names.State).c_str(), EscapeAttribute(names.City).c_str(),
                 EscapeAttribute(names.Name).c_str(), LatitudeText(record.u32(R::kLatitude)).view(),
                 LongitudeText(record.u32(R::kLongitude)).view(), record.i32(R::kAltitude) * kMillimetresToMetres);
  // The FS9 compiler knows neither trafficScalar nor airportTestRadius.
  if (run.Fs9Mode) WriteText(out, "<!--\n");
  uint8_t traffic = record.u8(R::kTrafficScalar);
  if (traffic != 0xFF) WriteFormatted(out, "  trafficScalar=\"%.2f\"\n", traffic * kTrafficScalarStep);
  WriteText(out, "  airportTestRadius=\"4000M\"\n");
  if (run.Fs9Mode) WriteText(out, "-->\n");
  WriteFormatted(out, "  magvar=\"%.2f\">\n\n", static_cast<double>(record.f32(R::kMagvar)));
}

void AirportSection::WriteSubrecords(const ByteView& record, size_t pos) {
  XmlFile& out = run.XmlOut;
  bool damaged = false;

  if (record.u32(R::kTowerLatitude) != R::kNoTowerLatitude) {
    WriteFormatted(out,
                   "  <Tower\n"
                   "    lat=\"%s\"\n"
                   "    lon=\"%s\"\n"
                   "    alt=\"%.2fM\"",
                   LatitudeText(record.u32(R::kTowerLatitude)).view(),
                   LongitudeText(record.u32(R::kTowerLongitude)).view(),
                   record.i32(R::kTowerAltitude) * kMillimetresToMetres);
    WriteText(out, run.Fs9Mode ? "/>\n" : ">\n");
    towerWritten = true;
    while (pos < record.size() && record.getU16(pos + RecordHeader::kId) == kTowerObjectId) {
      ByteView rest = record.tail(pos);
      uint32_t step = WriteTowerObject(*this, rest);
      if (step == 0 || step > rest.size()) {  // reported by the writer
        damaged = true;
        break;
      }
      pos += step;
    }
    if (!run.Fs9Mode) WriteText(out, "  </Tower>\n");
  }

  while (!damaged && pos < record.size()) {
    auto subrecord = RecordAt(record, pos);
    if (!subrecord) {
      ReportDamage(run, "airport subrecord", record.fileOffset() + pos);
      break;
    }
    Dispatch(*subrecord);
    pos += subrecord->size();
  }
}

// Writes, holds back or passes over one subrecord by its id.
void AirportSection::Dispatch(const ByteView& subrecord) {
  uint16_t id = subrecord.u16(RecordHeader::kId);
  // An Aprons element holds aprons and their vertex lists only.
  bool apronPart = id == kApronId || id == kApronVerticesId || id == kEditorApronId || id == kNewerApronVerticesId ||
                   id == kNewerApronId;
  // The open element has to be closed before anything else is written, or that child would be
  // nested inside Aprons.
  if (apronsOpen && !apronPart) CloseAprons();
  switch (id) {
    case kRunwayId: WriteRunway(*this, subrecord); break;
    case kNewerRunwayId: WriteNewerRunway(*this, subrecord); break;
    case kStartId: WriteStart(run, subrecord); break;
    case kComId:
      if (newerRecord)
        WriteNewerCom(run, subrecord);
      else
        WriteCom(run, subrecord);
      break;
    case kAirportNameId: break;  // the name comes from the name list
    case kTaxiwayPointsId:
    case kNewerTaxiwayPointsId:
      // WriteClosingChildren takes taxiway signs only when this is set.
      taxiwayPointsSeen_ = true;
      WriteTaxiwayPoints(*this, subrecord);
      break;
    case kUnused1BId: break;
    case kTaxiwayPathsId:
    case kEditorTaxiwayPathsId:
    case kNewerTaxiwayPathsId:
      // Written after the next taxi names, which the paths refer to.
      pendingTaxiwayPaths.push_back(subrecord);
      break;
    case kTaxiNamesId:
      WriteTaxiNames(run, subrecord);
      // Paths that find no taxi names after them are written by WriteClosingChildren instead.
      WritePendingTaxiwayPaths();
      break;
    case kApproachId: WriteApproach(run, subrecord); break;
    case kNewerApproachId: WriteNewerApproach(run, subrecord); break;
    case kHelipadId: WriteHelipadWithObject(subrecord); break;
    case kHelipadObjectId: PassHelipadObject(subrecord); break;
    case kApronId:
    case kEditorApronId:
    case kNewerApronId: WriteApron(*this, subrecord); break;
    case kApronEdgeLightsId: WriteApronEdgeLights(run, subrecord); break;
    case kDeleteAirportId: WriteDeleteAirport(run, subrecord); break;
    case kApronVerticesId:
    case kNewerApronVerticesId: WriteApronVertices(*this, subrecord); break;
    case kBlastFenceId: WriteBlastFence(run, subrecord); break;
    case kBoundaryFenceId: WriteBoundaryFence(run, subrecord); break;
    case kJetwayId: WriteJetway(run, subrecord); break;
    case kUnused3BId: break;
    case kTaxiwayParkingId:
    case kNewerTaxiwayParkingId: WriteTaxiwayParking(run, subrecord); break;
    default: WriteUnknownSubrecord(subrecord); break;
  }
}

void AirportSection::WriteUnknownSubrecord(const ByteView& subrecord) {
  WriteFormatted(run.XmlOut, "<!-- unknown type of subrecord in airport, Id = %X, Offset = %zX, size = %X -->\n",
                 static_cast<unsigned>(subrecord.u16(RecordHeader::kId)), subrecord.fileOffset(),
                 static_cast<unsigned>(subrecord.size()));
}

// Pairs the first object with the first helipad, the second with the second and so on, wherever
// they stand in the record. Three objects and two helipads leave two objects in the list; the
// third is later written as an unknown subrecord.
void AirportSection::GatherHelipadObjects(const ByteView& record, size_t pos) {
  helipadObjects.clear();
  helipadObjectsTaken = 0;
  size_t helipads = 0;
  // The walk stops where the subrecord walk will stop; it reports nothing.
  while (pos < record.size()) {
    auto subrecord = RecordAt(record, pos);
    if (!subrecord) break;
    uint16_t id = subrecord->u16(RecordHeader::kId);
    // The same length test as in WriteHelipadWithObject; if the two differed, objects would be
    // counted for helipads that never take one.
    if (id == kHelipadId && subrecord->size() >= kHelipadLength) ++helipads;
    if (id == kHelipadObjectId && HelipadLibraryObject(*subrecord)) helipadObjects.push_back(*subrecord);
    pos += subrecord->size();
  }
  if (helipadObjects.size() > helipads) helipadObjects.resize(helipads);
}

void AirportSection::WriteHelipadWithObject(const ByteView& subrecord) {
  if (newerRecord) WriteNewerHelipadBytes(run, subrecord);
  if (subrecord.size() >= kHelipadLength && helipadObjectsTaken < helipadObjects.size()) {
    // The result can be dereferenced unchecked because GatherHelipadObjects kept only subrecords
    // for which HelipadLibraryObject gave one.
    ByteView object = *HelipadLibraryObject(helipadObjects[helipadObjectsTaken++]);
    WriteHelipad(run, subrecord, &object);
  } else {
    WriteHelipad(run, subrecord);
  }
}

// Writes nothing for an object that a helipad takes. The views are compared by file offset, which
// identifies a subrecord within the file.
void AirportSection::PassHelipadObject(const ByteView& subrecord) {
  for (const ByteView& taken : helipadObjects) {
    if (taken.fileOffset() == subrecord.fileOffset()) return;
  }
  WriteUnknownSubrecord(subrecord);
}

void AirportSection::WritePendingTaxiwayPaths() {
  for (const ByteView& paths : pendingTaxiwayPaths) WriteTaxiwayPaths(run, paths);
  // Without this the closing call would write the same paths a second time.
  pendingTaxiwayPaths.clear();
}

// Aprons have to be closed first, since everything after them is a direct child of the airport.
void AirportSection::WriteClosingChildren(const ByteView& record) {
  CloseAprons();
  WritePendingTaxiwayPaths();

  if (taxiwayPointsSeen_) {
    const TaxiwayArea& area = taxiwayArea;
    // Signs carry no airport ident, so they are claimed by position: those within the bounds of
    // the taxiway area go to this airport.
    run.TaxiwaySignEntries.TakeInside(area.MinLatitude, area.MaxLatitude, area.MinLongitude, area.MaxLongitude,
                                      [&](const TaxiwaySignEntry& sign) { WriteTaxiwaySign(run, sign); });
  }

  // Files of current airport editors have no airport summary; their fuel
  // fields stand in the airport record itself.
  auto summary = run.AirportSummaryEntries.TakeFirst(ident);
  // The summary wins over the airport record, even when its word is 0 and gives an empty Services
  // element. The record's own word counts only if a fuel bit is set: 0x0C000000 holds flags alone
  // and writes nothing.
  if (summary) {
    WriteServices(run.XmlOut, summary->Record.u32(AirportSummaryRecord::kFuelAvailability));
  } else if (uint32_t fuelWord = record.u32(R::kFuelWord); (fuelWord & kFuelFieldsMask) != 0) {
    WriteServices(run.XmlOut, fuelWord);
  }

  run.AirportNdbEntries.TakeAll(ident, [&](NdbEntry& ndb) { WriteAirportNdb(run, ndb); });
  run.AirportWaypointEntries.TakeAll(ident, [&](WaypointEntry& waypoint) { WriteAirportWaypoint(run, waypoint); });

  WriteText(run.XmlOut, "</Airport>\n\n");
}

}  // namespace tarnwick
