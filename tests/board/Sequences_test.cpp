// Line detection through the cell just played, with the row, column and diagonal rules, the
// window rule for long runs, corners and earlier lines, and the results per player count.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "board/BoardRules.h"
#include "board/Sequences.h"

namespace board {
namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kYellow{245, 245, 0};

class LineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int tags[kCellSlots] = {};
    bool stars[kCellSlots] = {};
    for (int corner : {1, 10, 91, 100}) stars[corner] = true;
    board.setUp(tags, stars);
  }
  void own(std::initializer_list<int> cells, Rgb colour = kRed) {
    for (int n : cells) ASSERT_TRUE(board.place(n, colour)) << n;
  }
  // Plays `cell` for `colour` and scores it as the game does.
  Line play(int cell, Rgb colour = kRed) {
    EXPECT_TRUE(board.place(cell, colour));
    Line line = findLine(board, cell);
    markLine(board, line, colour);
    return line;
  }
  std::vector<int> cellsOf(const Line& line) { return {line.cells.begin(), line.cells.end()}; }
  std::vector<int> marked() {
    std::vector<int> cells;
    for (int n = 1; n <= kBoardCells; ++n) {
      if (board.InLine[n]) cells.push_back(n);
    }
    return cells;
  }
  BoardState board;
};

struct LineCase {
  const char* name;
  std::vector<int> before;  // the mover's chips already on the board
  int played;
  LineKind kind;             // None: no line
  std::vector<int> line;     // in marking order
};
// The case's name, not its bytes, in gtest's listing and failure messages.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class LineTable : public LineTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTable, FindsTheLineThroughThePlayedCell) {
  const LineCase& c = GetParam();
  for (int n : c.before) ASSERT_TRUE(board.place(n, kRed)) << n;
  Line line = play(c.played);
  EXPECT_EQ(line.kind, c.kind);
  if (c.kind == LineKind::None) {
    EXPECT_TRUE(marked().empty());
  } else {
    EXPECT_EQ(cellsOf(line), c.line);
    std::vector<int> sorted = c.line;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(marked(), sorted);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineTable,
    ::testing::Values(
        // Rows: played inside, at the lower end and at the upper end.
        LineCase{"RowMiddle", {43, 44, 46, 47}, 45, LineKind::Row, {45, 44, 43, 46, 47}},
        LineCase{"RowLowerEnd", {44, 45, 46, 47}, 43, LineKind::Row, {43, 44, 45, 46, 47}},
        LineCase{"RowUpperEnd", {43, 44, 45, 46}, 47, LineKind::Row, {47, 46, 45, 44, 43}},
        // Columns.
        LineCase{"ColumnMiddle", {14, 24, 44, 54}, 34, LineKind::Column, {34, 24, 14, 44, 54}},
        LineCase{"ColumnLowerEnd", {24, 34, 44, 54}, 14, LineKind::Column, {14, 24, 34, 44, 54}},
        LineCase{"ColumnUpperEnd", {14, 24, 34, 44}, 54, LineKind::Column, {54, 44, 34, 24, 14}},
        // Step-9 diagonal (down-right / up-left).
        LineCase{"NineMiddle", {28, 37, 55, 64}, 46, LineKind::DiagonalNine, {46, 37, 28, 55, 64}},
        LineCase{"NineLowerEnd", {37, 46, 55, 64}, 28, LineKind::DiagonalNine, {28, 37, 46, 55, 64}},
        LineCase{"NineUpperEnd", {28, 37, 46, 55}, 64, LineKind::DiagonalNine, {64, 55, 46, 37, 28}},
        // Step-11 diagonal (down-left / up-right).
        LineCase{"ElevenMiddle", {23, 34, 56, 67}, 45, LineKind::DiagonalEleven, {45, 34, 23, 56, 67}},
        LineCase{"ElevenLowerEnd", {34, 45, 56, 67}, 23, LineKind::DiagonalEleven, {23, 34, 45, 56, 67}},
        LineCase{"ElevenUpperEnd", {23, 34, 45, 56}, 67, LineKind::DiagonalEleven, {67, 56, 45, 34, 23}},
        // Through corners, which count for every colour.
        LineCase{"RowThroughCorner1", {2, 3, 4}, 5, LineKind::Row, {5, 4, 3, 2, 1}},
        LineCase{"RowThroughCorner100", {96, 97, 98}, 99, LineKind::Row, {99, 98, 97, 96, 100}},
        LineCase{"ColumnThroughCorner91", {61, 71, 81}, 51, LineKind::Column, {51, 61, 71, 81, 91}},
        LineCase{"DiagonalThroughCorner1", {12, 23, 34}, 45, LineKind::DiagonalEleven, {45, 34, 23, 12, 1}},
        LineCase{"DiagonalThroughCorner10", {19, 28, 37}, 46, LineKind::DiagonalNine, {46, 37, 28, 19, 10}},
        LineCase{"DiagonalThroughCorner91", {82, 73, 64}, 55, LineKind::DiagonalNine, {55, 64, 73, 82, 91}},
        // Longer runs: the played cell and up to four behind it, then cells ahead.
        LineCase{"SixPlayedAtRightEnd", {41, 42, 43, 44, 45}, 46, LineKind::Row, {46, 45, 44, 43, 42}},
        LineCase{"SixPlayedAtLeftEnd", {42, 43, 44, 45, 46}, 41, LineKind::Row, {41, 42, 43, 44, 45}},
        LineCase{"SevenPlayedFourth", {41, 42, 43, 45, 46, 47}, 44, LineKind::Row, {44, 43, 42, 41, 45}},
        // Runs that would wrap across an edge or run into the next row or column.
        LineCase{"RowAcrossRowBoundary", {18, 19, 21, 22}, 20, LineKind::None, {}},
        LineCase{"NineFromColumnOne", {30, 39, 48, 57}, 21, LineKind::None, {}},
        LineCase{"ElevenFromColumnTen", {41, 52, 63, 74}, 30, LineKind::None, {}},
        LineCase{"FourOnly", {43, 44, 45}, 46, LineKind::None, {}}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

TEST_F(LineTest, CornerTakesTheMoverAndJoinsNoSecondLine) {
  own({2, 3, 4});
  ASSERT_TRUE(play(5).found());
  EXPECT_TRUE(board.InLine[1]);
  EXPECT_EQ(board.Owner[1], kRed);
  // A column up from the corner would need cell 1 again: no line, not even for the same colour.
  own({11, 21, 31});
  EXPECT_FALSE(play(41).found());
}

TEST_F(LineTest, CornerCountsForEveryColour) {
  own({2, 3, 4}, kGreen);
  EXPECT_EQ(play(5, kGreen).kind, LineKind::Row);
  EXPECT_EQ(board.Owner[1], kGreen);
}

TEST_F(LineTest, RowAndColumnAtOnceScoresTheRowOnly) {
  own({43, 44, 46, 47, 25, 35, 55, 65});
  Line line = play(45);
  EXPECT_EQ(line.kind, LineKind::Row);
  EXPECT_EQ(marked(), (std::vector<int>{43, 44, 45, 46, 47}));
  // The played cell is in the row now, so the column through it stays open: its other four
  // chips are unmarked and no later move can use cell 45 again.
  for (int n : {25, 35, 55, 65}) EXPECT_FALSE(board.InLine[n]) << n;
}

TEST_F(LineTest, ColumnAndDiagonalAtOnceScoresTheColumn) {
  own({14, 24, 44, 54, 12, 23, 45, 56});
  EXPECT_EQ(play(34).kind, LineKind::Column);
  for (int n : {12, 23, 45, 56}) EXPECT_FALSE(board.InLine[n]) << n;
}

TEST_F(LineTest, ChipInAnEarlierLineBreaksARun) {
  own({41, 42, 43, 44});
  ASSERT_EQ(play(45).kind, LineKind::Row);
  // Column through 43 (in the row line): 13, 23, 33, 53 with 43 used already.
  own({13, 23, 33});
  EXPECT_FALSE(play(53).found());
}

TEST_F(LineTest, TwoLinesMayMeetWithoutSharingACell) {
  // A second row line beside the first: six in a row, the leftover cell starts the next line.
  own({41, 42, 43, 44, 45});
  ASSERT_EQ(play(46).kind, LineKind::Row);  // 46, 45, 44, 43, 42
  EXPECT_FALSE(board.InLine[41]);
  own({31, 21, 11});
  EXPECT_EQ(play(51).kind, LineKind::Column);  // 51 41 31 21 11: 41 was left over
}

TEST_F(LineTest, OtherColoursBreakARun) {
  own({43, 44, 46});
  own({47}, kGreen);
  EXPECT_FALSE(play(45).found());
}

TEST_F(LineTest, PartnersShareTheColour) {
  // With four players seats 1 and 3 both play red: their chips make one line.
  own({43, 44}, kRed);
  own({46, 47}, kRed);
  EXPECT_EQ(play(45, kRed).kind, LineKind::Row);
}

TEST(LineGeometry, CellsRowsAndColumns) {
  EXPECT_EQ(rowOf(1), 1);
  EXPECT_EQ(columnOf(1), 1);
  EXPECT_EQ(rowOf(57), 6);
  EXPECT_EQ(columnOf(57), 7);
  EXPECT_EQ(rowOf(100), 10);
  EXPECT_EQ(columnOf(100), 10);
  EXPECT_TRUE(isCornerCell(91));
  EXPECT_FALSE(isCornerCell(11));
}

// Results by player count: the lines each seat (or team) has made.
struct ResultCase {
  const char* name;
  int players;
  std::vector<int> lines;  // seats 1..players
  int result;
};
void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }

class ResultTable : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultTable, DecidesByTheLinesNeeded) {
  const ResultCase& c = GetParam();
  SeatTable seats = makeSeats(c.players, 7, "me");
  int lines[kSeatSlots] = {};
  for (size_t i = 0; i < c.lines.size(); ++i) lines[i + 1] = c.lines[i];
  EXPECT_EQ(resultFor(lines, seats.NoOfPlayers, seats.LinesToWin, 1), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResultTable,
    ::testing::Values(ResultCase{"TwoOneLineGoesOn", 2, {1, 1}, kGameRunning},
                      ResultCase{"TwoHumanTwoLines", 2, {2, 1}, kHumanWon},
                      ResultCase{"TwoComputerTwoLines", 2, {1, 2}, kHumanLost},
                      ResultCase{"ThreeHumanOneLine", 3, {1, 0, 0}, kHumanWon},
                      ResultCase{"ThreeSecondComputerOneLine", 3, {0, 0, 1}, kHumanLost},
                      ResultCase{"ThreeNoLine", 3, {0, 0, 0}, kGameRunning},
                      ResultCase{"FourPartnersSum", 4, {1, 0, 1, 0}, kTeamWon},
                      ResultCase{"FourOpponentsSum", 4, {0, 1, 1, 1}, kTeamLost},
                      ResultCase{"FourOneEach", 4, {1, 1, 0, 0}, kGameRunning},
                      ResultCase{"FourSeatThreeAloneTwice", 4, {0, 1, 2, 0}, kTeamWon}),
    [](const ::testing::TestParamInfo<ResultCase>& p) { return std::string(p.param.name); });

TEST(Seats, TablesPerPlayerCount) {
  SeatTable two = makeSeats(2, 7, "Ann");
  EXPECT_EQ(two.LinesToWin, 2);
  EXPECT_EQ(two.PlayerName[1], "Ann");
  EXPECT_EQ(two.PlayerName[2], "Computer 1");
  EXPECT_EQ(two.PlayerColor[2], kGreen);
  SeatTable three = makeSeats(3, 6, "Ann");
  EXPECT_EQ(three.LinesToWin, 1);
  EXPECT_EQ(three.PlayerColor[3], kYellow);
  EXPECT_EQ(three.ChipImage[3], "Card_Complete_3.png");
  SeatTable four = makeSeats(4, 6, "Ann");
  EXPECT_EQ(four.LinesToWin, 2);
  EXPECT_EQ(four.PlayerColor[3], kRed);
  EXPECT_EQ(four.ChipImage[3], "Card_Complete_1.png");
  EXPECT_EQ(four.PlayerName[4], "Computer 3");
}

TEST(Seats, TurnsNeverReachASeatThatDoesNotExist) {
  for (int total : {-1, 0, 1, 5, 9}) {
    SeatTable seats = makeSeats(total, 7, "me");
    EXPECT_GE(seats.NoOfPlayers, 2);
    EXPECT_LE(seats.NoOfPlayers, 4);
    int seat = 1;
    for (int i = 0; i < 12; ++i) {
      seat = nextSeat(seat, seats.NoOfPlayers);
      EXPECT_FALSE(seats.PlayerName[seat].empty() && seat != 1) << total << " " << seat;
      EXPECT_LE(seat, seats.NoOfPlayers);
    }
  }
  EXPECT_EQ(nextSeat(2, 2), 1);
  EXPECT_EQ(nextSeat(3, 4), 4);
  EXPECT_EQ(makeSeats(2, 0, "me").NoOfCards, kMinHandSize);
  EXPECT_EQ(makeSeats(2, 40, "me").NoOfCards, kMaxHandSize);
}

}  // namespace
}  // namespace board
