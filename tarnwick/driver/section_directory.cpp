#include "tarnwick/driver/section_directory.h"

#include <memory>
#include <optional>

#include "tarnwick/airports/airport_section.h"
#include "tarnwick/airports/airport_summary_section.h"
#include "tarnwick/airports/name_list_section.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/parallel_decoding.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/navaids/boundary_section.h"
#include "tarnwick/navaids/marker_section.h"
#include "tarnwick/navaids/ndb_section.h"
#include "tarnwick/navaids/vor_ils_section.h"
#include "tarnwick/navaids/waypoint_section.h"
#include "tarnwick/objects/exclusion_section.h"
#include "tarnwick/objects/model_data_section.h"
#include "tarnwick/objects/scenery_object_section.h"

namespace tarnwick {

SectionHandler::SectionHandler(RunState& run, ByteView sectionEntry)
    : run(run), fileBase(run.InputImage), sectionEntry(sectionEntry) {}

SectionHandler::~SectionHandler() = default;

void SectionHandler::DisassembleSubsection(uint32_t, uint32_t, uint32_t, uint32_t) {}

std::unique_ptr<SectionHandler> SectionHandler::CopyFor(RunState&) const { return nullptr; }

std::vector<uint32_t> SectionHandler::PieceStarts(uint32_t, uint32_t, size_t) const { return {}; }

bool SectionHandler::DisassemblePiece(uint32_t id, uint32_t count, uint32_t offset, uint32_t size, uint32_t,
                                      uint32_t) {
  DisassembleSubsection(id, count, offset, size);
  return true;
}

ByteView SectionHandler::SubsectionData(uint32_t offset, uint32_t size) const {
  // A range that does not fit the image gives an empty view instead of an error.
  return fileBase.sub(offset, size).value_or(ByteView());
}

namespace {

struct KnownSection {
  uint32_t type;
  HandlerSlot slot;  // HandlerSlot::Count: message only
  int message;       // 0: no message
};

// The first row with a matching type is used, so a type should stand here once. The message-only
// rows are in decimal: 47 is 0x2F, not a repeat of a row above.
const KnownSection kKnownSections[] = {
    {0x03, HandlerSlot::Airport, 9},
    {0x13, HandlerSlot::VorIls, 10},
    {0x17, HandlerSlot::Ndb, 11},
    {0x18, HandlerSlot::Marker, 12},
    {0x20, HandlerSlot::Boundary, 13},
    {0x22, HandlerSlot::Waypoint, 14},
    {0x23, HandlerSlot::Geopol, 15},
    {0x25, HandlerSlot::SceneryObject, 16},
    {0x27, HandlerSlot::NameList, 0},
    {0x2B, HandlerSlot::ModelData, 17},
    {0x2C, HandlerSlot::AirportSummary, 0},
    {0x2E, HandlerSlot::Exclusion, 18},
    // The airport summary of current editors and newer compilers: the 0x2C
    // record with 16 bytes more, read by the same handler.
    {0xAA, HandlerSlot::NewerAirportSummary, 0},
    {47, HandlerSlot::Count, 25},
    {101, HandlerSlot::Count, 18},
    {103, HandlerSlot::Count, 26},
    {104, HandlerSlot::Count, 27},
    {105, HandlerSlot::Count, 28},
    {106, HandlerSlot::Count, 29},
    {108, HandlerSlot::Count, 29},
    {111, HandlerSlot::Count, 29},
    {120, HandlerSlot::Count, 29},
};

// Both summary slots build the same class but stay separate, so a file holding both section types
// keeps a handler for each. Count has no handler and gives null.
std::unique_ptr<SectionHandler> CreateHandler(HandlerSlot slot, RunState& run, ByteView entry) {
  switch (slot) {
    case HandlerSlot::Airport: return std::make_unique<AirportSection>(run, entry);
    case HandlerSlot::VorIls: return std::make_unique<VorIlsSection>(run, entry);
    case HandlerSlot::Ndb: return std::make_unique<NdbSection>(run, entry);
    case HandlerSlot::Marker: return std::make_unique<MarkerSection>(run, entry);
    case HandlerSlot::Boundary: return std::make_unique<BoundarySection>(run, entry);
    case HandlerSlot::Waypoint: return std::make_unique<WaypointSection>(run, entry);
    case HandlerSlot::Geopol: return std::make_unique<GeopolSection>(run, entry);
    case HandlerSlot::SceneryObject: return std::make_unique<SceneryObjectSection>(run, entry);
    case HandlerSlot::NameList: return std::make_unique<NameListSection>(run, entry);
    case HandlerSlot::ModelData: return std::make_unique<ModelDataSection>(run, entry);
    case HandlerSlot::AirportSummary:
    case HandlerSlot::NewerAirportSummary: return std::make_unique<AirportSummarySection>(run, entry);
    case HandlerSlot::Exclusion: return std::make_unique<ExclusionSection>(run, entry);
    case HandlerSlot::Count: break;
  }
  return nullptr;
}

// Processes the handler of `slot`, if there is one, with airportPass as given.
void Process(RunState& run, HandlerSlot slot, uint32_t airportPass) {
  SectionHandler* handler = run.Handler(slot);
  if (!handler) return;
  // Set before each run, because ProcessSubsections picks the set of decoded ranges by it and one
  // handler can run twice, first with 1 and later with 0.
  handler->airportPass = airportPass;
  ProcessSubsections(run, *handler);
}

// A section of the airport pass that only queues entries for the airports,
// or a navaid section of the last pass, which takes nothing from them: with
// its claims made in turn, decoded on a thread of its own (see SectionJob)
// while the sections before it decode.
class Beside {
 public:
  Beside(RunState& run, HandlerSlot slot, uint32_t airportPass, bool startNow = true)
      : run_(run), slot_(slot), pass_(airportPass) {
    SectionHandler* handler = run.Handler(slot);
    if (!handler || DecodingThreadCount(run) < 2) return;
    handler->airportPass = airportPass;
    std::vector<SubsectionItem> items;
    // A section whose table is damaged reports it in its turn.
    if (ClaimSubsections(run, *handler, items)) job_.emplace(run, *handler, std::move(items), startNow);
  }
  void Start() {
    if (job_) job_->Start();
  }
  // Gives out what the section gave, or decodes it here (the handler in the
  // pass of this turn: a section of both passes has one handler).
  void Finish() {
    if (job_) {
      run_.Handler(slot_)->airportPass = pass_;
      job_->Finish();
      job_.reset();
    } else {
      Process(run_, slot_, pass_);
    }
  }

 private:
  RunState& run_;
  HandlerSlot slot_;
  uint32_t pass_;
  std::optional<SectionJob> job_;
};

}  // namespace

void ScanSections(RunState& run) {
  // Emptied before the early returns below, so that a short or damaged file leaves no handlers
  // from an earlier scan.
  for (auto& slot : run.HandlerSlots) slot.reset();
  const ByteView& file = run.InputImage;
  // Returns without a report. It also keeps the subtraction below from wrapping.
  if (file.size() < kBglHeaderSize) return;
  uint32_t count = file.u32(BglHeader::kSectionCount);
  // The table must lie inside the file as a whole; the division keeps the
  // size computation from wrapping.
  if (count > (file.size() - kBglHeaderSize) / kSectionEntrySize) {
    // A file of 106 bytes has 50 after the 56-byte header, room for 2 entries of 20, so a count of
    // 3 ends here and no handler is created.
    ReportDamage(run, "section table", kBglHeaderSize);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    ByteView entry = *file.sub(kBglHeaderSize + size_t{i} * kSectionEntrySize, kSectionEntrySize);
    uint32_t type = entry.u32(SectionEntry::kType);
    for (const KnownSection& known : kKnownSections) {
      if (known.type != type) continue;
      // A later entry of the same type replaces the handler made for the earlier one, though the
      // message is written for both. Types not in the list are passed over silently.
      if (known.slot != HandlerSlot::Count)
        run.HandlerSlots[static_cast<size_t>(known.slot)] = CreateHandler(known.slot, run, entry);
      if (known.message != 0) WriteMessage(run, known.message);
      break;
    }
  }
}

void RunHandlers(RunState& run) {
  // Each list the airports take from that is not linked yet is linked aside
  // as soon as the last section that fills it is done, while the next ones
  // decode and the airport section cuts its pieces.
  ListLinks links(run);
  SectionHandler* scenery = run.Handler(HandlerSlot::SceneryObject);
  if (scenery) scenery->airportPass = 0;
  std::vector<SubsectionItem> sceneryItems;
  const bool sceneryClaimed = scenery && ClaimSubsections(run, *scenery, sceneryItems);
  const bool airports = run.Handler(HandlerSlot::Airport) && run.Handler(HandlerSlot::NameList);
  // The sections that only fill the lists decode beside the scenery
  // objects, their claims made after these in the same order as before.
  std::optional<Beside> nameList, summary, newerSummary, vorIls, waypoint, ndb;
  if (airports) {
    nameList.emplace(run, HandlerSlot::NameList, 0);
    summary.emplace(run, HandlerSlot::AirportSummary, 0);
    newerSummary.emplace(run, HandlerSlot::NewerAirportSummary, 0);
    vorIls.emplace(run, HandlerSlot::VorIls, 1);
    waypoint.emplace(run, HandlerSlot::Waypoint, 1);
    ndb.emplace(run, HandlerSlot::Ndb, 1);
  }
  // The airports' claims come next; their pieces are cut meanwhile.
  std::optional<CutAhead> airportCut;
  if (airports && DecodingThreadCount(run) > 1) {
    SectionHandler& airport = *run.Handler(HandlerSlot::Airport);
    airport.airportPass = 0;
    std::vector<SubsectionItem> items;
    if (ClaimSubsections(run, airport, items)) airportCut.emplace(run, airport, std::move(items));
  }
  // Then those of the navaid sections of the last pass, which take nothing
  // from the lists: they decode beside the airports (without airports, in
  // their turn).
  Beside vorIlsAfter(run, HandlerSlot::VorIls, 0, false), ndbAfter(run, HandlerSlot::Ndb, 0, false),
      markerAfter(run, HandlerSlot::Marker, 0, false), waypointAfter(run, HandlerSlot::Waypoint, 0, false);
  Beside* const after[] = {&vorIlsAfter, &ndbAfter, &markerAfter, &waypointAfter};
  if (sceneryClaimed)
    DecodeSubsections(run, *scenery, sceneryItems);
  else if (scenery)
    ProcessSubsections(run, *scenery);  // its damaged table reported in its turn
  if (run.Handler(HandlerSlot::Airport)) {
    if (airports) {
      links.Start(run.TaxiwaySignEntries);
      nameList->Finish();
      links.Start(run.NameListEntries);
      summary->Finish();
      newerSummary->Finish();
      links.Start(run.AirportSummaryEntries);
      vorIls->Finish();
      links.Start(run.IlsEntries);
      waypoint->Finish();
      links.Start(run.AirportWaypointEntries);
      ndb->Finish();
      links.Start(run.AirportNdbEntries);
      struct Aside {
        RunState& run;
        ~Aside() { run.LinksAside = nullptr; }
      } aside{run};
      run.LinksAside = &links;
      for (Beside* section : after) section->Start();
      if (airportCut)
        airportCut->Decode();
      else
        Process(run, HandlerSlot::Airport, 0);
      WaitForLinkedLists(run);
    } else {
      WriteMessage(run, 20);
    }
  }
  for (Beside* section : after) section->Finish();
  Process(run, HandlerSlot::Boundary, 0);
  Process(run, HandlerSlot::Geopol, 0);
  Process(run, HandlerSlot::ModelData, 0);
  Process(run, HandlerSlot::Exclusion, 0);
}

bool ClaimSubsections(RunState& run, SectionHandler& handler, std::vector<SubsectionItem>& items) {
  const ByteView& file = handler.fileBase;
  uint32_t count = handler.sectionEntry.u32(SectionEntry::kSubsectionCount);
  uint32_t tableOffset = handler.sectionEntry.u32(SectionEntry::kSubsectionTable);
  uint32_t type = handler.SectionType();
  if (type == 0x20 || type == 0x23) return false;  // the two-level form
  auto table = file.sub(tableOffset, size_t{count} * kSubsectionEntrySize);
  if (!table) return false;
  handler.subsectionTable = *table;
  // Data that an entry of this pass decoded before are not decoded again.
  SpanSet& decoded = run.DecodedData[handler.airportPass ? 1 : 0];
  // The claims are made in table order first; the decoding then meets each
  // entry's report or data in that order.
  items.assign(count, SubsectionItem{});
  for (uint32_t i = 0; i < count; ++i) {
    ByteView entry = *table->sub(size_t{i} * kSubsectionEntrySize, kSubsectionEntrySize);
    uint32_t offset = entry.u32(SubsectionEntry::kDataOffset);
    uint32_t size = entry.u32(SubsectionEntry::kDataSize);
    SubsectionItem& item = items[i];
    if (!file.has(offset, size) || !decoded.Claim(offset, size)) {
      item.damaged = true;
      item.entryOffset = entry.fileOffset();
      continue;
    }
    item.id = entry.u32(SubsectionEntry::kId);
    item.count = entry.u32(SubsectionEntry::kRecordCount);
    item.offset = offset;
    item.size = size;
    item.to = size;
  }
  return true;
}

void ProcessSubsections(RunState& run, SectionHandler& handler) {
  std::vector<SubsectionItem> items;
  if (ClaimSubsections(run, handler, items)) {
    DecodeSubsections(run, handler, items);
    return;
  }
  const ByteView& file = handler.fileBase;
  uint32_t count = handler.sectionEntry.u32(SectionEntry::kSubsectionCount);
  uint32_t tableOffset = handler.sectionEntry.u32(SectionEntry::kSubsectionTable);
  auto table = file.sub(tableOffset, size_t{count} * kSubsectionEntrySize);
  if (!table) {
    ReportDamage(run, "subsection table", tableOffset);
    return;
  }
  // Only the two-level form is left: ClaimSubsections takes every section
  // of the single-level form whose table lies in the file.
  handler.subsectionTable = *table;

  // Data that an entry of this pass decoded before are not decoded again.
  size_t pass = handler.airportPass ? 1 : 0;
  SpanSet& decoded = run.DecodedData[pass];

  // Two-level form: the blocks follow the subsection table directly.
  ByteView blocks = file.tail(size_t{tableOffset} + size_t{count} * kSubsectionEntrySize);
  std::optional<VisitedIndices> visited;  // the blocks handed on, by index

  for (uint32_t i = 0; i < count; ++i) {
    ByteView entry = *table->sub(size_t{i} * kSubsectionEntrySize, kSubsectionEntrySize);
    uint32_t blockCount = entry.u32(SubsectionEntry::kRecordCount);
    uint32_t first = entry.u32(SubsectionEntry::kDataOffset);
    if (!blocks.has(size_t{first} * kSubsectionBlockSize, size_t{blockCount} * kSubsectionBlockSize)) {
      ReportDamage(run, "subsection block list", entry.fileOffset());
      continue;
    }
    // A block listed under several entries (an airspace over several cells)
    // is handed on once; its data once in the pass, whichever entry lists it.
    if (!visited) visited.emplace(blocks.size() / kSubsectionBlockSize);
    visited->VisitRun(first, blockCount, [&](size_t index) {
      ByteView block = *blocks.sub(index * kSubsectionBlockSize, kSubsectionBlockSize);
      uint32_t offset = block.u32(SubsectionBlock::kOffset);
      uint32_t size = block.u32(SubsectionBlock::kSize);
      SpanSet::Result claim = file.has(offset, size) ? decoded.Take(offset, size) : SpanSet::Result::kOverlap;
      if (claim == SpanSet::Result::kSame) return;
      if (claim == SpanSet::Result::kOverlap) {
        ReportDamage(run, "subsection block", block.fileOffset());
        return;
      }
      handler.DisassembleSubsection(0, 0, offset, size);
    });
  }
}

}  // namespace tarnwick
