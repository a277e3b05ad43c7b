#include "Json.h"

#include <cmath>

namespace cloudsvc {

bool JsonIn::parse(const Bytes& payload) {
  doc_.Parse(reinterpret_cast<const char*>(payload.data()), payload.size());
  return !doc_.HasParseError() && doc_.IsObject();
}

bool JsonIn::parse(const std::string& text) {
  doc_.Parse(text.data(), text.size());
  return !doc_.HasParseError() && doc_.IsObject();
}

const rapidjson::Value* JsonIn::find(const char* key) const {
  if (!doc_.IsObject()) return nullptr;
  auto it = doc_.FindMember(key);
  return it == doc_.MemberEnd() ? nullptr : &it->value;
}

bool JsonIn::has(const char* key) const { return find(key) != nullptr; }

std::optional<std::string> JsonIn::string(const char* key) const {
  const rapidjson::Value* v = find(key);
  if (v == nullptr || !v->IsString()) return std::nullopt;
  return std::string(v->GetString(), v->GetStringLength());
}

std::optional<int64_t> JsonIn::integer(const char* key) const {
  const rapidjson::Value* v = find(key);
  if (v == nullptr) return std::nullopt;
  if (v->IsInt64()) return v->GetInt64();
  // 4.0 is an integer written another way; 4.5 is not.
  if (v->IsDouble()) {
    double d = v->GetDouble();
    if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9e15) return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

std::optional<bool> JsonIn::boolean(const char* key) const {
  const rapidjson::Value* v = find(key);
  if (v == nullptr || !v->IsBool()) return std::nullopt;
  return v->GetBool();
}

JsonOut& JsonOut::str(const std::string& key, const std::string& value) {
  writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
  writer_.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
  return *this;
}

JsonOut& JsonOut::num(const std::string& key, int64_t value) {
  writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
  writer_.Int64(value);
  return *this;
}

JsonOut& JsonOut::boolean(const std::string& key, bool value) {
  writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
  writer_.Bool(value);
  return *this;
}

JsonOut& JsonOut::raw(const std::string& key, const std::string& json) {
  writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
  writer_.RawValue(json.data(), json.size(), rapidjson::kObjectType);
  return *this;
}

std::string JsonOut::text() {
  if (!done_) {
    writer_.EndObject();
    done_ = true;
  }
  return std::string(buffer_.GetString(), buffer_.GetSize());
}

std::optional<StringMap> parseProperties(const std::string& text) {
  rapidjson::Document doc;
  doc.Parse(text.data(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) return std::nullopt;
  StringMap out;
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    if (!it->value.IsString()) return std::nullopt;
    std::string key(it->name.GetString(), it->name.GetStringLength());
    out.emplace(key, std::string(it->value.GetString(), it->value.GetStringLength()));
  }
  return out;
}

std::string printProperties(const StringMap& properties) {
  JsonOut out;
  for (const auto& [key, value] : properties) out.str(key, value);
  return out.text();
}

}  // namespace cloudsvc
