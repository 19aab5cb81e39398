/*
 * Opens catalogue files and finds texts in them, with a slot number in a fixed table as the
 * descriptor. ZR4_catopen maps the file or, if that fails, reads in only its header and entries;
 * IndexSets then checks the entries and notes where those of each set lie. ZR4_catgets searches
 * that range, fetches the text's bytes from memory or from the file, and decodes their escapes
 * into one static text that all catalogues share.
 */
#include "lib/cmn/cat/catalog_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>

#include "lib/cmn/cat/mapped_file.h"
#include "lib/cmn/diag/trace.h"

namespace zr4 {
namespace {

constexpr std::uint32_t kMagic = 0xEAEBFCFD;
constexpr std::size_t kSetCount = 256;
constexpr std::size_t kMaxOpenCatalogs = 16;

struct Header {
  std::uint32_t magic;
  std::uint32_t entryCount;
  std::uint32_t spare;
};
struct Entry {
  std::uint32_t set;
  std::uint32_t number;
  std::uint32_t textOffset;
};
// Both structs are laid straight over the file's bytes, so padding or a wider field would misread
// every entry.
static_assert(sizeof(Header) == 12 && sizeof(Entry) == 12);

// `sets` points into the memory that `file` holds, so Close drops the two together. A slot whose
// `file` is empty is free.
struct OpenCatalog {
  CmnMapping file;
  std::size_t textsOffset = 0;
  std::array<std::span<const Entry>, kSetCount> sets;
};

constinit std::array<OpenCatalog, kMaxOpenCatalogs> catalogs;

OpenCatalog* Find(int descriptor) {
  // A negative descriptor becomes a huge index, so one comparison refuses both ends.
  const auto index = static_cast<std::size_t>(descriptor);
  return index < catalogs.size() && catalogs[index].file ? &catalogs[index] : nullptr;
}

void Close(OpenCatalog& catalog) {
  if (catalog.file.mode == CmnMapping::Mode::kRead) {
    CmnEmulateUnmapFile(catalog.file);
  } else {
    CmnUnmapFile(catalog.file);
  }
  catalog = {};
}

/// The size of header and entries, if the header is that of a catalogue.
std::optional<std::size_t> IndexSize(const CmnMapping& file) {
  if (file.length < sizeof(Header)) return std::nullopt;
  const auto& header = *reinterpret_cast<const Header*>(file.base);
  if (header.magic != kMagic) return std::nullopt;
  return sizeof(Header) + header.entryCount * sizeof(Entry);
}

/// The whole file mapped, or failing that its header and entries read in.
CmnMapping Load(const char* path) {
  CmnMapping file = CmnMapFile(path, PROT_READ, MAP_SHARED, kWholeFile, 0);
  if (file) return file;

  // The header tells how much to read: 1000 entries make 12 + 12000 bytes. If it is wrong or
  // promises more than the file has, the short piece goes back for IndexSets to refuse.
  file = CmnEmulateMapFile(path, sizeof(Header), 0);
  const std::optional<std::size_t> index_size = IndexSize(file);
  if (!index_size || *index_size > file.fileSize) return file;
  CmnEmulateUnmapFile(file);
  return CmnEmulateMapFile(path, *index_size, 0);
}

/// Notes where each set's entries are. False when the file is no sound catalogue.
bool IndexSets(OpenCatalog& catalog) {
  const CmnMapping& file = catalog.file;
  const std::optional<std::size_t> index_size = IndexSize(file);
  if (!index_size || *index_size > file.length) return false;
  catalog.textsOffset = *index_size;

  const std::span entries(reinterpret_cast<const Entry*>(file.base + sizeof(Header)),
                          reinterpret_cast<const Entry*>(file.base + *index_size));
  for (const Entry& entry : entries) {
    if (entry.set >= kSetCount) continue;
    // Offsets count from the end of the entries. One that lands exactly on the file's end passes
    // and gives an empty text.
    if (catalog.textsOffset + entry.textOffset > file.fileSize) return false;
    std::span<const Entry>& set = catalog.sets[entry.set];
    // Stretches the range from the set's first entry to this one: entries 4, 5 and 6 of a set give
    // a range that starts at 4 and ends before 7.
    set = {set.empty() ? &entry : set.data(), &entry + 1};
  }
  return true;
}

const Entry* FindEntry(const OpenCatalog& catalog, MessageId message) {
  const auto set = static_cast<std::uint32_t>(message.set);
  const auto number = static_cast<std::uint32_t>(message.number);
  if (set >= kSetCount) return nullptr;
  const std::span<const Entry> entries = catalog.sets[set];
  // A binary search for the first number not below the wanted one, so numbers must rise within a
  // set. Among 1, 2 and 5, a search for 3 stops at 5, which the test below turns into null.
  const auto found = std::partition_point(
      entries.begin(), entries.end(), [&](const Entry& entry) { return entry.number < number; });
  // In a file that is out of order, entries of other sets, even unchecked ones, lie among these.
  return found != entries.end() && found->set == set && found->number == number ? &*found : nullptr;
}

/// The bytes from an offset on, as many as fit; `buffer` holds them if the file is not mapped.
std::optional<std::string_view> BytesAt(const CmnMapping& file, std::size_t offset,
                                        std::span<char> buffer) {
  if (file.mode == CmnMapping::Mode::kMapped) {
    return std::string_view(file.base, file.length).substr(offset, buffer.size());
  }
  if (lseek(file.fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
    DbgTrace(dbg::kUnexpected, "[%s] catgets: lseek(%zu) failed, errcode=%d", "getrawmessage",
             offset, errno);
    return std::nullopt;
  }
  // A forked relay shares the descriptor and may move its position, so the read names the offset.
  const ssize_t count = pread(file.fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
  if (count < 0) {
    DbgTrace(dbg::kUnexpected, "[%s] catgets: read() failed, errcode=%d", "getrawmessage", errno);
    return std::nullopt;
  }
  return std::string_view(buffer.data(), count);
}

char Unescaped(char letter) {
  if (letter == 'n') return '\n';
  return letter == 't' ? '\t' : letter;
}

// Stops at a NUL or behind a raw line feed; an escaped one does not end the text. Each byte read
// writes at most one, so the text never outgrows `stored`. Of two backslashes and an n, the first
// starts an escape, the second is written, and the n follows as a plain letter.
void Decode(std::string_view stored, CatalogEntryText& text) {
  char* out = text.data();
  bool escaped = false;
  for (const char byte : stored.substr(0, stored.find('\0'))) {
    const bool starts_escape = byte == '\\' && !escaped;
    if (!starts_escape) *out++ = escaped ? Unescaped(byte) : byte;
    if (byte == '\n') break;
    escaped = starts_escape;
  }
  *out = '\0';
}

}  // namespace

int ZR4_catopen(const char* path, int /*flags*/) {
  int descriptor = 0;
  while (Find(descriptor) != nullptr) ++descriptor;
  // Find gives null one past the last slot too, which ends the loop when all are taken.
  if (descriptor == kMaxOpenCatalogs) {
    errno = EMFILE;
    return kNoCatalogFile;
  }

  OpenCatalog& catalog = catalogs[descriptor];
  catalog.file = Load(path);
  if (catalog.file && IndexSets(catalog)) return descriptor;

  // Saved before the trace and Close, which may change errno. A file that loaded but was refused
  // counts as EINVAL.
  const int error = catalog.file ? EINVAL : errno;
  if (catalog.file) {
    DbgTrace(dbg::kUnexpected, "[%s] catopen(): Wrong file format [file=%s]", "catopen", path);
  } else if (error != ENOENT) {
    DbgTrace(dbg::kUnexpected, "[%s] CmnMapFile(%s) failed, errcode=%d", "catopen", path, error);
  }
  // Also clears the ranges that IndexSets noted before it refused the file.
  Close(catalog);
  errno = error;
  return kNoCatalogFile;
}

const char* ZR4_catgets(int descriptor, MessageId message, const char* fallback) {
  const OpenCatalog* catalog = Find(descriptor);
  if (catalog == nullptr) return fallback;
  const Entry* entry = FindEntry(*catalog, message);
  if (entry == nullptr) {
    // Set only for a missing entry, so that GetCatalogMessage can tell it from a failed read,
    // which it tries again.
    errno = ENOMSG;
    return fallback;
  }

  char buffer[CatalogEntryText::kCapacity];
  const auto stored = BytesAt(catalog->file, catalog->textsOffset + entry->textOffset, buffer);
  if (!stored) return fallback;
  static constinit CatalogEntryText text;
  Decode(*stored, text);
  return text.c_str();
}

int ZR4_catclose(int descriptor) {
  if (OpenCatalog* catalog = Find(descriptor)) Close(*catalog);
  return 0;
}

}  // namespace zr4
