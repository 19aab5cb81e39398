// DB2's log files, and its calls of the user exit.
#pragma once

#include <filesystem>
#include <string>

namespace standin::db2 {

/// The log path of the database SAMPLE: a new folder, removed with the object.
class LogPath {
 public:
  /// Throws std::system_error when `parent` takes no folder.
  explicit LogPath(const std::filesystem::path& parent);
  LogPath(const LogPath&) = delete;
  ~LogPath();

  /// Where the one log is, or would be.
  std::filesystem::path log() const { return folder_ + "/S0000001.LOG"; }

  /// Runs the user exit on that log; whether it reported success.
  bool Archive(const std::string& user_exit) const { return Request(user_exit, "ARCHIVE"); }
  bool Retrieve(const std::string& user_exit) const { return Request(user_exit, "RETRIEVE"); }

 private:
  bool Request(const std::string& user_exit, const std::string& request) const;

  std::string folder_;
};

}  // namespace standin::db2
