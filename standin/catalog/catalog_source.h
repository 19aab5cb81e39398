// The source form of the message catalogue, and its translation into the file that programs read.
//
//   # A comment.
//   $set 80
//   1003 Cannot connect to %1$s, port %2$d.\n
//
// A text begins after the one blank that follows its number. "\n" is a line feed, "\t" a tab, and a
// backslash before any other character is that character. A number alone has the empty text.
// A `$set` line may name several sets, which then get the same texts.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <utility>

namespace standin {

/// Texts, with their escapes as written, by set and number.
using CatalogTexts = std::map<std::pair<std::uint32_t, std::uint32_t>, std::string>;

/// Adds the texts of one source. A faulty line throws std::runtime_error with "name:line: why".
void ReadCatalogSource(std::istream& source, const std::string& name, CatalogTexts& texts);

/// The bytes of a "vorn.cat".
std::string CompileCatalog(const CatalogTexts& texts);

}  // namespace standin
