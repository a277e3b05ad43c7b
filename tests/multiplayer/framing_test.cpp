// Request frames byte for byte, the frame readers, and the decodability test.
#include <gtest/gtest.h>

#include <climits>

#include "ClientHarness.h"
#include "multiplayer/Auth.h"
#include "multiplayer/Framing.h"

namespace {

using mptest::Bytes;
using mptest::hex;

// Compares the request builders, the response and notification readers and canDecode with literal
// bytes. A builder returns an array from new[] and sets its length through a reference; take
// copies that array into Bytes and frees it, so the raw pointer is dead afterwards. The builders
// take the session from the global Cloud::CloudSessionID, so the table test sets it before each
// build and the fixture puts it back to 0. The readers need no client and run as plain tests,
// while canDecode is a client method and runs on ClientFixture.
Bytes take(unsigned char* frame, int length) {
  Bytes out(frame, frame + length);
  delete[] frame;
  return out;
}

// One table row: session goes into CloudSessionID before build runs, build reports the frame
// length through its argument, and expected is upper-case hex with single spaces, the form hex()
// returns.
struct FrameCase {
  const char* name;
  int session;
  std::function<unsigned char*(int&)> build;
  const char* expected;
};

class CloudRequestFrames : public ::testing::Test {
 protected:
  // The session id is a global that outlives the test; a leftover 258 would appear as 00 00 01 02
  // in bytes 2 to 5 of a later frame.
  void TearDown() override { Cloud::CloudSessionID = 0; }
};

// The rows pin a 16-byte header: a zero byte, the request type, the session in 4 bytes with the
// highest first, 4 zero bytes, the transport, the payload type (1 raw, 2 JSON) and the payload
// length in 4 bytes. Session 258 is 1 * 256 + 2, hence 00 00 01 02, and -2 becomes FF FF FF FE.
TEST_F(CloudRequestFrames, AreByteExact) {
  static unsigned char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const FrameCase cases[] = {
      {"keep-alive, session 258", 258, [](int& n) { return Cloud::buildKeepAliveRequest(63, n); },
       "00 3F 00 00 01 02 00 00 00 00 00 02 00 00 00 02 7B 7D"},
      {"sign-out", 0, [](int& n) { return Cloud::buildSignOutRequest(14, n); },
       "00 0E 00 00 00 00 00 00 00 00 00 02 00 00 00 02 7B 7D"},
      {"empty text payload", 0, [](int& n) { return Cloud::buildCloudRequest(17, std::string(), n, 0); },
       "00 11 00 00 00 00 00 00 00 00 00 01 00 00 00 00"},
      {"empty byte payload", 7, [](int& n) { return Cloud::buildCloudRequest(67, nullptr, 0, n, 0); },
       "00 43 00 00 00 07 00 00 00 00 00 01 00 00 00 00"},
      {"update of 10 bytes: raw", 0, [](int& n) { return Cloud::buildCloudRequest(13, ten, 10, n, 0); },
       "00 0D 00 00 00 00 00 00 00 00 00 01 00 00 00 0A 01 02 03 04 05 06 07 08 09 0A"},
      {"type 12 with 10 bytes: JSON", 0, [](int& n) { return Cloud::buildCloudRequest(12, ten, 10, n, 0); },
       "00 0C 00 00 00 00 00 00 00 00 00 02 00 00 00 0A 01 02 03 04 05 06 07 08 09 0A"},
      {"private update text: raw", 0, [](int& n) { return Cloud::buildCloudRequest(32, std::string("ab"), n, 2); },
       "00 20 00 00 00 00 00 00 00 00 02 01 00 00 00 02 61 62"},
      {"UDP initialisation, session 258", 258, [](int& n) { return Cloud::buildCloudRequest(64, nullptr, 0, n, 2); },
       "00 40 00 00 01 02 00 00 00 00 02 01 00 00 00 00"},
      {"UDP acknowledgement, session 258", 258, [](int& n) { return Cloud::buildCloudRequest(65, nullptr, 0, n, 2); },
       "00 41 00 00 01 02 00 00 00 00 02 01 00 00 00 00"},
      {"request type keeps its low 8 bits", 0, [](int& n) { return Cloud::buildCloudRequest(0x140, std::string(), n, 0); },
       "00 40 00 00 00 00 00 00 00 00 00 01 00 00 00 00"},
      {"session id with the top bit set", -2, [](int& n) { return Cloud::buildCloudRequest(12, std::string("{}"), n, 0); },
       "00 0C FF FF FF FE 00 00 00 00 00 02 00 00 00 02 7B 7D"},
      {"chat payload", 0, [](int& n) { return Cloud::buildCloudRequest(12, std::string("{\"chat\":\"hi\"}"), n, 0); },
       "00 0C 00 00 00 00 00 00 00 00 00 02 00 00 00 0D 7B 22 63 68 61 74 22 3A 22 68 69 22 7D"},
  };
  for (const FrameCase& c : cases) {
    Cloud::CloudSessionID = c.session;
    int length = -1;
    // Building needs its own statement: inside take(c.build(length), length) the compiler may read
    // length before build has set it.
    unsigned char* built = c.build(length);
    Bytes frame = take(built, length);
    EXPECT_EQ(hex(frame), c.expected) << c.name;
    EXPECT_EQ(std::size_t(length), frame.size()) << c.name;
  }
}

TEST_F(CloudRequestFrames, TextPayloadMayHoldZeroBytes) {
  int length = 0;
  // The count 3 is needed because a string made from the bare literal would end at the zero byte.
  // The length field must then read 3, so the payload is measured by its size and not up to a
  // terminator.
  unsigned char* built = Cloud::buildCloudRequest(13, std::string("a\0b", 3), length, 0);
  Bytes frame = take(built, length);
  EXPECT_EQ(hex(frame), "00 0D 00 00 00 00 00 00 00 00 00 01 00 00 00 03 61 00 62");
}

// The highest byte comes first, so 0, 0, 1, 2 gives 1 * 256 + 2 = 258. Where char is signed, a
// byte of 0x80 would extend its sign over the higher bytes; the last row catches that, as it must
// stay 0x00808080.
TEST(CloudFrameReaders, BytesToIntegerTakesEachByteUnsigned) {
  struct {
    Bytes bytes;
    int expected;
  } cases[] = {
      {{0, 0, 1, 2}, 258},
      {{0xFF, 0xFF, 0xFF, 0xFF}, -1},
      {{0x80, 0, 0, 0}, INT_MIN},
      {{0x7F, 0xFF, 0xFF, 0xFF}, INT_MAX},
      {{0x00, 0x80, 0x80, 0x80}, 0x00808080},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Cloud::bytesToInteger(reinterpret_cast<char*>(c.bytes.data()), 0), c.expected) << hex(c.bytes);
  }
  Bytes offset{9, 9, 0, 0, 0, 5};
  // The second argument is the index of the first byte: from 2 the four bytes are 0, 0, 0, 5.
  EXPECT_EQ(Cloud::bytesToInteger(reinterpret_cast<char*>(offset.data()), 2), 5);
}

TEST(CloudFrameReaders, ItoA) {
  EXPECT_EQ(Cloud::ItoA(0), "0");
  EXPECT_EQ(Cloud::ItoA(2026), "2026");
  EXPECT_EQ(Cloud::ItoA(-7), "-7");
  // INT_MIN has no positive counterpart in int, so a conversion that negates first would overflow.
  EXPECT_EQ(Cloud::ItoA(INT_MIN), "-2147483648");
}

TEST(CloudFrameReaders, ResponseRecordCopiesItsFrameOnly) {
  Bytes stream{0xAA, 0xBB};  // bytes before the frame
  Bytes frame = mptest::response(20, 0xFE, "{\"id\":\"r1\"}", 2);
  // Byte 3 is the reserved field. 0x81 is 129 unsigned, and read as a signed byte it is 129 - 256
  // = -127.
  frame[3] = 0x81;
  stream.insert(stream.end(), frame.begin(), frame.end());
  stream.push_back(0xCC);  // a byte after it
  auto r = Cloud::buildResponse(reinterpret_cast<char*>(stream.data()), 2);
  EXPECT_EQ(r->messageType, 1);
  EXPECT_EQ(r->requestType, 20);
  EXPECT_EQ(r->resultCode, 254);  // the result code is unsigned, the other one-byte fields signed
  EXPECT_EQ(r->reserved, -127);
  EXPECT_EQ(r->payloadType, 2);
  EXPECT_EQ(r->payloadSize, 11);
  EXPECT_EQ(std::string(r->payload.begin(), r->payload.end()), "{\"id\":\"r1\"}");
}

// A notification header has 8 bytes, one fewer than a response, because it carries no result code:
// kind, update type, reserved, payload type and a 4-byte length. Update type 0x89 is 137, read as
// signed 137 - 256 = -119.
TEST(CloudFrameReaders, NotifyRecordCopiesItsFrameOnly) {
  Bytes frame = mptest::notification(0x89, mptest::Bytes{1, 2, 3}, 1);
  frame[2] = 5;
  auto n = Cloud::buildNotify(reinterpret_cast<char*>(frame.data()), 0);
  EXPECT_EQ(n->messageType, 2);
  EXPECT_EQ(n->updateType, -119);
  EXPECT_EQ(n->reserved, 5);
  EXPECT_EQ(n->payloadType, 1);
  EXPECT_EQ(n->payloadSize, 3);
  EXPECT_EQ(n->payload, (Bytes{1, 2, 3}));
  Bytes empty = mptest::notification(9, mptest::Bytes{});
  EXPECT_EQ(Cloud::buildNotify(reinterpret_cast<char*>(empty.data()), 0)->payloadSize, 0);
}

class CloudDecodability : public mptest::ClientFixture {};

TEST_F(CloudDecodability, Cases) {
  struct Case {
    const char* name;
    Bytes bytes;
    int pos;
    bool expected;
  };
  // Adding the 9 header bytes to 0x7FFFFFF9 gives 0x80000002, which is negative as an int and
  // would seem to fit in 12 bytes.
  Bytes bigLength{1, 20, 0, 0, 2, 0x7F, 0xFF, 0xFF, 0xF9, 'x', 'y', 'z'};
  // This length is -4, so a bare sum of 9 - 4 = 5 would pass as inside the 10 bytes.
  Bytes negative{1, 20, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFC, 'x'};
  // Here the length is -8, which cancels the 8 header bytes and would make the frame look 0 bytes
  // long.
  Bytes notifyWrap{2, 9, 0, 2, 0xFF, 0xFF, 0xFF, 0xF8, 'x'};
  const Case cases[] = {
      {"empty notification alone", mptest::notification(9, Bytes{}), 0, true},
      {"notification header short", {2, 9, 0, 2, 0, 0, 0}, 0, false},
      {"response needs its 9 header bytes", {1, 20, 0, 0, 2, 0, 0, 0}, 0, false},
      {"empty response", mptest::response(20, 0, ""), 0, true},
      {"payload one byte short", {1, 20, 0, 0, 2, 0, 0, 0, 2, '{'}, 0, false},
      {"whole frame", mptest::response(20, 0, "{}"), 0, true},
      {"frame at an offset", mptest::concat({{9}, mptest::response(20, 0, "{}")}), 1, true},
      {"length 0x7FFFFFF9 does not wrap", bigLength, 0, false},
      {"negative length", negative, 0, false},
      {"notification length that would wrap", notifyWrap, 0, false},
      {"request kind", {0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}, 0, false},
      {"unknown kind", {7, 0, 0, 0, 0, 0, 0, 0, 0}, 0, false},
      {"position at the end", mptest::response(20, 0, ""), 9, false},
  };
  for (const Case& c : cases) {
    // The table is const and canDecode takes a plain char pointer, so each case works on its own
    // copy.
    Bytes bytes = c.bytes;
    EXPECT_EQ(client->canDecode(reinterpret_cast<char*>(bytes.data()), c.pos, int(bytes.size())), c.expected) << c.name;
  }
}

}  // namespace
