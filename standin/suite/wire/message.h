#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

using Fields = std::vector<std::string>;

enum class Encoding { kUtf8, kUtf16Little, kUtf16Big };

/// A string message: a code and its text fields.
struct Message {
  int code = 0;
  Fields fields;

  /// A field, or the empty text where there is none.
  const std::string& Text(size_t index) const;
  /// A field's leading decimal number, or 0.
  long long Number(size_t index) const;

  bool operator==(const Message&) const = default;
};

/// The payload of the packet that carries `message`.
std::string Encode(const Message& message, Encoding encoding = Encoding::kUtf8);

/// Nothing unless `payload` is exactly one well-formed message in UTF-8.
std::optional<Message> Decode(std::string_view payload);
/// The same into a message whose memory is used again.
bool Decode(std::string_view payload, Message& message);

/// A whole message as one field of another, and back.
std::string Nest(const Message& message);
std::optional<Message> Unnest(std::string_view field);

std::ostream& operator<<(std::ostream& out, const Message& message);

}  // namespace standin
