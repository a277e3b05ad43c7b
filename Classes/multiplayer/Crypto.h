// SHA-1 and HMAC-SHA1 (FIPS 180-4, RFC 2104) over OpenSSL's libcrypto, and the text encodings of
// the authentication signature: base64 (RFC 4648) and percent-encoding.
#pragma once

#include <cstddef>
#include <string>

typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace Cloud {

class CSHA1 {
 public:
  static constexpr std::size_t kDigestSize = 20;

  CSHA1();
  ~CSHA1();
  CSHA1(const CSHA1&) = delete;
  CSHA1& operator=(const CSHA1&) = delete;

  void Reset();
  void Update(const unsigned char* data, std::size_t length);
  void Final();
  // The 20-byte digest of everything updated since the last Reset; valid after Final.
  void GetHash(unsigned char* digest) const;

 private:
  EVP_MD_CTX* context;
  unsigned char hash[kDigestSize] = {};
};

class CHMAC_SHA1 {
 public:
  static constexpr std::size_t kDigestSize = CSHA1::kDigestSize;

  // Writes the 20-byte HMAC-SHA1 of `text` keyed with `key` to `digest`.
  void HMAC_SHA1(const unsigned char* text, int textLength, const unsigned char* key, int keyLength,
                 unsigned char* digest);
};

// Standard alphabet with "=" fill.
std::string base64_encode(const unsigned char* bytes, unsigned int count);
// Stops at the first "=" or at the first character outside the alphabet.
std::string base64_decode(const std::string& text);
bool is_base64(unsigned char c);

// Every byte other than A-Z, a-z, 0-9, "-", "_", "." and "~" becomes "%" and two upper-case hex digits.
std::string urlencode(const std::string& text);
// The two upper-case hexadecimal digits of a byte.
std::string char2hex(char byte);

}  // namespace Cloud
