// Everything one Tarnwick run keeps: the input image, the XML output, the
// -fs9 switch, the six association lists and the handler slots. main creates
// one; a test or the fuzz target creates a fresh one for each run.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <string>
#include <utility>
#include <vector>

#include "tarnwick/driver/association_lists.h"
#include "tarnwick/driver/byte_view.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/span_set.h"
#include "tarnwick/driver/xml_out.h"

namespace tarnwick {

class ListLinks;

class SectionHandler;

// The handler slots, one per section type that has a handler.
enum class HandlerSlot {
  Airport,
  VorIls,
  Ndb,
  Marker,
  Boundary,
  Waypoint,
  Geopol,
  SceneryObject,
  NameList,
  ModelData,
  AirportSummary,
  NewerAirportSummary,  // section 0xAA of current editors and newer compilers
  Exclusion,
  Count
};

// What the sections decoded before the airports keep for them: the six
// association lists and the navaid deletes. A decoding thread's task hands
// what its records queued over in this form too.
struct AirportEntries {
  // The lists keep their records by position in `image`.
  explicit AirportEntries(const ByteView* image)
      : TaxiwaySignEntries(image),
        NameListEntries(image),
        AirportSummaryEntries(image),
        IlsEntries(image),
        AirportWaypointEntries(image),
        AirportNdbEntries(image) {}

  TaxiwaySignList TaxiwaySignEntries;
  KeyedEntryList<NameListEntry> NameListEntries;
  KeyedEntryList<AirportSummaryEntry> AirportSummaryEntries;
  // By airport: a runway end takes the first of its airport's ILS with
  // the ident it names, a newer-format airport all of its own.
  KeyedEntryList<IlsEntry> IlsEntries;
  KeyedEntryList<WaypointEntry> AirportWaypointEntries;
  KeyedEntryList<NdbEntry> AirportNdbEntries;

  // The airports named by delete records (0x00DB) of the VOR/ILS, NDB and
  // waypoint sections: section type and the airport's ident text.
  std::set<std::pair<uint32_t, std::string>> NavaidDeletes;

  // Calls each(i, list of a, the same list of b) for the i-th of the six
  // lists, a and b being AirportEntries.
  static constexpr size_t kListCount = 6;
  template <typename A, typename B, typename Each>
  static void EachList(A& a, B& b, Each each) {
    each(0, a.TaxiwaySignEntries, b.TaxiwaySignEntries);
    each(1, a.NameListEntries, b.NameListEntries);
    each(2, a.AirportSummaryEntries, b.AirportSummaryEntries);
    each(3, a.IlsEntries, b.IlsEntries);
    each(4, a.AirportWaypointEntries, b.AirportWaypointEntries);
    each(5, a.AirportNdbEntries, b.AirportNdbEntries);
  }
};

// The association lists keep their records by position in InputImage.
struct RunState : AirportEntries {
  RunState();
  ~RunState();
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // Console streams; tests point them at memory streams.
  FILE* Stdout = stdout;
  FILE* Stderr = stderr;

  // The input file as read, and the view through which it is read.
  struct InputRelease {
    void operator()(uint8_t* buffer) const;
  };
  std::unique_ptr<uint8_t[], InputRelease> InputBytes;
  // The input file when it is mapped instead of read: the mapping, the open
  // file and its state when it was mapped. The mapping holds the file's
  // bytes only while the file stays in that state.
  struct InputMap {
    const uint8_t* base = nullptr;
    size_t length = 0;
    FILE* file = nullptr;
    struct stat state {};
    ~InputMap();
  };
  InputMap InputMapping;
  ByteView InputImage;

  XmlFile XmlOut;
  bool Fs9Mode = false;

  std::string InputName;   // as typed on the command line
  std::string OutputName;  // the XML file's name as used to open it

  std::array<std::unique_ptr<SectionHandler>, static_cast<size_t>(HandlerSlot::Count)> HandlerSlots;

  // Number of the next MDL file; counts over the whole run.
  int NextModelNumber = 0;

  // Input ranges already decoded, so that entries pointing at shared data
  // decode them once: the data of subsections and blocks, per pass (index:
  // airportPass), and the models.
  std::array<SpanSet, 2> DecodedData;
  SpanSet DecodedModels;

  // Damage already reported (what, file offset), so each is reported once.
  std::set<std::pair<std::string, size_t>> ReportedDamage;

  // Threads that decode subsections of the scenery-object and exclusion
  // sections beside the main one: 0 chooses by the machine, 1 decodes
  // everything on the main thread. The output is the same either way.
  unsigned DecodingThreads = 0;
  // Input handed to a decoding thread at a time, whole subsections; 0: about
  // 256 KB. Tests and the fuzz target make it small to share small files out.
  size_t DecodingPieceBytes = 0;

  // The association lists being linked aside while the airport section
  // cuts its pieces: waited for (WaitForLinkedLists) before the airports
  // touch a list.
  ListLinks* LinksAside = nullptr;

  // Set on the run state of a decoding thread: its console lines and damage
  // reports are kept here, in order, for the main run to give out.
  std::vector<DeferredMessage>* Deferred = nullptr;

  SectionHandler* Handler(HandlerSlot slot) const { return HandlerSlots[static_cast<size_t>(slot)].get(); }
};

}  // namespace tarnwick
