#include "db2/logs.h"

#include <cstdlib>
#include <system_error>

#include "db2/program.h"

namespace standin::db2 {

LogPath::LogPath(const std::filesystem::path& parent) : folder_(parent / "zr4-logs-XXXXXX") {
  if (mkdtemp(folder_.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot make " + folder_);
  }
}

LogPath::~LogPath() { std::filesystem::remove_all(folder_); }

bool LogPath::Request(const std::string& user_exit, const std::string& request) const {
  return RunProgram({user_exit, "-RQ" + request, "-DBSAMPLE", "-LP" + folder_ + '/',
                     "-LN" + log().filename().string()});
}

}  // namespace standin::db2
