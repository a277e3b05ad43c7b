// The shipped layout resource meets the invariants the draws rely on, and a damaged one is
// refused with a message instead of building a board from holes.
#include <gtest/gtest.h>

#include "board/BoardLayout.h"
#include "engine/FileUtils.h"
#include "engine/PropertyList.h"
#include "support/TempDir.h"

namespace board {
namespace {

TEST(ShippedLayout, MeetsEveryInvariant) {
  BoardLayout layout;
  std::string error;
  ASSERT_TRUE(loadLayout(BOARD_LAYOUT_SOURCE, layout, error)) << error;
  const std::vector<std::string> problems = layoutProblems(layout);
  // One failure for each problem, so a single run shows them all.
  for (const std::string& p : problems) ADD_FAILURE() << p;
  EXPECT_TRUE(problems.empty());
}

TEST(ShippedLayout, BothDesignsDifferAndTheCornersAreStars) {
  BoardLayout layout;
  std::string error;
  ASSERT_TRUE(loadLayout(BOARD_LAYOUT_SOURCE, layout, error)) << error;
  int differ = 0;
  // Cells are numbered from 1, and each comparison adds 0 or 1, so differ is the number of cells
  // on which the two designs disagree.
  for (int n = 1; n <= kBoardCells; ++n) differ += layout.CellName[kDesignX][n] != layout.CellName[kDesignSpiral][n];
  EXPECT_GT(differ, 48);
  for (int design : {kDesignX, kDesignSpiral}) {
    BoardState state;
    layout.fillState(design, state);
    for (int n = 1; n <= kBoardCells; ++n) {
      // A fresh state has stars on the corners alone, and these count as occupied from the start
      // while the other cells are free.
      EXPECT_EQ(state.IsStar[n], isCornerCell(n)) << n;
      EXPECT_EQ(state.IsOccupied[n], isCornerCell(n)) << n;
    }
  }
  // The wild cards lie on no cell, yet they still need a name.
  for (int wild : {11, 24, 37, 50}) EXPECT_FALSE(layout.nameOf(wild).empty());
}

// Keeps the shipped layout in two forms: good is the parsed one, from which tests take valid
// names, and root is the raw tree they damage before reading it again. SetUp loads both anew for
// each test.
class DamagedLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(loadLayout(BOARD_LAYOUT_SOURCE, good, error)) << error;
    root = engine::FileUtils::getInstance()->getValueMapFromFile(BOARD_LAYOUT_SOURCE);
  }
  // Returns a reference into root, so an assignment through it changes the tree that readLayout
  // gets later.
  engine::ValueMap& design(int n) {
    return root["Card_Sequence"].asValueMap()["Card_seq_" + std::to_string(n)].asValueMap();
  }
  BoardLayout good;
  engine::ValueMap root;
};

TEST_F(DamagedLayout, MissingPartsAreRefusedWithAMessage) {
  struct Case {
    const char* what;
    std::function<void(engine::ValueMap&)> damage;
  };
  const Case cases[] = {
      {"no designs", [](engine::ValueMap& r) { r.erase("Card_Sequence"); }},
      {"no tags", [](engine::ValueMap& r) { r.erase("Card_Tags"); }},
      {"no names", [](engine::ValueMap& r) { r["Card_Name"] = engine::Value(std::string("x")); }},
      {"no spiral", [](engine::ValueMap& r) { r["Card_Sequence"].asValueMap().erase("Card_seq_2"); }},
      {"a cell without a name", [](engine::ValueMap& r) {
         r["Card_Sequence"].asValueMap()["Card_seq_1"].asValueMap().erase("57");
       }},
      {"a card without a name", [](engine::ValueMap& r) { r["Card_Name"].asValueMap().erase("52"); }},
  };
  for (const Case& c : cases) {
    // Each case damages its own copy, so a refusal cannot stem from an earlier case.
    engine::ValueMap damaged = root;
    c.damage(damaged);
    BoardLayout layout;
    std::string error;
    EXPECT_FALSE(readLayout(damaged, layout, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  BoardLayout layout;
  std::string error;
  // The other cases pass a tree to readLayout; this one goes through the file path, where the
  // message must say that the file is missing.
  EXPECT_FALSE(loadLayout("/nonexistent/Bords_Cards.plist", layout, error));
  EXPECT_NE(error.find("not found"), std::string::npos);
}

TEST_F(DamagedLayout, BrokenInvariantsAreNamed) {
  // A third copy of a card, a wild card on a cell, a corner without the star.
  design(1)["2"] = engine::Value(good.CellName[1][3]);
  // The card named here is wild and belongs on 0 cells, so this single cell already breaks the
  // rule.
  design(1)["12"] = engine::Value(good.nameOf(24));
  // Cell 100 is a corner, which must not carry an ordinary card.
  design(2)["100"] = engine::Value(good.nameOf(1));
  BoardLayout layout;
  std::string error;
  // Reading must succeed: every part is present and named, and only layoutProblems finds what is
  // wrong with the arrangement.
  ASSERT_TRUE(readLayout(root, layout, error)) << error;
  const std::vector<std::string> problems = layoutProblems(layout);
  // Looks for the text in any of the problems, because one change can cause several: overwriting
  // cell 2 adds a copy of one card and takes one from another.
  auto mentions = [&](const std::string& text) {
    for (const std::string& p : problems) {
      if (p.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(mentions("card 24 on 1 cells, not 0"));
  EXPECT_TRUE(mentions("on 3 cells, not 2"));
  EXPECT_TRUE(mentions("corner 100"));
}

}  // namespace
}  // namespace board
