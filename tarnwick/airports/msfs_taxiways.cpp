/*
 * Writes the points, parkings and paths of the taxiway network, each from its own list subrecord.
 * The three writers share WalkEntries, which reads the count and steps through the entries, while
 * a callback checks that its entry is whole, writes one element and returns the entry's size.
 * Points also widen the airport's taxiway area. A parking path meets its parking only when
 * parkingBase equals the firstIndex that the parkings were written with.
 */
#include "tarnwick/airports/msfs_taxiways.h"

#include <string>

#include "tarnwick/airports/airport_section.h"
#include "tarnwick/airports/msfs_keywords.h"
#include "tarnwick/airports/msfs_values.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"
#include "tarnwick/driver/xml_text.h"

namespace tarnwick {

using L = MsfsTaxiwayLists;

namespace {

constexpr size_t kAirlineCodeSize = 4;

// The entries of a list subrecord, in order. `visit` gets the entry's
// position and the view from the entry to the end of the subrecord and
// returns the entry's size, or 0 when the entry does not lie whole in that
// view; that entry is reported as a damaged `what` and ends the list (a
// missing count is reported as a damaged `listWhat`). Returns the number of
// entries visited whole.
template <typename Visit>
uint32_t WalkEntries(RunState& run, const ByteView& subrecord, const char* listWhat, const char* what, Visit visit) {
  auto count = subrecord.getU16(L::kEntryCount);
  if (!count) {
    ReportDamage(run, listWhat, subrecord.fileOffset());
    return 0;
  }
  size_t pos = L::kEntries;
  for (uint32_t i = 0; i < *count; ++i) {
    size_t size = visit(i, subrecord.tail(pos));
    // Parkings vary in size, so the next entry can be found only through the size of this one; the
    // walk cannot step over a damaged entry.
    if (size == 0) {
      ReportDamage(run, what, subrecord.fileOffset() + pos);
      return i;
    }
    pos += size;
  }
  return *count;
}

}  // namespace

uint32_t MsfsTaxiwayPointCount(const ByteView& subrecord) {
  uint32_t count = subrecord.u16(L::kEntryCount);
  // Keeps the unsigned subtraction from wrapping when the subrecord ends before its entries. With
  // a count of 5 and 30 bytes of entries, two whole points fit and the result is 2.
  size_t room = subrecord.size() > L::kEntries ? subrecord.size() - L::kEntries : 0;
  uint32_t whole = static_cast<uint32_t>(room / L::kPointSize);
  return count < whole ? count : whole;
}

uint32_t WriteMsfsTaxiwayPoints(AirportSection& airport, const ByteView& subrecord, uint32_t firstIndex) {
  RunState& run = airport.Run();
  TaxiwayArea& area = airport.taxiwayArea;
  return WalkEntries(run, subrecord, "taxiway point subrecord", "taxiway point", [&](uint32_t i, const ByteView& p) {
    // Typed as size_t because both returns of the lambda must have the same type; a plain 0 would
    // be an int.
    if (!p.has(0, L::kPointSize)) return size_t{0};
    uint32_t longitude = p.u32(4);
    uint32_t latitude = p.u32(8);
    // Compares the raw codes, before they are formatted. The tests are not chained with else, as
    // one point can move both ends of a range.
    if (latitude > area.MaxLatitude) area.MaxLatitude = latitude;
    if (latitude < area.MinLatitude) area.MinLatitude = latitude;
    if (longitude > area.MaxLongitude) area.MaxLongitude = longitude;
    if (longitude < area.MinLongitude) area.MinLongitude = longitude;
    uint8_t type = p.u8(0);
    MsfsElement e("  ", "TaxiwayPoint");
    e.Number("index", int64_t{firstIndex} + i)
        .Keyword("type", MsfsPointTypeKeyword(type), "taxiway point type", type)
        .Attribute("orientation", p.u8(1) == 0 ? "FORWARD" : "REVERSE")
        .Latitude("lat", latitude)
        .Longitude("lon", longitude);
    e.WriteEmpty(run.XmlOut, true);
    return L::kPointSize;
  });
}

uint32_t WriteMsfsTaxiwayParkings(RunState& run, const ByteView& subrecord, uint32_t firstIndex) {
  return WalkEntries(run, subrecord, "taxiway parking subrecord", "taxiway parking", [&](uint32_t i, const ByteView& p) {
    uint32_t word = p.u32(0);
    uint32_t codeCount = word >> 24;
    // Two airline codes give 56 + 8 = 64 bytes. The test of this size covers the codes too, so the
    // results of sub below can be used untested.
    size_t size = L::kParkingSize + kAirlineCodeSize * codeCount;
    if (!p.has(0, size)) return size_t{0};
    // The word packs the name in bits 0-5, pushBack in 6-7, type in 8-11, number in 12-23 and the
    // code count in 24-31. 0x0201A14C gives name 12, pushBack 1, type 1, number 26 and two codes.
    uint32_t name = word & 0x3F;
    uint32_t type = word >> 8 & 0x0F;
    MsfsElement e("  ", "TaxiwayParking");
    e.Number("index", int64_t{firstIndex} + i)
        .Latitude("lat", p.u32(32))
        .Longitude("lon", p.u32(28))
        .F32("heading", p.f32(8))
        .F32("radius", p.f32(4))
        .Keyword("type", MsfsParkingTypeKeyword(type), "parking type", type)
        .Keyword("name", MsfsParkingNameKeyword(name), "parking name", name)
        .Number("number", word >> 12 & 0x0FFF)
        .Attribute("pushBack", MsfsPushBackKeyword(word >> 6 & 3));
    static constexpr const char* kTeeOffsets[] = {"teeOffset1", "teeOffset2", "teeOffset3", "teeOffset4"};
    for (size_t k = 0; k < 4; ++k) {
      float tee = p.f32(12 + 4 * k);
      if (tee != 0.0f) e.F32(kTeeOffsets[k], tee);
    }
    if (codeCount != 0) {
      std::string codes;
      for (uint32_t c = 0; c < codeCount; ++c) {
        if (c != 0) codes += ", ";
        codes += p.sub(L::kParkingSize + kAirlineCodeSize * c, kAirlineCodeSize)->cstr(0);
      }
      e.Text("airlineCodes", codes);
    }
    e.F32("numberBiasX", p.f32(40)).F32("numberBiasZ", p.f32(44)).F32("numberHeading", p.f32(52));
    e.WriteEmpty(run.XmlOut, true);
    return size;
  });
}

void WriteMsfsTaxiwayPaths(RunState& run, const ByteView& subrecord, uint32_t parkingBase) {
  XmlFile& out = run.XmlOut;
  WalkEntries(run, subrecord, "taxiway path subrecord", "taxiway path", [&](uint32_t, const ByteView& p) {
    if (!p.has(0, L::kPathSize)) return size_t{0};
    uint8_t kind = p.u8(4);
    uint32_t type = kind & 0x0F;
    uint8_t numberOrName = p.u8(5);
    uint8_t lines = p.u8(6);
    uint8_t surface = p.u8(7);
    uint8_t merging = p.u8(45);
    uint32_t end = p.u16(46);
    // With a base of 120, a stored parking position of 4 becomes 124. The start names a point and
    // is not shifted.
    if (type == 3) end += parkingBase;
    MsfsElement e("  ", "TaxiwayPath");
    e.Number("start", p.u16(0)).Number("end", end).Keyword("type", MsfsPathTypeKeyword(type), "taxiway path type", type);
    // Byte 5 is a runway number here and a name number on other paths. The designator is the top
    // four bits of the word at 2, so 0x1000 gives 1.
    if (type == 2) {
      uint32_t designator = p.u16(2) >> 12;
      e.Keyword("number", MsfsRunwayNumberKeyword(numberOrName), "runway number", numberOrName)
          .Keyword("designator", MsfsDesignatorKeyword(designator), "runway designator", designator);
    } else {
      e.Number("name", numberOrName);
    }
    if (!IsZeroGuid(p, 24)) e.Guid("surface", p, 24);
    if (surface != 0) e.Keyword("", nullptr, "surface", surface);
    // A lines byte of 0xA5 gives centerLine set, both edges 1 and just the right edge lighted. The
    // two vegetation bits are inverted: a set bit turns the exclusion off.
    e.F32("width", p.f32(8))
        .Number("weightLimit", p.u32(12))
        .Flag("drawSurface", kind & 0x20)
        .Flag("drawDetail", kind & 0x40)
        .Flag("centerLine", lines & 0x01)
        .Flag("centerLineLighted", lines & 0x02)
        .Attribute("leftEdge", MsfsEdgeKeyword(lines >> 2 & 3))
        .Flag("leftEdgeLighted", lines & 0x10)
        .Attribute("rightEdge", MsfsEdgeKeyword(lines >> 5 & 3))
        .Flag("rightEdgeLighted", lines & 0x80)
        .Flag("enhanced", kind & 0x10)
        .Flag("groundMerging", merging & 0x01)
        .Flag("excludeVegetationAround", !(merging & 0x02))
        .Flag("excludeVegetationInside", !(merging & 0x04));
    uint32_t colour = p.u32(40);
    // WriteColoration writes nothing for 0, so the element closes itself instead of standing open
    // without a child.
    if (colour == 0) {
      e.WriteEmpty(out, true);
    } else {
      e.WriteOpen(out);
      WriteColoration(out, "    ", colour);
      WriteText(out, "  </TaxiwayPath>\n\n");
    }
    return L::kPathSize;
  });
}

}  // namespace tarnwick
