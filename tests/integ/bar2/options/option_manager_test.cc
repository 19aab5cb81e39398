/*
 * Feeds options to the parser, either as one line of text or as the fields of a message, and
 * checks where each value ends up. Besides the ParsedOpts passed in, values reach ZR4_Global,
 * Dacmn() and the reconnect address, which outlive a test and are cleared by the fixture. Parsing
 * again into the same ParsedOpts builds on what the call before left there.
 */
#include "integ/bar2/options/option_manager.h"

#include <gmock/gmock.h>

#include "da/dacmn/dacmn_context.h"
#include "integ/bar2/context/global_settings.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/cmn/text/str_msg_parse.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class Options : public testing::Test {
 protected:
  // The options reach the settings of the process and the reconnection's address.
  ~Options() override {
    DaForgetSession();
    ZR4_ForgetGlobals();
  }

  test::Runtime runtime{"1-199"};
  test::CapturedOutput output;
  ParsedOpts o;
};

TEST_F(Options, EachGoesToItsPlace) {
  // Several values change on their way: the 17 digits of -sess are cut to 16, "7th" is read as 7
  // and "50x" as 50. Quotes keep 'my inst' together, and -id sets both daID and the reconnect id.
  OptParseEnvOpts(
      "-xsm -server cell -appt DB2 -appn 'my inst' -set s -out /o -debug 1-9 post sel # -report 1\n"
      "-report 3 -ma agent 5565 -id 7th -sess 12345678901234567 -log -access 1 2 -protect 3 4 "
      "-profi -compress -load 0.5 -start 100 -since 50x -sparse -lport manager 99 -objname long",
      o);

  EXPECT_TRUE(o.useSM && o.log && o.profile && o.compress && o.sparse);
  EXPECT_THAT(
      (std::vector<std::string_view>{ZR4_Global.cmHost, o.appType, o.appName, o.setName,
                                     o.outFile.get(), o.dbgRanges, o.dbgSession.get(), o.dbgSelect,
                                     o.maHost, o.sessID, DaGetReconnectHost(), o.longObjName}),
      ElementsAre("cell", "DB2", "my inst", "s", "/o", "1-9", "post", "sel", "agent",
                  "1234567890123456", "manager", "long"));
  EXPECT_THAT((std::vector<long>{o.reportLevel, o.maPort, o.daID, Dacmn().reconnectID, o.accsType,
                                 o.accsValue, o.protType, o.protValue, o.objStartTime,
                                 o.objSinceTime, DaGetReconnectPort()}),
              ElementsAre(3, 5565, 7, 7, 1, 2, 3, 4, 100, 50, 99));
  EXPECT_EQ(o.netLoad, 0.5);
  EXPECT_THAT(runtime.Trace(), HasSubstr("[OptParseOpts] daID (svID): 7\n"));
}

TEST_F(Options, WhatIsMissingOrUnknownChangesNothing) {
  // Set to values other than the defaults, so that a change would show: -ma without a port must
  // keep the 1, while -no_compress must clear the flag.
  o.maPort = 1;
  o.compress = true;
  // The second -ma is followed by an option and so keeps "agent", and -mirror with four values
  // stores none. Only the incomplete -lport is reported.
  OptParseEnvOpts(
      "stray - -ma agent -no_ma other -ma -daid 5 -no_compress -enc aes256 -read a b -sess id "
      "-lport manager -report 2 -mirror a b c d",
      o);

  EXPECT_EQ(o.maHost, "agent");
  EXPECT_EQ(o.sessID, "id");
  EXPECT_THAT((std::vector<int>{o.maPort, o.daID, o.compress, o.encrypt, o.reportLevel,
                                o.mirror.count, DaGetReconnectPort()}),
              ElementsAre(1, 5, 0, 0, 2, 0, 0));
  EXPECT_THAT(output.reports, ElementsAre(HasSubstr("\"lport\" lacks a value")));
}

TEST_F(Options, OnlyAnAgentWithoutAHostTakesTheFileModesPort) {
  StrMsg connect;
  StrMsgMakeL(connect, MSG_CONNECT, "-ma", "", "-1", "-output", "/stream");
  StrMsg received;
  ASSERT_EQ(StrParseStartL(received, StrMsgGetBufL(connect)), MSG_CONNECT);
  // The host is empty and the port is -1, which selects kFileModePort. Below, -1 comes with a host
  // and leaves the earlier 5565 in place.
  OptParseMsgOpts(&received, o);
  EXPECT_EQ(o.maPort, kFileModePort);
  EXPECT_STREQ(o.outFile.get(), "/stream");

  OptParseEnvOpts("-ma agent 5565 -ma agent -1", o);
  EXPECT_EQ(o.maPort, 5565);
}

TEST_F(Options, EncodeMeansEncryptionWhenItNamesAnAlgorithm) {
  // The algorithm must match in lower case: AES256 turns on neither encryption nor encoding. A
  // word with a leading dash is the next option, so "-encode -log" means plain encoding.
  // -no_encode takes back the encryption too.
  for (const auto& [text, encrypt, encode] : {std::tuple{"-encode aes256", 3, false},
                                              {"-encode -log", 0, true},
                                              {"-encode AES256", 0, false},
                                              {"-encode aes256 -no_encode", 0, false}}) {
    OptParseEnvOpts(text, o);
    EXPECT_EQ(std::pair(o.encrypt, o.encode), std::pair(encrypt, encode)) << text;
  }
}

TEST_F(Options, EachFieldOfAMessageIsOneWord) {
  StrMsg message;
  // Fields are not split or unquoted, so the name keeps its space and quotes. "-1" and the empty
  // field count among the five values of -mirror and are not taken for options.
  StrMsgMakeL(message, MSG_CONNECT, "-objname", "a 'b'", "-mirror", "h", "-1", "", "4", "5",
              "-log");
  StrParseStartL(message);
  OptParseMsgOpts(&message, o);

  EXPECT_EQ(o.longObjName, "a 'b'");
  ASSERT_EQ(o.mirror.count, 5);
  EXPECT_STREQ(IVecAt(o.mirror, 1), "-1");
  EXPECT_TRUE(o.log);
}

TEST_F(Options, ASecretStaysOutOfTheTrace) {
  // Covers a secret as a separate word, one with a leading dash, and two behind an equals sign.
  // "keyhost" is an ordinary host name and has to stay readable.
  OptParseEnvOpts("-password hunter2 -pwd -hunter2 -key=hunter2 DB_PASS=hunter2 -log -ma keyhost",
                  o);
  EXPECT_THAT(runtime.Trace(), AllOf(Not(HasSubstr("hunter2")), HasSubstr("maHost: keyhost")));
}

}  // namespace
}  // namespace zr4
