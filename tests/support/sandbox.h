#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "lib/cmn/process/directories.h"
#include "support/restoring.h"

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

/// The directories that InstallInto changes, and those of the catalogue and the help, given back
/// as they were at the end of the scope.
class KeptDirectories {
 public:
  KeptDirectories();
  KeptDirectories(const KeptDirectories&) = delete;
  ~KeptDirectories();

 private:
  std::vector<PathText> before_;
};

/// An installation of this test's own, in a temporary folder. The installation from before, and the
/// locale that a runtime or a catalogue started in it sets, come back with the end of the object.
class Sandbox : public TempDir {
 public:
  Sandbox() { InstallInto(path()); }

  std::string DebugLog() const { return ReadFile(*this / "log/debug.log"); }
  /// What the trace files at the top of the folder hold so far.
  std::string Trace() const;

 private:
  const KeptDirectories kept_;
  const ScopedLocale locale_;
};

}  // namespace zr4::test
