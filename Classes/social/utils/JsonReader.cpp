#include "social/utils/JsonReader_internal.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace social {
namespace utils {
namespace detail {

namespace {

// Iterative: nesting never grows the call stack. Numbers as text: RapidJSON's own
// floating-point conversion reads out of bounds on some long mantissas with large negative
// exponents, so the converter converts the text itself. No encoding flag: strings pass byte
// for byte (and RapidJSON's UTF-8 check reads past the end of a text that stops inside a
// sequence). The stream stops at the text's terminating zero, so nothing past the end is read.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

}  // namespace

bool readJson(const std::string& json, JsonValueConverter& converter, size_t& errorOffset, std::string& error) {
  rapidjson::Reader reader;
  rapidjson::StringStream stream(json.c_str());
  const rapidjson::ParseResult parsed = reader.Parse<kParseFlags>(stream, converter);
  // The stream takes a zero byte for the end of the text: a document that ends there is
  // whole only when the zero is the terminating one.
  if (!parsed.IsError() && stream.Tell() == json.size()) return true;
  errorOffset = parsed.IsError() ? parsed.Offset() : stream.Tell();
  if (errorOffset < json.size() && json[errorOffset] == '\0') {
    error = "a zero byte";
  } else {
    error = rapidjson::GetParseError_En(parsed.Code());
  }
  return false;
}

}  // namespace detail
}  // namespace utils
}  // namespace social
