// compile_catalog OUTPUT SOURCE...: merges catalogue sources into one catalogue file.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <span>
#include <stdexcept>

#include "standin/catalog/catalog_source.h"

namespace {

namespace fs = std::filesystem;

standin::CatalogTexts ReadSources(std::span<char*> names) {
  standin::CatalogTexts texts;
  for (const std::string name : names) {
    std::ifstream source(name);
    if (!source) throw std::runtime_error("cannot read " + name);
    standin::ReadCatalogSource(source, name, texts);
  }
  return texts;
}

// Running programs have the old file mapped, so it is replaced and never rewritten.
void Replace(const fs::path& path, const std::string& content) {
  const std::string draft = path.string() + ".new";
  fs::create_directories(fs::absolute(path).parent_path());
  std::ofstream file(draft, std::ios::binary);
  file << content;
  file.close();
  if (!file) throw std::runtime_error("cannot write " + draft);
  fs::rename(draft, path);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 3) throw std::runtime_error("usage: compile_catalog OUTPUT SOURCE...");
    Replace(argv[1], standin::CompileCatalog(ReadSources({argv + 2, argv + argc})));
    return EXIT_SUCCESS;
  } catch (const std::exception& fault) {
    std::cerr << fault.what() << '\n';
    return EXIT_FAILURE;
  }
}
