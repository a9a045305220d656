// The structure fields of a BGL file, found by walking the file's own tables:
// the header, the section (object directory) entries, the subsection (band)
// entries, the records and subrecords with their size fields, and the index
// fields of name lists and model data. The FSX and the FS2004 facility
// layouts share the header, the 20-byte directory entries and the 16-byte
// subsection entries, and both chain records by (u16 id, u32 size); scenery
// objects of FSX files use (u16 id, u16 size). Where no layout says where a
// record's subrecords begin, the first place from which a chain of record
// heads covers the rest of the record exactly is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mutation {

enum class FieldKind {
  Size,    // a byte length: of a header, table, subsection, record or chunk
  Count,   // a number of entries or records
  Offset,  // a file offset or an offset inside a structure
  Type,    // a section type or record id
};

struct Field {
  size_t offset = 0;  // file offset of the field
  unsigned width = 4;  // 2 or 4 bytes, little-endian
  uint32_t value = 0;  // as stored
  FieldKind kind = FieldKind::Size;
  unsigned level = 0;  // 0 header and sections, 1 subsections, 2 records, 3 and on subrecords
  std::string what;    // "size of record 0x003C", ...
  // Values of the same field in the structures beside this one (the sizes
  // of the previous and next record, the offsets of the other subsections,
  // the types of the other sections, ...).
  std::vector<uint32_t> neighbours;
};

struct Structure {
  bool fsxHeader = false;     // words 0x0201 0x1992 and header size 0x38
  bool fs2004Header = false;  // byte 0 or 1 is 1, mark 0x08051803 at 0x10
  std::vector<Field> fields;
  // File offsets where a structure begins or ends, for cutting the file there.
  std::vector<size_t> boundaries;
};

Structure WalkStructure(const std::vector<uint8_t>& file);

}  // namespace mutation
