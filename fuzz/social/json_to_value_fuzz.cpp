// JSON text from outside (graph responses, dialog results, other players' request data) into
// engine values. Beyond "no crash": whatever is accepted must write back as JSON that reads
// again, and a second write and read changes nothing; and it either is refused by the
// property-list form or stored in it and read back unchanged, never cut.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "social/utils/JsonUtils.h"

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
