// The section table of an FSX BGL file, the handler base class and the fixed
// order in which the handlers run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "tarnwick/driver/byte_view.h"

namespace tarnwick {

struct RunState;
struct SubsectionItem;

constexpr size_t kBglHeaderSize = 0x38;
constexpr size_t kSectionEntrySize = 20;
constexpr size_t kSubsectionEntrySize = 16;
constexpr size_t kSubsectionBlockSize = 8;
constexpr size_t kRecordHeaderSize = 6;

// BglHeader fields (file offset 0).
struct BglHeader {
  static constexpr size_t kMagic1 = 0x00;       // u16, 0x0201
  static constexpr size_t kMagic2 = 0x02;       // u16, 0x1992
  static constexpr size_t kHeaderSize = 0x04;   // u32, 0x38
  static constexpr size_t kSectionCount = 0x14; // u32
};

// SectionEntry fields (20 bytes each, table at file offset 0x38).
struct SectionEntry {
  static constexpr size_t kType = 0x00;
  static constexpr size_t kSubsectionCount = 0x08;
  static constexpr size_t kSubsectionTable = 0x0C;
  static constexpr size_t kSubsectionTableSize = 0x10;
};

// SubsectionEntry fields (16 bytes each).
struct SubsectionEntry {
  static constexpr size_t kId = 0x00;
  static constexpr size_t kRecordCount = 0x04;  // two-level form: block count
  static constexpr size_t kDataOffset = 0x08;   // two-level form: first block index
  static constexpr size_t kDataSize = 0x0C;
};

// SubsectionBlock fields (8 bytes each) of the two-level form.
struct SubsectionBlock {
  static constexpr size_t kOffset = 0x00;
  static constexpr size_t kSize = 0x04;
};

// RecordHeader: u16 id, u32 size including the head.
struct RecordHeader {
  static constexpr size_t kId = 0x00;
  static constexpr size_t kSize = 0x02;
};

class SectionHandler {
 public:
  SectionHandler(RunState& run, ByteView sectionEntry);
  virtual ~SectionHandler();

  // Called once per subsection (or block of the two-level form). The data of
  // the subsection are the `size` bytes at file offset `offset`; ProcessSubsections
  // has checked that they lie inside the file.
  virtual void DisassembleSubsection(uint32_t id, uint32_t count, uint32_t offset, uint32_t size);

  // A handler of the same section bound to another run state, for handlers
  // whose subsections may be decoded on other threads (they only read the
  // input, write text and messages, queue entries for the airports and take
  // from the association lists); null for the others.
  virtual std::unique_ptr<SectionHandler> CopyFor(RunState& other) const;

  // Where the data of a subsection may be cut so that its pieces can be
  // decoded apart: ascending offsets inside the data, each one at which the
  // walk of its records arrives, about pieceBytes apart; none for a handler
  // that decodes its subsections whole.
  virtual std::vector<uint32_t> PieceStarts(uint32_t offset, uint32_t size, size_t pieceBytes) const;
  // Decodes the records of the subsection from offset `from` of its data up
  // to `to`, a piece start or the end; the piece from 0 writes what comes
  // before the records. A handler that cuts no pieces is handed the whole
  // subsection (0 to size) and decodes it with DisassembleSubsection.
  // False: a record ended the subsection, so its later pieces are not
  // decoded.
  virtual bool DisassemblePiece(uint32_t id, uint32_t count, uint32_t offset, uint32_t size, uint32_t from,
                                uint32_t to);
  // The handler's records take entries out of the association lists. On
  // other threads they then take from the lists frozen, and what they took
  // is checked against what was taken before them.
  virtual bool TakesFromLists() const { return false; }

  uint32_t SectionType() const { return sectionEntry.u32(SectionEntry::kType); }
  // File offset of this handler's SectionEntry.
  size_t SectionEntryOffset() const { return sectionEntry.fileOffset(); }

  // Set for the airport pass of the VOR/ILS, waypoint and NDB handlers.
  uint32_t airportPass = 0;

 protected:
  // The subsection's data as a view (inside the file, as checked by the caller).
  ByteView SubsectionData(uint32_t offset, uint32_t size) const;

  RunState& run;
  ByteView fileBase;         // all of the input image
  ByteView sectionEntry;     // this handler's SectionEntry
  ByteView subsectionTable;  // set by ProcessSubsections

  friend void ProcessSubsections(RunState& run, SectionHandler& handler);
  friend bool ClaimSubsections(RunState& run, SectionHandler& handler, std::vector<SubsectionItem>& items);
};

// The piece starts of a handler's PieceStarts: the record starts inside
// data of `size` bytes that next(p) walks to from 0 (nothing where the walk
// stops), each at least pieceBytes after the one before.
template <typename Next>
std::vector<uint32_t> PieceStartsAlong(size_t size, size_t pieceBytes, Next next) {
  std::vector<uint32_t> starts;
  size_t last = 0;
  for (size_t p = 0; p < size;) {
    std::optional<size_t> step = next(p);
    if (!step) break;
    p = *step;
    if (p < size && p - last >= pieceBytes) {
      starts.push_back(static_cast<uint32_t>(p));
      last = p;
    }
  }
  return starts;
}

// Walks the section table: creates the handlers and names the sections.
void ScanSections(RunState& run);
// Runs the handlers in their fixed order.
void RunHandlers(RunState& run);
// Calls handler.DisassembleSubsection once per subsection (or block). One
// whose data lie outside the file, or share bytes with data that this pass
// has decoded before (of any section), is reported and skipped; so is a block
// list that shares entries with one walked before.
void ProcessSubsections(RunState& run, SectionHandler& handler);
// The claims of ProcessSubsections for a section of single-level form whose
// table lies in the file, in table order, as items to decode; false, with
// nothing claimed or reported, for any other section.
bool ClaimSubsections(RunState& run, SectionHandler& handler, std::vector<SubsectionItem>& items);

}  // namespace tarnwick
