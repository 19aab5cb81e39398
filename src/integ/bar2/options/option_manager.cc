/*
 * Turns option words into the fields of ParsedOpts. The environment and message forms first gather
 * their words in a list of their own, tracing each, and then hand pointers to OptParseOpts. That
 * walks them with one Words cursor: a word with a dash is looked up in optTab, and TakeOption
 * takes the values behind it from the same cursor. Apart from a port of -1 and the mirror words, a
 * word that starts with a dash is not taken as a value, so an option without its value does not
 * swallow the next option.
 */
#include "integ/bar2/options/option_manager.h"

#include <algorithm>

#include "da/dacmn/dacmn_context.h"
#include "integ/bar2/bar_messages.h"
#include "integ/bar2/context/api_call.h"
#include "integ/bar2/context/global_settings.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/cli/keywords.h"
#include "lib/cmn/diag/report.h"
#include "lib/cmn/os/environment.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/str_msg_parse.h"

namespace zr4 {

namespace {

// The helpers trace under the name of the parsing call, where __func__ would give their own.
constexpr const char* kTraceName = "OptParseOpts";
constexpr std::size_t kUsualWords = 20;
constexpr std::size_t kMirrorWords = 5;

// These ids tie a row of optTab to its case in TakeOption. They are not positions in the table, so
// gaps and the order of rows do not matter. A new option needs an id, a row and a case.
enum OptionId : int {
  OPT_SERVER = 0,
  OPT_APPTYPE = 1,
  OPT_APPNAME = 2,
  OPT_SETNAME = 3,
  OPT_OUTPUT = 4,
  OPT_DEBUG = 5,
  OPT_REPORT = 6,
  OPT_MA = 21,
  OPT_DAID = 22,
  OPT_SESSION = 23,
  OPT_LOG = 24,
  OPT_ACCESS = 25,
  OPT_PROTECTION = 27,
  OPT_PROFILE = 28,
  OPT_ENCODE = 29,
  OPT_COMPRESS = 30,
  OPT_LOAD = 31,
  OPT_READ = 32,
  OPT_START = 33,
  OPT_SINCE = 34,
  OPT_XSM = 35,
  OPT_SPARSE = 36,
  OPT_LPORT = 37,
  OPT_OBJNAME = 38,
  OPT_MIRROR = 39,
};

constexpr CliKeyword optTab[] = {
    {OPT_XSM, "xsm", kKeywordNegatable},
    {OPT_SERVER, "server"},
    {OPT_APPTYPE, "appt[ype"},
    {OPT_APPNAME, "appn[ame"},
    {OPT_SETNAME, "set[name"},
    {OPT_OUTPUT, "out[put"},
    {OPT_DEBUG, "debug", kKeywordNegatable},
    {OPT_REPORT, "report"},
    {OPT_MA, "ma"},
    {OPT_DAID, "daid"},
    {OPT_DAID, "id"},
    {OPT_SESSION, "sess[ion"},
    {OPT_LOG, "log", kKeywordNegatable},
    {OPT_ACCESS, "access"},
    {OPT_PROTECTION, "protect[ion"},
    {OPT_PROFILE, "prof[ile", kKeywordNegatable},
    {OPT_ENCODE, "encode", kKeywordNegatable},
    {OPT_COMPRESS, "compress", kKeywordNegatable},
    {OPT_LOAD, "load"},
    {OPT_READ, "read"},
    {OPT_START, "start"},
    {OPT_SINCE, "since"},
    {OPT_SPARSE, "sparse", kKeywordNegatable},
    {OPT_LPORT, "lport"},
    {OPT_OBJNAME, "objname"},
    {OPT_MIRROR, "mirror"},
};

// Looks at the first character alone, so a negative number such as `-5` counts as an option and
// TakeValue leaves it where it is.
bool IsOption(std::string_view word) { return word.starts_with('-'); }

/// A word as the trace may show it.
const char* Shown(const char* previous, const char* word) {
  // Two forms are hidden: the word that itself names a secret, as in `name=value`, and the word
  // that follows such a name, as in `-name value`. That is why the word before is needed.
  return OptNamesSecret(View(previous)) || OptNamesSecret(word) ? kEnvNotShown : word;
}

void AddTraced(ArgvList& list, const char* word, int level) {
  // Read before the append, while the last entry is still the word before this one.
  const char* previous = list.argv.empty() ? nullptr : list.argv.back().get();
  DbgPlain(level, "\t%s", Shown(previous, word));
  // To go on without a word could mean to go on without encryption.
  if (ArgvAdd(list, word) == nullptr) throw std::bad_alloc();
}

/// The words that are still to be parsed.
class Words {
 public:
  explicit Words(std::span<const char* const> words) : rest_(words) {}

  std::size_t size() const { return rest_.size(); }
  // The size is tested first, because taking `first(count)` of a shorter span is undefined. With
  // `a -b` left, one value is there but two are not.
  bool HasValues(std::size_t count) const {
    return count <= size() && std::ranges::none_of(rest_.first(count), IsOption);
  }

  bool NextIs(std::string_view word) const { return size() > 0 && rest_.front() == word; }

  // At least one word must be left. `shown_` is worked out before `last_` moves on, since whether
  // a word is hidden depends on the one before it.
  const char* Take() {
    const char* word = rest_.front();
    shown_ = Shown(last_, word);
    rest_ = rest_.subspan(1);
    return last_ = word;
  }
  /// The word last taken, for the trace.
  const char* shown() const { return shown_; }

  /// Stores the next word in the field, if it is a value.
  template <typename Field>
  void TakeValue(const char* name, Field& field) {
    if (!HasValues(1)) return;
    Store(Take(), field);
    DbgPlain(dbg::kOptionWords, "[%s] %s: %s", kTraceName, name, shown_);
  }

 private:
  // The type of the field picks the conversion, so a TakeValue call needs only the field.
  template <std::size_t N>
  static void Store(const char* word, FixedText<N>& text) {
    text = word;
  }
  template <std::integral Number>
  static void Store(const char* word, Number& number) {
    number = NumberOr<Number>(word);
  }
  static void Store(std::string_view word, double& number) {
    // A word that is no number gives 0 and does not keep the former value, unlike a value that is
    // missing altogether.
    if (!ScanDouble(word, number)) number = 0;
  }
  static void Store(const char* word, OwnedText& text) {
    text = StrNNewCopy(word, PathText::kCapacity);
  }

  std::span<const char* const> rest_;
  const char* last_ = nullptr;
  const char* shown_ = "";
};

void SetFlag(const char* name, bool& flag, bool on) {
  flag = on;
  DbgPlain(dbg::kOptionWords, "[%s] %s: %d", kTraceName, name, flag);
}

// Plain encoding and a named algorithm exclude each other. `-encode` alone gives encode 1 and
// encrypt 0; with a value behind it, encrypt comes from that value and encode is 0. Negated and
// without a value, both are 0.
void TakeEncoding(Words& words, bool on, ParsedOpts& options) {
  const bool named = words.HasValues(1);
  options.encrypt = named ? GetEncryptOption(words.Take()) : 0;
  options.encode = on && !named;
  DbgPlain(dbg::kOptionWords, "[%s] encrypt:%d encode:%d", kTraceName, options.encrypt,
           options.encode);
}

// `-ma host 5000` fills both fields. With `-ma -1` no host is taken, so -1 goes to the port. If
// `maHost` already holds a name, from this option or an earlier one, -1 is left for OptParseOpts
// to read as an option.
void TakeAgentAddress(Words& words, ParsedOpts& options) {
  words.TakeValue("maHost", options.maHost);
  // The one value that may start with a dash: nothing else selects the file mode.
  if (options.maHost.empty() && words.NextIs("-1")) {
    options.maPort = NumberOr(words.Take());
    DbgPlain(dbg::kOptionWords, "[%s] maPort: %d", kTraceName, options.maPort);
  } else {
    words.TakeValue("maPort", options.maPort);
  }
}

/// The number as it is stored, which the trace shows: the word may hold more.
void TakeDiskAgentId(Words& words, ParsedOpts& options) {
  if (words.HasValues(1)) {
    options.daID = NumberOr<int>(words.Take());
    DbgPlain(dbg::kOptionWords, "[%s] daID (svID): %d", kTraceName, options.daID);
  }
  // Runs even when the value is missing, and then passes on the id that `options` already held, 0
  // by default.
  DaSetReconnectID(options.daID);
}

void TakeReconnectAddress(Words& words) {
  // Host and port are taken as a pair or not at all. With only one of them there, neither setting
  // changes, and OptParseOpts later skips the lone word.
  if (!words.HasValues(2)) {
    ErhTell({ErhLevel::kWarning, InNameOf(kTraceName)}, msg::kIncompleteOption, "lport");
    return;
  }
  DaSetReconnectHost(words.Take());
  DaSetReconnectPort(NumberOr(words.Take()));
  DbgPlain(dbg::kOptionWords, "[%s] smReconnectHost: %s; port: %d", kTraceName,
           DaGetReconnectHost(), DaGetReconnectPort());
}

// Takes exactly five words, with or without a dash, because only their count keeps the groups in
// `mirror` aligned. With fewer left it takes none, and they are then parsed like other words.
void TakeMirror(Words& words, CmnVec& mirror) {
  if (words.size() < kMirrorWords) return;
  for (std::size_t count = 0; count < kMirrorWords; ++count) {
    IVecAddStr(mirror, words.Take());
    DbgPlain(dbg::kOptionWords, "[%s] mirror: %s", kTraceName, words.shown());
  }
}

// Uses up the values here; otherwise OptParseOpts would trace each of them as a skipped word.
void SkipValues(Words& words) {
  DbgPlain(dbg::kOptionWords, "[%s] Skipping OPT_READ", kTraceName);
  while (words.HasValues(1)) words.Take();
}

// `on` is false for a negated option. Only the flags and the encoding use it.
void TakeOption(OptionId id, bool on, Words& words, ParsedOpts& options) {
  // clang-format off
  switch (id) {
    case OPT_XSM:        return SetFlag("useSM", options.useSM, on);
    case OPT_LOG:        return SetFlag("log", options.log, on);
    case OPT_PROFILE:    return SetFlag("profile", options.profile, on);
    case OPT_COMPRESS:   return SetFlag("compress", options.compress, on);
    case OPT_SPARSE:     return SetFlag("sparse", options.sparse, on);
    case OPT_SERVER:     return words.TakeValue("server", ZR4_Global.cmHost);
    case OPT_APPTYPE:    return words.TakeValue("appType", options.appType);
    case OPT_APPNAME:    return words.TakeValue("appName", options.appName);
    case OPT_SETNAME:    return words.TakeValue("setName", options.setName);
    case OPT_OUTPUT:     return words.TakeValue("outFile", options.outFile);
    case OPT_REPORT:     return words.TakeValue("reportLevel", options.reportLevel);
    case OPT_SESSION:    return words.TakeValue("sessID", options.sessID);
    case OPT_LOAD:       return words.TakeValue("netLoad", options.netLoad);
    case OPT_START:      return words.TakeValue("objStartTime", options.objStartTime);
    case OPT_SINCE:      return words.TakeValue("objSinceTime", options.objSinceTime);
    case OPT_OBJNAME:    return words.TakeValue("longObjName", options.longObjName);
    // Each call takes at most one word, so the values fill the fields in this order: `-debug a b`
    // sets the ranges and the session and leaves `dbgSelect` as it was.
    case OPT_DEBUG:      words.TakeValue("dbgRanges", options.dbgRanges);
                         words.TakeValue("dbgSession", options.dbgSession);
                         return words.TakeValue("dbgSelect", options.dbgSelect);
    case OPT_MA:         return TakeAgentAddress(words, options);
    case OPT_ACCESS:     words.TakeValue("accsType", options.accsType);
                         return words.TakeValue("accsValue", options.accsValue);
    case OPT_PROTECTION: words.TakeValue("protType", options.protType);
                         return words.TakeValue("protValue", options.protValue);
    case OPT_DAID:       return TakeDiskAgentId(words, options);
    case OPT_ENCODE:     return TakeEncoding(words, on, options);
    case OPT_LPORT:      return TakeReconnectAddress(words);
    case OPT_MIRROR:     return TakeMirror(words, options.mirror);
    case OPT_READ:       return SkipValues(words);
  }
  // clang-format on
}

}  // namespace

bool OptNamesSecret(std::string_view word) {
  // The name ends at the equals sign, and without one it is the whole word. A plain value is not
  // judged by its own text; Shown hides it by the word before it.
  const std::size_t equals = word.find('=');
  if (!IsOption(word) && equals == std::string_view::npos) return false;
  return EnvNamesSecret(NameText(word.substr(0, equals)).c_str());
}

// No word may be null. `options` is added to, not reset: a repeated option overwrites its field,
// while a repeated mirror appends five more texts.
void OptParseOpts(std::span<const char* const> words, ParsedOpts& options) {
  const TracedCall traced;
  for (Words rest(words); rest.size() > 0;) {
    const std::string_view word = rest.Take();
    if (!IsOption(word)) {
      DbgPlain(dbg::kOptionWords, "[%s] Skipped '%s'", __func__, rest.shown());
      continue;
    }

    DbgPlain(dbg::kOptionWords, "[%s] Option '%s'.", __func__, rest.shown());
    bool negated = false;
    const int id = CliKwLookup(word.substr(1), optTab, &negated);
    if (id < 0) {
      DbgTrace(dbg::kLifecycle, "[%s] Invalid option '%s'. Ignoring", __func__, rest.shown());
      // Only the option itself has been used up. Its values, if there are any, come next in the
      // loop and are skipped one by one.
      continue;
    }
    TakeOption(static_cast<OptionId>(id), !negated, rest, options);
  }
}

void OptParseEnvOpts(const char* text, ParsedOpts& options) {
  if (text == nullptr) return;
  ArgvList words;
  ArgvInit(words, kUsualWords);
  ArgvReadEnv(words, text);
  // `words` owns the texts behind these pointers, so it must live until the parsing is done.
  OptParseOpts(ArgvPointers(words), options);
}

void OptParseMsgOpts(StrMsg* message, ParsedOpts& options) {
  if (message == nullptr) message = &StrMsgGetGlobal();
  ArgvList words;
  ArgvInit(words, kUsualWords);
  while (const char* field = StrParseNextL(*message)) AddTraced(words, field, dbg::kOptionWords);
  // The fields are all collected before parsing starts, since the parser looks ahead to tell
  // values from options.
  OptParseOpts(ArgvPointers(words), options);
}

void ArgvReadEnv(ArgvList& list, const char* text) {
  // Null is a caller's error here; OptParseEnvOpts returns before it gets this far.
  ErhAssertM("ArgvRead", text != nullptr);
  for (const ArgvWord& word : ArgvSplit(text, PathText::kCapacity)) {
    AddTraced(list, word.text.c_str(), word.quoted ? dbg::kIntegration : dbg::kOptionWords);
  }
}

}  // namespace zr4
