#pragma once

#include <map>
#include <optional>
#include <string>

#include "suite/guarded.h"
#include "suite/idb.h"

namespace standin {

/// A file that the cell server keeps.
struct FileId {
  enum Kind { kSingle, kGroupItem, kCustom } kind;
  int number;  ///< of the file, its group or its type
  std::string name;

  auto operator<=>(const FileId&) const = default;
};

/// The line list of the cell's hosts, such as `-host "node1" -virtual "cluster"`, and its format.
inline const FileId kCellInfo{FileId::kSingle, 0};
inline const FileId kCellFormat{FileId::kCustom, 5, "cell/cell_format"};

/// A DB2 instance's configuration, such as `USEREXIT_BARLISTS={SAMPLE='logs';};`.
inline FileId Db2Config(const std::string& instance, const std::string& host = ThisHost()) {
  return {FileId::kGroupItem, 80, "config/DB2/" + host + '%' + instance};
}

class CellFiles {
 public:
  /// Begins with a cell of this one host.
  CellFiles() {
    Put(kCellInfo, "-host \"" + ThisHost() + "\"\n");
    Put(kCellFormat, "-key host\n-key virtual\n-key clus\n");
  }

  void Put(const FileId& file, const std::string& text) { files_->insert_or_assign(file, text); }
  void Remove(const FileId& file) { files_->erase(file); }

  std::optional<std::string> Get(const FileId& file) const {
    const auto files = files_.Lock();
    const auto found = files->find(file);
    return found == files->end() ? std::nullopt : std::optional(found->second);
  }

 private:
  Guarded<std::map<FileId, std::string>> files_;
};

}  // namespace standin
