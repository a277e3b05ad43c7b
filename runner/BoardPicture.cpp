/*
 * Turns board states, hands and results into the text the trace prints, holding no state besides
 * the card layout. Card names all go through shortCard, which reads that layout on first use.
 * boardGrid finds the number for a chip by matching its colour against the seats, while the
 * tallies and counts add up lines by seat or, at four players, by pair. Seats count from 1
 * throughout, so slot 0 of the arrays passed in is not read.
 */
#include "BoardPicture.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "board/BoardLayout.h"

namespace runner {

namespace {

// Tries the load once and remembers the outcome: after a failure each later call gets null without
// another try. The pointer is to a static, so it stays valid between calls.
const board::BoardLayout* layout() {
  static board::BoardLayout loaded;
  static bool tried = false, ok = false;
  if (!tried) {
    tried = true;
    std::string error;
    ok = board::loadLayout(board::kLayoutFile, loaded, error);
  }
  return ok ? &loaded : nullptr;
}

// The first match wins. Partners share a colour at four players, so a chip of seat 3 gives 1 and
// one of seat 4 gives 2, which is the team number boardLegend promises. 0 means no seat has the
// colour.
int seatOf(const board::Rgb& owner, const board::Rgb* seatColours, int seats) {
  for (int s = 1; s <= seats; ++s) {
    if (seatColours[s] == owner) return s;
  }
  return 0;
}

}  // namespace

std::string shortCard(int card) {
  const board::BoardLayout* names = layout();
  const std::string name = names ? names->nameOf(card) : std::string();
  const std::size_t bar = name.find('_');
  // A name needs text on both sides of the bar: "Club_7" has it at 4 and gives "7" + "C". Anything
  // else, a failed layout load included, falls back to the number, as "#12".
  if (bar == std::string::npos || bar == 0 || bar + 1 >= name.size()) return "#" + std::to_string(card);
  std::string rank = name.substr(bar + 1);
  if (rank == "10") rank = "T";
  return rank + name[0];
}

std::string handText(const board::Hand& hand) {
  std::string out;
  // An empty slot still prints, as "--", so the position in the text remains the slot number.
  for (int slot = 1; slot <= hand.size && slot < board::kHandSlots; ++slot) {
    if (!out.empty()) out += ' ';
    out += hand.Card[slot] ? shortCard(hand.Card[slot]) : "--";
  }
  return out;
}

std::vector<std::string> boardGrid(const board::BoardState& b, const board::Rgb* seatColours, int seats) {
  std::vector<std::string> rows;
  // Six spaces match what precedes the first cell of a row: four for the number and two blanks.
  // Each column is then five wide: a blank, two for the card, one for the chip, one for the line
  // mark.
  std::string header = "      ";
  for (int column = 1; column <= 10; ++column) {
    std::string number = std::to_string(column);
    header += number + std::string(5 - number.size(), ' ');
  }
  while (header.back() == ' ') header.pop_back();
  rows.push_back(header);
  for (int row = 1; row <= 10; ++row) {
    const int first = (row - 1) * 10 + 1;
    std::string line = std::to_string(first);
    line.insert(0, 4 - line.size(), ' ');
    line += " ";
    for (int n = first; n < first + 10; ++n) {
      std::string cell = board::isCornerCell(n) ? "**" : shortCard(b.Tag[n]);
      if (cell.size() < 2) cell.insert(0, 2 - cell.size(), ' ');
      // Corners are tested before occupancy, so they show neither a dot nor a seat.
      if (board::isCornerCell(n)) {
        cell += ' ';
      } else if (!b.IsOccupied[n]) {
        cell += '.';
      } else {
        const int seat = seatOf(b.Owner[n], seatColours, seats);
        cell += seat ? static_cast<char>('0' + seat) : '?';
      }
      cell += b.InLine[n] ? '*' : ' ';
      line += " " + cell;
    }
    while (line.back() == ' ') line.pop_back();
    rows.push_back(line);
  }
  return rows;
}

std::string lineCells(const board::BoardState& before, int cell, const board::Rgb& colour) {
  // The chip is tried on a copy, so the caller's board is untouched. A refused placement gives ""
  // just as a missing line does.
  board::BoardState probe = before;
  if (!probe.place(cell, colour)) return "";
  const board::Line line = board::findLine(probe, cell);
  if (!line.found()) return "";
  std::array<int, board::kLineLength> cells = line.cells;
  std::sort(cells.begin(), cells.end());
  std::string out;
  for (int n : cells) out += " " + std::to_string(n);
  return out;
}

std::string lineTally(const int* seatLines, int seat, int seats, int linesToWin) {
  const std::string of = std::to_string(linesToWin) + ")";
  if (seats != 4) return "(lines: " + std::to_string(seatLines[seat]) + " of " + of;
  // Seat 4 gives 2, so the sum takes slots 2 and 4.
  const int first = seat % 2 == 1 ? 1 : 2;
  return "(lines of team " + std::to_string(first) + "+" + std::to_string(first + 2) + ": " +
         std::to_string(seatLines[first] + seatLines[first + 2]) + " of " + of;
}

std::string teamsText(const std::string* seatNames, int seats) {
  // Tested before any name is read, as slots 3 and 4 may not be filled with fewer seats.
  if (seats != 4) return "";
  return "teams: 1+3 (" + seatNames[1] + ", " + seatNames[3] + ") against 2+4 (" + seatNames[2] + ", " + seatNames[4] +
         ")";
}

std::string boardLegend(int seats) {
  return std::string("board: each cell's card, then ") +
         (seats == 4 ? "the team of its chip (1 for 1+3, 2 for 2+4)" : "the seat of its chip") +
         " (. while free), * when in a completed line; ** the corners";
}

std::string resultCounts(const std::string* countNames, const int* seatMoves, const int* seatLines, int seats,
                         double seconds) {
  std::string moves, lines;
  for (int s = 1; s <= seats; ++s) moves += (s > 1 ? ", " : "") + countNames[s] + " " + std::to_string(seatMoves[s]);
  auto seatLine = [&](int s) { return countNames[s] + " " + std::to_string(seatLines[s]); };
  if (seats == 4) {
    for (int first = 1; first <= 2; ++first) {
      lines += (first > 1 ? ", " : "") + std::string("team ") + std::to_string(first) + "+" + std::to_string(first + 2) +
               " " + std::to_string(seatLines[first] + seatLines[first + 2]) + " (" + seatLine(first) + ", " +
               seatLine(first + 2) + ")";
    }
  } else {
    for (int s = 1; s <= seats; ++s) lines += (s > 1 ? ", " : "") + seatLine(s);
  }
  char time[32];
  std::snprintf(time, sizeof time, "%.1f s", seconds);
  return "(moves: " + moves + "; lines: " + lines + "; " + time + ")";
}

}  // namespace runner
