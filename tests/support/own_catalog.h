#pragma once

#include <string>

#include "support/sandbox.h"

namespace zr4::test {

/// The bytes of a catalogue file, from the source form of standin/catalog.
std::string CatalogBytes(const std::string& source);

/// A sandbox whose "C" catalogue holds the given texts alone, in the "C" locale.
class OwnCatalog : public Sandbox {
 public:
  explicit OwnCatalog(const std::string& source);

  std::string PathFor(const std::string& locale) const {
    return *this / ("nls/" + locale + "/vorn.cat");
  }
};

}  // namespace zr4::test
