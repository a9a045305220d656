#include "tarnwick/airports/aprons_fences.h"

#include "tarnwick/airports/airport_section.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/xml_out.h"

namespace tarnwick {

void AirportSection::CloseAprons() {
  if (!apronsOpen) return;
  WriteText(run.XmlOut, "  </Aprons>\n\n");
  apronsOpen = false;
}

// Not written yet.
void WriteApronVertices(AirportSection&, const ByteView&) {}
void WriteApron(AirportSection&, const ByteView&) {}
void WriteApronEdgeLights(RunState&, const ByteView&) {}
void WriteBlastFence(RunState&, const ByteView&) {}
void WriteBoundaryFence(RunState&, const ByteView&) {}
void WriteJetway(RunState&, const ByteView&) {}
uint32_t WriteTowerObject(AirportSection&, const ByteView& rest) { return rest.u16(2) >= 6 ? rest.u16(2) : 0; }

}  // namespace tarnwick
