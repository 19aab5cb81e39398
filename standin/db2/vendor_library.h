#pragma once

#include <memory>
#include <string>

#include "db2/records.h"

namespace standin::db2 {

/// A storage library, loaded as DB2 loads it and unloaded with the object.
class VendorLibrary {
  struct Unload {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, Unload> handle_;

 public:
  /// Throws std::runtime_error when the file cannot be loaded or lacks an entry point.
  explicit VendorLibrary(const std::string& path);

  /// Throws std::runtime_error when the library does not export the name.
  void* Symbol(const char* name) const;

  int (*sqluvint)(InitInput*, InitOutput*, ReturnCode*);
  int (*sqluvput)(void* control_block, Data*, ReturnCode*);
  int (*sqluvget)(void* control_block, Data*, ReturnCode*);
  int (*sqluvend)(int32_t action, void* control_block, InitOutput*, ReturnCode*);
  int (*sqluvdel)(InitInput*, InitOutput*, ReturnCode*);
};

}  // namespace standin::db2
