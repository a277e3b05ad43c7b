#include "social/utils/JsonReader_internal.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace social {
namespace utils {
namespace detail {

namespace {

// Iterative: nesting never grows the call stack. Numbers as text: RapidJSON's own
// floating-point conversion reads out of bounds on some long mantissas with large negative
// exponents, so the converter converts the text itself. No encoding flag: RapidJSON's UTF-8
// check reads past the end of a text that stops inside a sequence, so the text is checked
// here before the reader sees it.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
// Returns the offset of the first bad sequence, or the length when there is none.
size_t firstInvalidUtf8(const std::string& text) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;   // overlong
      if (c == 0xED) high = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;   // overlong
      if (c == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
      return i;
    }
    if (n - i < length) return i;
    const unsigned char second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return i;
    for (size_t k = 2; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if (next < 0x80 || next > 0xBF) return i;
    }
    i += length;
  }
  return n;
}

}  // namespace

bool readJson(const std::string& json, JsonValueConverter& converter, size_t& errorOffset, std::string& error) {
  const size_t bad = firstInvalidUtf8(json);
  if (bad != json.size()) {
    errorOffset = bad;
    error = "Invalid encoding in string.";
    return false;
  }
  rapidjson::Reader reader;
  rapidjson::StringStream stream(json.c_str());
  const rapidjson::ParseResult parsed = reader.Parse<kParseFlags>(stream, converter);
  if (!parsed.IsError()) return true;
  errorOffset = parsed.Offset();
  error = rapidjson::GetParseError_En(parsed.Code());
  return false;
}

}  // namespace detail
}  // namespace utils
}  // namespace social
