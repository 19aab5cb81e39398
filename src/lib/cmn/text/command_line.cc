#include "lib/cmn/text/command_line.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "lib/cmn/diag/trace.h"
#include "lib/cmn/text/ascii.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/env_readers.h"
#include "lib/cmn/text/numbers.h"
#include "lib/cmn/text/scanning.h"

namespace zr4 {
namespace {

constexpr std::string_view kUnsafeParts[] = {";", "`", "&", "|", ">", "<", "$(", ".."};

/// A doubled quote closes nothing.
std::size_t ClosingQuote(std::string_view text, char quote) {
  std::size_t at = text.find(quote);
  while (at != std::string_view::npos && text.substr(at + 1).starts_with(quote)) {
    at = text.find(quote, at + 2);
  }
  return at;
}

std::optional<std::string_view> TakeWord(std::string_view& rest) {
  TakeRun(rest, " ");
  const char quote = rest.starts_with('"') || rest.starts_with('\'') ? rest.front() : '\0';
  if (quote != '\0') rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;

  const std::size_t end = quote != '\0' ? ClosingQuote(rest, quote) : rest.find(' ');
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end != std::string_view::npos ? end + 1 : rest.size());
  return word;
}

void TraceArguments(const Arguments& arguments) {
  DbgPlain(dbg::kDetail, "\tNumber of arguments = %d", arguments.argc);
  DbgPlain(dbg::kDetail, "\tArgument list:");
  for (const char* argument : std::span(arguments.argv, arguments.argc)) {
    DbgPlain(dbg::kDetail, "\t%s", argument != nullptr ? argument : "<null>");
  }
}

bool IsNameCharacter(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

/// The name of the variable reference that the text starts with; empty when it starts with none.
std::string_view TakeReference(std::string_view& text) {
  constexpr std::pair<std::string_view, std::string_view> kBrackets[] = {
      {"${", "}"}, {"$", ""}, {"%", "%"}};
  for (const auto& [opening, closing] : kBrackets) {
    std::string_view rest = text;
    if (!ScanLiteral(rest, opening)) continue;
    const std::string_view name(rest.begin(), std::ranges::find_if_not(rest, IsNameCharacter));
    rest.remove_prefix(name.size());
    if (name.empty() || !ScanLiteral(rest, closing)) continue;
    text = rest;
    return name;
  }
  return {};
}

}  // namespace

Arguments::~Arguments() { FreeStrToArg(*this); }

int StrToArgEx(const char* name, const char* text, Arguments& arguments, FirstArgument first) {
  Vector<OwnedText> words;
  if (first != FirstArgument::kNone) words.push_back(StrNullCopyA(name));
  for (std::string_view rest = View(text); const auto word = TakeWord(rest);) {
    if (!words.emplace_back(StrNewCopy(*word))) return -1;
  }

  FreeStrToArg(arguments);
  arguments.argv = static_cast<char**>(safe_calloc(words.size() + 1, sizeof(char*)));
  if (arguments.argv == nullptr) return -1;
  for (OwnedText& word : words) arguments.argv[arguments.argc++] = word.release();
  TraceArguments(arguments);
  return 0;
}

int StrToArg(const char* name, const char* text, Arguments& arguments) {
  return StrToArgEx(name, text, arguments, FirstArgument::kName);
}

void FreeStrToArg(Arguments& arguments) {
  if (arguments.argv == nullptr) return;
  for (char* argument : std::span(arguments.argv, arguments.argc)) safe_free(argument);
  safe_free(std::exchange(arguments.argv, nullptr));
  arguments.argc = 0;
}

bool StrExecIsNotSecure(const char* command) {
  const std::string_view text = View(command);
  const auto holds = [text](std::string_view part) {
    return text.find(part) != std::string_view::npos;
  };
  return std::ranges::any_of(kUnsafeParts, holds);
}

OwnedText StrExpandString(const char* text, VariableLookup lookup, void* argument) {
  Text expanded;
  for (std::string_view rest = View(text); !rest.empty();) {
    if (const Text name(TakeReference(rest)); !name.empty()) {
      expanded += View(lookup(name.c_str(), argument).get());
    } else {
      expanded += rest.front();
      rest.remove_prefix(1);
    }
  }
  return StrNewCopy(expanded);
}

OwnedText StrExpandEnvironmentStrings(const char* text) {
  return StrExpandString(
      text, [](const char* name, void* /*argument*/) { return EnvGetString(name); }, nullptr);
}

}  // namespace zr4
