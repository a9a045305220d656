/*
 * Recognises delete records and notes them in the run as pairs of section type and airport ident,
 * which a later query looks up. Queries have an answer only after the airport pass.
 */
#include "tarnwick/navaids/navaid_delete.h"

#include <string>

#include "tarnwick/codecs/codecs.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

bool TakeNavaidDeleteRecord(RunState& run, uint32_t sectionType, const ByteView& record, bool airportPass) {
  if (record.u16(RecordHeader::kId) != NavaidDeleteRecord::kId) return false;
  // True still tells the caller to skip the record, which its own id test would otherwise reject
  // as illegal.
  if (!airportPass) return true;
  auto ident = record.getU32(NavaidDeleteRecord::kAirportIdent);
  if (!ident) {
    ReportDamage(run, "navaid delete record", record.fileOffset());
    return true;
  }
  run.NavaidDeletes.emplace(sectionType, DecodeIdent(*ident));
  return true;
}

bool HasNavaidDelete(const RunState& run, uint32_t sectionType, std::string_view airportIdent) {
  return run.NavaidDeletes.count({sectionType, std::string(airportIdent)}) != 0;
}

}  // namespace tarnwick
