#pragma once
// The texts the online game exchanges with other players: the three game messages carried as room
// chat (ChatLine "m0c<seat>d<line>", CardInfo "z0c<seat>i<cards>", PlayerMove
// "c<seat>n<next>s<cell>t<type>") and the two table texts kept as custom data (TableSetup
// "b<design>u<players>" on the room, SeatInfo "p<seat>u<name>" on each user). Every one of them
// comes from another device, so decoding never trusts a number: it is read without overflow and
// range-checked by the caller before it indexes anything. Plain functions, no engine.

#include <string>
#include <vector>

namespace online {

// The client refuses a chat text above this many bytes; a longer received one is refused too.
constexpr std::size_t kMaxMessageBytes = 511;
// Cards one CardInfo may carry (a hand holds at most this many slots).
constexpr int kMaxListedCards = 9;

enum class MessageKind { ChatLine, CardInfo, PlayerMove };

enum MoveType : int { kMovePlace = 1, kMoveRemove = 2, kMoveDiscard = 3 };

// The leading decimal number of the text after the first `key` (the whole text when the key does
// not occur), read like atoi: leading blanks and one sign accepted, 0 without digits. Values
// beyond the int range are clamped instead of overflowing.
int numberAfter(const std::string& text, char key);
// Everything after the first `key`; the whole text when the key does not occur.
std::string textAfter(const std::string& text, char key);

struct Message {
  MessageKind kind = MessageKind::PlayerMove;
  int seat = 0;
  int next = 0;  // PlayerMove only
  int cell = 0;  // PlayerMove only
  int type = 0;  // PlayerMove only
  int number = 0;  // PlayerMove only: the move's place in the game (1, 2, ...), 0 when not given
  std::string line;        // ChatLine: the shown line
  std::vector<int> cards;  // CardInfo: the entries of the list, 0 for an empty or non-numeric entry
  bool cardsValid = true;  // CardInfo: every entry is 0..52 (0 an empty piece) and they are few enough
  bool numbersMark = false;  // CardInfo: the sender's mark that it numbers its moves (no hand)
};

// Decodes a received text by its first character ("m", "z", anything else a move).
Message decodeMessage(const std::string& text);

// A move may carry its place in the game after the key "q" ("c2n3s45t1q7"): a receiver that
// reads the listed keys only still reads the type, and one that knows the key applies each move
// once and in order, also when it is sent again after a lost connection.
std::string encodeMove(int seat, int next, int cell, int type, int number = 0);
std::string encodeCardInfo(int seat, const std::vector<int>& cards);
std::string encodeChatLine(int seat, const std::string& line);
// "z0c<seat>q1i": a device that numbers its moves says so on joining, before it has moved. A
// reader of the listed keys takes it for a hand of no cards (the seat is read up to the "q"), which
// changes nothing; this device reads it as the mark alone.
std::string encodeNumbersMark(int seat);

// A CardInfo list split as a reader of comma-terminated entries does: a trailing comma gives no
// last entry, two commas in a row an empty one (read as 0).
std::vector<int> splitCardList(const std::string& list);
// A card list as a hand or a move carries it, split: no longer than any hand could be and every
// entry a card number or 0; false (and `cards` unspecified) when it is not.
bool readCardList(const std::string& list, std::vector<int>& cards);
// The list as a hand or a move writes it: "5,0,7".
std::string joinCardList(const std::vector<int>& cards);

// A received chat line as one line of the log: control characters (line breaks included) become
// blanks, so a peer cannot start further log lines of its own.
std::string oneLine(const std::string& line);

// A display name as the table shows it: control characters become blanks, runs of blanks one,
// none at either end, no " : " and no " :" at the end (either would read as the end of the name
// in a chat line, whose name is followed by " : "; the colon becomes "-") and no
// trailing seat mark " (<digits>)" of the kind distinctNames adds.
std::string cleanName(const std::string& name);
// The shown names of seats 1..seats (names[0] unused): each cleaned, and a name that two seats
// share is followed by " (<seat>)", so no seat's shown name equals another's. Every device reads
// the same seat data, so every device shows the same names.
void distinctNames(std::string names[], int seats);

// TableSetup. read* is true only for design 1..2 and players 2..4. A table whose game has begun
// carries "g1" after the player count ("b1u3g1"): a reader of the two listed numbers stops at the
// "g" and reads the same design and count.
std::string writeTableSetup(int design, int players, bool begun = false);
bool readTableSetup(const std::string& text, int& design, int& players);
bool readTableBegun(const std::string& text);

// SeatInfo. read* is true only for a seat 1..4; the name is all of the text after the first "u".
std::string writeSeatInfo(int seat, const std::string& name);
bool readSeatInfo(const std::string& text, int& seat, std::string& name);

}  // namespace online
