// Memory of the app requests store and the engine log under hostile request data: an answer of
// ten requests whose data text is 1 MiB each, stored twenty times over (the list is fetched
// again each time the request scene opens). Reports the resident memory after the fetches
// ("rss_mb", against "rss_before_mb" at the start) and what the log keeps ("log_mb").

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Value.h"
#include "social/facebook/AppRequests.h"
#include "social/facebook/GraphRequest.h"

namespace {

constexpr int kRequests = 10;
constexpr int kFetches = 20;
constexpr size_t kDataBytes = 1024 * 1024;

double residentMb() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One answer: requests whose data is a JSON object with a 1 MiB text in it and no type (so
// the old store logged each one three times).
engine::Vector<social::facebook::GraphRequest*> hostileAnswer(int fetch) {
  const std::string data = "{\"pad\":\"" + std::string(kDataBytes, 'x') + "\"}";
  engine::Vector<social::facebook::GraphRequest*> answer;
  for (int i = 0; i < kRequests; ++i) {
    engine::ValueMap request;
    request["id"] = engine::Value(std::to_string(1000 + i) + "_" + std::to_string(fetch % 2));
    request["from"] = engine::Value(engine::ValueMap{{"id", engine::Value("1002")}, {"name", engine::Value("Ben")}});
    request["data"] = engine::Value(data);
    answer.pushBack(social::facebook::GraphRequest::create(engine::Value(request)));
  }
  return answer;
}

void BM_HostileRequestDataMemory(benchmark::State& state) {
  engine::Log::clear();
  const double before = residentMb();
  for (auto _ : state) {
    for (int fetch = 0; fetch < kFetches; ++fetch) {
      social::facebook::AppRequests::getInstance()->didFetchAppRequests(hostileAnswer(fetch));
      engine::AutoreleasePool::getInstance()->clear();
    }
  }
  size_t logBytes = 0;
  for (const std::string& line : engine::Log::lines()) logBytes += line.size();
  state.counters["rss_before_mb"] = before;
  state.counters["rss_mb"] = residentMb();
  state.counters["log_mb"] = static_cast<double>(logBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_HostileRequestDataMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
