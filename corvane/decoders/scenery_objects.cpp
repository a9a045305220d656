/*
 * Walks a band of scenery-object records and writes XML elements for those that start inside the
 * current slice and lie in the decoding circle. DecodeSceneryObjects checks the record head,
 * measures a library object's attached block, sets taxiway signs aside in the run's lists, and
 * lets ShortKindData confirm that the kind's fields are present before the writer for that kind
 * runs. The writers make no such check of their own, so a new field in a writer needs a matching
 * size there. Generic buildings are driven by the kRoofKinds table, while object names come from a
 * table that worker runs share under a lock.
 */
#include "corvane/decoders/scenery_objects.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "corvane/driver/byte_view.h"
#include "corvane/driver/formatting.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

// Indexed by the complexity word at record +24. The walk maps a value above 5 to entry 0, so 9 is
// written as VERY_SPARSE; that bound is a literal and has to follow the length of this array.
const char* const kImageComplexityWords[] = {"VERY_SPARSE", "SPARSE",     "NORMAL",
                                             "DENSE",       "VERY_DENSE", "EXTREMELY_DENSE"};
const char* const kWeatherWords[] = {"RIDGE_LIFT", "NONDIRECTIONAL_TURBULENCE", "DIRECTIONAL_TURBULENCE",
                                     "THERMAL"};
const KeywordTable WeatherWords{kWeatherWords, 4, 1};
// Indexed by a 2-bit field of the services word, so the four entries cover every value the mask in
// DecodeFuel can give.
const char* const kAvailabilityWords[] = {"NO", "UNKNOWN", "PRIOR_REQUEST", "YES"};

// ---- Generic buildings ------------------------------------------------------

// One attribute of a shape element and the data word that holds it.
struct ShapeAttribute {
  const char* name;
  // Counts 16-bit words from data +10: word 7 lies at +24.
  uint8_t word;
};

// A roof kind: its shape element, the words of the four textures of the
// GenericBuilding start tag and the attributes of the shape, in their order.
struct RoofKind {
  uint16_t code;
  const char* element;   // start of the shape element, through its first line
  // Word indexes into the same data as the attributes, not texture numbers themselves.
  uint8_t bottomTexture, roofTexture, topTexture, windowTexture;
  const ShapeAttribute* attributes;
  size_t attributeCount;
  // One more than the highest word index the row uses, textures included: slant reads up to word
  // 24, hence 25. BuildingDataNeeded relies on it, so a new attribute with a higher word must
  // raise it.
  uint8_t wordCount;     // data words from +10 the kind uses
  // When set, the last gathered attribute does not close the element, because two fixed attributes
  // are still to follow.
  bool multiSided;
};

// Expands to two initialisers, the array and its element count, filling attributes and
// attributeCount together. It needs a real array; a pointer would give a wrong count.
#define ATTRIBUTES(name) name, sizeof name / sizeof name[0]

// Flat, peaked, ridge and slant roofs share the rectangular words 0 to 17.
#define RECTANGULAR_WORDS                                                                        \
  {"sizeX", 0}, {"sizeZ", 1}, {"sizeBottomY", 3}, {"textureIndexBottomX", 4},                    \
      {"textureIndexBottomZ", 5}, {"sizeWindowY", 7}, {"textureIndexWindowX", 8},                \
      {"textureIndexWindowY", 9}, {"textureIndexWindowZ", 10}, {"sizeTopY", 12},                 \
      {"textureIndexTopX", 13}, {"textureIndexTopZ", 14}, {"textureIndexRoofX", 16},             \
      {"textureIndexRoofZ", 17}
// List order is output order, not word order: gableTexture (word 20) is written before
// textureIndexGableY (word 19).
#define GABLE_WORDS \
  {"sizeRoofY", 18}, {"gableTexture", 20}, {"textureIndexGableY", 19}, { "textureIndexGableZ", 21 }

const ShapeAttribute kFlat[] = {RECTANGULAR_WORDS};
const ShapeAttribute kPeaked[] = {RECTANGULAR_WORDS, {"sizeRoofY", 18}, {"textureIndexRoofY", 19}};
const ShapeAttribute kRidge[] = {RECTANGULAR_WORDS, GABLE_WORDS};
const ShapeAttribute kSlant[] = {RECTANGULAR_WORDS, GABLE_WORDS, {"faceTexture", 22}, {"textureIndexFaceX", 23},
                                 {"textureIndexFaceY", 24}};
const ShapeAttribute kPyramidal[] = {
    {"sizeX", 0},       {"sizeZ", 1},
    {"sizeTopX", 2},    {"sizeTopZ", 3},
    {"sizeBottomY", 5}, {"textureIndexBottomX", 6},
    {"textureIndexBottomZ", 7}, {"sizeWindowY", 9},
    {"textureIndexWindowX", 10}, {"textureIndexWindowY", 11},
    {"textureIndexWindowZ", 12}, {"sizeTopY", 14},
    {"textureIndexTopX", 15},   {"textureIndexTopZ", 16},
    {"textureIndexRoofX", 18},  {"textureIndexRoofZ", 19}};
const ShapeAttribute kMultiSided[] = {
    {"buildingSides", 0},       {"sizeX", 1},       {"sizeZ", 2},
    {"sizeBottomY", 4},         {"textureIndexBottomX", 5},
    {"sizeWindowY", 7},         {"textureIndexWindowX", 8},
    {"textureIndexWindowY", 9}, {"sizeTopY", 11},   {"textureIndexTopX", 12},
    {"sizeRoofY", 14},          {"textureIndexRoofX", 15},
    {"textureIndexRoofZ", 16}};

// After the element text come the bottom, roof, top and window texture words, in the order of the
// struct and not of the words: for a flat roof 2, 15, 11, 6.
const RoofKind kRoofKinds[] = {
    {4, "\t\t\t<RectangularBuilding\n\t\t\t\troofType=\"FLAT\"\n", 2, 15, 11, 6, ATTRIBUTES(kFlat), 18, false},
    {6, "\t\t\t<RectangularBuilding\n\t\t\t\troofType=\"RIDGE\"\n", 2, 15, 11, 6, ATTRIBUTES(kRidge), 22, false},
    {7, "\t\t\t<RectangularBuilding\n\t\t\t\troofType=\"PEAKED\"\n", 2, 15, 11, 6, ATTRIBUTES(kPeaked), 20, false},
    {8, "\t\t\t<RectangularBuilding\n\t\t\t\troofType=\"SLANT\"\n", 2, 15, 11, 6, ATTRIBUTES(kSlant), 25, false},
    {9, "\t\t\t<PyramidalBuilding\n", 4, 17, 13, 8, ATTRIBUTES(kPyramidal), 20, false},
    {10,
     "\t\t\t<!-- WARNING: \"textureIndexRoofY\" and \"smoothing\" are ignored\n"
     "\t\t\t\t(do not compare in BGL files), although required by BglComp -->\n"
     "\t\t\t<MultiSidedBuilding\n",
     3, 13, 10, 6, ATTRIBUTES(kMultiSided), 17, true},
};

#undef ATTRIBUTES
#undef RECTANGULAR_WORDS
#undef GABLE_WORDS

// Generic building data: +0 scale, +4 not read, +8 roof kind, words from +10.
constexpr uint32_t kBuildingWordsOffset = 10;

// Returns a pointer into the static table, which stays valid for the whole program, or nullptr for
// a code without a row, such as 5.
const RoofKind* FindRoofKind(uint16_t code) {
  for (const RoofKind& kind : kRoofKinds)
    if (kind.code == code) return &kind;
  return nullptr;
}

// A shape element gathered before it is written: fixed texts and unsigned
// 16-bit values, so no formatting is needed. The buffer holds the longest
// shape (25 attribute lines) with room to spare; what would not fit is cut.
struct ShapeText {
  char text[2048];
  // Only the first `used` bytes of text are set and no terminator is added, so readers must take
  // the length from here.
  size_t used = 0;

  void Add(std::string_view piece) {
    // Clipping to the space left keeps `used` at or below the buffer size, so the subtraction
    // cannot wrap on a later call.
    size_t n = std::min(piece.size(), sizeof text - used);
    std::memcpy(text + used, piece.data(), n);
    used += n;
  }
  void AddNumber(uint16_t value) {
    // A 16-bit value has at most five digits (65535), so the conversion always fits and its error
    // code needs no test.
    char digits[8];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    Add(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
  }
};

// Call it only once the data is known to hold 10 bytes, as the roof code at +8 decides the answer.
// A flat roof needs 10 + 2 x 18 = 46 bytes, a slant roof 60; an unknown roof needs just the 10,
// since only the scale is written for it.
uint32_t BuildingDataNeeded(const ByteView& data) {
  const RoofKind* roof = FindRoofKind(data.u16(8));
  return kBuildingWordsOffset + (roof ? 2u * roof->wordCount : 0u);
}

// ---- Library objects and their attached blocks ------------------------------

constexpr uint32_t kLibraryDataSize = 20;     // identifier and scale
// With a 48-byte record, data +20 is also where the next record's kind word would stand. The mark
// is none of the SceneryKind values, which is how a block is told from a following record of those
// kinds.
constexpr uint16_t kAttachedBlockMark = 0x1000;
constexpr uint32_t kAttachNameOffset = 52;    // from the data start

// Where a library object and its attached block end, or what does not fit.
struct LibraryLayout {
  bool attached = false;
  // Stays at 20 when there is no block or the block is damaged, so subtracting kLibraryDataSize
  // from it never goes below zero.
  uint32_t covered = kLibraryDataSize;  // bytes from the data start
  const char* damaged = nullptr;        // what does not fit, for the report
  size_t damageOffset = 0;              // its file offset
};

LibraryLayout MeasureLibraryObject(const ByteView& following) {
  LibraryLayout layout;
  auto mark = following.getU16(kLibraryDataSize);
  // A missing mark, as at the end of the band, simply means no block and is not damage.
  if (!mark || *mark != kAttachedBlockMark) return layout;
  layout.attached = true;
  size_t blockOffset = following.fileOffset + kLibraryDataSize;
  auto length = following.getU16(26);
  // The block covers L + 8 bytes from data +20, so it ends at data +28 + L;
  // its attach-point name (from data +52) ends inside it.
  uint32_t blockEnd = length ? 28u + *length : 0;
  // An unreadable length gives a blockEnd of 0 and so takes the damaged path. The comparison also
  // guards the subtraction: with L = 24 the block ends at 52 and leaves no room for a name, while
  // L = 40 ends at 68 and gives the name 16 bytes.
  auto name = blockEnd > kAttachNameOffset ? following.sub(kAttachNameOffset, blockEnd - kAttachNameOffset)
                                           : std::nullopt;
  if (!name || !name->cstr(0)) {
    layout.damaged = "attached object";
    layout.damageOffset = blockOffset;
    return layout;
  }
  layout.covered = 28u + *length;
  return layout;
}

struct BeaconWords {
  const char* type;
  const char* baseType;
};

// The code is the byte at data +48 of an attached block. Codes outside 246 to 250 all give a
// civilian airport beacon.
BeaconWords Beacon(uint8_t code) {
  switch (code) {
    case 246: return {"CIVILIAN", "SEA_BASE"};
    case 247: return {"CIVILIAN", "HELIPORT"};
    case 248: return {"MILITARY", "AIRPORT"};
    case 249: return {"MILITARY", "SEA_BASE"};
    case 250: return {"MILITARY", "HELIPORT"};
    default: return {"CIVILIAN", "AIRPORT"};
  }
}

// ---- Effects and triggers ---------------------------------------------------

constexpr uint32_t kEffectNameSize = 80;
// The vertices follow the weather fields: type word at +6, heading at +8, scalar at +12, vertex
// count at +16.
constexpr uint32_t kVerticesOffset = 20;
constexpr uint32_t kVertexSize = 8;

// Letters, digits and white space pass unchanged; WriteEffect turns other bytes into character
// references, so a quote or an ampersand cannot break the attribute. Explicit ranges keep the
// answer independent of the locale.
bool ParameterAsIs(unsigned char c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9');
}

// Bytes a trigger's data must hold: refuel to the services word, weather to
// its last vertex.
uint64_t TriggerDataNeeded(const ByteView& data) {
  // Type 0 is refuel, whose services word occupies +6 to +9; every other type is sized as weather.
  if (data.u16(0) == 0) return 10;
  int32_t n = data.i32(16);
  // Computed in 64 bits because a large count times 8 exceeds 32 bits and could wrap to a small
  // size that passes the check. Three vertices need 20 + 24 = 44 bytes; a zero or negative count
  // needs 20.
  return kVerticesOffset + (n > 0 ? static_cast<uint64_t>(n) * kVertexSize : 0);
}

// The report name of a record whose data is too short for its kind's fields,
// or nullptr when they fit.
const char* ShortKindData(uint16_t kind, const ByteView& data) {
  // The first size test in the building and trigger cases must stay on the left of ||: it makes
  // sure that the fields which determine the full size are there before they are read.
  switch (kind) {
    case kGenericBuilding:
      return data.size < kBuildingWordsOffset || data.size < BuildingDataNeeded(data) ? "generic building record"
                                                                                       : nullptr;
    case kLibraryObject: return data.size < kLibraryDataSize ? "library object record" : nullptr;
    case kWindsock: return data.size < 18 ? "windsock record" : nullptr;
    case kEffect: return data.size < kEffectNameSize ? "effect record" : nullptr;
    case kTrigger: return data.size < 6 || data.size < TriggerDataNeeded(data) ? "trigger record" : nullptr;
    default: return nullptr;
  }
}

// Gives nullptr for a kind without a writer. The walk passes such a kind to DumpUnknownObject,
// which takes no element name.
const char* ElementName(uint16_t kind) {
  switch (kind) {
    case kGenericBuilding: return "GenericBuilding";
    case kLibraryObject: return "LibraryObject";
    case kWindsock: return "Windsock";
    case kEffect: return "Effect";
    case kTrigger: return "Trigger";
    default: return nullptr;
  }
}

// The data of a kind without a writer, as a comment of 16 bytes a row.
void DumpUnknownObject(RunState& run, uint16_t kind, const ByteView& data) {
  static const char kHex[] = "0123456789ABCDEF";
  if (!run.Settings.terseOutput)
    WriteFormatted(run, "<!-- current offset: 0x%.8X -->\n", static_cast<uint32_t>(data.fileOffset));
  WriteFormatted(run, "\n\t\t<!-- dumping unknown object (ID: 0x%.X), length: %d", kind,
                 static_cast<int32_t>(data.size));
  std::string text;
  // Three characters a byte and four for each full row's line start; the final 16 cover a partial
  // row and the closing text. For 20 bytes that reserves 80 characters, of which 76 are used.
  text.reserve(data.size * 3 + data.size / 16 * 4 + 16);
  for (size_t i = 0; i < data.size; ++i) {
    if (i % 16 == 0) text += "\n\t\t\t";
    uint8_t b = data.u8(i);
    // High digit first, so 0x3F becomes "3F ". The rows hold only hex digits and white space, so
    // no data byte can end the XML comment early.
    text += kHex[b >> 4];
    text += kHex[b & 15];
    text += ' ';
  }
  text += "\n\t\t-->\n\n";
  WriteText(run, text);
}

}  // namespace

const char* FormatAngleWord(uint16_t word, char* buffer) {
  // word x 360 / 65536 = word x 4500 / 8192 hundredths, an exact binary
  // fraction: rounded to the nearest, a tie to the even neighbour, as printf
  // rounds the exact value.
  uint32_t scaled = static_cast<uint32_t>(word) * 4500u;
  uint32_t hundredths = scaled >> 13;
  uint32_t rest = scaled & 8191u;
  // Word 1024 is exactly 562.5 hundredths and stays at the even 562, giving "5.62"; word 3072 is
  // 1687.5 and goes up to 1688, giving "16.88". Word 65535 comes to 35999 and a rest below half,
  // so "360.00" is never written.
  if (rest > 4096 || (rest == 4096 && (hundredths & 1))) ++hundredths;
  uint32_t whole = hundredths / 100;
  uint32_t fraction = hundredths % 100;
  char* p = buffer;
  char digits[4];
  int n = 0;
  // The digits come out lowest first and are copied back in reverse. Testing after the first pass
  // makes a whole part of 0 still give one digit, as in "0.00".
  do {
    digits[n++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  while (n > 0) *p++ = digits[--n];
  *p++ = '.';
  *p++ = static_cast<char>('0' + fraction / 10);
  *p++ = static_cast<char>('0' + fraction % 10);
  *p = '\0';
  return buffer;
}

namespace {

}  // namespace

// ---- Writers ----------------------------------------------------------------

void WriteGenericBuilding(RunState& run, const char* elementName, const ByteView& data) {
  // The start tag is left open here, and both branches below have to finish it.
  WriteFormatted(run, "\t\t<%s scale=\"%0.2lf\"", elementName, static_cast<double>(data.f32(0)));
  const RoofKind* roof = FindRoofKind(data.u16(8));
  if (!roof) {
    // No shape for this roof kind: the start tag is closed so the end tag fits.
    WriteFormatted(run, " >\n\t\t</%s>\n", elementName);
    return;
  }
  auto word = [&data](uint8_t index) { return static_cast<int>(data.u16(kBuildingWordsOffset + 2u * index)); };
  WriteFormatted(run, " bottomTexture=\"%d\"\n\t\t\troofTexture=\"%d\" topTexture=\"%d\" windowTexture=\"%d\" >\n",
                 word(roof->bottomTexture), word(roof->roofTexture), word(roof->topTexture),
                 word(roof->windowTexture));
  // The shape element is gathered in one buffer: at most 25 attribute lines.
  ShapeText text;
  text.Add(roof->element);
  // The attributes are written in table order, so reordering a table changes the output.
  for (size_t i = 0; i < roof->attributeCount; ++i) {
    const ShapeAttribute& a = roof->attributes[i];
    bool last = i + 1 == roof->attributeCount;
    // "\t\t\t\t<name>=\"<value>\"", then a line end or the closing " />".
    text.Add("\t\t\t\t");
    text.Add(a.name);
    text.Add("=\"");
    text.AddNumber(data.u16(kBuildingWordsOffset + 2u * a.word));
    text.Add(!last || roof->multiSided ? "\"\n" : "\" />\n");
  }
  // Supplies the two fixed attributes and the " />" that the loop held back.
  if (roof->multiSided) text.Add("\t\t\t\ttextureIndexRoofY=\"256\"\n\t\t\t\tsmoothing=\"TRUE\" />\n");
  WriteText(run, std::string_view(text.text, text.used));
  WriteFormatted(run, "\t\t</%s>\n", elementName);
}

const char* FormatObjectKey(const ByteView& identifier, char* buffer) {
  // Each word is padded to eight digits, because the table is searched by the full 32-character
  // key: the words 0x1A, 0, 0, 0xFF give "0000001a0000000000000000000000ff".
  FormatText(std::span<char>(buffer, 33), "%.8x%.8x%.8x%.8x", identifier.u32(0), identifier.u32(4),
             identifier.u32(8), identifier.u32(12));
  return buffer;
}

namespace {

const char* LookUpObjectName(const SortedTable& table, const char* key) {
  FindResult found = Find(table, key);
  if (!found.found) return nullptr;
  std::optional<SortedTableEntry> entry = EntryAt(table, found.position);
  // An entry with an empty text counts as no name, so the caller writes no object comment for it.
  if (!entry || entry->text.empty()) return nullptr;
  return entry->text.data();  // NUL-terminated in the table's storage
}

}  // namespace

const char* ObjectName(const RunState& run, const char* key) {
  // A band decoded on a worker thread reads the run's table; the texts never
  // move while the run lasts.
  const RunState& owner = run.Main ? *run.Main : run;
  // The lock is taken on the owning run, so workers with the same Main exclude one another;
  // locking each worker's own mutex would not protect the shared table.
  std::lock_guard<std::mutex> lock(owner.ObjectNamesLock);
  return LookUpObjectName(owner.ObjectNameTable, key);
}

uint32_t WriteLibraryObject(RunState& run, const char* elementName, const ByteView& data,
                            const ByteView& following) {
  char key[33];
  FormatObjectKey(data, key);
  if (const char* name = ObjectName(run, key))
    WriteFormatted(run, "\n\t\t<!-- Object %s -->\n", CommentSafe(name).c_str());
  WriteFormatted(run, "\t\t<%s name=\"%s\" scale=\"%0.2lf\" />\n", elementName, key,
                 static_cast<double>(data.f32(16)));
  // The walk has already measured the same bytes to find the next record; measuring again keeps
  // the written block and the returned size in agreement.
  LibraryLayout layout = MeasureLibraryObject(following);
  if (!layout.attached || layout.damaged) return kLibraryDataSize;
  WriteText(run, "\t\t\t<AttachedObject attachpointName=");
  // The view is cut at the end of the block so that the name cannot run on into the next record.
  // An undamaged block ends beyond data +52, so the angles at +30 to +35 and the beacon code at
  // +48 lie inside it too.
  WriteQuoted(run, following.sub(0, layout.covered).value_or(following).text(kAttachNameOffset));
  BeaconWords beacon = Beacon(following.u8(48));
  char pitch[kAngleTextSize], bank[kAngleTextSize], heading[kAngleTextSize];
  WriteFormatted(run,
                 "\n\t\t\t\tpitch=\"%s\" bank=\"%s\" heading=\"%s\">\n"
                 "\t\t\t\t<Beacon type=\"%s\" baseType=\"%s\" />\n"
                 "\t\t\t</AttachedObject>\n",
                 FormatAngleWord(following.u16(30), pitch), FormatAngleWord(following.u16(32), bank),
                 FormatAngleWord(following.u16(34), heading), beacon.type,
                 beacon.baseType);
  return layout.covered;
}

void WriteWindsock(RunState& run, const char* elementName, const ByteView& data) {
  uint32_t pole = data.u32(8);
  uint32_t sock = data.u32(12);
  // Red is bits 16 to 23, green 8 to 15 and blue 0 to 7, with the top byte ignored: 0x00FF8000 is
  // red 255, green 128, blue 0. The elements list red, blue, green, and the arguments below must
  // keep that order.
  auto red = [](uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); };
  auto green = [](uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); };
  auto blue = [](uint32_t c) { return static_cast<int>(c & 0xFF); };
  WriteFormatted(run,
                 "\t\t<%s poleHeight=\"%0.2lf\" sockLength=\"%0.2lf\" lighted=\"%s\">\n"
                 "\t\t\t<PoleColor red=\"%d\" blue=\"%d\" green=\"%d\" />\n"
                 "\t\t\t<SockColor red=\"%d\" blue=\"%d\" green=\"%d\" />\n"
                 "\t\t</%s>\n",
                 elementName, static_cast<double>(data.f32(0)), static_cast<double>(data.f32(4)),
                 Keyword(BooleanWords, data.u16(16)), red(pole), blue(pole), green(pole), red(sock), blue(sock),
                 green(sock), elementName);
}

void WriteEffect(RunState& run, const char* elementName, const ByteView& data) {
  static const char kHex[] = "0123456789ABCDEF";
  WriteFormatted(run, "\t\t<%s\n\t\t\teffectName=", elementName);
  // Limiting the view to the 80-byte field keeps a name that fills it from running into the
  // parameters.
  WriteQuoted(run, data.sub(0, kEffectNameSize).value_or(data).text(0));
  // The attribute needs at least two bytes after the name field: a size of 81 writes none, 82
  // does.
  if (data.size > kEffectNameSize + 1) {
    std::string text = "\n\t\t\teffectParams=\"";
    for (char c : data.text(kEffectNameSize)) {
      // Made unsigned before the shift below, since a negative char would index outside kHex.
      auto b = static_cast<unsigned char>(c);
      if (ParameterAsIs(b)) {
        text += c;
      } else {
        text += "&#x";
        text += kHex[b >> 4];
        text += kHex[b & 15];
        text += ';';
      }
    }
    text += '"';
    WriteText(run, text);
  }
  WriteText(run, " />\n");
}

FuelText DecodeFuel(uint32_t services) {
  struct Field {
    uint8_t shift;
    const char* type;
  };
  // The order decides the result: just the first non-zero field is reported, even if several are
  // set. The tables run from the highest bits down.
  static const Field kAvgas[] = {{10, "MOGAS"}, {8, "145"}, {6, "130"}, {4, "100"}, {2, "87"}, {0, "73"}};
  static const Field kJet[] = {{24, "JET5"},  {22, "JET4"}, {20, "JETB"}, {18, "JETAP"},
                               {16, "JETA1"}, {14, "JETA"}, {12, "JET"}};
  auto first = [services](const Field* fields, size_t n, const char* none) -> FuelText {
    for (size_t i = 0; i < n; ++i)
      if (uint32_t v = services >> fields[i].shift & 3) return {fields[i].type, kAvailabilityWords[v]};
    return {none, kAvailabilityWords[0]};
  };
  // The top four bits choose the group. 0x40000030 is avgas with bits 4 and 5 set, giving "100"
  // and "YES"; 0x80002000 is jet with the value 2 at bit 12, giving "JET" and "PRIOR_REQUEST". Any
  // other group gives "73" and "NO".
  switch (services >> 28) {
    case 4: return first(kAvgas, 6, "73");
    case 8: return first(kJet, 7, "JET");
    default: return {"73", kAvailabilityWords[0]};
  }
}

void WriteTrigger(RunState& run, const char* elementName, const ByteView& data) {
  double height = data.f32(2);
  if (data.u16(0) == 0) {
    FuelText fuel = DecodeFuel(data.u32(6));
    WriteFormatted(run,
                   "\t\t<%s type=\"REFUEL_REPAIR\" triggerHeight=\"%0.2lf\" >\n"
                   "\t\t\t<Fuel type=\"%s\" availability=\"%s\" />\n",
                   elementName, height, fuel.type, fuel.availability);
  } else {
    WriteFormatted(run, "\t\t<%s type=\"WEATHER\" triggerHeight=\"%0.2lf\" >\n", elementName, height);
    // A zero or negative count writes no vertices but still writes the weather element after the
    // loop.
    int32_t n = data.i32(16);
    for (int32_t i = 0; i < n; ++i) {
      // Widened before multiplying, so the offset is not computed in 32-bit signed arithmetic
      // where size_t is wider. Vertex 2 starts at 20 + 16 = 36.
      size_t at = kVerticesOffset + static_cast<size_t>(i) * kVertexSize;
      WriteFormatted(run, "\t\t\t<Vertex biasX = \"%0.2lf\" biasZ=\"%0.2lf\" />\n",
                     static_cast<double>(data.f32(at)), static_cast<double>(data.f32(at + 4)));
    }
    WriteFormatted(run, "\t\t\t<TriggerWeatherData type=\"%s\"\n\t\t\t\theading=\"%0.2lf\" scalar=\"%0.2lf\" />\n",
                   Keyword(WeatherWords, data.u16(6)), static_cast<double>(data.f32(8)),
                   static_cast<double>(data.f32(12)));
  }
  WriteFormatted(run, "\t\t</%s>\n", elementName);
}

// ---- The band walk ----------------------------------------------------------

void DecodeSceneryObjects(RunState& run, uint32_t /*count*/, uint32_t offset, uint32_t length) {
  auto band = run.File.sub(offset, length);
  if (!band) {
    // Every slice of the band fails in the same way, so only the one starting at 0 reports it.
    if (run.SliceFrom == 0) ReportDamage(run, "band", offset);
    return;
  }
  char lat[kFieldTextSize], lon[kFieldTextSize], alt[kFieldTextSize];
  size_t at = 0;
  // A record belongs to the slice in which it starts, even if it ends beyond SliceTo, so adjoining
  // slices neither repeat nor lose one.
  while (at < band->size && at < run.SliceTo) {
    // Records before the slice are passed over (their damage is reported
    // where they are written).
    const bool written = at >= run.SliceFrom;
    size_t recordOffset = band->fileOffset + at;
    auto head = band->sub(at, kSceneryHeadSize);
    uint16_t size = head ? head->u16(2) : 0;
    // The lower bound on the size also guarantees progress: a size of 0 would keep the walk on the
    // same record for ever. As the size is the only link to the next record, the walk has to stop
    // here.
    if (!head || size < kSceneryHeadSize || !band->has(at, size)) {
      if (written) ReportDamage(run, "scenery object record", recordOffset);
      return;
    }
    ByteView record = *band->sub(at, size);
    uint16_t kind = record.u16(0);
    double latitude = DecodeLatitude(record.i32(8));
    double longitude = DecodeLongitude(record.i32(4));
    // `data` ends with the record, which is what the size checks measure; `following` runs to the
    // end of the band, because an attached block lies beyond the record's own size.
    ByteView data = record.tail(kSceneryHeadSize);
    ByteView following = band->tail(at + kSceneryHeadSize);
    size_t advance = size;
    if (kind == kLibraryObject && data.size >= kLibraryDataSize) {
      // The attached block belongs to the object: it is passed over with it,
      // also when the object lies outside the circle.
      LibraryLayout layout = MeasureLibraryObject(following);
      // For a 48-byte record and a block of L = 40, covered is 68 and the advance is 48 + 68 - 20
      // = 96.
      advance = size + static_cast<size_t>(layout.covered) - kLibraryDataSize;
      if (layout.damaged || !band->has(at, advance)) {
        if (written)
          ReportDamage(run, layout.damaged ? layout.damaged : "attached object",
                       layout.damaged ? layout.damageOffset : following.fileOffset + kLibraryDataSize);
        return;
      }
    }
    // Comes after the block has been measured, so a skipped object still moves the walk past its
    // block.
    if (!written || OutsideCircle(run.Settings, latitude, longitude)) {
      at += advance;
      continue;
    }
    // Only the file offset is kept for later use. Leaving here means no SceneryObject element is
    // opened for signs.
    if (kind == kTaxiwaySigns) {
      AppendGathered(run.Lists.TaxiwaySignList, static_cast<uint32_t>(recordOffset), 1);
      at += size;
      continue;
    }
    // Tested before any output, so a short record leaves no half-written element behind. The
    // record's size is still sound, so the walk continues with the next one.
    if (const char* what = ShortKindData(kind, data)) {
      ReportDamage(run, what, recordOffset);
      at += size;
      continue;
    }

    if (!run.Settings.terseOutput) WriteOffsetComment(run, "SceneryObject", static_cast<uint32_t>(recordOffset));
    uint32_t complexity = record.u32(24);
    char pitch[kAngleTextSize], bank[kAngleTextSize], heading[kAngleTextSize];
    WriteFormatted(run,
                   "\t<SceneryObject lat=\"%s\" lon=\"%s\" alt=%s\n"
                   "\t\taltitudeIsAgl=\"%s\" pitch=\"%s\" bank=\"%s\" heading=\"%s\"\n"
                   "\t\timageComplexity=\"%s\">\n",
                   FormatCoordinate(run.Settings, latitude, lat), FormatCoordinate(run.Settings, longitude, lon),
                   FormatAltitude(run.Settings, record.i32(12), alt), Keyword(BooleanWords, record.u16(16)),
                   FormatAngleWord(record.u16(18), pitch), FormatAngleWord(record.u16(20), bank),
                   FormatAngleWord(record.u16(22), heading),
                   kImageComplexityWords[complexity > 5 ? 0 : complexity]);
    const char* element = ElementName(kind);
    switch (kind) {
      case kGenericBuilding: WriteGenericBuilding(run, element, data); break;
      case kLibraryObject: {
        // The walk goes on after the attached block, if there is one.
        uint32_t covered = WriteLibraryObject(run, element, data, following);
        advance = covered > kLibraryDataSize ? size + static_cast<size_t>(covered) - kLibraryDataSize : size;
        break;
      }
      case kWindsock: WriteWindsock(run, element, data); break;
      case kEffect: WriteEffect(run, element, data); break;
      case kTrigger: WriteTrigger(run, element, data); break;
      // Kinds without a writer are dumped inside the same element, so the closing tag below is
      // right for them as well.
      default: DumpUnknownObject(run, kind, data); break;
    }
    WriteText(run, "\t</SceneryObject>\n\n");
    at += advance;
  }
}

}  // namespace corvane
