// Navaid sections of the bundled sample: VORs of every type with and without
// DME, ILS records with glide slope and DME, NDBs of every type (one of them
// owned by an airport) and marker beacons.
#include "samples/tarnwick_samples.h"
#include "tests/support/fsx_navaid_records.h"

namespace samples {

using fixture::Bytes;
using fixture::FsxBuilder;

namespace {

fixture::VorIlsFields Vor(uint8_t type, uint8_t flags, uint32_t lat, uint32_t lon, uint32_t mhzTimes100,
                          const char* ident) {
  fixture::VorIlsFields f;
  f.type = type;
  f.flags = flags;
  f.latitude = lat;
  f.longitude = lon;
  f.altitudeMm = 120000;
  f.frequencyHz = mhzTimes100 * 10000;
  f.rangeM = 74080.0f;
  f.magvar = -17.0f;
  f.ident = fixture::PackIdent(ident);
  f.region = fixture::PackRegion("K1");
  return f;
}

fixture::DmeFields DmeAt(uint32_t lat, uint32_t lon) { return fixture::DmeFields{lon, lat, 121500, 370400.0f}; }

fixture::VorIlsFields Ils(const char* ident, const char* airport, uint32_t lat, uint32_t lon, uint32_t mhzTimes100,
                          float heading, uint8_t flags) {
  fixture::VorIlsFields f = Vor(4, flags, lat, lon, mhzTimes100, ident);
  f.region = fixture::PackRegion("K1", airport);
  f.rangeM = 27780.0f;
  f.heading = heading;
  f.width = 5.0f;
  return f;
}

fixture::NdbFields Ndb(uint16_t type, uint32_t lat, uint32_t lon, uint32_t khz, const char* ident,
                       const char* airport = "") {
  fixture::NdbFields f;
  f.type = type;
  f.frequencyHz = khz * 1000;
  f.latitude = lat;
  f.longitude = lon;
  f.altitudeMm = 60000;
  f.rangeM = 46300.0f;
  f.magvar = -17.0f;
  f.ident = fixture::PackIdent(ident);
  f.region = fixture::PackRegion("K1", airport);
  return f;
}

fixture::MarkerFields Marker(uint8_t type, uint8_t heading, uint32_t lat, uint32_t lon, const char* ident,
                             const char* region) {
  fixture::MarkerFields f;
  f.type = type;
  f.heading = heading;
  f.latitude = lat;
  f.longitude = lon;
  f.altitudeMm = 110000;
  f.ident = fixture::PackIdent(ident);
  f.region = static_cast<uint16_t>(fixture::PackRegion(region));
  return f;
}

}  // namespace

void AddNavaidSamples(FsxBuilder& file) {
  using namespace fixture;
  FsxBuilder::Section& vorIls = file.AddSection(0x13);
  FsxBuilder::AddSubsection(
      vorIls, 0x83422, 6,
      Concat({VorIlsRecord(Vor(3, 0x01, 126955058, 129051464, 11690, "SEA"),
                           {NameSubrecord("Seattle"), DmeSubrecord(DmeAt(126955058, 129051464))}),
              VorIlsRecord(Vor(1, 0x01, 126671709, 129068241, 10960, "BFI"), {NameSubrecord("Boeing Field")}),
              VorIlsRecord(Ils("ISEA", "KSEA", 127089275, 129050345, 11090, 163.0f, 0x00),
                           {NameSubrecord("Seattle ILS RWY 16R"),
                            GlideSlopeSubrecord(GlideSlopeFields{129050345, 126850666, 115000, 18520.0f, 3.0f}),
                            DmeSubrecord(DmeAt(127089275, 129050345))}),
              VorIlsRecord(Ils("IBFI", "KBFI", 126671709, 129068241, 11030, 313.0f, 0x04),
                           {NameSubrecord("Boeing ILS RWY 13R")}),
              VorIlsRecord(Vor(2, 0x00, 126403274, 128960867, 11720, "PAE"),
                           {NameSubrecord("Paine"), DmeSubrecord(DmeAt(126403274, 128960867))}),
              VorIlsRecord(Vor(5, 0x01, 126850666, 129050345, 10880, "SEA"), {NameSubrecord("Seattle VOT")})}));
  // A second subsection: a VOR whose region field also names an airport.
  fixture::VorIlsFields owned = Vor(1, 0x01, 124911966, 127171297, 11320, "CLM");
  owned.region = PackRegion("K1", "KCLM");
  FsxBuilder::AddSubsection(vorIls, 0x83423, 1, VorIlsRecord(owned, {NameSubrecord("Port Angeles & Clallam")}));

  FsxBuilder::AddSubsection(
      file.AddSection(0x17), 0x83422, 5,
      Concat({NdbRecord(Ndb(0, 126850666, 129050345, 332, "SE"), {NameSubrecord("Seattle compass point")}),
              NdbRecord(Ndb(1, 124911966, 127171297, 385, "CL"), {NameSubrecord("Clallam")}),
              NdbRecord(Ndb(2, 126403274, 128960867, 362, "PA"), {NameSubrecord("Paine")}),
              NdbRecord(Ndb(3, 126671709, 129068241, 414, "BF"), {NameSubrecord("Boeing")}),
              NdbRecord(Ndb(1, 127089275, 129050345, 278, "TW", "KSEA"), {NameSubrecord("Seattle outer locator")})}));

  FsxBuilder::AddSubsection(file.AddSection(0x18), 0x83422, 4,
                            Concat({MarkerRecord(Marker(0, 116, 126955058, 129051464, "", "K1")),
                                    MarkerRecord(Marker(1, 116, 126850666, 129050345, "", "K1")),
                                    MarkerRecord(Marker(2, 116, 126671709, 129068241, "SE", "K1")),
                                    MarkerRecord(Marker(3, 44, 126403274, 128960867, "BF", ""))}));
}

// An empty airport section and an empty name list make the navaid handlers
// run their airport pass, which collects the ILS records and the airport's
// NDB. This kind goes first in the list, so that the sections of a kind with
// real airports, added later, take the handler slots (the last section of a
// type wins).
void AddNavaidAirportPassSamples(FsxBuilder& file) {
  file.AddSection(0x03);
  file.AddSection(0x27);
}

}  // namespace samples
