// Small helpers over RapidJSON for reading request payloads and writing answer payloads.
//
// Only RapidJSON's SAX reader (over a copy of the payload, parsed in place) and its writer of
// single values are used: the DOM, the string buffer and the writer's nesting all grow a
// RapidJSON stack whose first growth adds an offset to a null pointer (1.1.0), which the
// undefined-behaviour sanitizer stops at. The reader, parsing in place with the default
// number handling, never grows its stack.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Protocol.h"

namespace cloudsvc {

using StringMap = std::map<std::string, std::string>;

// Deeper nesting is refused: the reader recurses once per level.
constexpr int kMaxJsonDepth = 64;

// A parsed JSON object payload. Members are looked up at the top level by exact key; the first
// of two equal keys wins.
class JsonIn {
 public:
  // A top-level member's value, as far as the service reads one.
  struct Member {
    enum class Kind { Other, String, Integer, Real, Boolean };
    Kind kind = Kind::Other;
    std::string text;
    int64_t integer = 0;
    double real = 0;
    bool flag = false;
  };

  // False when the bytes are not one JSON object (a NUL byte is no JSON anywhere).
  bool parse(const Bytes& payload);
  bool parse(const std::string& text);
  bool has(const char* key) const;
  std::optional<std::string> string(const char* key) const;
  std::optional<int64_t> integer(const char* key) const;
  std::optional<bool> boolean(const char* key) const;
  // Every top-level member in document order, equal keys included.
  const std::vector<std::pair<std::string, Member>>& members() const { return members_; }

 private:
  bool parse(const char* data, size_t size);
  const Member* find(const char* key) const;
  std::vector<std::pair<std::string, Member>> members_;
};

// Builds one compact JSON object, members in the order they are added.
class JsonOut {
 public:
  JsonOut& str(const std::string& key, const std::string& value);
  JsonOut& num(const std::string& key, int64_t value);
  JsonOut& boolean(const std::string& key, bool value);
  // Adds an already printed JSON value (an object or array text) as the member's raw value.
  JsonOut& raw(const std::string& key, const std::string& json);
  std::string text();

 private:
  void key(const std::string& key);

  std::string text_ = "{";
  bool first_ = true;
  bool done_ = false;
};

// A property text: a JSON object whose members are all strings. nullopt when the text is not
// such an object.
std::optional<StringMap> parseProperties(const std::string& text);
std::string printProperties(const StringMap& properties);

}  // namespace cloudsvc
