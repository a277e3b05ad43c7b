#pragma once
// Looking through text eight bytes at a time, for the property-list writer and reader: a word
// is read whole (from any alignment) and tested for bytes that need the byte-by-byte path.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine::detail {

// Where the first byte of a word comes lowest (so that the lowest hit is the first byte), runs
// of text are looked through a word at a time, as long as the whole word lies in the text.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kWords = true;
#else
constexpr bool kWords = false;
#endif

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

inline uint64_t wordAt(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The high bit of the first byte of `word` that equals c is set; later ones may be too.
inline uint64_t bytesEqual(uint64_t word, unsigned char c) {
  const uint64_t x = word ^ (kOnes * c);
  return (x - kOnes) & ~x & kHighs;
}

// The index of the byte whose high bit is the lowest set one in `hits` (not zero).
inline size_t firstHit(uint64_t hits) { return static_cast<size_t>(__builtin_ctzll(hits)) / 8; }

}  // namespace engine::detail
