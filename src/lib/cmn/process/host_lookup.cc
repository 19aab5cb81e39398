#include "lib/cmn/process/host_lookup.h"

#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/os/clock.h"

namespace zr4 {
namespace {

using std::chrono::microseconds;

constexpr std::size_t kKeptNames = 8;
/// An answer with more addresses than this is given, but not kept.
constexpr std::size_t kKeptAddresses = 32;

/// One name's answer, in the form in which the name service gives it.
struct KeptAnswer {
  NameText name;
  NameText official;
  std::array<in_addr_t, kKeptAddresses> addresses = {};
  std::array<char*, kKeptAddresses + 1> addressList = {};
  std::array<char*, 1> noAliases = {};
  hostent entry = {};
  microseconds expiry{0};

  bool Answers(std::string_view asked, microseconds now) const {
    return now < expiry && name == asked;
  }

  void Take(std::string_view asked, const hostent& answer, std::size_t count, microseconds now) {
    name = asked;
    official = View(answer.h_name);
    for (std::size_t index = 0; index < count; ++index) {
      std::memcpy(&addresses[index], answer.h_addr_list[index], sizeof(in_addr_t));
      addressList[index] = reinterpret_cast<char*>(&addresses[index]);
    }
    addressList[count] = nullptr;
    entry = {official.data(), noAliases.data(), AF_INET, sizeof(in_addr_t), addressList.data()};
    expiry = now + kHostAnswerLife;
  }
};
constinit std::array<KeptAnswer, kKeptNames> kept_answers;

/// The number of addresses in an answer that can be kept whole, else nothing.
std::optional<std::size_t> KeepableAddresses(std::string_view asked, const hostent& answer) {
  if (asked.empty() || asked.size() > NameText::kCapacity ||
      View(answer.h_name).size() > NameText::kCapacity || answer.h_addrtype != AF_INET ||
      answer.h_length != sizeof(in_addr_t) || answer.h_addr_list == nullptr) {
    return std::nullopt;
  }
  std::size_t count = 0;
  while (answer.h_addr_list[count] != nullptr) {
    if (++count > kKeptAddresses) return std::nullopt;
  }
  return count;
}

}  // namespace

void CmnForgetHostAnswers() {
  for (KeptAnswer& kept : kept_answers) kept.expiry = microseconds{0};
}

const hostent* CmnLookUpHost(const char* name) {
  const std::string_view asked = View(name);
  const microseconds now = ClockSteadyTime();
  for (const KeptAnswer& kept : kept_answers) {
    if (kept.Answers(asked, now)) {
      h_errno = NETDB_SUCCESS;  // as after an answer that the name service gave
      return &kept.entry;
    }
  }

  const hostent* answer = gethostbyname(asked.data());
  if (answer == nullptr) return nullptr;
  const std::optional<std::size_t> count = KeepableAddresses(asked, *answer);
  if (!count) return answer;

  // The answer that expires first makes room; a lapsed one has expired already.
  KeptAnswer& room = *std::ranges::min_element(kept_answers, {}, &KeptAnswer::expiry);
  room.Take(asked, *answer, *count, now);
  return &room.entry;
}

}  // namespace zr4
