/*
 * Turns a JSON payload into a flat list of its top-level members, and prints flat objects back as
 * text. Reading copies the input to a scratch buffer and lets the RapidJSON reader push events
 * into a handler, which appends typed members to the list that the getters search later. Printing
 * glues separators, escaped names and values onto one string. The property functions sit on both
 * halves and accept string values only.
 */
#include "Json.h"

#include <cmath>
#include <cstring>

#include <rapidjson/reader.h>
#include <rapidjson/writer.h>

namespace cloudsvc {

namespace {

// Collects the top-level members of an object root; nested values count as Other.
class TopLevelHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TopLevelHandler> {
 public:
  // Members land directly in the caller's list, including those read before a later syntax error,
  // so the caller has to clear it on failure.
  explicit TopLevelHandler(std::vector<std::pair<std::string, JsonIn::Member>>& members) : members_(members) {}

  bool rootIsObject() const { return rootIsObject_; }

  bool Null() { return value(JsonIn::Member{}); }
  bool Bool(bool b) {
    JsonIn::Member m;
    m.kind = JsonIn::Member::Kind::Boolean;
    m.flag = b;
    return value(std::move(m));
  }
  bool Int(int i) { return integer(i); }
  bool Uint(unsigned u) { return integer(u); }
  bool Int64(int64_t i) { return integer(i); }
  // Non-negative numbers too large for 32 bits arrive here. Above INT64_MAX the member is kept as
  // Other: has() finds it, integer() does not.
  bool Uint64(uint64_t u) {
    if (u > static_cast<uint64_t>(INT64_MAX)) return value(JsonIn::Member{});
    return integer(static_cast<int64_t>(u));
  }
  bool Double(double d) {
    JsonIn::Member m;
    m.kind = JsonIn::Member::Kind::Real;
    m.real = d;
    return value(std::move(m));
  }
  bool String(const char* str, rapidjson::SizeType length, bool) {
    JsonIn::Member m;
    m.kind = JsonIn::Member::Kind::String;
    m.text.assign(str, length);
    return value(std::move(m));
  }
  bool Key(const char* str, rapidjson::SizeType length, bool) {
    if (depth_ == 1) key_.assign(str, length);
    return true;
  }
  bool StartObject() { return open(true); }
  bool EndObject(rapidjson::SizeType) { return close(); }
  bool StartArray() { return open(false); }
  bool EndArray(rapidjson::SizeType) { return close(); }

 private:
  bool integer(int64_t i) {
    JsonIn::Member m;
    m.kind = JsonIn::Member::Kind::Integer;
    m.integer = i;
    return value(std::move(m));
  }
  // Depth 1 means directly inside the root. {"a":1,"b":{"c":2}} records a and b, while c arrives
  // at depth 2 and is passed over.
  bool value(JsonIn::Member&& m) {
    if (depth_ == 1) members_.emplace_back(key_, std::move(m));
    return true;
  }
  // A nested container is recorded as Other before the depth grows, while key_ still holds its
  // name. Returning false makes the reader stop with an error: level 64 still passes, level 65 is
  // refused.
  bool open(bool object) {
    if (depth_ == 0) rootIsObject_ = object;
    if (depth_ == 1) value(JsonIn::Member{});
    return ++depth_ <= kMaxJsonDepth;
  }
  bool close() {
    --depth_;
    return true;
  }

  std::vector<std::pair<std::string, JsonIn::Member>>& members_;
  std::string key_;
  int depth_ = 0;
  // Stays false for a scalar root, which never reaches open().
  bool rootIsObject_ = false;
};

// Appends to a string: the writer's output without RapidJSON's string buffer.
struct StringOutput {
  using Ch = char;
  std::string* text;
  void Put(char c) { text->push_back(c); }
  void Flush() {}
};

// One JSON string value, escaped as RapidJSON writes it. A writer that writes a single root
// value never grows its nesting stack.
void appendString(std::string& text, const std::string& value) {
  StringOutput out{&text};
  rapidjson::Writer<StringOutput> writer(out);
  writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

}  // namespace

bool JsonIn::parse(const Bytes& payload) {
  return parse(reinterpret_cast<const char*>(payload.data()), payload.size());
}

bool JsonIn::parse(const std::string& text) { return parse(text.data(), text.size()); }

bool JsonIn::parse(const char* data, size_t size) {
  members_.clear();
  // The in-place reader stops at a NUL; a NUL is no JSON outside a string nor, unescaped,
  // inside one, so such a payload is refused as a whole.
  if (size > 0 && std::memchr(data, '\0', size) != nullptr) return false;
  // The in-place reader writes decoded strings back into its input and needs a closing NUL, hence
  // the copy with one spare byte.
  std::vector<char> buffer(size + 1, '\0');
  if (size > 0) std::memcpy(buffer.data(), data, size);
  rapidjson::InsituStringStream stream(buffer.data());
  TopLevelHandler handler(members_);
  rapidjson::Reader reader;
  // Without a stop-when-done flag, text after the root value is an error too.
  const rapidjson::ParseResult result = reader.Parse<rapidjson::kParseInsituFlag>(stream, handler);
  if (result.IsError() || !handler.rootIsObject()) {
    // Drops what was collected before the failure, or the getters would answer from half a
    // payload.
    members_.clear();
    return false;
  }
  return true;
}

// The pointer leads into members_ and is valid until the next parse().
const JsonIn::Member* JsonIn::find(const char* key) const {
  for (const auto& [name, member] : members_) {
    if (name == key) return &member;
  }
  return nullptr;
}

bool JsonIn::has(const char* key) const { return find(key) != nullptr; }

std::optional<std::string> JsonIn::string(const char* key) const {
  const Member* m = find(key);
  // A missing member and one of another type look the same here; has() tells them apart.
  if (m == nullptr || m->kind != Member::Kind::String) return std::nullopt;
  return m->text;
}

std::optional<int64_t> JsonIn::integer(const char* key) const {
  const Member* m = find(key);
  if (m == nullptr) return std::nullopt;
  if (m->kind == Member::Kind::Integer) return m->integer;
  // 4.0 is an integer written another way; 4.5 is not.
  if (m->kind == Member::Kind::Real) {
    double d = m->real;
    // Below 9e15, which is under 2^53, a double holds whole numbers exactly, so the cast loses
    // nothing. 1e3 gives 1000; 4e18 is refused.
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9e15) return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

std::optional<bool> JsonIn::boolean(const char* key) const {
  const Member* m = find(key);
  if (m == nullptr || m->kind != Member::Kind::Boolean) return std::nullopt;
  return m->flag;
}

void JsonOut::key(const std::string& key) {
  if (!first_) text_ += ',';
  first_ = false;
  appendString(text_, key);
  text_ += ':';
}

JsonOut& JsonOut::str(const std::string& key, const std::string& value) {
  this->key(key);
  appendString(text_, value);
  return *this;
}

JsonOut& JsonOut::num(const std::string& key, int64_t value) {
  this->key(key);
  text_ += std::to_string(value);
  return *this;
}

JsonOut& JsonOut::boolean(const std::string& key, bool value) {
  this->key(key);
  text_ += value ? "true" : "false";
  return *this;
}

// The text is neither escaped nor checked, so anything but one complete JSON value spoils the
// whole object.
JsonOut& JsonOut::raw(const std::string& key, const std::string& json) {
  this->key(key);
  text_ += json;
  return *this;
}

// Closes the object on the first call; later calls return the same text. Members have to be added
// before that. Without members the result is {}.
std::string JsonOut::text() {
  if (!done_) {
    text_ += '}';
    done_ = true;
  }
  return text_;
}

std::optional<StringMap> parseProperties(const std::string& text) {
  JsonIn in;
  if (!in.parse(text)) return std::nullopt;
  StringMap out;
  for (const auto& [key, member] : in.members()) {
    // One member of another type refuses the whole text: {"a":"1","b":2} gives nullopt.
    if (member.kind != JsonIn::Member::Kind::String) return std::nullopt;
    // emplace() keeps an existing entry, so the first of two equal keys wins here as well.
    out.emplace(key, member.text);
  }
  return out;
}

std::string printProperties(const StringMap& properties) {
  JsonOut out;
  for (const auto& [key, value] : properties) out.str(key, value);
  return out.text();
}

}  // namespace cloudsvc
