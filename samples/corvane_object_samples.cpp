// Scenery objects, exclusion rectangles and models for the bundled FS2004 sample.
#include "samples/corvane_samples.h"
#include "tests/support/fs9_object_records.h"

namespace samples {

namespace {

// Near Lleida: 41.73 N, 0.54 E.
fixture::Fs9Placement SamplePlace(double northMetres = 0, double eastMetres = 0) {
  fixture::Fs9Placement p;
  // The scale for longitude differs from the one for latitude because meridians draw closer away
  // from the equator; 83000 m to a degree fits this latitude only. Without arguments the place is
  // the base point itself.
  p.latitude = fixture::Fs9RawLatitude(41.7284 + northMetres / 111000.0);
  p.longitude = fixture::Fs9RawLongitude(0.5357 + eastMetres / 83000.0);
  p.altitudeMm = 0;
  p.altitudeIsAgl = 1;
  p.heading = 0x2000;
  p.imageComplexity = 2;
  return p;
}

// The words rise by three from 10, so no two are alike: 18 words run from 10 to 61.
std::vector<uint16_t> SampleWords(size_t n) {
  std::vector<uint16_t> words;
  for (size_t i = 0; i < n; ++i) words.push_back(static_cast<uint16_t>(10 + 3 * i));
  return words;
}

// The two arguments must be different vectors, since inserting a vector's own range into itself is
// undefined.
void Append(fixture::Bytes& to, const fixture::Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

}  // namespace

// Collects all records into one band. The band carries a record count that is kept by hand, so
// count must match what was appended: six buildings and nine others, 15 in all.
void AddSceneryObjectSamples(CorvaneSample& sample) {
  fixture::Bytes records;
  // Also spaces out the buildings: each stands 20 m north of the one before, from 0 to 100 m.
  uint32_t count = 0;
  const struct {
    uint16_t roof;
    size_t words;
  } roofs[] = {{4, 18}, {6, 22}, {7, 20}, {8, 25}, {9, 20}, {10, 17}};
  for (const auto& r : roofs) {
    Append(records, fixture::Fs9GenericBuilding(SamplePlace(20.0 * count), 1.0f, r.roof, SampleWords(r.words)));
    ++count;
  }
  Append(records, fixture::Fs9LibraryObject(SamplePlace(0, 50), {0x0A1B2C3D, 0x4E5F6071, 0x8293A4B5, 0xC6D7E8F9}, 1.0f));
  Append(records, fixture::Fs9LibraryObject(SamplePlace(0, 80), {0x12345678, 0x9ABCDEF0, 0x0F0F0F0F, 0xF0F0F0F0}, 0.5f));
  // The only record here that is given no place of its own.
  Append(records, fixture::Fs9AttachedBeacon(0, 0, 0x4000, 245, "beacon_top"));
  Append(records, fixture::Fs9Windsock(SamplePlace(-40, 20), 8.0f, 4.5f, 0x00C0C0C0, 0x00FF8000, 1));
  std::string params = "scale=1.5;color=red";
  fixture::Bytes tail(params.begin(), params.end());
  // The iterator range leaves out the terminating zero of the string, so it is added by hand: 19
  // characters become 20 bytes.
  tail.push_back(0);
  Append(records, fixture::Fs9Effect(SamplePlace(-60, 0), "fx_beacon_white", tail));
  Append(records, fixture::Fs9RefuelTrigger(SamplePlace(-80, 0), 3.0f, 0x40000C00));
  Append(records, fixture::Fs9WeatherTrigger(SamplePlace(-100, 0), 150.0f, 4, 90.0f, 1.2f,
                                             {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}));
  // Two signs, but a single record, so it adds one to the count.
  Append(records, fixture::Fs9TaxiwaySigns(SamplePlace(10, 10),
                                           {{12.5f, -4.0f, 0x4000, 2, 1, "l[A]"}, {-30, 8, 0, 3, 2, "m[B1]"}}, 0));
  Append(records, fixture::Fs9SceneryRecord(9, SamplePlace(), {1, 2, 3, 4, 5, 6}));
  // The nine records appended since the loop; adding or removing one above means changing this
  // number.
  count += 9;
  fixture::Fs9Builder::AddBand(sample.AddGroup(0x25), 0x00010203, count, records);
}

// The corners are passed as west, north, east, south. The first rectangle encloses the base point
// of SamplePlace() and the objects around it; the second lies to the north-east, clear of the
// first.
void AddExclusionSamples(CorvaneSample& sample) {
  fixture::Bytes records = fixture::Fs9Exclusion(0x0008, fixture::Fs9RawLongitude(0.53), fixture::Fs9RawLatitude(41.73),
                                                 fixture::Fs9RawLongitude(0.54), fixture::Fs9RawLatitude(41.72));
  Append(records, fixture::Fs9Exclusion(0x0190, fixture::Fs9RawLongitude(0.55), fixture::Fs9RawLatitude(41.74),
                                        fixture::Fs9RawLongitude(0.56), fixture::Fs9RawLatitude(41.735)));
  fixture::Fs9Builder::AddBand(sample.AddGroup(0x2E), 0x00010203, 2, records);
}

void AddModelSamples(CorvaneSample& sample) {
  fixture::Bytes first;
  // The product passes 255 from i = 52 on, where 260 is stored as 4, so the bytes do not simply
  // repeat from the start.
  for (int i = 0; i < 96; ++i) first.push_back(static_cast<uint8_t>(i * 5));
  // A minimal RIFF file: the little-endian size 4 covers just the form type that follows, and
  // there are no chunks. The first model has no such header.
  fixture::Bytes second = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'M', 'D', 'L', '9'};
  fixture::Fs9Builder::AddBand(sample.AddGroup(0x2B), 0x00010203, 2,
                               fixture::Fs9ModelBand({{{0x00C0FFEE, 0x00000001, 0xDEADBEEF, 0x00000002}, first},
                                                      {{0x11111111, 0x22222222, 0x33333333, 0x44444444}, second}}));
}

}  // namespace samples
