/*
 * Wraps the C heap functions so that calls are traced with the caller's place and failures leave
 * an error mark. safe_realloc hands its two border cases to safe_free and safe_malloc. A failed
 * malloc or realloc is marked and logged, and then a hook held in a file-wide pointer is called.
 * The default hooks end the process, so a caller sees null for such a failure only after
 * SafeMemHooks has installed a hook that returns.
 */
#include "lib/cmn/base/memory.h"

#include <cerrno>
#include <cstdlib>

#include "lib/cmn/diag/debug_log.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/process/hosting.h"

namespace zr4 {

namespace dbg {
constexpr int kMalloc = 501;
constexpr int kRealloc = 502;
constexpr int kFree = 503;
constexpr int kCalloc = 504;
}  // namespace dbg

namespace {

constexpr int kOutOfMemoryStatus = 3;
constexpr const char* kMallocCall = "MALLOC CALL";
constexpr const char* kCallocCall = "CALLOC CALL";
constexpr const char* kReallocCall = "REALLOC CALL";

// Never null: SafeMemHooks puts the default in place of null, so the failure paths call these
// unchecked.
SafeMemHook on_malloc_failure = SafeMemMallocHook;
SafeMemHook on_realloc_failure = SafeMemReallocHook;

/// The place of interest is the one that asked for the memory, even under an earlier mark.
void MarkNoMemory(ErhPlace& place, const char* call, Where caller, Where allocator = {}) {
  ErhFail(err::kNoMemory, errno, ErhLevel::kCritical, allocator);
  // Replaces the whole mark, whatever ErhFail has put there, so it must come second. `function`
  // gets the call's label, such as "MALLOC CALL", not the caller's name.
  place = {.line = caller.line, .function = call, .file = caller.file};
}

[[noreturn]] void ReportAndExit(const char* call) {
  ErhReportM(call);
  CmnExitProcess(kOutOfMemoryStatus);
}

}  // namespace

void* safe_malloc(std::size_t size, Where where) {
  DbgMessageM(where, dbg::kMalloc);
  void* block = std::malloc(size);
  if (block == nullptr) {
    DbgPlain(dbg::kMalloc, "MALLOC failed Size=%zu\n", size);
    MarkNoMemory(ErhStatus().marked, kMallocCall, where);
    DbgLog("MALLOC failed Size=%zu, errcode=%d", size, errno);
    on_malloc_failure();
  }
  DbgPlain(dbg::kMalloc, "MALLOC Size=%zu  Address=%p\n", size, block);
  return block;
}

void* safe_calloc(std::size_t count, std::size_t element_size, Where where) {
  DbgMessageM(where, dbg::kCalloc);
  void* block = std::calloc(count, element_size);
  // No hook runs here, so the caller has to check for null whatever hooks are installed.
  if (block == nullptr) {
    DbgPlain(dbg::kCalloc, "CALLOC failed nelem=%zu elsize=%zu\n", count, element_size);
    MarkNoMemory(ErhStatus().marked, kCallocCall, where);
    DbgLog("CALLOC failed nelem=%zu elsize=%zu, errcode=%d", count, element_size, errno);
  }
  DbgPlain(dbg::kCalloc, "CALLOC nelem=%zu elsize=%zu  Address=%p\n", count, element_size, block);
  return block;
}

void* safe_realloc(void* block, std::size_t size, Where where) {
  DbgMessageM(where, dbg::kRealloc);
  if (size == 0) {
    DbgPlain(dbg::kRealloc, "REALLOC as FREE\n");
    safe_free(block, where);
    return nullptr;
  }
  // A failure in safe_malloc runs the malloc hook, not the realloc one.
  if (block == nullptr) {
    DbgPlain(dbg::kRealloc, "REALLOC as MALLOC\n");
    return safe_malloc(size, where);
  }

  // A pointer may not be used once its block has moved, not even to print it.
  FixedText<2 + 2 * sizeof(void*)> old_address;
  if (DbgWants(dbg::kRealloc)) old_address.Printf("%p", block);

  void* moved = std::realloc(block, size);
  if (moved == nullptr) {
    MarkNoMemory(ErhStatus().reported, kReallocCall, where);
    DbgLog("REALLOC failed Size=%zu, errcode=%d", size, errno);
    on_realloc_failure();
  }
  DbgPlain(dbg::kRealloc, "REALLOC Size=%zu  OldAddress=%s  Address=%p\n", size, old_address,
           moved);
  return moved;
}

void safe_free(void* block, Where where) {
  DbgMessageM(where, dbg::kFree);
  // Traced ahead of the free, while the pointer's value may still be used. Null gets a second
  // trace line and goes on to std::free, which ignores it.
  DbgPlain(dbg::kFree, "FREE  Address=%p\n", block);
  if (block == nullptr) DbgMessageM(where, dbg::kFree, "NULL pointer in FREE");
  std::free(block);
}

void SafeMemHooks(SafeMemHook malloc_hook, SafeMemHook realloc_hook) {
  on_malloc_failure = malloc_hook != nullptr ? malloc_hook : SafeMemMallocHook;
  on_realloc_failure = realloc_hook != nullptr ? realloc_hook : SafeMemReallocHook;
}

void SafeMemMallocHook() { ReportAndExit(kMallocCall); }
void SafeMemReallocHook() { ReportAndExit(kReallocCall); }

}  // namespace zr4
