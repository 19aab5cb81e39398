/*
 * Reports errors through replaceable hooks and checks what arrives there, on stderr and in the
 * trace. The fixture collects the texts given to the hooks in lists, and comparing a whole list
 * also shows that nothing else was reported. Tests of the default output first pass nulls to
 * ErhSetHooks, which puts the default hooks in place of the collecting ones.
 */
#include "lib/cmn/diag/report.h"

#include <gmock/gmock.h>

#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/process/identity.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

constexpr MessageId kTwoTexts{12, 6};

class Report : public testing::Test {
 protected:
  auto HasHeader(const std::string& level) const {
    return AllOf(StartsWith("[" + level + "] "),
                 HasSubstr(std::string("From: TEST@") + cmnNodename.c_str() + " \"test\""));
  }

  test::Runtime runtime{"1-9"};
  test::CapturedOutput output;
};

TEST_F(Report, ShowsTheMarkedErrorInEitherFormAndKeepsIt) {
  // Nothing is marked yet, so this adds no report: the list below has two entries, not three.
  ErhReportM("NothingMarked");
  ErhMarkM(err::kSyntax, ENOENT, "Inner", ErhLevel::kCritical, {"inner.cc", 7});
  ErhPromoteErrorM(err::kFileAccess);
  ErhReportM("Outer");
  ErhPackM("Outer");

  const auto is_the_error = AllOf(HasHeader("Critical"), HasSubstr(ErhErrnoToText()));
  EXPECT_THAT(output.reports, ElementsAre(is_the_error, is_the_error));
  EXPECT_EQ(ErhErrno(), err::kFileAccess);
  // The trace names the place of the first mark, not that of the promotion or of the report.
  EXPECT_THAT(runtime.Trace(),
              HasSubstr("[REPORT 3] in Outer\n    Marked: (\"inner.cc\":Line:7 in 'Inner')\n"));
}

TEST_F(Report, FramesATextThatLiesInTheCataloguesOwnScratch) {
  // NlsGetMessage returns a text that the caller does not own. Building the header around it must
  // not spoil it, so the result has to match that of ErhTell.
  ErhFullReportM("Plain", ErhLevel::kMinor, NlsGetMessage(kTwoTexts, "alpha", "beta"));
  ErhTell(ErhLevel::kMinor, kTwoTexts, "alpha", "beta");

  const auto is_whole = AllOf(HasHeader("Minor"), HasSubstr("alpha\n\tSystem error: beta"));
  EXPECT_THAT(output.reports, ElementsAre(is_whole, is_whole));
}

TEST_F(Report, OfALongTextIsCutOnlyAtItsOwnLimit) {
  // These 3908 characters pass whole; twice as many, 7816, are cut so that the report has 4095
  // with its header.
  const std::string text = std::string(3900, 'x') + " the end";
  ErhFullReportM("Long", ErhLevel::kCritical, text.c_str());
  ErhFullReportM("TooLong", ErhLevel::kCritical, (text + text).c_str());
  EXPECT_THAT(output.reports, ElementsAre(HasSubstr(text), testing::SizeIs(4095)));

  testing::internal::CaptureStderr();
  ErhReportHook(text.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), text + "\n");
}

TEST_F(Report, BelowTheReportLevelReachesOnlyTheTrace) {
  ErhSetReportLevel(ErhLevel::kMajor);
  ErhTell(ErhLevel::kMajor, kTwoTexts, "shown", "");
  ErhTell(ErhLevel::kMinor, kTwoTexts, "held back", "");
  // kBare is not held back by the report level and gets no header.
  ErhFullReportM("Bare", ErhLevel::kBare, "as it is");

  EXPECT_THAT(output.reports, ElementsAre(HasSubstr("shown"), "as it is"));
  EXPECT_THAT(runtime.Trace(), HasSubstr("held back\n\tSystem error"));
}

TEST_F(Report, DefaultHooksPrintReadableText) {
  ErhToConsole("captured");
  EXPECT_THAT(output.console, ElementsAre("captured"));

  // ErhSetHooks returns the hooks it replaces, here the collecting ones.
  EXPECT_NE(ErhSetHooks(nullptr, nullptr).report, &ErhReportHook);
  testing::internal::CaptureStderr();
  ErhTell(ErhLevel::kWarning, kTwoTexts, "alpha", "beta");
  // It begins with the number of a packed message, but no separator follows, so it is printed as
  // it is.
  ErhToConsole("15 files");
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              AllOf(HasHeader("Warning"), HasSubstr("alpha\n\tSystem error: beta"),
                    testing::EndsWith("\n15 files\n")));
}

TEST_F(Report, OurOwnMistakesEndTheProcess) {
  // The default hooks write to stderr, where EXPECT_EXIT looks for the expected text.
  ErhSetHooks(nullptr, nullptr);
  ErhAssertM("Sound", true);
  const auto aborted = testing::KilledBySignal(SIGABRT);
  EXPECT_EXIT(ErhAssertM("Broken", false, {"broken.cc", 5}), aborted, "\"broken.cc\":5");
  EXPECT_EXIT(ErhAssertPackedM("Broken", false, {"broken.cc", 6}), aborted, "\"broken.cc\":6");
  // The assertion failed in a child process, but its entry is in the log file, where the parent
  // can read it.
  EXPECT_THAT(runtime.DebugLog(), HasSubstr("ErhAssert in Broken [\"broken.cc\":5]"));

  // Reporting from within the report hook leads back into the hook; this has to end in an abort
  // and not in endless recursion.
  const ErhHook reporting_hook = [](const char* text) {
    ErhFullReportM("Hook", ErhLevel::kCritical, text);
    return 0;
  };
  ErhSetHooks(reporting_hook, nullptr);
  EXPECT_EXIT(reporting_hook("again"), aborted, "");
}

}  // namespace
}  // namespace zr4
