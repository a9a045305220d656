/*
 * Turns one runway record into an XML element holding its attributes, markings, lights, child
 * subrecords and the ILS elements of its two ends. WriteRunway checks the record and writes the
 * fixed fields, then WriteChildren walks the subrecords behind them and WriteRunwayEnds looks up
 * ILS records by ident and passes them to WriteIls. The shared state is the run's ILS list, filled
 * while the VOR band is decoded, so IndexIlsList belongs after that decoding and before the
 * runways. When run.Takes is set, lookups go to the frozen list instead and what was taken is
 * recorded in run.Takes.
 */
#include "corvane/decoders/runways.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "corvane/decoders/navaids.h"
#include "corvane/decoders/subrecords.h"
#include "corvane/driver/byte_view.h"
#include "corvane/driver/formatting.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

using FieldText = char[kFieldTextSize];

constexpr uint32_t kSubrecordHeadSize = 6;  // u16 id, u32 size

// Fixed fields of the child kinds: a child shorter than these is reported
// and skipped.
constexpr uint32_t kSurfaceChildSize = 12;       // offset threshold, blast pad, overrun
constexpr uint32_t kSurfaceChildWidthSize = 16;  // ... that also holds its width
constexpr uint32_t kVasiSize = 24;
constexpr uint32_t kApproachLightsSize = 8;

const char* const kVasiTypeWords[] = {"VASI21", "VASI31",   "VASI22", "VASI32", "VASI23", "VASI33", "PAPI2",
                                      "PAPI4",  "TRICOLOR", "PVASI",  "TVASI",  "BALL",   "APAP"};
const char* const kApproachSystemWords[] = {"ODALS", "MALSF", "MALSR",   "SSALF",    "SSALR", "ALSF1",
                                            "ALSF2", "RAIL",  "CALVERT", "CALVERT2", "NONE",  "SALS"};
const char* const kIntensityWords[] = {"LOW", "MEDIUM", "HIGH"};
// The second value of each table is the length of its word array, kept by hand, so a word added
// above needs its count raised here.
const KeywordTable VasiTypeWords{kVasiTypeWords, 13, 1};
const KeywordTable ApproachSystemWords{kApproachSystemWords, 12, 1};
const KeywordTable IntensityWords{kIntensityWords, 3, 1};

// The SurfaceWords index of a 16-bit surface field; values above a byte
// have no word.
uint32_t SurfaceOf(uint16_t surface) { return surface > 0xFF ? surface : SurfaceIndex(static_cast<uint8_t>(surface)); }

// A set bit forbids: flags 0x02 give "NO" for bit 1 and "YES" for bit 0. The shift binds tighter
// than the mask, so the bit is moved down before it is tested.
const char* Allowed(uint32_t flags, int bit) { return flags >> bit & 1 ? "NO" : "YES"; }
const char* Side(uint32_t flags, int bit) { return flags >> bit & 1 ? "RIGHT" : "LEFT"; }

// The runway's child kinds by id: element, end and, for VASIs, the side.
struct ChildKind {
  const char* element;
  const char* end;
  // Null for every kind but the VASIs; only WriteVasi reads it.
  const char* side;
};
// The row is the child's id minus kFirstChildId, so the order is fixed by the ids: id 13 is row 8,
// the left VASI of the secondary end. Moving a row changes what an id means.
const ChildKind kChildKinds[] = {
    {"OffsetThreshold", "PRIMARY", nullptr},
    {"OffsetThreshold", "SECONDARY", nullptr},
    {"BlastPad", "PRIMARY", nullptr},
    {"BlastPad", "SECONDARY", nullptr},
    {"Overrun", "PRIMARY", nullptr},
    {"Overrun", "SECONDARY", nullptr},
    {"Vasi", "PRIMARY", "LEFT"},
    {"Vasi", "PRIMARY", "RIGHT"},
    {"Vasi", "SECONDARY", "LEFT"},
    {"Vasi", "SECONDARY", "RIGHT"},
    {"ApproachLights", "PRIMARY", nullptr},
    {"ApproachLights", "SECONDARY", nullptr},
};
// These bounds split the table into surface children (5 to 10), VASIs (11 to 14) and approach
// lights (15 and 16). They pick both the least size and the writer in WriteChildren, so they must
// change together with the rows.
constexpr uint16_t kFirstChildId = 5;
constexpr uint16_t kFirstVasiId = 11;
constexpr uint16_t kFirstApproachLightsId = 15;
constexpr uint16_t kLastChildId = 16;

// Needs a child of at least 12 bytes, which WriteChildren has checked. With 12 to 15 bytes there
// is no room for a width at +12, and the length at +8 is written for both.
void WriteSurfaceChild(RunState& run, const ChildKind& kind, const ByteView& child) {
  const Settings& settings = run.Settings;
  FieldText length, width;
  // The width follows the length where the subrecord holds it.
  float widthValue = child.size >= kSurfaceChildWidthSize ? child.f32(12) : child.f32(8);
  WriteFormatted(run, "\t\t\t<%s end=\"%s\" length=%s width=%s surface=\"%s\" />\n", kind.element, kind.end,
                 FormatLength(settings, child.f32(8), length), FormatLength(settings, widthValue, width),
                 Keyword(SurfaceWords, SurfaceOf(child.u16(6))));
}

void WriteVasi(RunState& run, const ChildKind& kind, const ByteView& child) {
  const Settings& settings = run.Settings;
  // One buffer per text, because all three are filled before the line is written.
  FieldText biasX, biasZ, spacing;
  WriteFormatted(run,
                 "\t\t\t<Vasi end=\"%s\" side=\"%s\" type=\"%s\"\n"
                 "\t\t\t\tbiasX=%s biasZ=%s spacing=%s pitch=\"%0.2lf\" />\n",
                 kind.end, kind.side, Keyword(VasiTypeWords, child.u16(6)), FormatLength(settings, child.f32(8), biasX),
                 FormatLength(settings, child.f32(12), biasZ), FormatLength(settings, child.f32(16), spacing),
                 static_cast<double>(child.f32(20)));
}

// The byte at +6 packs the system into its low five bits and three flags above them: 0xC3 is
// system 3 with touchdown and reil set and endLights clear. An empty system word is written as
// "NONE".
void WriteApproachLights(RunState& run, const ChildKind& kind, const ByteView& child) {
  uint8_t lights = child.u8(6);
  const char* system = Keyword(ApproachSystemWords, lights & 31);
  WriteFormatted(run,
                 "\t\t\t<ApproachLights end=\"%s\" strobes=\"%d\"\n"
                 "\t\t\t\ttouchdown=\"%s\" reil=\"%s\" endLights=\"%s\"\n"
                 "\t\t\t\tsystem=\"%s\" />\n",
                 kind.end, child.u8(7), Flag(lights, 7), Flag(lights, 6), Flag(lights, 5), *system ? system : "NONE");
}

// The runway's child subrecords from its fixed fields to its end. A child
// that does not fit the runway ends the walk; one too short for its fields
// is reported and skipped.
void WriteChildren(RunState& run, const ByteView& runway) {
  for (size_t at = kRunwayFixedSize; at < runway.size;) {
    // With fewer than 6 bytes left there is no head; id and size then become 0, and the size test
    // below reports the remainder and ends the walk.
    auto head = runway.sub(at, kSubrecordHeadSize);
    uint16_t id = head ? head->u16(0) : 0;
    bool known = id >= kFirstChildId && id <= kLastChildId;
    // Children of other kinds are passed over by the low half of their size.
    uint32_t size = !head ? 0 : known ? head->u32(2) : head->u16(2);
    // Kept before `at` moves on, so that a later report still points at the start of this child.
    size_t childOffset = runway.fileOffset + at;
    // A size below the head's 6 bytes must end the walk too: a size of 0 would leave `at` in place
    // and loop forever.
    if (size < kSubrecordHeadSize || !runway.has(at, size)) {
      ReportDamage(run, "runway child subrecord", childOffset);
      return;
    }
    ByteView child = *runway.sub(at, size);
    // Advanced before the checks below, so that each `continue` goes on with the next child.
    at += size;
    if (!known) continue;
    const ChildKind& kind = kChildKinds[id - kFirstChildId];
    uint32_t fixedSize = id >= kFirstApproachLightsId ? kApproachLightsSize
                         : id >= kFirstVasiId         ? kVasiSize
                                                      : kSurfaceChildSize;
    if (size < fixedSize) {
      ReportDamage(run, "runway child subrecord", childOffset);
      continue;
    }
    if (id >= kFirstApproachLightsId)
      WriteApproachLights(run, kind, child);
    else if (id >= kFirstVasiId)
      WriteVasi(run, kind, child);
    else
      WriteSurfaceChild(run, kind, child);
  }
}

// The ILS list's key of a node: the ident of its ILS record, unpacked into
// `text`.
auto IlsKeyOf(const RunState& run, FieldText& text) {
  // The returned reader keeps references to the run and the buffer, so both must outlive it. Every
  // call unpacks into the same buffer, so a key lasts only until the next call.
  return [&run, &text](const GatheredNode& node) -> const char* {
    auto field = run.File.getU32(static_cast<size_t>(node.first) + kIlsIdentOffset);
    // WriteIls would report a missing one; gathered records lie inside the file.
    return field ? UnpackIdent(*field, text) : nullptr;
  };
}

}  // namespace

// Room for the keys is reserved first, then the nodes are indexed, on several threads or on the
// calling one. The single `text` buffer serves only the reserving and the single-threaded path.
void IndexIlsList(RunState& run, unsigned threads) {
  FieldText text;
  run.Lists.IlsList.ReserveKeyPerNode(IlsKeyOf(run, text));
  if (threads > 1) {
    // Each thread's reader of the keys, with room of its own.
    struct KeyReader {
      const RunState* run;
      FieldText text;
      // The reader is built anew on each call because it refers to `text` by reference; one stored
      // as a member would still point at the old object's buffer after a KeyReader is copied.
      const char* operator()(const GatheredNode& node) { return IlsKeyOf(*run, text)(node); }
    };
    run.Lists.IlsList.IndexAllSideBySide([&run] { return KeyReader{&run, {}}; }, threads);
    return;
  }
  run.Lists.IlsList.IndexAll(IlsKeyOf(run, text), [&run](const GatheredNode& node) {
    return run.File.u32(static_cast<size_t>(node.first) + kIlsIdentOffset);
  });
}

void WriteRunwayEnds(RunState& run, uint32_t primaryIdent, uint32_t secondaryIdent) {
  // The two idents start out empty, so an ident field of 0 leaves an empty text, which counts
  // below as an end without ILS.
  FieldText primary{}, secondary{}, ils;
  if (primaryIdent != 0) UnpackIdentPlain(primaryIdent, primary);
  if (secondaryIdent != 0) UnpackIdentPlain(secondaryIdent, secondary);
  if (!*primary && !*secondary) return;
  const KeyedGatheredList& list = run.Takes ? run.FrozenLists->IlsList : run.Lists.IlsList;
  auto keyOf = IlsKeyOf(run, ils);
  // Each ILS is written once, inside the first runway end that names it: the
  // list hands out each node once (each record is gathered once, as bands
  // share no byte).
  auto take = [&](const char* ident) {
    if (!*ident) return std::vector<uint32_t>{};
    if (run.Takes) return list.TakeFrozen(ident, keyOf, run.Takes->Ils);
    return run.Lists.IlsList.Take(ident, keyOf);
  };
  // The primary end takes first. If both ends carry the same ident, it gets all the matching nodes
  // and the secondary end finds none left.
  const std::vector<uint32_t> first = take(primary);
  const std::vector<uint32_t> second = take(secondary);
  // The ILS of both ends in list order.
  for (size_t p = 0, s = 0; p < first.size() || s < second.size();) {
    // Merges two ascending lists of node indices: {2, 7} and {5} are written as 2, 5, 7. The test
    // for an exhausted `second` comes first, so that second[s] is not read past its end.
    uint32_t next = s == second.size() || (p < first.size() && first[p] <= second[s]) ? first[p] : second[s];
    if (p < first.size() && first[p] == next) {
      WriteIls(run, list[next].first);
      ++p;
    }
    if (s < second.size() && second[s] == next) {
      WriteIls(run, list[next].first);
      ++s;
    }
  }
}

// Returns the size field as read, even for a record that was reported and not written; it can then
// be any value, 0 included.
uint32_t WriteRunway(RunState& run, const char* elementName, uint32_t offset, uint32_t /*identField*/) {
  uint32_t size = run.File.u32(static_cast<size_t>(offset) + 2);
  // All fixed offsets read below rely on this check. The last one is the byte at +51, so
  // kRunwayFixedSize may not drop below 52.
  auto found = size >= kRunwayFixedSize ? run.File.sub(offset, size) : std::nullopt;
  if (!found) {
    ReportDamage(run, "runway subrecord", offset);
    return size;
  }
  const ByteView& runway = *found;
  const Settings& settings = run.Settings;
  if (!settings.terseOutput) WriteOffsetComment(run, elementName, offset);

  FieldText lat, lon, alt, length, width, pattern;
  // The start tag stays open here and is closed by the pattern attributes below, so no child
  // element may be written between the two calls.
  WriteFormatted(run,
                 "\t\t<%s lat=\"%s\" lon=\"%s\" alt=%s\n"
                 "\t\t\tsurface=\"%s\" heading=\"%0.2lf\" length=%s width=%s\n"
                 "\t\t\tnumber=\"%s\" designator=\"%s\" patternAltitude=%s\n",
                 elementName, FormatCoordinate(settings, DecodeLatitude(runway.i32(24)), lat),
                 FormatCoordinate(settings, DecodeLongitude(runway.i32(20)), lon),
                 FormatAltitude(settings, runway.i32(28), alt), Keyword(SurfaceWords, SurfaceOf(runway.u16(6))),
                 static_cast<double>(runway.f32(40)), FormatLength(settings, runway.f32(32), length),
                 FormatLength(settings, runway.f32(36), width), RunwayNumberText(runway.u8(8)),
                 Keyword(SideWords, runway.u8(9)), FormatLength(settings, runway.f32(44), pattern));
  // For takeoff and landing a set bit means "NO", for the patterns it means "RIGHT": 0x24 sets
  // bits 2 and 5, giving right-hand patterns at both ends with everything allowed.
  uint8_t patternFlags = runway.u8(51);
  WriteFormatted(run,
                 "\t\t\tprimaryTakeoff=\"%s\" primaryLanding=\"%s\" primaryPattern=\"%s\"\n"
                 "\t\t\tsecondaryTakeoff=\"%s\" secondaryLanding=\"%s\" secondaryPattern=\"%s\">\n",
                 Allowed(patternFlags, 0), Allowed(patternFlags, 1), Side(patternFlags, 2), Allowed(patternFlags, 3),
                 Allowed(patternFlags, 4), Side(patternFlags, 5));

  uint16_t markings = runway.u16(48);
  if (markings != 0)
    WriteFormatted(run,
                   "\t\t\t<Markings edges=\"%s\" threshold=\"%s\"\n"
                   "\t\t\t\tfixedDistance=\"%s\" touchdown=\"%s\"\n"
                   "\t\t\t\tdashes=\"%s\" ident=\"%s\"\n"
                   "\t\t\t\tprecision=\"%s\" edgePavement=\"%s\"\n"
                   "\t\t\t\tsingleEnd=\"%s\" primaryClosed=\"%s\"\n"
                   "\t\t\t\tsecondaryClosed=\"%s\"\n"
                   "\t\t\t\tprimaryStol=\"%s\" secondaryStol=\"%s\" />\n",
                   Flag(markings, 0), Flag(markings, 1), Flag(markings, 2), Flag(markings, 3), Flag(markings, 4),
                   Flag(markings, 5), Flag(markings, 6), Flag(markings, 7), Flag(markings, 8), Flag(markings, 9),
                   Flag(markings, 10), Flag(markings, 11), Flag(markings, 12));

  uint8_t lights = runway.u8(50);
  if (lights != 0) {
    WriteText(run, "\t\t\t<Lights ");
    // Bits 0 and 1 hold the edge intensity, bits 2 and 3 the center one, bit 4 centerRed: 0x1B is
    // edge 3, center 2 and centerRed set. An intensity of 0 leaves its attribute out.
    if (uint32_t center = lights >> 2 & 3) WriteFormatted(run, "center=\"%s\" ", Keyword(IntensityWords, center));
    if (uint32_t edge = lights & 3) WriteFormatted(run, "edge=\"%s\" ", Keyword(IntensityWords, edge));
    WriteFormatted(run, "centerRed=\"%s\" />\n", Flag(lights, 4));
  }

  // A damaged child ends only the walk of the children; the ILS elements and the end tag still
  // follow, so the element is closed in any case.
  WriteChildren(run, runway);
  WriteRunwayEnds(run, runway.u32(12), runway.u32(16));
  WriteFormatted(run, "\t\t</%s>\n", elementName);
  return size;
}

}  // namespace corvane
