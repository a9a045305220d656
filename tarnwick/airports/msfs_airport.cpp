/*
 * Turns one airport record into the XML text of an Airport element. A writer object takes the
 * name-list entry for the airport's ident, writes the head and the tower, counts the taxiway
 * points and then walks the subrecords in file order, sending each to its writer. It tracks the
 * one container that may be open and holds back the taxiway paths. After the walk come the
 * children built from lists that the run state holds under the airport's ident or area. Those
 * lists are consumed by taking entries out, so the order of the steps decides which element gets
 * an entry.
 */
#include "tarnwick/airports/msfs_airport.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarnwick/airports/airport_section.h"
#include "tarnwick/airports/airport_summary_section.h"
#include "tarnwick/airports/fuel_tables.h"
#include "tarnwick/airports/msfs_aprons.h"
#include "tarnwick/airports/msfs_ils.h"
#include "tarnwick/airports/msfs_keywords.h"
#include "tarnwick/airports/msfs_runways.h"
#include "tarnwick/airports/msfs_taxiways.h"
#include "tarnwick/airports/msfs_values.h"
#include "tarnwick/airports/taxiway_network.h"
#include "tarnwick/airports/taxiway_signs.h"
#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/format.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/record_walk.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/navaids/airport_waypoint.h"
#include "tarnwick/navaids/navaid_delete.h"
#include "tarnwick/navaids/ndb_section.h"

namespace tarnwick {

using R = MsfsAirportRecord;

namespace {

// Fixed parts of the subrecords of the older layouts (head included).
constexpr size_t kStartSize = 0x18;
// Serves twice: it is the size that a com subrecord must have and the offset where its name
// begins. The same holds for kDeleteEntriesAt and the entry list.
constexpr size_t kComNameAt = 0x0C;
constexpr size_t kHelipadSize = 0x24;
constexpr size_t kDeleteEntriesAt = 0x0C;
constexpr size_t kDeleteEntrySize = 4;

// Keeps bits 0 to 25 of the head's fuel word, so that a word with only its top six bits set, such
// as 0xFC000000, does not count as fuel.
constexpr uint32_t kFuelFieldsMask = 0x03FFFFFF;
constexpr double kTrafficScalarStep = 1.0 / 255.0;

// The sections whose delete records stand for three of DeleteAirport's
// attributes.
constexpr uint32_t kIlsSection = 0x13;
constexpr uint32_t kNdbSection = 0x17;
constexpr uint32_t kWaypointSection = 0x22;

// The writers read at fixed offsets, so this check has to come before their first read. A
// subrecord of exactly `size` bytes passes. On failure only this subrecord is dropped; the walk in
// Write goes on with the next one.
bool HasFixedPart(RunState& run, const ByteView& subrecord, size_t size, const char* what) {
  if (subrecord.size() >= size) return true;
  ReportDamage(run, what, subrecord.fileOffset());
  return false;
}

// The containers that gather runs of subrecords of one kind.
enum class Container { None, Aprons, PaintedLines, PaintedHatchedAreas, ApronEdgeLights };

// One object serves one record: the counters, the pending paths and the open container start fresh
// with the object and are not reset by Write, so Write is meant to be called once.
class MsfsAirportWriter {
 public:
  MsfsAirportWriter(AirportSection& airport, const ByteView& record)
      : airport_(airport), run_(airport.Run()), out_(run_.XmlOut), record_(record) {}

  bool Write() {
    airport_.ident = DecodeIdent(record_.u32(R::kIdent));
    // Taking the entry out of the list means that a second record with the same ident needs an
    // entry of its own. The test comes before any output, so a false return leaves no half-written
    // element.
    airport_.nameEntry = run_.NameListEntries.TakeFirst(airport_.ident);
    if (!airport_.nameEntry) {
      WriteMessage(run_, 23, airport_.ident);
      return false;
    }
    // The section object outlives this writer and is handed on to the runway and taxiway point
    // writers, so its per-airport fields are set here, before the walk reaches them.
    airport_.airportRecord = record_;
    airport_.apronsOpen = false;
    airport_.taxiwayArea = TaxiwayArea();

    WriteHead();
    WriteTower();
    // Has to be known before the walk starts, since a parking subrecord may stand ahead of the
    // last point subrecord and its numbers begin after all points.
    pointCount_ = CountTaxiwayPoints();
    for (size_t pos = R::kSubrecords; pos < record_.size();) {
      auto subrecord = RecordAt(record_, pos);
      if (!subrecord) {
        ReportDamage(run_, "airport subrecord", record_.fileOffset() + pos);
        // The size of a damaged subrecord can't be relied on to find the next one, so the walk
        // stops. The steps after the loop still run and leave the element properly closed.
        break;
      }
      Dispatch(*subrecord);
      pos += subrecord->size();
    }
    // The record may end on an apron, a painted element or an edge-light run, whose container is
    // then still open. It must be closed before the paths, which are written outside those
    // containers.
    Close();
    // Catches the path subrecords that had no taxi names after them; the others were written
    // during the walk.
    WritePendingPaths();
    WriteClosingChildren();
    // WriteHead reads the entry through a reference, so it has to stay in place until the output
    // is done.
    airport_.nameEntry.reset();
    return true;
  }

 private:
  void WriteHead() {
    const NameListEntry& names = *airport_.nameEntry;
    MsfsElement head("", "Airport");
    head.Attribute("ident", airport_.ident);
    // The name list holds an empty text for what the source left out.
    const std::pair<const char*, std::string_view> texts[] = {
        {"region", names.Region}, {"country", names.Country}, {"state", names.State},
        {"city", names.City},     {"name", names.Name}};
    for (const auto& [attribute, text] : texts)
      if (!text.empty()) head.Text(attribute, text);
    head.Latitude("lat", record_.u32(R::kLatitude))
        .Longitude("lon", record_.u32(R::kLongitude))
        .Millimetres("alt", record_.i32(R::kAltitude))
        .F32("magvar", record_.f32(R::kMagvar));
    // 0xFF stands for no traffic scalar and for 1.0 alike.
    if (uint8_t traffic = record_.u8(R::kTrafficScalar); traffic != 0xFF) {
      // Three decimals are enough to tell the steps apart: a byte of 128 gives 128 / 255 = 0.50196
      // and is written as 0.502.
      std::string text;
      AppendFormatted(text, "%.3f", traffic * kTrafficScalarStep);
      head.Attribute("trafficScalar", text);
    }
    head.WriteOpen(out_);
    WriteText(out_, "\n");
  }

  // A tower is stored as a position; twelve zero bytes mean none.
  void WriteTower() {
    uint32_t longitude = record_.u32(R::kTowerLongitude);
    uint32_t latitude = record_.u32(R::kTowerLatitude);
    int32_t altitude = record_.i32(R::kTowerAltitude);
    // All three must be zero. A tower at altitude 0 with a real position is still written.
    if (longitude == 0 && latitude == 0 && altitude == 0) return;
    MsfsElement tower("  ", "Tower");
    tower.Latitude("lat", latitude).Longitude("lon", longitude).Millimetres("alt", altitude);
    tower.WriteEmpty(out_, true);
  }

  // The points of all point subrecords, so that parkings can be numbered
  // after them wherever their subrecords stand.
  uint32_t CountTaxiwayPoints() const {
    uint32_t count = 0;
    // Follows the same steps as the walk in Write and stops at the same bad subrecord, so the
    // count covers just the points that the walk will reach.
    for (size_t pos = R::kSubrecords; pos < record_.size();) {
      auto subrecord = RecordAt(record_, pos);
      if (!subrecord) break;  // reported by the walk that writes
      if (subrecord->u16(RecordHeader::kId) == kMsfsTaxiwayPointsId) count += MsfsTaxiwayPointCount(*subrecord);
      pos += subrecord->size();
    }
    return count;
  }

  // Works in two stages. The first switch handles the kinds that live in a container and returns;
  // what falls through closes the open container and is written as a direct child of Airport. The
  // size checks come before Open because a container, once opened, would be written even with
  // nothing in it.
  void Dispatch(const ByteView& subrecord) {
    uint16_t id = subrecord.u16(RecordHeader::kId);
    // Aprons, painted elements and edge-light runs go into their containers;
    // one too short for its fields is reported and opens none.
    switch (id) {
      case kMsfsApronId:
        if (!HasFixedPart(run_, subrecord, MsfsApronRecord::kVertices, "apron subrecord")) return;
        Open(Container::Aprons);
        WriteMsfsApron(run_, subrecord);
        return;
      case kMsfsPaintedLineId:
        if (!HasFixedPart(run_, subrecord, MsfsPaintedLineRecord::kVertices, "painted line subrecord")) return;
        Open(Container::PaintedLines);
        WriteMsfsPaintedLine(run_, subrecord);
        return;
      case kMsfsHatchedAreaId:
        if (!HasFixedPart(run_, subrecord, MsfsHatchedAreaRecord::kVertices, "painted hatched area subrecord")) return;
        Open(Container::PaintedHatchedAreas);
        WriteMsfsHatchedArea(run_, subrecord);
        return;
      case kMsfsApronEdgeLightsId:
        if (!HasFixedPart(run_, subrecord, MsfsEdgeLightsRecord::kVertices, "apron edge lights subrecord")) return;
        Open(Container::ApronEdgeLights);
        WriteMsfsEdgeLights(run_, subrecord);
        return;
      default: break;
    }
    // Even a name or path subrecord, which writes nothing here, closes the container. Two aprons
    // with such a subrecord between them therefore end up in two Aprons elements.
    Close();
    switch (id) {
      case kMsfsDeleteAirportId: WriteDeleteAirport(subrecord); break;
      case kMsfsNameId: break;  // the name comes from the name list
      case kMsfsRunwayId: WriteMsfsRunway(airport_, subrecord); break;
      case kMsfsHelipadId: WriteHelipad(subrecord); break;
      case kMsfsStartId: WriteStart(subrecord); break;
      case kMsfsComId: WriteCom(subrecord); break;
      case kMsfsTaxiwayPointsId:
        pointsSeen_ = true;
        // Points may be spread over several subrecords; the running total gives each one the
        // number of its first point.
        pointsWritten_ += WriteMsfsTaxiwayPoints(airport_, subrecord, pointsWritten_);
        break;
      case kMsfsTaxiwayParkingId:
        // Parking numbers go on from the points. With 40 points in the airport, a first subrecord
        // of 10 parkings starts at 40 and the next one at 50.
        parkingsWritten_ += WriteMsfsTaxiwayParkings(run_, subrecord, pointCount_ + parkingsWritten_);
        break;
      case kMsfsTaxiwayPathsId:
        // Written after the next taxi names, which the paths refer to.
        pendingPaths_.push_back(subrecord);
        break;
      case kMsfsTaxiNamesId:
        WriteTaxiNames(run_, subrecord);
        WritePendingPaths();
        break;
      default:
        // An unknown kind leaves an XML comment with its id, file offset and size, all in
        // hexadecimal, and the walk goes on.
        WriteFormatted(out_, "<!-- unknown type of subrecord in airport, Id = %X, Offset = %zX, size = %X -->\n",
                       static_cast<unsigned>(id), subrecord.fileOffset(), static_cast<unsigned>(subrecord.size()));
        break;
    }
  }

  // Opens the container of `wanted`, closing another one first. Painted
  // lines and hatched areas share PaintedElements, whose lines must come
  // before its hatched areas.
  void Open(Container wanted) {
    // Consecutive subrecords of one kind share the container that is already open.
    if (open_ == wanted) return;
    // Going from lines to hatched areas only changes the state, with no tag written. The other way
    // round closes the element and opens a new one, so the sequence line, hatched area, line gives
    // two PaintedElements.
    bool painted = wanted == Container::PaintedHatchedAreas && open_ == Container::PaintedLines;
    if (!painted) {
      Close();
      switch (wanted) {
        case Container::Aprons: WriteText(out_, "  <Aprons>\n"); break;
        case Container::PaintedLines:
        case Container::PaintedHatchedAreas: WriteText(out_, "  <PaintedElements>\n"); break;
        case Container::ApronEdgeLights: WriteText(out_, "  <ApronEdgeLights>\n"); break;
        case Container::None: break;
      }
    }
    // Set last, because Close resets it to None.
    open_ = wanted;
  }

  // Does nothing when no container is open, so callers need not check first. Both painted states
  // end the same element.
  void Close() {
    switch (open_) {
      case Container::Aprons: WriteText(out_, "  </Aprons>\n\n"); break;
      case Container::PaintedLines:
      case Container::PaintedHatchedAreas: WriteText(out_, "  </PaintedElements>\n\n"); break;
      case Container::ApronEdgeLights: WriteText(out_, "  </ApronEdgeLights>\n\n"); break;
      case Container::None: break;
    }
    open_ = Container::None;
  }

  // Clearing the list keeps a later taxi names subrecord, or the final call in Write, from writing
  // the same paths again.
  void WritePendingPaths() {
    for (const ByteView& paths : pendingPaths_) WriteMsfsTaxiwayPaths(run_, paths, pointCount_);
    pendingPaths_.clear();
  }

  void WriteHelipad(const ByteView& s) {
    if (!HasFixedPart(run_, s, kHelipadSize, "helipad subrecord")) return;
    uint8_t surface = s.u8(0x06);
    // The low four bits are the type, and the bits above it are single flags: 0x21 is a closed
    // helipad of type 1, H.
    uint8_t flags = s.u8(0x07);
    MsfsElement e("  ", "Helipad");
    e.Latitude("lat", s.u32(0x10))
        .Longitude("lon", s.u32(0x0C))
        .Millimetres("alt", s.i32(0x14))
        .Keyword("surface", MsfsSurfaceKeyword(surface), "surface", surface)
        .F32("heading", s.f32(0x20))
        .F32("length", s.f32(0x18))
        .F32("width", s.f32(0x1C))
        .Keyword("type", MsfsHelipadTypeKeyword(flags & 0x0F), "helipad type", flags & 0x0F)
        .Flag("closed", flags & 0x20)
        .Flag("transparent", flags & 0x10);
    e.WriteEmpty(out_, true);
  }

  void WriteStart(const ByteView& s) {
    if (!HasFixedPart(run_, s, kStartSize, "start subrecord")) return;
    uint8_t number = s.u8(0x06);
    // Two codes share this byte, the start type in the high half and the designator in the low
    // half: 0x12 gives type 1, RUNWAY, and designator 2, RIGHT.
    uint8_t kind = s.u8(0x07);
    MsfsElement e("  ", "Start");
    e.Keyword("type", MsfsStartTypeKeyword(kind >> 4), "start type", kind >> 4)
        .Keyword("number", MsfsRunwayNumberKeyword(number), "runway number", number)
        .Keyword("designator", MsfsDesignatorKeyword(kind & 0x0F), "runway designator", kind & 0x0F)
        .Latitude("lat", s.u32(0x0C))
        .Longitude("lon", s.u32(0x08))
        .Millimetres("alt", s.i32(0x10))
        .F32("heading", s.f32(0x14));
    e.WriteEmpty(out_, true);
  }

  void WriteCom(const ByteView& s) {
    if (!HasFixedPart(run_, s, kComNameAt, "com subrecord")) return;
    // The type is the byte at 0x06; the byte after it is not part of it here.
    uint8_t type = s.u8(0x06);
    MsfsElement e("  ", "Com");
    e.Attribute("frequency", FormatMegahertz(s.u32(0x08)))
        .Keyword("type", MsfsComTypeKeyword(type), "frequency type", type)
        .Text("name", s.cstr(kComNameAt));
    e.WriteEmpty(out_, true);
  }

  // The delete flags of the subrecord, the new flag byte at 0x0B and the
  // three attributes that the compiler turns into sections of delete records.
  void WriteDeleteAirport(const ByteView& s) {
    if (!HasFixedPart(run_, s, kDeleteEntriesAt, "delete airport subrecord")) return;
    // The position in each table is the bit number in its flag byte, so reordering the names
    // changes what they report. A first byte of 0x05 has bits 0 and 2 set and gives
    // deleteAllApproaches and deleteAllAprons.
    static constexpr const char* kFlags1[] = {"deleteAllApproaches", "deleteAllApronLights", "deleteAllAprons",
                                              "deleteAllFrequencies", "deleteAllHelipads",  "deleteAllRunways",
                                              "deleteAllStarts",      "deleteAllTaxiways"};
    static constexpr const char* kFlags2[] = {"deleteAllBlastFences", "deleteAllBoundaryFences", "deleteAllJetways",
                                              "deleteAllControlTowers"};
    static constexpr const char* kFlags3[] = {"deleteAllDepartures", "deleteAllArrivals", "deleteAllPaintedElements",
                                              "deleteAllLightSupports", "deleteAllTaxiwaySigns"};
    uint8_t flags1 = s.u8(0x06), flags2 = s.u8(0x07), flags3 = s.u8(0x0B);
    MsfsElement e("  ", "DeleteAirport");
    for (int bit = 0; bit < 8; ++bit) e.Flag(kFlags1[bit], flags1 >> bit & 1);
    // The tables of the second and third byte are shorter than eight names, so each loop ends at
    // its table's length and the higher bits are not looked at.
    for (int bit = 0; bit < 4; ++bit) e.Flag(kFlags2[bit], flags2 >> bit & 1);
    for (int bit = 0; bit < 5; ++bit) e.Flag(kFlags3[bit], flags3 >> bit & 1);
    AddNavaidDeletes(e);
    // Tells WriteClosingChildren that the navaid attributes have been written, so that it does not
    // add a second DeleteAirport.
    deleteWritten_ = true;

    const uint32_t counts[3] = {s.u8(0x08), s.u8(0x09), s.u8(0x0A)};
    if (counts[0] + counts[1] + counts[2] == 0) {
      e.WriteEmpty(out_, true);
      return;
    }
    e.WriteOpen(out_);
    // The runway, start and frequency entries, 4 bytes each, in that order.
    size_t pos = kDeleteEntriesAt;
    // One position runs through all three lists, which have no gaps between them. Counts of 1, 2
    // and 1 put the runway at 0x0C, the starts at 0x10 and 0x14 and the frequency at 0x18.
    for (int list = 0; list < 3; ++list) {
      for (uint32_t i = 0; i < counts[list]; ++i, pos += kDeleteEntrySize) {
        auto entry = s.sub(pos, kDeleteEntrySize);
        if (!entry) {
          // The counts promise more than the subrecord holds. The entries written so far stay, and
          // the end tag is written here because the element is already open.
          ReportDamage(run_, "delete airport entry", s.fileOffset() + pos);
          WriteText(out_, "  </DeleteAirport>\n\n");
          return;
        }
        WriteDeleteEntry(list, *entry);
      }
    }
    WriteText(out_, "  </DeleteAirport>\n\n");
  }

  // `list` is the index into the counts: 0 for runways, 1 for starts, and anything else is read as
  // a frequency. The three kinds lay out their four bytes differently.
  void WriteDeleteEntry(int list, const ByteView& entry) {
    if (list == 0) {
      uint8_t surface = entry.u8(0), number = entry.u8(1), designator = entry.u8(3) & 0x0F;
      MsfsElement e("    ", "DeleteRunway");
      e.Keyword("surface", MsfsSurfaceKeyword(surface), "surface", surface)
          .Keyword("number", MsfsRunwayNumberKeyword(number), "runway number", number)
          .Keyword("designator", MsfsDesignatorKeyword(designator), "runway designator", designator);
      e.WriteEmpty(out_);
    } else if (list == 1) {
      // Unlike the start subrecord, which packs type and designator into one byte, this entry
      // gives each a byte of its own.
      uint8_t number = entry.u8(0), designator = entry.u8(1), type = entry.u8(2);
      MsfsElement e("    ", "DeleteStart");
      e.Keyword("type", MsfsStartTypeKeyword(type), "start type", type)
          .Keyword("number", MsfsRunwayNumberKeyword(number), "runway number", number)
          .Keyword("designator", MsfsDesignatorKeyword(designator), "runway designator", designator);
      e.WriteEmpty(out_);
    } else {
      // The top four bits are the type and the other 28 the frequency. 0x67088980 splits into type
      // 6, TOWER, and 0x07088980, which is 118000000.
      uint32_t word = entry.u32(0);
      MsfsElement e("    ", "DeleteFrequency");
      e.Attribute("frequency", FormatMegahertz(word & 0x0FFFFFFF))
          .Keyword("type", MsfsDeleteFrequencyTypeKeyword(word >> 28), "frequency type", word >> 28);
      e.WriteEmpty(out_);
    }
  }

  // Asks the run state by section and ident rather than the subrecord. It is shared by the
  // DeleteAirport of the walk and the one made up in WriteClosingChildren.
  void AddNavaidDeletes(MsfsElement& e) const {
    e.Flag("deleteAllILSs", HasNavaidDelete(run_, kIlsSection, airport_.ident))
        .Flag("deleteAllTerminalWaypoints", HasNavaidDelete(run_, kWaypointSection, airport_.ident))
        .Flag("deleteAllTerminalNDBs", HasNavaidDelete(run_, kNdbSection, airport_.ident));
  }

  void WriteServices(uint32_t fuelAvailability) {
    WriteText(out_, "  <Services>\n");
    for (size_t i = 0; i < kFuelTypeCount; ++i) {
      uint32_t field = FuelAvailabilityField(fuelAvailability, i);
      // A field of 0 gives no Fuel element, so a word without fuel leaves a Services element with
      // no children.
      if (field == 0) continue;
      MsfsElement e("    ", "Fuel");
      e.Attribute("type", FuelTypeNames[i]).Attribute("availability", FuelAvailabilityNames[field]);
      e.WriteEmpty(out_);
    }
    WriteText(out_, "  </Services>\n\n");
  }

  void WriteClosingChildren() {
    // Delete records without a DeleteAirport subrecord still say that its
    // three attributes were set.
    if (!deleteWritten_ && (HasNavaidDelete(run_, kIlsSection, airport_.ident) ||
                            HasNavaidDelete(run_, kWaypointSection, airport_.ident) ||
                            HasNavaidDelete(run_, kNdbSection, airport_.ident))) {
      MsfsElement e("  ", "DeleteAirport");
      AddNavaidDeletes(e);
      e.WriteEmpty(out_, true);
    }

    // Has to run after the walk: the runways take the ILS entries that belong to their ends, and
    // what is left under this ident becomes a child of the airport.
    WriteMsfsAirportIls(run_, airport_.ident);

    // Signs are chosen by the bounds of the area and not by ident. An airport without a point
    // subrecord has no taxiway area to search and takes none.
    if (pointsSeen_) {
      const TaxiwayArea& area = airport_.taxiwayArea;
      run_.TaxiwaySignEntries.TakeInside(area.MinLatitude, area.MaxLatitude, area.MinLongitude, area.MaxLongitude,
                                         [&](const TaxiwaySignEntry& sign) { WriteTaxiwaySign(run_, sign); });
    }

    // The summary record comes first as the source of fuel data; the word in the airport's head is
    // used only when there is no summary. With a summary, Services is written whatever its fields
    // hold, while the head's word must have a fuel bit set.
    auto summary = run_.AirportSummaryEntries.TakeFirst(airport_.ident);
    if (summary) {
      WriteServices(summary->Record.u32(AirportSummaryRecord::kFuelAvailability));
    } else if (uint32_t fuelWord = record_.u32(R::kFuelWord); (fuelWord & kFuelFieldsMask) != 0) {
      WriteServices(fuelWord);
    }

    // These entries are children of the airport, so they are taken before the end tag is written.
    run_.AirportNdbEntries.TakeAll(airport_.ident, [&](NdbEntry& ndb) { WriteAirportNdb(run_, ndb); });
    run_.AirportWaypointEntries.TakeAll(airport_.ident,
                                        [&](WaypointEntry& waypoint) { WriteAirportWaypoint(run_, waypoint); });
    WriteText(out_, "</Airport>\n\n");
  }

  AirportSection& airport_;
  // Must stay declared ahead of out_: members are initialised in the order of declaration, and
  // out_ is bound through run_.
  RunState& run_;
  XmlFile& out_;
  ByteView record_;
  Container open_ = Container::None;
  // Path subrecords met since the last taxi names, in file order.
  std::vector<ByteView> pendingPaths_;
  uint32_t pointCount_ = 0;       // all points of the airport
  // Running totals, used as the start number for the next subrecord of the same kind.
  uint32_t pointsWritten_ = 0;
  uint32_t parkingsWritten_ = 0;
  bool pointsSeen_ = false;
  bool deleteWritten_ = false;
};

}  // namespace

bool WriteMsfsAirport(AirportSection& airport, const ByteView& record) {
  return MsfsAirportWriter(airport, record).Write();
}

}  // namespace tarnwick
