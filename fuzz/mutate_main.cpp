// Runs mutants of real BGL files through the fuzz target's whole run, each in
// a child process with a time limit, and reports every fault: a crash, a
// sanitizer report, a leak, a hang, an XML file that is not well-formed.
//
//   <program>_mutate [--mutants N] [--seed S] [--timeout SECONDS]
//                    [--save DIR] FILE...
//   <program>_mutate --fields FILE...    (lists the structure fields found)
//
// The mutants of a file: its structure fields (found by walking the file's
// tables, see bgl_fields.h) set to 0, to all ones, to their value plus and
// minus one and to the values of the same field in the neighbouring
// structures; cuts at structure boundaries and at random lengths; and byte
// flips, half of them next to structure fields. The file itself runs first,
// once with every switch combination. The first input of each kind of fault
// is saved in DIR (made to choose the same switches when replayed through
// the fuzz entry point), with a report beside it.
//
// One line per fault and a summary line per file go to standard output,
// tab-separated: "FAULT program file mutant switches signature mutation saved"
// and "DONE program file mutants runs faults seconds".
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/bgl_fields.h"
#include "fuzz/fuzz_run.h"

extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

namespace {

constexpr int kLeakExit = 97;

// A mutant is kept as its edits of the file and made only to be run, so the
// runner's memory (which each child's leak check scans) stays small.
struct Mutant {
  std::string what;
  size_t length = SIZE_MAX;                      // cut to this many bytes
  std::vector<std::pair<size_t, uint8_t>> bytes;  // then these bytes changed
};

std::vector<uint8_t> Make(const std::vector<uint8_t>& file, const Mutant& m) {
  std::vector<uint8_t> bytes(file.begin(), file.begin() + std::min(m.length, file.size()));
  for (const auto& [at, value] : m.bytes)
    if (at < bytes.size()) bytes[at] = value;
  return bytes;
}

struct Settings {
  size_t mutants = 1000;
  uint64_t seed = 0;
  unsigned timeoutSeconds = 60;   // wall clock, per run
  unsigned cpuSeconds = 20;       // processor time, per run
  uint64_t outputFactor = 64;     // no file written may grow past this times the input, plus 16 MiB
  std::string saveDir;
  bool listFields = false;
  std::vector<std::string> files;
};

std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

void Store(Mutant& m, size_t off, unsigned width, uint32_t value) {
  for (unsigned i = 0; i < width; ++i) m.bytes.push_back({off + i, static_cast<uint8_t>(value >> (8 * i))});
}

// Every value a structure field is set to, with its name.
std::vector<std::pair<uint32_t, std::string>> ValuesFor(const mutation::Field& f, size_t fileSize) {
  uint32_t all = f.width == 2 ? 0xFFFF : 0xFFFFFFFF;
  std::vector<std::pair<uint32_t, std::string>> values = {{0, "0"}, {all, Hex(all)}};
  if (f.kind != mutation::FieldKind::Type) {
    values.push_back({(f.value - 1) & all, "value - 1"});
    values.push_back({(f.value + 1) & all, "value + 1"});
  }
  if (f.kind == mutation::FieldKind::Count) values.push_back({0x80000000u & all, Hex(0x80000000u & all)});
  if (f.kind == mutation::FieldKind::Offset) values.push_back({static_cast<uint32_t>(fileSize) & all, "file size"});
  for (uint32_t n : f.neighbours) values.push_back({n & all, "neighbour's " + Hex(n)});
  std::vector<std::pair<uint32_t, std::string>> distinct;
  for (const auto& v : values)
    if (v.first != f.value && std::none_of(distinct.begin(), distinct.end(), [&](const auto& d) { return d.first == v.first; }))
      distinct.push_back(v);
  return distinct;
}

std::vector<Mutant> MakeMutants(const std::vector<uint8_t>& file, const mutation::Structure& structure, size_t total,
                                std::mt19937_64& random) {
  std::vector<Mutant> mutants;
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };

  // Structure fields: taken level by level in turn, so that the few header
  // and table fields are all used and the many record fields are sampled.
  // A choice is kept as (field, value index) until it is taken.
  std::map<unsigned, std::vector<std::pair<size_t, size_t>>> byLevel;
  for (size_t i = 0; i < structure.fields.size(); ++i) {
    const auto& f = structure.fields[i];
    size_t values = ValuesFor(f, file.size()).size();
    for (size_t v = 0; v < values; ++v) byLevel[f.level].push_back({i, v});
  }
  size_t fieldBudget = total * 6 / 10;
  for (auto& [level, list] : byLevel) std::shuffle(list.begin(), list.end(), random);
  for (bool added = true; added && mutants.size() < fieldBudget;) {
    added = false;
    for (auto& [level, list] : byLevel) {
      if (list.empty() || mutants.size() >= fieldBudget) continue;
      const auto& f = structure.fields[list.back().first];
      auto [value, name] = ValuesFor(f, file.size())[list.back().second];
      list.pop_back();
      Mutant m;
      m.what = f.what + " at " + Hex(f.offset) + " := " + name + " (" + Hex(value) + ")";
      Store(m, f.offset, f.width, value);
      mutants.push_back(std::move(m));
      added = true;
    }
  }

  // Cuts: inside the header, at structure boundaries and next to them, and
  // at random lengths.
  size_t cutBudget = std::min(total * 15 / 100, file.size());
  std::vector<size_t> lengths = {0, 1, 2, 3, 4, 5, 6, 8, 0x10, 0x13, 0x14, 0x17, 0x18, 0x37, 0x38, 0x39};
  for (size_t b : structure.boundaries)
    for (size_t l : {b - 1, b, b + 1}) lengths.push_back(l);
  std::vector<size_t> cuts;
  std::set<size_t> taken;
  for (size_t l : lengths)
    if (l < file.size() && taken.insert(l).second) cuts.push_back(l);
  std::shuffle(cuts.begin() + std::min<size_t>(cuts.size(), 16), cuts.end(), random);
  while (cuts.size() < cutBudget) cuts.push_back(pick(file.size()));
  cuts.resize(std::min(cuts.size(), cutBudget));
  for (size_t length : cuts) {
    Mutant m;
    m.what = "cut to " + Hex(length) + " bytes";
    m.length = length;
    mutants.push_back(std::move(m));
  }

  // Byte flips fill the rest, half of them next to a structure field.
  while (mutants.size() < total && !file.empty()) {
    Mutant m;
    size_t at = pick(file.size());
    if (!structure.fields.empty() && random() % 2) {
      const auto& f = structure.fields[pick(structure.fields.size())];
      at = std::min(file.size() - 1, f.offset + pick(f.width + 4));
    }
    switch (random() % 4) {
      case 0: {
        auto value = static_cast<uint8_t>(random());
        m.bytes.push_back({at, value});
        m.what = "byte at " + Hex(at) + " := " + Hex(value);
        break;
      }
      case 1: {
        unsigned bit = random() % 8;
        m.bytes.push_back({at, static_cast<uint8_t>(file[at] ^ (1u << bit))});
        m.what = "bit " + std::to_string(bit) + " of the byte at " + Hex(at) + " flipped";
        break;
      }
      case 2: {
        size_t n = 2 + pick(3);
        for (size_t i = 0; i < n && at + i < file.size(); ++i) m.bytes.push_back({at + i, static_cast<uint8_t>(random())});
        m.what = std::to_string(n) + " random bytes at " + Hex(at);
        break;
      }
      default: {
        uint8_t fill = random() % 2 ? 0xFF : 0x00;
        for (size_t i = 0; i < 4 && at + i < file.size(); ++i) m.bytes.push_back({at + i, fill});
        m.what = "4 bytes at " + Hex(at) + " := " + Hex(fill);
        break;
      }
    }
    bool changes = std::any_of(m.bytes.begin(), m.bytes.end(), [&](const auto& b) { return file[b.first] != b.second; });
    if (changes) mutants.push_back(std::move(m));
  }
  return mutants;
}

struct Outcome {
  bool fault = false;
  std::string kind;       // asan-heap-buffer-overflow, ubsan, leak, xml, hang, ...
  std::string place;      // function and source line, or the XML fault
  std::string report;     // the child's standard error
  std::string signature;  // kind and place
};

bool ProjectFrame(const std::string& line) {
  return (line.find("/tarnwick/") != std::string::npos || line.find("/corvane/") != std::string::npos) &&
         line.find("/fuzz/") == std::string::npos && line.find("/tests/") == std::string::npos;
}

// "Function file.cpp:123" of the first stack frame in the programs' code.
std::string FirstProjectFrame(const std::string& report, size_t from) {
  std::istringstream in(report.substr(from));
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(" in ") == std::string::npos || !ProjectFrame(line)) continue;
    size_t in_ = line.find(" in ") + 4;
    std::string rest = line.substr(in_);
    size_t paren = rest.find('(');
    size_t space = rest.rfind(' ');
    std::string function = rest.substr(0, std::min(paren, space));
    std::string where = space == std::string::npos ? "" : rest.substr(space + 1);
    size_t slash = where.rfind('/');
    if (slash != std::string::npos) where = where.substr(slash + 1);
    size_t column = where.find(':', where.find(':') + 1);
    if (column != std::string::npos) where = where.substr(0, column);
    return function + " " + where;
  }
  return "?";
}

Outcome Classify(int status, const std::string& report) {
  Outcome o;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return o;
  o.fault = true;
  o.report = report;
  size_t at;
  if ((at = report.find("XML not well-formed: ")) != std::string::npos) {
    o.kind = "xml";
    std::string message = report.substr(at + 21, report.find('\n', at) - at - 21);
    size_t colon = message.find("): ");
    o.place = colon == std::string::npos ? message : message.substr(colon + 3);
  } else if ((at = report.find("ERROR: LeakSanitizer")) != std::string::npos || WEXITSTATUS(status) == kLeakExit) {
    o.kind = "leak";
    o.place = FirstProjectFrame(report, at == std::string::npos ? 0 : at);
  } else if ((at = report.find("ERROR: AddressSanitizer: ")) != std::string::npos) {
    std::string type = report.substr(at + 25, report.find_first_of(" \n", at + 25) - at - 25);
    o.kind = "asan-" + type;
    o.place = FirstProjectFrame(report, at);
  } else if ((at = report.find(": runtime error: ")) != std::string::npos) {
    o.kind = "ubsan";
    size_t begin = report.rfind('\n', at);
    begin = begin == std::string::npos ? 0 : begin + 1;
    std::string where = report.substr(begin, at - begin);
    size_t slash = where.rfind('/');
    if (slash != std::string::npos) where = where.substr(slash + 1);
    std::string message = report.substr(at + 17, report.find('\n', at) - at - 17);
    o.place = where + " " + message;
  } else if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGALRM || WTERMSIG(status) == SIGXCPU)) {
    o.kind = "hang";
    o.place = WTERMSIG(status) == SIGALRM ? "wall-clock limit" : "processor-time limit";
  } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) {
    o.kind = "output-too-large";
    o.place = "file size limit";
  } else if (WIFSIGNALED(status)) {
    o.kind = std::string("signal-") + strsignal(WTERMSIG(status));
    o.place = FirstProjectFrame(report, 0);
  } else {
    o.kind = "exit-" + std::to_string(WEXITSTATUS(status));
    o.place = FirstProjectFrame(report, 0);
  }
  o.signature = o.kind + " " + o.place;
  return o;
}

class Runner {
 public:
  explicit Runner(const Settings& settings) : settings_(settings) {
    log_ = fuzzrun::ScratchDir() + "/child.log";
  }

  Outcome Run(const std::vector<uint8_t>& bytes, unsigned switches) {
    ++runs_;
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) {
      std::perror("fork");
      std::exit(2);
    }
    if (pid == 0) {
      int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) dup2(fd, 2);
      rlimit cpu = {settings_.cpuSeconds, settings_.cpuSeconds + 5};
      setrlimit(RLIMIT_CPU, &cpu);
      rlim_t largest = static_cast<rlim_t>(settings_.outputFactor * bytes.size() + (16u << 20));
      rlimit fsize = {largest, largest};
      setrlimit(RLIMIT_FSIZE, &fsize);
      alarm(settings_.timeoutSeconds);
      fuzzrun::RunInput(bytes.data(), bytes.size(), switches);
      if (__lsan_do_recoverable_leak_check && __lsan_do_recoverable_leak_check()) _exit(kLeakExit);
      _exit(0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::string report;
    if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      std::ifstream in(log_, std::ios::binary);
      report.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return Classify(status, report);
  }

  size_t runs() const { return runs_; }

 private:
  const Settings& settings_;
  std::string log_;
  size_t runs_ = 0;
};

std::string Slug(const std::string& text, size_t longest) {
  std::string slug;
  for (char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain)
      slug += c;
    else if (!slug.empty() && slug.back() != '-')
      slug += '-';
    if (slug.size() >= longest) break;
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug;
}

// Saves the input of a fault not seen before, made to run with the same
// switches through the fuzz entry point, and a report beside it. Returns the
// saved name, or "" when this kind of fault was saved already.
std::string Save(const Settings& settings, Runner& runner, const std::string& origin, const Mutant& mutant,
                 const std::vector<uint8_t>& input, unsigned switches, const Outcome& outcome) {
  if (settings.saveDir.empty()) return "";
  std::filesystem::create_directories(settings.saveDir);
  char hash[16];
  std::snprintf(hash, sizeof hash, "%08llx", static_cast<unsigned long long>(Fnv1a(outcome.signature) & 0xFFFFFFFF));
  std::string base = settings.saveDir + "/" + Slug(outcome.kind + "-" + outcome.place, 80) + "-" + hash;
  int fd = open((base + ".bgl").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return "";
  std::vector<uint8_t> bytes = fuzzrun::InputForSwitches(input, switches);
  if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::perror("write");
  close(fd);
  Outcome again = runner.Run(bytes, fuzzrun::SwitchesOf(bytes.data(), bytes.size()));
  std::ofstream note(base + ".txt");
  note << "program: " << fuzzrun::kProgram << "\n"
       << "found in a mutant of: " << origin << "\n"
       << "mutation: " << mutant.what << "\n"
       << "switches: " << (switches ? fuzzrun::SwitchText(switches) : "none") << "\n"
       << "fault: " << outcome.signature << "\n"
       << "saved input replayed through the fuzz entry point: "
       << (again.signature == outcome.signature ? "same fault" : "gives \"" + again.signature + "\"") << "\n\n"
       << outcome.report.substr(0, 6000);
  return base + ".bgl";
}

int Usage() {
  std::fprintf(stderr,
               "usage: %s_mutate [--mutants N] [--seed S] [--timeout SECONDS] [--save DIR] FILE...\n"
               "       %s_mutate --fields FILE...\n",
               fuzzrun::kProgram, fuzzrun::kProgram);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg == "--mutants" && (v = value())) {
      settings.mutants = std::strtoull(v, nullptr, 10);
    } else if (arg == "--seed" && (v = value())) {
      settings.seed = std::strtoull(v, nullptr, 10);
    } else if (arg == "--timeout" && (v = value())) {
      settings.timeoutSeconds = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    } else if (arg == "--save" && (v = value())) {
      settings.saveDir = v;
    } else if (arg == "--fields") {
      settings.listFields = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      settings.files.push_back(arg);
    }
  }
  if (settings.files.empty()) return Usage();
  signal(SIGPIPE, SIG_IGN);
  Runner runner(settings);
  for (const std::string& path : settings.files) {
    auto started = std::chrono::steady_clock::now();
    size_t runsBefore = runner.runs();
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string name = std::filesystem::path(path).filename().string();
    std::mt19937_64 random(Fnv1a(name) ^ settings.seed);
    std::vector<Mutant> mutants;
    for (unsigned s = 0; s < fuzzrun::kSwitchCount; ++s) mutants.push_back({"none (the file itself)", SIZE_MAX, {}});
    size_t originals = mutants.size();
    {
      // Gone before the first run: each child's leak check walks every block.
      mutation::Structure structure = mutation::WalkStructure(file);
      if (settings.listFields) {
        for (const auto& f : structure.fields)
          std::printf("%s\t%u\t%s\t%s\n", Hex(f.offset).c_str(), f.level, Hex(f.value).c_str(), f.what.c_str());
        continue;
      }
      for (auto& m : MakeMutants(file, structure, settings.mutants, random)) mutants.push_back(std::move(m));
    }

    size_t faults = 0;
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < mutants.size(); ++i) {
      // The originals run once with each switch combination; Tarnwick's
      // mutants run in normal mode (whose XML is checked) and every second
      // one in -fs9 mode too; Corvane's go through the combinations in turn.
      std::vector<unsigned> switches;
      if (i < originals)
        switches = {static_cast<unsigned>(i)};
      else if (fuzzrun::kSwitchCount == 2)
        switches = i % 2 ? std::vector<unsigned>{0, 1} : std::vector<unsigned>{0};
      else
        switches = {static_cast<unsigned>(i % fuzzrun::kSwitchCount)};
      std::vector<uint8_t> input = Make(file, mutants[i]);
      for (unsigned s : switches) {
        Outcome outcome = runner.Run(input, s);
        if (!outcome.fault) continue;
        ++faults;
        std::string saved;
        if (seen[outcome.signature]++ == 0) saved = Save(settings, runner, path, mutants[i], input, s, outcome);
        std::printf("FAULT\t%s\t%s\t%zu\t%s\t%s\t%s\t%s\n", fuzzrun::kProgram, name.c_str(), i,
                    s ? fuzzrun::SwitchText(s).c_str() : "none", outcome.signature.c_str(), mutants[i].what.c_str(),
                    saved.c_str());
      }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("DONE\t%s\t%s\t%zu\t%zu\t%zu\t%.1f\n", fuzzrun::kProgram, name.c_str(), mutants.size() - originals,
                runner.runs() - runsBefore, faults, seconds);
    std::fflush(stdout);
  }
  std::error_code error;
  std::filesystem::remove_all(fuzzrun::ScratchDir(), error);
  return 0;
}
