// Decoding the subsections of one section on several threads. Each thread
// decodes subsections or pieces of them into memory of its own; the main
// thread writes their text and console lines and adds the entries they queued
// for the airports in subsection order, so the run gives out exactly what one
// thread decoding them in turn gives. Airports take from the lists frozen;
// what each task took is checked against the tasks before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarnwick {

struct RunState;
class SectionHandler;

// One entry of a subsection table as the walk found it: data to decode, or
// an entry reported as damaged at that point of the walk.
struct SubsectionItem {
  uint32_t id = 0;
  uint32_t count = 0;
  uint32_t offset = 0;
  uint32_t size = 0;
  bool damaged = false;
  size_t entryOffset = 0;  // file offset of the damaged entry
  // The records decoded: those from offset `from` of the data up to `to`
  // (the whole subsection, or a piece of it).
  uint32_t from = 0;
  uint32_t to = 0;
};

// Decodes the items in order with `handler`: on the threads that
// run.DecodingThreads allows when the handler can be copied for another
// thread and the items make more than one piece of work, else in turn on
// this thread.
void DecodeSubsections(RunState& run, SectionHandler& handler, const std::vector<SubsectionItem>& items);

// The threads a run decodes on, the main one included: the run's
// DecodingThreads when set, else TARNWICK_THREADS when it holds a number
// from 1 to 64, else as many as the processor has, seven at most.
unsigned DecodingThreadCount(const RunState& run);

}  // namespace tarnwick
