/*
 * Times db2relay on one log against cp on an identical twin, both in /dev/shm. The constructor of
 * the shared struct writes the two files and resets the suite; each measuring function then
 * alternates the contenders and prints a row from their medians. A retrieve needs the log to be
 * archived first, so that is done once before the turns.
 */
#include "bench/logs.h"

#include <cstdlib>
#include <fstream>

#include "bench/pattern.h"
#include "db2/logs.h"
#include "db2/program.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

/// A log, its twin for cp to read, and a suite that knows where the database's logs go.
struct Logs {
  Logs(Suite& suite, uint64_t size) {
    std::string bytes(size, '\0');
    FillWithPattern(0, bytes);
    for (const fs::path& file : {path.log(), twin}) std::ofstream(file, std::ios::binary) << bytes;

    setenv("DB2INSTANCE", "db2inst1", 1);
    suite.idb().Clear();
    suite.files().Put(standin::Db2Config("db2inst1"), "USEREXIT_BARLISTS={SAMPLE='logs';};");
    suite.Change([](standin::Settings& settings) { settings = {}; });
  }

  Seconds Archive() const {
    return TimeOf([&] { Require(path.Archive(USER_EXIT), "db2relay failed to archive"); });
  }

  // The old log goes before the clock starts, so that the later cmp cannot pass on a file that no
  // retrieve has written.
  Seconds Retrieve() const {
    fs::remove(path.log());
    return TimeOf([&] { Require(path.Retrieve(USER_EXIT), "db2relay failed to retrieve"); });
  }

  Seconds Copy() const {
    fs::remove(copy);
    return TimeOf([&] { Require(db2::RunProgram({"cp", twin, copy}), "cp failed"); });
  }

  // Stays ahead of twin and copy, because members are initialised in order of declaration and both
  // are derived from it.
  const db2::LogPath path{"/dev/shm"};
  const fs::path twin = path.log().replace_filename("twin");
  const fs::path copy = path.log().replace_filename("copy");
};

}  // namespace

void MeasureArchive(Suite& suite, const Scale& scale, const char* name) {
  const Logs logs(suite, scale.logBytes);
  // Has to follow the construction of Logs, which resets the settings.
  suite.Change([](standin::Settings& settings) { settings.keepMedia = false; });
  const Medians medians = TakeTurns(
      scale.shortTurns, [&] { return logs.Archive(); }, [&] { return logs.Copy(); });
  PrintRow(name, scale.logBytes, medians);
}

void MeasureRetrieve(Suite& suite, const Scale& scale, const char* name) {
  const Logs logs(suite, scale.logBytes);
  logs.Archive();
  const Medians medians = TakeTurns(
      scale.shortTurns, [&] { return logs.Retrieve(); }, [&] { return logs.Copy(); });
  Require(db2::RunProgram({"cmp", logs.twin, logs.path.log()}), "the retrieved log differs");
  PrintRow(name, scale.logBytes, medians);
}

}  // namespace bench
