// One player for the scenario and load tests: a real Cloud::Client in a process of its own (the
// client is a singleton), driven by commands on standard input and reporting every listener call
// on standard output. The frame loop runs on real time and polls standard input between frames.
//
// Start: CLOUD_API_KEY=... CLOUD_SECRET_KEY=... mp_player <server address>
// Input: one command per line, words separated by blanks; each word is percent-decoded, and "~"
//        stands for the empty text. Output: "ev <line>" per listener call (the Recorders' lines,
//        percent-encoded outside printable ASCII), and the replies of "stats" and "bye".
// Load commands: "chats <count> <interval ms> [<window>]" sends chat texts "L <seq> <monotonic ns>",
// one a frame at most (a frame is about a millisecond), and with a window no more than that many
// sent and not yet answered (the pace then follows the service's answers, not this machine's speed);
// "expect <count> <sender>..." names the senders whose texts must arrive; "stats" judges them.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PlayerText.h"
#include "Recorders.h"
#include "multiplayer/Client.h"
#include "multiplayer/internal/Seams.h"

namespace {

std::int64_t monotonicNs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::string decode(const std::string& word) { return mptest::percentDecode(word); }
std::string encode(const std::string& line) { return mptest::outputLine(line); }

using Props = std::map<std::string, std::string>;

std::vector<unsigned char> fromHex(const std::string& hex) {
  std::vector<unsigned char> out;
  if (hex == "-") return out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(std::uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// The engine's scheduler on real time: the update every loop turn, the keep-alive on its interval.
class LoopTicker final : public Cloud::detail::Ticker {
 public:
  void startUpdate(std::function<void(float)> tick) override { update_ = std::move(tick); }
  void stopUpdate() override { update_ = nullptr; }
  void startKeepAlive(float interval, std::function<void(float)> tick) override {
    keepAlive_ = std::move(tick);
    interval_ = interval;
    elapsed_ = 0;
  }
  void stopKeepAlive() override { keepAlive_ = nullptr; }
  void frame(float dt) {
    if (update_) {
      auto update = update_;
      update(dt);
    }
    if (keepAlive_) {
      elapsed_ += dt;
      if (elapsed_ >= interval_) {
        elapsed_ -= interval_;
        auto keepAlive = keepAlive_;
        keepAlive(interval_);
      }
    }
  }

 private:
  std::function<void(float)> update_;
  std::function<void(float)> keepAlive_;
  float interval_ = 0;
  float elapsed_ = 0;
};

struct Connection : Cloud::ConnectionRequestListener {
  explicit Connection(mptest::Journal& j) : journal(j) {}
  mptest::Journal& journal;
  void onConnectDone(int r, int reason) override { journal.add("connect " + std::to_string(r) + " " + std::to_string(reason)); }
  void onDisconnectDone(int r) override { journal.add("disconnect " + std::to_string(r)); }
  void onInitUDPDone(int r) override { journal.add("udp " + std::to_string(r)); }
};

// Load texts seen, per sender: sequence numbers in arrival order and delivery times.
struct LoadLog {
  std::map<std::string, std::vector<long>> sequences;
  // Delivery times of the other players' texts (a player's own text comes back too).
  std::vector<long> latenciesUs;
  std::string self;
};

// The notification recorder, except that load texts are counted instead of written out.
struct Notifications : mptest::NotificationRecorder {
  Notifications(mptest::Journal& j, LoadLog& l) : NotificationRecorder(j), load(l) {}
  LoadLog& load;
  void onChatReceived(Cloud::chat_struct c) override {
    if (c.chat.rfind("L ", 0) == 0) {
      std::istringstream words(c.chat.substr(2));
      long seq = -1;
      long long sent = 0;
      words >> seq >> sent;
      load.sequences[c.sender].push_back(seq);
      if (c.sender != load.self) load.latenciesUs.push_back(long((monotonicNs() - sent) / 1000));
      return;
    }
    NotificationRecorder::onChatReceived(std::move(c));
  }
};

// Answers to load texts are counted, not written out.
struct Chats : mptest::ChatRecorder {
  explicit Chats(mptest::Journal& j) : ChatRecorder(j) {}
  bool quiet = false;
  long answered = 0;
  long refused = 0;
  void onSendChatDone(int r) override {
    if (quiet) {
      ++answered;
      if (r != 0) ++refused;
      return;
    }
    ChatRecorder::onSendChatDone(r);
  }
};

Props propsOf(const std::vector<std::string>& words, std::size_t from) {
  Props out;
  for (std::size_t i = from; i < words.size(); ++i) {
    auto eq = words[i].find('=');
    if (eq == std::string::npos) continue;
    out[decode(words[i].substr(0, eq))] = decode(words[i].substr(eq + 1));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mp_player <server address>\n");
    return 2;
  }
  const char* apiKey = std::getenv("CLOUD_API_KEY");
  const char* secretKey = std::getenv("CLOUD_SECRET_KEY");
  if (apiKey == nullptr || secretKey == nullptr) return 2;

  // Standard output carries this program's lines only: the client's own prints go to standard
  // error, so they can never cut into a line a test reads.
  std::FILE* out = ::fdopen(::dup(1), "w");
  if (out == nullptr || ::dup2(2, 1) < 0) return 2;

  auto tickerOwned = std::make_unique<LoopTicker>();
  LoopTicker* ticker = tickerOwned.get();
  Cloud::detail::Seams seams;
  seams.ticker = std::move(tickerOwned);
  Cloud::detail::initializeWith(apiKey, secretKey, argv[1], std::move(seams));
  Cloud::Client* client = Cloud::Client::getInstance();

  mptest::Journal journal;
  LoadLog load;
  Connection connection(journal);
  Notifications notifications(journal, load);
  mptest::RoomRecorder room(journal);
  mptest::ZoneRecorder zone(journal);
  mptest::LobbyRecorder lobby(journal);
  Chats chat(journal);
  mptest::UpdateRecorder update(journal);
  mptest::TurnRecorder turn(journal);
  client->setConnectionRequestListener(&connection);
  client->setNotificationListener(&notifications);
  client->setRoomRequestListener(&room);
  client->setZoneRequestListener(&zone);
  client->setLobbyRequestListener(&lobby);
  client->setChatRequestListener(&chat);
  client->setUpdateRequestListener(&update);
  client->setTurnBasedRoomRequestListener(&turn);

  // Load sending in progress.
  long chatsLeft = 0, chatsSent = 0, chatWindow = 0;
  std::int64_t chatIntervalNs = 0, nextChatAt = 0;
  long expectedCount = 0;
  std::vector<std::string> expectedSenders;
  bool completeAnnounced = false;
  std::string ownName;

  std::string input;
  bool running = true;
  std::int64_t last = monotonicNs();
  while (running) {
    pollfd p{0, POLLIN, 0};
    if (::poll(&p, 1, 1) > 0) {
      char buffer[65536];
      ssize_t n = ::read(0, buffer, sizeof buffer);
      if (n <= 0) break;  // the test is gone
      input.append(buffer, std::size_t(n));
    }
    for (auto newline = input.find('\n'); newline != std::string::npos; newline = input.find('\n')) {
      std::string line = input.substr(0, newline);
      input.erase(0, newline + 1);
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      if (w.empty()) continue;
      auto arg = [&](std::size_t i) { return i < w.size() ? decode(w[i]) : std::string(); };
      auto num = [&](std::size_t i) { return i < w.size() ? std::atoi(w[i].c_str()) : 0; };
      const std::string& c = w[0];
      std::vector<unsigned char> bytes;
      if (c == "connect") {
        ownName = arg(1);
        client->connect(ownName);
      }
      else if (c == "udp") client->initUDP();
      else if (c == "disconnect") client->disconnect();
      else if (c == "allowance") client->setRecoveryAllowance(num(1));
      else if (c == "recover") client->recoverConnection();
      else if (c == "joinLobby") client->joinLobby();
      else if (c == "leaveLobby") client->leaveLobby();
      else if (c == "subscribeLobby") client->subscribeLobby();
      else if (c == "unsubscribeLobby") client->unsubscribeLobby();
      else if (c == "getLiveLobbyInfo") client->getLiveLobbyInfo();
      else if (c == "joinRoom") client->joinRoom(arg(1));
      else if (c == "leaveRoom") client->leaveRoom(arg(1));
      else if (c == "subscribeRoom") client->subscribeRoom(arg(1));
      else if (c == "unsubscribeRoom") client->unsubscribeRoom(arg(1));
      else if (c == "getLiveRoomInfo") client->getLiveRoomInfo(arg(1));
      else if (c == "setCustomRoomData") client->setCustomRoomData(arg(1), arg(2));
      else if (c == "deleteRoom") client->deleteRoom(arg(1));
      else if (c == "createRoom") client->createRoom(arg(1), arg(2), num(3));
      else if (c == "createRoomWith") client->createRoom(arg(1), arg(2), num(3), propsOf(w, 4));
      else if (c == "createTurnRoom") client->createTurnRoom(arg(1), arg(2), num(3), propsOf(w, 5), num(4));
      else if (c == "getAllRooms") client->getAllRooms();
      else if (c == "getOnlineUsers") client->getOnlineUsers();
      else if (c == "getLiveUserInfo") client->getLiveUserInfo(arg(1));
      else if (c == "setCustomUserData") client->setCustomUserData(arg(1), arg(2));
      else if (c == "chat") client->sendChat(arg(1));
      else if (c == "privateChat") client->sendPrivateChat(arg(1), arg(2));
      else if (c == "update") {
        bytes = fromHex(arg(1));
        client->sendUpdate(bytes.data(), int(bytes.size()));
      } else if (c == "udpUpdate") {
        bytes = fromHex(arg(1));
        client->sendUdpUpdate(bytes.data(), int(bytes.size()));
      } else if (c == "privateUpdate") {
        bytes = fromHex(arg(2));
        client->sendPrivateUpdate(arg(1), bytes.data(), int(bytes.size()));
      } else if (c == "privateUdpUpdate") {
        bytes = fromHex(arg(2));
        client->sendPrivateUdpUpdate(arg(1), bytes.data(), int(bytes.size()));
      } else if (c == "lock") client->lockProperties(propsOf(w, 1));
      else if (c == "unlock") {
        std::vector<std::string> keys;
        for (std::size_t i = 1; i < w.size(); ++i) keys.push_back(arg(i));
        client->unlockProperties(keys);
      } else if (c == "updateProps") {
        // updateProps <room> k=v ... -k ...
        std::vector<std::string> removals;
        for (std::size_t i = 2; i < w.size(); ++i)
          if (!w[i].empty() && w[i][0] == '-') removals.push_back(decode(w[i].substr(1)));
        client->updateRoomProperties(arg(1), propsOf(w, 2), removals);
      } else if (c == "joinRange") client->joinRoomInUserRange(num(1), num(2), num(3) != 0);
      else if (c == "joinWith") client->joinRoomWithProperties(propsOf(w, 1));
      else if (c == "getRange") client->getRoomsInUserRange(num(1), num(2));
      else if (c == "getWith") client->getRoomWithProperties(propsOf(w, 1));
      else if (c == "startGame") client->startGame(num(1) != 0, arg(2));
      else if (c == "stopGame") client->stopGame();
      else if (c == "moveHistory") client->getMoveHistory();
      else if (c == "move") client->sendMove(arg(1), arg(2));
      else if (c == "setNextTurn") client->setNextTurn(arg(1));
      else if (c == "chats") {
        chat.quiet = true;
        chatsLeft = num(1);
        chatIntervalNs = std::int64_t(num(2)) * 1000000;
        chatWindow = num(3);
        nextChatAt = monotonicNs();
      } else if (c == "expect") {
        expectedCount = num(1);
        expectedSenders.assign(w.begin() + 2, w.end());
        load.self = ownName;
      } else if (c == "stats") {
        // Every expected sender's texts arrived once each, in the order sent.
        bool ok = true;
        std::string detail;
        for (const std::string& sender : expectedSenders) {
          const auto& seqs = load.sequences[sender];
          bool inOrder = long(seqs.size()) == expectedCount;
          for (std::size_t i = 0; inOrder && i < seqs.size(); ++i) inOrder = seqs[i] == long(i);
          if (!inOrder) {
            ok = false;
            detail += " " + sender + ":" + std::to_string(seqs.size());
          }
        }
        long received = 0;
        for (const auto& [sender, seqs] : load.sequences) received += long(seqs.size());
        std::fprintf(out, "stats ok=%d received=%ld sent=%ld answered=%ld refused=%ld%s\n", ok ? 1 : 0, received, chatsSent,
                    chat.answered, chat.refused, detail.c_str());
        std::string lat = "lat";
        for (long us : load.latenciesUs) lat += " " + std::to_string(us);
        std::fprintf(out, "%s\n", lat.c_str());
        std::fflush(out);
      } else if (c == "quit") {
        running = false;
      } else {
        journal.add("unknown command " + c);
      }
    }
    // One text a frame at most, no sooner than the interval after the last, and within the window.
    const bool windowOpen = chatWindow <= 0 || chatsSent - chat.answered < chatWindow;
    if (chatsLeft > 0 && windowOpen && monotonicNs() >= nextChatAt) {
      client->sendChat("L " + std::to_string(chatsSent++) + " " + std::to_string(monotonicNs()));
      --chatsLeft;
      nextChatAt += chatIntervalNs;
    }
    std::int64_t now = monotonicNs();
    ticker->frame(float(now - last) / 1e9f);
    last = now;
    if (!expectedSenders.empty() && !completeAnnounced) {
      // Every expected text heard, and every own text sent and answered.
      bool all = chatsLeft == 0 && chat.answered >= chatsSent;
      for (const std::string& sender : expectedSenders) all = all && long(load.sequences[sender].size()) >= expectedCount;
      if (all) {
        completeAnnounced = true;
        std::fprintf(out, "complete %lld\n", static_cast<long long>(monotonicNs()));
        std::fflush(out);
      }
    }
    if (!journal.lines.empty()) {
      for (const std::string& line : journal.lines) std::fprintf(out, "ev %s\n", encode(line).c_str());
      journal.lines.clear();
      std::fflush(out);
    }
  }
  Cloud::Client::terminate();
  std::fprintf(out, "bye\n");
  std::fflush(out);
  return 0;
}
