/*
 * Starts and ends the codecs of a live integration context and checks what they leave in the
 * session options. Encryption is started and ended in pairs, with the key entity read in between.
 * Encoding and compression are judged by the handshake number that each start stores, which drops
 * to 0 once a library answers out of step.
 */
#include "integ/bar2/context/codec_setup.h"

#include <gmock/gmock.h>

#include "integ/bar2/context/accessors.h"
#include "integ/bar2/trace_levels.h"
#include "lib/cmn/process/identity.h"
#include "platform/codecs.h"
#include "support/cell.h"
#include "support/runtime.h"

namespace zr4 {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

class Codecs : public testing::Test {
 protected:
  test::Integration api;
  test::CapturedOutput output;
  BarCodecs& codecs = api.context->sessionOpts.codecs;
};

TEST_F(Codecs, TheKeyIsTheDatabasesForOneObjectAndElseTheInstances) {
  ZR4_SetDatabaseId(nullptr, "id7");
  // The database id serves one start. Pass one expects DB2:id7; pass two, with nothing set again,
  // falls back to the host name and instance.
  for (const std::string& entity :
       {std::string("DB2:id7"), "DB2:" + std::string(cmnHostname) + ":inst"}) {
    ASSERT_EQ(ZR4_InitEncryption(nullptr, StreamDirection::kBackup), bar::kOk);
    EXPECT_EQ(codecs.coding, 3);
    EXPECT_EQ(std::string(codecs.keyEntity->name, codecs.keyEntity->nameLength), entity);
    ZR4_ExitEncryption(nullptr);
    EXPECT_EQ(codecs.daeCtx, nullptr);
  }

  // A restore start names no key entity.
  ASSERT_EQ(ZR4_InitEncryption(nullptr, StreamDirection::kRestore), bar::kOk);
  EXPECT_EQ(codecs.keyEntity, nullptr);
  ZR4_ExitEncryption(nullptr);
  EXPECT_THAT(output.reports,
              ElementsAre(HasSubstr("encrypted with AES"), HasSubstr("encrypted with AES"),
                          HasSubstr("decrypted with AES")));
}

TEST_F(Codecs, ALibraryThatIsOutOfStepIsSwitchedOff) {
  ASSERT_EQ(ZR4_InitEncoding(nullptr), bar::kOk);
  ASSERT_EQ(ZR4_InitCompression(nullptr), bar::kOk);
  EXPECT_EQ(codecs.coding, kEncodingHandshake.first);
  EXPECT_EQ(codecs.compression, kCompressionHandshake.first);
  EndRunningCodecs(*api.context);

  // These direct calls bypass the ZR4_ starts, so the next handshake meets a library in a state it
  // does not expect.
  const CodecParams params;
  DeInit(&params);
  DcInit(&params);
  codecs.encode = codecs.compress = true;
  EXPECT_EQ(ZR4_InitEncoding(nullptr), -1);
  EXPECT_EQ(ZR4_InitCompression(nullptr), bar::kFailed);
  EXPECT_FALSE(codecs.encode || codecs.compress || codecs.coding != 0 || codecs.compression != 0);
}

TEST(EncryptionLibrary, ItsTracesAreTextsAndNeverFormats) {
  test::Integration api({}, "1-199");
  ASSERT_EQ(ZR4_InitEncryption(nullptr, StreamDirection::kBackup), bar::kOk);
  char buffer[kSessionBufferSize] = {};
  DaeRefreshEncryptCtx(api.context->sessionOpts.codecs.daeCtx, -1, buffer, nullptr);
  ZR4_ExitEncryption(nullptr);
  // Used as a format, this text would fetch arguments that nobody passed, and %n would write
  // through one.
  DaeTraceText(dbg::kIntegration, "libyk: %n%s%s%s%s");
  EXPECT_THAT(api.Trace(),
              AllOf(HasSubstr("libyk: the item's key is %s"), HasSubstr("libyk: %n%s%s%s%s")));
}

}  // namespace
}  // namespace zr4
