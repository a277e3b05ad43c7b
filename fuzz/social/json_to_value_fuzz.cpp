// JSON text from outside (graph responses, dialog results, other players' request data) into
// engine values. Beyond "no crash": whatever is accepted must write back as JSON that reads
// again, and a second write and read changes nothing; it either is refused by the property-list
// form or stored in it and read back unchanged, never cut; and every map finds each of its
// members where iteration shows it, and keeps the others in order when every second one is
// erased. Inputs reach 64 KiB (fuzz_json_to_value.options), maps of thousands of members.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "social/utils/JsonUtils.h"

namespace {

void checkMaps(const engine::Value& value) {
  if (value.getType() == engine::Value::Type::VECTOR) {
    for (const engine::Value& item : value.asValueVector()) checkMaps(item);
    return;
  }
  if (value.getType() != engine::Value::Type::MAP) return;
  const engine::ValueMap& map = value.asValueMap();
  size_t count = 0;
  for (auto it = map.begin(); it != map.end(); ++it, ++count) {
    if (map.find(it->first) != it) std::abort();
    checkMaps(it->second);
  }
  if (count != map.size()) std::abort();
  engine::ValueMap halved = map;
  std::vector<std::string> kept;
  count = 0;
  for (auto it = halved.begin(); it != halved.end(); ++count) {
    if (count % 2 == 0) {
      it = halved.erase(it);
    } else {
      kept.push_back(it->first);
      ++it;
    }
  }
  if (halved.size() != kept.size()) std::abort();
  count = 0;
  for (const auto& member : halved) {
    if (member.first != kept[count++] || !(member.second == map.at(member.first))) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using social::utils::JsonUtils;
  engine::Log::clear();
  const std::string text(reinterpret_cast<const char*>(data), size);

  bool ok = false;
  const engine::Value value = JsonUtils::parse(text, &ok);
  if (!ok && !value.isNull()) std::abort();

  engine::ValueMap map{{"untouched", engine::Value(1)}};
  const bool mapOk = JsonUtils::parse(text, map);
  if (mapOk != ok) std::abort();
  if (!ok) {
    if (map.size() != 1 || map.count("untouched") != 1) std::abort();
    return 0;
  }

  checkMaps(value);
  const std::string written = JsonUtils::toJsonString(value);
  bool again = false;
  const engine::Value reread = JsonUtils::parse(written, &again);
  if (!again) std::abort();
  bool third = false;
  const engine::Value settled = JsonUtils::parse(JsonUtils::toJsonString(reread), &third);
  if (!third || !(settled == reread)) std::abort();

  bool stored = false;
  const std::string file = engine::PropertyList::write(value, &stored);
  if (stored != engine::PropertyList::canHold(value)) std::abort();
  if (stored && (value.getType() == engine::Value::Type::MAP || value.getType() == engine::Value::Type::VECTOR)) {
    bool loaded = false;
    const engine::Value back = engine::PropertyList::parse(file, &loaded);
    if (!loaded || !(back == value)) std::abort();
  }
  return 0;
}
