/*
 * Computes the signature a request should carry and reads its time stamp strictly.
 * expectedSignature() chains the helpers: the joined fields go through HMAC-SHA1, then Base64,
 * then percent-encoding. parseTimeStamp() and constantTimeEquals() stand apart from that chain,
 * and nothing is remembered between calls.
 */
#include "Auth.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace cloudsvc {

// Packs three bytes into 24 bits and emits four 6-bit indices, with "=" for absent bytes: the
// single byte "M" (0x4D) gives indices 19 and 16, so "TQ==". Empty input gives an empty string.
std::string base64Encode(const unsigned char* bytes, size_t count) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((count + 2) / 3 * 4);
  for (size_t i = 0; i < count; i += 3) {
    uint32_t chunk = static_cast<uint32_t>(bytes[i]) << 16;
    if (i + 1 < count) chunk |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < count) chunk |= bytes[i + 2];
    out.push_back(alphabet[(chunk >> 18) & 63]);
    out.push_back(alphabet[(chunk >> 12) & 63]);
    out.push_back(i + 1 < count ? alphabet[(chunk >> 6) & 63] : '=');
    out.push_back(i + 2 < count ? alphabet[chunk & 63] : '=');
  }
  return out;
}

std::string percentEncode(const std::string& text) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a negative char would make c >> 4 a negative index.
  for (unsigned char c : text) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    }
  }
  return out;
}

std::string hmacSha1(const std::string& key, const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length);
  // The digest is binary and may hold zero bytes, so the length is passed explicitly.
  return std::string(reinterpret_cast<char*>(digest), length);
}

// Names and values are joined without separators in this fixed order; the signer must build the
// identical text, or the signatures differ.
std::string signedText(const std::string& apiKey, const std::string& timeStamp,
                       const std::string& user, const std::string& version) {
  return "apiKey" + apiKey + "timeStamp" + timeStamp + "user" + user + "version" + version;
}

std::string expectedSignature(const std::string& secretKey, const std::string& apiKey,
                              const std::string& timeStamp, const std::string& user,
                              const std::string& version) {
  std::string digest = hmacSha1(secretKey, signedText(apiKey, timeStamp, user, version));
  // The 20-byte digest becomes 28 Base64 characters ending in "=", which turns into "%3D". A
  // signature compared with this must still be percent-encoded, with uppercase hex digits.
  return percentEncode(
      base64Encode(reinterpret_cast<const unsigned char*>(digest.data()), digest.size()));
}

namespace {

// Reads digits at `pos`: exactly `width` of them when width > 0, else 1 or 2 without a
// leading zero (a lone "0" is fine).
bool readNumber(const std::string& text, size_t& pos, int width, int& value) {
  // pos advances even when the number is then refused, so callers must stop at the first false.
  // The six-digit cap keeps stoi in range.
  size_t start = pos;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 6) ++pos;
  size_t n = pos - start;
  if (n == 0) return false;
  if (width > 0 && static_cast<int>(n) != width) return false;
  if (width == 0 && (n > 2 || (n == 2 && text[start] == '0'))) return false;
  value = std::stoi(text.substr(start, n));
  return true;
}

bool expect(const std::string& text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// Days since 1970-01-01, counting years from March so that a leap day falls last. For 1970-01-01,
// y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 = 0.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

// Accepts "2024-03-05T7:5:0.000Z" but not "07:05:00" as the time. utc is written only on success.
bool parseTimeStamp(const std::string& text, int64_t& utc) {
  size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!readNumber(text, pos, 4, year) || !expect(text, pos, '-') ||
      !readNumber(text, pos, 2, month) || !expect(text, pos, '-') ||
      !readNumber(text, pos, 2, day) || !expect(text, pos, 'T') ||
      !readNumber(text, pos, 0, hour) || !expect(text, pos, ':') ||
      !readNumber(text, pos, 0, minute) || !expect(text, pos, ':') ||
      !readNumber(text, pos, 0, second))
    return false;
  // Compares through to the end, so trailing text or a non-zero fraction is refused.
  if (text.compare(pos, std::string::npos, ".000Z") != 0) return false;
  // The month must be checked before it indexes monthDays. Second 60 passes and counts as the
  // first second of the next minute.
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 60) return false;
  static const int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int maxDay = month == 2 ? (leap ? 29 : 28) : monthDays[month - 1];
  if (day > maxDay) return false;
  utc = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
        hour * 3600 + minute * 60 + second;
  return true;
}

// Gathers differences over the full length instead of stopping at the first, so the time taken
// does not tell how many leading characters match. Unequal lengths return at once.
bool constantTimeEquals(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace cloudsvc
