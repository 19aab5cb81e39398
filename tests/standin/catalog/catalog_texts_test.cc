// Holds the catalogue's sources against the code that names their texts.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/tables/integrations.h"
#include "standin/catalog/catalog_source.h"
#include "support/own_catalog.h"

namespace zr4 {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::ThrowsMessage;

// Error codes are declared by number alone. Their texts stand in this set, so code 1012 has the
// key {12, 1012}.
constexpr int kErrorTextSet = 12;

using Names = std::map<standin::CatalogTexts::key_type, std::vector<std::string>>;

// Gathers the texts of every .msg file directly in the directory into one map, keyed by set and
// number.
standin::CatalogTexts AllTexts() {
  standin::CatalogTexts texts;
  for (const fs::path& file : fs::directory_iterator(SOURCE_DIR "/standin/catalog")) {
    std::ifstream source(file);
    if (file.extension() == ".msg") standin::ReadCatalogSource(source, file, texts);
  }
  return texts;
}

std::string WithoutComments(const fs::path& file) {
  std::string code;
  std::ifstream source(file);
  // A line without "//" is kept whole, as find then gives npos. The space in place of the line end
  // keeps words apart when a declaration runs over several lines.
  for (std::string line; std::getline(source, line);) code += line.substr(0, line.find("//")) + ' ';
  return code;
}

/// Every statement of src/ that declares a constant, on one line.
std::vector<std::string> AllConstants() {
  std::vector<std::string> statements;
  for (const fs::path& file : fs::recursive_directory_iterator(SOURCE_DIR "/src")) {
    if (file.extension() != ".h" && file.extension() != ".cc") continue;
    const std::string code = WithoutComments(file);
    // Starting at "constexpr " drops whatever stands before it, such as "inline". Functions are
    // gathered too, but match none of the patterns that look for messages.
    for (auto at = code.find("constexpr "); at != code.npos; at = code.find("constexpr ", at + 1)) {
      std::istringstream words(code.substr(at, code.find(';', at) - at));
      std::string& statement = statements.emplace_back();
      // Leaves one space after every word, the last included, which is why the patterns in
      // `DeclaredMessages` end with a space.
      for (std::string word; words >> word;) statement += word + ' ';
    }
  }
  return statements;
}

/// The names under which the code declares each message and error code. A second name that is
/// defined by the first, and not by the number, is no second declaration.
Names DeclaredMessages() {
  const std::regex named_set(R"(constexpr int (k\w+Set) = (\d+) )");
  // Takes the braces with or without "=", and the set as a number or as a name, which \w+ both
  // covers.
  const std::regex message(R"(constexpr MessageId (k\w+) ?(?:= )?\{ ?(\w+), (\d+)\} )");
  const std::regex error_code(R"(constexpr ErrorCode (k\w+) = (\d+) )");
  const std::vector<std::string> constants = AllConstants();
  std::smatch part;

  std::map<std::string, std::string> sets;
  // The set names need a pass of their own, since a message may come before its set or stand in
  // another file.
  for (const std::string& constant : constants) {
    if (std::regex_match(constant, part, named_set)) sets[part[1]] = part[2];
  }
  Names declared;
  for (const std::string& constant : constants) {
    if (std::regex_match(constant, part, message)) {
      // A name that the first pass did not find reaches stoi as it is, which throws and so fails
      // the test.
      const std::string set = sets.contains(part[2]) ? sets[part[2]] : part[2];
      declared[{std::stoi(set), std::stoi(part[3])}].push_back(part[1]);
    } else if (std::regex_match(constant, part, error_code)) {
      declared[{kErrorTextSet, std::stoi(part[2])}].push_back(part[1]);
    }
  }
  return declared;
}

/// Whether the suite can pack and render the text: every "%" begins a conversion of a form that it
/// knows, and each argument has exactly one.
bool IsPackable(const std::string& text) {
  // Knows three forms: a numbered argument with flags, width and precision, a "-" with digits and
  // dots, and a bare width. Hence "%1$.2f" passes and "%.2f" does not.
  static const std::regex conversion(R"(%(?:(\d+)\$[-+#\d.]*|-[\d.]*|\d*)l*[diouxXcsfgGeE])");
  const auto count = std::ranges::count(text, '%');
  std::set<long> arguments;
  long ordinal = 0;
  for (std::sregex_iterator at(text.begin(), text.end(), conversion), end; at != end; ++at) {
    ++ordinal;
    const long argument = (*at)[1].matched ? std::stol((*at)[1]) : ordinal;
    if (argument >= 1 && argument <= count) arguments.insert(argument);
  }
  // The sizes agree only if every "%" began a known conversion and the arguments are 1 to `count`,
  // each once. "%1$s %1$s" gives one argument for two signs, and "%2$s" gives none for one, as 2
  // is beyond the count. A text without "%" passes with 0 and 0.
  return std::ssize(arguments) == count && count <= 50 && text.size() <= CatalogText::kCapacity;
}

TEST(CatalogTexts, EveryMessageAndErrorCodeIsDeclaredOnceAndHasAText) {
  const standin::CatalogTexts texts = AllTexts();
  const auto declared = DeclaredMessages();
  for (const auto& [id, names] : declared) {
    SCOPED_TRACE(testing::PrintToString(id) + " " + testing::PrintToString(names));
    EXPECT_EQ(names.size(), 1U) << "declared more than once";
    EXPECT_TRUE(texts.contains(id)) << "no text in standin/catalog";
  }
  // If the patterns stopped matching, the loop above would have nothing to check and would pass.
  // These known ids prevent that.
  for (const auto& known : {std::pair(12, 1), std::pair(12, 1012), std::pair(30, 21)}) {
    EXPECT_TRUE(declared.contains(known)) << "the scan no longer finds the declarations";
  }
}

/// Two floors that give one name to different messages compile, and the linker keeps either.
TEST(CatalogTexts, NoNameStandsForTwoMessages) {
  // The flag keeps error codes and messages apart, so a code may share its name with a message.
  std::set<std::pair<bool, std::string>> seen;
  for (const auto& [id, names] : DeclaredMessages()) {
    const bool error_code = id.first == kErrorTextSet;
    for (const std::string& name : names)
      EXPECT_TRUE(seen.emplace(error_code, name).second) << name;
  }
}

TEST(CatalogTexts, EveryTextCanBePacked) {
  for (const auto& [id, text] : AllTexts()) {
    EXPECT_TRUE(IsPackable(text)) << testing::PrintToString(id) << " " << text;
  }
  for (const char* text : {"100%%", "%1$s %1$s", "%2$s", "%.2f", "%5.2f", "%+d", "%1$n"}) {
    EXPECT_FALSE(IsPackable(text)) << text;
  }
}

TEST(CatalogTexts, TheBuiltCatalogueNamesEveryBackupType) {
  const test::Sandbox sandbox;
  for (const CmnIntegType& integration : CmnGetIntegTypes()) {
    for (const CmnBackupType& type : integration.backupTypes) {
      CatalogEntryText text;
      EXPECT_TRUE(NlsReadText({kLiteralSet, type.literal}, text)) << text.c_str();
    }
  }
}

TEST(CatalogCompiler, RefusesFaultySourcesAndNamesTheLine) {
  // In the first case number 5 may stand in both sets, and set 1 may be opened again. Only the
  // second 5 in set 1, on the sixth line, is refused.
  const std::pair<const char*, const char*> cases[] = {
      {"$set 1\n5 a\n$set 2\n5 b\n$set 1\n5 c", "test:6: 1/5 already has a text"},
      {"# Comment\n5 a", "test:2: a text needs a $set"},
      {"$set 1\n5 a\nand its second line", "test:3: \"and\" is no number"},
      {"$set 256", "test:1: there is no set 256"}};
  for (const auto& [source, complaint] : cases) {
    // `ThrowsMessage` calls what it is given without arguments, so the source is bound beforehand.
    EXPECT_THAT(std::bind(test::CatalogBytes, source),
                ThrowsMessage<std::runtime_error>(HasSubstr(complaint)));
  }
}

}  // namespace
}  // namespace zr4
