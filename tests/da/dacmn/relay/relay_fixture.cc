/*
 * Runs whole backup and restore streams through the library's buffer managers and checks how the
 * relay process behind them ends. The fork wrapper either fails one fork on request or records the
 * child in last_child, which AwaitRelay takes as its default. BackUp and Restore put the writing
 * and reading of records between the matching init and exit calls, and tests that need to
 * interfere in between call the inner steps themselves. AwaitRelay reaps the process, so it can be
 * called once for each relay.
 */
#include "da/dacmn/relay/relay_fixture.h"

#include <sys/wait.h>

#include <csignal>
#include <random>
#include <utility>

#include "da/dacmn/backup_buffers.h"
#include "da/dacmn/record_writers.h"
#include "da/dacmn/restore_buffers.h"
#include "lib/cmn/cat/catalog.h"
#include "lib/zr4df/admission.h"

// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" pid_t __real_fork();

// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" pid_t __wrap_fork() {
  if (zr4::test::next_fork_error != 0) {
    // Taking the error also clears it, so the fork after this one works again.
    errno = std::exchange(zr4::test::next_fork_error, 0);
    return -1;
  }
  // While SIGCHLD is ignored the kernel discards ended children, and AwaitRelay would find nothing
  // to wait for.
  std::signal(SIGCHLD, SIG_DFL);
  return zr4::test::last_child = __real_fork();
}

namespace zr4::test {
namespace {

constexpr uint32_t kItem = 1;

}  // namespace

pid_t last_child = 0;
int next_fork_error = 0;

std::string Image(size_t size) {
  std::string image(size, '\0');
  // Seeded with the size, so equal sizes give equal images.
  std::minstd_rand random(size);
  for (char& byte : image) byte = static_cast<char>(random() >> 8);
  return image;
}

RelayTest::RelayTest() { EXPECT_EQ(IpcInit(), 0); }

RelayTest::~RelayTest() {
  IpcExit();
  while (wait(nullptr) > 0) continue;
}

DaPathParams RelayTest::PathTo(const standin::AgentAddress& agent) {
  // The path holds a bare pointer into host_, so a later call can invalidate the path from an
  // earlier one.
  host_ = agent.host;
  return {.daID = agent.daId, .maHost = host_.c_str(), .maPort = agent.port};
}

bool RelayTest::BackUp(const DaPathParams& path, std::string_view image) {
  if (!BmInit(path)) return false;
  const bool written = RmWriteStart({.daID = path.daID}) &&
                       RmWriteObjAttr({.itemId = kItem, .itemName = "item"}) && WriteData(image) &&
                       RmWriteObjEnd(kItem, 0) && RmWriteEnd(path.daID, 0, 0, 0, 0) && BmFlush();
  // BmExit stands first so that it runs after a failed write too.
  return BmExit(!written) && written;
}

bool RelayTest::WriteData(std::string_view data) {
  for (size_t done = 0; done < data.size();) {
    // The room may be smaller than asked for, hence the loop; an empty one means that the stream
    // has failed.
    const std::span room = RmGetObjDataBuf(data.size() - done);
    if (room.empty()) return false;
    std::memcpy(room.data(), &data[done], room.size());
    if (!RmWriteObjData(room, kItem, done, 0, kCodingPlain)) return false;
    done += room.size();
  }
  return true;
}

std::optional<std::string> RelayTest::Restore(const DaPathParams& path) {
  if (!RbmInit(path)) return std::nullopt;
  auto data = ReadData();
  RbmExit(!data);
  return data;
}

std::optional<std::string> RelayTest::ReadData() {
  std::string data;
  while (const RbmRecord record = RbmRead()) {
    if (record.header().kind == DA_REC_END) return data;
    if (record.header().kind != DA_REC_OBJ_DATA) continue;
    const std::span bytes = DataOf(RecordAs<DaDataRecord>(*record.at));
    data.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  return std::nullopt;
}

RelayStatus RelayTest::AwaitRelay(pid_t relay) const {
  siginfo_t ended = {};
  // WNOWAIT keeps the pid taken until waitpid below, so the segment check cannot confuse the relay
  // with a newer process.
  EXPECT_EQ(waitid(P_PID, relay, &ended, WEXITED | WNOWAIT), 0);
  EXPECT_FALSE(segments_.NewOneMadeBy(relay));
  int status = 0;
  EXPECT_EQ(waitpid(relay, &status, 0), relay);
  return WIFEXITED(status) ? RelayStatus{WEXITSTATUS(status)} : KilledBy(WTERMSIG(status));
}

testing::Matcher<std::string> RelayTest::Tell(MessageId message) {
  // Arguments are replaced by a marker and the text is compared up to the first one. A message
  // without arguments is compared whole.
  const std::string text = NlsGetMessage(message, "\1", "\1", "\1");
  return testing::HasSubstr(text.substr(0, text.find('\1')));
}

}  // namespace zr4::test
