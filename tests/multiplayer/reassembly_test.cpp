// Stream reassembly: a recorded stream fed at every split point gives the same dispatch, once per
// frame and in order; a malformed stream is a lost connection; the held tail never outlives its
// stream.
#include <gtest/gtest.h>

#include <random>

#include "ClientHarness.h"
#include "Recorders.h"

namespace {

using mptest::Bytes;
using mptest::concat;
using mptest::notification;
using mptest::response;

// A stream as the service might send it: answers and notifications of several kinds and sizes,
// an empty notification, a keep-alive answer (no listener call), a raw update.
Bytes recordedStream() {
  // Eleven frames, nine of which reach a listener: the keep-alive answer (63) and type 20 give no
  // line. The kind-18 payload is a length byte, the name and the raw data, so {3,'a','n','n',1,2}
  // reads as sender ann with data 1 2. An answer with a non-zero result and no text still
  // dispatches, with default record members.
  return concat({
      notification(9, "{\"chat\":\"m 12 7\",\"sender\":\"bob\",\"locid\":7,\"isLocationLobby\":false}"),
      response(17, 0, "{\"ids\":\"r1;r2;\"}"),
      notification(10, Bytes{}, 1),
      response(63, 0, "{}"),
      notification(5, "{\"id\":\"r1\",\"owner\":\"ann\",\"maxUsers\":4,\"name\":\"t\",\"user\":\"cy\"}"),
      response(7, 2, ""),
      notification(18, Bytes{3, 'a', 'n', 'n', 1, 2}, 1),
      notification(9, "{\"chat\":\"" + std::string(300, 'x') + "\",\"sender\":\"ann\",\"locid\":7}"),
      response(35, 4, "", 1),
      notification(20, "{}"),  // not handled: consumed silently
      notification(16, "{\"id\":\"r1\",\"sender\":\"ann\",\"nextTurn\":\"bob\"}"),
  });
}

class CloudReassembly : public mptest::ClientFixture {
 protected:
  // The base SetUp has to run first, because the recorders attach to the client it provides.
  void SetUp() override {
    ClientFixture::SetUp();
    listeners.attach(client);
  }

  // Feeds the half-open range [from, to) as if it were one socket read. The callback is called
  // directly, so these tests need no connection. The chunk is a separate copy of exactly that
  // length, which keeps the client from finding the following bytes of the stream behind it.
  void feed(const Bytes& bytes, std::size_t from, std::size_t to) {
    Bytes chunk(bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(to));
    client->socketNewMsgCallback(chunk.data(), int(chunk.size()));
  }
  void feed(const Bytes& bytes) { feed(bytes, 0, bytes.size()); }

  // Returns the recorded lines and empties the recorder, so the next comparison sees just what was
  // dispatched since this call.
  std::vector<std::string> take() {
    auto out = listeners.lines();
    listeners.lines().clear();
    return out;
  }

  mptest::AllRecorders listeners;
};

TEST_F(CloudReassembly, WholeStreamDispatchesEveryFrameInOrder) {
  feed(recordedStream());
  // Result codes travel into the records: response(7, 2, "") becomes room{,,-1,,2} and
  // response(35, 4, "", 1) becomes lockProperties 4. The other tests take their expected lines
  // from a whole feed, so this literal list is what ties them to known values.
  std::vector<std::string> expected = {
      "chat m 12 7,bob,7,false,0",
      "allRooms [r1|r2] 0",
      "updatePeers [] 0 false",
      "userJoinedRoom room{r1,ann,4,t,0} cy",
      "joinRoom room{,,-1,,2}",
      "privateUpdate ann [1 2] 2 false",
      "chat " + std::string(300, 'x') + ",ann,7,false,0",
      "lockProperties 4",
      "gameStarted ann,r1,bob",
  };
  EXPECT_EQ(take(), expected);
  EXPECT_FALSE(mptest::Access::hasPendingBytes(client));
}

TEST_F(CloudReassembly, EverySplitPointGivesTheSameDispatch) {
  const Bytes stream = recordedStream();
  feed(stream);
  const auto expected = take();
  // Starting at 1 and stopping before the size keeps both parts non-empty. The same client serves
  // all splits, so a byte left over from one split would misframe the next; the pending check
  // inside the loop stops at the split that caused it.
  for (std::size_t split = 1; split < stream.size(); ++split) {
    feed(stream, 0, split);
    feed(stream, split, stream.size());
    ASSERT_EQ(take(), expected) << "split at " << split;
    ASSERT_FALSE(mptest::Access::hasPendingBytes(client)) << "split at " << split;
  }
}

TEST_F(CloudReassembly, OneByteAtATime) {
  const Bytes stream = recordedStream();
  feed(stream);
  const auto expected = take();
  for (std::size_t i = 0; i < stream.size(); ++i) feed(stream, i, i + 1);
  EXPECT_EQ(take(), expected);
  EXPECT_FALSE(mptest::Access::hasPendingBytes(client));
}

TEST_F(CloudReassembly, SeededRandomChunks) {
  const Bytes stream = recordedStream();
  feed(stream);
  const auto expected = take();
  // The fixed seed gives the same chunk sizes on each run, so a failing round can be repeated.
  // Sizes run from 1 to 64 bytes, which cuts the 300-character chat into several reads, and the
  // min keeps the last chunk inside the stream.
  std::mt19937 random(20260305);
  for (int round = 0; round < 200; ++round) {
    std::size_t pos = 0;
    while (pos < stream.size()) {
      std::size_t n = std::min<std::size_t>(stream.size() - pos, 1 + random() % 64);
      feed(stream, pos, pos + n);
      pos += n;
    }
    ASSERT_EQ(take(), expected) << "round " << round;
  }
}

TEST_F(CloudReassembly, HeaderThenPayloadIsDispatchedOnceAfterThePayload) {
  Bytes frame = response(17, 0, "{\"ids\":\"a;\"}");
  // Nine bytes are the whole header of an answer: kind, type, result, two single bytes and a
  // four-byte length. The payload size is known at this point, but nothing may be dispatched until
  // its 12 bytes have arrived.
  feed(frame, 0, 9);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(mptest::Access::pendingSize(client), 9);
  feed(frame, 9, frame.size());
  EXPECT_EQ(take(), (std::vector<std::string>{"allRooms [a] 0"}));
  EXPECT_FALSE(mptest::Access::hasPendingBytes(client));
}

TEST_F(CloudReassembly, TwoAndAHalfFrames) {
  Bytes a = notification(12, "{\"sender\":\"a\",\"chat\":\"1\"}");
  Bytes b = notification(12, "{\"sender\":\"b\",\"chat\":\"2\"}");
  Bytes c = notification(12, "{\"sender\":\"c\",\"chat\":\"3\"}");
  // The third frame is cut after 5 of its 8 header bytes, before its length can be read. The two
  // whole frames must be dispatched in this same read, with just those 5 bytes kept.
  Bytes first = concat({a, b, Bytes(c.begin(), c.begin() + 5)});
  feed(first);
  EXPECT_EQ(take(), (std::vector<std::string>{"privateChat a,1", "privateChat b,2"}));
  EXPECT_EQ(mptest::Access::pendingSize(client), 5);
  feed(c, 5, c.size());
  EXPECT_EQ(take(), (std::vector<std::string>{"privateChat c,3"}));
}

TEST_F(CloudReassembly, LargestAcceptedFrameIsHeldAndCompleted) {
  std::string payload(Cloud::kMaxPayloadSize, ' ');
  payload.front() = '{';
  // The spaces left between the member and the closing brace are JSON whitespace, so the padded
  // payload still parses as an object with the single member ids.
  payload.replace(1, 11, "\"ids\":\"z;\"");
  payload.back() = '}';
  Bytes frame = response(17, 0, payload);
  // The frame arrives in pieces of the client's own read size, so the held tail grows over many
  // reads. The min shortens the last piece to what remains.
  for (std::size_t pos = 0; pos < frame.size(); pos += Cloud::kTcpReadSize) {
    feed(frame, pos, std::min(frame.size(), pos + Cloud::kTcpReadSize));
  }
  EXPECT_EQ(take(), (std::vector<std::string>{"allRooms [z] 0"}));
  EXPECT_FALSE(mptest::Access::hasPendingBytes(client));
}

// Connects again from inside its first chat, as a game reacting to a message might.
struct ConnectOnChat : Cloud::NotificationListener {
  Cloud::Client* client = nullptr;
  std::vector<std::string> chats;
  void onChatReceived(Cloud::chat_struct chat) override {
    chats.push_back(chat.chat);
    // Just the first chat reconnects. If the rest of the read were still dispatched, the second
    // chat would show up in chats instead of starting another attempt.
    if (chats.size() == 1) client->connect("again");
  }
};

TEST_F(CloudReassembly, ANewAttemptFromAListenerEndsTheRead) {
  Bytes first = notification(9, R"({"chat":"1","sender":"a"})");
  // What follows the first chat belongs to the abandoned stream: a whole second chat, which must
  // not be dispatched, and three bytes of another header, which must not be held for the new
  // connection.
  Bytes rest = concat({notification(9, R"({"chat":"2","sender":"a"})"), Bytes{2, 9, 0}});
  // The first chat whole in the read, or completed in it from a held tail.
  for (std::size_t held : {std::size_t(0), std::size_t(3), std::size_t(8), first.size() - 1}) {
    // The held sizes cover nothing held, a cut inside the 8-byte header, the header alone, and a
    // payload lacking its last byte.
    SCOPED_TRACE(held);
    ConnectOnChat listener;
    listener.client = client;
    client->setNotificationListener(&listener);
    feed(first, 0, held);
    Bytes read = concat({Bytes(first.begin() + std::ptrdiff_t(held), first.end()), rest});
    feed(read);
    EXPECT_EQ(listener.chats, std::vector<std::string>{"1"});
    EXPECT_FALSE(mptest::Access::hasPendingBytes(client));
    EXPECT_EQ(client->getState(), Cloud::ConnectionState::connecting);
    // The attempt started by the listener has to finish before the client is terminated. The
    // listener lives on this iteration's stack and the client was given its address, so the client
    // is ended before the listener goes out of scope.
    ASSERT_TRUE(waitAttempt());
    Cloud::Client::terminate();
    makeClient("127.0.0.9");
  }
}

TEST_F(CloudReassembly, AcceptedConnectDropsTheHeldTail) {
  feed(response(17, 0, "{\"ids\":\"a;\"}"), 0, 6);
  ASSERT_TRUE(mptest::Access::hasPendingBytes(client));
  auto peer = startConnect();
  EXPECT_FALSE(mptest::Access::hasPendingBytes(client));
  // Beyond the pending count going to zero, the buffer behind it is emptied too.
  EXPECT_EQ(mptest::Access::pendingBufferSize(client), 0u);
}

TEST_F(CloudReassembly, RefusedConnectKeepsNothingAndChangesNothing) {
  client->connect("");
  feed(response(17, 0, "{\"ids\":\"a;\"}"), 0, 6);
  client->connect("");  // refused: the stream is not replaced
  // Six bytes are still held after the refusal, where an accepted connect would have left none.
  EXPECT_EQ(mptest::Access::pendingSize(client), 6);
}

// Over a real connection: a broken stream reported through the loss path.
class CloudBrokenStream : public CloudReassembly {
 protected:
  void SetUp() override {
    CloudReassembly::SetUp();
    peer = connectAs("alice", 77);
    ASSERT_TRUE(peer);
    ASSERT_EQ(lastEvent(), "connect 0 0");
    // Drops whatever the listeners recorded while connecting. Connection results are kept apart,
    // in events().
    take();
  }
  std::unique_ptr<mptest::Peer> peer;
};

TEST_F(CloudBrokenStream, IsALostConnection) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes oversized{1, 20, 0, 0, 2};
  mptest::put32(oversized, Cloud::kMaxPayloadSize + 1);
  // Four 0xFF bytes are -1 as a signed length, which a check against the upper limit alone would
  // let through.
  Bytes negative{2, 9, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF};
  Bytes bigNotify{2, 9, 0, 2};
  // 0x7FFFFFF9 is 2147483641; adding the 8 header bytes gives 2147483649, past the largest 32-bit
  // int, so a frame size summed before the length is checked would overflow.
  mptest::put32(bigNotify, 0x7FFFFFF9);
  const Case cases[] = {
      {"oversized length", oversized},
      {"negative length", negative},
      {"length that would wrap", bigNotify},
      {"first byte 7", Bytes{7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"request kind from the server", Bytes{0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"bad byte after a good frame", concat({notification(12, "{\"sender\":\"a\",\"chat\":\"x\"}"), Bytes{9, 9, 9}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events().clear();
    peer->send(c.bytes);
    pump();
    EXPECT_EQ(client->getState(), Cloud::ConnectionState::disconnected);
    // Exactly one report, with result 5, is expected per broken stream. In the last case the good
    // frame's chat goes to the recorders, not to events(), so the list is the same.
    EXPECT_EQ(events(), (std::vector<std::string>{"connect 5 0"}));
    EXPECT_FALSE(mptest::Access::hasTcpSocket(client));
    EXPECT_FALSE(mptest::Access::hasPendingBytes(client));
    EXPECT_TRUE(peer->closedByClient());
    // Reconnect for the next case.
    take();
    peer = connectAs("alice", 77);
    ASSERT_TRUE(peer);
  }
}

TEST_F(CloudBrokenStream, AnOversizedLengthCompletingAHeldHeaderIsALostConnection) {
  Bytes oversized{1, 20, 0, 0, 2};
  mptest::put32(oversized, Cloud::kMaxPayloadSize + 1);
  // Holds 1 to 8 bytes of the 9-byte header. The incomplete header must be kept without a verdict;
  // the second send completes the length, and that must be judged as it is in a single read.
  for (std::size_t held = 1; held < oversized.size(); ++held) {
    SCOPED_TRACE(held);
    events().clear();
    peer->send(Bytes(oversized.begin(), oversized.begin() + std::ptrdiff_t(held)));
    pump();
    ASSERT_EQ(mptest::Access::pendingSize(client), int(held));
    peer->send(Bytes(oversized.begin() + std::ptrdiff_t(held), oversized.end()));
    pump();
    EXPECT_EQ(events(), (std::vector<std::string>{"connect 5 0"}));
    EXPECT_FALSE(mptest::Access::hasPendingBytes(client));
    take();
    peer = connectAs("alice", 77);
    ASSERT_TRUE(peer);
  }
}

TEST_F(CloudBrokenStream, WithARecoverableSessionReportsNine) {
  // With a recovery allowance the same fault reports 9 instead of 5, and the session id 77 is kept
  // for recoverConnection to use.
  Cloud::RECOVERY_ALLOWANCE_TIME = 60;
  peer->send(Bytes{7, 7, 7});
  pump();
  EXPECT_EQ(lastEvent(), "connect 9 0");
  EXPECT_EQ(client->getSessionID(), 77);
}

TEST_F(CloudBrokenStream, FramesBeforeTheFaultAreDispatchedAndNothingAfter) {
  Bytes after = notification(12, "{\"sender\":\"late\",\"chat\":\"x\"}");
  // The frame after the bad byte is well formed and arrives in the same send. It must still be
  // dropped, as the client may not look for the next frame start in a broken stream.
  peer->send(concat({notification(12, "{\"sender\":\"a\",\"chat\":\"x\"}"), Bytes{5}, after}));
  pump();
  EXPECT_EQ(take(), (std::vector<std::string>{"privateChat a,x"}));
  EXPECT_EQ(lastEvent(), "connect 5 0");
}

TEST_F(CloudBrokenStream, LossDropsTheTailSoTheNextStreamStartsClean) {
  Cloud::RECOVERY_ALLOWANCE_TIME = 60;
  Bytes frame = notification(12, "{\"sender\":\"old\",\"chat\":\"x\"}");
  peer->send(Bytes(frame.begin(), frame.begin() + 5));
  pump();
  ASSERT_TRUE(mptest::Access::hasPendingBytes(client));
  peer->close();  // the server end goes away: a read of 0 bytes
  pump();
  EXPECT_EQ(lastEvent(), "connect 9 0");
  EXPECT_FALSE(mptest::Access::hasPendingBytes(client));

  client->recoverConnection();
  ASSERT_TRUE(waitAttempt());
  peer = connector_->takePeer();
  ASSERT_TRUE(peer);
  // The recovery sends one request on the new socket, its authentication. Reading it here confirms
  // it went out before the answer is sent.
  ASSERT_EQ(peer->requests(1).size(), 1u);
  // The first read of the recovery is the authentication answer; misframed if the old tail stayed.
  peer->send(response(1, 0, "{\"sessionid\":\"77\"}"));
  pump();
  // A recovered session reports 8, where a first connection reports 0.
  EXPECT_EQ(lastEvent(), "connect 8 0");
}

TEST_F(CloudBrokenStream, DisconnectDropsTheTail) {
  peer->send(Bytes{2, 12, 0});
  pump();
  ASSERT_TRUE(mptest::Access::hasPendingBytes(client));
  client->disconnect();
  // Checked without pumping: the tail has to be gone by the time disconnect returns.
  EXPECT_FALSE(mptest::Access::hasPendingBytes(client));
}

}  // namespace
