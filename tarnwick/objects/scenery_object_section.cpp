#include "tarnwick/objects/scenery_object_section.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_text.h"
#include "tarnwick/objects/generic_building.h"
#include "tarnwick/objects/msfs_objects.h"
#include "tarnwick/objects/object_kinds.h"

namespace tarnwick {

const std::string_view ImageComplexityNames[6] = {"VERY_SPARSE", "SPARSE",     "NORMAL",
                                                  "DENSE",       "VERY_DENSE", "EXTREMELY_DENSE"};

std::string_view ImageComplexityName(uint16_t index) {
  return index < std::size(ImageComplexityNames) ? ImageComplexityNames[index] : std::string_view();
}

SceneryObjectHeader ReadSceneryObjectHeader(const ByteView& record) {
  SceneryObjectHeader h;
  h.Id = record.u16(SceneryObjectHeader::kId);
  h.Size = record.u16(SceneryObjectHeader::kSize);
  h.Longitude = record.u32(SceneryObjectHeader::kLongitude);
  h.Latitude = record.u32(SceneryObjectHeader::kLatitude);
  h.Altitude = record.i32(SceneryObjectHeader::kAltitude);
  h.Flags = record.u8(SceneryObjectHeader::kFlags);
  h.Pitch = record.u16(SceneryObjectHeader::kPitch);
  h.Bank = record.u16(SceneryObjectHeader::kBank);
  h.Heading = record.u16(SceneryObjectHeader::kHeading);
  h.ImageComplexity = record.u16(SceneryObjectHeader::kImageComplexity);
  return h;
}

std::string_view AngleText(uint16_t code, char (&buffer)[16]) {
  // to_chars rounds exactly as printf's "%.2f" does.
  char* end = std::to_chars(buffer, buffer + sizeof buffer, code * kHeading16ToDegrees, std::chars_format::fixed, 2).ptr;
  return std::string_view(buffer, static_cast<size_t>(end - buffer));
}

std::string_view AltitudeText(int32_t millimetres, char (&buffer)[24]) {
  // The value has three decimals exactly, and the error of the product in
  // double precision lies far below the fourth decimal's rounding step, so
  // the text is the metres, a point, the three digits of the millimetres and
  // a 0.
  int64_t mm = millimetres;
  char* p = buffer;
  if (mm < 0) {
    *p++ = '-';
    mm = -mm;
  }
  p = std::to_chars(p, buffer + sizeof buffer, mm / 1000).ptr;
  int64_t rest = mm % 1000;
  *p++ = '.';
  *p++ = static_cast<char>('0' + rest / 100);
  *p++ = static_cast<char>('0' + rest / 10 % 10);
  *p++ = static_cast<char>('0' + rest % 10);
  *p++ = '0';
  return std::string_view(buffer, static_cast<size_t>(p - buffer));
}

void WriteSceneryObjectAttributes(RunState& run, const SceneryObjectHeader& header, std::string_view positionIndent,
                                  std::string_view angleIndent) {
  // The whole start tag is written in one call.
  char altitude[24];
  std::string_view alt = AltitudeText(header.Altitude, altitude);
  std::string_view complexity = ImageComplexityName(header.ImageComplexity);
  std::string_view at = positionIndent;
  std::string_view an = angleIndent;
  WriteFormatted(run.XmlOut,
                 "%slat=\"%s\"\n"
                 "%slon=\"%s\"\n"
                 "%salt=\"%sM\"\n"
                 "%saltitudeIsAgl=\"%s\"\n"
                 "%spitch=\"%.2f\"\n"
                 "%sbank=\"%.2f\"\n"
                 "%sheading=\"%.2f\"\n"
                 "%simageComplexity=\"%s\">\n",
                 at, LatitudeText(header.Latitude).view(), at, LongitudeText(header.Longitude).view(), at,
                 alt, at,
                 (header.Flags & kFlagAltitudeIsAgl) ? std::string_view("TRUE") : std::string_view("FALSE"), an, header.Pitch * kHeading16ToDegrees, an,
                 header.Bank * kHeading16ToDegrees, an, header.Heading * kHeading16ToDegrees, an,
                 complexity);
}

void WriteObjectFlags(RunState& run, uint8_t flags, std::string_view indent) {
  static constexpr std::string_view kChildren[] = {"<NoAutogenSuppression/>\n", "<NoCrash/>\n", "<NoFog/>\n",
                                                   "<NoShadow/>\n",            "<NoZWrite/>\n", "<NoZTest/>\n"};
  for (unsigned bit = 1; bit <= 6; ++bit) {
    if (!(flags & (1u << bit))) continue;
    WriteText(run.XmlOut, indent);
    WriteText(run.XmlOut, kChildren[bit - 1]);
  }
}

std::string_view BeaconLine(uint32_t code) {
  static const std::string_view kLines[] = {
      "    <Beacon type=\"CIVILIAN\" baseType=\"AIRPORT\"/>\n",
      "    <Beacon type=\"CIVILIAN\" baseType=\"HELIPORT\"/>\n",
      "    <Beacon type=\"CIVILIAN\" baseType=\"SEA_BASE\"/>\n",
      "    <Beacon type=\"MILITARY\" baseType=\"AIRPORT\"/>\n",
      "    <Beacon type=\"MILITARY\" baseType=\"HELIPORT\"/>\n",
      "    <Beacon type=\"MILITARY\" baseType=\"SEA_BASE\"/>\n",
  };
  if (code < 501 || code > 506) return {};
  return kLines[code - 501];
}

namespace {

// Library-object kind data (also in an attached library object).
constexpr size_t kLibraryName = 0x2C;   // GUID
constexpr size_t kLibraryScale = 0x3C;  // f32
constexpr size_t kLibraryLength = 0x40;

// AttachedObjectRecord fields.
constexpr size_t kAttachedKind = 0x00;
constexpr size_t kAttachedLength = 0x02;
constexpr size_t kAttachPointName = 0x04;  // u16 offset of the text in the record
constexpr size_t kAttachedPitch = 0x06;
constexpr size_t kAttachedBank = 0x08;
constexpr size_t kAttachedHeading = 0x0A;
constexpr size_t kBiasX = 0x0C;
constexpr size_t kBiasY = 0x10;
constexpr size_t kBiasZ = 0x14;
constexpr size_t kAttachedInstanceId = 0x18;
constexpr size_t kProbability = 0x28;
constexpr size_t kRandomness = 0x2A;
constexpr size_t kAttachedFixedLength = 0x2C;
constexpr size_t kBeaconCode = 0x2C;
constexpr size_t kBeaconLength = 0x30;

// Head of the marker and of the closing record: u16 id, u16 length.
constexpr size_t kShortHeadSize = 4;
// The fixed step past an attachment marker met outside an attachment group.
constexpr size_t kStrayMarkerStep = 0x48;

constexpr double kProbabilityFactor = 1.5259021896696422e-05;  // 1 / 65535

bool IsFs9FormatId(uint16_t id) { return id == 0x01 || id == 0x02 || id == 0x03 || id == 0x04 || id == 0x07; }

// The record of a short head (u16 id, u16 length with the head) at off in
// area, as a view of its length; nothing when the head does not fit, the
// length is below `minimum` or the record runs past the area.
std::optional<ByteView> ShortRecordAt(const ByteView& area, size_t off, size_t minimum) {
  auto length = area.getU16(off + kAttachedLength);
  if (!area.has(off, kShortHeadSize) || !length || *length < minimum) return std::nullopt;
  return area.sub(off, *length);
}

// The attachment group that may start at q: present when a marker starts
// there; `damage` names the record of it that does not fit (at damageAt),
// else `attached` is the attached-object record and `end` the offset after
// the closing record.
struct AttachmentGroup {
  bool present = false;
  const char* damage = nullptr;
  size_t damageAt = 0;
  ByteView attached;
  size_t end = 0;
};

AttachmentGroup FindAttachmentGroup(const ByteView& area, size_t q) {
  AttachmentGroup group;
  auto id = area.getU16(q);
  if (!id || *id != kAttachmentMarkerId) return group;
  group.present = true;
  auto fail = [&](const char* what, size_t at) {
    group.damage = what;
    group.damageAt = at;
    return group;
  };
  auto marker = ShortRecordAt(area, q, kShortHeadSize);
  if (!marker) return fail("attachment marker", q);
  size_t a = q + marker->size();
  auto attached = ShortRecordAt(area, a, kAttachedFixedLength);
  if (!attached) return fail("attached object record", a);
  size_t t = a + attached->size();
  auto closing = ShortRecordAt(area, t, kShortHeadSize);
  if (!closing) return fail("attachment closing record", t);
  group.attached = *attached;
  group.end = t + closing->size();
  return group;
}

// The offset at which the walk goes on after the record at p, as ObjectWalk
// steps, without writing anything; nothing where damage ends the walk.
std::optional<size_t> NextRecordStart(const ByteView& area, size_t p) {
  auto id = area.getU16(p + SceneryObjectHeader::kId);
  auto size = area.getU16(p + SceneryObjectHeader::kSize);
  if (!id || !size) return std::nullopt;
  if (*id == kAttachmentMarkerId) {
    if (!area.has(p, kStrayMarkerStep)) return std::nullopt;
    return p + kStrayMarkerStep;
  }
  if (*size < SceneryObjectHeader::kLength || !area.has(p, *size)) return std::nullopt;
  size_t next = p + *size;
  if (*id != kLibraryObjectId) return next;
  AttachmentGroup group = FindAttachmentGroup(area, next);
  if (!group.present) return next;
  if (group.damage) return std::nullopt;
  return group.end;
}

// The subsection walk of one scenery-object subsection.
class ObjectWalk {
 public:
  ObjectWalk(RunState& run, const ByteView& area) : run_(run), out_(run.XmlOut), area_(area) {}

  // Walks the records that start from `from` on, up to `to`: the whole
  // subsection, or a piece of it whose end the walk reaches exactly.
  void Run(size_t from, size_t to) {
    size_t p = from;
    while (p < to) {
      std::optional<size_t> next = Step(p);
      if (!next) return;
      p = *next;
    }
  }

 private:
  // Handles the record at p; the offset of the next record, or nothing when
  // damage ends the walk.
  std::optional<size_t> Step(size_t p) {
    size_t fileOffset = area_.fileOffset() + p;
    auto id = area_.getU16(p + SceneryObjectHeader::kId);
    auto size = area_.getU16(p + SceneryObjectHeader::kSize);
    if (!id || !size) return Damaged("scenery object record", fileOffset);

    if (*id == kAttachmentMarkerId) {
      if (!area_.has(p, kStrayMarkerStep)) return Damaged("attachment marker", fileOffset);
      WriteFormatted(out_, "<!--attachment should not occur at this point, offset = %zX, size = 0x48 -->\n\n",
                     fileOffset);
      return p + kStrayMarkerStep;
    }

    if (*size < SceneryObjectHeader::kLength || !area_.has(p, *size))
      return Damaged("scenery object record", fileOffset);
    ByteView record = *area_.sub(p, *size);
    size_t next = p + *size;

    switch (*id) {
      case kTaxiwaySignId: {
        run_.TaxiwaySignEntries.push_back(TaxiwaySignEntry{record.u32(SceneryObjectHeader::kLatitude),
                                                           record.u32(SceneryObjectHeader::kLongitude), record});
        return next;
      }
      case kExtrusionBridgeId:
        // Kind data that do not fit in the record are reported by the
        // writer; the record's size still leads to the next record.
        WriteExtrusionBridge(run_, record);
        return next;
      default:
        return WriteObject(record, next);
    }
  }

  // One SceneryObject frame around the kind element of `record`; `next` is
  // the offset after the record. Kind data that do not fit in the record
  // are reported by their writer and the walk goes on with the next record.
  std::optional<size_t> WriteObject(const ByteView& record, size_t next) {
    SceneryObjectHeader header = ReadSceneryObjectHeader(record);
    WriteText(out_, "<SceneryObject\n");
    WriteSceneryObjectAttributes(run_, header, "  ", "  ");
    WriteObjectFlags(run_, header.Flags, "  ");

    bool groupFits = true;
    switch (header.Id) {
      case kGenericBuildingId: WriteGenericBuilding(run_, record); break;
      case kLibraryObjectId:
        // The attachment group is taken even when the library object's own
        // data are short, so that its marker is not met as out of place.
        WriteLibraryObject(run_, record);
        groupFits = WriteAttachmentGroup(next);
        break;
      case kWindsockId: WriteWindsock(run_, record); break;
      case kEffectId: WriteEffect(run_, record); break;
      case kTriggerId: WriteTrigger(run_, record); break;
      case kMsfsWindsockId: WriteMsfsWindsock(run_, record); break;
      case kSimObjectId: WriteSimObject(run_, record); break;
      default:
        if (IsFs9FormatId(header.Id)) WriteMessage(run_, 21);
        break;
    }
    WriteText(out_, "</SceneryObject>\n\n");
    if (!groupFits) return std::nullopt;
    return next;
  }

  // The attachment group that may follow a library object at q: a marker,
  // the attached-object record and a closing record. Writes the attached
  // object and moves q past the closing record; false when one of the three
  // records does not fit in the subsection (reported), which ends the walk.
  // Damage inside the attached record is reported by WriteAttachedObject
  // and the walk goes on after the closing record.
  bool WriteAttachmentGroup(size_t& q) {
    AttachmentGroup group = FindAttachmentGroup(area_, q);
    if (!group.present) return true;
    if (group.damage) return DamagedGroup(group.damage, group.damageAt);
    WriteAttachedObject(run_, group.attached);
    q = group.end;
    return true;
  }

  bool DamagedGroup(const char* what, size_t off) {
    ReportDamage(run_, what, area_.fileOffset() + off);
    return false;
  }

  std::nullopt_t Damaged(const char* what, size_t fileOffset) {
    ReportDamage(run_, what, fileOffset);
    return std::nullopt;
  }

  RunState& run_;
  XmlFile& out_;
  const ByteView& area_;
};

}  // namespace

bool WriteLibraryObject(RunState& run, const ByteView& record) {
  if (record.size() < kLibraryLength) {
    ReportDamage(run, "library object record", record.fileOffset());
    return false;
  }
  XmlFile& out = run.XmlOut;
  WriteText(out, "  <LibraryObject\n");
  WriteFormatted(out, "    name=\"%s\"\n", GuidText(record, kLibraryName).view());
  WriteFormatted(out, "    scale=\"%.2f\"/>\n", record.f32(kLibraryScale));
  return true;
}

bool WriteAttachedObject(RunState& run, const ByteView& attached) {
  uint16_t kind = attached.u16(kAttachedKind);
  size_t needed = kind == kLibraryObjectId ? kLibraryLength : kind == kBeaconId ? kBeaconLength : kAttachedFixedLength;
  if (attached.size() < needed) {
    ReportDamage(run, "attached object record", attached.fileOffset());
    return false;
  }
  // The attach-point name must end with its zero byte inside the record.
  size_t nameOffset = attached.u16(kAttachPointName);
  std::string_view name = attached.cstr(nameOffset);
  if (nameOffset >= attached.size() || name.size() >= attached.size() - nameOffset) {
    ReportDamage(run, "attach point name", attached.fileOffset() + nameOffset);
    return false;
  }

  XmlFile& out = run.XmlOut;
  WriteText(out, "  <AttachedObject\n");
  WriteFormatted(out, "    attachpointName=\"%s\"\n", EscapeAttribute(name).c_str());
  if (attached.u32(kAttachedInstanceId) != 0)
    WriteFormatted(out, "    instanceId=\"%s\"\n", GuidText(attached, kAttachedInstanceId).view());
  WriteFormatted(out, "    pitch=\"%.2f\"\n    bank=\"%.2f\"\n    heading=\"%.2f\">\n",
                 attached.u16(kAttachedPitch) * kHeading16ToDegrees, attached.u16(kAttachedBank) * kHeading16ToDegrees,
                 attached.u16(kAttachedHeading) * kHeading16ToDegrees);
  uint16_t randomness = attached.u16(kRandomness);
  if (randomness != 0) {
    WriteText(out, "    <RandomAttach\n");
    WriteFormatted(out, "      probability=\"%.2f\"\n", attached.u16(kProbability) * kProbabilityFactor);
    WriteText(out, randomness == 2 ? "      randomness=\"LOCATION_RANDOM\"/>\n" : "      randomness=\"PURE_RANDOM\"/>\n");
  }
  WriteText(out, "    <BiasXYZ\n");
  WriteFormatted(out, "      biasX=\"%.2f\"\n", attached.f32(kBiasX));
  WriteFormatted(out, "      biasY=\"%.2f\"\n", attached.f32(kBiasY));
  WriteFormatted(out, "      biasZ=\"%.2f\"/>\n", attached.f32(kBiasZ));
  bool intact = true;
  switch (kind) {
    case kLibraryObjectId: intact = WriteLibraryObject(run, attached); break;
    case kEffectId: intact = WriteEffect(run, attached); break;
    case kBeaconId: WriteText(out, BeaconLine(attached.u32(kBeaconCode))); break;
    default: break;
  }
  WriteText(out, "  </AttachedObject>\n");
  return intact;
}

void SceneryObjectSection::DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size) {
  DisassemblePiece(id, count, offset, size, 0, size);
}

std::vector<uint32_t> SceneryObjectSection::PieceStarts(uint32_t offset, uint32_t size, size_t pieceBytes) const {
  ByteView area = SubsectionData(offset, size);
  return PieceStartsAlong(area.size(), pieceBytes, [&](size_t p) { return NextRecordStart(area, p); });
}

bool SceneryObjectSection::DisassemblePiece(uint32_t id, uint32_t, uint32_t offset, uint32_t size, uint32_t from,
                                            uint32_t to) {
  if (from == 0) {
    WriteText(run.XmlOut, "<!-- object subsection -->\n");
    WriteText(run.XmlOut, FormatQmid11Comment(id));
  }
  ByteView area = SubsectionData(offset, size);
  ObjectWalk(run, area).Run(from, to);
  return true;
}

}  // namespace tarnwick
