// The input is a catalogue file.
#include "lib/cmn/cat/catalog_file.h"

#include <sys/mman.h>

#include <cerrno>
#include <sstream>

#include "fuzz/harness.h"
#include "lib/cmn/cat/catalog.h"
#include "lib/cmn/cat/packed_message.h"
#include "lib/cmn/cat/packed_rendering.h"
#include "lib/cmn/cat/troubleshooting.h"
#include "standin/catalog/catalog_source.h"

namespace {
bool can_map = true;
}  // namespace

// The linker sends our calls of mmap here.
extern "C" void* __wrap_mmap(void* address, size_t length, int protection, int flags, int fd,
                             off_t offset) {
  // Set beforehand for the refused case, where no system call would set it. mmap64 is called
  // because mmap itself would be sent back here.
  errno = ENODEV;
  return can_map ? mmap64(address, length, protection, flags, fd, offset) : MAP_FAILED;
}

namespace zr4::fuzz {
namespace {

constexpr MessageId kMessages[] = {{1, 1}, {1, 2}, {255, 7}};

/// Opens the file as the process's catalogue, and gives the texts that it has for kMessages.
std::vector<std::string> Open(const char* path, bool mapped) {
  // Consume opens twice for each input, so the catalogue of the previous call has to go first.
  NlsCloseCatalog();
  can_map = mapped;
  catd = ZR4_catopen(path);
  can_map = true;

  std::vector<std::string> texts;
  // The texts are copied, as they must outlive the catalogue: Consume compares them after it has
  // been closed and opened again.
  for (const MessageId message : kMessages) texts.emplace_back(ZR4_catgets(catd, message, "none"));
  return texts;
}

void Format(MessageId message) {
  // The patterns come from the input and may ask for other types or for more arguments than these.
  // The null pointer stands where a pattern may expect a string.
  const std::array arguments = CatalogArgs("text", -5, 7U, 1.5, static_cast<const char*>(nullptr));
  Touch(NlsGetMessageVA(message, arguments));
  Touch(NlsFormatPackedMessage(NlsPackMessageVA(message, arguments)).get());
}

}  // namespace

std::vector<std::string> Seeds() {
  // Besides sound patterns, the source has an unfinished "%5" and a message without text.
  std::istringstream source(
      "$set 1\n1 %1$-8s on %2$+5d\\t%3$#lx\\n%4$.2f %%\n2 %s %c %u %g %5\n"
      "$set 11 149\n1 yes\n2\n"
      "$set 253\n1 1:1, 2, 3\n");
  standin::CatalogTexts texts;
  standin::ReadCatalogSource(source, "seed", texts);
  return {standin::CompileCatalog(texts)};
}

void Consume(std::string_view input) {
  const char* path = AsFile(input);
  const std::vector<std::string> mapped = Open(path, true);
  // This second opening also leaves the unmapped catalogue in place, and the formatting below
  // works on that one.
  Require(Open(path, false) == mapped, "the texts are the same where the file cannot be mapped");
  if (catd == kNoCatalogFile) return;

  for (const MessageId message : kMessages) Format(message);
  Touch(NlsGetLiteral(1));
  TrbIsExtendedMessage(kMessages[0]);
  TrbExit();
  NlsCloseCatalog();
}

}  // namespace zr4::fuzz
