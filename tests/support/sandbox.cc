/*
 * Gives a test a temporary folder and points the runtime's global directory variables into it. One
 * table pairs variables with folder names and serves saving, installing and restoring alike. A
 * Sandbox saves the old values before InstallInto overwrites them, and restores them before its
 * TempDir base removes the folder.
 */
#include "support/sandbox.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "lib/cmn/process/directories.h"

namespace zr4::test {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  // A file that cannot be opened gives an empty text, not an error, so a caller can poll for one.
  std::ostringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

void WriteFile(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

TempDir::TempDir() {
  std::string pattern = fs::temp_directory_path() / "zr4-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category());
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, remove_all reports a failure there and does not throw it out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

namespace {

const std::pair<PathText*, const char*> directories[] = {
    {&cmnKivBase, "base"},           {&cmnKivBin, "bin"}, {&cmnKivLBin, "lbin"},
    {&cmnKivConfig, "server"},       {&cmnKivLog, "log"}, {&cmnKivLogCM, "server-log"},
    {&cmnKivConfigClient, "client"}, {&cmnKivTmp, "tmp"}};

// Those that tests point elsewhere, besides the installed ones.
PathText* const changed_by_tests[] = {&cmnKivNls, &cmnKivHelp};

}  // namespace

KeptDirectories::KeptDirectories() {
  for (const auto& [variable, name] : directories) before_.push_back(*variable);
  for (PathText* variable : changed_by_tests) before_.push_back(*variable);
}

KeptDirectories::~KeptDirectories() {
  // Values come back in the order they were pushed: eight from the table, then cmnKivNls and
  // cmnKivHelp. Both loops must match the constructor's.
  auto before = before_.begin();
  for (const auto& [variable, name] : directories) *variable = *before++;
  for (PathText* variable : changed_by_tests) *variable = *before++;
}

void InstallInto(const fs::path& root) {
  for (const auto& [variable, name] : directories) {
    fs::create_directory(root / name);
    *variable = (root / name).c_str();
  }
}

std::string Sandbox::Trace() const {
  std::string trace;
  for (const auto& file : fs::directory_iterator(path())) {
    if (file.path().filename().string().starts_with("ZR4DBG_")) trace += ReadFile(file);
  }
  return trace;
}

}  // namespace zr4::test
