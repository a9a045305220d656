/*
 * Turns exclusion rectangles, embedded models and taxiway signs from the input file into XML
 * elements, and copies each accepted model's bytes into a .mdl file of its own. Each decoder first
 * takes a bounded view of its band or record, so a wrong offset or size ends in a damage report
 * instead of a read outside the view. Exclusions are decoded by slice, using the limits in the run
 * state. Models claim their byte span in the run state, and the file must be written whole before
 * the element naming it is. Signs store offsets from their record's reference point, which become
 * latitude and longitude before output.
 */
#include "corvane/decoders/exclusions_models.h"

#include <cmath>
#include <cstdio>
#include <sys/stat.h>
#include <string_view>

#include "corvane/decoders/model_names.h"
#include "corvane/decoders/scenery_objects.h"
#include "corvane/driver/byte_view.h"
#include "corvane/driver/formatting.h"
#include "corvane/driver/input_mapping.h"
#include "corvane/driver/output.h"
#include "corvane/driver/platform.h"
#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

// The shift binds tighter than the mask, so this picks one bit: flags 0x30 with bit 5 gives 1,
// with bit 6 gives 0.
const char* Flag(uint32_t flags, int bit) { return Keyword(BooleanWords, flags >> bit & 1); }

void WriteExclusion(RunState& run, const ByteView& record) {
  char latMin[kFieldTextSize], latMax[kFieldTextSize], lonMin[kFieldTextSize], lonMax[kFieldTextSize];
  const Settings& s = run.Settings;
  // The record stores the north-west corner first (longitude at 4, latitude at 8), then the
  // south-east one (12 and 16), so the latitude minimum comes from the later field. Four buffers
  // are needed because one call prints all four texts.
  WriteFormatted(run,
                 "\t<ExclusionRectangle\n\t\tlatitudeMinimum = \"%s\"\n\t\tlatitudeMaximum = \"%s\"\n"
                 "\t\tlongitudeMinimum = \"%s\"\n\t\tlongitudeMaximum = \"%s\"\n",
                 FormatCoordinate(s, DecodeLatitude(record.i32(16)), latMin),
                 FormatCoordinate(s, DecodeLatitude(record.i32(8)), latMax),
                 FormatCoordinate(s, DecodeLongitude(record.i32(4)), lonMin),
                 FormatCoordinate(s, DecodeLongitude(record.i32(12)), lonMax));
  uint16_t flags = record.u16(0);
  // Only the low byte is compared, and it must be exactly 8: 0x0108 still excludes everything,
  // while 0x0018 takes the other branch and lists the single flags.
  if ((flags & 0xFF) == 8) {
    WriteText(run, "\t\texcludeAllObjects = \"TRUE\"");
  } else {
    WriteFormatted(run,
                   "\t\texcludeAllObjects = \"FALSE\""
                   "\n\t\texcludeBeaconObjects = \"%s\""
                   "\n\t\texcludeEffectObjects = \"%s\""
                   "\n\t\texcludeGenericBuildingObjects = \"%s\""
                   "\n\t\texcludeLibraryObjects = \"%s\""
                   "\n\t\texcludeTaxiwaySignObjects = \"%s\""
                   "\n\t\texcludeTriggerObjects = \"%s\""
                   "\n\t\texcludeWindSockObjects = \"%s\"",
                   Flag(flags, 4), Flag(flags, 5), Flag(flags, 6), Flag(flags, 7), Flag(flags, 8), Flag(flags, 9),
                   Flag(flags, 10));
  }
  WriteText(run, " />\n");
}

// Writes every byte, going on after a partial write or an interruption.
bool WriteAll(int fd, const ByteView& bytes) {
  size_t done = 0;
  while (done < bytes.size) {
    ByteView rest = bytes.tail(done);
    long long n = WriteToFile(fd, rest.data, rest.size);
    // Nothing else runs before the return, so the caller can still read the system error of the
    // failed write.
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void DecodeExclusions(RunState& run, uint32_t /*count*/, uint32_t offset, uint32_t length) {
  auto band = run.File.sub(offset, length);
  if (!band) {
    // Every slice of a band that does not fit the file would fail here; only the one starting at 0
    // reports it, so the damage appears once.
    if (run.SliceFrom == 0) ReportDamage(run, "band", offset);
    return;
  }
  // The records have one size: the slice's first one is found directly.
  size_t at = (run.SliceFrom + kExclusionRecordSize - 1) / kExclusionRecordSize * kExclusionRecordSize;
  // A record belongs to the slice in which it starts, even if it ends beyond SliceTo. With records
  // of R bytes, a slice from R + 1 begins at 2R, leaving the record at R to the slice before.
  for (; at < run.SliceTo && band->has(at, kExclusionRecordSize); at += kExclusionRecordSize)
    WriteExclusion(run, *band->sub(at, kExclusionRecordSize));
  // Reached with bytes left in this slice only when the band's tail is shorter than a record, so
  // just the slice holding the tail's start reports it.
  if (at < band->size && at < run.SliceTo) ReportDamage(run, "exclusion record", band->fileOffset + at);
}

// Returns 0 when the whole file was written and closed, otherwise the system error code, already
// reported.
int WriteModelFile(RunState& run, const std::string& path, const ByteView& bytes) {
  int fd = CreateOutputFile(path);
  if (fd < 0) {
    int code = LastSystemError();
    ReportSystemError(run, "Can't open " + path, code);
    return code;
  }
  struct stat info {};
  // Has to be asked while the descriptor is open. It keeps the cleanup below from removing a
  // device or pipe that the path may name.
  bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  int code = 0;
  if (!WriteAll(fd, bytes)) code = LastSystemError();
  // The close comes first in the condition so that it also happens after a failed write; the
  // earlier error code is then kept.
  if (!CloseFile(fd) && code == 0) code = LastSystemError();
  if (code != 0) {
    // A file cut short is not left behind under the model's name.
    if (regular) std::remove(path.c_str());
    ReportSystemError(run, "Can't write " + path, code);
  }
  return code;
}

void DecodeModels(RunState& run, uint32_t count, uint32_t offset, uint32_t length) {
  auto band = run.File.sub(offset, length);
  if (!band) {
    ReportDamage(run, "band", offset);
    return;
  }
  char key[33];
  for (uint32_t i = 0; i < count; ++i) {
    size_t entryAt = static_cast<size_t>(i) * kModelEntrySize;
    auto entry = band->sub(entryAt, kModelEntrySize);
    if (!entry) {
      ReportDamage(run, "model entry", band->fileOffset + entryAt);
      // Entries lie back to back, so once one does not fit, no later one can. A bad model, by
      // contrast, skips only its own entry.
      return;
    }
    // The model's bytes are addressed from the band offset and may lie
    // anywhere in the file after it.
    size_t modelOffset = band->fileOffset + entry->u32(16);
    auto model = run.File.sub(modelOffset, entry->u32(20));
    // A model outside the file, or sharing bytes with one written before.
    if (!model || !ClaimSpan(run.Decoded.Models, modelOffset, model->size)) {
      ReportDamage(run, "model", modelOffset);
      continue;
    }
    FormatObjectKey(*entry, key);
    const char* name = ObjectName(run, key);
    // Without a known object name the key serves as the file name. The returned text is used for
    // both the file and the sourceFile attribute, so the two agree.
    std::string source = TakeModelFileName(run, name ? name : key, key);
    std::fprintf(run.Stdout, "Writing model %s.mdl...\n", source.c_str());
    std::fflush(run.Stdout);
    // The XML names only a model file that was written whole.
    if (WriteModelFile(run, run.OutputDirectory + source + ".mdl", *model) != 0) continue;
    if (name) WriteFormatted(run, "\n\t<!-- Object \"%s\" -->\n", CommentSafe(name).c_str());
    WriteFormatted(run, "\t<ModelData\n\t\tname=\"%s\"\n\t\tsourceFile=\"%s.mdl\"\n\t\tfileOffset=\"0\" />\n", key,
                   EscapeAttribute(source).c_str());
  }
}

// Moves the reference point by x to the east and y to the north, negative values going west and
// south. Latitude is linear in y: y = 1000 adds about 0.009 degrees.
GeographicPoint SignToGeographic(double referenceLatitude, double referenceLongitude, double x, double y) {
  const double k = 0.01745329251993889;
  const double toDegrees = 57.29577951309679;
  double phi0 = referenceLatitude * k;
  double lambda0 = referenceLongitude * k;
  double a = x * 1.5678565956776043e-07;
  double b = y * 1.5705214855345313e-07;
  // The longitude difference of a great circle that leaves the reference
  // point due east and runs the angle a.
  double delta = 0;
  double cosPhi0 = std::cos(phi0);
  // Near a pole the divisor below approaches zero, so the reference longitude is kept unchanged.
  if (a != 0 && !(cosPhi0 < 1e-6)) {
    double sinPhi0 = std::sin(phi0);
    // On the equator c is cos(a), so delta is the size of a; at 60 degrees latitude a small a
    // gives about 2a. Rounding can push c just outside -1 to 1, where acos has no result, hence
    // the limits.
    double c = (std::cos(a) - sinPhi0 * sinPhi0) / (cosPhi0 * cosPhi0);
    if (c < -1)
      delta = 3.141592653589;
    else if (!(c > 1))
      delta = std::acos(c);
  }
  // The arc cosine is never negative, so the direction has to come from the sign of x.
  double longitude = x > 0 ? lambda0 + delta : lambda0 - delta;
  return GeographicPoint{(phi0 + b) * toDegrees, longitude * toDegrees};
}

void WriteTaxiwaySigns(RunState& run, uint32_t offset) {
  // Taxiway-sign record: the scenery head, +28 sign count, signs from +32.
  constexpr uint32_t kSignsOffset = 32;
  constexpr uint32_t kSignHeadSize = 12;
  auto head = run.File.sub(offset, kSignsOffset);
  // A missing head counts as size 0 and so fails the same test as a record too small for its fixed
  // part.
  uint16_t size = head ? head->u16(2) : 0;
  auto found = head && size >= kSignsOffset ? run.File.sub(offset, size) : std::nullopt;
  if (!found) {
    ReportDamage(run, "taxiway sign record", offset);
    return;
  }
  const ByteView& record = *found;
  double referenceLatitude = DecodeLatitude(record.i32(8));
  double referenceLongitude = DecodeLongitude(record.i32(4));
  int32_t count = record.i32(28);
  char lat[kFieldTextSize], lon[kFieldTextSize], text[192];
  std::string label;
  size_t at = kSignsOffset;
  // A zero or negative count writes nothing, and one that is too large ends at the first sign that
  // does not fit the record.
  for (int32_t i = 0; i < count; ++i) {
    auto sign = record.sub(at, kSignHeadSize);
    auto labelText = sign ? record.cstr(at + kSignHeadSize) : std::nullopt;
    if (!labelText) {
      ReportDamage(run, "taxiway sign", record.fileOffset + at);
      // Signs vary in length with their labels, so without this label's end the next sign cannot
      // be located.
      return;
    }
    double x = sign->f32(0);
    double y = sign->f32(4);
    if (!run.Settings.terseOutput) {
      FormatText(text, "TaxiwaySign x: %.4f, y: %.4f", x, y);
      WriteOffsetComment(run, text, static_cast<uint32_t>(sign->fileOffset));
    }
    GeographicPoint p = SignToGeographic(referenceLatitude, referenceLongitude, x, y);
    label = EscapeAttribute(*labelText);
    WriteFormatted(run,
                   "\t\t<TaxiwaySign lat=\"%s\" lon=\"%s\" heading=\"%0.2lf\"\n"
                   "\t\t\tsize=\"SIZE%d\" justification=\"%s\" label=\"%s\" />\n",
                   FormatCoordinate(run.Settings, p.latitude, lat), FormatCoordinate(run.Settings, p.longitude, lon),
                   sign->u16(8) * 0.005493247882810711, sign->u8(10), Keyword(SideWords, sign->u8(11)),
                   label.c_str());
    // The next sign starts at the first even file offset after the terminator.
    size_t next = record.fileOffset + at + kSignHeadSize + labelText->size() + 1;
    // Evenness is judged on the file offset, not the offset in the record. For a record at 1000
    // and a sign at 32, a 4-letter label ends at 1049, so the next sign is at 1050, which is 50 in
    // the record.
    next += next & 1;
    at = next - record.fileOffset;
  }
}

}  // namespace corvane
