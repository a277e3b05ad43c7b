// The value map under keys of an attacker's choosing, and under erases.
//
// Crafted keys (tests/support/CraftedKeys.h: all with one std::hash, or hashes sharing their
// low bits) against random keys of the same count and length, through the three ways outside
// keys reach a map: JSON text, a property-list file and inserts one by one. Each case times
// both sides in turn in the same loop and reports "ratio" (crafted / random); that is the
// figure to read on a busy machine (goal: at most 2 at 100 000 keys).
//
// Erasing every member one by one, in key order and in a shuffled order, against
// std::unordered_map doing the same: "ratio" is ours / theirs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/PropertyList.h"
#include "engine/Value.h"
#include "social/utils/JsonUtils.h"
#include "support/CraftedKeys.h"

namespace {

using testsupport::KeyKind;

const std::vector<std::string>& keys(KeyKind kind, size_t count) {
  static std::map<std::pair<KeyKind, size_t>, std::vector<std::string>> made;
  auto& entry = made[{kind, count}];
  if (entry.empty()) entry = testsupport::craftedKeys(kind, count);
  return entry;
}

std::string jsonOf(const std::vector<std::string>& keys) {
  std::string json = "{";
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0) json += ',';
    json += '"' + keys[i] + "\":" + std::to_string(i);
  }
  return json + "}";
}

std::string plistOf(const std::vector<std::string>& keys) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
  for (size_t i = 0; i < keys.size(); ++i) {
    text += "<key>" + keys[i] + "</key><integer>" + std::to_string(i) + "</integer>\n";
  }
  return text + "</dict></plist>\n";
}

template <typename Work>
double timed(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Baseline and measured side in turn; per-call times in ms and measured / baseline.
template <typename Baseline, typename Measured>
void paired(benchmark::State& state, Baseline&& baseline, Measured&& measured) {
  double baselineTime = 0;
  double measuredTime = 0;
  for (auto _ : state) {
    baselineTime += timed(baseline);
    measuredTime += timed(measured);
  }
  const double calls = static_cast<double>(state.iterations());
  state.counters["baseline_ms"] = baselineTime / calls * 1e3;
  state.counters["measured_ms"] = measuredTime / calls * 1e3;
  state.counters["ratio"] = baselineTime > 0 ? measuredTime / baselineTime : 0.0;
}

void parseJson(const std::string& text, size_t expected) {
  const engine::Value value = social::utils::JsonUtils::parse(text);
  if (value.asValueMap().size() != expected) std::abort();
}

void parsePlist(const std::string& text, size_t expected) {
  bool ok = false;
  const engine::Value value = engine::PropertyList::parse(text, &ok);
  if (!ok || value.asValueMap().size() != expected) std::abort();
}

void insertAll(const std::vector<std::string>& keys) {
  engine::ValueMap map;
  for (size_t i = 0; i < keys.size(); ++i) map[keys[i]] = engine::Value(static_cast<int>(i));
  if (map.size() != keys.size()) std::abort();
}

KeyKind kindOf(benchmark::State& state) { return static_cast<KeyKind>(state.range(0)); }

// [SECTION] Crafted keys against random keys

void BM_Ratio_CraftedVsRandom_Json(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(1));
  const std::string random = jsonOf(keys(KeyKind::kRandom, n));
  const std::string crafted = jsonOf(keys(kindOf(state), n));
  paired(state, [&] { parseJson(random, n); }, [&] { parseJson(crafted, n); });
  state.SetLabel(testsupport::kindName(kindOf(state)));
}

void BM_Ratio_CraftedVsRandom_PropertyList(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(1));
  const std::string random = plistOf(keys(KeyKind::kRandom, n));
  const std::string crafted = plistOf(keys(kindOf(state), n));
  paired(state, [&] { parsePlist(random, n); }, [&] { parsePlist(crafted, n); });
  state.SetLabel(testsupport::kindName(kindOf(state)));
}

void BM_Ratio_CraftedVsRandom_Inserts(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(1));
  const auto& random = keys(KeyKind::kRandom, n);
  const auto& crafted = keys(kindOf(state), n);
  paired(state, [&] { insertAll(random); }, [&] { insertAll(crafted); });
  state.SetLabel(testsupport::kindName(kindOf(state)));
}

void craftedArgs(benchmark::internal::Benchmark* b) {
  for (KeyKind kind : {KeyKind::kSameHash, KeyKind::kSharedLow}) {
    for (int n : {1000, 10000, 100000}) b->Args({static_cast<int>(kind), n});
  }
  b->ArgNames({"kind", "keys"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_Ratio_CraftedVsRandom_Json)->Apply(craftedArgs);
BENCHMARK(BM_Ratio_CraftedVsRandom_PropertyList)->Apply(craftedArgs);
BENCHMARK(BM_Ratio_CraftedVsRandom_Inserts)->Apply(craftedArgs);

// [SECTION] Erase every member one by one

// Keys "k0".."k<n-1>" in the order they are erased: as inserted, or shuffled (seeded).
std::vector<std::string> eraseOrder(size_t n, bool shuffled) {
  std::vector<std::string> order;
  for (size_t i = 0; i < n; ++i) order.push_back("k" + std::to_string(i));
  if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(21));
  return order;
}

void BM_Ratio_EraseEveryMember_vs_UnorderedMap(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const bool shuffled = state.range(1) != 0;
  const std::vector<std::string> order = eraseOrder(n, shuffled);
  engine::ValueMap full;
  std::unordered_map<std::string, engine::Value> fullTheirs;
  for (size_t i = 0; i < n; ++i) {
    full["k" + std::to_string(i)] = engine::Value(static_cast<int>(i));
    fullTheirs["k" + std::to_string(i)] = engine::Value(static_cast<int>(i));
  }
  double baselineTime = 0;
  double measuredTime = 0;
  for (auto _ : state) {
    // Copies made outside the timed parts; both are freed empty.
    state.PauseTiming();
    auto theirs = fullTheirs;
    engine::ValueMap ours = full;
    state.ResumeTiming();
    baselineTime += timed([&] {
      for (const std::string& key : order) theirs.erase(key);
    });
    measuredTime += timed([&] {
      for (const std::string& key : order) ours.erase(key);
    });
    if (!ours.empty() || !theirs.empty()) std::abort();
  }
  const double calls = static_cast<double>(state.iterations());
  state.counters["baseline_ms"] = baselineTime / calls * 1e3;
  state.counters["measured_ms"] = measuredTime / calls * 1e3;
  state.counters["ratio"] = baselineTime > 0 ? measuredTime / baselineTime : 0.0;
  state.SetLabel(shuffled ? "shuffled" : "in_order");
}
BENCHMARK(BM_Ratio_EraseEveryMember_vs_UnorderedMap)
    ->Args({40000, 0})
    ->Args({40000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->ArgNames({"members", "shuffled"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
