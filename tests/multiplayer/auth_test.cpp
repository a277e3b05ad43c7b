// The authentication request byte for byte at a fixed time, its time stamp and signature, and
// the SHA-1, HMAC-SHA1, base64 and percent-encoding beneath them (expected values computed
// apart from this code).
#include <gtest/gtest.h>

#include "ClientHarness.h"
#include "multiplayer/Auth.h"
#include "multiplayer/Crypto.h"

namespace {

using mptest::Bytes;
using mptest::hex;

// Reads exactly 20 bytes, the length of a SHA-1 digest, so the caller's array must be at least
// that long.
std::string hexDigest(const unsigned char* digest) {
  return hex(Bytes(digest, digest + 20));
}

// The 56-character message matters for padding: with the end marker and the 8-byte length it no
// longer fits one 64-byte block, so a second block is hashed. The empty text checks a digest made
// of padding alone.
TEST(CloudCrypto, Sha1KnownAnswers) {
  struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"abc", "A9 99 3E 36 47 06 81 6A BA 3E 25 71 78 50 C2 6C 9C D0 D8 9D"},
      {"", "DA 39 A3 EE 5E 6B 4B 0D 32 55 BF EF 95 60 18 90 AF D8 07 09"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84 98 3E 44 1C 3B D2 6E BA AE 4A A1 F9 51 29 E5 E5 46 70 F1"},
  };
  for (auto& c : cases) {
    Cloud::CSHA1 sha;
    sha.Update(reinterpret_cast<const unsigned char*>(c.text.data()), c.text.size());
    // Final applies the padding and length, so it has to come before GetHash.
    sha.Final();
    unsigned char digest[20];
    sha.GetHash(digest);
    EXPECT_EQ(hexDigest(digest), c.digest) << c.text;
  }
  // In parts, and again after a reset.
  Cloud::CSHA1 sha;
  // These two bytes must leave no trace after Reset. If they did, the digest below would differ
  // from the one for "abc".
  sha.Update(reinterpret_cast<const unsigned char*>("zz"), 2);
  sha.Reset();
  // Splitting "abc" into "a" and "bc" must give the same digest as a single Update, which shows
  // that partial blocks are carried over between calls.
  sha.Update(reinterpret_cast<const unsigned char*>("a"), 1);
  sha.Update(reinterpret_cast<const unsigned char*>("bc"), 2);
  sha.Final();
  unsigned char digest[20];
  sha.GetHash(digest);
  EXPECT_EQ(hexDigest(digest), "A9 99 3E 36 47 06 81 6A BA 3E 25 71 78 50 C2 6C 9C D0 D8 9D");
}

// The keys lie on both sides of the 64-byte block size: 20 and 4 bytes are padded with zeros,
// while 80 bytes must first be hashed down to 20.
TEST(CloudCrypto, HmacSha1Rfc2202) {
  struct {
    Bytes key;
    std::string data;
    const char* digest;
  } cases[] = {
      {Bytes(20, 0x0b), "Hi There", "B6 17 31 86 55 05 72 64 E2 8B C0 B6 FB 37 8C 8E F1 46 BE 00"},
      {mptest::text("Jefe"), "what do ya want for nothing?", "EF FC DF 6A E5 EB 2F A2 D2 74 16 D5 F1 84 DF 9C 25 9A 7C 79"},
      {Bytes(80, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
       "AA 4A E5 E1 52 72 D0 0E 95 70 56 37 CE 8A 3B 55 ED 40 21 12"},
  };
  for (auto& c : cases) {
    unsigned char digest[20];
    Cloud::CHMAC_SHA1().HMAC_SHA1(reinterpret_cast<const unsigned char*>(c.data.data()), int(c.data.size()),
                                  c.key.data(), int(c.key.size()), digest);
    EXPECT_EQ(hexDigest(digest), c.digest) << c.data;
  }
}

// Lengths 0 to 6 go through each remainder of division by three twice: one byte left over ends in
// "==", two in "=", none without padding.
TEST(CloudCrypto, Base64Rfc4648) {
  const char* vectors[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (auto& v : vectors) {
    std::string plain = v[0];
    EXPECT_EQ(Cloud::base64_encode(reinterpret_cast<const unsigned char*>(plain.data()), unsigned(plain.size())), v[1]);
    EXPECT_EQ(Cloud::base64_decode(v[1]), plain);
  }
  // The bits regroup as 62, 63, 62, 63, which picks the last two characters of the alphabet. Bytes
  // above 127 also show up any sign extension in the shifts.
  unsigned char high[] = {0xFB, 0xFF, 0xBF};
  EXPECT_EQ(Cloud::base64_encode(high, 3), "+/+/");
  EXPECT_EQ(Cloud::base64_decode("Zm9v!YmFy"), "foo");  // stops outside the alphabet
  // The first "=" ends decoding, so the second group is never read and only "f" comes out.
  EXPECT_EQ(Cloud::base64_decode("Zg==Zm8="), "f");
  EXPECT_TRUE(Cloud::is_base64('+'));
  EXPECT_FALSE(Cloud::is_base64('='));
}

TEST(CloudCrypto, PercentEncoding) {
  EXPECT_EQ(Cloud::urlencode("AZaz09-_.~"), "AZaz09-_.~");
  EXPECT_EQ(Cloud::urlencode("a+b/c="), "a%2Bb%2Fc%3D");
  // The length is passed explicitly because the text starts with a zero byte, which would
  // otherwise end it at once.
  EXPECT_EQ(Cloud::urlencode(std::string("\x00 \xff", 3)), "%00%20%FF");
  EXPECT_EQ(Cloud::char2hex('\x3d'), "3D");
  // Where char is signed this value is negative, and it still has to give two hex digits.
  EXPECT_EQ(Cloud::char2hex('\xab'), "AB");
}

// Month and day are padded to two digits but hours, minutes and seconds are not: 07:04:09 is
// written 7:4:9. The signature covers this text, so a change in padding changes the signature as
// well.
TEST(CloudAuthRequest, TimeStamps) {
  EXPECT_EQ(Cloud::detail::timeStampFor(1772694249), "2026-03-05T7:4:9.000Z");  // 2026-03-05 07:04:09 UTC
  EXPECT_EQ(Cloud::detail::timeStampFor(1795651199), "2026-11-25T23:59:59.000Z");
  EXPECT_EQ(Cloud::detail::timeStampFor(0), "1970-01-01T0:0:0.000Z");
  // The current time cannot be predicted, so only the fixed ending is compared.
  std::string now = Cloud::getODataUTCDateFilter();
  EXPECT_EQ(now.substr(now.size() - 5), ".000Z");
}

TEST(CloudAuthRequest, SignatureAtAFixedTime) {
  std::string signature =
      Cloud::detail::signatureFor(mptest::kApiKey, "2026-03-05T7:4:9.000Z", "alice", mptest::kSecretKey);
  EXPECT_EQ(signature, "83ekh4TRarlVv9wHLlecP%2Bn84RA%3D");
  // 28 base64 characters ending in one "=", slash and plus percent-encoded.
  EXPECT_EQ(Cloud::detail::signatureFor(mptest::kApiKey, "2026-03-05T7:4:9.000Z", "gina", mptest::kSecretKey),
            "H%2Fgfitpkq6cpY1mAjF%2F474OjOU0%3D");
}

TEST(CloudAuthRequest, FrameIsByteExact) {
  // Both globals go into the frame, the allowance as "recoverytime" and the session id in the
  // header. They are set here so the result does not depend on tests that ran earlier.
  Cloud::RECOVERY_ALLOWANCE_TIME = 60;
  Cloud::CloudSessionID = 0;
  int length = 0;
  unsigned char* frame = Cloud::detail::buildAuthRequestAt("alice", length, mptest::kApiKey, mptest::kSecretKey, 1772694249);
  std::string payload =
      R"({"apiKey":"1f3870be274f6c49b3e31a0c6728957f1f3870be274f6c49b3e31a0c6728957f","version":"Native_1.10",)"
      R"("timeStamp":"2026-03-05T7:4:9.000Z","user":"alice","signature":"83ekh4TRarlVv9wHLlecP%2Bn84RA%3D",)"
      R"("keepalive":6,"recoverytime":60})";
  // Twelve header bytes, then the payload length as four bytes, then the JSON itself. The
  // comparison covers field order and spacing too.
  Bytes expected{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
  mptest::put32(expected, std::uint32_t(payload.size()));
  expected.insert(expected.end(), payload.begin(), payload.end());
  EXPECT_EQ(hex(Bytes(frame, frame + length)), hex(expected));
  // The frame comes from new[] and belongs to the caller.
  delete[] frame;

  Cloud::CloudSessionID = 258;  // a recovery carries the old session in the header
  frame = Cloud::detail::buildAuthRequestAt("alice", length, mptest::kApiKey, mptest::kSecretKey, 1772694249);
  // 258 is 0x0102, so the four bytes from offset 2 show the session id with its highest byte
  // first.
  EXPECT_EQ(hex(Bytes(frame + 2, frame + 6)), "00 00 01 02");
  delete[] frame;
  // EXPECT failures do not leave the test, so the globals are put back for later tests even after
  // a mismatch.
  Cloud::CloudSessionID = 0;
  Cloud::RECOVERY_ALLOWANCE_TIME = 0;
}

}  // namespace
