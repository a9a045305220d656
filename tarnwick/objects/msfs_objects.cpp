#include "tarnwick/objects/msfs_objects.h"

#include <string_view>

#include "tarnwick/airports/msfs_values.h"
#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/run_state.h"

namespace tarnwick {

bool WriteMsfsWindsock(RunState& run, const ByteView& record) {
  using R = MsfsWindsockRecord;
  if (record.size() < R::kLength) {
    ReportDamage(run, "windsock record", record.fileOffset());
    return false;
  }
  // The bytes after the sock length (a colour-like word and the text
  // "Windsock") are the same in every file seen and are not written.
  MsfsElement windsock("  ", "Windsock");
  windsock.F32("poleHeight", record.f32(R::kPoleHeight)).F32("sockLength", record.f32(R::kSockLength));
  windsock.WriteEmpty(run.XmlOut);
  return true;
}

bool WriteSimObject(RunState& run, const ByteView& record) {
  using R = SimObjectRecord;
  auto length = record.getU32(R::kTitleLength);
  if (!length) {
    ReportDamage(run, "SimObject record", record.fileOffset());
    return false;
  }
  auto title = record.sub(R::kTitle, *length);
  if (!title) {
    ReportDamage(run, "SimObject title", record.fileOffset() + R::kTitle);
    return false;
  }
  MsfsElement simObject("  ", "SimObject");
  simObject.Text("containerTitle", title->cstr(0)).F32("scale", record.f32(R::kScale));
  simObject.WriteEmpty(run.XmlOut);
  return true;
}

}  // namespace tarnwick
