/*
 * Runs the runtime inside a sandbox and records what it would tell the user. The hooks are plain
 * functions that get only the text, so they find the current CapturedOutput through one file-wide
 * pointer, set while that object lives. ReapedScript stands apart: it polls for a script's pid,
 * then waits for that child.
 */
#include "support/runtime.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <thread>

#include "lib/cmn/cat/packed_rendering.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/process/runtime.h"

namespace zr4::test {
namespace {

CapturedOutput* capture = nullptr;

std::string Rendered(const char* text) {
  const OwnedText rendered = NlsFormatPackedMessage(text);
  return rendered ? rendered.get() : text;
}

int CaptureReport(const char* text) {
  capture->reports.push_back(Rendered(text));
  return 0;
}

int CaptureConsole(const char* text) {
  capture->console.push_back(Rendered(text));
  return 0;
}

}  // namespace

Runtime::Runtime(const char* trace_ranges) {
  const std::string postfix = *this / "test.txt";
  EXPECT_EQ(CmnInit("TEST", "test", postfix.c_str(), trace_ranges, "", ErhLevel::kWarning), 0)
      << DebugLog();
}

// The runtime ends before members and base go: after this body the program name comes back, then
// the sandbox restores the directories and removes the folder.
Runtime::~Runtime() { CmnExit(); }

ClearedErrorRecord::~ClearedErrorRecord() { ErhClearErrorM(); }

ScopedProgname::ScopedProgname(const char* name) : before_(CmnGetProgname()) {
  if (name != nullptr) CmnSetProgname(name);
}

ScopedProgname::~ScopedProgname() { CmnSetProgname(before_.c_str()); }

CapturedOutput::CapturedOutput() : previous_(ErhSetHooks(CaptureReport, CaptureConsole)) {
  capture = this;
}

CapturedOutput::~CapturedOutput() {
  // The hooks go back first, since CaptureReport and CaptureConsole use the pointer unchecked.
  ErhSetHooks(previous_.report, previous_.console);
  capture = nullptr;
}

std::string CapturedOutput::AllReports() const {
  return std::accumulate(reports.begin(), reports.end(), std::string());
}

bool ReapedScript(const std::filesystem::path& pid_file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string told = ReadFile(pid_file);
  // The newline tells a whole pid from a part: "12" read out of "1234\n" would name another
  // process. A file not there yet reads as empty.
  for (; !told.ends_with('\n'); told = ReadFile(pid_file)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const pid_t script = std::atoi(told.c_str());
  // To waitpid, 0 and negative values mean a process group or any child, so they must not reach
  // it.
  if (script <= 0) return false;
  pid_t reaped = 0;
  while ((reaped = waitpid(script, nullptr, 0)) < 0 && errno == EINTR) {
  }
  return reaped == script;
}

}  // namespace zr4::test
