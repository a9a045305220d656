#include "fuzz/bgl_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/byte_builder.h"
#include "tests/support/fsx_builder.h"

namespace {

using fixture::ByteBuilder;
using fixture::Bytes;
using fixture::FsxBuilder;
using mutation::Field;
using mutation::FieldKind;

// An airport-like record: 0x20 bytes of fixed fields, then a subrecord that
// holds two subrecords of its own after 0x0C fixed bytes, then a plain one.
Bytes NestedRecord() {
  ByteBuilder b;
  size_t record = b.beginRecord(0x3C);
  b.zeros(0x20 - 6);
  size_t outer = b.beginRecord(0x3E);
  b.zeros(0x0C - 6);
  for (uint16_t id : {0x0F, 0x10}) {
    size_t inner = b.beginRecord(id);
    b.zeros(2);
    b.endRecord(inner);
  }
  b.endRecord(outer);
  size_t plain = b.beginRecord(0x19);
  b.cstr("NAME");
  b.endRecord(plain);
  b.endRecord(record);
  return b.bytes();
}

// Scenery objects: (u16 id, u16 size) records, the first holding an attached
// object of the same form after 0x10 fixed bytes.
Bytes ShortRecords() {
  ByteBuilder b;
  b.u16(0x0B).u16(0x10 + 0x08).zeros(0x10 - 4);
  b.u16(0x02).u16(0x08).zeros(4);
  b.u16(0x0C).u16(0x0C).zeros(8);
  return b.bytes();
}

Bytes ModelSubsection() {
  ByteBuilder riff;
  riff.text("RIFF").u32(0).text("MDL9");
  riff.text("MDLH").u32(4).u32(0);
  riff.text("MDLG").u32(16).zeros(16);
  riff.text("NAME").u32(6).cstr("house");
  riff.put32(4, static_cast<uint32_t>(riff.size() - 8));
  ByteBuilder b;
  b.zeros(16).u32(24).u32(static_cast<uint32_t>(riff.size()));
  b.raw(riff.bytes());
  return b.bytes();
}

const Field* FieldAt(const mutation::Structure& s, size_t offset) {
  for (const Field& f : s.fields)
    if (f.offset == offset) return &f;
  return nullptr;
}

TEST(BglFields, WalksTablesRecordsAndSubrecords) {
  FsxBuilder builder;
  FsxBuilder::AddSubsection(builder.AddSection(0x03), 0, 1, NestedRecord());
  FsxBuilder::AddSubsection(builder.AddSection(0x25), 0, 2, ShortRecords());
  FsxBuilder::AddSubsection(builder.AddSection(0x2B), 0, 1, ModelSubsection());
  Bytes file = builder.Build();
  mutation::Structure s = mutation::WalkStructure(file);
  EXPECT_TRUE(s.fsxHeader);
  EXPECT_FALSE(s.fs2004Header);

  size_t airport = builder.dataOffsets[0][0];
  size_t objects = builder.dataOffsets[1][0];
  size_t models = builder.dataOffsets[2][0];
  size_t table = builder.subsectionTableOffsets[0];
  struct Expected {
    const char* name;
    size_t offset;
    unsigned width;
    FieldKind kind;
    unsigned level;
    uint32_t value;
  };
  const Expected expected[] = {
      {"header size", 0x04, 4, FieldKind::Size, 0, 0x38},
      {"number of sections", 0x14, 4, FieldKind::Count, 0, 3},
      {"type of the first section", builder.sectionEntryOffsets[0], 4, FieldKind::Type, 0, 0x03},
      {"its subsection table offset", builder.sectionEntryOffsets[0] + 12, 4, FieldKind::Offset, 0,
       static_cast<uint32_t>(table)},
      {"record count of its subsection", table + 4, 4, FieldKind::Count, 1, 1},
      {"data offset of its subsection", table + 8, 4, FieldKind::Offset, 1, static_cast<uint32_t>(airport)},
      {"record size", airport + 2, 4, FieldKind::Size, 2, 0x20 + 0x1C + 0x0B},
      {"record id", airport, 2, FieldKind::Type, 2, 0x3C},
      {"subrecord size", airport + 0x22, 4, FieldKind::Size, 3, 0x1C},
      {"size of the subrecord's first subrecord", airport + 0x2E, 4, FieldKind::Size, 4, 8},
      {"size of the subrecord's second subrecord", airport + 0x36, 4, FieldKind::Size, 4, 8},
      {"size of the plain subrecord", airport + 0x3E, 4, FieldKind::Size, 3, 0x0B},
      {"short record size", objects + 2, 2, FieldKind::Size, 2, 0x18},
      {"attached object size", objects + 0x12, 2, FieldKind::Size, 3, 0x08},
      {"second short record size", objects + 0x1A, 2, FieldKind::Size, 2, 0x0C},
      {"model data offset", models + 0x10, 4, FieldKind::Offset, 2, 24},
      {"model data size", models + 0x14, 4, FieldKind::Size, 2, static_cast<uint32_t>(file.size() - models - 24)},
      {"RIFF size", models + 24 + 4, 4, FieldKind::Size, 3, static_cast<uint32_t>(file.size() - models - 24 - 8)},
      {"second chunk length", models + 24 + 0x18 + 4, 4, FieldKind::Size, 3, 16},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const Field* f = FieldAt(s, e.offset);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->width, e.width);
    EXPECT_EQ(f->kind, e.kind);
    EXPECT_EQ(f->level, e.level);
    EXPECT_EQ(f->value, e.value);
  }
  // Fixed fields that only look like numbers are not taken for sizes.
  EXPECT_EQ(FieldAt(s, airport + 6), nullptr);
  EXPECT_EQ(FieldAt(s, airport + 0x20 + 6), nullptr);

  // The neighbours of a size: the sizes beside it, this record and the next
  // together, the head less one byte, the head alone and the rest of the
  // enclosing area; values equal to its own are left out.
  const Field* outer = FieldAt(s, airport + 0x22);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->neighbours, (std::vector<uint32_t>{0x0B, 0x1C + 0x0B, 5, 6}));
  const Field* first = FieldAt(s, airport + 0x2E);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->neighbours, (std::vector<uint32_t>{16, 5, 6}));
}

TEST(BglFields, FilesWithoutAKnownHeader) {
  struct Case {
    const char* name;
    Bytes file;
  };
  Bytes legacy(0x60, 0);
  legacy[0] = 1;
  Bytes fs2004(0x38, 0);
  fs2004[1] = 1;
  fixture::Put32(fs2004, 0x10, 0x08051803);
  const Case cases[] = {{"shorter than the header", Bytes(0x37, 0)}, {"older format", legacy}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mutation::Structure s = mutation::WalkStructure(c.file);
    EXPECT_FALSE(s.fsxHeader);
    EXPECT_FALSE(s.fs2004Header);
    EXPECT_TRUE(s.fields.empty());
  }
  mutation::Structure s = mutation::WalkStructure(fs2004);
  EXPECT_TRUE(s.fs2004Header);
  ASSERT_EQ(s.fields.size(), 2u);
  EXPECT_EQ(s.fields[1].offset, 0x14u);
}

// A table that announces more entries than the file holds is walked as far
// as the file goes; sizes that point past the end end the record walk.
TEST(BglFields, DamagedTablesAreWalkedAsFarAsTheyGo) {
  FsxBuilder builder;
  FsxBuilder::AddSubsection(builder.AddSection(0x03), 0, 1, NestedRecord());
  Bytes file = builder.Build();
  fixture::Put32(file, 0x14, 0xFFFFFFFF);
  size_t airport = builder.dataOffsets[0][0];
  fixture::Put32(file, airport + 0x3E, 0xFFFF);
  mutation::Structure s = mutation::WalkStructure(file);
  EXPECT_NE(FieldAt(s, airport + 2), nullptr);
  // The record's subrecords no longer cover it, so none is taken.
  EXPECT_EQ(FieldAt(s, airport + 0x22), nullptr);
}

}  // namespace
