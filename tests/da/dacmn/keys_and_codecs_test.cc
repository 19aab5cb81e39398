/*
 * Checks how keys are requested from the session manager, how they serve to encrypt and decrypt
 * items, and whether compressed data comes back whole. A key request goes out on the manager's
 * line, and the hex digits of the answer are turned into bytes in the caller's record. An
 * encryption context uses the same request through a callback whenever it is refreshed.
 * Compression stands apart and needs no session, only a pair of callbacks.
 */
#include "da/dacmn/key_requests.h"
#include "da/dacmn/stream_rig.h"

namespace zr4::test {
namespace {

using testing::_;

// Two hex digits make a byte: the identifiers are 16 bytes of 0xAA and 0xBB, and the key is 32
// bytes from 0xC0 to 0x55.
const std::string kKeyId(32, 'A'), kStoreId(32, 'B');
const std::string kKey = "c0ffee" + std::string(58, '5');
const Message kKeyAnswer{1117, {kKeyId, kStoreId, "3", "1", kKey}};

class Keys : public DataPathTest {
 protected:
  Keys() : DataPathTest("1-999") {}

  int Ask(void* record, int action) {
    return DaeGetKeyInfo(session.params.smHandle, session.buffer.data(), record, action);
  }
  int Refresh(void* context, const DaeEntity* entity) {
    return DaeRefreshEncryptCtx(context, session.params.smHandle, session.buffer.data(), entity);
  }

  Manager session;
};

TEST_F(Keys, AKeyReachesTheRecordAndStaysNowhereElse) {
  session.manager.Expect({1116, {"0", "1", "3", "DB2:inst", "", ""}}).Send(kKeyAnswer);
  DaeKeyInfo info{.entityName = "DB2:inst"};
  EXPECT_EQ(Ask(&info, kDaeKeyByEntity), 1117);
  EXPECT_EQ(info.key.front(), std::byte{0xC0});

  // The key's text passed through the connection and the message buffer, so both are searched for
  // it along with the trace and the debug log.
  const auto& entry = *IpcGetEntry(session.params.smHandle);
  const std::string kept = std::string(reinterpret_cast<const char*>(&entry), sizeof entry) +
                           std::string(session.buffer.begin(), session.buffer.end());
  EXPECT_EQ((kept + runtime.Trace() + runtime.DebugLog()).find("c0ffee"), std::string::npos);

  session.manager.Expect({1116, {"0", "2", "3", "", kKeyId, kStoreId}});
  // The identifiers are swapped and the other fields left out. The record takes the new
  // identifiers and keeps its type, flag and key.
  session.manager.Send({1117, {kStoreId, kKeyId}}, Encoding::kUtf16Little);
  EXPECT_EQ(Ask(&info, kDaeKeyById), 1117);
  EXPECT_EQ(info.keyId.back(), std::byte{0xBB});
  EXPECT_EQ(std::tuple(info.keyType, info.keyFlag, info.key.back()),
            std::tuple(3, 1, std::byte{0x55}));
}

TEST_F(Keys, AWrongAnswerFailsTheRequest) {
  const std::pair<DaeAction, Message> cases[] = {
      {kDaeKeyById, {1117, {std::string(30, 'A')}}},
      {kDaeKeyById, {1117, {kKeyId, kStoreId + "00"}}},
      {kDaeKeyById, {1117, {kKeyId, kStoreId, "3", "1", std::string(64, 'z')}}},
      {kDaeKeyById, {1124, {kKeyId}}},
      {kDaeKeyByEntity, kAbort},
      {kDaeRandomBytes, kKeyAnswer},
      {kDaeRandomBytes, {1124}},
  };
  DaeKeyInfo info;
  // Nothing is scripted for this action, so it must be refused without a request.
  EXPECT_EQ(Ask(&info, 3), -1);
  for (const auto& [action, answer] : cases) {
    session.manager.Expect(action == kDaeRandomBytes ? 1123 : 1116, _).Send(answer);
    EXPECT_EQ(Ask(&info, action), -1) << answer;
  }
  EXPECT_EQ(GetEncryptOption("aes256"), 3);
  // The option is told apart by case, and null counts as no option.
  EXPECT_EQ(GetEncryptOption("AES256") + GetEncryptOption(nullptr), 0);
}

TEST_F(Keys, EachItemIsEncryptedAnewAndComesBackInOtherPieces) {
  const std::string plain(100, 'p');
  const DaeEntity entity{.name = "DB2:inst"};
  std::string stored[2] = {plain, plain};
  DaeMetaData metadata;
  for (const bool local : {false, true}) {
    DaeInitParams params;
    DaeFillZeroed(params, {.localVector = local, .getKeyInfo = DaeGetKeyInfo});
    void* context = DaeInit(&params);
    for (char digit = '1'; std::string & item : stored) {
      session.manager.Expect(1116, _).Send(kKeyAnswer);
      // A local vector is made without asking the manager, so a request would find no step in the
      // script.
      if (!local)
        session.manager.Expect({1123, {"0", "16"}}).Send({1124, {std::string(32, digit++)}});
      ASSERT_EQ(Refresh(context, &entity), 1);
      // Encryption works in place, so the text is put back before each round.
      item = plain;
      DaeEncryptData(context, item.data(), 100);
    }
    EXPECT_NE(stored[0], stored[1]);
    // The metadata describes the item encrypted last, which is why stored[1] is the one decrypted
    // below.
    DaeRecvEncryptMetaData(context, &metadata);
    DaeExit(&context);

    context = DaeInit(&params);
    // The metadata must be in the context before the refresh, which takes from it the identifiers
    // of the key to ask for.
    DaeSendEncryptMetaData(context, &metadata);
    session.manager.Expect({1116, {"0", "2", "3", "", kKeyId, kStoreId}}).Send(kKeyAnswer);
    ASSERT_EQ(Refresh(context, nullptr), 1);
    // Pieces of 7 and 93 bytes show that decryption carries its state from one call to the next.
    DaeDecryptData(context, stored[1].data(), 7);
    DaeDecryptData(context, stored[1].data() + 7, 93);
    EXPECT_EQ(stored[1], plain);
    DaeExit(&context);
  }
}

struct Pipe {
  // Only a view: the string behind it must outlive the reading. Read uses it up and returns 0 at
  // its end.
  std::string_view input;
  std::string output;

  static int Read(void* data, int length, void* pipe) {
    std::string_view& input = static_cast<Pipe*>(pipe)->input;
    const size_t count = input.copy(static_cast<char*>(data), length);
    input.remove_prefix(count);
    return count;
  }
  static int Write(void* data, int length, void* pipe) {
    static_cast<Pipe*>(pipe)->output.append(static_cast<char*>(data), length);
    return length;
  }
};

TEST(Compression, ComesBackWholeOrFails) {
  std::string plain(300000, '\0');
  // The first 100000 bytes are noise and hardly shrink; the 200000 zeros behind them must almost
  // vanish to get below half.
  std::generate_n(plain.begin(), 100000, std::rand);
  Pipe packing{plain};
  ASSERT_EQ(DcCompress2(Pipe::Read, Pipe::Write, &packing), 0);
  EXPECT_LT(packing.output.size(), plain.size() / 2);

  // The shortened view has to be taken before decompression uses up the whole one.
  Pipe whole{packing.output}, cut{whole.input.substr(0, whole.input.size() - 1)};
  // Success is 0 for compression but anything except 0 for decompression.
  EXPECT_NE(DcDecompress2(Pipe::Read, Pipe::Write, &whole), 0);
  EXPECT_TRUE(whole.output == plain);
  EXPECT_EQ(DcDecompress2(Pipe::Read, Pipe::Write, &cut), 0);
}

}  // namespace
}  // namespace zr4::test
