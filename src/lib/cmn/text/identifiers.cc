#include "lib/cmn/text/identifiers.h"

#include <netdb.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/diag/trace.h"
#include "lib/cmn/os/clock.h"
#include "lib/cmn/process/host_lookup.h"
#include "lib/cmn/process/identity.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/numbers.h"
#include "lib/cmn/text/time_text.h"

namespace zr4 {
namespace dbg {
constexpr int kKeyIds = 20;
}  // namespace dbg

namespace {

constexpr std::size_t kDateLength = 10;
constexpr std::size_t kMaxUserPart = 60;

using IdText = FixedText<63>;

IdText DateText(int year, int month, int day) {
  IdText date;
  date.Printf("%4d/%02d/%02d", year, month, day);
  return date;
}

IdText LocalDate(std::time_t time) {
  const std::tm local = LocalTimeOf(time);
  IdText date;
  std::strftime(date.data(), date.buffer().size(), "%Y/%m/%d", &local);
  return date;
}

bool ScanSessionNumber(std::string_view& text, int& number) {
  return ScanNumber(text, number) && number >= 0 && number <= UINT16_MAX;
}

bool ScanUserSessionId(std::string_view text, IdText& date, int& number) {
  int year = 0;
  if (std::string_view rest = text; ScanNumber(rest, year) && ScanLiteral(rest, "/")) {
    int month = 0;
    int day = 0;
    const bool dated = ScanNumber(rest, month) && ScanLiteral(rest, "/") && ScanNumber(rest, day);
    CmnAdjustTwoDigitYear(year);
    date = DateText(year, month, day);
    return dated && ScanLiteral(rest, "-") && ScanSessionNumber(rest, number);
  }
  date = LocalDate(ClockNow());
  return ScanSessionNumber(text, number);
}

const char* Malformed(const char* text, int level = dbg::kUnexpected, Where where = {}) {
  DbgTraceAt(where, level, "  %s: \"%s\": not in correct format", where.function, OrEmpty(text));
  return nullptr;
}

bool ScanKeyId(std::string_view text, std::string_view& id) {
  if (!ScanLiteral(text, "R-")) return false;
  const std::size_t date_end = text.find('-');
  if (date_end != 0 && date_end != std::string_view::npos) {
    std::string_view rest = text.substr(date_end + 1);
    if (ScanWord(rest, id)) return true;
  }
  return ScanWord(text, id);
}

/// As it lies in memory; 0 when the name does not resolve.
std::uint32_t OwnAddress(Where caller = {}) {
  std::uint32_t address = 0;
  if (const hostent* entry = CmnLookUpHost(cmnHostname.c_str())) {
    std::memcpy(&address, entry->h_addr_list[0], sizeof address);
  } else {
    DbgTrace(dbg::kUnexpected, "[%s] gethostbyname(%s) failed. Errno: %d", caller.function,
             cmnHostname, errno);
  }
  return address;
}

constexpr std::uint16_t HalfOf(std::uint32_t word, int index) {
  return static_cast<std::uint16_t>(word >> (2 * CHAR_BIT * index));
}
constexpr std::uint8_t ByteOf(std::uint32_t word, int index) {
  return static_cast<std::uint8_t>(word >> (CHAR_BIT * index));
}

}  // namespace

const char* StrToUserSessionId(const char* id) {
  static constinit IdText user_form;
  std::string_view rest = View(id);
  std::string_view date;
  int number = 0;
  if (!ScanWord(rest, date, kDateLength) || !ScanSessionNumber(rest, number)) return Malformed(id);
  user_form.Printf("%s-%d", IdText(date), number);
  return user_form.c_str();
}

const char* StrFromUserSessionId(const char* text) {
  static constinit IdText stored_form;
  IdText date;
  int number = 0;
  if (!ScanUserSessionId(View(text), date, number)) return Malformed(text);
  stored_form.Printf("%10s %04d", date, number);
  return stored_form.c_str();
}

int StrToKID(const char* id, std::time_t time, std::span<char> out) {
  FormatInto(out.data(), out.size(), "R-%s-%s", LocalDate(time), OrEmpty(id));
  return 0;
}

int StrFromKID(std::span<char> out, const char* text) {
  std::string_view id;
  if (!ScanKeyId(View(text), id)) {
    Malformed(text, dbg::kKeyIds);
    return -1;
  }
  CopyText(out, id);
  return 0;
}

namespace {

constinit std::uint16_t medium_ids = 0;

}  // namespace

const char* StrGenerateMediumId() {
  static constinit IdText id;
  id.Printf("%08x:%08x:%04hx:%04hx", OwnAddress(), static_cast<std::uint32_t>(ClockNow()),
            static_cast<std::uint16_t>(getpid()), ++medium_ids);
  return id.c_str();
}

void StrForgetMediumIds() { medium_ids = 0; }

char* StrFromGuid(std::span<char> out, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3,
                  std::uint32_t w4) {
  FormatInto(out.data(), out.size(), "%08x-%04x-%04x-%04x-%02x%02x%02x%02x%02x%02x", w1,
             HalfOf(w2, 0), HalfOf(w2, 1), HalfOf(w3, 0), ByteOf(w3, 2), ByteOf(w3, 3),
             ByteOf(w4, 0), ByteOf(w4, 1), ByteOf(w4, 2), ByteOf(w4, 3));
  return out.data();
}

int StrToZR4User(std::span<char> out, const char* name, const char* group, const char* host,
                 bool domain) {
  const char* first = OrEmpty(domain ? group : name);
  const char* second = OrEmpty(domain ? name : group);
  return static_cast<int>(FormatInto(out.data(), out.size(), "%s%c%s@%s", first,
                                     domain ? '\\' : '.', second, OrEmpty(host)));
}

void StrFromZR4User(const char* text, std::span<char> name, std::span<char> group,
                    std::span<char> host) {
  for (const std::span<char> part : {name, group, host}) CopyText(part, "");
  const std::string_view whole = View(text);
  const bool domain = whole.find('\\') != std::string_view::npos;
  const std::size_t split = whole.find(domain ? '\\' : '.');
  const std::size_t at = whole.find('@', split);
  if (at == std::string_view::npos) return;

  CopyText(domain ? group : name, whole.substr(0, split).substr(0, kMaxUserPart));
  CopyText(domain ? name : group, whole.substr(0, at).substr(split + 1, kMaxUserPart));
  CopyText(host, whole.substr(at + 1, HostName::kCapacity));
}

}  // namespace zr4
