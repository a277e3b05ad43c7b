// JSON of a graph response with 500 friends to engine values and back, and save plus load of
// a store of that size. Each measured case runs beside a baseline (RapidJSON's own DOM parse
// and writer; the raw file write and read of the same bytes) so figures read as ratios.

#include <benchmark/benchmark.h>

#include <string>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/FileUtils.h"
#include "engine/PropertyList.h"
#include "engine/Random.h"
#include "social/data/Data.h"
#include "social/utils/FileUtils.h"
#include "social/utils/JsonUtils.h"
#include "support/TempDir.h"

namespace {

constexpr int kFriends = 500;

// A "me/friends" style answer: one map per friend with a picture sub-map, then paging.
std::string friendsResponse() {
  engine::Random::seed(500);
  std::string json = "{\"data\":[";
  for (int i = 0; i < kFriends; ++i) {
    if (i > 0) json += ',';
    const std::string id = std::to_string(100000000000000LL + i * 7919LL);
    json += "{\"id\":\"" + id + "\",\"name\":\"Friend " + std::to_string(i) + " Example\",";
    json += "\"first_name\":\"Friend\",\"last_name\":\"Example " + std::to_string(i) + "\",";
    json += "\"installed\":" + std::string(engine::random(0, 1) ? "true" : "false") + ",";
    json += "\"score\":" + std::to_string(engine::random(0, 100000)) + ",";
    json += "\"picture\":{\"data\":{\"url\":\"http://127.0.0.1/pic/" + id +
            ".png\",\"is_silhouette\":false,\"width\":128,\"height\":128}}}";
  }
  json += "],\"paging\":{\"cursors\":{\"before\":\"QVFIUjBi\",\"after\":\"QVFIUmRx\"}},\"summary\":{\"total_count\":500}}";
  return json;
}

const std::string& response() {
  static const std::string text = friendsResponse();
  return text;
}

void BM_JsonToValue(benchmark::State& state) {
  for (auto _ : state) {
    engine::Value value = social::utils::JsonUtils::parse(response());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(response().size()));
  state.counters["json_bytes"] = static_cast<double>(response().size());
}
BENCHMARK(BM_JsonToValue);

void BM_Baseline_RapidJsonDom(benchmark::State& state) {
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse(response().c_str());
    benchmark::DoNotOptimize(document.IsObject());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(response().size()));
}
BENCHMARK(BM_Baseline_RapidJsonDom);

void BM_ValueToJson(benchmark::State& state) {
  const engine::Value value = social::utils::JsonUtils::parse(response());
  for (auto _ : state) {
    std::string text = social::utils::JsonUtils::toJsonString(value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ValueToJson);

void BM_Baseline_RapidJsonWriter(benchmark::State& state) {
  rapidjson::Document document;
  document.Parse(response().c_str());
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
}
BENCHMARK(BM_Baseline_RapidJsonWriter);

void BM_JsonRoundTrip(benchmark::State& state) {
  for (auto _ : state) {
    engine::Value value = social::utils::JsonUtils::parse(response());
    std::string text = social::utils::JsonUtils::toJsonString(value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_JsonRoundTrip);

// A social-cache-sized store: one profile per friend and the friends list.
social::data::Data* friendsStore(const std::string& path) {
  auto* store = new social::data::Data(engine::ValueMap(), path);
  const engine::Value response = social::utils::JsonUtils::parse(friendsResponse());
  engine::ValueVector ids;
  for (const engine::Value& user : response.asValueMap().at("data").asValueVector()) {
    const engine::ValueMap& fields = user.asValueMap();
    const std::string id = fields.at("id").asString();
    store->set("__profiles__/" + id, user);
    store->set("__profiles__/" + id + "/score", static_cast<long>(fields.at("score").asInt()));
    ids.emplace_back(id);
  }
  store->set("__friends__", engine::Value(ids));
  store->set("__user__/id", "100000000000000");
  return store;
}

struct Folder {
  Folder() { engine::FileUtils::getInstance()->setWritablePath(dir.slashed()); }
  testsupport::TempDir dir{"social-bench"};
};

void BM_StoreSaveAndLoad(benchmark::State& state) {
  Folder folder;
  const std::string path = social::utils::FileUtils::getDocumentPath("facebook.plist");
  social::data::Data* store = friendsStore(path);
  for (auto _ : state) {
    store->save();
    auto* loaded = new social::data::Data(engine::ValueMap(), path);
    benchmark::DoNotOptimize(loaded->getString("__user__/id"));
    loaded->release();
  }
  state.counters["file_bytes"] = static_cast<double>(folder.dir.read("facebook.plist").size());
  store->release();
}
BENCHMARK(BM_StoreSaveAndLoad)->Unit(benchmark::kMillisecond);

// The same bytes written and read back raw: the file system's share of the figure above.
void BM_Baseline_RawFileWriteAndRead(benchmark::State& state) {
  Folder folder;
  const std::string path = social::utils::FileUtils::getDocumentPath("facebook.plist");
  social::data::Data* store = friendsStore(path);
  store->save();
  const std::string bytes = folder.dir.read("facebook.plist");
  engine::FileUtils* files = engine::FileUtils::getInstance();
  for (auto _ : state) {
    files->writeStringToFile(bytes, path);
    benchmark::DoNotOptimize(files->getStringFromFile(path));
  }
  store->release();
}
BENCHMARK(BM_Baseline_RawFileWriteAndRead)->Unit(benchmark::kMillisecond);

// Save and load without the disk: the property-list text and its parse.
void BM_StorePropertyListOnly(benchmark::State& state) {
  Folder folder;
  social::data::Data* store = friendsStore(social::utils::FileUtils::getDocumentPath("facebook.plist"));
  store->save();
  const engine::Value root(engine::FileUtils::getInstance()->getValueMapFromFile(
      social::utils::FileUtils::getDocumentPath("facebook.plist")));
  for (auto _ : state) {
    std::string text = engine::PropertyList::write(root);
    bool ok = false;
    engine::Value back = engine::PropertyList::parse(text, &ok);
    benchmark::DoNotOptimize(back);
  }
  store->release();
}
BENCHMARK(BM_StorePropertyListOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
