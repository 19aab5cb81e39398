#include "db2/vendor_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace standin::db2 {

void VendorLibrary::Unload::operator()(void* handle) const { dlclose(handle); }

VendorLibrary::VendorLibrary(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW)) {
  if (!handle_) throw std::runtime_error(dlerror());

  const auto bind = [this]<typename Function>(Function& function, const char* name) {
    function = reinterpret_cast<Function>(Symbol(name));
  };
  bind(sqluvint, "sqluvint");
  bind(sqluvput, "sqluvput");
  bind(sqluvget, "sqluvget");
  bind(sqluvend, "sqluvend");
  bind(sqluvdel, "sqluvdel");
}

void* VendorLibrary::Symbol(const char* name) const {
  void* symbol = dlsym(handle_.get(), name);
  if (symbol == nullptr) throw std::runtime_error(dlerror());
  return symbol;
}

}  // namespace standin::db2
