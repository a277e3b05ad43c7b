#pragma once
// The board layout resource "Bords_Cards.plist": the two board designs (cell number -> card
// name), the card numbers of the names ("Card_Tags") and the names of the numbers ("Card_Name").

#include <string>
#include <unordered_map>
#include <vector>

#include "BoardRules.h"
#include "engine/Value.h"

namespace board {

extern const char* const kLayoutFile;  // "Bords_Cards.plist"
constexpr int kDesignX = 1;
constexpr int kDesignSpiral = 2;

struct BoardLayout {
  // CellName[design][n], design 1 ("X") or 2 ("Spiral"), n = 1..100.
  std::string CellName[3][kCellSlots];
  std::unordered_map<std::string, int> Tags;
  std::string Name[kHighestCard + 1];  // index = card number

  // "Card_Tags" of a name; 0 when absent (the corner name has no number).
  int tagOf(const std::string& name) const;
  // "Card_Name" of a number; empty outside 1..52.
  const std::string& nameOf(int card) const;
  // The rules' view of one design: tags, corner flags, corners occupied.
  void fillState(int design, BoardState& state) const;
};

// Reads the structure from a loaded dictionary. False, with `error` saying what is missing, when
// a design, a cell name, "Card_Tags" or a "Card_Name" entry is absent.
bool readLayout(const engine::ValueMap& root, BoardLayout& out, std::string& error);
// Loads `file` through the engine's file utilities and reads it.
bool loadLayout(const std::string& file, BoardLayout& out, std::string& error);

// The invariants the draws rely on: the corners of each design carry the corner name, which has
// no card number; every other cell names a card with a number 1..52; each non-wild number stands
// on exactly two non-corner cells of each design and the wild numbers on none; "Card_Name" and
// "Card_Tags" agree. One text per broken invariant; empty when the layout is sound.
std::vector<std::string> layoutProblems(const BoardLayout& layout);

}  // namespace board
