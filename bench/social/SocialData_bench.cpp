// JSON of a graph response with 500 friends to engine values and back, and save plus load of
// a store of that size. Each measured case runs beside a baseline (RapidJSON's own DOM parse
// and writer; the raw file write, fsync, rename and read of the same bytes) so figures read
// as ratios. The BM_Ratio_* cases time both sides in the same loop, in turn, and report
// "ratio" (ours / baseline): on a busy machine that is the figure to read.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <pugixml.hpp>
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
std::string friendsResponse(int friends = kFriends) {
  engine::Random::seed(500);
  std::string json = "{\"data\":[";
  for (int i = 0; i < friends; ++i) {
    if (i > 0) json += ',';
    const std::string id = std::to_string(100000000000000LL + i * 7919LL);
    json += "{\"id\":\"" + id + "\",\"name\":\"Friend " + std::to_string(i) + " Example\",";
    json += "\"first_name\":\"Friend\",\"last_name\":\"Example " + std::to_string(i) + "\",";
    json += "\"installed\":" + std::string(engine::random(0, 1) ? "true" : "false") + ",";
    json += "\"score\":" + std::to_string(engine::random(0, 100000)) + ",";
    json += "\"picture\":{\"data\":{\"url\":\"http://127.0.0.1/pic/" + id +
            ".png\",\"is_silhouette\":false,\"width\":128,\"height\":128}}}";
  }
  json += "],\"paging\":{\"cursors\":{\"before\":\"QVFIUjBi\",\"after\":\"QVFIUmRx\"}},\"summary\":{\"total_count\":" +
          std::to_string(friends) + "}}";
  return json;
}

const std::string& response() {
  static const std::string text = friendsResponse();
  return text;
}

// Times one call of work, in seconds.
template <typename Work>
double timed(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the baseline and ours in turn, each as a block of `runs` calls, and reports their mean
// times per call and ours / baseline. Blocks rather than single calls: what one side leaves
// for the allocator to sort out later (a large value's freed blocks) then falls almost all
// within its own block instead of on the other side.
// "ratio_median" is the median of the pairs' own ratios: a pair that a stall of the machine (a
// slow flush of the disk, say) falls on moves it little, where it moves the ratio of the sums.
template <typename Baseline, typename Ours>
void pairedRuns(benchmark::State& state, int runs, Baseline&& baseline, Ours&& ours) {
  double oursTime = 0;
  double baselineTime = 0;
  std::vector<double> pairs;
  for (auto _ : state) {
    const double b = timed([&] {
      for (int i = 0; i < runs; ++i) baseline();
    });
    const double o = timed([&] {
      for (int i = 0; i < runs; ++i) ours();
    });
    baselineTime += b;
    oursTime += o;
    if (b > 0) pairs.push_back(o / b);
  }
  const double calls = static_cast<double>(state.iterations()) * runs;
  state.counters["ours_us"] = oursTime / calls * 1e6;
  state.counters["baseline_us"] = baselineTime / calls * 1e6;
  state.counters["ratio"] = baselineTime > 0 ? oursTime / baselineTime : 0.0;
  if (!pairs.empty()) {
    std::nth_element(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(pairs.size() / 2), pairs.end());
    state.counters["ratio_median"] = pairs[pairs.size() / 2];
  }
}

void parseWithDom(const std::string& text) {
  rapidjson::Document document;
  document.Parse(text.c_str());
  benchmark::DoNotOptimize(document.IsObject());
}

void parseToValue(const std::string& text) {
  engine::Value value = social::utils::JsonUtils::parse(text);
  benchmark::DoNotOptimize(value);
}

// [SECTION] JSON -> value

void BM_JsonToValue(benchmark::State& state) {
  for (auto _ : state) parseToValue(response());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(response().size()));
  state.counters["json_bytes"] = static_cast<double>(response().size());
}
BENCHMARK(BM_JsonToValue);

void BM_Baseline_RapidJsonDom(benchmark::State& state) {
  for (auto _ : state) parseWithDom(response());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(response().size()));
}
BENCHMARK(BM_Baseline_RapidJsonDom);

// The 500-friend answer to a value (the value freed again) against RapidJSON's DOM parse
// (the document freed again).
void BM_Ratio_JsonToValue_vs_RapidJsonDom(benchmark::State& state) {
  pairedRuns(state, 8, [] { parseWithDom(response()); }, [] { parseToValue(response()); });
}
BENCHMARK(BM_Ratio_JsonToValue_vs_RapidJsonDom);

// The value type's own share of the figure above: a deep copy of the same value and its
// release, with no JSON read at all, against the same DOM parse.
void BM_Ratio_ValueCopy_vs_RapidJsonDom(benchmark::State& state) {
  const engine::Value value = social::utils::JsonUtils::parse(response());
  pairedRuns(
      state, 8, [] { parseWithDom(response()); },
      [&] {
        engine::Value copy(value);
        benchmark::DoNotOptimize(copy);
      });
}
BENCHMARK(BM_Ratio_ValueCopy_vs_RapidJsonDom);

// Cost per friend at 50, 500 and 5000 friends.
void BM_JsonToValuePerFriend(benchmark::State& state) {
  const int friends = static_cast<int>(state.range(0));
  const std::string text = friendsResponse(friends);
  for (auto _ : state) parseToValue(text);
  state.counters["per_friend"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * friends,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_JsonToValuePerFriend)->Arg(50)->Arg(500)->Arg(5000);

// One 5000-friend answer against a hundred 50-friend answers (the same number of friends):
// the ratio is the per-friend cost at 5000 over that at 50.
void BM_Ratio_JsonGrowth_5000_vs_50(benchmark::State& state) {
  const std::string large = friendsResponse(5000);
  const std::string small = friendsResponse(50);
  pairedRuns(
      state, 2,
      [&] {
        for (int i = 0; i < 100; ++i) parseToValue(small);
      },
      [&] { parseToValue(large); });
}
BENCHMARK(BM_Ratio_JsonGrowth_5000_vs_50);

// [SECTION] value -> JSON

void writeWithRapidJson(const rapidjson::Document& document) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  benchmark::DoNotOptimize(buffer.GetString());
}

void writeValue(const engine::Value& value) {
  std::string text = social::utils::JsonUtils::toJsonString(value);
  benchmark::DoNotOptimize(text);
}

void BM_ValueToJson(benchmark::State& state) {
  const engine::Value value = social::utils::JsonUtils::parse(response());
  for (auto _ : state) writeValue(value);
}
BENCHMARK(BM_ValueToJson);

void BM_Baseline_RapidJsonWriter(benchmark::State& state) {
  rapidjson::Document document;
  document.Parse(response().c_str());
  for (auto _ : state) writeWithRapidJson(document);
}
BENCHMARK(BM_Baseline_RapidJsonWriter);

void BM_Ratio_ValueToJson_vs_RapidJsonWriter(benchmark::State& state) {
  const engine::Value value = social::utils::JsonUtils::parse(response());
  rapidjson::Document document;
  document.Parse(response().c_str());
  pairedRuns(state, 8, [&] { writeWithRapidJson(document); }, [&] { writeValue(value); });
}
BENCHMARK(BM_Ratio_ValueToJson_vs_RapidJsonWriter);

void BM_JsonRoundTrip(benchmark::State& state) {
  for (auto _ : state) {
    engine::Value value = social::utils::JsonUtils::parse(response());
    std::string text = social::utils::JsonUtils::toJsonString(value);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_JsonRoundTrip);

// [SECTION] Value store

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

void saveAndLoad(social::data::Data* store, const std::string& path) {
  store->save();
  auto* loaded = new social::data::Data(engine::ValueMap(), path);
  benchmark::DoNotOptimize(loaded->getString("__user__/id"));
  loaded->release();
}

void BM_StoreSaveAndLoad(benchmark::State& state) {
  Folder folder;
  const std::string path = social::utils::FileUtils::getDocumentPath("facebook.plist");
  social::data::Data* store = friendsStore(path);
  for (auto _ : state) saveAndLoad(store, path);
  state.counters["file_bytes"] = static_cast<double>(folder.dir.read("facebook.plist").size());
  store->release();
}
BENCHMARK(BM_StoreSaveAndLoad)->Unit(benchmark::kMillisecond);

// The same bytes written to a temporary file, flushed to disk, renamed over the file and read
// back whole, with plain system calls: the file system's share of the figure above.
void rawWriteAndRead(const std::string& bytes, const std::string& path) {
  const std::string temporary = path + ".raw";
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(out, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::fsync(out);
  ::close(out);
  std::rename(temporary.c_str(), path.c_str());
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return;
  struct stat st;
  std::string back;
  if (::fstat(in, &st) == 0) back.resize(static_cast<size_t>(st.st_size));
  for (size_t done = 0; done < back.size();) {
    const ssize_t n = ::read(in, &back[done], back.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(in);
  benchmark::DoNotOptimize(back);
}

void BM_Baseline_RawFileWriteAndRead(benchmark::State& state) {
  Folder folder;
  const std::string path = social::utils::FileUtils::getDocumentPath("facebook.plist");
  social::data::Data* store = friendsStore(path);
  store->save();
  const std::string bytes = folder.dir.read("facebook.plist");
  for (auto _ : state) rawWriteAndRead(bytes, path);
  store->release();
}
BENCHMARK(BM_Baseline_RawFileWriteAndRead)->Unit(benchmark::kMillisecond);

void BM_Ratio_StoreSaveAndLoad_vs_RawFile(benchmark::State& state) {
  Folder folder;
  const std::string path = social::utils::FileUtils::getDocumentPath("facebook.plist");
  const std::string rawPath = social::utils::FileUtils::getDocumentPath("raw.plist");
  social::data::Data* store = friendsStore(path);
  store->save();
  const std::string bytes = folder.dir.read("facebook.plist");
  pairedRuns(state, 1, [&] { rawWriteAndRead(bytes, rawPath); }, [&] { saveAndLoad(store, path); });
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
  store->release();
}
BENCHMARK(BM_Ratio_StoreSaveAndLoad_vs_RawFile)->Unit(benchmark::kMillisecond);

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

// [SECTION] property-list writer and reader

// The store's root as the file holds it, and the same document as pugixml's tree (the XML
// library the engine's property lists were first written with: the baseline of their text).
struct StoreDocument {
  StoreDocument() {
    Folder folder;
    const std::string path = social::utils::FileUtils::getDocumentPath("facebook.plist");
    social::data::Data* store = friendsStore(path);
    store->save();
    store->release();
    text = folder.dir.read("facebook.plist");
    root = engine::PropertyList::parse(text);
    tree.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  }
  std::string text;
  engine::Value root;
  pugi::xml_document tree;
};

const StoreDocument& storeDocument() {
  static const StoreDocument* document = new StoreDocument();
  return *document;
}

struct TextWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

void writeWithPugixml(const pugi::xml_document& tree) {
  TextWriter out;
  tree.save(out, "\t");
  benchmark::DoNotOptimize(out.text);
}

void writePropertyList(const engine::Value& root) {
  std::string text = engine::PropertyList::write(root);
  benchmark::DoNotOptimize(text);
}

void parseWithPugixml(const std::string& text) {
  pugi::xml_document tree;
  tree.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  benchmark::DoNotOptimize(tree.first_child());
}

void parsePropertyList(const std::string& text) {
  engine::Value root = engine::PropertyList::parse(text);
  benchmark::DoNotOptimize(root);
}

void BM_PropertyListWrite(benchmark::State& state) {
  const StoreDocument& document = storeDocument();
  for (auto _ : state) writePropertyList(document.root);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.text.size()));
}
BENCHMARK(BM_PropertyListWrite)->Unit(benchmark::kMicrosecond);

void BM_PropertyListParse(benchmark::State& state) {
  const StoreDocument& document = storeDocument();
  for (auto _ : state) parsePropertyList(document.text);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.text.size()));
}
BENCHMARK(BM_PropertyListParse)->Unit(benchmark::kMicrosecond);

// The store's document written from its values against pugixml writing its tree of the same
// document (with the same indentation).
void BM_Ratio_PropertyListWrite_vs_Pugixml(benchmark::State& state) {
  const StoreDocument& document = storeDocument();
  pairedRuns(state, 4, [&] { writeWithPugixml(document.tree); }, [&] { writePropertyList(document.root); });
}
BENCHMARK(BM_Ratio_PropertyListWrite_vs_Pugixml)->Unit(benchmark::kMicrosecond);

// The store's document read to values against pugixml reading it to its tree.
void BM_Ratio_PropertyListParse_vs_Pugixml(benchmark::State& state) {
  const StoreDocument& document = storeDocument();
  pairedRuns(state, 4, [&] { parseWithPugixml(document.text); }, [&] { parsePropertyList(document.text); });
}
BENCHMARK(BM_Ratio_PropertyListParse_vs_Pugixml)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
