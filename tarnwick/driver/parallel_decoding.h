// Decoding the subsections of one section on several threads. Each thread
// decodes subsections or pieces of them into memory of its own; the main
// thread writes their text and console lines and adds the entries they queued
// for the airports in subsection order, so the run gives out exactly what one
// thread decoding them in turn gives. Airports take from the lists frozen;
// what each task took is checked against the tasks before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <system_error>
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
// from 1 to 64, else as many as the processor has, twelve at most.
unsigned DecodingThreadCount(const RunState& run);

// Association lists linked aside (see ChainedNodes::Link) while the main
// thread decodes the next sections and the airport section cuts its
// pieces: Start(list) once no section adds to the list any more. The lists
// are linked one after another, each on a thread that waits for the one
// before: side by side they were hardly faster and raised the 4x airport
// run's peak by 2 MB (the tables outgrown at once). Wait() also hands what
// the allocator holds freed back to the system. Nothing may touch a started
// list until Wait() has returned; the destructor waits too. With one
// decoding thread (or a small list, or no thread from the system) a list is
// left to be linked by its first look-up.
class ListLinks {
 public:
  explicit ListLinks(const RunState& run) : aside_(DecodingThreadCount(run) > 1) {}
  ~ListLinks() {
    if (last_.valid()) last_.wait();
  }
  ListLinks(const ListLinks&) = delete;
  ListLinks& operator=(const ListLinks&) = delete;

  template <typename List>
  void Start(List& list) {
    if (!aside_ || list.Unlinked() < kLinkedAside) return;
    try {
      std::shared_future<void> before = last_;
      last_ = std::async(std::launch::async, [&list, before] {
                if (before.valid()) before.get();  // an earlier failure ends the rest
                list.Link();
              }).share();
    } catch (const std::system_error&) {
    }
  }
  // Waits for every list started; an exception of one (out of memory)
  // comes out here.
  void Wait();

 private:
  // Lists of fewer nodes to link than this are linked where they are,
  // sooner than a thread would start.
  static constexpr size_t kLinkedAside = 4096;

  bool aside_;
  std::shared_future<void> last_;  // the link of the last list started
};

// A section that only queues entries for the airports, or one that takes
// nothing from them, decoded whole on a thread of its own while the main
// thread decodes the sections before it.
// What it gives (text, console lines, the entries it queued, linked) is
// held until Finish gives it out on the main run in the section's turn,
// exactly as decoding its items there would; lists that hold nothing yet
// take its entries without a copy. A job the system gives no thread for,
// whose handler cannot be copied, or that would hold more than a few MB
// (a damaged section full of warnings) leaves its section to Finish, which
// decodes it there. The items' claims are the caller's, made in turn. The
// handler is copied as it stands when the job is made; a job made with
// `startNow` false starts when Start is called (Finish decodes one never
// started there).
class SectionJob {
 public:
  SectionJob(RunState& main, SectionHandler& handler, std::vector<SubsectionItem> items, bool startNow = true);
  ~SectionJob();
  SectionJob(const SectionJob&) = delete;
  SectionJob& operator=(const SectionJob&) = delete;

  void Start();
  void Finish();

 private:
  struct State;
  void Decode();

  RunState& main_;
  SectionHandler& handler_;
  std::vector<SubsectionItem> items_;
  std::unique_ptr<State> state_;
};

// The items of a section whose claims are made, cut into the pieces and
// tasks of DecodeSubsections on a thread of their own while the sections
// before it decode (the airports', whose walk of every record header was a
// long wait between the lists and the first airport). Decode then decodes
// them as DecodeSubsections would; without a thread from the system the cut
// is made there.
class CutAhead {
 public:
  CutAhead(RunState& run, SectionHandler& handler, std::vector<SubsectionItem> items);
  ~CutAhead();
  CutAhead(const CutAhead&) = delete;
  CutAhead& operator=(const CutAhead&) = delete;

  void Decode();

  struct Cut;  // the pieces and tasks

 private:
  RunState& run_;
  SectionHandler& handler_;
  std::vector<SubsectionItem> items_;
  bool parallel_;
  std::future<std::unique_ptr<Cut>> cut_;
};

// Waits for the lists linked aside for the airports, if any are (see
// RunState::LinksAside), before the airport section first touches them.
void WaitForLinkedLists(RunState& run);

}  // namespace tarnwick
