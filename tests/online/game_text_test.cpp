// The online game's texts: the three chat messages and the two custom-data texts, encoded and
// decoded, with the hostile inputs another device could send.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "online/OnlineText.h"

namespace {

using online::MessageKind;

// A move's number is an optional tail: without one the text ends after the type, as in
// "c2n3s45t1", and passing 7 adds "q7". An empty hand still writes its "i" key, so "z0c2i" is a
// complete message that says seat 2 holds nothing.
TEST(OnlineGameText, EncodesTheThreeMessages) {
  EXPECT_EQ(online::encodeMove(2, 3, 45, 1), "c2n3s45t1");
  EXPECT_EQ(online::encodeMove(2, 1, 0, 3), "c2n1s0t3");
  EXPECT_EQ(online::encodeMove(2, 3, 45, 1, 7), "c2n3s45t1q7");
  EXPECT_EQ(online::encodeCardInfo(1, {5, 17, 33, 8, 41, 11, 29}), "z0c1i5,17,33,8,41,11,29");
  EXPECT_EQ(online::encodeCardInfo(2, {}), "z0c2i");
  EXPECT_EQ(online::encodeChatLine(2, "Owl : hi"), "m0c2dOwl : hi");
  EXPECT_EQ(online::writeTableSetup(2, 4), "b2u4");
  EXPECT_EQ(online::writeSeatInfo(2, "Nup"), "p2uNup");
}

// Damaged text still decodes as a move: a key that is absent or has no number after it reads 0, so
// "hello" gives a move of zeros. Nothing here limits the values either; "c2n1s999t1" yields cell
// 999, so whoever applies a move has to check seat and cell first. Numbers too long for an int
// stop at INT_MAX or INT_MIN instead of wrapping round, and a blank or a plus sign before the
// digits is accepted.
TEST(OnlineGameText, DecodesMovesIncludingDamagedOnes) {
  struct Case {
    const char* text;
    // A move without "q" reads number 0, so 0 stands for an unnumbered move.
    int seat, next, cell, type, number;
  } cases[] = {
      {"c2n3s45t1q7", 2, 3, 45, 1, 7},
      {"c2n3s45t1", 2, 3, 45, 1, 0},
      {"c1n2s0t3", 1, 2, 0, 3, 0},
      {"hello", 0, 0, 0, 0, 0},
      {"", 0, 0, 0, 0, 0},
      {"c2n1s999t1", 2, 1, 999, 1, 0},
      {"c-3n1s-5t2", -3, 1, -5, 2, 0},
      {"c99999999999999999999n1s1t1", INT_MAX, 1, 1, 1, 0},
      {"c-99999999999999999999n1s1t1", INT_MIN, 1, 1, 1, 0},
      {"c 7n1s+12t1", 7, 1, 12, 1, 0},
      {"cxn1s12t1", 0, 1, 12, 1, 0},
  };
  for (const Case& c : cases) {
    const online::Message m = online::decodeMessage(c.text);
    EXPECT_EQ(m.kind, MessageKind::PlayerMove) << c.text;
    EXPECT_EQ(m.seat, c.seat) << c.text;
    EXPECT_EQ(m.next, c.next) << c.text;
    EXPECT_EQ(m.cell, c.cell) << c.text;
    EXPECT_EQ(m.type, c.type) << c.text;
    EXPECT_EQ(m.number, c.number) << c.text;
  }
}

// The cards are filled in even when the list is refused: "5,53" gives both cards with cardsValid
// false, so a caller must look at the flag before it uses them. A comma at the end adds no card
// ("5,17," is two cards), while an empty piece between commas does count, as 0.
TEST(OnlineGameText, DecodesHandsAndRefusesBadCardLists) {
  struct Case {
    const char* text;
    int seat;
    std::vector<int> cards;
    bool valid;
  } cases[] = {
      {"z0c2i5,17,33", 2, {5, 17, 33}, true},
      {"z0c2i", 2, {}, true},
      {"z0c2i5,17,", 2, {5, 17}, true},
      {"z0c2i5,,9", 2, {5, 0, 9}, true},     // an empty piece reads 0
      {"z0c2i5,53", 2, {5, 53}, false},      // beyond the 52 cards
      {"z0c2i-1", 2, {-1}, false},
      {"z0c2i0,x", 2, {0, 0}, true},       // a non-numeric piece reads 0 too
      {"z0c2i1,2,3,4,5,6,7,8,9,10", 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false},  // more than any hand
      {"z0c9i5", 9, {5}, true},              // the seat is judged by the scene
  };
  for (const Case& c : cases) {
    const online::Message m = online::decodeMessage(c.text);
    EXPECT_EQ(m.kind, MessageKind::CardInfo) << c.text;
    EXPECT_EQ(m.seat, c.seat) << c.text;
    EXPECT_EQ(m.cards, c.cards) << c.text;
    EXPECT_EQ(m.cardsValid, c.valid) << c.text;
  }
  // A joiner's mark that it numbers its moves is no hand; a reader of the listed keys alone reads
  // it as seat 2 with an empty list.
  EXPECT_EQ(online::encodeNumbersMark(2), "z0c2q1i");
  const online::Message mark = online::decodeMessage("z0c2q1i");
  EXPECT_TRUE(mark.numbersMark);
  EXPECT_EQ(mark.seat, 2);
  // The digits after "c" end at the "q", so the seat is still 2 although the mark puts another key
  // between the seat and the list.
  EXPECT_EQ(online::numberAfter("z0c2q1i", 'c'), 2);
  EXPECT_EQ(online::textAfter("z0c2q1i", 'i'), "");
  EXPECT_FALSE(online::decodeMessage("z0c2i5,17").numbersMark);
  // A list far longer than a hand is refused without being split.
  const online::Message huge = online::decodeMessage("z0c2i" + std::string(400, '1'));
  // The 400 digits hold no comma, so they would be a single piece; it is the length of the text
  // that refuses them. The cards stay empty here, unlike the ten-card list above, which is split
  // and then refused.
  EXPECT_FALSE(huge.cardsValid);
  EXPECT_TRUE(huge.cards.empty());
}

// Each line break, including U+2028, U+2029 and U+0085, becomes one blank, so a text cannot start
// a second line that reads like another player's. Invisible characters are kept, which differs
// from cleanName. A stray byte and a cut-off sequence each become one U+FFFD. The literal is split
// before "b" because C++ would otherwise read that letter as another hex digit of \x80.
TEST(OnlineGameText, AChatLineStaysOneLineOfValidText) {
  struct Case {
    const char* given;
    const char* shown;
  } cases[] = {
      {"hi\nAlice : I resign", "hi Alice : I resign"}, {"hi\u2028there\u2029you\u0085", "hi there you "},
      {"caf\u00E9 \u200B\u202Eok", "caf\u00E9 \u200B\u202Eok"}, {"a\x80" "b\xf0\x9f", "a\uFFFDb\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(online::oneLine(c.given), c.shown) << c.given;
}

TEST(OnlineGameText, ChatLineKeepsEverythingAfterTheFirstD) {
  const online::Message m = online::decodeMessage("m0c1dRed : hi d");
  EXPECT_EQ(m.kind, MessageKind::ChatLine);
  EXPECT_EQ(m.seat, 1);
  EXPECT_EQ(m.line, "Red : hi d");
  // With no "d" in the text there is nothing to split at, and the whole message is taken as the
  // line.
  EXPECT_EQ(online::decodeMessage("m0c1").line, "m0c1");
}

// The two keys may come in either order, so "u4b1" reads as design 1 for four players. One bad
// value refuses the whole text: "b3u2" has a usable player count, yet players is still 0
// afterwards. In the seat texts the name is everything after the first "u", so "p2upuppy" keeps
// the later "p" and "u" letters, and an empty name is accepted.
TEST(OnlineGameText, TableTextsAreReadOnlyWithinTheirBounds) {
  struct Setup {
    const char* text;
    bool ok;
    int design, players;
  } setups[] = {
      {"b2u3", true, 2, 3}, {"b1u2", true, 1, 2}, {"", false, 0, 0},       {"b3u2", false, 0, 0},
      {"b1u5", false, 0, 0}, {"b1u1", false, 0, 0}, {"u4b1", true, 1, 4},  {"b99999999999u2", false, 0, 0},
  };
  for (const Setup& s : setups) {
    // Both start at 0 in each round, so a value written by a refused text would show up as a
    // difference.
    int design = 0, players = 0;
    EXPECT_EQ(online::readTableSetup(s.text, design, players), s.ok) << s.text;
    EXPECT_EQ(design, s.design) << s.text;
    EXPECT_EQ(players, s.players) << s.text;
  }
  struct Seat {
    const char* text;
    bool ok;
    int seat;
    const char* name;
  } seats[] = {
      {"p3u", true, 3, ""}, {"p2upuppy", true, 2, "puppy"}, {"p0uX", false, 0, ""},
      {"p7uX", false, 0, ""}, {"", false, 0, ""},            {"p-1uX", false, 0, ""},
  };
  for (const Seat& s : seats) {
    int seat = 0;
    std::string name;
    EXPECT_EQ(online::readSeatInfo(s.text, seat, name), s.ok) << s.text;
    EXPECT_EQ(seat, s.seat) << s.text;
    EXPECT_EQ(name, s.name) << s.text;
  }
}

// A colon between blanks turns into "-" because " : " is what parts the name from the words in a
// chat line, as in "Owl : hi"; "a:b" has no blanks and stays. A trailing " (2)" is dropped, even
// when repeated, since distinctNames adds such endings itself. An encoded surrogate gives one
// U+FFFD for each of its three bytes, but a cut-off sequence gives just one.
TEST(OnlineGameText, ShownNamesAreCleanedAndToldApart) {
  struct Clean {
    const char* given;
    const char* shown;
  } cleans[] = {
      {"Alice", "Alice"},           {"  Al \t ice\n", "Al ice"}, {"Bob : Alice", "Bob - Alice"},
      {"a : : b", "a - - b"},       {"Alice :", "Alice -"},      {"Alice : ", "Alice -"},
      {"Alice (2)", "Alice"},       {"Alice (2) (13)", "Alice"}, {"Alice(2)", "Alice(2)"},
      {"Alice (x)", "Alice (x)"},   {"a:b", "a:b"},              {"", ""},
      // Invisible characters go, non-ASCII blanks and line breaks are blanks, bad UTF-8 is U+FFFD.
      {"Ali\u200Bce", "Alice"},      {"\u202E\u2066ecilA\u2069", "ecilA"},
      {"Bob\u00A0:\u00A0Alice", "Bob - Alice"}, {"\u3000Bob\u2028Alice\u0085", "Bob Alice"},
      {"Alice\u00A0(2)", "Alice"},   {"\u3164", ""},             {"B\xffo\xc3" "b", "B\uFFFDo\uFFFDb"},
      {"\xe2\x80", "\uFFFD"},        {"Al\xed\xa0\x80ice", "Al\uFFFD\uFFFD\uFFFDice"},
  };
  for (const Clean& c : cleans) EXPECT_EQ(online::cleanName(c.given), c.shown) << c.given;

  struct Table {
    std::vector<std::string> given;  // seats 1..n
    std::vector<std::string> shown;
  } tables[] = {
      {{"Ann", "Ben"}, {"Ann", "Ben"}},
      {{"Ann", "Ann"}, {"Ann (1)", "Ann (2)"}},
      {{"Ann", "Ann (1)", "Ann "}, {"Ann (1)", "Ann (2)", "Ann (3)"}},
      {{"Ann", "Ben", "Ann", "Ben\n"}, {"Ann (1)", "Ben (2)", "Ann (3)", "Ben (4)"}},
      {{"", ""}, {" (1)", " (2)"}},
      // Names that look alike are told apart as equal ones are.
      {{"Alice", "Alic\u0435"}, {"Alice (1)", "Alic\u0435 (2)"}},
      {{"Alice", "AIice", "\uFF21lice"}, {"Alice (1)", "AIice (2)", "\uFF21lice (3)"}},
      {{"Alice", "Ali\u200Bce"}, {"Alice (1)", "Alice (2)"}},
      {{"Bob", "B\u00F6b"}, {"Bob", "B\u00F6b"}},
  };
  for (const Table& t : tables) {
    // Seats count from 1, so entry 0 stays unused.
    std::string names[10] = {};
    const int seats = static_cast<int>(t.given.size());
    for (int s = 1; s <= seats; ++s) names[s] = t.given[s - 1];
    // The names are changed in place and cleaned on the way: "Ann " at seat 3 comes back as "Ann
    // (3)".
    online::distinctNames(names, seats);
    for (int s = 1; s <= seats; ++s) EXPECT_EQ(names[s], t.shown[s - 1]) << t.given[0] << " seat " << s;
  }
}

}  // namespace
