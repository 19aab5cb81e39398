#include "lib/ipc/async_io.h"

#include "lib/cmn/process/hosting.h"
#include "lib/cmn/text/str_msg.h"
#include "lib/cmn/text/str_msg_build.h"
#include "lib/ipc/connections.h"
#include "lib/ipc/event_wait.h"
#include "lib/ipc/string_messages.h"
#include "lib/ipc/transport_fixture.h"
#include "support/fake_clock.h"
#include "support/restoring.h"

namespace zr4::test {
namespace {

class AsyncIo : public Transport {
 protected:
  IpcEvent NextEvent() {
    EXPECT_EQ(IpcWaitForAsyncIpcEvent(kPatience), line_.handle);
    return IpcGetLastIpcHandleEvent(line_.handle);
  }

  Line line_;
  std::string room_ = std::string(1000, '\0');
};

TEST_F(AsyncIo, AReceiveCompletesOnceHoweverTheBytesArrive) {
  const std::size_t sizes[] = {10, 0, 1000, 2, 0};
  std::string stream;
  for (const std::size_t size : sizes) stream += Packet(Pattern(size));

  for (const auto deliver : {&Line::Write, &Line::Trickle}) {
    for (const IpcStore store : {IpcStore(room_), IpcStore(kIpcOwnMessage)}) {
      const std::jthread writer([&] { (line_.*deliver)(stream); });
      for (const std::size_t size : sizes) {
        ASSERT_EQ(IpcReceiveAsync(line_.handle, store), 0);
        ASSERT_EQ(NextEvent(), IPC_RECEIVE_EVENT);
        ASSERT_EQ(IpcGetReceivePacketSize(line_.handle), size);
        const char* bytes = store ? room_.data() : IpcGetReceiveStrMsg(line_.handle)->buffer;
        EXPECT_EQ(std::string(bytes, size), Pattern(size));
      }
    }
  }
}

TEST_F(AsyncIo, PacketsThatCameInTogetherAreTakenWithoutAWait) {
  const std::string last = Packet(Pattern(900));
  line_.Write(Packet(Pattern(1000)) + Packet("two") + last);
  IpcReceiveAsync(line_.handle, room_);
  EXPECT_EQ(IpcTakeAsyncIpcEvent(), kIpcTransferGoesOn);
  ASSERT_EQ(NextEvent(), IPC_RECEIVE_EVENT);

  IpcReceiveAsync(line_.handle, room_);
  ASSERT_EQ(IpcTakeAsyncIpcEvent(), line_.handle);
  EXPECT_THAT(room_, testing::StartsWith("two"));

  IpcReceiveAsync(line_.handle, room_);
  EXPECT_EQ(IpcTakeAsyncIpcEvent(), kIpcTransferGoesOn);
  ASSERT_EQ(NextEvent(), IPC_RECEIVE_EVENT);
  EXPECT_EQ(room_.substr(0, 900), Pattern(900));
}

TEST_F(AsyncIo, HeldMessagesGoBeforeTheNextPacketHoweverManyAreOffered) {
  StrMsg& message = *IpcGetStrMsg(line_.handle);
  for (const std::size_t size : {1, 252, 1000}) {
    std::string due;
    for (int id = 0; StrMsgMakeL(message, MSG_DATA, id) == 0 && IpcHoldStrMsg(line_.handle); ++id) {
      const std::span bytes = StrMsgBytesL(message);
      due += Packet({bytes.data(), bytes.size()});
    }
    ASSERT_FALSE(due.empty());

    const std::string payload = Pattern(size);
    ASSERT_EQ(IpcSendAsync(line_.handle, payload), 0);
    ASSERT_EQ(NextEvent(), IPC_SEND_EVENT);
    due += Packet(payload);
    EXPECT_EQ(line_.Read(due.size()), due);
  }
}

TEST_F(AsyncIo, AReceiveThatCannotCompleteSaysWhy) {
  const struct {
    std::string bytes;
    IpcStore store;
    IpcEvent event;
    ErrorCode error;
  } cases[] = {
      {"", room_, IPC_CLOSE_EVENT, 0},
      {"\0\0"s, room_, IPC_CLOSE_EVENT, 0},
      {Header(8) + "half", kIpcOwnMessage, IPC_CLOSE_EVENT, 0},
      {Packet(Pattern(1001)), room_, IPC_ERROR_EVENT, err::kIpcPacketSize},
      {Header(0xFFFFFFFF), room_, IPC_ERROR_EVENT, err::kIpcPacketSize},
      {Header(0x01000000), kIpcOwnMessage, IPC_ERROR_EVENT, err::kIpcPacketSize},
  };
  for (const auto& [bytes, store, event, error] : cases) {
    line_.Write(bytes);
    line_.far.Close();
    IpcReceiveAsync(line_.handle, store);
    EXPECT_EQ(NextEvent(), event);
    EXPECT_EQ(TakeError(), error);
    EXPECT_EQ(IpcCanReceiveAsync(line_.handle), 1);
    IpcCloseConnection(line_.handle);
    line_ = Line();
  }

  line_.Reset();
  IpcReceiveAsync(line_.handle, room_);
  EXPECT_EQ(NextEvent(), IPC_ERROR_EVENT);
  EXPECT_EQ(TakeError(), err::kIpcRead);
}

TEST_F(AsyncIo, ASendCountsWhatItWrote) {
  for (const auto& [size, sent] : {std::pair{10, 14}, {1000, 1000}, {8 << 20, 8 << 20}}) {
    const std::string payload = Pattern(size);
    const std::jthread reader([&] { EXPECT_TRUE(line_.Read(4 + size) == Packet(payload)); });
    ASSERT_EQ(IpcSendAsync(line_.handle, payload), 0);
    EXPECT_EQ(NextEvent(), IPC_SEND_EVENT);
    EXPECT_EQ(IpcGetSendPacketSize(line_.handle), sent);
  }
}

TEST_F(AsyncIo, APeerThatTakesNothingHoldsUpNeitherTheFlushNorOtherHandles) {
  const test::HurriedWaits hurried(1000);
  const std::string block = Pattern(16 << 20);
  IpcSendAsync(line_.handle, block);
  EXPECT_EQ(IpcFlushAsyncHandle(line_.handle, 60s), 0);
  EXPECT_EQ(IpcCanSendAsync(line_.handle), 0);
  HurryWaits(1);

  const Line other;
  other.Write(Packet("abort"));
  IpcReceiveAsync(other.handle, room_);
  EXPECT_EQ(IpcWaitForAsyncIpcEvent(kPatience), other.handle);

  const std::jthread reader([&] { EXPECT_TRUE(line_.Read(4 + block.size()) == Packet(block)); });
  EXPECT_EQ(IpcFlushAsyncHandle(line_.handle, kPatience), 1);
  EXPECT_EQ(IpcGetLastIpcHandleEvent(line_.handle), IPC_SEND_EVENT);
}

TEST_F(AsyncIo, APendingTransferShutsOutOthersInItsDirection) {
  const int handle = line_.handle;
  const auto refusal = [](bool failed) { return failed ? TakeError() : 0; };
  EXPECT_EQ(refusal(IpcReceiveAsync(handle, std::span<char>()) < 0), err::kIpcPacketSize);
  EXPECT_EQ(refusal(IpcSendAsync(handle, std::span<char>()) < 0), err::kIpcPacketSize);

  IpcReceiveAsync(handle, kIpcOwnMessage);
  EXPECT_EQ(refusal(IpcReceiveAsync(handle, room_) < 0), err::kIpcReceivePending);
  EXPECT_EQ(refusal(IpcReceiveData(handle, room_) < 0), err::kIpcReceivePending);
  EXPECT_EQ(refusal(IpcGetReceiveStrMsg(handle) == nullptr), err::kIpcReceivePending);
  EXPECT_EQ(refusal(IpcSetAsyncDynBuf(handle) < 0), err::kIpcReceivePending);

  ASSERT_EQ(IpcSendAsync(handle, room_), 0);
  EXPECT_EQ(refusal(IpcSendAsync(handle, room_) < 0), err::kIpcSendPending);
  EXPECT_EQ(refusal(IpcSendStrMsg(handle) < 0), err::kIpcSendPending);
  EXPECT_EQ(refusal(IpcGetStrMsg(handle) == nullptr), err::kIpcSendPending);
  EXPECT_EQ(refusal(IpcSetAsyncDynBuf(handle) < 0), err::kIpcSendPending);
}

TEST_F(AsyncIo, BusyHandlesTakeTurns) {
  const Line other;
  for (const Line* line : {&std::as_const(line_), &other}) {
    line->Write(Packet("a") + Packet("b") + Packet("c"));
    IpcWaitForIpcEventOnHandle(line->handle, kPatience);
    IpcReceiveAsync(line->handle, room_);
  }
  std::vector<int> served;
  while (served.size() < 6) {
    served.push_back(IpcWaitForAsyncIpcEvent(kPatience));
    IpcReceiveAsync(served.back(), room_);
  }
  EXPECT_THAT(served, testing::ElementsAre(0, 1, 0, 1, 0, 1));
  EXPECT_EQ(IpcWaitForAsyncIpcEvent(kIpcDontWait), -1);
  EXPECT_EQ(IpcGetLastIpcEvent(), IPC_TIMEOUT_EVENT);
}

TEST_F(AsyncIo, AClosedHandleThatIsLeftOpenSlowsTheWaitDownInsteadOfSpinningIt) {
  line_.far.Close();
  IpcReceiveAsync(line_.handle, room_);
  ASSERT_EQ(NextEvent(), IPC_CLOSE_EVENT);

  const Line other;
  IpcSendAsync(other.handle, room_);
  IpcWaitForIpcEventOnHandleEx(other.handle, kPatience, kIpcWritable);
  EXPECT_EQ(IpcWaitForAsyncIpcEvent(kPatience), other.handle);
  EXPECT_EQ(TimePaused(), 100ms);
  EXPECT_EQ(TakeError(), err::kIpcUnexpected);
}

TEST_F(AsyncIo, ASignalFailsTheWaitButNotTheTransfer) {
  line_.Write(Header(8) + "half");
  IpcReceiveAsync(line_.handle, room_);
  {
    const Interruptions signals;
    EXPECT_EQ(IpcWaitForAsyncIpcEvent(kIpcWaitForever), -1);
    EXPECT_EQ(IpcGetLastIpcEvent(), IPC_ERROR_EVENT);
    EXPECT_EQ(ErhSysErrno(), EINTR);
    EXPECT_EQ(TakeError(), err::kIpcWait);
  }
  const test::Restoring restarts(cmnDefine_ORACLE_SIGNALS, true);
  const Interruptions signals([&] { line_.Write("more"); });
  EXPECT_EQ(NextEvent(), IPC_RECEIVE_EVENT);
  EXPECT_STREQ(room_.c_str(), "halfmore");
}

}  // namespace
}  // namespace zr4::test
