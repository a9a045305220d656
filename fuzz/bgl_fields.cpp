/*
 * Checks a BGL header, then descends from section entries to subsections, their data areas, and
 * the records, name lists or models inside, noting every field it can place. Each step passes
 * plain file offsets to the next. Add and Boundary collect the findings in one shared result and
 * drop whatever lies outside the file, so damaged tables shorten the walk instead of breaking it.
 * Boundaries are sorted and made unique only at the end, while fields stay in the order they were
 * met. A file with neither known header yields no fields or boundaries.
 */
#include "fuzz/bgl_fields.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace mutation {
namespace {

constexpr size_t kHeaderSize = 0x38;
constexpr size_t kSectionEntrySize = 20;
constexpr size_t kSubsectionEntrySize = 16;
constexpr size_t kBlockEntrySize = 8;
constexpr size_t kModelIndexEntrySize = 24;
constexpr unsigned kDeepestLevel = 7;
// Record ids above this are taken as data that only looks like a record head.
constexpr uint32_t kLargestRecordId = 0x3FF;

// digits is a minimum width filled with zeros: Hex(0x3C, 4) gives "0x003C", and 0 digits leaves
// the number unpadded.
std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
  return text;
}

// Holds one walk over a file it only refers to, so the bytes must outlive it. Run moves the result
// out, so a Walker serves for a single run.
class Walker {
 public:
  explicit Walker(const std::vector<uint8_t>& file) : file_(file) {}

  Structure Run() {
    // This check also covers the direct reads of bytes 0 and 1 below, which do not go through the
    // bounds-checked readers.
    if (file_.size() < kHeaderSize) return std::move(result_);
    result_.fsxHeader = U16(0) == 0x0201 && U16(2) == 0x1992 && U32(4) == kHeaderSize;
    // Both flags can be true at once, because an FSX header starts with byte 1 as well. Neither
    // flag steers the walk; one of them is enough to start it.
    result_.fs2004Header = (file_[0] == 1 || file_[1] == 1) && U32(0x10) == 0x08051803;
    if (!result_.fsxHeader && !result_.fs2004Header) return std::move(result_);
    Add(4, 4, FieldKind::Size, 0, "header size", {});
    Add(0x14, 4, FieldKind::Count, 0, "number of sections", {});
    Boundary(kHeaderSize);
    Sections();
    // Touching structures report the same offset twice, one as its end and the next as its start.
    // unique removes only adjacent duplicates, so the sort must come first.
    std::sort(result_.boundaries.begin(), result_.boundaries.end());
    result_.boundaries.erase(std::unique(result_.boundaries.begin(), result_.boundaries.end()),
                             result_.boundaries.end());
    return std::move(result_);
  }

 private:
  // Written with a subtraction because off + n could wrap around for a huge offset and pass the
  // test.
  bool Has(size_t off, size_t n) const { return off <= file_.size() && n <= file_.size() - off; }
  uint32_t U8(size_t off) const { return Has(off, 1) ? file_[off] : 0; }
  // Out-of-range reads give 0, here and in the other readers, so callers may follow offsets taken
  // from the file without checking them first.
  uint32_t U16(size_t off) const { return Has(off, 2) ? file_[off] | file_[off + 1] << 8 : 0; }
  uint32_t U32(size_t off) const {
    if (!Has(off, 4)) return 0;
    // The top byte is widened to unsigned before the shift, since a value of 0x80 or more would
    // otherwise reach the sign bit of an int.
    return file_[off] | file_[off + 1] << 8 | file_[off + 2] << 16 | static_cast<uint32_t>(file_[off + 3]) << 24;
  }
  uint32_t Read(size_t off, unsigned width) const { return width == 2 ? U16(off) : U32(off); }

  // A field that does not fit wholly in the file is dropped silently. Neighbours equal to the
  // field's own value or already listed are left out: value 20 with 20, 30, 30, 6 keeps 30 and 6.
  void Add(size_t off, unsigned width, FieldKind kind, unsigned level, std::string what,
           std::vector<uint32_t> neighbours) {
    if (!Has(off, width)) return;
    Field field;
    field.offset = off;
    field.width = width;
    field.value = Read(off, width);
    field.kind = kind;
    field.level = level;
    field.what = std::move(what);
    for (uint32_t n : neighbours)
      if (n != field.value && std::find(field.neighbours.begin(), field.neighbours.end(), n) == field.neighbours.end())
        field.neighbours.push_back(n);
    result_.fields.push_back(std::move(field));
  }

  void Boundary(size_t off) {
    // The file size itself is accepted, as it is where a last structure ends.
    if (off <= file_.size()) result_.boundaries.push_back(off);
  }

  // The values of one field in each of `count` entries `stride` bytes apart.
  std::vector<uint32_t> Column(size_t first, size_t count, size_t stride, size_t at) const {
    std::vector<uint32_t> values;
    // At most 64 values are taken, which bounds the neighbour list copied into each field of a
    // long table.
    for (size_t i = 0; i < count && values.size() < 64; ++i) values.push_back(U32(first + i * stride + at));
    return values;
  }

  // Number of entries of `entrySize` bytes from off that the file really holds.
  size_t Fitting(size_t off, uint64_t announced, size_t entrySize) const {
    // Without this test the subtraction below would wrap for an offset past the end. With 100
    // bytes left and 20-byte entries, an announced 1000 becomes 5.
    if (off >= file_.size()) return 0;
    return static_cast<size_t>(std::min<uint64_t>(announced, (file_.size() - off) / entrySize));
  }

  void Sections() {
    size_t count = Fitting(kHeaderSize, U32(0x14), kSectionEntrySize);
    std::vector<uint32_t> types = Column(kHeaderSize, count, kSectionEntrySize, 0);
    std::vector<uint32_t> tables = Column(kHeaderSize, count, kSectionEntrySize, 12);
    std::vector<uint32_t> tableSizes = Column(kHeaderSize, count, kSectionEntrySize, 16);
    for (size_t i = 0; i < count; ++i) {
      size_t entry = kHeaderSize + i * kSectionEntrySize;
      uint32_t type = U32(entry);
      std::string name = "section " + std::to_string(i) + " (type " + Hex(type, 2) + ")";
      Add(entry, 4, FieldKind::Type, 0, "type of " + name, types);
      Add(entry + 8, 4, FieldKind::Count, 0, "number of subsections of " + name, {});
      Add(entry + 12, 4, FieldKind::Offset, 0, "subsection table offset of " + name, tables);
      Add(entry + 16, 4, FieldKind::Size, 0, "subsection table size of " + name, tableSizes);
      Boundary(entry + kSectionEntrySize);
      Subsections(type, U32(entry + 12), U32(entry + 8), name);
    }
  }

  void Subsections(uint32_t type, size_t table, uint32_t announced, const std::string& section) {
    size_t count = Fitting(table, announced, kSubsectionEntrySize);
    if (count == 0) return;
    Boundary(table);
    // In these two types a subsection entry names a run of blocks, by count at +4 and first block
    // number at +8, rather than a data area. The blocks stand in one table shared by the whole
    // section.
    bool twoLevel = type == 0x20 || type == 0x23;
    std::vector<uint32_t> offsets = Column(table, count, kSubsectionEntrySize, 8);
    std::vector<uint32_t> sizes = Column(table, count, kSubsectionEntrySize, 12);
    size_t blocks = 0;
    for (size_t j = 0; j < count; ++j) {
      size_t entry = table + j * kSubsectionEntrySize;
      std::string name = "subsection " + std::to_string(j) + " of " + section;
      Boundary(entry + kSubsectionEntrySize);
      if (twoLevel) {
        Add(entry + 4, 4, FieldKind::Count, 1, "number of blocks of " + name, {});
        Add(entry + 8, 4, FieldKind::Offset, 1, "first block of " + name, offsets);
        // Keeps the highest block end that a subsection reaches, so overlapping runs are not
        // counted twice: runs 0 to 11 and 10 to 13 give 14 blocks. The sum is made in 64 bits so
        // that it cannot wrap, and is capped at 1 << 20.
        blocks = std::max<size_t>(blocks, std::min<uint64_t>(uint64_t{U32(entry + 8)} + U32(entry + 4), 1u << 20));
        continue;
      }
      Add(entry + 4, 4, FieldKind::Count, 1, "number of records of " + name, {});
      Add(entry + 8, 4, FieldKind::Offset, 1, "data offset of " + name, offsets);
      Add(entry + 12, 4, FieldKind::Size, 1, "data size of " + name, sizes);
      Data(type, U32(entry + 8), U32(entry + 12), U32(entry + 4), name);
    }
    if (!twoLevel) return;
    // The block table begins right behind the subsection entries, so its place depends on how many
    // of them were counted.
    size_t first = table + count * kSubsectionEntrySize;
    blocks = Fitting(first, blocks, kBlockEntrySize);
    std::vector<uint32_t> blockOffsets = Column(first, blocks, kBlockEntrySize, 0);
    std::vector<uint32_t> blockSizes = Column(first, blocks, kBlockEntrySize, 4);
    for (size_t k = 0; k < blocks; ++k) {
      size_t entry = first + k * kBlockEntrySize;
      std::string name = "block " + std::to_string(k) + " of " + section;
      Add(entry, 4, FieldKind::Offset, 1, "offset of " + name, blockOffsets);
      Add(entry + 4, 4, FieldKind::Size, 1, "size of " + name, blockSizes);
      Boundary(entry + kBlockEntrySize);
      // Block entries carry no record count. The 0 does no harm, because only Models uses the
      // count and its type never takes this path.
      Data(type, U32(entry), U32(entry + 4), 0, name);
    }
  }

  void Data(uint32_t type, size_t off, uint64_t size, uint32_t count, const std::string& where) {
    if (off >= file_.size()) return;
    // An area that runs past the file is clipped to it, so the part that is present is still
    // walked.
    size_t end = static_cast<size_t>(std::min<uint64_t>(off + size, file_.size()));
    Boundary(off);
    Boundary(end);
    // The type decides how the area is read: 0x25 chains records with 2-byte sizes, 0x27 and 0x2B
    // have layouts of their own, 0x2E gets its two boundaries only, and other types chain records
    // with 4-byte sizes.
    if (type == 0x25) {
      Chain(off, end, 2, 2, where);
    } else if (type == 0x27) {
      NameList(off, where);
    } else if (type == 0x2B) {
      Models(off, count, where);
    } else if (type != 0x2E) {
      Chain(off, end, 4, 2, where);
    }
  }

  // The name-list record at off: six counts and six table offsets, and the
  // first string offsets of each table.
  void NameList(size_t off, const std::string& where) {
    static const char* const kLists[] = {"region", "country", "state", "city", "airport-name", "ident"};
    for (int i = 0; i < 6; ++i) {
      std::string list = kLists[i];
      Add(off + 6 + 2 * i, 2, FieldKind::Count, 2, "number of " + list + " entries in the name list of " + where, {});
      Add(off + 0x12 + 4 * i, 4, FieldKind::Offset, 2, "offset of the " + list + " table in the name list of " + where,
          Column(off + 0x12, 6, 4, 0));
      // Only the first five tables have their string offsets listed.
      if (i == 5) continue;
      // Table offsets count from the start of the record, not of the file. For i = 2 the count is
      // read at off + 10 and the offset at off + 0x1A.
      size_t table = off + U32(off + 0x12 + 4 * i);
      size_t strings = std::min<size_t>(U16(off + 6 + 2 * i), 4);
      for (size_t k = 0; k < strings; ++k)
        Add(table + 4 * k, 4, FieldKind::Offset, 3, "offset of " + list + " string " + std::to_string(k), {});
    }
  }

  // The model index entries at off and the RIFF lengths of each model.
  void Models(size_t off, uint32_t count, const std::string& where) {
    size_t entries = Fitting(off, count, kModelIndexEntrySize);
    std::vector<uint32_t> offsets = Column(off, entries, kModelIndexEntrySize, 0x10);
    std::vector<uint32_t> sizes = Column(off, entries, kModelIndexEntrySize, 0x14);
    for (size_t k = 0; k < entries; ++k) {
      size_t entry = off + k * kModelIndexEntrySize;
      std::string name = "model " + std::to_string(k) + " of " + where;
      Add(entry + 0x10, 4, FieldKind::Offset, 2, "data offset of " + name, offsets);
      Add(entry + 0x14, 4, FieldKind::Size, 2, "data size of " + name, sizes);
      // Model offsets count from the start of the index. Several entries may lead to the same
      // model, whose fields are then listed once for each.
      size_t model = off + U32(entry + 0x10);
      if (!Has(model, 0x14) || U32(model) != 0x46464952) continue;  // "RIFF"
      Boundary(model);
      Add(model + 4, 4, FieldKind::Size, 3, "RIFF size of " + name, {});
      size_t l1 = U32(model + 0x10) & ~3u;
      Add(model + 0x10, 4, FieldKind::Size, 3, "first chunk length of " + name, {});
      // 0x18 passes the RIFF head, the first chunk's head and the second chunk's id. With l1 =
      // 0x1C this length is at model + 0x34, and with l2 = 0x10 the name chunk's is at model +
      // 0x4C.
      Add(model + 0x18 + l1, 4, FieldKind::Size, 3, "second chunk length of " + name, {});
      size_t l2 = U32(model + 0x18 + l1) & ~3u;
      Add(model + 0x20 + l1 + l2, 4, FieldKind::Size, 3, "name chunk length of " + name, {});
    }
  }

  // True when record heads of `sizeWidth`-byte sizes laid end to end from off
  // cover [off, end) exactly.
  bool Covers(size_t off, size_t end, unsigned sizeWidth) {
    size_t head = 2 + sizeWidth;
    // An empty range is refused, so a record that is nothing but its head gets no subrecords.
    if (off >= end) return false;
    while (off < end) {
      // The count runs over the whole walk, not one call. Once it is spent every later call fails,
      // so no further subrecords are found, but chains already entered still list their records.
      if (++steps_ > kStepLimit) return false;
      uint32_t id = U16(off);
      uint32_t size = Read(off + 2, sizeWidth);
      // A size of at least head makes each step advance, and a size within the rest makes the last
      // one land on end exactly. With 6-byte heads, 16 bytes split as 10 and 6 pass, while 12 and
      // a remainder of 4 fail.
      if (!Has(off, head) || end - off < head || id == 0 || id > kLargestRecordId || size < head ||
          size > end - off)
        return false;
      off += size;
    }
    return true;
  }

  // The records laid end to end from off up to end (as far as they fit), and
  // inside each record the subrecords, found where they cover its rest.
  void Chain(size_t off, size_t end, unsigned sizeWidth, unsigned level, const std::string& where) {
    size_t head = 2 + sizeWidth;
    struct Record {
      size_t at;
      uint32_t id;
      uint32_t size;
    };
    std::vector<Record> records;
    for (size_t p = off; p < end && end - p >= head && records.size() < 100000;) {
      uint32_t size = Read(p + 2, sizeWidth);
      // Unlike Covers, a bad size only ends the chain here: the records before it are kept, and
      // ids are not judged.
      if (size < head || size > end - p) break;
      records.push_back({p, U16(p), size});
      p += size;
    }
    std::vector<uint32_t> ids;
    for (const Record& r : records)
      if (ids.size() < 16 && std::find(ids.begin(), ids.end(), r.id) == ids.end()) ids.push_back(r.id);
    for (size_t i = 0; i < records.size(); ++i) {
      const Record& r = records[i];
      std::vector<uint32_t> near;
      if (i > 0) near.push_back(records[i - 1].size);
      if (i + 1 < records.size()) {
        near.push_back(records[i + 1].size);
        near.push_back(r.size + records[i + 1].size);  // swallows the next record
      }
      // One byte too small to hold the record's own head, then the smallest size that does.
      near.push_back(static_cast<uint32_t>(head - 1));
      near.push_back(static_cast<uint32_t>(head));
      near.push_back(static_cast<uint32_t>(end - r.at));  // reaches to the end of the area
      std::string name = std::string(level > 2 ? "subrecord " : "record ") + Hex(r.id, 4) + " at " +
                         Hex(static_cast<uint32_t>(r.at), 0) + " in " + where;
      Add(r.at + 2, sizeWidth, FieldKind::Size, level, "size of " + name, near);
      Add(r.at, 2, FieldKind::Type, level, "id of " + name, ids);
      Boundary(r.at);
      Boundary(r.at + r.size - 1);
      Boundary(r.at + r.size);
      if (level >= kDeepestLevel) continue;
      // Tries every length of fixed part, byte by byte, as long as one more head fits behind it. A
      // 26-byte record with 6-byte heads is tried from 6 to 20.
      for (size_t fixed = head; fixed + head <= r.size; ++fixed) {
        if (Covers(r.at + fixed, r.at + r.size, sizeWidth)) {
          Chain(r.at + fixed, r.at + r.size, sizeWidth, level + 1, name);
          // Stopping at the first match keeps the same bytes from being listed again under another
          // reading.
          break;
        }
      }
    }
  }

  static constexpr uint64_t kStepLimit = 50'000'000;

  const std::vector<uint8_t>& file_;
  Structure result_;
  uint64_t steps_ = 0;
};

}  // namespace

Structure WalkStructure(const std::vector<uint8_t>& file) { return Walker(file).Run(); }

}  // namespace mutation
