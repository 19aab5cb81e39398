// The global options that override rows of the media-class and device-policy tables.
#pragma once

#include <cstdint>

namespace zr4 {

/// Read the numbers under a key, in this order and as far as they go. The count of those read, or
/// -1 when this is no global options message.
int OptDispatchGetMC(const char* message, const char* key, int& visible, int& age_months,
                     int& overwrites, std::uint32_t& size, int& concurrency);
int OptDispatchGetDP(const char* message, const char* key, int& visible, std::uint32_t& classes);

/// Apply the keys "MC_<id>" and "DP_<id>", and give the number of rows overridden.
int OptDispMediaClasses(const char* message);
int OptDispDevicePolicies(const char* message);

}  // namespace zr4
