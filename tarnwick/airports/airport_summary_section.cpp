#include "tarnwick/airports/airport_summary_section.h"


#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/record_walk.h"
#include "tarnwick/driver/run_state.h"

namespace tarnwick {

void AirportSummarySection::DisassembleSubsection(uint32_t, uint32_t, uint32_t offset, uint32_t size) {
  WalkRecords(run, SubsectionData(offset, size), "airport summary record", [&](const ByteView& record) {
    // A record too small for its fuel field ends the walk like a bad size.
    if (record.size() < AirportSummaryRecord::kFixedSize) {
      ReportDamage(run, "airport summary record", record.fileOffset());
      return false;
    }
    if (record.u32(AirportSummaryRecord::kFuelAvailability) == 0) return true;
    run.AirportSummaryEntries.push_back(
        AirportSummaryEntry{DecodeIdent(record.u32(AirportSummaryRecord::kIdent)), record});
    return true;
  });
}

}  // namespace tarnwick
