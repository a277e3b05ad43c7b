#pragma once
// The rules of one online table as this device sees them: the board and its moves (own and
// received, numbered and applied once, in order), the queue of moves that came ahead of their
// turn, the seats' hands and the check of a received move against them, the re-sends after a
// loss, the paused and gone users and the table's outcome. No engine, clock or socket: it takes
// the events a device sees and answers what to send, what was applied and what to show. The
// online game scene is its adapter to the screen and the client; the simulation in the tests
// runs several of these against a model of the service. A plain value: the scene owns one and
// calls it on the main thread.
//
// Wire: every text it sends stays readable by a device that reads only the listed keys of the
// three game messages and by the previous version (see TableMarks.h).

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "board/CardDraws.h"
#include "board/Sequences.h"

namespace online {

class TableRules {
 public:
  // Yields card numbers 1..52 for the deal and the draws (the scene passes the engine's source).
  using CardSource = std::function<int()>;

  // A move applied to this board, in the order applied.
  struct Applied {
    int seat = 0;
    int cell = 0;
    int type = 0;
    int number = 0;
    board::Line line;  // the line it completed, if any
    bool own = false;
  };

  // What the adapter does after an event.
  struct Effects {
    std::vector<std::string> send;     // texts to send, in order
    std::vector<Applied> applied;      // moves applied, in order
    std::vector<std::string> chat;     // chat lines to append to the log
    bool handChanged = false;          // the own hand changed (a draw)
    bool readLiveRoom = false;         // ask the service for the table's users now
    std::vector<std::string> notes;    // why something was refused or kept, for the log
    void merge(Effects&& other);
  };

  struct Seating {
    int seats = 2;
    int mySeat = 1;
    int handSize = 7;
    std::string users[board::kSeatSlots];       // the multiplayer user name of each seat
    std::string shownNames[board::kSeatSlots];  // as the table shows them (cleaned, told apart)
    std::string givenNames[board::kSeatSlots];  // as the seats' data gave them
  };

  // [SECTION] Before play (the table fills)

  // A text from a user of this table before the board exists: a numbering mark is noted, moves
  // and hands are kept (bounded) for the start, anything else is refused.
  void receivedBeforeStart(const std::string& sender, const std::string& text);
  // A user left before play: its seat is free again, and nothing it said counts for a newcomer
  // under the same name.
  void userLeftBeforeStart(const std::string& user);

  // [SECTION] Play

  // Play starts: deals the own hand from `draw`, then applies what was kept since. `board` holds
  // the cards of the board design (corners occupied).
  Effects begin(const Seating& seating, const board::BoardState& board, const CardSource& draw);
  bool started() const { return Started; }

  // The cards run out once more than 96 minus this many cells are occupied (the corners
  // included); the hand size unless a test shortens the deck.
  void setThresholdHandSize(int cards) { ThresholdCards = cards; }

  // This seat's move with the card in hand slot `slot`: a place or a removal on `cell`, or the
  // discard of a dead card (cell 0). Refused (no effects) unless touch play is open and the move
  // is legal. `handShown` is the own hand as the screen holds it (slots 1..handSize; 0 keeps the
  // slot as it is). The replacement is drawn from `draw`.
  Effects ownMove(const std::vector<int>& handShown, int slot, int cell, int type, const CardSource& draw);
  // Touch play is open: this seat's turn, no result, nobody paused, connected.
  bool touchAllowed(bool connected) const;

  Effects received(const std::string& sender, const std::string& text);
  Effects userPaused(const std::string& user);
  Effects userResumed(const std::string& user);
  Effects userGone(const std::string& user);
  // The table's users as the service lists them (paused users included, gone ones not).
  Effects liveRoom(const std::vector<std::string>& users);
  // This device's own connection came back.
  Effects recovered();
  // The numbering mark this device sends when play starts.
  std::string numbersMark() const;

  // [SECTION] What the screen shows

  const board::BoardState& board() const { return Board; }
  int currentSeat() const { return Current; }
  int mySeat() const { return Seats.mySeat; }
  int seatCount() const { return Seats.seats; }
  int handSize() const { return Seats.handSize; }
  int linesToWin() const { return LinesToWin; }
  const int* seatLines() const { return Lines; }
  board::Rgb colourOf(int seat) const;
  // The own hand: slot 1..handSize, 0 for a slot left empty by a failed draw.
  int handCard(int slot) const;
  // The own hand, slots 1..handSize in order, as it is sent.
  std::vector<int> ownHand() const;
  const int (&handTable() const)[board::kSeatSlots][board::kHandSlots] { return Hands; }
  // GameResult for this device: 0, board::kHumanWon .. kNoMoreCards, or kResultSeatLeft.
  int gameResult() const { return Result; }
  // A line or the cards decided the game: nothing applies any more.
  bool decided() const { return Result != 0 && Result != kResultSeatLeft; }
  // The seat the leave result names (0: none).
  int namedSeat() const { return Result == kResultSeatLeft ? NamedSeat : 0; }
  // The outcome as every device at the table holds it (see TableChecksum.h).
  int tableOutcome() const;
  int movesApplied() const { return MovesApplied; }
  // Users this device waits for: paused and not gone.
  std::vector<std::string> waitingFor() const;
  bool isGone(int seat) const;
  int seatOfUser(const std::string& user) const;
  // The move applied as number n here (empty when none): the texts every device must agree on.
  const std::string& moveText(int number) const;

  static constexpr int kResultSeatLeft = 20;

 private:
  struct Move {
    int seat = 0, cell = 0, type = 0, number = 0;
    int card = 0;             // the played card, when the move carries it (0: not said)
    std::vector<int> before;  // the mover's hand before the move, when carried
    bool carriesHand = false;
    std::string text;  // as the mover sent it
  };

  Effects receivedMove(int senderSeat, const std::string& text, bool relayed);
  Effects receivedHand(int senderSeat, const std::string& text);
  Effects receivedChat(int senderSeat, const std::string& line);
  Effects receivedMark(int senderSeat);
  // Checks a move that is not ahead of the board: no result yet, the mover's turn, type and cell
  // in bounds (the hand is handAllows').
  bool fitsNow(const Move& m) const;
  bool handAllows(const Move& m) const;
  Effects apply(const Move& m, bool own);
  Effects applyFollowing();
  bool applyToBoard(const Move& m, Applied& out);
  void judgeLines(int cell, Applied& out);
  void endIfMoverCannotDraw();
  void noteMove(const Move& m);
  void setLeaveResult();
  // The replacement draw over every known hand; 0 when the cards have run out.
  int draw(const CardSource& source);
  // The own last move again (only to a table whose every other seat numbers its moves), the
  // last moves of gone seats for a device that missed them, and this seat's mark.
  Effects resends(bool withMark);
  // The first other seat (not gone) that has not shown that it numbers its moves; 0: none.
  int seatNotNumbering() const;
  Effects refusedMove(const Move& m);
  Effects refusedForHand(const Move& m);

  bool Started = false;
  Seating Seats;
  int LinesToWin = 2;
  int ThresholdCards = 7;
  board::BoardState Board;
  board::Rgb Colours[board::kSeatSlots];
  int Current = 1;
  int Lines[board::kSeatSlots] = {};
  int Result = 0;
  int NamedSeat = 0;
  int MovesApplied = 0;
  int LastMoverSeat = 0;
  std::vector<Move> History;  // index = number - 1
  int Hands[board::kSeatSlots][board::kHandSlots] = {};
  int EmptySlot = 0;
  bool OwnDrawFailed = false;
  std::string LastOwnMove;
  // Received moves that came ahead of one not yet received. Checked when they came (a round ahead
  // at most, by the seat whose turn their number gives, the hand unless they carry it) and again
  // when applied (the turn and bounds, and a carried hand), though their sender may have gone since.
  std::vector<Move> Following;
  // Relayed moves of seats not yet known to have gone here.
  std::vector<std::string> PendingRelays;
  std::set<std::string> Paused;
  std::set<std::string> Gone;
  // By seat: the number of its latest move taken here, whether its hand after that move is still
  // to come, whether it numbers its moves, and whether its moves carry the hand they came from
  // (once one did, every later one must).
  int LatestMoveOf[board::kSeatSlots] = {};
  bool HandAwaited[board::kSeatSlots] = {};
  bool NumbersMoves[board::kSeatSlots] = {};
  bool CarriesHands[board::kSeatSlots] = {};
  // The hand and card of the seat's latest move that carried them.
  std::vector<int> LastBefore[board::kSeatSlots];
  int LastPlayed[board::kSeatSlots] = {};
  int OutOfCardsSeat = 0;
  int OutOfCardsMove = 0;
  // Before play: users who said they number their moves, and moves and hands kept for the start.
  std::set<std::string> NumberingUsers;
  std::vector<std::pair<std::string, std::string>> Early;
};

}  // namespace online
