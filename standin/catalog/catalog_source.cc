#include "standin/catalog/catalog_source.h"

#include <charconv>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace standin {
namespace {

constexpr std::uint32_t kMagic = 0xEAEBFCFD;
constexpr std::uint32_t kHighestSet = 255;
constexpr std::string_view kSetDirective = "$set ";

using Sets = std::vector<std::uint32_t>;

std::uint32_t ReadNumber(const std::string& word) {
  std::uint32_t number = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, number);
  if (error != std::errc() || stop != end) throw std::runtime_error('"' + word + "\" is no number");
  return number;
}

Sets ReadSets(const std::string& list) {
  Sets sets;
  std::istringstream words(list);
  for (std::string word; words >> word;) {
    sets.push_back(ReadNumber(word));
    if (sets.back() > kHighestSet) throw std::runtime_error("there is no set " + word);
  }
  return sets;
}

void AddText(const std::string& line, const Sets& sets, CatalogTexts& texts) {
  if (sets.empty()) throw std::runtime_error("a text needs a $set before it");
  const std::size_t blank = line.find(' ');
  const std::uint32_t number = ReadNumber(line.substr(0, blank));
  const std::string text = blank == std::string::npos ? "" : line.substr(blank + 1);
  for (const std::uint32_t set : sets) {
    if (texts.try_emplace({set, number}, text).second) continue;
    throw std::runtime_error(std::to_string(set) + "/" + std::to_string(number) +
                             " already has a text");
  }
}

void AppendWord(std::string& bytes, std::size_t value) {
  const auto word = static_cast<std::uint32_t>(value);
  bytes.append(reinterpret_cast<const char*>(&word), sizeof word);
}

}  // namespace

void ReadCatalogSource(std::istream& source, const std::string& name, CatalogTexts& texts) {
  Sets sets;
  std::string line;
  for (int line_number = 1; std::getline(source, line); ++line_number) {
    try {
      if (line.starts_with(kSetDirective)) {
        sets = ReadSets(line.substr(kSetDirective.size()));
      } else if (!line.empty() && !line.starts_with('#')) {
        AddText(line, sets, texts);
      }
    } catch (const std::runtime_error& fault) {
      throw std::runtime_error(name + ":" + std::to_string(line_number) + ": " + fault.what());
    }
  }
}

std::string CompileCatalog(const CatalogTexts& texts) {
  std::string index;
  AppendWord(index, kMagic);
  AppendWord(index, texts.size());
  AppendWord(index, 0);

  std::string text_area;
  for (const auto& [id, text] : texts) {
    AppendWord(index, id.first);
    AppendWord(index, id.second);
    AppendWord(index, text_area.size());
    text_area += text + '\0';
  }
  return index + text_area;
}

}  // namespace standin
