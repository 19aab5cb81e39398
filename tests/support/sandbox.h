#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zr4::test {

std::string ReadFile(const std::filesystem::path& path);
/// Creates the folders on the way.
void WriteFile(const std::filesystem::path& path, std::string_view content);

/// A temporary folder, removed with all that is in it.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  ~TempDir();

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

/// Points the runtime's configuration, script, log and temporary directories into a folder. The
/// catalogue stays the built one.
void InstallInto(const std::filesystem::path& root);

/// An installation of this test's own, in a temporary folder.
class Sandbox : public TempDir {
 public:
  Sandbox() { InstallInto(path()); }

  std::string DebugLog() const { return ReadFile(*this / "log/debug.log"); }
  /// What the trace files at the top of the folder hold so far.
  std::string Trace() const;
};

}  // namespace zr4::test
