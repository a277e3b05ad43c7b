// Checks of the authentication request: time stamp format, HMAC-SHA1 signature.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace cloudsvc {

// Base64 (standard alphabet, '=' fill).
std::string base64Encode(const unsigned char* bytes, size_t count);
// Percent-encoding: every byte outside A-Z a-z 0-9 - _ . ~ becomes %XX (upper case).
std::string percentEncode(const std::string& text);
// HMAC-SHA1 digest (20 bytes) of `text` keyed with the bytes of `key`.
std::string hmacSha1(const std::string& key, const std::string& text);

// The text the client signs.
std::string signedText(const std::string& apiKey, const std::string& timeStamp,
                       const std::string& user, const std::string& version);
// The signature as it travels: percent-encoded base64 of the HMAC-SHA1 digest.
std::string expectedSignature(const std::string& secretKey, const std::string& apiKey,
                              const std::string& timeStamp, const std::string& user,
                              const std::string& version);

// Reads a time stamp of the form 2026-03-05T7:4:9.000Z (month and day with two digits, hour,
// minute and second without leading zeros, milliseconds always 000). Returns false for any
// other text; on success `utc` holds the seconds since the epoch.
bool parseTimeStamp(const std::string& text, int64_t& utc);

// Byte-wise comparison whose time does not depend on where the texts differ.
bool constantTimeEquals(const std::string& a, const std::string& b);

}  // namespace cloudsvc
