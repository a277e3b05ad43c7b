#pragma once
// The board as the trace shows it: a 10 by 10 grid, one cell a column, each cell its card in a
// short form ("7C", "TH" for the ten of hearts, "JS", "**" on the corners), then the seat
// number of the chip on it ("." while free) and "*" when the cell is part of a completed line.
// Both game scenes (against the computer and online) print their board through these.
// Card names come from the board layout resource, read once through the engine's files.

#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "board/CardDraws.h"
#include "board/Sequences.h"

namespace runner {

// "7C" for "Club_7"; "#N" when the layout has no name for the number.
std::string shortCard(int card);
// The cards of a hand, "7C JH 4S".
std::string handText(const board::Hand& hand);
// The grid: a header of column numbers, then ten rows led by the number of their first cell.
// `seatColours[s]` is seat s's colour for s = 1..seats.
std::vector<std::string> boardGrid(const board::BoardState& board, const board::Rgb* seatColours, int seats);
// The cells of the line that a chip of `colour` on `cell` completes on `before` (the board as it
// was before the chip), in ascending order: " 6 7 8 9 10"; "" when it completes none.
std::string lineCells(const board::BoardState& before, int cell, const board::Rgb& colour);
// Whose lines count toward the win, after seat `seat` completed one: "(lines: 1 of 2)" for a
// seat of its own, "(lines of team 1+3: 2 of 2)" at four, where partners' lines add up.
std::string lineTally(const int* seatLines, int seat, int seats, int linesToWin);
// Four players play as two teams, seats 1 and 3 against 2 and 4: "teams: 1+3 (You, Computer 2)
// against 2+4 (Computer 1, Computer 3)"; "" for fewer seats.
std::string teamsText(const std::string* seatNames, int seats);
// What the grid's numbers mean: the seat of a chip, or at four the team of a chip (partners share a
// colour, so a chip tells the team, not the seat).
std::string boardLegend(int seats);
// The counts after a result: "(moves: you 15, Computer 1 14; lines: you 2, Computer 1 1; 14.8 s)";
// at four the lines by team, each with its seats: "lines: team 1+3 2 (you 1, Computer 2 1), ...".
// `countNames[s]` is seat s as the counts name it ("you" for the player's own).
std::string resultCounts(const std::string* countNames, const int* seatMoves, const int* seatLines, int seats,
                         double seconds);

}  // namespace runner
