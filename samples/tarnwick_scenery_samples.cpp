// Scenery objects for the bundled sample: library objects alone and with an
// attached library object, effect or beacon, windsocks, effects, both kinds of
// trigger, extrusion bridges, generic buildings of every shape and a taxiway-sign record (queued for an airport,
// so not written without one), spread over two subsections.
#include "samples/tarnwick_samples.h"
#include "tests/support/fsx_object_records.h"
#include "tests/support/fsx_scenery_records.h"

namespace samples {

namespace {

using fixture::Bytes;
using fixture::MakeGuid;
using fixture::ObjectHead;

// Takes latitude and longitude as the encoded integers of the file, not as degrees, and leaves the
// remaining fields of the head at their defaults.
ObjectHead At(uint32_t latitude, uint32_t longitude, uint16_t heading = 0) {
  ObjectHead head;
  head.latitude = latitude;
  head.longitude = longitude;
  head.heading = heading;
  head.flags = 0x01;  // altitude above ground
  return head;
}

// MakeGuid takes the last eight bytes of a GUID as one 64-bit number, so the final two groups of
// the usual text form are written here without the dash between them.
const fixture::Guid kHangar = MakeGuid(0x7328626A, 0x0380, 0x11D3, 0x9C8500105A0CE62Aull);
const fixture::Guid kFuelTruck = MakeGuid(0x4A841B6D, 0x4E56, 0x412C, 0x8B70AA4867C72C21ull);
const fixture::Guid kMast = MakeGuid(0xC8ADCC4A, 0x7579, 0x4987, 0xA9F06711062961C9ull);

// Nothing here checks that kind and data belong together, so the caller has to pair them: 0x0B
// with LibraryObjectData, 0x0D with EffectData, 0x11 with BeaconData. Instance id, randomness and
// probability stay at their defaults unless the caller sets them afterwards, as is done for lamp.
fixture::AttachedObject Attachment(uint16_t kind, Bytes data, const char* point) {
  fixture::AttachedObject a;
  a.kind = kind;
  a.attachPoint = point;
  a.biasY = 12.5f;
  a.kindData = std::move(data);
  return a;
}

// Collects finished records in file order and joins them at the end. An attachment group has no
// position of its own, so it has to come directly after the library object that carries it.
Bytes FirstSubsection() {
  std::vector<Bytes> r;
  r.push_back(fixture::LibraryObjectRecord(At(148356820, 395024025, 62000), kHangar, 1.0f));

  ObjectHead shadowless = At(148355329, 395025143);
  // The assignment replaces the 0x01 that At has set, so that bit has to be part of the new value:
  // 0x15 is 0x01 + 0x04 + 0x10.
  shadowless.flags = 0x15;  // AGL, no crash, no shadow
  shadowless.imageComplexity = 3;
  r.push_back(fixture::LibraryObjectRecord(shadowless, kFuelTruck, 0.8f));

  // A mast with a light on top, placed at random.
  fixture::AttachedObject lamp = Attachment(0x0B, fixture::LibraryObjectData(kFuelTruck, 0.5f), "attachpt_top");
  lamp.instanceId = MakeGuid(0x11112222, 0x3333, 0x4444, 0x5555666677778888ull);
  lamp.randomness = 2;
  lamp.probability = 49151;
  r.push_back(fixture::LibraryObjectRecord(At(148353837, 395026262), kMast, 1.0f));
  r.push_back(fixture::AttachmentGroup(lamp));

  r.push_back(fixture::LibraryObjectRecord(At(148358311, 395022906), kMast, 1.0f));
  r.push_back(fixture::AttachmentGroup(
      Attachment(0x0D, fixture::EffectData("fx_navred", "Rate=0.5"), "attachpt_light")));

  r.push_back(fixture::WindsockRecord(At(148352346, 395027380), 5.5f, 3.5f, {211, 211, 211}, {255, 165, 0}, 1));
  r.push_back(fixture::EffectRecord(At(148359803, 395021788), "fx_chimney_smoke", "Intensity=2"));
  r.push_back(fixture::EffectRecord(At(148350855, 395028499), "fx_steam", ""));

  // Easting and northing are offsets from the position of the record, so this sign stands 12 east
  // and 4 south of it.
  fixture::TaxiwaySign sign;
  sign.easting = 12.0f;
  sign.northing = -4.0f;
  sign.heading = 16384;
  sign.size = 3;
  sign.label = "l[07R]";
  r.push_back(fixture::TaxiwaySignRecord(At(148355329, 395024025), {sign}));
  return fixture::Join(r);
}

// Works like FirstSubsection, but lets loops step the position so that the towers and the
// buildings do not stand on top of each other.
Bytes SecondSubsection() {
  std::vector<Bytes> r;
  // A beacon tower of each beacon type.
  uint32_t latitude = 148356000;
  // Six passes put the towers at latitudes 148356000 to 148357500, 300 apart, each followed at
  // once by its beacon.
  for (uint32_t code = 501; code <= 506; ++code, latitude += 300) {
    r.push_back(fixture::LibraryObjectRecord(At(latitude, 395020000), kMast, 1.0f));
    r.push_back(fixture::AttachmentGroup(Attachment(0x11, fixture::BeaconData(code), "attachpt_beacon")));
  }
  // The corners are offsets from the trigger's position and the first one is not repeated at the
  // end: four pairs make a rectangle of 40 by 20.
  r.push_back(fixture::RefuelTriggerRecord(At(148355000, 395023000), 10.0f, 0x0000003Eu,
                                           {{-20, -10}, {20, -10}, {20, 10}, {-20, 10}}));
  r.push_back(fixture::WeatherTriggerRecord(At(148354000, 395029000), 150.0f, 4, 45.0f, 1.5f,
                                            {{-500, -500}, {500, -500}, {0, 500}}));

  fixture::ExtrusionBridge bridge;
  bridge.head.instanceId = MakeGuid(0x9ABCDEF0, 0x1234, 0x5678, 0x9ABCDEF012345678ull);
  bridge.head.imageComplexity = 2;
  bridge.profile = MakeGuid(0x2E9F28A1, 0x8C6B, 0x4E5A, 0x9D3F6A2B1C0E7D44ull);
  bridge.materialSet = MakeGuid(0x5D7C1B3E, 0x2A4F, 0x4B6D, 0x8E0A1C3E5F7B9D11ull);
  // The two sample positions repeat the first and last of the points below, so they have to move
  // together. The points name longitude before latitude, the reverse of the argument order of At.
  bridge.sampleLon1 = 395020000;
  bridge.sampleLat1 = 148357000;
  bridge.sampleLon2 = 395030000;
  bridge.sampleLat2 = 148351000;
  bridge.roadWidth = 9.5f;
  bridge.probability = 1.0f;
  bridge.suppressPlatform = 2;
  bridge.placements = {kMast};
  bridge.points = {{395020000, 148357000, 6000}, {395025000, 148354000, 8500}, {395030000, 148351000, 6000}};
  r.push_back(fixture::ExtrusionBridgeRecord(bridge));

  // A generic building of every shape, in a row.
  uint32_t longitude = 395031000;
  for (uint16_t shape : {fixture::kShapeFlat, fixture::kShapeRidge, fixture::kShapePeaked, fixture::kShapeSlant,
                         fixture::kShapePyramidal, fixture::kShapeMultiSided}) {
    std::vector<uint16_t> fields;
    // The number of fields depends on the shape, so the values come from a pattern instead of a
    // fixed list: 20, 1, 2, 23, 0, 1 for the first six.
    for (size_t i = 0; i < fixture::GenericBuildingFieldCount(shape); ++i)
      fields.push_back(static_cast<uint16_t>(i % 3 == 0 ? 20 + i : i % 4));
    r.push_back(fixture::GenericBuildingSceneryRecord(At(148356500, longitude, 8192), 1.0f, shape, fields));
    longitude += 400;
  }
  return fixture::Join(r);
}

}  // namespace

// Both subsections go into one section, which is why the result of AddSection is kept as a
// reference; a copy would not reach the builder.
void AddSceneryObjectSamples(fixture::FsxBuilder& file) {
  auto& section = file.AddSection(fixture::kSceneryObjectSectionType);
  fixture::FsxBuilder::AddSubsection(section, 0x00865789, 10, FirstSubsection());
  fixture::FsxBuilder::AddSubsection(section, 0x00865788, 15, SecondSubsection());
}

}  // namespace samples
