// The steps of the file walk, decoded by tasks in file order. The walk itself
// (the directory, the claims of tables, bands and shape records) stays on the
// main thread and in order; what it hands on is grouped into tasks of about
// kTaskInputBytes of input. A task whose bands only read the input and write
// XML runs on a worker thread into memory: its output, its damage reports and
// the records it gathers are kept, and the main thread writes, reports and
// appends them when the task's turn comes, so the run gives exactly the bytes
// and messages of a walk on one thread. Airports take entries of the lists
// gathered before them; from the first airport band on, the lists are
// frozen, and each task's airports take from them through takes of their
// own, which the main thread checks against those of the tasks written
// before: a task that took an entry taken already is decoded again on the
// main thread. The name list and the models stay on the main thread, which
// also runs the next task itself, straight into the file, when no worker has
// taken it; every name list is read before the first airport task, and the
// airports on every thread read the run's name tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace corvane {

struct RunState;

// One thing the walk does, in file order.
struct WalkStep {
  enum Kind : uint8_t {
    kObjectTypeComment,  // values: type, table offset, group count, unknown1, table size
    kLatInfoComment,     // values: band, offset, length, count
    kDamage,             // what, offset
    kBand,               // type; values: count, offset, length, and the slice written: from, to
    kShapeRecord,        // type (boundary or geopol); values: record offset, record size
  };
  Kind kind = kDamage;
  uint32_t type = 0;
  uint32_t values[5] = {};
  const char* what = nullptr;
  size_t offset = 0;
};

// Input bytes a task gathers before it is handed on; a larger band that a
// worker may decode is cut into slices of this size, so that the output a
// task holds stays small (each slice's walk passes over the records before
// it, so a band has at most kMostSlices).
inline constexpr size_t kTaskInputBytes = 128 << 10;
// The same for airport bands, whose text is several times their input: the
// text that workers hold until it is written, and what the allocator keeps
// of it, stays small, and a slow task holds up little behind it (12 KB ran
// the 4x airport bench a little faster than 24 KB, at 5 MB less). The
// largest band on a worker is the same.
inline constexpr size_t kAirportTaskInputBytes = 12 << 10;
inline constexpr size_t kMostSlices = 64;
// A band larger than this, or a boundary or geopol record larger than
// kLargestRecordOnWorker, is decoded on the main thread, straight into the
// file, so that its output is never held in memory whole.
inline constexpr size_t kLargestWorkerInput = kMostSlices * kTaskInputBytes;
inline constexpr size_t kLargestRecordOnWorker = 512 << 10;
// Worker threads at most, whatever the processor has.
inline constexpr unsigned kMostWorkers = 11;

// The threads that decode bands, the main thread included: run.DecodingThreads,
// else CORVANE_THREADS when it holds a number from 1 to 64, else one more
// than min(processor threads - 1, kMostWorkers).
unsigned DecodingThreadCount(const RunState& run);

// The tasks of one walk. The worker threads start with the second task;
// every thread is joined when the object goes, also when an exception (out
// of memory) ends the walk early.
class WalkTasks {
 public:
  explicit WalkTasks(RunState& run);
  ~WalkTasks();
  WalkTasks(const WalkTasks&) = delete;
  WalkTasks& operator=(const WalkTasks&) = delete;

  // Hands the step on; earlier tasks may be written meanwhile.
  void Add(const WalkStep& step);
  // Decodes and writes every step handed on. An exception of a worker
  // (out of memory) is thrown here, when its task's turn comes.
  void Finish();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace corvane
