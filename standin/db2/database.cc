#include "db2/database.h"

#include <memory>
#include <ostream>

namespace standin::db2 {
namespace {

Outcome Run(Stream& stream, const std::function<int()>& transfer) {
  Outcome outcome = {.open = stream.Open()};
  if (outcome.open != kOk) return outcome;
  outcome.transfer = transfer();
  outcome.end = stream.End(outcome.transfer == kOk ? kCommit : kAbort);
  return outcome;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  out << "sqluvint answered " << outcome.open;
  if (outcome.transfer != kNoAnswer) out << ", the transfer " << outcome.transfer;
  if (outcome.end != kNoAnswer) out << ", sqluvend " << outcome.end;
  return out;
}

Outcome Backup(const VendorLibrary& library, const Image& image, const Source& source) {
  Stream stream(library, image, kWrite);
  return Run(stream, [&] {
    for (std::string_view bytes = source(); !bytes.empty(); bytes = source()) {
      if (const int answer = stream.Put(bytes); answer != kOk) return answer;
    }
    return kOk;
  });
}

Outcome Backup(const VendorLibrary& library, const Image& image, std::string_view bytes,
               size_t buffer_size) {
  return Backup(library, image, [&] {
    const std::string_view next = bytes.substr(0, buffer_size);
    bytes.remove_prefix(next.size());
    return next;
  });
}

Outcome Restore(const VendorLibrary& library, const Image& image, const Sink& sink,
                std::span<char> buffer, int object) {
  Stream stream(library, image, kRead);
  return Run(stream, [&] {
    for (;;) {
      std::span<char> read = buffer;
      const int answer = stream.Get(read, object);
      if (answer == kEndWithoutData) return kOk;
      if (answer != kMoreData && answer != kEndOfMedia) return answer == kOk ? kIoError : answer;
      sink({read.data(), read.size()});
      if (answer == kEndOfMedia) return kOk;
    }
  });
}

Outcome Restore(const VendorLibrary& library, const Image& image, std::string& bytes,
                size_t buffer_size, int object) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(buffer_size);
  bytes.clear();
  return Restore(
      library, image, [&](std::string_view read) { bytes += read; }, {buffer.get(), buffer_size},
      object);
}

int Delete(const VendorLibrary& library, const Image& image) {
  return Stream(library, image, "D").Delete();
}

}  // namespace standin::db2
