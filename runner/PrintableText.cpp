#include "PrintableText.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace runner {

namespace {

// The length of the well-formed UTF-8 sequence at `at`, 0 when none starts there (ICU's reading:
// no overlong form, surrogate or code point past U+10FFFF).
std::size_t sequenceAt(const std::string& text, std::size_t at) {
  // A sequence is at most U8_MAX_LENGTH bytes long: only those are handed over.
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data() + at);
  const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size() - at, U8_MAX_LENGTH));
  int32_t next = 0;
  UChar32 c = 0;
  U8_NEXT(bytes, next, length, c);
  return c < 0 ? 0 : static_cast<std::size_t>(next);
}

}  // namespace

std::size_t firstNonUtf8(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequenceAt(text, at);
    if (length == 0) return at;
    at += length;
  }
  return std::string::npos;
}

std::string printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequenceAt(text, at);
    const auto c = static_cast<unsigned char>(text[at]);
    if (length == 0 || (c < 0x20 && c != '\t') || c == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
      ++at;
    } else {
      out.append(text, at, length);
      at += length;
    }
  }
  return out;
}

}  // namespace runner
