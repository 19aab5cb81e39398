#pragma once

#include <string_view>

#include "cs/csa/config_files.h"
#include "lib/cmn/base/memory.h"

namespace zr4 {

/// A single file of the cell server that holds one entry a line, fetched to be read or changed.
class LineFile {
 public:
  LineFile(int server, int number) : server_(server), number_(number) {}

  int Get(CsaGetMode mode);
  int Put() const;

  bool empty() const { return text_.empty(); }
  /// The lines that are not blank, trimmed. Valid until the file changes.
  Vector<std::string_view> Lines() const;
  bool Holds(std::string_view line) const;

  void Append(std::string_view line);
  /// Writes the file back without `line`, each of the others ended by `line_end`. Fails with
  /// err::kListUnchanged when there is no such line.
  int PutWithout(std::string_view line, std::string_view line_end, Where where = {});

 private:
  int server_;
  int number_;
  Text text_;
};

/// Refuses, with err::kBadArgument, a name that would become more than one line.
bool CheckSingleLine(const char* name, Where where = {});

}  // namespace zr4
