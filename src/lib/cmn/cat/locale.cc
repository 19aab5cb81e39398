#include "lib/cmn/cat/locale.h"

#include <clocale>
#include <cstdlib>

#include "lib/cmn/diag/trace.h"
#include "lib/cmn/os/directory.h"
#include "lib/cmn/process/directories.h"

namespace zr4 {
namespace {

/// A name that holds `part` is cut behind `kept`, with which that part begins.
struct Cut {
  std::string_view part;
  std::string_view kept;
};
constexpr Cut kEuroCuts[] = {{"@euro", ""}, {"885915", "88591"}, {"8859-15", "8859-1"}};

std::string_view CodeSetOf(std::string_view locale) {
  return locale.substr(std::min(locale.find('.'), locale.size()));
}

}  // namespace

constinit NameText cmnLang;

NameText AdoptEnvironmentLocale() {
  if (std::setlocale(LC_ALL, "") == nullptr) {
    DbgTrace(dbg::kAlways, "Failed to set locale from environment");
  }
  const char* lang = std::getenv("LANG");
  const char* name = std::setlocale(LC_MESSAGES, nullptr);
  if (name == nullptr) name = lang;

  NameText locale = name != nullptr ? name : kDefaultLocale;
  if (locale.view() != kDefaultLocale && CodeSetOf(locale).empty()) locale += CodeSetOf(View(lang));
  return locale;
}

bool DownscaleLocale(NameText& locale) {
  const NameText before = locale;
  const std::string_view name = before;
  for (const Cut& cut : kEuroCuts) {
    const std::size_t at = name.find(cut.part);
    if (at == std::string_view::npos) continue;
    locale = name.substr(0, at + cut.kept.size());
    return true;
  }

  if (const std::size_t territory = name.find('_'); territory != std::string_view::npos) {
    locale = name.substr(0, territory);
    locale += CodeSetOf(name.substr(territory));
  } else if (const std::size_t code_set = name.find('.'); code_set != std::string_view::npos) {
    locale = name.substr(0, code_set);
  } else if (!name.empty()) {
    locale = kDefaultLocale;
  }
  return locale.view() != name;
}

const char* NlsFindPathForLocale(PathText& directory) {
  NameText locale = cmnLang;
  do {
    PathText path;
    if (path.Printf("%s/%s", directory, locale) && IsDirectory(path.c_str())) {
      DbgTrace(dbg::kLifecycle, "Directory found: %s\n", path);
      directory = path;
      return directory.c_str();
    }
  } while (DownscaleLocale(locale));
  return nullptr;
}

const char* NlsDetermineHelpPath() {
  const char* found = NlsFindPathForLocale(cmnKivHelp);
  if (found == nullptr) cmnKivHelp.Printf("%s/gui/help", cmnKivBase);
  return found;
}

}  // namespace zr4
