// DB2's backup, restore and delete commands, each as one stream.
//
//     const db2::VendorLibrary library(path);
//     const db2::Image image = {.options = {.variables = {"ZR4_CELL_SERVER_HOSTNAME=" + host}}};
//     if (!db2::Backup(library, image, bytes).ok()) ...
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "db2/stream.h"

namespace standin::db2 {

inline constexpr size_t kUsualBuffer = 4 << 20;

/// The library's answers in one stream.
struct Outcome {
  bool ok() const { return *this == Outcome{kOk, kOk, kOk}; }
  bool operator==(const Outcome&) const = default;

  int open = kNoAnswer;
  int transfer = kNoAnswer;  ///< kOk, or the answer of the read or write that failed
  int end = kNoAnswer;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome);

/// Gives the next buffer, which goes to the library as it is; an empty one at the end.
using Source = std::function<std::string_view()>;
using Sink = std::function<void(std::string_view)>;

/// Commits when every write succeeded, and aborts otherwise.
Outcome Backup(const VendorLibrary& library, const Image& image, const Source& source);
Outcome Backup(const VendorLibrary& library, const Image& image, std::string_view bytes,
               size_t buffer_size = kUsualBuffer);

/// Reads one of the image's objects.
Outcome Restore(const VendorLibrary& library, const Image& image, const Sink& sink,
                std::span<char> buffer, int object = 0);
Outcome Restore(const VendorLibrary& library, const Image& image, std::string& bytes,
                size_t buffer_size = kUsualBuffer, int object = 0);

int Delete(const VendorLibrary& library, const Image& image);

}  // namespace standin::db2
