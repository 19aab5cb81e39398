/*
 * Builds the results that close a request; the four header fields come first, so a request's own
 * fields begin at index 4, in ProtocolAgreed as well.
 */
#include "suite/codes.h"

namespace standin {

Message Success(const Fields& fields) {
  Message result{code::kResult, {"0", "0", "", ""}};
  result.fields.insert(result.fields.end(), fields.begin(), fields.end());
  return result;
}

Message Failure(Error error, const std::string& reason) {
  return {code::kResult, {std::to_string(static_cast<int>(error)), "2", "suite", reason}};
}

Message ProtocolAgreed() {
  const Fields terms{"22", std::to_string(kProtocolVersion), "600", "1", "suite", "1"};
  return {code::kProtocol, Success(terms).fields};
}

}  // namespace standin
