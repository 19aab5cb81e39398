#include "lib/cmn/text/host_names.h"

#include <algorithm>
#include <cstring>

#include "lib/cmn/base/fixed_text.h"
#include "lib/cmn/text/ascii.h"
#include "lib/cmn/text/c_text.h"
#include "lib/cmn/text/env_readers.h"

namespace zr4 {
namespace {

enum CaseRule : int { kExact = 0, kLocaleFolding = 1, kAsciiFolding = 2 };

constinit int case_rule = kAsciiFolding;
constinit bool case_rule_chosen = false;

int ChosenCaseRule() {
  if (!case_rule_chosen) {
    case_rule_chosen = true;
    EnvReadInt("ZR4_HOSTCMPINSENSITIVE", case_rule);
  }
  return case_rule;
}

/// A name that is too long for the scratch text stays as it is.
const char* Folded(const char* name, HostName& scratch) {
  return name != nullptr && HostToLower(scratch.buffer(), name) != 0 ? scratch.c_str() : name;
}

}  // namespace

std::size_t HostToLower(std::span<char> target, const char* host) {
  if (target.empty()) return 0;
  if (host == nullptr) host = target.data();
  const std::size_t room = target.size() - 1;
  const std::size_t length = strnlen(host, room);
  *std::transform(host, host + length, target.data(), LowerAscii) = '\0';
  return length < room ? length : 0;
}

void HostForgetCaseRule() {
  case_rule = kAsciiFolding;
  case_rule_chosen = false;
}

int HostStrCmp(const char* a, const char* b) {
  const int rule = ChosenCaseRule();
  if (rule == kExact) return StrCmpNSA(a, b);
  if (rule == kLocaleFolding) return StrICmpA(a, b);
  HostName lower_a;
  HostName lower_b;
  return StrCmpNSA(Folded(a, lower_a), Folded(b, lower_b));
}

}  // namespace zr4
