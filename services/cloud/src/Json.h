// Small helpers over RapidJSON for reading request payloads and writing answer payloads.
#pragma once

#include <map>
#include <optional>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Protocol.h"

namespace cloudsvc {

using StringMap = std::map<std::string, std::string>;

// A parsed JSON object payload. Members are looked up at the top level by exact key; the first
// of two equal keys wins.
class JsonIn {
 public:
  // False when the bytes are not one JSON object.
  bool parse(const Bytes& payload);
  bool parse(const std::string& text);
  bool has(const char* key) const;
  std::optional<std::string> string(const char* key) const;
  std::optional<int64_t> integer(const char* key) const;
  std::optional<bool> boolean(const char* key) const;

 private:
  const rapidjson::Value* find(const char* key) const;
  rapidjson::Document doc_;
};

// Builds one compact JSON object, members in the order they are added.
class JsonOut {
 public:
  JsonOut() : writer_(buffer_) { writer_.StartObject(); }
  JsonOut& str(const std::string& key, const std::string& value);
  JsonOut& num(const std::string& key, int64_t value);
  JsonOut& boolean(const std::string& key, bool value);
  // Adds an already printed JSON value (an object or array text) as the member's raw value.
  JsonOut& raw(const std::string& key, const std::string& json);
  std::string text();

 private:
  rapidjson::StringBuffer buffer_;
  rapidjson::Writer<rapidjson::StringBuffer> writer_;
  bool done_ = false;
};

// A property text: a JSON object whose members are all strings. nullopt when the text is not
// such an object.
std::optional<StringMap> parseProperties(const std::string& text);
std::string printProperties(const StringMap& properties);

}  // namespace cloudsvc
