/*
 * Two flows meet here in the lines kept for each scripted player. hear() takes what a player's
 * program writes: chat messages go to that player's own table through receive(), other events
 * become news for the trace, and the lines a command may wait on are queued. The steps send
 * commands with tell() and then wait with awaitHeard() for the answer that starts with a given
 * word. They return "" or the reason they stopped, and they keep the seated and signedIn flags
 * that decide who counts as being at the table.
 */
#include "OnlinePeers.h"

#include <cstdlib>
#include <vector>

#include "OnlineProcesses.h"
#include "OnlineScene.h"
#include "OnlineTrace.h"
#include "OnlineWaits.h"
#include "PlayerText.h"
#include "Trace.h"
#include "board/BoardRules.h"
#include "engine/engine.h"
#include "multiplayer/Records.h"
#include "online/OnlineText.h"
#include "online/PlayWithMultiPlayer.h"
#include "shell/GameGlobals.h"

namespace runner::detail {

namespace {

// A scripted player's listener lines kept for the commands that wait on them.
constexpr std::size_t kHeardLimit = 256;

// "chat <text>,<sender>,<room>,<lobby flag>,<result>": the text may hold commas.
bool splitChat(const std::string& line, std::string* text, std::string* sender) {
  // Commas are counted from the right because only the text may hold extra ones. In "chat
  // a,b,bob,7,0,0" the fourth comma from the end is at 8, so the text is "a,b" and the sender
  // "bob".
  std::size_t end = line.size();
  for (int i = 0; i < 4 && end != std::string::npos && end > 0; ++i) end = line.rfind(',', end - 1);
  // Too few commas, or one inside the five characters of "chat ", means there is no text to cut
  // out. A comma right at 5 is accepted and gives an empty text.
  if (end == std::string::npos || end < 5) return false;
  *text = line.substr(5, end - 5);
  *sender = line.substr(end + 1, line.find(',', end + 1) - end - 1);
  return true;
}

// A game message the player received: its own view of the table follows it.
void receive(Peer& peer, const std::string& text, const std::string& sender) {
  OnlineState& st = state();
  if (sender == peer.id) return;  // its own text, already applied
  const online::Message m = online::decodeMessage(text);
  if (m.kind == online::MessageKind::ChatLine) {
    st.news.push_back(withRaw(peer.name + " reads " + Trace::quote(m.line), text));
    return;
  }
  if (m.kind == online::MessageKind::CardInfo) {
    if (m.numbersMark) return;  // a joining device says it numbers its moves: no hand
    // The hand is checked against two seats, the one the sender holds and the one the message
    // names. A sender who is not seated counts as seat 0.
    const std::string why = peer.table.receiveHand(seatOfUser(sender), m.seat, m.cards, m.cardsValid);
    if (!why.empty()) {
      st.news.push_back(withRaw(peer.name + " refuses a hand from " + nameOfUser(sender) + ": " + why, text));
    }
    return;
  }
  // An empty answer means the move was taken, kCopy a repeat, and anything else the reason for a
  // refusal. Refusals are told in every trace, the other two only when raw texts are on.
  const std::string why = peer.table.receive(seatOfUser(sender), m.seat, m.cell, m.type, m.number);
  if (why == PeerTable::kCopy) {
    if (st.raw) st.news.push_back(withRaw(peer.name + " ignores a copy of the move of " + nameOfSeat(m.seat), text));
  } else if (!why.empty()) {
    st.news.push_back(withRaw(peer.name + " refuses a move from " + nameOfUser(sender) + ": " + why, text));
  } else if (st.raw) {
    st.news.push_back(withRaw(peer.name + " receives the move of " + nameOfSeat(m.seat), text));
  }
}

// What a connection's answer means for the player, after the player's name.
std::string connectText(int code) {
  switch (code) {
    case Cloud::ResultCode::success:
      return " signs in to the multiplayer service";
    case Cloud::ResultCode::success_recovered:
      return " recovers the session";
    case Cloud::ResultCode::connection_error_recoverable:
      return " loses the connection; the session can be recovered";
    case Cloud::ResultCode::auth_error:
      return " cannot sign in: the service refuses it";
    case Cloud::ResultCode::connection_error:
      return " cannot reach the multiplayer service";
    default:
      return " cannot connect (the service answers " + std::to_string(code) + ")";
  }
}

// Why the service turned a table request down.
std::string refusal(const std::string& code) {
  // The number only picks the wording. A code that matches neither case is repeated as the text it
  // came in, so an unreadable answer still shows as "?".
  const int value = std::atoi(code.c_str());
  if (value == Cloud::ResultCode::bad_request) return "the service refuses the request";
  if (value == Cloud::ResultCode::connection_error) return "no connection to the service";
  return "the service answers " + code;
}

// What the player's listeners heard, as the trace tells it; "" for what a player would not notice.
std::string tellHeard(const Peer& peer, const std::string& line) {
  auto starts = [&line](const char* prefix) { return line.rfind(prefix, 0) == 0; };
  // The text from the first brace to the first comma: "joinRoom room{17,x,0}" gives "17".
  auto field = [&line](std::size_t from) {
    const std::size_t open = line.find('{', from), comma = line.find(',', from);
    return open == std::string::npos || comma == std::string::npos ? std::string() : line.substr(open + 1, comma - open - 1);
  };
  // The last value before the closing brace: "joinRoom room{17,x,0}" gives "0", and a line without
  // braces gives "?", which counts as a failure.
  auto result = [&line]() {
    const std::size_t close = line.find('}'), comma = line.rfind(',', close);
    return close == std::string::npos || comma == std::string::npos ? std::string("?")
                                                                    : line.substr(comma + 1, close - comma - 1);
  };
  // The user name is the last word of the line.
  auto user = [&line]() { return nameOfUser(line.substr(line.rfind(' ') + 1)); };
  const std::string& name = peer.name;
  if (starts("connect ")) return name + connectText(std::atoi(line.c_str() + 8));
  if (starts("disconnect ")) return name + " signs out";
  if (starts("createRoom ")) {
    return result() == "0" ? name + " opens table " + field(0) : name + " cannot open a table: " + refusal(result());
  }
  if (starts("joinRoom ")) {
    return result() == "0" ? name + " joins table " + field(0)
                           : name + " cannot join table " + field(0) + ": " + refusal(result());
  }
  if (starts("userJoinedRoom ")) return name + " sees " + user() + " join the table";
  if (starts("userLeftRoom ")) return name + " sees " + user() + " leave the table";
  // The name runs from after "paused " (7 characters) to the first comma, or to the end of the
  // line if there is none.
  if (starts("paused ")) return name + " sees " + nameOfUser(line.substr(7, line.find(',') - 7)) + " paused";
  if (starts("resumed ")) return name + " sees " + nameOfUser(line.substr(8, line.find(',') - 8)) + " back";
  return "";
}

// The table id of a "createRoom room{ID,...,RESULT}" or "joinRoom ..." line, "" unless RESULT is 0.
std::string tableInAnswer(const std::string& line) {
  const std::size_t open = line.find('{'), comma = line.find(',');
  if (open == std::string::npos || comma == std::string::npos || line.find(",0}") == std::string::npos) return "";
  return line.substr(open + 1, comma - open - 1);
}

// Users at the game's table: the scene and every seated scripted player.
int seatedCount() {
  // The game's scene takes one seat, so with Bob and Carol seated the count is 3.
  int count = runningGame() ? 1 : 0;
  for (auto& p : state().peers) count += p->seated ? 1 : 0;
  return count;
}

}  // namespace

void hear(Peer& peer, const std::string& raw) {
  // Lines without the "ev " mark are not listener events and are dropped.
  if (raw.rfind("ev ", 0) != 0) return;
  OnlineState& st = state();
  const std::string line = mptest::percentDecode(raw.substr(3));
  std::string text, sender;
  if (line.rfind("chat ", 0) == 0 && splitChat(line, &text, &sender)) {
    // The table is updated before the line is queued, so a command woken by this line finds the
    // move already applied.
    receive(peer, text, sender);
    if (!text.empty() && text[0] == 'z') return;  // hands: nothing waits for them
  } else {
    const std::string told = tellHeard(peer, line);
    if (!told.empty()) st.news.push_back(told);
  }
  peer.heard.push_back(line);
  // The oldest line goes first, so a long game that nobody waits on cannot grow the queue without
  // end.
  if (peer.heard.size() > kHeardLimit) peer.heard.pop_front();
}

// The checksum wait compares only these players: one that is paused or gone cannot follow the
// moves, and would hold that wait until its time runs out.
bool peerListening(const Peer& p) { return p.seated && p.table.ready() && p.up && !p.paused; }

// A player that left a game signed out: it signs in again before its next table, which it sees
// afresh (no board, no moves, nothing heard from the last one).
std::string signInForNextTable(Peer& peer) {
  // The table is cleared even for a player still signed in, because setting up a new game skips
  // tables that are ready.
  peer.table = PeerTable{};
  if (peer.signedIn) return "";
  // Old lines go before the command is sent, so that an earlier "connect" line cannot be taken for
  // the new answer.
  peer.heard.clear();
  tell(peer, "connect " + peer.id);
  const std::string connected = awaitHeard(peer, "connect ");
  if (connected != "connect 0 0") return peer.name + " could not sign in again (" + connected + ")";
  peer.signedIn = true;
  return "";
}

std::string peerJoin(Peer& peer) {
  OnlineState& st = state();
  if (peer.seated) return peer.name + " is at the table already";
  // The game's table, once the service has made it; none comes while no online scene shows.
  if (!framesUntil([] {
        PlayWithMultiPlayer* g = runningGame();
        return (g && g->roomCreated && !strRoomId.empty()) || !onlineSceneShowing();
      }) ||
      !runningGame() || !runningGame()->roomCreated) {
    return "no online table to join";
  }
  const std::string signedIn = signInForNextTable(peer);
  if (!signedIn.empty()) return signedIn;
  tell(peer, "setCustomUserData " + peer.id + " " + mptest::word(online::writeSeatInfo(peer.seat, peer.name)));
  // The answer comes under another word than the command: "setCustomUserData" is answered by
  // "setCustomUserInfo".
  if (awaitHeard(peer, "setCustomUserInfo ").empty()) return peer.name + " could not take seat " + std::to_string(peer.seat);
  // Set before the join is sent, since seatOfUser() and seatedCount() pass over a player that is
  // not seated. A failed join takes it back.
  peer.seated = true;  // from here on the others know who sits there
  tell(peer, "joinRoom " + strRoomId);
  st.room = tableInAnswer(awaitHeard(peer, "joinRoom "));
  if (st.room.empty()) return peer.seated = false, peer.name + " could not join table " + strRoomId;
  tell(peer, "subscribeRoom " + st.room);
  if (awaitHeard(peer, "subscribeRoom ").empty()) return peer.name + " could not follow the table";
  // Only the join that fills the table waits for the board. With TotalNoOfPlayers at 3, Bob's join
  // counts 2 and returns at once, and Carol's counts 3 and waits up to 30 seconds.
  if (seatedCount() >= TotalNoOfPlayers && !framesUntil([] { return readyGame() != nullptr; }, 30.0)) {
    return "play did not start";
  }
  return "";
}

std::string peerCreate(Peer& peer) {
  OnlineState& st = state();
  if (peer.seated) return peer.name + " is at a table already";
  const std::string signedIn = signInForNextTable(peer);
  if (!signedIn.empty()) return signedIn;
  tell(peer, "createRoom test test 2");
  const std::string created = tableInAnswer(awaitHeard(peer, "createRoom "));
  if (created.empty()) return peer.name + " could not open a table";
  // The id comes from the service's answer, and every later command for this table uses it.
  st.room = created;
  tell(peer, "joinRoom " + st.room);
  if (tableInAnswer(awaitHeard(peer, "joinRoom ")).empty()) return peer.name + " could not sit at the table";
  tell(peer, "setCustomRoomData " + st.room + " " + online::writeTableSetup(1, 2));
  // The player that opens the table takes seat 1, whatever seat it was started with; Bob, for one,
  // starts with 2.
  peer.seat = 1;
  tell(peer, "setCustomUserData " + peer.id + " " + mptest::word(online::writeSeatInfo(1, peer.name)));
  tell(peer, "subscribeRoom " + st.room);
  if (awaitHeard(peer, "subscribeRoom ").empty()) return peer.name + " could not follow the table";
  // Set last, so a step that fails above leaves the player unseated.
  peer.seated = true;
  return "";
}

// The player leaves the table, told once the service has taken it, then signs out.
std::string peerLeave(Peer& peer, Trace& trace) {
  if (!peer.up) return peer.name + " is not connected";
  // A player without a seat has no table to leave and only signs out.
  if (!state().room.empty() && peer.seated) {
    tell(peer, "leaveRoom " + state().room);
    if (awaitHeard(peer, "leaveRoom ").empty()) return peer.name + " could not leave the table";
    trace.note(peer.name + " leaves the table");
  }
  tell(peer, "disconnect");
  if (awaitHeard(peer, "disconnect ").empty()) return peer.name + " could not sign out";
  peer.seated = false;
  // The process stays up; this flag makes the next join or create connect again first.
  peer.signedIn = false;
  return "";
}

std::string peerChat(Peer& peer, const std::string& text, Trace& trace) {
  PlayWithMultiPlayer* g = readyGame();
  if (!g) return "no online game is running";
  if (!peer.seated || !peer.up) return peer.name + " is not at the table";
  const std::string line = peer.name + " : " + text;
  const std::string message = online::encodeChatLine(peer.seat, line);
  trace.note(withRaw(peer.name + " writes " + Trace::quote(text), message));
  tell(peer, "chat " + mptest::word(message));
  // Success is the line showing in the game's own chat log, not the service's answer. The game is
  // looked up anew at each check because its scene may end during the wait.
  if (!framesUntil([line] {
        PlayWithMultiPlayer* now = readyGame();
        return now && now->chatLog && now->chatLog->getString().find(line) != std::string::npos;
      })) {
    return peer.name + "'s line did not reach the table";
  }
  trace.note("chat log shows " + Trace::quote(line));
  return "";
}

std::string peerMove(Peer& peer, const std::string& cellArg, Trace& trace) {
  PlayWithMultiPlayer* g = readyGame();
  if (!g) return "no online game is running";
  if (!peer.seated || !peer.table.ready()) return peer.name + " is not at the table";
  // A paused process is still up but cannot answer, so it is turned away here rather than after a
  // long wait.
  if (!peer.up || peer.paused) return peer.name + (peer.paused ? " is paused" : " has gone");
  if (peer.table.over()) return "the online game is over for " + peer.name;
  if (peer.table.currentSeat() != peer.seat) return "it is not " + peer.name + "'s turn";
  PeerMove move = peer.table.choose();
  if (!cellArg.empty()) {
    const int cell = std::atoi(cellArg.c_str());
    const board::BoardState& b = peer.table.board();
    if (!board::isOnBoard(cell) || b.IsOccupied[cell]) return "cell " + cellArg + " is not free";
    move = PeerMove{};
    const std::vector<int> hand = peer.table.hand();
    // The first card in hand order that fits the cell is used. Slots count from 1, so a card at
    // index 1 is sent as slot 2.
    for (std::size_t k = 0; k < hand.size() && move.type == 0; ++k) {
      if (board::canPlace(b, hand[k], cell)) move = PeerMove{online::kMovePlace, cell, int(k) + 1, hand[k]};
    }
    if (move.type == 0) return peer.name + " holds no card for cell " + cellArg;
  }
  if (move.type == 0) return peer.name + " has no card left";
  // A copy, because play() changes the table and the trace names the cell as it was before the
  // move.
  const board::BoardState before = peer.table.board();
  // Read before play(): after 4 moves this one is number 5.
  const int number = peer.table.moves() + 1;
  // The player's own message is ignored when it comes back, so its move is applied to its table
  // here.
  peer.table.play(move);
  const int next = board::nextSeat(peer.seat, peer.table.seats());
  const std::string text = online::encodeMove(peer.seat, next, move.cell, move.type, number);
  std::string told = peer.name;
  if (move.type == online::kMovePlace) told += " places a chip on " + cellText(before, move.cell);
  else if (move.type == online::kMoveDiscard) told += " throws away " + cardText(move.card);
  // A line it completes is told once, by the game's table, when the move arrives there.
  trace.note(withRaw(told, text));
  tell(peer, "chat " + mptest::word(text));
  // Read after play(), so the others get the hand as the move left it.
  tell(peer, "chat " + mptest::word(online::encodeCardInfo(peer.seat, peer.table.hand())));
  for (int answer = 0; answer < 2; ++answer) {  // the move and the hand
    if (awaitHeard(peer, "sendChat ").empty()) return peer.name + "'s move was not answered";
  }
  return printMoveChecksums(trace);
}

}  // namespace runner::detail
