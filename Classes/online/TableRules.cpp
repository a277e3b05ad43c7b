#include "online/TableRules.h"

#include <algorithm>
#include <cstdio>

#include "online/OnlineText.h"
#include "online/TableChecksum.h"
#include "online/TableMarks.h"

namespace online {

namespace {

// Queued texts before the board exists, and moves kept ahead of the board.
constexpr std::size_t kMaxEarly = 64;
// Before play a seat sends its hand and mark on joining and at most one move and its hand.
constexpr std::size_t kMaxEarlyPerSender = 8;
constexpr std::size_t kMaxFollowing = 64;
// More users than a room's members, and then some.
constexpr std::size_t kMaxNumberingUsers = 16;

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

int cardsHeld(const std::vector<int>& cards) {
  int held = 0;
  for (int c : cards) held += c != 0 ? 1 : 0;
  return held;
}

// A hand the deal and the draws could give: at most two copies of a number and at most one card
// of each wild pair (empty slots aside).
bool couldBeDealt(const std::vector<int>& cards) {
  int count[board::kHighestCard + 1] = {};
  for (int c : cards) {
    if (c < 0 || c > board::kHighestCard) return false;
    if (c != 0) ++count[c];
  }
  for (int c = board::kLowestCard; c <= board::kHighestCard; ++c) {
    if (count[c] > 2) return false;
  }
  return count[11] + count[37] <= 1 && count[24] + count[50] <= 1;
}

// The online draw's limit: a number while fewer than two of its copies are on occupied cells and
// in the known hands together; a wild card only while no known hand holds a card of its pair.
bool onlineAdmits(const board::BoardState& state, const int table[board::kSeatSlots][board::kHandSlots], int seats,
                  int slots, int card) {
  int count = state.boardCount(card);
  if (count > 1) return false;
  for (int s = 1; s <= seats && s < board::kSeatSlots; ++s) {
    for (int k = 1; k <= slots && k < board::kHandSlots; ++k) {
      const int held = table[s][k];
      if (board::isPlacingWild(card) && board::isPlacingWild(held)) return false;
      if (board::isRemovingWild(card) && board::isRemovingWild(held)) return false;
      if (!board::isWildCard(card) && held == card && ++count > 1) return false;
    }
  }
  return true;
}

std::string format(const char* pattern, int a, int b = 0, int c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

TableRules::Effects noted(std::string why) {
  TableRules::Effects e;
  e.notes.push_back(std::move(why));
  return e;
}

}  // namespace

void TableRules::Effects::merge(Effects&& other) {
  for (std::string& t : other.send) send.push_back(std::move(t));
  for (Applied& a : other.applied) applied.push_back(a);
  for (std::string& c : other.chat) chat.push_back(std::move(c));
  for (std::string& n : other.notes) notes.push_back(std::move(n));
  handChanged = handChanged || other.handChanged;
  readLiveRoom = readLiveRoom || other.readLiveRoom;
}

// [SECTION] Before play

void TableRules::receivedBeforeStart(const std::string& sender, const std::string& text) {
  if (text.size() > kMaxMessageBytes) return;
  const Message m = decodeMessage(text);
  if (m.kind == MessageKind::CardInfo && m.numbersMark) {
    if (NumberingUsers.size() < kMaxNumberingUsers) NumberingUsers.insert(sender);
    return;
  }
  // The chat panel opens with play; a line before it is not shown.
  if (m.kind == MessageKind::ChatLine) return;
  std::size_t fromSender = 0;
  for (const auto& early : Early) fromSender += early.first == sender ? 1 : 0;
  if (fromSender >= kMaxEarlyPerSender || Early.size() >= kMaxEarly) return;
  Early.emplace_back(sender, text);
}

void TableRules::userLeftBeforeStart(const std::string& user) {
  NumberingUsers.erase(user);
  Early.erase(std::remove_if(Early.begin(), Early.end(), [&](const auto& e) { return e.first == user; }), Early.end());
}

// [SECTION] Start

TableRules::Effects TableRules::begin(const Seating& seating, const board::BoardState& dealtBoard,
                                      const CardSource& source) {
  Effects e;
  if (Started) return e;
  Started = true;
  Seats = seating;
  Seats.seats = std::clamp(Seats.seats, board::kMinPlayers, board::kMaxPlayers);
  Seats.handSize = std::clamp(Seats.handSize, board::kMinHandSize, board::kMaxHandSize);
  ThresholdCards = Seats.handSize;
  LinesToWin = Seats.seats % 2 == 0 ? 2 : 1;
  const board::SeatTable seats = board::makeSeats(Seats.seats, Seats.handSize, "");
  for (int s = 1; s <= board::kMaxPlayers; ++s) Colours[s] = seats.PlayerColor[s];
  Board = dealtBoard;
  Current = 1;
  board::Hand dealt;
  dealt.size = Seats.handSize;
  for (int k = 1; k <= Seats.handSize; ++k) {
    dealt.Card[k] = board::dealSlot(dealt, k, source);
    if (mySeat() >= 1 && mySeat() < board::kSeatSlots) Hands[mySeat()][k] = dealt.Card[k];
  }
  for (int s = 1; s <= Seats.seats; ++s) NumbersMoves[s] = NumberingUsers.count(Seats.users[s]) != 0;
  // Every device says it numbers its moves once it is in the room, so one that subscribed after a
  // joiner's mark still learns of it (the first sight of a mark is answered).
  e.send.push_back(numbersMark());
  std::vector<std::pair<std::string, std::string>> early;
  early.swap(Early);
  for (const auto& kept : early) e.merge(received(kept.first, kept.second));
  return e;
}

std::string TableRules::numbersMark() const { return encodeNumbersMark(mySeat()); }

// [SECTION] Queries

board::Rgb TableRules::colourOf(int seat) const {
  return seat >= 1 && seat <= board::kMaxPlayers ? Colours[seat] : board::kWhite;
}

int TableRules::handCard(int slot) const {
  if (slot < 1 || slot > Seats.handSize || mySeat() < 1 || mySeat() >= board::kSeatSlots) return 0;
  return slot == EmptySlot ? 0 : Hands[mySeat()][slot];
}

std::vector<int> TableRules::ownHand() const {
  std::vector<int> cards;
  for (int k = 1; k <= Seats.handSize; ++k) cards.push_back(handCard(k));
  return cards;
}

int TableRules::seatOfUser(const std::string& user) const {
  if (user.empty() || !Started) return 0;
  for (int s = 1; s <= Seats.seats; ++s) {
    if (Seats.users[s] == user) return s;
  }
  return 0;
}

bool TableRules::isGone(int seat) const {
  return seat >= 1 && seat <= Seats.seats && Gone.count(Seats.users[seat]) != 0;
}

const std::string& TableRules::moveText(int number) const {
  static const std::string none;
  return number >= 1 && number <= static_cast<int>(History.size()) ? History[number - 1].text : none;
}

std::vector<std::string> TableRules::waitingFor() const {
  return std::vector<std::string>(Paused.begin(), Paused.end());
}

bool TableRules::touchAllowed(bool connected) const {
  // A move made while it cannot reach the others, or while one of them is away, parts the boards.
  return Started && Current == mySeat() && Result == 0 && connected && Paused.empty();
}

int TableRules::tableOutcome() const {
  if (Result == board::kNoMoreCards) return board::kNoMoreCards;
  if (Result == kResultSeatLeft) return kSeatGone + NamedSeat;
  if (Result == 0) return 0;
  const int outcome = online::tableOutcome(Lines, Seats.seats, LinesToWin, false);
  return outcome == 0 ? kSeatWon : outcome;
}

// [SECTION] Own moves

int TableRules::draw(const CardSource& source) {
  bool any = false;
  if (!board::humanDrawEnds(Board, ThresholdCards)) {
    for (int c = board::kLowestCard; c <= board::kHighestCard && !any; ++c) {
      any = onlineAdmits(Board, Hands, Seats.seats, Seats.handSize, c);
    }
  }
  // Past the threshold, or with no admissible number at all (the draw would repeat for ever).
  if (!any) return 0;
  for (;;) {
    const int card = source();
    if (card >= board::kLowestCard && card <= board::kHighestCard &&
        onlineAdmits(Board, Hands, Seats.seats, Seats.handSize, card)) {
      return card;
    }
  }
}

TableRules::Effects TableRules::ownMove(const std::vector<int>& handShown, int slot, int cell, int type,
                                        const CardSource& source) {
  Effects e;
  if (!touchAllowed(true) || slot < 1 || slot > Seats.handSize) return e;
  for (int k = 1; k <= Seats.handSize && k <= static_cast<int>(handShown.size()); ++k) {
    const int shown = handShown[k - 1];
    if (shown >= board::kLowestCard && shown <= board::kHighestCard && k != EmptySlot) Hands[mySeat()][k] = shown;
  }
  const int card = handCard(slot);
  const board::Rgb own = Colours[mySeat()];
  const bool legal = (type == kMovePlace && board::canPlace(Board, card, cell)) ||
                     (type == kMoveRemove && board::canRemove(Board, own, card, cell)) ||
                     (type == kMoveDiscard && cell == 0 && card != 0 && board::isDeadCard(Board, card));
  if (card == 0 || !legal) return e;
  const std::vector<int> before = ownHand();

  Move m;
  m.seat = mySeat();
  m.cell = cell;
  m.type = type;
  m.number = MovesApplied + 1;
  m.card = card;
  m.before = before;
  m.carriesHand = true;
  Applied applied;
  if (!applyToBoard(m, applied)) return e;
  applied.own = true;
  // The replacement is drawn while the played card still counts; a failed draw leaves the slot
  // empty, which the hand sent next tells the others.
  if (!decided()) {
    const int drawn = draw(source);
    if (drawn == 0) {
      EmptySlot = slot;
      OwnDrawFailed = true;
      Hands[mySeat()][slot] = 0;
    } else {
      Hands[mySeat()][slot] = drawn;
    }
    e.handChanged = true;
  }
  const int next = board::nextSeat(mySeat(), Seats.seats);
  m.text = encodeMoveWithHand(mySeat(), next, cell, type, m.number, card, before, OwnDrawFailed);
  History.push_back(m);
  LastOwnMove = m.text;
  e.applied.push_back(applied);
  e.send.push_back(m.text);
  e.send.push_back(encodeCardInfo(mySeat(), ownHand()));
  if (OwnDrawFailed && !decided()) Result = board::kNoMoreCards;
  // A peer's move that overtook this one plays now that the turn has passed.
  e.merge(applyFollowing());
  return e;
}

// [SECTION] The board

bool TableRules::applyToBoard(const Move& m, Applied& out) {
  const int seat = m.seat;
  if (seat < 1 || seat > Seats.seats) return false;
  out = Applied{};
  out.seat = seat;
  out.cell = m.cell;
  out.type = m.type;
  if (m.type == kMovePlace && board::isOnBoard(m.cell) && !Board.IsOccupied[m.cell]) {
    Current = seat;
    ++MovesApplied;
    Board.place(m.cell, Colours[seat]);
    judgeLines(m.cell, out);
  } else if (m.type == kMoveRemove && board::isOnBoard(m.cell) && board::canRemove(Board, Colours[seat], 24, m.cell)) {
    // A corner, a chip of a completed line or the mover's own chip is never taken off.
    Current = seat;
    ++MovesApplied;
    Board.remove(m.cell);
    if (!decided()) Current = board::nextSeat(Current, Seats.seats);
  } else if (m.type == kMoveDiscard && m.cell == 0) {
    Current = seat;
    ++MovesApplied;
    if (!decided()) Current = board::nextSeat(Current, Seats.seats);
  } else {
    return false;
  }
  out.number = MovesApplied;
  LastMoverSeat = seat;
  if (!decided() && seat != mySeat()) endIfMoverCannotDraw();
  return true;
}

void TableRules::judgeLines(int cell, Applied& out) {
  const board::Line line = board::findLine(Board, cell);
  if (line.found()) {
    board::markLine(Board, line, Colours[Current]);
    Lines[Current] += 1;
    out.line = line;
  }
  // With four players the result is judged for this device's team, not for seat 1's.
  int result = board::kGameRunning;
  if (Seats.seats == 4) {
    const int teamA = Lines[1] + Lines[3];
    const int teamB = Lines[2] + Lines[4];
    const bool mineA = mySeat() == 1 || mySeat() == 3;
    if ((mineA ? teamA : teamB) >= LinesToWin) result = board::kTeamWon;
    else if ((mineA ? teamB : teamA) >= LinesToWin) result = board::kTeamLost;
  } else {
    for (int s = 1; s <= Seats.seats; ++s) {
      if (Lines[s] >= LinesToWin) result = s == mySeat() ? board::kHumanWon : board::kHumanLost;
    }
  }
  // A line decides the game also after a leave: the move was made before its sender knew.
  if (result != board::kGameRunning) {
    Result = result;
    return;
  }
  if (!decided()) Current = board::nextSeat(Current, Seats.seats);
}

// A received move leaves the mover to draw on its own device. Every device holds the same board,
// so each judges the threshold of that draw itself; a draw that failed for want of an admissible
// number shows as an empty slot in the hand the mover sends right after that move, which ends the
// game here once that very move is the last one applied.
void TableRules::endIfMoverCannotDraw() {
  if (decided()) return;
  if (board::humanDrawEnds(Board, ThresholdCards) ||
      (OutOfCardsSeat != 0 && OutOfCardsSeat == LastMoverSeat && OutOfCardsMove == MovesApplied)) {
    Result = board::kNoMoreCards;
  }
}

// [SECTION] Received texts

TableRules::Effects TableRules::received(const std::string& sender, const std::string& text) {
  if (!Started) {
    receivedBeforeStart(sender, text);
    return {};
  }
  if (text.size() > kMaxMessageBytes) return noted("refused a message too long");
  const int senderSeat = Gone.count(sender) ? 0 : seatOfUser(sender);
  if (senderSeat == 0 || senderSeat == mySeat()) return noted("refused a message from a user not at this table");
  Effects e;
  // A paused session sends nothing: a text from a paused user says it is back, also when this
  // device was away as it resumed and missed the notice.
  if (Paused.erase(sender)) e.merge(resends(true));
  std::string relayed;
  if (readRelay(text, relayed)) {
    e.merge(receivedMove(senderSeat, relayed, true));
    return e;
  }
  const Message m = decodeMessage(text);
  switch (m.kind) {
    case MessageKind::ChatLine:
      e.merge(receivedChat(senderSeat, m.line));
      break;
    case MessageKind::CardInfo:
      e.merge(m.numbersMark ? receivedMark(senderSeat) : receivedHand(senderSeat, text));
      break;
    case MessageKind::PlayerMove:
      e.merge(receivedMove(senderSeat, text, false));
      break;
  }
  return e;
}

TableRules::Effects TableRules::receivedChat(int senderSeat, const std::string& line) {
  Effects e;
  // A line speaks in its sender's own name only (as shown here, or as its seat data gave it),
  // is shown under the name this table shows for that seat, and stays one line of the log.
  const std::string shown = Seats.shownNames[senderSeat] + " : ";
  const std::string given = Seats.givenNames[senderSeat] + " : ";
  std::string text;
  if (startsWith(line, shown)) {
    text = line.substr(shown.size());
  } else if (startsWith(line, given)) {
    text = line.substr(given.size());
  } else {
    return noted("refused a chat line not in its sender's name");
  }
  e.chat.push_back(Seats.shownNames[senderSeat] + " : " + oneLine(text));
  return e;
}

TableRules::Effects TableRules::receivedMark(int senderSeat) {
  // A device says it numbers its moves on joining, when play starts and when it is back from a
  // loss: it may have missed the last moves. The first sight of a seat's mark is answered, so two
  // devices that started in either order both learn of each other.
  const bool first = !NumbersMoves[senderSeat];
  NumbersMoves[senderSeat] = true;
  return resends(first);
}

TableRules::Effects TableRules::receivedHand(int senderSeat, const std::string& text) {
  Effects e;
  const Message m = decodeMessage(text);
  // A hand names its own seat only, fits the table's seats and hand size, and could be held.
  if (m.seat != senderSeat || m.seat < 1 || m.seat > Seats.seats || !m.cardsValid ||
      static_cast<int>(m.cards.size()) > Seats.handSize || !couldBeDealt(m.cards)) {
    return noted("refused a hand message");
  }
  for (std::size_t k = 0; k < m.cards.size() && k + 1 < board::kHandSlots; ++k) Hands[m.seat][k + 1] = m.cards[k];
  // During play a hand is full except after a draw that failed: the hand right after the seat's
  // own move says so. An empty slot in any other hand of the seat says nothing.
  const bool afterOwnMove = HandAwaited[m.seat];
  HandAwaited[m.seat] = false;
  if (afterOwnMove && !decided() && cardsHeld(m.cards) < Seats.handSize) {
    OutOfCardsSeat = m.seat;
    OutOfCardsMove = LatestMoveOf[m.seat];
    endIfMoverCannotDraw();
  }
  return e;
}

TableRules::Effects TableRules::receivedMove(int senderSeat, const std::string& text, bool relayed) {
  Effects e;
  const Message d = decodeMessage(text);
  if (d.kind != MessageKind::PlayerMove) return e;
  Move m;
  m.seat = d.seat;
  m.cell = d.cell;
  m.type = d.type;
  m.number = d.number;
  m.text = text;
  m.carriesHand = readMoveHand(text, m.card, m.before);
  // A seat speaks for itself; only the move of a seat that has gone may come from another seat,
  // numbered, for a device that missed it.
  // A relay may come before this device learns that the seat has gone (its own live-room read
  // after a recovery, say): it waits for that, bounded.
  if (relayed && m.number > 0 && m.seat >= 1 && m.seat <= Seats.seats && m.seat != senderSeat && !isGone(m.seat) &&
      m.number > MovesApplied && PendingRelays.size() < kMaxFollowing) {
    PendingRelays.push_back(text);
    return noted(format("kept a relayed move of seat %d until it has gone (number %d)", m.seat, m.number));
  }
  if (relayed ? (m.number <= 0 || !isGone(m.seat)) : m.seat != senderSeat) {
    return refusedMove(m);
  }
  if (m.seat < 1 || m.seat > Seats.seats || decided()) {
    return refusedMove(m);
  }
  if (m.number > 0 && m.number <= MovesApplied) {
    return noted(format("refused a move already applied (number %d)", m.number));
  }
  if (m.number > MovesApplied + 1) {
    // Every move passes the turn by one seat, so a sound move ahead of this board is less than a
    // round ahead and made by the seat whose turn its number gives. A number may be kept more than
    // once (a text that fails its check when applied must not shut out the sound one behind it),
    // but the same text only once.
    bool kept = false;
    for (const Move& f : Following) kept = kept || f.text == m.text;
    const bool fits = m.number - MovesApplied <= Seats.seats && (m.number - 1) % Seats.seats + 1 == m.seat && !kept &&
                      Following.size() < kMaxFollowing;
    if (!fits) return noted(format("refused a move far ahead of the game (number %d)", m.number));
    // A move that carries its hand is judged when it is applied, on the board it was made on.
    if (!m.carriesHand && !handAllows(m)) return refusedForHand(m);
    Following.push_back(m);
    noteMove(m);
    return noted(format("kept move number %d until the ones before it arrive", m.number));
  }
  if (!fitsNow(m)) return refusedMove(m);
  if (!handAllows(m)) return refusedForHand(m);
  noteMove(m);
  return apply(m, false);
}

TableRules::Effects TableRules::refusedMove(const Move& m) {
  return noted(format("refused a move message (seat %d, cell %d, type %d)", m.seat, m.cell, m.type));
}

TableRules::Effects TableRules::refusedForHand(const Move& m) {
  return noted(format("refused a move whose card is not in the mover's hand (seat %d, cell %d, type %d)", m.seat,
                      m.cell, m.type));
}

bool TableRules::fitsNow(const Move& m) const {
  const bool cellFits = m.type == kMoveDiscard ? m.cell == 0 : board::isOnBoard(m.cell);
  const bool typeFits = m.type >= kMovePlace && m.type <= kMoveDiscard;
  // Only the seat whose turn it is may move, and only while the game runs.
  return !decided() && m.seat == Current && typeFits && cellFits;
}

// The card a received move needs was in the mover's hand. A move that carries the hand it came
// from is judged from its own text and the mover's earlier moves, which every device applying it
// holds, so every device judges it alike: the hand could be held, it holds the card played, the
// card fits the move, and it is the hand before the mover's previous move with the card played
// then replaced by one drawn card. Once a seat's move carried its hand, every later one must.
bool TableRules::handAllows(const Move& m) const {
  const int s = m.seat;
  if (!m.carriesHand) {
    if (CarriesHands[s]) return false;
    if (m.type != kMovePlace && m.type != kMoveRemove) return true;
    if (!board::isOnBoard(m.cell)) return true;
    // Before its first move a seat has announced no dealt hand; a hand lost after its previous
    // move leaves nothing to hold the move against (a device that reads no move numbers never
    // sends it again, so refusing here would part this board from the others).
    if (LatestMoveOf[s] == 0 || HandAwaited[s]) return true;
    const int card = Board.Tag[m.cell];
    for (int k = 1; k <= Seats.handSize; ++k) {
      const int held = Hands[s][k];
      if (m.type == kMovePlace && ((card != 0 && held == card) || board::isPlacingWild(held))) return true;
      if (m.type == kMoveRemove && board::isRemovingWild(held)) return true;
    }
    return false;
  }
  if (static_cast<int>(m.before.size()) != Seats.handSize || !couldBeDealt(m.before)) return false;
  if (std::find(m.before.begin(), m.before.end(), m.card) == m.before.end()) return false;
  switch (m.type) {
    case kMovePlace:
      if (!board::isPlacingWild(m.card) && (board::isWildCard(m.card) || !board::isOnBoard(m.cell) ||
                                            Board.Tag[m.cell] != m.card)) {
        return false;
      }
      break;
    case kMoveRemove:
      if (!board::isRemovingWild(m.card)) return false;
      break;
    case kMoveDiscard:
      if (!board::isDeadCard(Board, m.card)) return false;
      break;
    default:
      return false;
  }
  if (!CarriesHands[s] || LastPlayed[s] == 0) return true;
  std::vector<int> rest = LastBefore[s];
  auto played = std::find(rest.begin(), rest.end(), LastPlayed[s]);
  if (played == rest.end()) return false;
  rest.erase(played);
  std::vector<int> now = m.before;
  for (int c : rest) {
    auto at = std::find(now.begin(), now.end(), c);
    if (at == now.end()) return false;
    now.erase(at);
  }
  return now.size() == 1;
}

void TableRules::noteMove(const Move& m) {
  const int s = m.seat;
  LatestMoveOf[s] = m.number > 0 ? m.number : MovesApplied + 1;
  HandAwaited[s] = true;
  if (m.number > 0) NumbersMoves[s] = true;
  // A seat that moves again drew after its earlier move.
  if (OutOfCardsSeat == s) OutOfCardsSeat = OutOfCardsMove = 0;
}

TableRules::Effects TableRules::apply(const Move& m, bool own) {
  Effects e;
  Applied applied;
  if (!applyToBoard(m, applied)) {
    return noted(format("refused a move that does not fit the board (seat %d, cell %d, type %d)", m.seat, m.cell,
                        m.type));
  }
  applied.own = own;
  // The mover's draw after it failed: the game ends here, at this very move, on every device.
  if (m.carriesHand && readDrawFailed(m.text) && !decided()) Result = board::kNoMoreCards;
  Move stored = m;
  stored.number = MovesApplied;
  History.push_back(stored);
  // A late move may change which gone seat stopped playing first.
  if (Result == kResultSeatLeft) setLeaveResult();
  if (m.carriesHand) {
    CarriesHands[m.seat] = true;
    LastBefore[m.seat] = m.before;
    LastPlayed[m.seat] = m.card;
  }
  e.applied.push_back(applied);
  // A move of a seat that has gone, applied here only now (kept, or relayed): another device may
  // lack it too, and its mover cannot send it again.
  if (isGone(m.seat) && m.number == stored.number) e.send.push_back(encodeRelay(mySeat(), m.text));
  e.merge(applyFollowing());
  return e;
}

TableRules::Effects TableRules::applyFollowing() {
  Effects e;
  // The texts kept for the next number, in the order they came: the first that fits is applied
  // (it applies any that follow it in turn), the others go.
  std::vector<Move> candidates;
  for (auto it = Following.begin(); it != Following.end();) {
    if (it->number == MovesApplied + 1) {
      candidates.push_back(*it);
      it = Following.erase(it);
    } else {
      ++it;
    }
  }
  for (const Move& next : candidates) {
    // Checked when it came; its sender may have gone since, as on a device that got the moves in
    // order and applied it at once.
    if (!fitsNow(next) || (next.carriesHand && !handAllows(next))) {
      e.merge(next.carriesHand ? refusedForHand(next) : noted("refused a kept move that no longer fits"));
      continue;
    }
    e.merge(apply(next, false));
    break;
  }
  return e;
}

// [SECTION] Users paused, resumed and gone

TableRules::Effects TableRules::userPaused(const std::string& user) {
  // A seat that has left is waited on no more, whoever signs in under its name.
  if (Gone.count(user) || user.empty()) return {};
  Paused.insert(user);
  return {};
}

TableRules::Effects TableRules::userResumed(const std::string& user) {
  Paused.erase(user);
  if (!Started) return {};
  // With this device's mark: the resumed device may have missed that this one is still here
  // (it learns so from any text of its).
  return resends(true);
}

TableRules::Effects TableRules::userGone(const std::string& user) {
  if (!Started) {
    userLeftBeforeStart(user);
    return {};
  }
  const int seat = seatOfUser(user);
  if (seat == 0 || seat == mySeat() || !Gone.insert(user).second) return {};
  Paused.erase(user);
  // A game already decided keeps its result.
  if (!decided()) setLeaveResult();
  Effects e = resends(false);
  std::vector<std::string> pending;
  pending.swap(PendingRelays);
  for (const std::string& text : pending) {
    if (decodeMessage(text).seat == seat) {
      e.merge(receivedMove(0, text, true));
    } else {
      PendingRelays.push_back(text);
    }
  }
  return e;
}

TableRules::Effects TableRules::liveRoom(const std::vector<std::string>& users) {
  Effects e;
  if (!Started) return e;
  for (int s = 1; s <= Seats.seats; ++s) {
    const std::string& user = Seats.users[s];
    if (s == mySeat() || user.empty() || Gone.count(user)) continue;
    if (std::find(users.begin(), users.end(), user) == users.end()) e.merge(userGone(user));
  }
  return e;
}

TableRules::Effects TableRules::recovered() {
  Effects e;
  if (!Started) return e;
  // A seat may have left while this device was away: its notification went nowhere.
  e.readLiveRoom = true;
  e.merge(resends(true));
  return e;
}

// The leave names the gone seat that stopped playing first: the one whose last move here is the
// earliest (a seat that never moved first of all), the lower seat on a tie. Every device holds
// the same moves and, in the end, the same gone seats, whatever order it learnt of them in.
void TableRules::setLeaveResult() {
  int best = 0, bestLast = 0;
  for (int s = 1; s <= Seats.seats; ++s) {
    if (!isGone(s)) continue;
    int last = 0;
    for (const Move& h : History) {
      if (h.seat == s) last = h.number;
    }
    if (best == 0 || last < bestLast) best = s, bestLast = last;
  }
  if (best == 0) return;
  Result = kResultSeatLeft;
  NamedSeat = best;
}

// [SECTION] Re-sends

int TableRules::seatNotNumbering() const {
  for (int s = 1; s <= Seats.seats; ++s) {
    if (s != mySeat() && !isGone(s) && !NumbersMoves[s]) return s;
  }
  return 0;
}

// After a loss of this device or of a peer, a move made just before it may not have reached every
// device; receivers that have it already refuse the copy by its number. A device that reads no
// move numbers would apply the copy a second time, so the own move goes again only to a table
// whose every other seat has shown that it numbers its moves. A seat that has gone cannot send
// its last move again: every device that holds it relays it (less than a round back), as a mark
// older readers ignore.
TableRules::Effects TableRules::resends(bool withMark) {
  Effects e;
  if (withMark) e.send.push_back(numbersMark());
  const int silent = seatNotNumbering();
  if (!LastOwnMove.empty() && silent != 0) {
    e.notes.push_back(format("last move not sent again, seat %d has not shown that it numbers its moves", silent));
  }
  if (!LastOwnMove.empty() && silent == 0) {
    e.send.push_back(LastOwnMove);
    e.send.push_back(encodeCardInfo(mySeat(), ownHand()));
  }
  for (int s = 1; s <= Seats.seats; ++s) {
    if (!isGone(s)) continue;
    for (auto it = History.rbegin(); it != History.rend() && it->number > MovesApplied - Seats.seats; ++it) {
      if (it->seat != s) continue;
      if (decodeMessage(it->text).number == it->number) e.send.push_back(encodeRelay(mySeat(), it->text));
      break;
    }
  }
  return e;
}

}  // namespace online
