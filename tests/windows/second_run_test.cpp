// The single-run rule of the Windows program, between processes: while
// another process holds the named mapping "corvane_file", a Corvane run
// fails with the already-exists report and code 183; while one holds
// "xml_obj_file", the run reports it and goes on without object names.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "corvane/driver/input_mapping.h"
#include "tests/support/fs9_builder.h"
#include "tests/support/temp_dir.h"

namespace {

// A child process with pipes on its standard input and output.
class Child {
 public:
  Child(const std::string& commandLine, const std::string& directory) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr;
    if (!CreatePipe(&childIn, &input_, &inherit, 0) || !CreatePipe(&output_, &childOut, &inherit, 0)) return;
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = childIn;
    start.hStdOutput = childOut;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    std::string line = commandLine;
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, directory.c_str(), &start, &info)) {
      process_ = info.hProcess;
      CloseHandle(info.hThread);
    }
    CloseHandle(childIn);
    CloseHandle(childOut);
  }
  ~Child() {
    CloseInput();
    if (process_) {
      WaitForSingleObject(process_, 10000);
      CloseHandle(process_);
    }
    if (output_) CloseHandle(output_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return process_ != nullptr; }
  // Reads standard output up to and including the first line feed.
  std::string ReadLine() {
    std::string line;
    char c;
    DWORD got = 0;
    while (line.empty() || line.back() != '\n') {
      if (!ReadFile(output_, &c, 1, &got, nullptr) || got == 0) break;
      line += c;
    }
    return line;
  }
  // Reads standard output to its end.
  std::string ReadAll() {
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(output_, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    return text;
  }
  void CloseInput() {
    if (input_) CloseHandle(input_);
    input_ = nullptr;
  }
  // Waits for the end of the process: its exit code, or -1.
  int Wait() {
    DWORD code = 0;
    if (!process_ || WaitForSingleObject(process_, 30000) != WAIT_OBJECT_0 || !GetExitCodeProcess(process_, &code))
      return -1;
    return static_cast<int>(code);
  }

 private:
  HANDLE process_ = nullptr;
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

TEST(SecondRun, HeldMappingNames) {
  fixture::TempDir dir;
  fixture::Bytes bgl = fixture::Fs9Builder().Build();
  fixture::WriteFile(dir.file("in.bgl"), bgl);
  fixture::WriteFile(dir.file("held.bgl"), bgl);
  const std::string banner = "Corvane version 1.7 / WIN32\n";
  const std::string held = "File mapping failed, object already exists\n, file: ";
  const std::string report = "\n(" + corvane::SystemErrorText(183) + ")\nError code: 183\n";
  const std::string objectNames = std::string(BGL_CORVANE_DIR) + "\\objfile.txt";
  struct Case {
    const char* name;
    std::string console;
    int exitCode;
    bool output;
  };
  const Case cases[] = {
      {"corvane_file", banner + held + "in.bgl" + report, 183, false},
      {"xml_obj_file", banner + held + objectNames + report + "Analyzing in.bgl...\nDone!\nOutput saved as out.xml\n",
       0, true},
  };
  // The system has a text of its own for 183 (Windows and Wine word it differently).
  EXPECT_NE(corvane::SystemErrorText(183), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(dir.file("out.xml").c_str());
    Child holder(Quoted(BGL_HOLD_MAPPING) + " held.bgl " + c.name, dir.path().string());
    ASSERT_TRUE(holder.started());
    ASSERT_EQ(holder.ReadLine(), "held\n");
    {
      Child second(Quoted(std::string(BGL_CORVANE_DIR) + "\\corvane.exe") + " in.bgl out.xml", dir.path().string());
      ASSERT_TRUE(second.started());
      second.CloseInput();
      EXPECT_EQ(second.ReadAll(), c.console);
      EXPECT_EQ(second.Wait(), c.exitCode);
    }
    EXPECT_EQ(fixture::FileExists(dir.file("out.xml")), c.output);
    holder.CloseInput();
    EXPECT_EQ(holder.Wait(), 0);

    // Released: the next run goes through.
    Child next(Quoted(std::string(BGL_CORVANE_DIR) + "\\corvane.exe") + " in.bgl out.xml", dir.path().string());
    next.CloseInput();
    EXPECT_EQ(next.ReadAll(), banner + "Analyzing in.bgl...\nDone!\nOutput saved as out.xml\n");
    EXPECT_EQ(next.Wait(), 0);
  }
}

}  // namespace
