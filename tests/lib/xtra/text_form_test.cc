#include "lib/xtra/variant/text_form.h"

#include <gmock/gmock.h>
#include <pthread.h>

#include <random>
#include <string>

#include "lib/cmn/diag/error.h"
#include "lib/xtra/variant/collections.h"
#include "lib/xtra/variant/files.h"
#include "lib/xtra/variant/secrets.h"
#include "support/allocation_counter.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr unsigned kOneLine = var_pack::kNoIndent | var_pack::kNoLineBreaks;

std::string Packed(const CmnVar& var, unsigned flags) {
  const CmnVarPackOptions options = {.flags = flags};
  return std::string(View(CmnVarPackEx(&var, &options).get()));
}

std::string Repeated(std::string_view piece, int count) {
  std::string text;
  while (count-- > 0) text += piece;
  return text;
}

/// Several of these fail on purpose; the error record outlives each of them.
class TextForm : public testing::Test {
 protected:
  const test::ClearedErrorRecord cleared_;
};

TEST_F(TextForm, IsLaidOutAsTheFlagsSay) {
  const CmnVar list =
      CmnVarList("n", CmnVarInt64(5), "a b",
                 CmnVarArray(CmnVarList("s", CmnVarText("it's")), CmnVarRange(-1, 2)));
  EXPECT_EQ(Packed(list, 0), "{\n\tn=5;\n\t'a b'=({\n\t\ts='it\1qs';\n\t},[-1,2]);\n}");
  EXPECT_EQ(Packed(list, var_pack::kNoBraces), "n=5;\n'a b'=({\n\ts='it\1qs';\n},[-1,2]);\n");
  EXPECT_EQ(Packed(list, kOneLine), "{n=5;'a b'=({s='it\1qs';},[-1,2]);}");
  EXPECT_EQ(Packed(CmnVarArray(CmnVarList()), var_pack::kNoBraces), "({\n})");
  EXPECT_EQ(Packed(CmnVarInt64(123), var_pack::kBase64), "MTIz");
  EXPECT_EQ(CmnVarPack(nullptr), nullptr);

  const VarIndentation dots = {"", ".", ".."};
  const CmnVarPackOptions dotted = {.flags = kOneLine, .indentation = &dots};
  EXPECT_STREQ(CmnVarPackEx(&list, &dotted).get(), "{.n=5;.'a b'=({..s='it\1qs';.},[-1,2]);}");
}

TEST_F(TextForm, AwkwardKeysAndTextsSurviveUnderEveryFlag) {
  CmnVar list;
  for (const char* word : {"", "#hash", "a#b", "a b", "it's", "\"", "\1", "\1q", "\fed",
                           "{[(=,;)]}", "two\nlines\r", "-", "007", "/\\:", "\xc3\xa9\xff"}) {
    CmnVarListAdd(&list, word,
                  CmnVarArray(CmnVarText(word), CmnVarList(word, CmnVarText(word)), CmnVarArray()));
  }
  CmnVarListAdds(&list, "least", CmnVarInt64(INT64_MIN), "range",
                 CmnVarRange(INT32_MIN, INT32_MAX));
  CmnVarFindPath(&list, Repeated("deep/", 20).c_str());

  for (unsigned flags = 0; flags < 128; ++flags) {
    CmnVarPackOptions options = {.flags = flags, .error = true};
    const CmnVar read = CmnVarUnpackEx(Packed(list, flags).c_str(), &options);
    EXPECT_FALSE(options.error) << flags;
    EXPECT_EQ(CmnVarCmp(&list, &read), 0) << flags;
  }
}

TEST_F(TextForm, ReadsWhatPeopleWrite) {
  const std::pair<const char*, const char*> cases[] = {
      {"{a=1 b=2}", "{a=1;b=2;}"},
      {"{;; # b=2\n a = x#y ;;7=-}", "{a='x#y';7=0;}"},
      {"(1,+5,1-2,)", "(1,'+5',1)"},
      {"( )", "()"},
      {"[ -3 , 99999999999 ]", "[-3,2147483647]"},
      {"{a=;b='bad\1x'}", "{a=;b='';}"},
      {"'never closed", ""},
  };
  for (const auto& [text, expected] : cases) {
    CmnVarPackOptions options;
    EXPECT_EQ(Packed(CmnVarUnpackEx(text, &options), kOneLine), expected);
    EXPECT_FALSE(options.error) << text;
  }
}

TEST_F(TextForm, SaysWhereATextIsBrokenAndKeepsWhatCameBefore) {
  const struct {
    const char* text;
    int line;
    int column;
    const char* complaint;
    const char* kept;
  } cases[] = {
      {"{a 1}", 1, 5, "'token->type==token_eq', got number. Near: ''", ""},
      {"[1,x]", 1, 5, "'token->type==token_number', got string. Near: ''", ""},
      {"[1;2]", 1, 4, "'token->type==token_comma', got delimiter. Near: '2]'", ""},
      {"{a=1;\n b=(1 'x') rest\n}", 2, 10,
       "'token->type==token_array_end', got string. Near: ') rest'", "{a=1;}"},
      {"(1,[1,2),3)", 1, 9, "'token->type==token_range_end', got ')'. Near: ',3)'", "(1)"},
      {"{a=1", 1, 5, "'token->type==token_string || token->type==token_number', got EOF. Near: ''",
       ""},
      {"{a=\"x\"}", 1, 4, "'token->type==token_eq', got number. Near: ''", ""},
  };
  for (const auto& [text, line, column, complaint, kept] : cases) {
    SCOPED_TRACE(text);
    ErhClearErrorM();
    CmnVarPackOptions options;
    EXPECT_EQ(Packed(CmnVarUnpackEx(text, &options), kOneLine), kept);
    EXPECT_TRUE(options.error);
    EXPECT_EQ(std::pair(options.line, options.column), std::pair(line, column));
    EXPECT_EQ(ErhErrno(), err::kSyntax);
    EXPECT_EQ(ErhSysErrorStr(), Formatted("Syntax error at line %d, column %d. Expected %s", line,
                                          column, complaint));
  }
}

TEST_F(TextForm, RefusesWhatIsNotBase64) {
  CmnVarPackOptions options = {.flags = var_pack::kBase64 | var_pack::kNoBraces};
  const CmnVar read = CmnVarUnpackEx("a=1;", &options);
  EXPECT_TRUE(options.error);
  EXPECT_EQ(CmnVarKind(&read), VarKind::kEmpty);
}

void* HandleDeepTexts(void* /*unused*/) {
  for (const auto& [open, close] : {std::pair("(", ")"), std::pair("{k=", ";}")}) {
    for (const int depth : {kMaxVarDepth, kMaxVarDepth + 1, 1'000'000}) {
      const std::string text = Repeated(open, depth) + "1" + Repeated(close, depth);
      ErhClearErrorM();
      const CmnVar read = CmnVarUnpack(text.c_str());
      const CmnVar copy = CmnVarCopy(&read);
      EXPECT_EQ(CmnVarCmp(&read, &copy), 0);
      EXPECT_EQ(Packed(copy, kOneLine) == text, depth == kMaxVarDepth);
      EXPECT_EQ(ErhErrno(), depth == kMaxVarDepth ? 0 : err::kSyntax);
    }
  }
  return nullptr;
}

TEST_F(TextForm, DeepNestingFitsASmallStack) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 512 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, HandleDeepTexts, nullptr), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST_F(TextForm, AHugeArrayIsNotCopiedOverAndOver) {
  const std::string text = "(" + Repeated("1,", 200'000) + ")";
  const test::AllocationCounter allocations;
  const CmnVar read = CmnVarUnpack(text.c_str());
  EXPECT_LT(allocations.count(), 100U);
  EXPECT_EQ(CmnVarLength(&read), 200'000);
}

TEST_F(TextForm, WhateverIsReadFromNoiseCanBeWrittenAndReadAgain) {
  constexpr std::string_view kAlphabet = "{{}}(())[]===,,;'' \n\f#\"\1qa1-";
  std::mt19937 random(1);
  for (int round = 0; round < 20'000; ++round) {
    std::string noise(random() % 16, ' ');
    for (char& c : noise) c = kAlphabet[random() % kAlphabet.size()];

    CmnVarPackOptions options = {.flags = round % 2 == 0 ? var_pack::kNoBraces : 0};
    const std::string once = Packed(CmnVarUnpackEx(noise.c_str(), &options), options.flags);
    ASSERT_EQ(Packed(CmnVarUnpackEx(once.c_str(), &options), options.flags), once) << noise;
    ASSERT_FALSE(options.error) << noise;
  }
}

TEST_F(TextForm, NoTraceOrErrorTextShowsAPassword) {
  const test::Runtime runtime("1-199");
  const CmnVar config =
      CmnVarUnpack("{User=bob Password=hunter2 Env=({DB_PWD=(hunter2) Api_Token=hunter2})}");
  CmnVarDbgDump(10, &config);
  for (const char* broken : {"{a{ Password='hunter2';}", "{a='x;\nb='y';\nPassword='hunter2';}"}) {
    CmnVarUnpack(broken);
    EXPECT_THAT(ErhSysErrorStr(), HasSubstr("Near: '****'"));
  }
  EXPECT_THAT(runtime.Trace(), AllOf(HasSubstr("User='bob'"), HasSubstr("Syntax error at line 3"),
                                     Not(HasSubstr("hunter2"))));
}

TEST(VariantFile, HoldsAListWithoutBracesInUtf8OrUtf16) {
  const test::ClearedErrorRecord cleared;
  const test::Sandbox sandbox;
  const std::string path = sandbox / "config";
  EXPECT_EQ(Packed(CmnVarGetFile(path.c_str()), kOneLine), "{}");
  EXPECT_EQ(ErhErrno(), err::kFileAccess);

  const CmnVar list = CmnVarList("a", CmnVarText("\xc3\xa9"));
  ASSERT_EQ(CmnVarPutFile(&list, path.c_str()), 0);
  EXPECT_EQ(test::ReadFile(path), "a='\xc3\xa9';\n");

  using std::string_literals::operator""s;
  for (const std::string& content : {test::ReadFile(path),
                                     "\xff\xfe"
                                     "a\0=\0\xe9\0"s,
                                     "\xfe\xff\0a\0=\0\xe9"s}) {
    test::WriteFile(path, content);
    EXPECT_EQ(Packed(CmnVarGetFile(path.c_str()), kOneLine), "{a='\xc3\xa9';}");
  }
}

TEST(VariantFile, HoldsLines) {
  const test::Sandbox sandbox;
  const std::string path = sandbox / "lines";
  test::WriteFile(path, "");
  EXPECT_EQ(Packed(CmnVarLoadFile(path.c_str(), VarFileText::kUtf8), 0), "()");

  test::WriteFile(path, "one\r\n\r\ntwo\n");
  CmnVar lines = CmnVarLoadFile(path.c_str(), VarFileText::kAscii);
  EXPECT_EQ(Packed(lines, 0), "('one','two','')");

  CmnVarPush(&lines, CmnVarInt64(3));
  ASSERT_EQ(CmnVarSaveFile(&lines, path.c_str()), 0);
  EXPECT_EQ(test::ReadFile(path), "one\ntwo\n\n");
}

TEST(VariantFile, HoldsIniSections) {
  const test::Runtime runtime("30");
  const std::string path = runtime / "settings.ini";
  test::WriteFile(
      path, "top=1\n[unused]\n  [db] rest\n % note\nname = 'a'b' \nx=\n[broken=1\nq=\"open\n");
  const CmnVar ini = CmnVarLoadIniFile(path.c_str(), VarFileText::kUtf8);
  EXPECT_EQ(Packed(ini, kOneLine), "{top='1';unused=;db={''='% note';'name '='a\1qb';q='open';};}");
  EXPECT_THAT(runtime.Trace(), HasSubstr("[CmnVarLoadIniFile] Syntax error at line: 6"));

  ASSERT_EQ(CmnVarSaveIniFile(&ini, path.c_str()), 0);
  EXPECT_EQ(test::ReadFile(path), "top=1\n[db]\n% note\nname =a'b\nq=open\n");
}

}  // namespace
}  // namespace zr4
