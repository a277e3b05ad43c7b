// Stream reassembly and dispatch, fed in 4096-byte reads, as bytes per second next to a plain
// memcpy of the same stream in the same reads (the baseline), and the cost of one per-frame
// update with nothing to read and with 100 chat notifications waiting. The paired benchmarks run
// a baseline and the client over the same bytes in one loop and print their ratio.
#include <benchmark/benchmark.h>
#include <cJSON.h>

#include <chrono>
#include <cstring>
#include <functional>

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

// Where the payloads of the stream's frames lie.
struct Span {
  std::size_t at;
  std::size_t size;
};
std::vector<Span> payloads(const mpbench::Bytes& bytes) {
  std::vector<Span> out;
  std::size_t pos = 0;
  std::size_t frameSize = 0;
  while (Cloud::detail::checkFrame(bytes.data() + pos, bytes.size() - pos, frameSize) ==
         Cloud::detail::FrameCheck::complete) {
    std::size_t header = bytes[pos] == Cloud::MessageKind::response ? Cloud::kResponseHeaderSize : Cloud::kNotifyHeaderSize;
    out.push_back({pos + header, frameSize - header});
    pos += frameSize;
  }
  return out;
}

// The stream cut into blocks of `readsPerBlock` reads; block b ends at ends[b], and the payloads
// of the frames that the block completes are firsts[b] up to firsts[b + 1].
struct Blocks {
  std::vector<std::size_t> ends;
  std::vector<std::size_t> firsts;
};
Blocks blocks(const mpbench::Bytes& bytes, const std::vector<Span>& spans, std::size_t readsPerBlock) {
  Blocks out;
  std::size_t span = 0;
  out.firsts.push_back(0);
  for (std::size_t pos = 0; pos < bytes.size();) {
    pos = std::min(bytes.size(), pos + readsPerBlock * Cloud::kTcpReadSize);
    while (span < spans.size() && spans[span].at + spans[span].size <= pos) ++span;
    out.ends.push_back(pos);
    out.firsts.push_back(span);
  }
  return out;
}

using Clock = std::chrono::steady_clock;

// Runs `baseline(b)` and `measured(b)` for every block b, back to back and in alternating order, so
// that a change of the machine's load hits both alike; returns measured time over baseline time.
double pairedRatio(benchmark::State& state, std::size_t count, const std::function<void(std::size_t)>& baseline,
                   const std::function<void(std::size_t)>& measured) {
  Clock::duration base{};
  Clock::duration client{};
  bool baseFirst = true;
  for (auto _ : state) {
    for (std::size_t b = 0; b < count; ++b) {
      for (int turn = 0; turn < 2; ++turn) {
        bool runBase = (turn == 0) == baseFirst;
        auto start = Clock::now();
        if (runBase) baseline(b); else measured(b);
        (runBase ? base : client) += Clock::now() - start;
      }
      baseFirst = !baseFirst;
    }
  }
  return base.count() > 0 ? double(client.count()) / double(base.count()) : 0.0;
}

// A client with no connection whose reassembly is fed by hand.
struct FedClient {
  FedClient() {
    Cloud::detail::Seams seams;
    seams.ticker = std::make_unique<mpbench::HandTicker>();
    Cloud::detail::initializeWith("k", "s", "127.0.0.1", std::move(seams));
    client = Cloud::Client::getInstance();
    client->setNotificationListener(&listener);
  }
  ~FedClient() { Cloud::Client::terminate(); }
  void feed(mpbench::Bytes& bytes, std::size_t from, std::size_t to) {
    for (std::size_t pos = from; pos < to; pos += Cloud::kTcpReadSize) {
      client->socketNewMsgCallback(bytes.data() + pos, int(std::min<std::size_t>(Cloud::kTcpReadSize, to - pos)));
    }
  }
  Cloud::Client* client = nullptr;
  CountingListener listener;
};

// The 100-byte chats through reassembly, dispatch and the payload readers, against cJSON's parse
// and delete of the same payloads alone; "over_cJSON_%" is what the client adds.
void ChatDispatchOverCJson(benchmark::State& state) {
  mpbench::Bytes bytes = stream(true);
  std::vector<Span> spans = payloads(bytes);
  Blocks cut = blocks(bytes, spans, 1);
  FedClient fed;
  std::size_t parsed = 0;
  double ratio = pairedRatio(
      state, cut.ends.size(),
      [&](std::size_t b) {
        for (std::size_t i = cut.firsts[b]; i < cut.firsts[b + 1]; ++i) {
          cJSON* root = cJSON_ParseWithLength(reinterpret_cast<const char*>(bytes.data() + spans[i].at), spans[i].size);
          parsed += root != nullptr;
          cJSON_Delete(root);
        }
      },
      [&](std::size_t b) { fed.feed(bytes, b == 0 ? 0 : cut.ends[b - 1], cut.ends[b]); });
  if (fed.listener.chats != parsed) state.SkipWithError("the client and cJSON saw different payloads");
  state.counters["dispatch/cJSON"] = ratio;
  state.counters["over_cJSON_%"] = (ratio - 1.0) * 100.0;
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(ChatDispatchOverCJson)->Unit(benchmark::kMillisecond);

// The 4 KB frames through reassembly and dispatch against memcpy of the same reads;
// "of_memcpy_%" is the client's speed as a share of memcpy's. Blocks of 64 reads keep the
// clock's own cost out of the memcpy side.
void FramesOfMemcpy(benchmark::State& state) {
  mpbench::Bytes bytes = stream(false);
  Blocks cut = blocks(bytes, payloads(bytes), 64);
  FedClient fed;
  std::vector<unsigned char> target(Cloud::kTcpReadSize);
  double ratio = pairedRatio(
      state, cut.ends.size(),
      [&](std::size_t b) {
        for (std::size_t pos = b == 0 ? 0 : cut.ends[b - 1]; pos < cut.ends[b]; pos += Cloud::kTcpReadSize) {
          std::memcpy(target.data(), bytes.data() + pos, std::min<std::size_t>(Cloud::kTcpReadSize, cut.ends[b] - pos));
          benchmark::ClobberMemory();
        }
      },
      [&](std::size_t b) { fed.feed(bytes, b == 0 ? 0 : cut.ends[b - 1], cut.ends[b]); });
  state.counters["of_memcpy_%"] = ratio > 0 ? 100.0 / ratio : 0.0;
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(FramesOfMemcpy)->Unit(benchmark::kMillisecond);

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
