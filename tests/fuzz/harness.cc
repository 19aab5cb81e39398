/*
 * Connects a fuzzer's Seeds and Consume to libFuzzer's entry points. Once per process the runtime
 * is started and the seeds are written out, then each input is handed to Consume. The code under
 * test is checked with Require and Touch, and reads its input through AsFile where it needs a
 * path. Touch and AsFile keep static state, so inputs must be run one at a time.
 */
#include "fuzz/harness.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "lib/cmn/cat/packed_rendering.h"
#include "lib/cmn/diag/debug_log.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/process/runtime.h"

namespace zr4::fuzz {
namespace {

namespace fs = std::filesystem;

void PlantSeeds() {
  // The corpus lies beside the executable, whatever the working directory. Files of the same
  // number are overwritten at each start.
  const fs::path corpus = fs::read_symlink("/proc/self/exe").replace_filename("corpus");
  fs::create_directory(corpus);
  for (int number = 0; const std::string& seed : Seeds()) {
    std::ofstream(corpus / ("seed-" + std::to_string(++number)), std::ios::binary) << seed;
  }
}

// Reports are rendered and thrown away, so that the rendering is fuzzed along with the code that
// reports.
int RenderUnseen(const char* report) {
  Touch(NlsFormatPackedMessage(report).get());
  return 0;
}

void StartRuntime() {
  Require(CmnInit("FUZZ", "fuzz", "", "", "", ErhLevel::kWarning) == 0, "the runtime starts");
  ErhSetHooks(RenderUnseen, RenderUnseen);
}

}  // namespace

void Require(bool holds, const char* promise, Where where) {
  if (holds) return;
  std::cerr << where.file << ':' << where.line << ": it is not true that " << promise << '\n';
  // The fuzzer takes the abort as a crash and keeps the input.
  std::abort();
}

void Touch(const void* bytes, std::size_t size) {
  static std::string copy;
  copy.assign(static_cast<const char*>(bytes), size);
}

void Touch(const char* text) {
  if (text != nullptr) Touch(text, std::strlen(text));
}

const char* AsFile(std::string_view bytes) {
  static const int fd = memfd_create("input", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  // Emptied first, or a 10-byte input after one of 100 would keep 90 bytes of the old one.
  Require(ftruncate(fd, 0) == 0 && pwrite(fd, bytes.data(), bytes.size(), 0) == std::ssize(bytes),
          "the input can be stored");
  return path.c_str();
}

}  // namespace zr4::fuzz

// These two take the place of the debug log's writers. Most inputs are broken, and storing the
// complaints about them would take most of the time and much of the disk.
void zr4::log_sink::Entry(Where, const char*, pid_t, int, const char*, const char*, ...) {}

void zr4::DbgLogPlainVA(const char* /*log*/, const char* format, std::va_list args) {
  // Nothing is stored, but the arguments are still read, so one that doesn't suit the format can
  // show up.
  std::vsnprintf(nullptr, 0, format, args);
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  zr4::fuzz::StartRuntime();
  zr4::fuzz::PlantSeeds();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zr4::fuzz::Consume({reinterpret_cast<const char*>(data), size});
  return 0;
}
