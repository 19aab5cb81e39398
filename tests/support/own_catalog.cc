#include "support/own_catalog.h"

#include <cstdlib>
#include <sstream>

#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/process/directories.h"
#include "standin/catalog/catalog_source.h"

namespace zr4::test {

std::string CatalogBytes(const std::string& source) {
  std::istringstream lines(source);
  standin::CatalogTexts texts;
  standin::ReadCatalogSource(lines, "test", texts);
  return standin::CompileCatalog(texts);
}

OwnCatalog::OwnCatalog(const std::string& source) {
  cmnKivNls = *this / "nls";
  WriteFile(PathFor("C"), CatalogBytes(source));
  NlsCloseCatalog();
}

// Closed here, so that the next reader opens the built catalogue again.
OwnCatalog::~OwnCatalog() { NlsCloseCatalog(); }

}  // namespace zr4::test
