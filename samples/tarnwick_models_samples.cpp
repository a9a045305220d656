// Sample sections of exclusion rectangles and of embedded models.
#include <cmath>
#include <cstdint>

#include "samples/tarnwick_samples.h"
#include "tests/support/fsx_object_records.h"

namespace samples {

namespace {

// Counts down from the north pole: 90 gives 0, 45 gives 134217728, the equator 268435456 (2 to the
// 28th) and the south pole twice that.
uint32_t LatitudeCodeOf(double degrees) {
  return static_cast<uint32_t>(std::lround((90.0 - degrees) * (268435456.0 / 90.0)));
}
// Counts up from 180 degrees west, with 2 to the 28th for every 120 degrees: -180 gives 0, -60
// gives 268435456 and 0 gives 402653184. Rounding to nearest keeps the code within half a unit of
// the angle; a plain cast would cut down.
uint32_t LongitudeCodeOf(double degrees) {
  return static_cast<uint32_t>(std::lround((degrees + 180.0) * (268435456.0 / 120.0)));
}

// Takes the edges as south, west, north, east and hands them on as west, north, east, south.
// Because latitude codes grow southwards, the north edge has the smaller code of the two.
fixture::ExclusionEdges Rectangle(double south, double west, double north, double east) {
  return {LongitudeCodeOf(west), LatitudeCodeOf(north), LongitudeCodeOf(east), LatitudeCodeOf(south)};
}

void Append(fixture::Bytes& to, const fixture::Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

}  // namespace

void AddExclusionSamples(fixture::FsxBuilder& file) {
  fixture::Bytes data;
  Append(data, fixture::ExclusionRecord(0x0008, Rectangle(47.44, -122.32, 47.46, -122.30)));  // everything
  Append(data, fixture::ExclusionRecord(0x0000, Rectangle(47.40, -122.35, 47.41, -122.34)));  // no kind named
  Append(data, fixture::ExclusionRecord(0x0FF0, Rectangle(-33.95, 151.16, -33.93, 151.19)));  // every kind
  Append(data, fixture::ExclusionRecord(0x0018, Rectangle(51.46, -0.49, 51.48, -0.43)));      // beacons only
  Append(data, fixture::ExclusionRecord(0x0A40, Rectangle(35.54, 139.77, 35.56, 139.80)));    // three kinds
  auto& section = file.AddSection(0x2E);
  // The count is passed by hand and equals the five records appended above; a record added there
  // needs it raised. The single record below goes into a second subsection of the same section.
  fixture::FsxBuilder::AddSubsection(section, 0, 5, data);
  fixture::FsxBuilder::AddSubsection(section, 0, 1,
                                     fixture::ExclusionRecord(0x0480, Rectangle(60.31, 24.94, 60.33, 24.97)));
}

void AddModelDataSamples(fixture::FsxBuilder& file) {
  // Each GUID is used twice below, beside its model and inside the model data, so one variable per
  // model keeps the two equal. The start values differ so that the three models stay distinct.
  fixture::Guid hangar = fixture::CountingGuid(0x21);
  fixture::Guid tower = fixture::CountingGuid(0x51);
  fixture::Guid fuel = fixture::CountingGuid(0x71);
  auto& section = file.AddSection(0x2B);
  // Two subsections: the MDL numbers go on from the first into the second.
  fixture::FsxBuilder::AddSubsection(section, 0, 2,
                                     fixture::ModelDataSubsection({
                                         {hangar, fixture::MdlModel(hangar, "Sample hangar", 8, 64)},
                                         {tower, fixture::MdlModel(tower, "Sample tower", 12, 32)},
                                     }));
  fixture::FsxBuilder::AddSubsection(section, 0, 1,
                                     fixture::ModelDataSubsection({
                                         {fuel, fixture::MdlModel(fuel, "Sample fuel station", 8, 16)},
                                     }));
}

}  // namespace samples
