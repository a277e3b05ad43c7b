#pragma once
// The one source of randomness for the engine and the game: a seedable std::mt19937.
// The mapping from the generator's output to a range is our own (not a standard library
// distribution), so a seed gives the same numbers on every platform and run.
// Main thread (guarded by a lock, so another thread does not corrupt it).

#include <cstdint>

namespace engine {

class Random {
 public:
  static constexpr uint32_t kDefaultSeed = 5489u;

  // Restarts the sequence; the engine starts as if seeded with kDefaultSeed.
  static void seed(uint32_t seed);
  static uint32_t getSeed();
  // The next raw 32-bit output.
  static uint32_t next();
};

// A uniform integer in [min, max], both included (the bounds may be given either way round).
int random(int min, int max);
// A uniform float in [0, 1).
float rand_0_1();

}  // namespace engine
