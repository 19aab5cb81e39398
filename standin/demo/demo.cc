// demo [FILE]: takes an image through the built library and a log through db2relay, to the stand-in
// suite and back. The exit status is 0 only if every byte came back.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "db2/database.h"
#include "db2/logs.h"
#include "suite/enrolment.h"
#include "suite/suite.h"

namespace standin {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMebibyte = 1 << 20;
constexpr size_t kImageSize = 256 * kMebibyte;
constexpr size_t kLogSize = 16 * kMebibyte;

void Require(bool holds, const std::string& failure) {
  if (!holds) throw std::runtime_error(failure);
}

void Require(const db2::Outcome& outcome, const char* command) {
  std::ostringstream failure;
  failure << "the " << command << " failed: " << outcome;
  Require(outcome.ok(), failure.str());
}

std::string RandomBytes(size_t size) {
  std::string bytes(size, '\0');
  std::mt19937_64 random(std::random_device{}());
  for (size_t at = 0; at < size; at += sizeof(uint64_t)) {
    const uint64_t word = random();
    std::memcpy(&bytes[at], &word, std::min(sizeof word, size - at));
  }
  return bytes;
}

std::string ReadFile(const fs::path& path) {
  std::string bytes(fs::file_size(path), '\0');
  std::ifstream file(path, std::ios::binary);
  Require(file.read(bytes.data(), bytes.size()).good(), "cannot read " + path.string());
  return bytes;
}

/// Runs a step that moves `size` bytes, and prints its line.
template <typename Step>
void Timed(const char* done, size_t size, const char* remark, Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("  %-9s %zu bytes in %.3f s, %.0f MiB/s%s\n", done, size, took.count(),
              size / took.count() / kMebibyte, remark);
}

void RestoreAndCompare(const db2::VendorLibrary& library, const db2::Image& image,
                       std::string_view due) {
  std::string buffer(db2::kUsualBuffer, '\0');
  bool same = true;
  const auto compare = [&](std::string_view read) {
    same = same && due.starts_with(read);
    if (same) due.remove_prefix(read.size());
  };
  Require(db2::Restore(library, image, compare, buffer), "restore");
  Require(same && due.empty(), "the restored image differs from the one that was backed up");
}

void ShowImage(Suite& suite, const db2::VendorLibrary& library, Placement placement,
               std::string_view bytes) {
  std::puts(placement == Placement::kLocal
                ? "A database image through libzr4db2, media agent on this host:"
                : "The same through the relays, media agent on another host:");
  suite.Change([&](Settings& settings) { settings.placement = placement; });
  const db2::Image image;

  Timed("backed up", bytes.size(), "",
        [&] { Require(db2::Backup(library, image, bytes), "backup"); });
  Timed("restored", bytes.size(), ", identical", [&] { RestoreAndCompare(library, image, bytes); });

  Require(db2::Delete(library, image) == 0, "the deletion failed");
  suite.idb().Expire();
  Require(db2::Stream(library, image, db2::kRead).Open() == db2::kObjectNotFound,
          "the deleted image is still found");
  std::puts("  deleted, and no longer found");
}

void ShowLog(Suite& suite) {
  std::puts("A log file through db2relay:");
  suite.Change([](Settings& settings) { settings.placement = Placement::kLocal; });
  suite.files().Put(Db2Config("db2inst1"), "USEREXIT_BARLISTS={SAMPLE='logs';};");
  setenv("DB2INSTANCE", "db2inst1", 1);

  const db2::LogPath log_path(VORN_ROOT);
  const fs::path log = log_path.log();
  const std::string bytes = RandomBytes(kLogSize);
  std::ofstream(log, std::ios::binary) << bytes;

  Timed("archived", bytes.size(), "",
        [&] { Require(log_path.Archive(USER_EXIT), "db2relay failed to archive the log"); });
  fs::remove(log);
  Timed("retrieved", bytes.size(), "",
        [&] { Require(log_path.Retrieve(USER_EXIT), "db2relay failed to retrieve the log"); });
  Require(ReadFile(log) == bytes, "the retrieved log differs from the one that was archived");
  std::puts("  identical");
}

void Show(const std::string& image) {
  Suite suite;
  const Enrolment enrolment(suite, VORN_ROOT);

  const db2::VendorLibrary library(VENDOR_LIBRARY);
  ShowImage(suite, library, Placement::kLocal, image);
  ShowImage(suite, library, Placement::kRemote, image);
  ShowLog(suite);
  Require(suite.AwaitIdle(), "a connection to the suite was left open");
  std::puts("The rates include the stand-in's own storing; ./dev bench measures without it.");
}

}  // namespace
}  // namespace standin

int main(int count, char** arguments) {
  using namespace standin;
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  try {
    Require(count <= 2, "usage: demo [FILE]");
    Show(count == 2 ? ReadFile(arguments[1]) : RandomBytes(kImageSize));
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "demo: %s\n", failure.what());
    return 1;
  }
}
