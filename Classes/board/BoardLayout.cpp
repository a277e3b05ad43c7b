/*
 * Turns the board dictionary into a BoardLayout and checks whether its parts fit together.
 * loadLayout finds the file and hands its dictionary to readLayout, which copies the names and
 * numbers out, so the layout does not depend on the dictionary afterwards. Reading checks that the
 * entries are there; layoutProblems checks how they agree and is a separate step that loading does
 * not run. fillState then turns one design into the tags and corner flags a BoardState starts
 * from.
 */
#include "BoardLayout.h"

#include "engine/FileUtils.h"

namespace board {

const char* const kLayoutFile = "Bords_Cards.plist";

namespace {

// An absent key and a value of another type both give null, so readLayout reports them alike. The
// pointer refers into `map` and is good only while that dictionary lives.
const engine::ValueMap* mapAt(const engine::ValueMap& map, const std::string& key) {
  auto it = map.find(key);
  if (it == map.end() || it->second.getType() != engine::Value::Type::MAP) return nullptr;
  return &it->second.asValueMap();
}

// nameOf returns a reference, so its empty answer needs an object that outlives the call.
const std::string kEmpty;

}  // namespace

int BoardLayout::tagOf(const std::string& name) const {
  auto it = Tags.find(name);
  return it == Tags.end() ? 0 : it->second;
}

const std::string& BoardLayout::nameOf(int card) const {
  if (card < kLowestCard || card > kHighestCard) return kEmpty;
  return Name[card];
}

void BoardLayout::fillState(int design, BoardState& state) const {
  // Index 0 of CellName is not filled and 2 is the last, so another design number falls back to X.
  if (design != kDesignX && design != kDesignSpiral) design = kDesignX;
  int tags[kCellSlots] = {};
  bool stars[kCellSlots] = {};
  for (int n = 1; n <= kBoardCells; ++n) {
    tags[n] = tagOf(CellName[design][n]);
    stars[n] = CellName[design][n] == kCornerName;
  }
  state.setUp(tags, stars);
}

bool readLayout(const engine::ValueMap& root, BoardLayout& out, std::string& error) {
  // Drops what an earlier read left behind. After a failure `out` holds whatever was read up to
  // then, so use it only when the result is true.
  out = BoardLayout();
  const engine::ValueMap* sequences = mapAt(root, "Card_Sequence");
  const engine::ValueMap* tags = mapAt(root, "Card_Tags");
  const engine::ValueMap* names = mapAt(root, "Card_Name");
  if (!sequences || !tags || !names) {
    error = "missing Card_Sequence, Card_Tags or Card_Name";
    return false;
  }
  for (int design = kDesignX; design <= kDesignSpiral; ++design) {
    const std::string key = "Card_seq_" + std::to_string(design);
    const engine::ValueMap* cells = mapAt(*sequences, key);
    if (!cells) {
      error = "missing design " + key;
      return false;
    }
    for (int n = 1; n <= kBoardCells; ++n) {
      auto it = cells->find(std::to_string(n));
      if (it == cells->end() || it->second.getType() != engine::Value::Type::STRING ||
          it->second.asString().empty()) {
        error = key + " has no card name for cell " + std::to_string(n);
        return false;
      }
      out.CellName[design][n] = it->second.asString();
    }
  }
  // Numbers are taken without a check of type or range; layoutProblems reports those that do not
  // match.
  for (const auto& [name, number] : *tags) out.Tags[name] = number.asInt();
  for (int c = kLowestCard; c <= kHighestCard; ++c) {
    auto it = names->find(std::to_string(c));
    if (it == names->end() || it->second.getType() != engine::Value::Type::STRING ||
        it->second.asString().empty()) {
      error = "Card_Name has no name for card " + std::to_string(c);
      return false;
    }
    out.Name[c] = it->second.asString();
  }
  return true;
}

bool loadLayout(const std::string& file, BoardLayout& out, std::string& error) {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  if (files->fullPathForFilename(file).empty()) {
    error = file + " not found";
    return false;
  }
  return readLayout(files->getValueMapFromFile(file), out, error);
}

std::vector<std::string> layoutProblems(const BoardLayout& layout) {
  std::vector<std::string> problems;
  if (layout.tagOf(kCornerName) != 0) problems.push_back("the corner name has a card number");
  // Goes from number to name and back. If two numbers share a name, at least one of them fails
  // here, since a name has one tag.
  for (int c = kLowestCard; c <= kHighestCard; ++c) {
    const std::string& name = layout.nameOf(c);
    if (layout.tagOf(name) != c) {
      problems.push_back("Card_Tags of " + name + " is not " + std::to_string(c));
    }
  }
  for (int design = kDesignX; design <= kDesignSpiral; ++design) {
    const std::string label = "design " + std::to_string(design) + ": ";
    int copies[kHighestCard + 1] = {};
    for (int n = 1; n <= kBoardCells; ++n) {
      const std::string& name = layout.CellName[design][n];
      if (isCornerCell(n)) {
        if (name != kCornerName) problems.push_back(label + "corner " + std::to_string(n) + " is " + name);
        continue;
      }
      const int tag = layout.tagOf(name);
      // Also keeps the index into `copies` within 1..52.
      if (tag < kLowestCard || tag > kHighestCard) {
        problems.push_back(label + "cell " + std::to_string(n) + " names " + name + ", no card");
      } else {
        ++copies[tag];
      }
    }
    for (int c = kLowestCard; c <= kHighestCard; ++c) {
      // 48 ordinary cards on two cells each make 96, and the four corners complete the 100. One
      // wrong name shows up twice: a cell naming card 5 instead of 6 gives three copies of 5 and
      // one of 6.
      const int want = isWildCard(c) ? 0 : 2;
      if (copies[c] != want) {
        problems.push_back(label + "card " + std::to_string(c) + " on " + std::to_string(copies[c]) +
                           " cells, not " + std::to_string(want));
      }
    }
  }
  return problems;
}

}  // namespace board
