/*
 * Draws random integers and floats from one shared Mersenne Twister, which is built on first use
 * and guarded by a mutex, so draws and reseeds from several threads take turns.
 */
#include "engine/Random.h"

#include <mutex>
#include <random>

namespace engine {
namespace {

struct Source {
  std::mutex mutex;
  std::mt19937 generator{Random::kDefaultSeed};
  uint32_t seed = Random::kDefaultSeed;
};

Source& source() {
  static Source s;
  return s;
}

}  // namespace

void Random::seed(uint32_t seed) {
  Source& s = source();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.seed = seed;
  s.generator.seed(seed);
}

uint32_t Random::getSeed() {
  Source& s = source();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.seed;
}

uint32_t Random::next() {
  Source& s = source();
  std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<uint32_t>(s.generator());
}

int random(int min, int max) {
  if (min > max) std::swap(min, max);
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min)) + 1;
  // Only the full int range gets here: its span is 2^32, so one raw draw added to min covers it
  // evenly.
  if (span > 0xffffffffull) return static_cast<int>(static_cast<int64_t>(min) + Random::next());
  // Rejection keeps every value equally likely: draws in the incomplete last block are redrawn.
  const uint64_t limit = (0x100000000ull / span) * span;
  uint64_t x;
  // random(1, 6) has span 6 and limit 4294967292, so the four draws from there up are redrawn; a
  // draw of 8 gives 1 + 8 % 6 = 3.
  do {
    x = Random::next();
  } while (x >= limit);
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(x % span));
}

float rand_0_1() {
  // 24 random bits: every result is exactly representable and below 1.
  return static_cast<float>(Random::next() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace engine
