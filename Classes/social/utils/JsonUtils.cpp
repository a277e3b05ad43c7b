#include "social/utils/JsonUtils.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <climits>
#include <cmath>
#include <cstring>
#include <system_error>
#include <tuple>
#include <utility>

#include <rapidjson/document.h>

#include "engine/Log.h"
#include "social/utils/Assert_internal.h"
#include "social/utils/JsonReader_internal.h"

namespace social {
namespace utils {

// Sections:
// [SECTION] Numbers from the reader
// [SECTION] JsonValueConverter
// [SECTION] Writing
// [SECTION] JsonUtils

namespace {

const char kUnit[] = "JsonUtils";

// [SECTION] Numbers from the reader

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Converts one JSON number text (-?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?) by the table
// in the header. False, with the reason, when the text is no JSON number or the number is
// too large for a double; a number too small for one becomes zero.
bool numberFromText(const char* text, size_t length, engine::Value& out, std::string& why) {
  const char* const end = text + length;
  const char* p = text;
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  const char* const intBegin = p;
  if (p == end || !isDigit(*p)) {
    why = "malformed number";
    return false;
  }
  if (*p == '0') {
    ++p;
  } else {
    while (p != end && isDigit(*p)) ++p;
  }
  const char* const intEnd = p;
  const char* fracBegin = p;
  const char* fracEnd = p;
  bool isInteger = true;
  if (p != end && *p == '.') {
    isInteger = false;
    fracBegin = ++p;
    while (p != end && isDigit(*p)) ++p;
    fracEnd = p;
    if (fracBegin == fracEnd) {
      why = "malformed number";
      return false;
    }
  }
  long exponent = 0;
  if (p != end && (*p == 'e' || *p == 'E')) {
    isInteger = false;
    ++p;
    bool exponentNegative = false;
    if (p != end && (*p == '+' || *p == '-')) exponentNegative = *p++ == '-';
    const char* const expBegin = p;
    // Saturate: only the sign of a huge exponent matters below.
    for (; p != end && isDigit(*p); ++p) {
      if (exponent < 100000000) exponent = exponent * 10 + (*p - '0');
    }
    if (p == expBegin) {
      why = "malformed number";
      return false;
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (p != end) {
    why = "malformed number";
    return false;
  }

  if (isInteger) {
    // Magnitude as unsigned 64 bits, when it fits.
    uint64_t magnitude = 0;
    bool fits = true;
    for (const char* d = intBegin; d != intEnd; ++d) {
      const uint64_t digit = static_cast<uint64_t>(*d - '0');
      if (magnitude > (UINT64_MAX - digit) / 10) {
        fits = false;
        break;
      }
      magnitude = magnitude * 10 + digit;
    }
    if (fits && negative) fits = magnitude <= static_cast<uint64_t>(INT64_MAX) + 1;
    if (fits) {
      const uint64_t intLimit = negative ? static_cast<uint64_t>(INT_MAX) + 1 : static_cast<uint64_t>(INT_MAX);
      if (magnitude <= intLimit) {
        out = engine::Value(negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude));
      } else {
        // JSON integers have no leading zeros, so the text already is the decimal form.
        out = engine::Value(std::string(text, length));
      }
      return true;
    }
  }

  double d = 0.0;
  const std::from_chars_result result = std::from_chars(text, end, d, std::chars_format::general);
  if (result.ec == std::errc() && result.ptr == end) {
    out = engine::Value(d);
    return true;
  }
  if (result.ec == std::errc::result_out_of_range && result.ptr == end) {
    // Overflow or underflow: the decimal exponent of the first significant digit tells which.
    const long intDigits = static_cast<long>(intEnd - intBegin);
    long position = 0;
    long leading = LONG_MIN;
    for (const char* q = intBegin; q != intEnd && leading == LONG_MIN; ++q, ++position) {
      if (*q != '0') leading = intDigits - 1 - position;
    }
    for (const char* q = fracBegin; q != fracEnd && leading == LONG_MIN; ++q, ++position) {
      if (*q != '0') leading = intDigits - 1 - position;
    }
    if (leading != LONG_MIN && leading + exponent > 0) {
      why = "number too large for a double";
      return false;
    }
    out = engine::Value(negative ? -0.0 : 0.0);
    return true;
  }
  why = "malformed number";
  return false;
}

}  // namespace

// [SECTION] JsonValueConverter

namespace {

// Storage kept for the next conversion on the thread, up to this many members (48 bytes each).
constexpr size_t kMaxSpareMembers = 16384;

}  // namespace

// A conversion takes over the storage the thread's last one left, so that it normally
// allocates nothing but the value itself: a large block asked for early in a conversion would
// also make the allocator sort through every small block that the last value freed.
JsonValueConverter::JsonValueConverter() { _members.swap(spareMembers()); }

JsonValueConverter::~JsonValueConverter() {
  _members.clear();
  std::vector<Member>& spare = spareMembers();
  if (_members.capacity() <= kMaxSpareMembers && _members.capacity() > spare.capacity()) spare.swap(_members);
}

std::vector<JsonValueConverter::Member>& JsonValueConverter::spareMembers() {
  thread_local std::vector<Member> spare;
  return spare;
}

bool JsonValueConverter::Null() {
  if (!_stack.empty()) {
    StackItem& top = _stack.back();
    if (top.kind == engine::Value::Type::MAP && top.count % 2 == 1) {
      // The member is left out; the next event is a name again.
      _members.pop_back();
      ++top.count;
    }
  }
  return true;
}

bool JsonValueConverter::Bool(bool b) {
  value(engine::Value(b));
  return true;
}

bool JsonValueConverter::Int(int i) {
  value(engine::Value(i));
  return true;
}

bool JsonValueConverter::Uint(unsigned u) {
  if (u <= static_cast<unsigned>(INT_MAX)) return Int(static_cast<int>(u));
  value(engine::Value(std::to_string(u)));
  return true;
}

bool JsonValueConverter::Int64(int64_t i) {
  if (i >= INT_MIN && i <= INT_MAX) return Int(static_cast<int>(i));
  value(engine::Value(std::to_string(i)));
  return true;
}

bool JsonValueConverter::Uint64(uint64_t u) {
  if (u <= static_cast<uint64_t>(INT_MAX)) return Int(static_cast<int>(u));
  value(engine::Value(std::to_string(u)));
  return true;
}

bool JsonValueConverter::Double(double d) {
  value(engine::Value(d));
  return true;
}

bool JsonValueConverter::RawNumber(const char* str, rapidjson::SizeType length, bool) {
  engine::Value number;
  std::string why;
  if (!numberFromText(str, length, number, why)) {
    _failure = why + ": " + std::string(str, length > 64 ? 64 : length);
    return false;
  }
  value(std::move(number));
  return true;
}

bool JsonValueConverter::String(const char* str, rapidjson::SizeType length, bool) {
  value(engine::Value(std::string(str, length)));
  return true;
}

bool JsonValueConverter::Key(const char* str, rapidjson::SizeType length, bool copy) {
  if (_stack.empty() || _stack.back().kind != engine::Value::Type::MAP || _stack.back().count % 2 != 0) {
    return String(str, length, copy);
  }
  // The usual case: the name goes straight to a new member, its value follows.
  _members.emplace_back(std::piecewise_construct, std::forward_as_tuple(str, length), std::forward_as_tuple());
  ++_stack.back().count;
  return true;
}

bool JsonValueConverter::StartObject() { return push(engine::Value::Type::MAP); }

bool JsonValueConverter::StartArray() { return push(engine::Value::Type::VECTOR); }

bool JsonValueConverter::EndObject(rapidjson::SizeType) {
  pop(engine::Value::Type::MAP);
  return true;
}

bool JsonValueConverter::EndArray(rapidjson::SizeType) {
  pop(engine::Value::Type::VECTOR);
  return true;
}

bool JsonValueConverter::push(engine::Value::Type kind) {
  if (_stack.size() >= static_cast<size_t>(kMaxDepth)) {
    _failure = "nesting deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }
  _stack.push_back(StackItem{kind, _members.size(), 0});
  return true;
}

void JsonValueConverter::pop(engine::Value::Type expected) {
  if (_stack.empty()) return;
  const StackItem top = _stack.back();
  SOCIAL_ASSERT(top.kind == expected, kUnit, "Something wrong here");
  _stack.pop_back();
  // A name still waiting for its value is dropped with it.
  if (top.kind == engine::Value::Type::MAP && top.count % 2 == 1) _members.pop_back();
  const auto begin = _members.begin() + static_cast<std::ptrdiff_t>(top.first);
  engine::Value finished;
  if (top.kind == engine::Value::Type::MAP) {
    engine::ValueMap map;
    // In document order, so a repeated name keeps its last value.
    map.moveInOrAssign(_members.data() + top.first, _members.data() + _members.size());
    finished = engine::Value(std::move(map));
  } else {
    engine::ValueVector vector;
    vector.reserve(_members.size() - top.first);
    for (auto m = begin; m != _members.end(); ++m) vector.push_back(std::move(m->second));
    finished = engine::Value(std::move(vector));
  }
  _members.erase(begin, _members.end());
  if (_stack.empty()) {
    _root = std::move(finished);
    _rootClosed = true;
    return;
  }
  value(std::move(finished));
}

void JsonValueConverter::value(engine::Value&& v) {
  if (_stack.empty()) {
    _root = std::move(v);
    return;
  }
  StackItem& top = _stack.back();
  if (top.kind == engine::Value::Type::VECTOR) {
    _members.emplace_back();
    _members.back().second = std::move(v);
    return;
  }
  if (top.count % 2 == 0) {
    SOCIAL_ASSERT(v.getType() == engine::Value::Type::STRING, kUnit, "Key must be a string");
    _members.emplace_back();
    _members.back().first = v.asStringRef();
  } else {
    _members.back().second = std::move(v);
  }
  ++top.count;
}

void JsonValueConverter::checkFinished() const {
  // The finished root counts as the one container still open.
  const size_t open = _stack.size() + (_rootClosed ? 1 : 0);
  if (open != 1) {
    const std::string message = "Must be 1 - got " + std::to_string(open);
    detail::logAssert(message.c_str(), kUnit, "getValue", __LINE__);
  }
}

const engine::Value& JsonValueConverter::getValue() const {
  checkFinished();
  return _root;
}

engine::Value JsonValueConverter::takeValue() {
  checkFinished();
  return std::move(_root);
}

// [SECTION] Writing

namespace {

// For each byte: 0 when it goes out as it is, otherwise the letter of its short escape, or
// 'u' for the \u00XX form.
struct EscapeTable {
  char code[256] = {};
  constexpr EscapeTable() {
    for (int c = 0; c < 0x20; ++c) code[c] = 'u';
    code[static_cast<unsigned char>('"')] = '"';
    code[static_cast<unsigned char>('\\')] = '\\';
    code[static_cast<unsigned char>('\b')] = 'b';
    code[static_cast<unsigned char>('\f')] = 'f';
    code[static_cast<unsigned char>('\n')] = 'n';
    code[static_cast<unsigned char>('\r')] = 'r';
    code[static_cast<unsigned char>('\t')] = 't';
  }
};
constexpr EscapeTable kEscape;

// The text being written. It is grown ahead in large steps and written through a pointer,
// so a value costs no call per character; finish() cuts it to what was written.
class Output {
 public:
  explicit Output(std::string& text) : _text(text) {}

  // Room for at least n more bytes; write them at the pointer, then advance() by their count.
  char* room(size_t n) {
    if (_size + n > _text.size()) _text.resize(std::max(_text.size() * 2, _size + n + 256));
    return &_text[_size];
  }
  void advance(size_t n) { _size += n; }
  void put(char c) { *room(1) = c; ++_size; }
  void put(const char* bytes, size_t n) {
    std::memcpy(room(n), bytes, n);
    _size += n;
  }
  void finish() { _text.resize(_size); }

 private:
  std::string& _text;
  size_t _size = 0;
};

void writeValue(const engine::Value& value, Output& out);

// True when one of the eight bytes of the word needs an escape: below 0x20, '"' or '\\'
// (the usual tests for a zero byte and a byte below n, on all eight at once).
bool needsEscape(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  const uint64_t quote = word ^ (kOnes * '"');
  const uint64_t backslash = word ^ (kOnes * '\\');
  const uint64_t control = (word - kOnes * 0x20) & ~word;
  return ((control | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash)) & kHigh) != 0;
}

void writeString(const std::string& text, Output& out) {
  static const char kHex[] = "0123456789abcdef";
  // Every byte takes at most six ("\u00XX"), plus the two quotes.
  char* const begin = out.room(text.size() * 6 + 2);
  char* p = begin;
  *p++ = '"';
  const char* in = text.data();
  const char* const end = in + text.size();
  while (in != end) {
    // Eight bytes at a time while none of them needs an escape.
    if (end - in >= 8) {
      uint64_t word;
      std::memcpy(&word, in, 8);
      if (!needsEscape(word)) {
        std::memcpy(p, in, 8);
        p += 8;
        in += 8;
        continue;
      }
    }
    const char c = *in++;
    const unsigned char u = static_cast<unsigned char>(c);
    const char code = kEscape.code[u];
    if (code == 0) {
      *p++ = c;
    } else if (code == 'u') {
      p[0] = '\\';
      p[1] = 'u';
      p[2] = '0';
      p[3] = '0';
      p[4] = kHex[u >> 4];
      p[5] = kHex[u & 0xF];
      p += 6;
    } else {
      p[0] = '\\';
      p[1] = code;
      p += 2;
    }
  }
  *p++ = '"';
  out.advance(static_cast<size_t>(p - begin));
}

template <typename Number>
void writeInteger(Number n, Output& out) {
  constexpr size_t kDigits = 24;
  char* const begin = out.room(kDigits);
  const std::to_chars_result result = std::to_chars(begin, begin + kDigits, n);
  out.advance(static_cast<size_t>(result.ptr - begin));
}

// Fixed point with the given digits after the point, as the engine value's text form gives it;
// null for a number that fixed point cannot write, which keeps the text valid JSON.
void writeFixed(double d, int precision, Output& out) {
  if (!std::isfinite(d)) {
    out.put("null", 4);
    return;
  }
  // The largest double has 309 integer digits.
  constexpr size_t kDigits = 400;
  char* const begin = out.room(kDigits);
  const std::to_chars_result result = std::to_chars(begin, begin + kDigits, d, std::chars_format::fixed, precision);
  out.advance(static_cast<size_t>(result.ptr - begin));
}

void writeVector(const engine::ValueVector& vector, Output& out) {
  out.put('[');
  for (size_t i = 0; i < vector.size(); ++i) {
    if (i > 0) out.put(',');
    writeValue(vector[i], out);
  }
  out.put(']');
}

void writeKey(const std::string& key, Output& out) { writeString(key, out); }

void writeKey(int key, Output& out) {
  out.put('"');
  writeInteger(key, out);
  out.put('"');
}

template <typename Map>
void writeMap(const Map& map, Output& out) {
  out.put('{');
  bool first = true;
  for (const auto& entry : map) {
    if (!first) out.put(',');
    first = false;
    writeKey(entry.first, out);
    out.put(':');
    writeValue(entry.second, out);
  }
  out.put('}');
}

void writeValue(const engine::Value& value, Output& out) {
  switch (value.getType()) {
    case engine::Value::Type::NONE:
      out.put("null", 4);
      break;
    case engine::Value::Type::INTEGER:
      writeInteger(value.asInt(), out);
      break;
    case engine::Value::Type::FLOAT:
      writeFixed(static_cast<double>(value.asFloat()), 7, out);
      break;
    case engine::Value::Type::DOUBLE:
      writeFixed(value.asDouble(), 16, out);
      break;
    case engine::Value::Type::BOOLEAN:
      if (value.asBool()) {
        out.put("true", 4);
      } else {
        out.put("false", 5);
      }
      break;
    case engine::Value::Type::STRING:
      writeString(value.asStringRef(), out);
      break;
    case engine::Value::Type::VECTOR:
      writeVector(value.asValueVector(), out);
      break;
    case engine::Value::Type::MAP:
      writeMap(value.asValueMap(), out);
      break;
    case engine::Value::Type::INT_KEY_MAP:
      writeMap(value.asIntKeyMap(), out);
      break;
  }
}

// Runs one of the writers above into a fresh text.
template <typename Item, typename Writer>
std::string written(const Item& item, Writer writer) {
  std::string text;
  Output out(text);
  writer(item, out);
  out.finish();
  return text;
}

}  // namespace

std::string ValueJsonStringVisitor::visit(const engine::Value& value) {
  return written(value, [](const engine::Value& v, Output& out) { writeValue(v, out); });
}

std::string ValueJsonStringVisitor::visit(const engine::ValueVector& vector) {
  return written(vector, [](const engine::ValueVector& v, Output& out) { writeVector(v, out); });
}

std::string ValueJsonStringVisitor::visitMap(const engine::ValueMap& map) {
  return written(map, [](const engine::ValueMap& m, Output& out) { writeMap(m, out); });
}

std::string ValueJsonStringVisitor::visitMap(const engine::ValueMapIntKey& map) {
  return written(map, [](const engine::ValueMapIntKey& m, Output& out) { writeMap(m, out); });
}

// [SECTION] JsonUtils

namespace {

// Shared by both parse forms: true with the converted document, false (logged) otherwise.
bool parseText(const std::string& json, engine::Value& result) {
  JsonValueConverter converter;
  size_t offset = 0;
  std::string error;
  if (!detail::readJson(json, converter, offset, error)) {
    if (!converter.failure().empty()) {
      engine::log("JsonUtils::parse - refused at offset %zu: %s", offset, converter.failure().c_str());
    } else {
      engine::log("JsonUtils::parse - invalid JSON at offset %zu: %s", offset, error.c_str());
    }
    return false;
  }
  result = converter.takeValue();
  return true;
}

}  // namespace

engine::Value JsonUtils::parse(const std::string& json, bool* ok) {
  engine::Value result;
  const bool good = parseText(json, result);
  if (ok != nullptr) *ok = good;
  if (!good) return engine::Value();
  return result;
}

bool JsonUtils::parse(const std::string& json, engine::ValueMap& map) {
  engine::Value result;
  if (!parseText(json, result)) return false;
  if (result.getType() == engine::Value::Type::MAP) map = std::move(result.asValueMap());
  return true;
}

engine::Value JsonUtils::json2Value(const rapidjson::Value& value) {
  JsonValueConverter converter;
  if (!value.Accept(converter)) {
    engine::log("JsonUtils::json2Value - refused: %s", converter.failure().c_str());
    return engine::Value();
  }
  return converter.takeValue();
}

std::string JsonUtils::toJsonString(const engine::ValueMap& map) { return ValueJsonStringVisitor().visitMap(map); }

std::string JsonUtils::toJsonString(const engine::Value& value) {
  const engine::Value::Type type = value.getType();
  SOCIAL_ASSERT(type == engine::Value::Type::MAP || type == engine::Value::Type::INT_KEY_MAP ||
                    type == engine::Value::Type::VECTOR,
                kUnit, "Only map and vector are valid");
  return ValueJsonStringVisitor().visit(value);
}

std::string JsonUtils::toJsonString(const engine::ValueVector& vector) {
  return ValueJsonStringVisitor().visit(vector);
}

}  // namespace utils
}  // namespace social
