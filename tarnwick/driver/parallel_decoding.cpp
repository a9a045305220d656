#include "tarnwick/driver/parallel_decoding.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "tarnwick/driver/messages.h"
#include "tarnwick/driver/platform.h"
#include "tarnwick/driver/run_state.h"
#include "tarnwick/driver/section_directory.h"

namespace tarnwick {

namespace {

// Consecutive subsections are decoded together up to this much input, so
// that small ones do not pay a hand-over each.
constexpr size_t kTaskBytes = 256 << 10;
// Airports give some five to ten times their input in text: their tasks
// are smaller, so that the text each thread holds is small and one slow task
// holds up little of the text behind it (16 KB tasks ran the 4x airport
// bench 8 % faster than 32 KB ones, at less memory).
constexpr size_t kListTaskBytes = 16 << 10;
// Decoding threads run ahead of the writing at most this much input, which
// bounds the text held in memory. A larger task is decoded on the main
// thread, straight into the file.
constexpr size_t kAheadBytes = 4 << 20;
// Nor do they start a task while decoded tasks waiting to be written hold
// this much text for each byte of a task's input (some 6 to 11 bytes of
// text come of it), or at least kLeastHeldText: several tasks' worth, so
// that one slow task (a large airport) does not leave the threads waiting.
constexpr size_t kHeldTextPerTaskByte = 64;
constexpr size_t kLeastHeldText = 1 << 20;
// Threads beyond this many do not pay: the system writes are the limit
// (measured on 15 processors: 14 threads were no faster than 12).
constexpr unsigned kMostThreads = 12;
// Decoding threads at most beside which the main thread decodes later tasks
// into memory while it waits for one; with more, it keeps them busier by
// writing on (measured).
constexpr unsigned kMostThreadsHelped = 3;

// The data offset of the subsection that a piece ended last: its later
// pieces are not decoded.
using EndedSubsection = std::optional<uint32_t>;

bool ContinuesEnded(const SubsectionItem& item, const EndedSubsection& ended) {
  return !item.damaged && item.from > 0 && ended == item.offset;
}

void DecodeItems(RunState& run, SectionHandler& handler, const SubsectionItem* first, const SubsectionItem* last,
                 EndedSubsection& ended) {
  for (const SubsectionItem* item = first; item != last; ++item) {
    if (item->damaged)
      ReportDamage(run, "subsection", item->entryOffset);
    else if (!ContinuesEnded(*item, ended) &&
             !handler.DisassemblePiece(item->id, item->count, item->offset, item->size, item->from, item->to))
      ended = item->offset;
  }
}

// The main run's lists frozen while threads take from them; thawed, they
// take out for good what was taken. Freezing links what the lists were not
// linked aside for (see ListLinks).
class FrozenLists {
 public:
  explicit FrozenLists(RunState& run) : run_(run) {
    AirportEntries::EachList(run_, run_, [](size_t, auto& list, auto&) { list.Freeze(&list); });
  }
  // A list that many were taken from is thawed on a thread of its own: the
  // lists freeing their taken nodes one after another held up the sections
  // after the airports (5 ms of the 4x airport bench).
  ~FrozenLists() {
    std::vector<std::thread> threads;
    AirportEntries::EachList(run_, run_, [&](size_t, auto& list, auto&) {
      if (list.Taken().size() >= kThawedAside) {
        try {
          threads.emplace_back([&list] { list.Thaw(); });
          return;
        } catch (const std::system_error&) {
        }
      }
      list.Thaw();
    });
    for (std::thread& thread : threads) thread.join();
  }
  FrozenLists(const FrozenLists&) = delete;
  FrozenLists& operator=(const FrozenLists&) = delete;

 private:
  static constexpr size_t kThawedAside = 4096;
  RunState& run_;
};

// A run of consecutive items and, once decoded on a decoding thread, all
// that it gave out.
struct Task {
  enum class State { kWaiting, kDecoding, kDecoded };
  size_t first = 0;
  size_t last = 0;
  State state = State::kWaiting;
  std::vector<XmlFile::Block> text;
  size_t textBytes = 0;
  std::vector<DeferredMessage> messages;
  std::unique_ptr<AirportEntries> gathered;  // what its records queued for the airports
  std::array<TakenNodes::Handed, AirportEntries::kListCount> takes;
  EndedSubsection ended;
  std::exception_ptr failure;
};

// The items with each subsection larger than a piece cut where its handler
// allows, so that a large subsection is shared out too.
std::vector<SubsectionItem> CutIntoPieces(const SectionHandler& handler, const std::vector<SubsectionItem>& items,
                                          size_t pieceBytes) {
  std::vector<SubsectionItem> pieces;
  pieces.reserve(items.size());
  for (const SubsectionItem& item : items) {
    std::vector<uint32_t> starts;
    if (!item.damaged && item.size > pieceBytes) starts = handler.PieceStarts(item.offset, item.size, pieceBytes);
    if (starts.empty()) {
      pieces.push_back(item);
      continue;
    }
    uint32_t from = 0;
    starts.push_back(item.size);
    for (uint32_t to : starts) {
      SubsectionItem piece = item;
      piece.from = from;
      piece.to = to;
      pieces.push_back(piece);
      from = to;
    }
  }
  return pieces;
}

// Groups the items into tasks in their order; inputBefore[t] is the input
// of the tasks before t.
std::vector<Task> MakeTasks(const std::vector<SubsectionItem>& items, size_t taskBytes,
                            std::vector<size_t>& inputBefore) {
  std::vector<Task> tasks;
  inputBefore.assign(1, 0);
  size_t start = 0;
  size_t bytes = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!items[i].damaged) bytes += items[i].to - items[i].from;
    if (bytes >= taskBytes || i + 1 == items.size()) {
      Task task;
      task.first = start;
      task.last = i + 1;
      tasks.push_back(std::move(task));
      inputBefore.push_back(inputBefore.back() + bytes);
      start = i + 1;
      bytes = 0;
    }
  }
  return tasks;
}

// The run state and handler of one decoding thread: the input seen through
// the same image, text captured, messages kept.
struct DecodingRun {
  DecodingRun(RunState& main, const SectionHandler& handler) {
    run.InputImage = main.InputImage;
    run.Fs9Mode = main.Fs9Mode;
    run.InputName = main.InputName;
    run.OutputName = main.OutputName;
    run.Deferred = &messages;
    run.XmlOut.OpenCapture(main.XmlOut.Pool());
    this->handler = handler.CopyFor(run);
    if (this->handler) this->handler->airportPass = handler.airportPass;
    if (handler.TakesFromLists()) {
      AirportEntries::EachList(run, main, [](size_t, auto& list, auto& shared) { list.Freeze(&shared); });
      run.NavaidDeletes = main.NavaidDeletes;
    }
  }
  RunState run;
  std::vector<DeferredMessage> messages;
  std::unique_ptr<SectionHandler> handler;
};

class TaskPool {
 public:
  TaskPool(RunState& run, SectionHandler& handler, const std::vector<SubsectionItem>& items,
           std::vector<Task>& tasks, std::vector<size_t>& inputBefore, unsigned threads, size_t taskBytes)
      : run_(run),
        handler_(handler),
        items_(items),
        tasks_(tasks),
        inputBefore_(inputBefore),
        heldTextLimit_(std::max(kLeastHeldText, kHeldTextPerTaskByte * taskBytes)) {
    for (unsigned i = 0; i < threads; ++i) decoding_.push_back(std::make_unique<DecodingRun>(run, handler));
    if (threads <= kMostThreadsHelped) helping_ = std::make_unique<DecodingRun>(run, handler);
    // A thread the system cannot start leaves its work to the others; the
    // main thread decodes whatever no thread has taken.
    for (auto& decoding : decoding_) {
      try {
        threads_.emplace_back(&TaskPool::DecodeLoop, this, decoding.get());
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  ~TaskPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    claimable_.notify_all();
    for (auto& thread : threads_) thread.join();
  }
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Gives out every task in order: decodes it here when no decoding thread
  // has taken it, else waits for it and writes what it gave.
  void Run() {
    for (size_t t = 0; t < tasks_.size(); ++t) {
      Task& task = tasks_[t];
      const size_t first = task.first, last = task.last;
      size_t heldText = 0;
      bool here = false;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (next_ <= t) {
          next_ = t + 1;
          here = true;
        } else {
          WaitFor(task, lock);
        }
      }
      if (!here) {
        heldText = task.textBytes;
        if (task.failure) std::rethrow_exception(task.failure);
        if (Holds(task)) {
          for (XmlFile::Block& block : task.text) run_.XmlOut.AppendExpanded(std::move(block));
          GiveOutDeferred(run_, task.messages);
          if (task.gathered) {
            AirportEntries::EachList(run_, *task.gathered, [](size_t, auto& list, auto& more) { list.AppendAll(more); });
            run_.NavaidDeletes.insert(task.gathered->NavaidDeletes.begin(), task.gathered->NavaidDeletes.end());
          }
          AirportEntries::EachList(run_, run_, [&](size_t i, auto& list, auto&) { list.Taken().Commit(task.takes[i]); });
          if (task.ended) ended_ = task.ended;
        } else {
          here = true;  // what the thread gave is dropped
        }
        task = Task{};
      }
      if (here) DecodeItems(run_, handler_, items_.data() + first, items_.data() + last, ended_);
      bool wake;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        written_ = t + 1;
        heldText_ -= heldText;
        wake = idle_ > 0 && Claimable();
      }
      if (wake) claimable_.notify_one();
    }
  }

 private:
  // Whether what a decoding thread gave for `task` is what this thread
  // would give now: it took nothing that tasks before it took, the lists
  // still have entries where it found some, and it does not continue a
  // subsection that ended before it.
  bool Holds(const Task& task) {
    if (ContinuesEnded(items_[task.first], ended_)) return false;
    bool holds = true;
    AirportEntries::EachList(run_, run_, [&](size_t i, auto& list, auto&) {
      holds = holds && list.Taken().Fits(task.takes[i], list.size());
    });
    return holds;
  }

  // Waits until a decoding thread has decoded the task; with few threads,
  // decodes later tasks into memory meanwhile, as a decoding thread would:
  // with one thread, the two then share the work. Only this thread makes
  // tasks claimable, so once none is, it waits.
  void WaitFor(const Task& task, std::unique_lock<std::mutex>& lock) {
    while (task.state != Task::State::kDecoded) {
      if (!helping_ || !Claimable()) {
        awaited_ = &task;
        decoded_.wait(lock, [&] { return task.state == Task::State::kDecoded; });
        awaited_ = nullptr;
        return;
      }
      DecodeNext(*helping_, lock, false);
    }
  }

  // Takes the next task and decodes it into memory with `decoding`, the lock
  // released meanwhile; with `wakeAnother`, a waiting thread is woken first
  // when a task after it can be taken too.
  Task& DecodeNext(DecodingRun& decoding, std::unique_lock<std::mutex>& lock, bool wakeAnother) {
    Task& task = tasks_[next_++];
    task.state = Task::State::kDecoding;
    bool more = wakeAnother && idle_ > 0 && Claimable();
    lock.unlock();
    if (more) claimable_.notify_one();
    Decode(decoding, task);
    lock.lock();
    heldText_ += task.textBytes;
    task.state = Task::State::kDecoded;
    return task;
  }

  bool Claimable() const {
    return next_ < tasks_.size() && inputBefore_[next_ + 1] - inputBefore_[written_] <= kAheadBytes &&
           heldText_ < heldTextLimit_;
  }

  void DecodeLoop(DecodingRun* decoding) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ++idle_;
      claimable_.wait(lock, [&] { return stop_ || next_ >= tasks_.size() || Claimable(); });
      --idle_;
      if (stop_ || next_ >= tasks_.size()) return;
      // One waiting thread is woken per task that can be taken, by the one
      // woken before it: a wake-up costs more than a small task on some
      // machines, and a thread woken for nothing costs one as well.
      const Task& task = DecodeNext(*decoding, lock, true);
      if (awaited_ == &task) decoded_.notify_one();
    }
  }

  void Decode(DecodingRun& decoding, Task& task) {
    try {
      DecodeItems(decoding.run, *decoding.handler, items_.data() + task.first, items_.data() + task.last,
                  task.ended);
      task.text = decoding.run.XmlOut.TakeCaptured();
      for (const XmlFile::Block& block : task.text) task.textBytes += block.length;
      task.messages = std::move(decoding.messages);
      decoding.messages.clear();
      if (!handler_.TakesFromLists()) Gather(decoding.run, task);
      if (handler_.TakesFromLists())
        AirportEntries::EachList(decoding.run, decoding.run, [&](size_t i, auto& list, auto&) { task.takes[i] = list.Taken().Hand(); });
    } catch (...) {
      task.failure = std::current_exception();
    }
  }

  // Moves what the task's records queued out of the thread's run.
  static void Gather(RunState& run, Task& task) {
    bool any = !run.NavaidDeletes.empty();
    AirportEntries::EachList(run, run, [&](size_t, auto& list, auto&) { any = any || !list.empty(); });
    if (!any) return;
    AirportEntries& queued = run;
    task.gathered = std::make_unique<AirportEntries>(std::move(queued));
    queued = AirportEntries(&run.InputImage);
  }

  RunState& run_;
  SectionHandler& handler_;
  const std::vector<SubsectionItem>& items_;
  std::vector<Task>& tasks_;
  const std::vector<size_t>& inputBefore_;
  std::vector<std::unique_ptr<DecodingRun>> decoding_;
  std::unique_ptr<DecodingRun> helping_;  // the main thread's, with few decoding threads
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable claimable_;  // the decoding threads wait here for a task
  std::condition_variable decoded_;    // the main thread waits here for awaited_
  unsigned idle_ = 0;                  // decoding threads waiting for a task
  const Task* awaited_ = nullptr;
  size_t next_ = 0;     // the first task not taken
  size_t written_ = 0;  // the first task not given out
  bool stop_ = false;
  EndedSubsection ended_;  // of the main run's decoding and the tasks given out
  size_t heldText_ = 0;    // text of the tasks decoded and not given out
  size_t heldTextLimit_;
};

}  // namespace

// What a section job holds at most before it gives up (see SectionJob).
constexpr size_t kMostJobHeld = 4 << 20;

struct SectionJob::State {
  State(RunState& main, const SectionHandler& handler) : decoding(main, handler) {}
  DecodingRun decoding;
  std::vector<XmlFile::Block> text;
  bool overflowed = false;
  std::exception_ptr failure;
  std::thread thread;
};

SectionJob::SectionJob(RunState& main, SectionHandler& handler, std::vector<SubsectionItem> items, bool startNow)
    : main_(main), handler_(handler), items_(std::move(items)) {
  if (DecodingThreadCount(main_) < 2 || main_.Deferred || handler_.TakesFromLists()) return;
  state_ = std::make_unique<State>(main_, handler_);
  if (!state_->decoding.handler) {
    state_.reset();
    return;
  }
  if (startNow) Start();
}

void SectionJob::Start() {
  if (!state_ || state_->thread.joinable()) return;
  try {
    state_->thread = std::thread(&SectionJob::Decode, this);
  } catch (const std::system_error&) {
    state_.reset();
  }
}

SectionJob::~SectionJob() {
  if (state_ && state_->thread.joinable()) state_->thread.join();
}

void SectionJob::Decode() {
  State& state = *state_;
  RunState& run = state.decoding.run;
  try {
    // In pieces, so that what it holds is looked at as it grows.
    const std::vector<SubsectionItem> pieces = CutIntoPieces(*state.decoding.handler, items_, kTaskBytes);
    EndedSubsection ended;
    size_t held = 0;
    size_t messagesSeen = 0;
    for (const SubsectionItem& piece : pieces) {
      DecodeItems(run, *state.decoding.handler, &piece, &piece + 1, ended);
      for (XmlFile::Block& block : run.XmlOut.TakeCaptured()) {
        held += block.length;
        state.text.push_back(std::move(block));
      }
      const std::vector<DeferredMessage>& messages = state.decoding.messages;
      for (; messagesSeen < messages.size(); ++messagesSeen)
        held += sizeof(DeferredMessage) + messages[messagesSeen].line.size();
      if (held > kMostJobHeld) {
        state.overflowed = true;
        return;
      }
    }
    AirportEntries::EachList(run, run, [](size_t, auto& list, auto&) { list.Link(); });
  } catch (...) {
    state.failure = std::current_exception();
  }
}

void SectionJob::Finish() {
  // A job never started is decoded here too.
  const bool started = state_ && state_->thread.joinable();
  if (started) state_->thread.join();
  if (!started || state_->overflowed) {
    state_.reset();
    DecodeSubsections(main_, handler_, items_);
    return;
  }
  State& state = *state_;
  for (XmlFile::Block& block : state.text) main_.XmlOut.AppendExpanded(std::move(block));
  GiveOutDeferred(main_, state.decoding.messages);
  if (state.failure) std::rethrow_exception(state.failure);
  RunState& run = state.decoding.run;
  AirportEntries::EachList(main_, run, [](size_t, auto& list, auto& theirs) { list.Absorb(theirs); });
  main_.NavaidDeletes.insert(run.NavaidDeletes.begin(), run.NavaidDeletes.end());
  state_.reset();
}

void ListLinks::Wait() {
  std::shared_future<void> last = std::move(last_);
  last_ = {};
  if (last.valid()) last.wait();
  // What the threads freed (the tasks' gathered lists, the tables the lists
  // outgrew) stays with their allocation arenas: it goes back to the system
  // before the airports take their memory (4 MB of the 4x airport bench's
  // peak).
  if (aside_) ReturnFreedMemory();
  if (last.valid()) last.get();
}

void WaitForLinkedLists(RunState& run) {
  if (!run.LinksAside) return;
  ListLinks* links = run.LinksAside;
  run.LinksAside = nullptr;
  links->Wait();
}

unsigned DecodingThreadCount(const RunState& run) {
  if (run.DecodingThreads) return run.DecodingThreads;
  if (const char* text = std::getenv("TARNWICK_THREADS"); text && *text) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (*end == '\0' && n >= 1 && n <= 64) return static_cast<unsigned>(n);
  }
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

namespace {

size_t PieceBytes(const RunState& run, const SectionHandler& handler) {
  return run.DecodingPieceBytes ? run.DecodingPieceBytes : handler.TakesFromLists() ? kListTaskBytes : kTaskBytes;
}

// Whether the items may be decoded on several threads: there are threads,
// console lines are not already held, and the handler can be copied.
bool Parallel(RunState& run, const SectionHandler& handler) {
  return DecodingThreadCount(run) > 1 && !run.Deferred && handler.CopyFor(run) != nullptr;
}

}  // namespace

struct CutAhead::Cut {
  std::vector<SubsectionItem> pieces;
  std::vector<Task> tasks;
  std::vector<size_t> inputBefore;
};

namespace {

// Reads the input only: it may run beside the decoding of other sections.
std::unique_ptr<CutAhead::Cut> CutItems(const SectionHandler& handler, const std::vector<SubsectionItem>& items,
                                        size_t pieceBytes) {
  auto cut = std::make_unique<CutAhead::Cut>();
  cut->pieces = CutIntoPieces(handler, items, pieceBytes);
  cut->tasks = MakeTasks(cut->pieces, pieceBytes, cut->inputBefore);
  return cut;
}

// Decodes the items, with their cut when they may be decoded side by side.
void DecodeCut(RunState& run, SectionHandler& handler, const std::vector<SubsectionItem>& items,
               std::unique_ptr<CutAhead::Cut> cut) {
  // The airports' pieces are cut while the lists are linked aside.
  if (handler.TakesFromLists()) WaitForLinkedLists(run);
  if (!cut || cut->tasks.size() < 2) {
    EndedSubsection ended;
    DecodeItems(run, handler, items.data(), items.data() + items.size(), ended);
    return;
  }
  unsigned helpers = std::min<size_t>(DecodingThreadCount(run) - 1, cut->tasks.size() - 1);
  std::optional<FrozenLists> frozen;
  if (handler.TakesFromLists()) frozen.emplace(run);
  TaskPool pool(run, handler, cut->pieces, cut->tasks, cut->inputBefore, helpers, PieceBytes(run, handler));
  pool.Run();
}

}  // namespace

void DecodeSubsections(RunState& run, SectionHandler& handler, const std::vector<SubsectionItem>& items) {
  std::unique_ptr<CutAhead::Cut> cut;
  if (Parallel(run, handler)) cut = CutItems(handler, items, PieceBytes(run, handler));
  DecodeCut(run, handler, items, std::move(cut));
}

CutAhead::CutAhead(RunState& run, SectionHandler& handler, std::vector<SubsectionItem> items)
    : run_(run), handler_(handler), items_(std::move(items)), parallel_(Parallel(run, handler)) {
  if (!parallel_) return;
  try {
    cut_ = std::async(std::launch::async, CutItems, std::cref(handler_), std::cref(items_), PieceBytes(run, handler));
  } catch (const std::system_error&) {
  }
}

CutAhead::~CutAhead() {
  if (cut_.valid()) cut_.wait();
}

void CutAhead::Decode() {
  std::unique_ptr<Cut> cut;
  if (cut_.valid())
    cut = cut_.get();
  else if (parallel_)
    cut = CutItems(handler_, items_, PieceBytes(run_, handler_));
  DecodeCut(run_, handler_, items_, std::move(cut));
}

}  // namespace tarnwick
