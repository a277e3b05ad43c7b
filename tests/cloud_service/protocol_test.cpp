// The service's pure pieces: stream cutting, datagram checks, time stamps and signatures.
#include <gtest/gtest.h>

#include "Auth.h"
#include "Protocol.h"
#include "RawClient.h"
#include "World.h"

using namespace cloudsvc;

namespace {
// Calls the parsing and signing functions directly, with no service running. Frames made by
// rawclient::request are turned into Bytes here and pushed through a FrameReader, or handed to
// parseDatagram as one block. A FrameReader keeps state between feeds, so each case starts with a
// fresh one. The remaining tests compare time stamps, signatures and key lists with fixed answers.
Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
}  // namespace

TEST(CloudServiceFrameReader, CutsTheSameStreamWholeAndAtEveryBoundary) {
  // Session 258 is 00 00 01 02 on the wire, so reading it in the wrong byte order would give
  // another number.
  std::string stream = rawclient::request(63, "{}", 258) + rawclient::request(17, "", 258) +
                       rawclient::request(12, "{\"chat\":\"hi\"}", 258);
  // The frames take 18, 16 and 29 bytes, 63 in all. Cuts 0 and 63 make one of the two feeds empty;
  // cut 20 ends two bytes into the second header.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    FrameReader reader;
    std::vector<RequestFrame> frames;
    Bytes all = bytesOf(stream);
    ASSERT_TRUE(reader.feed(all.data(), cut, frames));
    // Both feeds append to the same vector, so a frame finished by the second one lands behind
    // those from the first.
    ASSERT_TRUE(reader.feed(all.data() + cut, all.size() - cut, frames));
    ASSERT_EQ(frames.size(), 3u) << "cut at " << cut;
    EXPECT_EQ(frames[0].type, 63);
    EXPECT_EQ(frames[0].sessionId, 258u);
    EXPECT_EQ(frames[0].payloadType, 2);
    EXPECT_EQ(std::string(frames[0].payload.begin(), frames[0].payload.end()), "{}");
    EXPECT_EQ(frames[1].type, 17);
    EXPECT_TRUE(frames[1].payload.empty());
    EXPECT_EQ(std::string(frames[2].payload.begin(), frames[2].payload.end()), "{\"chat\":\"hi\"}");
    EXPECT_EQ(reader.buffered(), 0u);
  }
}

TEST(CloudServiceFrameReader, MalformedStreamsAreStickyErrors) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string oversized = rawclient::request(12, "", 1);
  // Bytes 12 to 15 of the header hold the payload length. No payload follows, so the reader has to
  // refuse on the header alone instead of waiting for more.
  oversized.replace(12, 4, rawclient::be32(kMaxRequestPayload + 1));
  std::string negative = rawclient::request(12, "", 1);
  // Read as a signed 32-bit number this length would be negative and could slip under an upper
  // limit.
  negative.replace(12, 4, rawclient::be32(0x80000000u));
  const Case cases[] = {
      {"response kind from a client", std::string("\x01\x07", 2) + std::string(14, '\0')},
      {"unknown kind", std::string(1, '\x05')},
      {"length over the limit", oversized},
      {"length with the top bit set", negative},
  };
  for (const Case& c : cases) {
    FrameReader reader;
    std::vector<RequestFrame> frames;
    Bytes b = bytesOf(rawclient::request(63, "{}", 1) + c.bytes);
    EXPECT_FALSE(reader.feed(b.data(), b.size(), frames)) << c.what;
    EXPECT_EQ(frames.size(), 1u) << c.what;  // the good frame before it still counts
    EXPECT_FALSE(reader.error().empty()) << c.what;
    // This frame is valid by itself; it is refused because the stream has already failed, and the
    // frame count must stay at 1.
    Bytes more = bytesOf(rawclient::request(63, "{}", 1));
    EXPECT_FALSE(reader.feed(more.data(), more.size(), frames)) << c.what;
    EXPECT_EQ(frames.size(), 1u) << c.what;
  }
}

TEST(CloudServiceDatagram, LengthMustMatchTheDatagramExactly) {
  RequestFrame f;
  std::string init = rawclient::request(64, "", 258, 2);
  // An empty string means the datagram was accepted; any other text is a refusal.
  EXPECT_EQ(parseDatagram(reinterpret_cast<const uint8_t*>(init.data()), init.size(), f), "");
  EXPECT_EQ(f.type, 64);
  EXPECT_EQ(f.transport, 2);
  std::string huge = init;
  // In 32-bit arithmetic 16 + 0xffffffff wraps to 15, less than the 16 bytes present, so a size
  // check done in that width could take this length as fitting.
  huge.replace(12, 4, rawclient::be32(0xffffffffu));
  EXPECT_NE(parseDatagram(reinterpret_cast<const uint8_t*>(huge.data()), huge.size(), f), "");
  std::string trailing = init + "x";
  EXPECT_NE(parseDatagram(reinterpret_cast<const uint8_t*>(trailing.data()), trailing.size(), f), "");
  // One byte short of a full header.
  EXPECT_NE(parseDatagram(reinterpret_cast<const uint8_t*>(init.data()), 15, f), "");
}

TEST(CloudServiceTimeStamp, AcceptsOnlyTheClientsFormat) {
  int64_t t = 0;
  // Month and day need two digits, while hour, minute and second carry no leading zero. The result
  // is in UTC seconds.
  EXPECT_TRUE(parseTimeStamp("2026-03-05T7:4:9.000Z", t));
  EXPECT_EQ(t, 1772694249);
  EXPECT_TRUE(parseTimeStamp("2026-11-25T23:59:59.000Z", t));
  // 2024 is a leap year; the same day in 2025 is among the refused texts.
  EXPECT_TRUE(parseTimeStamp("2024-02-29T0:0:0.000Z", t));
  const char* bad[] = {"2026-03-05T07:4:9.000Z", "2026-3-05T7:4:9.000Z", "2026-03-5T7:4:9.000Z",
                       "2026-03-05T7:4:9.123Z",  "2026-03-05T7:4:9.000",  "2026-03-05T24:0:0.000Z",
                       "2026-13-05T7:4:9.000Z",  "2026-02-30T7:4:9.000Z", "2025-02-29T7:4:9.000Z",
                       "2026-03-05 7:4:9.000Z",  "",                      "2026-03-05T7:4:9.000Zx"};
  for (const char* text : bad) EXPECT_FALSE(parseTimeStamp(text, t)) << text;
}

TEST(CloudServiceSignature, MatchesKnownAnswers) {
  std::string digest = hmacSha1("Jefe", "what do ya want for nothing?");
  // hmacSha1 returns the 20 digest bytes raw, so they are turned into 40 hex digits for the
  // comparison.
  EXPECT_EQ(hexOf(reinterpret_cast<const uint8_t*>(digest.data()), digest.size()),
            "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  std::string secret;
  for (int i = 0; i < 4; ++i) secret += "0123456789abcdef";
  // The signature is base64 and then percent-encoded: %2F, %2B and %3D stand for the slash, the
  // plus and the padding sign.
  EXPECT_EQ(expectedSignature(secret, std::string(64, 'f'), "2026-03-05T7:4:9.000Z", "ann", "Native_1.10"),
            "yL90%2FHustROhEhRA%2BDEcfkpBE1k%3D");
}

TEST(CloudServiceKeyList, SplitsOnSemicolonsAndDropsEmptyKeys) {
  EXPECT_EQ(splitKeyList("a;b;c"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(splitKeyList("a"), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(splitKeyList("").empty());
  // The doubled and the trailing semicolon each leave an empty piece, and neither becomes a key.
  EXPECT_EQ(splitKeyList("a;;b;"), (std::vector<std::string>{"a", "b"}));
}
