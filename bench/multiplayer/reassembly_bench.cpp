// Stream reassembly and dispatch, fed in 4096-byte reads, as bytes per second next to a plain
// memcpy of the same stream in the same reads (the baseline), and the cost of one per-frame
// update with nothing to read and with 100 chat notifications waiting.
#include <benchmark/benchmark.h>

#include <cstring>

#include "BenchClient.h"

namespace {

struct CountingListener : Cloud::NotificationListener {
  std::size_t chats = 0;
  std::size_t bytes = 0;
  void onChatReceived(Cloud::chat_struct chat) override {
    ++chats;
    bytes += chat.chat.size();
  }
  void onUpdatePeersReceived(unsigned char*, int count, bool) override { bytes += std::size_t(count); }
};

// About 1 MB of frames: chat notifications of ~100 bytes, or update notifications with 4 KB of
// payload (4104-byte frames, so most of them straddle two reads).
mpbench::Bytes stream(bool small) {
  mpbench::Bytes out;
  while (out.size() < (1u << 20)) {
    mpbench::Bytes frame;
    if (small) {
      frame = mpbench::chatNotification(100);
    } else {
      frame = mpbench::notification(10, std::string(4096, 'u'));
      frame[3] = 1;
    }
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

void feedInReads(Cloud::Client* client, mpbench::Bytes& bytes) {
  for (std::size_t pos = 0; pos < bytes.size(); pos += Cloud::kTcpReadSize) {
    std::size_t n = std::min<std::size_t>(Cloud::kTcpReadSize, bytes.size() - pos);
    client->socketNewMsgCallback(bytes.data() + pos, int(n));
  }
}

void Reassembly(benchmark::State& state) {
  bool small = state.range(0) == 0;
  mpbench::Bytes bytes = stream(small);
  Cloud::detail::Seams seams;
  seams.ticker = std::make_unique<mpbench::HandTicker>();
  Cloud::detail::initializeWith("k", "s", "127.0.0.1", std::move(seams));
  Cloud::Client* client = Cloud::Client::getInstance();
  CountingListener listener;
  client->setNotificationListener(&listener);
  for (auto _ : state) {
    feedInReads(client, bytes);
    benchmark::DoNotOptimize(listener.bytes);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
  state.SetLabel(small ? "100-byte chats" : "4 KB frames");
  Cloud::Client::terminate();
}
BENCHMARK(Reassembly)->Arg(0)->Arg(1);

// The baseline: the same stream copied in the same 4096-byte reads.
void MemcpyBaseline(benchmark::State& state) {
  mpbench::Bytes bytes = stream(state.range(0) == 0);
  std::vector<unsigned char> target(Cloud::kTcpReadSize);
  for (auto _ : state) {
    for (std::size_t pos = 0; pos < bytes.size(); pos += Cloud::kTcpReadSize) {
      std::size_t n = std::min<std::size_t>(Cloud::kTcpReadSize, bytes.size() - pos);
      std::memcpy(target.data(), bytes.data() + pos, n);
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
  state.SetLabel(state.range(0) == 0 ? "100-byte chats" : "4 KB frames");
}
BENCHMARK(MemcpyBaseline)->Arg(0)->Arg(1);

// One per-frame update of a connected client with nothing to read: one non-blocking read.
void UpdateIdle(benchmark::State& state) {
  mpbench::Connected connected;
  if (!connected.start()) {
    state.SkipWithError("could not connect");
    return;
  }
  for (auto _ : state) connected.client->update(1.0f / 60.0f);
}
BENCHMARK(UpdateIdle);

// One per-frame update with 100 chat notifications (~100 bytes each) waiting: the update reads
// one 4096-byte chunk and dispatches the notifications in it; "drain" is every update until all
// 100 have reached the listener.
void UpdateWithNotifications(benchmark::State& state) {
  bool drainAll = state.range(0) == 1;
  mpbench::Connected connected;
  if (!connected.start()) {
    state.SkipWithError("could not connect");
    return;
  }
  CountingListener listener;
  connected.client->setNotificationListener(&listener);
  mpbench::Bytes hundred;
  for (int i = 0; i < 100; ++i) {
    auto frame = mpbench::chatNotification(100);
    hundred.insert(hundred.end(), frame.begin(), frame.end());
  }
  std::size_t updates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Whatever the previous round left is read first, outside the timing.
    while (listener.chats % 100 != 0) connected.client->update(1.0f / 60.0f);
    mpbench::writeAll(connected.peer, hundred);
    std::size_t target = listener.chats + 100;
    state.ResumeTiming();
    do {
      connected.client->update(1.0f / 60.0f);
      ++updates;
    } while (drainAll && listener.chats < target);
  }
  state.counters["updates"] = benchmark::Counter(double(updates), benchmark::Counter::kAvgIterations);
  state.SetLabel(drainAll ? "drain all 100" : "one update");
}
BENCHMARK(UpdateWithNotifications)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
