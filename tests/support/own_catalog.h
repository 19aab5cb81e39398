#pragma once

#include <string>

#include "lib/cmn/process/directories.h"
#include "support/restoring.h"
#include "support/sandbox.h"

namespace zr4::test {

/// The bytes of a catalogue file, from the source form of standin/catalog.
std::string CatalogBytes(const std::string& source);

/// A sandbox whose "C" catalogue holds the given texts alone, in the "C" locale.
class OwnCatalog : public Sandbox {
 public:
  explicit OwnCatalog(const std::string& source);

  ~OwnCatalog();

  std::string PathFor(const std::string& locale) const {
    return *this / ("nls/" + locale + "/vorn.cat");
  }

 private:
  const ScopedEnv locale_{"LC_ALL", "C"};
  const Restoring<PathText> catalog_folder_{cmnKivNls};
};

}  // namespace zr4::test
