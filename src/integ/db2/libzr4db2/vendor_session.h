// The handle of a stream, which DB2 keeps for us from sqluvint to sqluvend.
#pragma once

#include <cstddef>
#include <span>

#include "integ/bar2/context/bar_context.h"
#include "integ/bar2/context/results.h"
#include "integ/bar2/query/records.h"
#include "lib/cmn/diag/trace.h"
#include "platform/db2.h"

namespace zr4 {

/// An image is one object that holds one item of this name.
inline constexpr const char* kImageItemName = "item";

/// Any stream that is no backup is closed as a restore.
enum class StreamAction { kRestore = 1, kBackup = 2 };

/// What is open, each within the one before. It never says more than is so.
enum class StreamState { kInitialised = 1, kSessionOpen, kObjectOpen, kItemOpen };

struct VendorSession {
  BarContext* context = nullptr;
  StreamAction action = StreamAction::kRestore;
  StreamState state = StreamState::kInitialised;
  int node = 0;
  /// The first failure. From then on bytes would be missing, so no more are taken or given.
  int failure = bar::kOk;

  // Of a restore.
  bool queriesOpen = false;  ///< Until the first read has chosen the object.
  bool endOfMedia = false;   ///< The item has been read to its end, and was whole.
  Vector<ZR4_Object> objects;
  Vector<ZR4_Version> versions;
  Text hostOverride;

  void NoteFailure(int code) {
    if (failure == bar::kOk) failure = code;
  }

  /// Takes the result of a call of the integration API. Traces and notes a failure.
  bool Succeeded(const char* call, int result, Where where = {}) {
    if (result >= 0) return true;
    DbgTraceAt(where, dbg::kUnexpected, "%s failed", call);
    NoteFailure(result);
    return false;
  }
};

/// DB2's buffer, whose size must not be negative.
inline std::span<std::byte> BufferOf(const Data& data) {
  return {static_cast<std::byte*>(data.dataptr), static_cast<std::size_t>(data.buff_size)};
}

}  // namespace zr4
