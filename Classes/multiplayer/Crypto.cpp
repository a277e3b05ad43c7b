/*
 * Computes SHA-1 digests and HMAC-SHA1 through libcrypto and turns raw bytes into base64 or
 * percent-encoded text and back from base64. An incremental digest runs in a fixed order: feed
 * bytes, finish, then copy the result out, with a reset before the next message. The keyed hash
 * and the text encodings are one-shot calls that keep nothing between them.
 */
#include "multiplayer/Crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <vector>

namespace Cloud {

// The hashing methods test context because EVP_MD_CTX_new returns null when allocation fails.
CSHA1::CSHA1() : context(EVP_MD_CTX_new()) {
  Reset();
}

CSHA1::~CSHA1() {
  EVP_MD_CTX_free(context);
}

void CSHA1::Reset() {
  if (context != nullptr) EVP_DigestInit_ex(context, EVP_sha1(), nullptr);
}

void CSHA1::Update(const unsigned char* data, std::size_t length) {
  if (context != nullptr && length > 0) EVP_DigestUpdate(context, data, length);
}

void CSHA1::Final() {
  unsigned int size = 0;
  if (context != nullptr) EVP_DigestFinal_ex(context, hash, &size);
}

void CSHA1::GetHash(unsigned char* digest) const {
  for (std::size_t i = 0; i < kDigestSize; ++i) digest[i] = hash[i];
}

void CHMAC_SHA1::HMAC_SHA1(const unsigned char* text, int textLength, const unsigned char* key, int keyLength,
                           unsigned char* digest) {
  // An empty text or key is replaced by a pointer to one static byte with length 0, so libcrypto
  // receives a non-null pointer even if the caller passed null.
  unsigned int size = 0;
  static const unsigned char none = 0;
  HMAC(EVP_sha1(), keyLength > 0 ? key : &none, keyLength > 0 ? keyLength : 0, textLength > 0 ? text : &none,
       textLength > 0 ? std::size_t(textLength) : 0, digest, &size);
}

namespace {

int alphabetIndex(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string base64_encode(const unsigned char* bytes, unsigned int count) {
  if (count == 0) return std::string();
  // Each started group of 3 bytes gives 4 characters, plus one byte for the terminator
  // EVP_EncodeBlock writes but does not count: 4 bytes need 8 + 1.
  std::vector<unsigned char> out(4 * ((std::size_t(count) + 2) / 3) + 1);
  int written = EVP_EncodeBlock(out.data(), bytes, static_cast<int>(count));
  return std::string(reinterpret_cast<const char*>(out.data()), written > 0 ? std::size_t(written) : 0);
}

bool is_base64(unsigned char c) {
  return alphabetIndex(c) >= 0;
}

std::string base64_decode(const std::string& text) {
  std::string out;
  unsigned int bits = 0;
  int held = 0;
  for (unsigned char c : text) {
    int value = alphabetIndex(c);
    if (value < 0) break;  // "=" or outside the alphabet ends the text
    // Old bits shift out of the top unmasked, since the push below keeps the low 8. "TWE=" gives
    // 19 and 22, 12 bits, so 'M' leaves with 4 held; 4 makes 10, so 'a' leaves and the last 2 bits
    // are dropped.
    bits = (bits << 6) | unsigned(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<char>((bits >> held) & 0xFF));
    }
  }
  return out;
}

std::string char2hex(char byte) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Through unsigned, a byte such as 0xE9 gives the indexes 14 and 9 instead of a negative one
  // where char is signed.
  unsigned char value = static_cast<unsigned char>(byte);
  return std::string{kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string urlencode(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
                      u == '_' || u == '.' || u == '~';
    if (unreserved) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out += char2hex(c);
    }
  }
  return out;
}

}  // namespace Cloud
