// What DB2 writes comes back, by every road that the data can take.

#include "end_to_end/libzr4db2/fixture.h"

namespace zr4::test {
namespace {

// One way for the data to travel. The name ends up in the test's name, and the variables reach the
// library through the options block of DB2's request.
struct Road {
  const char* name;
  Placement placement;
  std::vector<std::string> variables;
};

class EveryRoad : public EndToEnd, public testing::WithParamInterface<Road> {
 protected:
  EveryRoad() {
    suite.Change([](Settings& settings) { settings.placement = GetParam().placement; });
    image.options.variables = GetParam().variables;
  }
};

// The function at the end names each case, so GoogleTest requires the names to be unique and to
// hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    , EveryRoad,
    testing::Values(
        Road{"Local", Placement::kLocal}, Road{"Remote", Placement::kRemote},
        Road{"LocalViaRelay", Placement::kLocalViaRelay},
        Road{"RelayForced", Placement::kLocalAsRemote, {"ZR4BDANET=1", "ZR4RDANET=1"}},
        Road{"RelayForbidden", Placement::kRemoteAsLocal, {"ZR4BDANET=0", "ZR4RDANET=0"}}),
    [](const auto& road) { return road.param.name; });

TEST_P(EveryRoad, ImagesOfAnySizeComeBack) {
  // The sizes sit on edges: an empty image, a single byte, a whole number of blocks moved in odd
  // pieces, 6000 bytes as exactly two writes and three reads, and one byte more than 200 blocks.
  const struct {
    size_t size, writeBuffer, readBuffer;
  } cases[] = {{0, 1, 1},           {1, 1, 1},          {1, 4096, 4096},
               {3 * kBlock, 7, 11}, {6000, 3000, 2000}, {200 * kBlock + 1, 100'003, 65'521}};
  for (const auto& [size, write_buffer, read_buffer] : cases) {
    const std::string bytes = Noise(size, size + read_buffer);
    ASSERT_EQ(Backup(bytes, write_buffer), kDone) << size;
    // Comparing inside EXPECT_TRUE keeps a failure from printing the whole image.
    EXPECT_TRUE(DataOf(LatestVersion().medium) == bytes) << size;
    EXPECT_TRUE(Restores(bytes, read_buffer)) << size;
  }
}

TEST_P(EveryRoad, AnyGeometryServes) {
  const struct {
    size_t blockSize;
    int bufferCount;
    size_t bufferOffset;
    int section;
  } cases[] = {{kBlock, 1, 0, 0}, {kBlock, 3, 13, 1}, {2 << 20, 2, 8, 0}};
  for (const auto& geometry : cases) {
    suite.Change([&](Settings& settings) {
      settings.blockSize = geometry.blockSize;
      settings.bufferCount = geometry.bufferCount;
      settings.bufferOffset = geometry.bufferOffset;
      settings.section = geometry.section;
    });
    // The image is larger than all buffers together, so some buffer must be used again. Two
    // buffers of 2 MiB get 3 * 2097152 + 5 = 6291461 bytes, and the 5 leave the last block partly
    // filled.
    const size_t size = geometry.blockSize * (geometry.bufferCount + 1) + 5;
    EXPECT_TRUE(RoundTrip(Noise(size))) << geometry.bufferCount << " buffers";
  }
}

TEST_P(EveryRoad, AnEncryptedImageIsUnreadableOnTheMediumAndComesBack) {
  suite.Change([](Settings& settings) { settings.sessionOptions = {"-encode", "aes256"}; });
  std::string ledger;
  while (ledger.size() < 20 * kBlock)
    ledger += "salary of employee " + std::to_string(ledger.size());

  // The ledger goes last because the checks below look at the latest version only.
  for (const std::string& bytes : {std::string(), std::string("x"), ledger}) {
    EXPECT_TRUE(RoundTrip(bytes)) << bytes.size();
  }
  // Encryption must not change the number of data bytes on the medium.
  EXPECT_EQ(DataOf(LatestVersion().medium).size(), ledger.size());
  EXPECT_THAT(LatestVersion().medium, Not(Contains(HasSubstr("salary"))));
}

TEST_F(EndToEnd, ABackupThroughTheRelaySurvivesALostLine) {
  suite.Change([](Settings& settings) {
    settings.placement = Placement::kRemote;
    settings.reconnectable = true;
  });
  const Fault faults[] = {{Mishap::kAgentResets, 0},
                          {Mishap::kAgentResets, 20},
                          {Mishap::kAgentResetsInContents, 20},
                          {Mishap::kAgentLosesAcks, 20, 3}};
  for (const Fault& fault : faults) {
    suite.faults().Inject(fault);
    EXPECT_TRUE(RoundTrip(payload)) << static_cast<int>(fault.mishap) << " at " << fault.at;
    // Without this count, a fault that never struck would let the round trip pass without testing
    // anything.
    EXPECT_EQ(suite.faults().Disarm(), 1);
  }
}

/// The session manager names a file in place of a media agent.
class FileMode : public EndToEnd {
 protected:
  FileMode() {
    // A decoy under the image's own name: a restore that took its data from the database and not
    // from the file would give the wrong bytes.
    suite.idb().Seed(ObjectName(kImageName), "not what the file holds");
    UseFile(file);
  }

  void UseFile(const std::string& path) {
    suite.Change([&](Settings& settings) {
      settings.sessionOptions = {"-ma", "", "-1", "-output", path};
      settings.onReceive = [this](Peer, const Message& message) { return Confirm(message); };
    });
  }

  const std::string file = root / "image";

 private:
  /// With no media agent to tell of the backup's end, its last status must.
  std::optional<Answer> Confirm(const Message& message) {
    constexpr size_t kKibibytesMoved = 7;
    // The status counts whole KiB, so the product is compared with the payload's size: 1025 bytes
    // need a count of at least 2.
    const bool complete = message.code == code::kStatus &&
                          message.Number(kKibibytesMoved) * 1024 >= std::ssize(payload);
    // The exchange runs only for a complete status, so earlier ones don't use up the single
    // answer. Being atomic, it lets just one caller send the stop.
    if (!complete || confirmed_.exchange(true)) return std::nullopt;
    return Answer{{code::kStop}};
  }

  std::atomic<bool> confirmed_ = false;
};

TEST_F(FileMode, AnImageComesBackFromItsFile) {
  EXPECT_TRUE(RoundTrip(payload));
  EXPECT_EQ(std::filesystem::file_size(file) % 8192, 0);
}

TEST_F(FileMode, AFileThatIsCutFailsTheRestore) {
  ASSERT_EQ(Backup(payload), kDone);
  // Keeps the first 24576 bytes, cut at a multiple of the 8192 that the file's size is made of.
  // The payload must fill more than that, as resize_file would lengthen a shorter file with zeros.
  std::filesystem::resize_file(file, 3 * 8192);
  EXPECT_EQ(Restore(), kBrokeOff);
}

// A device is no file of ours to write into: the backup is refused before it takes a byte.
TEST_F(FileMode, ADeviceAtThePathFailsTheBackupAtItsStart) {
  // This replaces the path that the constructor set. On Linux /dev/full can be opened and fails
  // only when written to, so kNotOpened shows that the refusal doesn't wait for a write.
  UseFile("/dev/full");
  EXPECT_EQ(Backup("a little"), kNotOpened);
}

}  // namespace
}  // namespace zr4::test
