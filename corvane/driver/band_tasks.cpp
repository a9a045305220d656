#include "corvane/driver/band_tasks.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "corvane/decoders/airports.h"
#include "corvane/driver/file_walk.h"
#include "corvane/driver/output.h"
#include "corvane/driver/run_state.h"

namespace corvane {

namespace {

// Steps a task holds at most, so that a walk of many empty bands keeps few
// steps waiting.
constexpr size_t kMostTaskSteps = 4096;

// Workers at most beside which the main thread decodes tasks into memory
// while it waits.
constexpr unsigned kMostWorkersHelped = 3;

// Airport tasks that may wait to be written, for each worker.
constexpr size_t kAirportTasksPerWorker = 2;

// Other tasks that may wait to be written at most, whatever the workers:
// their text is larger, and the writer bounds their pace, so that more of
// them under way hold more memory and take longer (measured with eight
// workers: the 400 MB scenery run 0.57 s against 0.62 s).
constexpr size_t kMostOtherTasksAhead = 6;

// Bands whose decoders only read the input, the object names and the frozen
// gathered lists, and write XML, damage reports, gathered records and takes
// from the lists.
bool DecodedOnWorker(uint32_t type) {
  switch (type) {
    case kAirports:
    case kVorsDmesIlss:
    case kNdbs:
    case kMarkers:
    case kWaypoints:
    case kSceneryObjects:
    case kExclusions: return true;
    default: return false;
  }
}

size_t InputBytes(const WalkStep& step) {
  switch (step.kind) {
    case WalkStep::kBand: return step.values[4] - step.values[3];
    case WalkStep::kShapeRecord: return step.values[1];
    default: return 0;
  }
}

struct Task {
  enum Status { kWaiting, kOnWorker, kOnMain, kDone };
  std::vector<WalkStep> steps;
  size_t inputBytes = 0;
  bool mainOnly = false;
  bool airports = false;  // holds airport bands
  Status status = kWaiting;
  // What a worker's decoding left for the main thread.
  std::vector<ExpandedBlock> output;
  std::vector<std::pair<const char*, size_t>> damage;
  GatheredLists gathered;
  TakenPositions taken;  // from the frozen lists
  std::exception_ptr error;
};

void AppendAll(GatheredList& to, const GatheredList& from) {
  for (size_t i = 0; i < from.size(); ++i) AppendGathered(to, from[i].first, from[i].second);
}

// The input of a task, and the slice size of a large band, for airport bands
// or others.
size_t TaskBytes(const RunState& run, bool airports) {
  if (run.DecodingTaskBytes) return run.DecodingTaskBytes;
  return airports ? kAirportTaskInputBytes : kTaskInputBytes;
}

}  // namespace

unsigned DecodingThreadCount(const RunState& run) {
  if (run.DecodingThreads) return run.DecodingThreads;
  if (const char* text = std::getenv("CORVANE_THREADS"); text && *text) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (*end == '\0' && n >= 1 && n <= 64) return static_cast<unsigned>(n);
  }
  unsigned hardware = std::max(std::thread::hardware_concurrency(), 2u);
  return std::min(hardware - 1, kMostWorkers) + 1;
}

struct WalkTasks::State {
  RunState& run;
  unsigned workerCount = 0;  // threads besides the main one
  std::unique_ptr<Task> open;
  size_t closed = 0;  // tasks handed on so far
  bool reachedAirports = false;
  // The lists that no later band adds to are indexed aside while the walk
  // goes on (see Early), each once the tasks that may add to it are written.
  struct Early {
    uint32_t fillingType;  // the bands that add to the list
    void (*index)(RunState& run, unsigned threads);
    size_t writtenBefore = SIZE_MAX;  // the tasks to write first, once known
    bool started = false;
    std::future<void> done;  // empty when the system gave no thread: indexed here
  };
  Early early[2] = {{kSceneryObjects, [](RunState& run, unsigned) { PlaceTaxiwaySigns(run); }, SIZE_MAX, false, {}},
                    {kWaypoints, IndexTerminalWaypoints, SIZE_MAX, false, {}}};
  // From the first airport band on, the gathered lists are frozen and the
  // airports of every task, wherever decoded, take through a GatheredTakes.
  // These are the takes of the tasks written so far: a task decoded on the
  // main thread marks its own here, a worker's are checked against them.
  // `frozen` is set under the mutex, since the workers read it (Ahead), and
  // cleared once they have stopped.
  bool frozen = false;
  GatheredTakes taken;
  // The blocks that the workers capture their output in.
  std::shared_ptr<BlockPool> blocks = MakeBlockPool();

  // Shared with the workers, under the mutex. `queue` holds the tasks from
  // `nextEmit` on; a worker takes the next task from `nextClaim` that lies
  // at most Ahead() tasks past nextEmit.
  std::mutex mutex;
  std::condition_variable claimable;  // the workers wait here for a task
  std::condition_variable decoded;    // the main thread waits here for `awaited`
  unsigned idle = 0;                  // workers waiting for a task
  const Task* awaited = nullptr;
  std::deque<std::unique_ptr<Task>> queue;
  size_t nextEmit = 0;
  size_t nextClaim = 0;
  bool stopping = false;
  std::vector<std::thread> workers;

  explicit State(RunState& run) : run(run) {}

  void StartWorkers() {
    unsigned threads = DecodingThreadCount(run);
    if (threads <= 1) return;
    workers.reserve(threads - 1);
    // A thread that the system refuses is done without: the main thread
    // decodes what no worker takes.
    try {
      while (workers.size() < threads - 1) workers.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    }
    // With few workers the main thread decodes tasks too (ClaimForMain).
    if (workers.size() <= kMostWorkersHelped) helping = std::make_unique<Decoder>(run, blocks);
    {
      std::lock_guard<std::mutex> lock(mutex);
      workerCount = static_cast<unsigned>(workers.size());
    }
    claimable.notify_all();
  }

  void StopWorkers() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    claimable.notify_all();
    for (std::thread& worker : workers) worker.join();
    workers.clear();
  }

  // What a thread needs to decode tasks into memory: a run of its own, and
  // what its airports take from the frozen lists, one task at a time.
  struct Decoder {
    RunState local;
    GatheredTakes own;
    bool ownSized = false;
    Decoder(RunState& run, const std::shared_ptr<BlockPool>& blocks) {
      local.Main = &run;
      local.File = run.File;
      local.Settings = run.Settings;
      local.Output.blockPool = blocks;
    }
  };
  // The main thread's, for the tasks it decodes while it waits for a worker.
  std::unique_ptr<Decoder> helping;

  // Decodes the task into memory: its output, damage reports, gathered
  // records and takes are kept in it.
  void DecodeKept(Decoder& decoder, Task& task) {
    RunState& local = decoder.local;
    try {
      if (task.airports) {
        // Airport tasks come only once the lists are frozen and the name
        // tables shared (ReachAirports), so both are only read here.
        if (!decoder.ownSized) decoder.own.Reset(run.Lists);
        decoder.ownSized = true;
        local.FrozenLists = &run.Lists;
        local.Takes = &decoder.own;
      }
      local.DeferredDamage = &task.damage;
      local.Lists = GatheredLists{};
      StartCapture(local.Output);
      RunWalkSteps(local, task.steps.data(), task.steps.size());
      task.output = TakeCaptured(local.Output);
      task.gathered = std::move(local.Lists);
    } catch (...) {
      task.error = std::current_exception();
    }
    if (local.Takes) task.taken = TakenPositions(decoder.own);
    local.Takes = nullptr;
    local.FrozenLists = nullptr;
    local.DeferredDamage = nullptr;
  }

  // A worker: takes waiting tasks in order and decodes each into memory.
  void Work() {
    Decoder decoder(run, blocks);
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      ++idle;
      claimable.wait(lock, [this] { return stopping || Claimable(); });
      --idle;
      if (stopping) return;
      Task* task = ClaimNext();
      if (!task) continue;
      // One waiting worker is woken per task that can be taken, by the one
      // woken before it: a wake-up costs more than a small task on some
      // machines, and a worker woken for nothing costs one as well.
      DecodeClaimed(decoder, *task, lock, true);
      if (awaited == task) decoded.notify_one();
    }
  }

  // Decodes a claimed task into memory, the lock released meanwhile, and
  // marks it done; with `wakeAnother`, a waiting worker is woken first when
  // another task can be claimed. Under the mutex.
  void DecodeClaimed(Decoder& decoder, Task& task, std::unique_lock<std::mutex>& lock, bool wakeAnother) {
    bool more = wakeAnother && idle > 0 && Claimable();
    lock.unlock();
    if (more) claimable.notify_one();
    DecodeKept(decoder, task);
    lock.lock();
    task.status = Task::kDone;
  }

  // Whether the task at nextClaim may be decoded into memory: one that is
  // queued, at most Ahead() tasks past the next to be written, so that
  // the main thread has one to decode while the workers hold the others.
  // Under the mutex.
  bool Claimable() {
    nextClaim = std::max(nextClaim, nextEmit);
    return nextClaim < nextEmit + queue.size() && nextClaim <= nextEmit + Ahead();
  }

  // Tasks queued at most beyond the next to be written: airport tasks are
  // small and uneven, so that more of them keep the workers busy.
  size_t Ahead() const {
    return frozen ? kAirportTasksPerWorker * workerCount : std::min<size_t>(workerCount, kMostOtherTasksAhead);
  }

  // Claims the next claimable task that may be decoded into memory, passing
  // over those the main thread took or keeps; none when no task is left to
  // claim. Under the mutex.
  Task* ClaimNext() {
    while (Claimable()) {
      Task& task = *queue[nextClaim - nextEmit];
      ++nextClaim;
      if (task.status == Task::kWaiting && !task.mainOnly) {
        task.status = Task::kOnWorker;
        return &task;
      }
    }
    return nullptr;
  }

  // The next task that the main thread may decode into memory while it
  // waits for the oldest, with few workers: with more, the main thread
  // keeps them busier by writing and walking on (measured). Under the mutex.
  Task* ClaimForMain() { return workerCount <= kMostWorkersHelped ? ClaimNext() : nullptr; }

  // Wakes a waiting worker when a task has become claimable. Under the mutex.
  void WakeOne() {
    if (idle > 0 && Claimable()) claimable.notify_one();
  }

  // Before the first airport band, every task before it is written, so
  // that all gathered records are in the run's lists and every name list is
  // read into the run's tables, on this thread, with its damage reported
  // where one thread reports it; then the lists are frozen and the name
  // tables made ready to be read side by side. The walk takes the types in
  // descending order: no band after the airports gathers anything or reads
  // a name list. The first airport task is handed on after this.
  void ReachAirports() {
    if (reachedAirports) return;
    reachedAirports = true;
    Close();
    EmitAll();
    ShareNameTables(run);
    WaitForEarlyIndexes();
    FreezeGatheredLists(run, workerCount + 1);
    taken.Reset(run.Lists, false);
    run.FrozenLists = &run.Lists;
    run.Takes = &taken;
    std::lock_guard<std::mutex> lock(mutex);
    frozen = true;
  }

  // After the last task: the lists take what the airports took, as if they
  // had taken from them directly.
  void Thaw() {
    if (!frozen) return;
    run.FrozenLists = nullptr;
    run.Takes = nullptr;
    frozen = false;
    ThawGatheredLists(run, taken, workerCount + 1);
  }

  void EmitAll() {
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (queue.empty()) break;
      }
      EmitNext();
    }
  }

  bool OnWorker(const WalkStep& step) { return step.kind != WalkStep::kBand || DecodedOnWorker(step.type); }

  // Whether a worker's airports took an entry that a task written before
  // took too: its result is then not what one thread would have written. A
  // sign that it took but did not write changed nothing: the signs it took
  // after are those one thread takes, and the sign itself is taken already.
  bool Conflicts(const Task& task) const {
    return taken.Ils.Any(task.taken.Ils) || taken.TerminalWaypoints.Any(task.taken.TerminalWaypoints) ||
           taken.TaxiwaySigns.Taken.Any(task.taken.WrittenSigns);
  }

  // Marks in `taken` what a worker's task took, once its result is written.
  void Commit(const Task& task) {
    for (uint32_t last : task.taken.Ils) taken.Ils.Mark(last);
    for (uint32_t last : task.taken.TerminalWaypoints) taken.TerminalWaypoints.Mark(last);
    for (uint32_t sign : task.taken.TaxiwaySigns) taken.TaxiwaySigns.Taken.Mark(sign);
  }

  void Add(const WalkStep& step) {
    NoteType(step);
    size_t bytes = InputBytes(step);
    size_t largest = step.kind == WalkStep::kBand ? kLargestWorkerInput : kLargestRecordOnWorker;
    bool mainOnly = !OnWorker(step) || bytes > largest;
    bool full = open && (open->inputBytes >= TaskBytes(run, open->airports) || open->steps.size() >= kMostTaskSteps);
    if (mainOnly || full) Close();
    if (!open) open = std::make_unique<Task>();
    open->steps.push_back(step);
    open->inputBytes += bytes;
    if (step.kind == WalkStep::kBand && step.type == kAirports) open->airports = true;
    if (mainOnly) {
      open->mainOnly = true;
      Close();
    }
  }

  // The walk takes the types in descending order: once a step of a lower
  // type comes, no band adds to the lists of the higher ones any more.
  void NoteType(const WalkStep& step) {
    uint32_t type;
    if (step.kind == WalkStep::kBand)
      type = step.type;
    else if (step.kind == WalkStep::kObjectTypeComment)
      type = step.values[0];
    else
      return;
    for (Early& list : early)
      if (type < list.fillingType && list.writtenBefore == SIZE_MAX) list.writtenBefore = closed + (open ? 1 : 0);
  }

  // Starts indexing aside each list whose tasks are written, with workers
  // beside this thread (else the freeze indexes it). Not under the mutex:
  // only this thread changes nextEmit.
  void StartEarlyIndexes() {
    if (workerCount == 0 || frozen) return;
    for (Early& list : early) {
      if (list.started || list.writtenBefore == SIZE_MAX || nextEmit < list.writtenBefore) continue;
      const unsigned threads = std::max(1u, workerCount / 2);
      list.started = true;
      list.done = StartAside([this, &list, threads] { list.index(run, threads); });
    }
  }

  // Waits for the lists indexed aside; an exception of one (out of memory)
  // comes out here.
  void WaitForEarlyIndexes() {
    for (Early& list : early)
      if (list.done.valid()) list.done.get();
  }

  void Close() {
    if (!open) return;
    {
      std::lock_guard<std::mutex> lock(mutex);
      queue.push_back(std::move(open));
      WakeOne();
    }
    if (++closed == 2) StartWorkers();
    // The tasks that no worker may take yet are written first; so is every
    // task already decoded.
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex);
      if (queue.empty()) break;
      bool ready = queue.front()->status == Task::kDone;
      if (!ready && queue.size() <= Ahead()) break;
      lock.unlock();
      EmitNext();
    }
  }

  // Writes the oldest task: its kept results when a worker decoded it, else
  // decoded here straight into the file.
  void EmitNext() {
    std::unique_lock<std::mutex> lock(mutex);
    Task& task = *queue.front();
    bool here = task.status == Task::kWaiting;
    if (here) task.status = Task::kOnMain;
    lock.unlock();
    if (here) {
      RunWalkSteps(run, task.steps.data(), task.steps.size());
    } else {
      lock.lock();
      // Rather than wait, this thread decodes a later task into memory, as
      // a worker would: with one worker, the two then share the work. Only
      // this thread makes tasks claimable, so once none is, it waits.
      while (task.status != Task::kDone) {
        Task* later = ClaimForMain();
        if (!later) {
          awaited = &task;
          decoded.wait(lock, [&task] { return task.status == Task::kDone; });
          awaited = nullptr;
          break;
        }
        DecodeClaimed(*helping, *later, lock, false);
      }
      lock.unlock();
      if (!task.error && Conflicts(task)) {
        // Decoded again here against the takes of the tasks before it; what
        // the worker left is dropped.
        task.output.clear();
        task.damage.clear();
        RunWalkSteps(run, task.steps.data(), task.steps.size());
      } else {
        for (const auto& [what, offset] : task.damage) ReportDamage(run, what, offset);
        AppendAll(run.Lists.IlsList, task.gathered.IlsList);
        AppendAll(run.Lists.TerminalWaypointList, task.gathered.TerminalWaypointList);
        AppendAll(run.Lists.TaxiwaySignList, task.gathered.TaxiwaySignList);
        Commit(task);
        WriteBlocks(run, task.output);
        if (task.error) std::rethrow_exception(task.error);
      }
    }
    lock.lock();
    queue.pop_front();
    ++nextEmit;
    WakeOne();
    lock.unlock();
    StartEarlyIndexes();
  }
};

WalkTasks::WalkTasks(RunState& run) : state_(std::make_unique<State>(run)) {}

WalkTasks::~WalkTasks() {
  state_->StopWorkers();
  // A walk ended early leaves no pointer to its takes behind.
  state_->run.FrozenLists = nullptr;
  state_->run.Takes = nullptr;
}

void WalkTasks::Add(const WalkStep& step) {
  State& s = *state_;
  if (step.kind == WalkStep::kBand && step.type == kAirports) s.ReachAirports();
  size_t length = step.values[2];
  size_t taskBytes = TaskBytes(s.run, step.kind == WalkStep::kBand && step.type == kAirports);
  if (!s.OnWorker(step) || step.kind != WalkStep::kBand || length <= taskBytes || length > kLargestWorkerInput) {
    s.Add(step);
    return;
  }
  size_t slice = std::max(taskBytes, (length + kMostSlices - 1) / kMostSlices);
  for (size_t from = 0; from < length; from += slice) {
    WalkStep part = step;
    part.values[3] = static_cast<uint32_t>(from);
    part.values[4] = static_cast<uint32_t>(std::min(length, from + slice));
    s.Add(part);
  }
}

void WalkTasks::Finish() {
  State& s = *state_;
  s.Close();
  s.EmitAll();
  s.StopWorkers();
  s.Thaw();
}

}  // namespace corvane
