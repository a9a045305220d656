// Pieces shared by the tests of the records that current airport editors and
// newer compilers write: a run on one KSEA airport whose record is either
// the classic 0x003C record or the 0x00AB record of newer compilers, in
// normal or in -fs9 mode.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fsx_airport_records.h"
#include "tests/support/fsx_newer_records.h"
#include "tests/tarnwick/airport_fixture.h"

namespace fixture::newer {

using airports::AirportRun;

// Which airport record holds the subrecords.
enum class Record { Classic, Newer };

inline const char* RecordName(Record record) { return record == Record::Classic ? "0x003C" : "0x00AB"; }

inline size_t SubrecordsAt(Record record) { return record == Record::Classic ? 0x38 : 0x3C; }

inline Bytes KseaRecord(Record record, const std::vector<Bytes>& subrecords,
                        const AirportFields& fields = airports::Airport(), const NewerHead& head = {}) {
  return record == Record::Classic ? AirportRecordBytes(fields, subrecords)
                                   : NewerAirportRecordBytes(fields, subrecords, head);
}

// A whole run on one KSEA airport record of the given kind.
struct KseaRun {
  KseaRun(Record record, const std::vector<Bytes>& subrecords, bool fs9 = false,
          const AirportFields& fields = airports::Airport(), const NewerHead& head = {})
      : record(record), subs(subrecords), fs9(fs9), run(Parts(record, subrecords, fields, head), fs9) {}

  static AirportFileParts Parts(Record record, const std::vector<Bytes>& subrecords, const AirportFields& fields,
                                const NewerHead& head) {
    AirportFileParts parts;
    parts.airports = {KseaRecord(record, subrecords, fields, head)};
    parts.names = {"KSEA"};
    return parts;
  }

  // The whole XML file with the airport's children; `beforeAirport` stands
  // between the subsection comments and the Airport element.
  std::string Expected(const std::string& children, const std::string& beforeAirport = "") const {
    return run.Xml(airports::kSubsection + beforeAirport + airports::AirportXml(children, "KSEA", fs9));
  }
  // File offset of subrecord `index`.
  size_t Offset(size_t index) const {
    size_t at = run.airportsAt + SubrecordsAt(record);
    for (size_t i = 0; i < index; ++i) at += subs[i].size();
    return at;
  }
  const std::string& Xml() const { return run.result.xml; }
  const std::string& Err() const { return run.result.err; }

  Record record;
  std::vector<Bytes> subs;
  bool fs9;
  AirportRun run;
};

// "<!-- unknown bytes at offset 0x%zX: <hex> -->\n".
inline std::string UnknownBytes(size_t offset, const std::string& hex) {
  char line[64];
  std::snprintf(line, sizeof line, "<!-- unknown bytes at offset 0x%zX: ", offset);
  return line + hex + " -->\n";
}

// Normal-mode output must be well-formed; -fs9 output is exempt.
inline void ExpectWellFormedUnlessFs9(const KseaRun& r) {
  if (!r.fs9) airports::ExpectWellFormed(r.Xml());
}

}  // namespace fixture::newer
