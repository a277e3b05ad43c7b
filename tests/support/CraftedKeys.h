#pragma once
// Map keys an attacker can compute against an unkeyed string hash: 64-bit std::hash as
// libstdc++ computes it (a multiply-and-xor hash with a fixed seed, every step invertible).
// A key is 24 plain characters: 16 chosen at random, the last 8 solved so that the whole hash
// lands on the value asked for; a solution that is not made of plain characters is dropped
// and the next tried (about one in 4800 is kept). Plain characters: printable ASCII without
// the quote, backslash, '<', '>' and '&', so a key stands as it is in JSON and in XML.
// Seeded, so the same call gives the same keys. Header only; used by tests and benchmarks.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

namespace crafted_detail {

constexpr uint64_t kMul = (uint64_t{0xc6a4a793} << 32) + 0x5bd1e995;
constexpr uint64_t kSeed = 0xc70f6907;
constexpr size_t kLength = 24;

inline uint64_t shiftMix(uint64_t v) { return v ^ (v >> 47); }

inline uint64_t inverseOfMul() {
  uint64_t x = kMul;  // Newton's iteration for the inverse modulo 2^64
  for (int i = 0; i < 6; ++i) x *= 2 - kMul * x;
  return x;
}

inline uint64_t load(const char* p) {
  uint64_t v = 0;
  std::memcpy(&v, p, 8);
  return v;
}

inline uint64_t step(uint64_t hash, uint64_t block) { return (hash ^ (shiftMix(block * kMul) * kMul)) * kMul; }

struct Alphabet {
  char letters[96];
  int count = 0;
  bool plain[256] = {};
  char ofByte[256];  // a byte to a letter (slightly uneven; fast)
  Alphabet() {
    for (int c = 0x21; c < 0x7f; ++c) {
      if (c == '"' || c == '\\' || c == '<' || c == '>' || c == '&') continue;
      letters[count++] = static_cast<char>(c);
      plain[c] = true;
    }
    for (int b = 0; b < 256; ++b) ofByte[b] = letters[b % count];
  }
};

inline const Alphabet& alphabet() {
  static const Alphabet a;
  return a;
}

// splitmix64: quick, seeded, good enough to pick letters.
struct Random {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
  }
  void letters(char* out, int n) {
    const Alphabet& a = alphabet();
    for (int i = 0; i < n; i += 8) {
      uint64_t bits = next();
      for (int j = i; j < n && j < i + 8; ++j, bits >>= 8) out[j] = a.ofByte[bits & 0xff];
    }
  }
};

// A 24-character key whose std::hash is `target`; with `anyBytes` the last 8 may be any byte
// (no search: a key for inserts, made a hundred thousand times in a few milliseconds).
inline std::string keyWithHash(uint64_t target, Random& random, bool anyBytes) {
  const uint64_t inv = inverseOfMul();
  // The state after the three blocks, from the finishing steps run backwards.
  const uint64_t state = shiftMix(shiftMix(target) * inv);
  const bool* plain = alphabet().plain;
  char key[kLength];
  if (anyBytes) {
    random.letters(key, 16);
    const uint64_t h2 = step(step(kSeed ^ (kLength * kMul), load(key)), load(key + 8));
    const uint64_t last = shiftMix((state * inv ^ h2) * inv) * inv;
    std::memcpy(key + 16, &last, 8);
    return std::string(key, kLength);
  }
  for (;;) {
    random.letters(key, 16);
    const uint64_t h1 = step(kSeed ^ (kLength * kMul), load(key));
    // The second block's first two letters run through the alphabet; the rest stay.
    random.letters(key + 8, 8);
    const Alphabet& a = alphabet();
    for (int i = 0; i < a.count; ++i) {
      key[8] = a.letters[i];
      for (int j = 0; j < a.count; ++j) {
        key[9] = a.letters[j];
        const uint64_t h2 = step(h1, load(key + 8));
        const uint64_t last = shiftMix((state * inv ^ h2) * inv) * inv;
        bool ok = true;
        for (int b = 0; b < 64 && ok; b += 8) ok = plain[(last >> b) & 0xff];
        if (ok) {
          std::memcpy(key + 16, &last, 8);
          return std::string(key, kLength);
        }
      }
    }
  }
}

}  // namespace crafted_detail

enum class KeyKind {
  kRandom,      // plain random keys of the same length, the baseline
  kSameHash,    // every key has the same std::hash (so the same low 32 bits)
  kSharedLow,   // hashes that differ but share their low 15 bits (one home slot in most tables)
};

inline const char* kindName(KeyKind kind) {
  switch (kind) {
    case KeyKind::kRandom: return "random";
    case KeyKind::kSameHash: return "same_hash";
    case KeyKind::kSharedLow: return "shared_low_bits";
  }
  return "";
}

// `count` distinct keys of 24 characters of the given kind: plain characters only, or (for
// inserts) with their last 8 bytes any byte.
inline std::vector<std::string> craftedKeys(KeyKind kind, size_t count, bool anyBytes = false, uint64_t seed = 21) {
  crafted_detail::Random random{seed * 0x100000001b3 + static_cast<uint64_t>(kind)};
  std::vector<std::string> keys;
  keys.reserve(count);
  const uint64_t sameHash = 0x7e57c0117151dead;
  for (size_t i = 0; i < count; ++i) {
    if (kind == KeyKind::kRandom) {
      std::string key(crafted_detail::kLength, ' ');
      random.letters(&key[0], static_cast<int>(key.size()));
      keys.push_back(std::move(key));
    } else {
      // Distinct high bits per key (i above bit 15) keep the hashes themselves apart.
      const uint64_t target = kind == KeyKind::kSameHash
                                  ? sameHash
                                  : (random.next() << 32) | (static_cast<uint64_t>(i) << 15) | 0x2a5a;
      keys.push_back(crafted_detail::keyWithHash(target, random, anyBytes));
    }
  }
  return keys;
}

// The hash the keys were made against.
inline uint64_t oldHash(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace testsupport
