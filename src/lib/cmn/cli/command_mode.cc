#include "lib/cmn/cli/command_mode.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "lib/cmn/base/scoped.h"
#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/cli/cli_messages.h"
#include "lib/cmn/cli/keywords.h"
#include "lib/cmn/diag/error.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/os/signal_handlers.h"
#include "lib/cmn/text/console.h"
#include "lib/cmn/text/trimming.h"

namespace zr4 {
namespace {

constexpr unsigned kAnswerSeconds = 30;

constexpr CliKeyword kivComArr[] = {{kCliMount, "mou[nt"},
                                    {kCliAbort, "abo[rt"},
                                    {kCliDisconnect, "dis[connect"},
                                    {kCliContinue, "con[tinue"},
                                    {kCliCancel, "can[cel"}};

struct Choice {
  CliCommand command;
  MessageId offer;
  bool needsValue;
  const char* traceName;
};

/// In the order in which they are offered.
constexpr Choice kChoices[] = {{kCliAbort, msg::kOfferAbort, false, "abort"},
                               {kCliCancel, msg::kOfferCancel, true, "cancel "},
                               {kCliMount, msg::kOfferMount, true, "mount"},
                               {kCliDisconnect, msg::kOfferDisconnect, false, "disconnect"},
                               {kCliContinue, msg::kOfferContinue, false, "continue"}};

using Line = FixedText<256>;
enum class Input { kLine, kTimedOut, kInterrupted, kLost };

volatile std::sig_atomic_t alarm_rang = 0;

void Show(MessageId message) { ConPrint(NlsGetFormat(message)); }

void Prompt(const char* prompt, int allowed) {
  Show(msg::kCommandModeEntered);
  ConPrint(OrEmpty(prompt));
  for (const Choice& choice : kChoices) {
    if ((allowed & choice.command) != 0) Show(choice.offer);
  }
}

Input ReadLine(Line& line) {
  alarm_rang = 0;
  const ScopedSignal on_alarm(SIGALRM, toAlarmIntr);
  alarm(kAnswerSeconds);
  const Deferred disarm([] { alarm(0); });

  errno = 0;
  if (std::fgets(line.data(), static_cast<int>(line.buffer().size()), stdin) != nullptr) {
    return Input::kLine;
  }
  std::clearerr(stdin);
  if (alarm_rang != 0) return Input::kTimedOut;
  return errno == EINTR ? Input::kInterrupted : Input::kLost;
}

/// What the line chooses, if that is allowed and complete.
std::optional<CliCommand> Interpret(Line& line, int allowed, NameText& value) {
  char* rest = nullptr;
  const char* word = strtok_r(StrCutNewLine(line.data()), " ", &rest);
  if (word == nullptr) return std::nullopt;
  DbgTrace(dbg::kDetail, "Command mode-> Read keyword: %s\n", word);

  const Choice* choice =
      std::ranges::find(kChoices, CliKwLookup(word, kivComArr), &Choice::command);
  if (choice == std::end(kChoices)) {
    DbgTrace(dbg::kDetail, "Command mode-> Option not known\n");
    return std::nullopt;
  }
  if ((allowed & choice->command) == 0) return std::nullopt;
  if (choice->needsValue) {
    const char* second_word = strtok_r(nullptr, " ", &rest);
    if (second_word == nullptr) return std::nullopt;
    value = second_word;
  }
  DbgTrace(dbg::kDetail, "Command mode-> %s\n", choice->traceName);
  return choice->command;
}

/// Prompts until there is a choice. Nothing, with errno, when the terminal fails.
std::optional<CliCommand> Ask(const char* prompt, int allowed, NameText& value) {
  while (isatty(STDIN_FILENO) != 0) {
    Prompt(prompt, allowed);
    Line line;
    switch (ReadLine(line)) {
      case Input::kLine:
        if (const auto command = Interpret(line, allowed, value)) return command;
        break;
      case Input::kTimedOut:
        Show(msg::kCommandModeTimedOut);
        return kCliContinue;
      case Input::kInterrupted:
        return kCliDisconnect;
      case Input::kLost:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

CliCommand CliCommandMode(const char* prompt, int allowed, NameText& value) {
  const std::optional<CliCommand> command = Ask(prompt, allowed | kCliContinue, value);
  if (!command) {
    CliErhReport(ErhSysErrnoToText(errno));
    return kCliContinue;
  }
  Show(command == kCliDisconnect ? msg::kCommandModeDisconnected : msg::kCommandModeLeft);
  commandModeSet = 0;
  return *command;
}

void toAlarmIntr(int /*signal_number*/) {
  DbgTrace(dbg::kDetail, "Alarm interrupt\n");
  alarm_rang = 1;
}

void CliErhReport(const char* text) {
  FPrintPartial(stderr, text == strEmpty ? ErhErrnoToText() : OrEmpty(text));
  FPrint(stderr, "\n");
}

}  // namespace zr4
