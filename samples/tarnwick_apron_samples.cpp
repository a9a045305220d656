// An airport of the bundled sample with aprons, apron edge lights, fences,
// jetways and a tower with three scenery objects (the second one with an
// attached beacon): a run of two aprons, a jetway between a vertex list and
// its apron as newer files have it, edge-light chains that break and join.
#include <vector>

#include "samples/tarnwick_samples.h"
#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_apron_records.h"
#include "tests/support/fsx_object_records.h"
#include "tests/support/fsx_scenery_records.h"
#include "tests/support/fsx_waypoint_records.h"

namespace samples {

using fixture::Bytes;
using fixture::FsxBuilder;
using fixture::VertexCode;
namespace packed = fixture::packed;

namespace {

const fixture::Guid kJetwayModel = fixture::MakeGuid(0xBFCDF52B, 0x9142, 0x415C, 0x831803C1B92CA9D9ull);
const fixture::Guid kTowerModel = fixture::MakeGuid(0x7328626A, 0x0380, 0x11D3, 0x9C8500105A0CE62Aull);
const fixture::Guid kMast = fixture::MakeGuid(0xC8ADCC4A, 0x7579, 0x4987, 0xA9F06711062961C9ull);
const fixture::Guid kBlastProfile = fixture::MakeGuid(0x2E9F28A1, 0x8C6B, 0x4E5A, 0x9D3F6A2B1C0E7D44ull);
const fixture::Guid kBoundaryProfile = fixture::MakeGuid(0x5D7C1B3E, 0x2A4F, 0x4B6D, 0x8E0A1C3E5F7B9D11ull);

VertexCode At(double latitude, double longitude) {
  return {packed::LongitudeCode(longitude), packed::LatitudeCode(latitude)};
}

fixture::ObjectHead Placed(double latitude, double longitude, uint16_t heading, int32_t altitudeMm = 0) {
  fixture::ObjectHead head;
  head.latitude = packed::LatitudeCode(latitude);
  head.longitude = packed::LongitudeCode(longitude);
  head.altitudeMm = altitudeMm;
  head.heading = heading;
  head.flags = 0x01;  // altitude above ground
  return head;
}

Bytes TowerObjects() {
  std::vector<Bytes> r;
  r.push_back(
      fixture::TowerObjectSubrecord(fixture::LibraryObjectRecord(Placed(47.5301, -122.3019, 0), kTowerModel, 1.0f)));
  // A mast with a beacon on top; beside the first, so commented out.
  fixture::AttachedObject beacon;
  beacon.kind = 0x11;
  beacon.attachPoint = "attachpt_beacon";
  beacon.biasY = 30.0f;
  beacon.kindData = fixture::BeaconData(501);
  r.push_back(fixture::TowerObjectSubrecord(
      fixture::Join({fixture::LibraryObjectRecord(Placed(47.5302, -122.3018, 16384), kMast, 1.0f),
                     fixture::AttachmentGroup(beacon)})));
  r.push_back(fixture::TowerObjectSubrecord(
      fixture::LibraryObjectRecord(Placed(47.5303, -122.3017, 32768, 1500), kMast, 0.5f)));
  return fixture::Join(r);
}

Bytes ApronsAndFences() {
  std::vector<Bytes> r;
  // Two aprons in a run.
  r.push_back(fixture::ApronVerticesSubrecord(
      4, {At(47.5310, -122.3030), At(47.5320, -122.3030), At(47.5320, -122.3010), At(47.5310, -122.3010)}));
  r.push_back(fixture::ApronSubrecord(4, 0x03));
  r.push_back(
      fixture::ApronVerticesSubrecord(0, {At(47.5290, -122.3000), At(47.5295, -122.2990), At(47.5285, -122.2990)}));
  r.push_back(fixture::ApronSubrecord(0, 0x01));
  // A jetway between a vertex list and its apron.
  r.push_back(
      fixture::ApronVerticesSubrecord(1, {At(47.5330, -122.3040), At(47.5335, -122.3035), At(47.5330, -122.3030)}));
  r.push_back(fixture::JetwaySubrecord(
      1, 12, fixture::LibraryObjectRecord(Placed(47.5312, -122.3028, 16384), kJetwayModel, 1.0f)));
  r.push_back(fixture::ApronSubrecord(1, 0x02));
  r.push_back(fixture::JetwaySubrecord(
      2, 13, fixture::LibraryObjectRecord(Placed(47.5314, -122.3028, 16384), kJetwayModel, 1.0f)));

  // Edge lights around the first apron, and a second chain apart.
  r.push_back(
      fixture::ApronEdgeLightsSubrecord({At(47.5310, -122.3030), At(47.5320, -122.3030), At(47.5320, -122.3010),
                                         At(47.5310, -122.3010), At(47.5290, -122.3000), At(47.5295, -122.2990)},
                                        {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}}));

  r.push_back(fixture::FenceSubrecord(fixture::kBlastFenceSubrecordId, fixture::CountingGuid(0x10), kBlastProfile,
                                      {At(47.5340, -122.3050), At(47.5342, -122.3045)}));
  r.push_back(fixture::FenceSubrecord(fixture::kBoundaryFenceSubrecordId, fixture::CountingGuid(0x40), kBoundaryProfile,
                                      {At(47.5250, -122.3100), At(47.5350, -122.3100), At(47.5350, -122.2950)}));
  return fixture::Join(r);
}

}  // namespace

// KBFI with its tower, aprons, fences and jetways; its name list comes
// along, so that the kind works alone.
void AddApronFenceSamples(FsxBuilder& file) {
  fixture::AirportFields airport;
  airport.latitude = packed::LatitudeCode(47.5300);
  airport.longitude = packed::LongitudeCode(-122.3020);
  airport.altitudeMm = 5500;
  airport.towerLatitude = packed::LatitudeCode(47.5301);
  airport.towerLongitude = packed::LongitudeCode(-122.3019);
  airport.towerAltitudeMm = 30000;
  airport.magvar = -16.0f;
  airport.ident = packed::Ident("KBFI");
  Bytes subrecords = fixture::Join({TowerObjects(), ApronsAndFences()});
  FsxBuilder::AddSubsection(file.AddSection(0x03), 0x83422, 1, fixture::AirportRecordBytes(airport, {subrecords}));

  fixture::NameList list;
  list.regions = {"North America"};
  list.countries = {"United States"};
  list.states = {"Washington"};
  list.cities = {"Seattle"};
  list.names = {"Boeing Field/King County Intl"};
  list.idents = {{0, 0, 0x0000, 0, 0, packed::Ident("KBFI")}};
  FsxBuilder::AddSubsection(file.AddSection(0x27), 2, 1, fixture::NameListRecord(list));
}

}  // namespace samples
