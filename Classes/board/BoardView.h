#pragma once
// The parts of the board's picture that the game scenes build alike: the bars at the top, the
// board layer with its shade and seat markers, the cells with their overlays, the hand, the cell
// highlighting for a selected card and the result popup. Each function makes or changes engine
// nodes where it is told; the scene keeps the pointers in its own members and decides what a
// missing picture means for it. Main thread only.

#include <string>

#include "board/BoardRules.h"
#include "board/CardDraws.h"
#include "board/Sequences.h"
#include "engine/engine.h"

namespace board {

// The names of a cell's children, read back by the scenes.
extern const char* const kOwnerOverlay;  // "dummyCard": its tint is the owner
extern const char* const kLineOverlay;   // "completeCard": tagged with the row
extern const char* const kChipPicture;   // "completeCard1": tagged with the column

// Z orders on the board layer.
constexpr int kRestZ = 1;
constexpr int kShadeZ = 5;
constexpr int kWildTargetZ = 10;
constexpr int kMatchZ = 50;
// The popup's buttons carry the tags of the scenes' way back and replay.
constexpr int kPopupMenuTag = 1;
constexpr int kPopupReplayTag = 10;

// [SECTION] Top bar and board layer

// Scales and tags a top bar button and puts it in a menu of its own at design (x, 960), added to
// `parent` at z 3 and kept in *menu. Nothing for a null item (its picture was missing).
void addTopButton(engine::Node* parent, engine::MenuItemImage* item, int tag, float x, engine::Menu** menu);
// "bgDisplayBar.png" across the top (design point 384, 960), added to `parent`.
engine::Sprite* addTopBar(engine::Node* parent);
// "bgDisplayBarInnerBarRed.png" over the top bar; `translucent` gives it opacity 120.
engine::Sprite* addTurnBar(engine::Node* parent, bool translucent);
// "Your Turn." in white on the top bar.
engine::Label* addTurnLabel(engine::Node* parent);
// The clear 700 x 700 layer that holds the cells, added to `parent`.
engine::LayerColor* addBoardLayer(engine::Node* parent);
// The hidden black shade over the whole board.
engine::Sprite* addBoardShade(engine::LayerColor* layer);
// One hidden "Card_Round.png" per seat 1..seats (below kSeatSlots), into markers[seat].
void addSeatMarkers(engine::LayerColor* layer, int seats, engine::Sprite* markers[kSeatSlots]);

// [SECTION] Cells

// A cell's four children, all made before any is set up, so that a missing picture is known
// before anything is added.
struct CellParts {
  engine::Sprite* owner = nullptr;
  engine::Sprite* line = nullptr;
  engine::Sprite* chip = nullptr;
  engine::Label* label = nullptr;
  bool complete() const { return owner && line && chip && label; }
};
// Makes the owner, line and chip overlays and the number label of cell n, in that order.
CellParts createCellParts(int n);
// Names, tags, scales and places the card of cell n and adds it to the layer at kRestZ.
void placeCell(engine::LayerColor* layer, engine::Sprite* cell, int n, const std::string& name, int tag,
               float cardScale);
// Sets up complete parts (hidden, centred, tagged with row and column) and adds them to `cell`.
void attachCellParts(engine::Sprite* cell, int n, const CellParts& parts);
// The child `name` of cells[n]; null off the board or where the cell is missing.
engine::Sprite* cellChild(engine::Sprite* const cells[kCellSlots], int n, const char* name);
// Back to the resting scale and z order.
void restCell(engine::LayerColor* layer, engine::Sprite* cell, float cardScale);
// A card replaced: free cells, and corners not in a line, lose their owner tint.
void clearFreeOwners(engine::Sprite* const cells[kCellSlots], const BoardState& state);
// The cells of a completed line in the mover's chip picture and colour: the chips shown whole,
// the line mark tinted, the owner overlay tinted and half seen; `state` takes the owner too.
void showLineCells(engine::Sprite* const cells[kCellSlots], BoardState& state, const Line& line,
                   const std::string& chipPicture, const engine::Color3B& colour);

// [SECTION] Highlighting

// What showTarget did with a cell.
enum class TargetLook { Shown, Matched, NotAFit };
struct CellView {
  engine::LayerColor* layer = nullptr;
  engine::Sprite* card = nullptr;
  engine::Sprite* owner = nullptr;
  engine::Sprite* shade = nullptr;
  float cardScale = 0.95f;
};
// The look of cell n for a selected card, for the cases the scenes share: a placing wild raises
// the free cells and tints foreign chips, a removing wild raises what it may take and dims the
// rest's free cells and corners, a fitting number raises its cells. A plain number that does not
// fit is left to the scene (NotAFit): the scenes dim those cells by rules of their own.
TargetLook showTarget(const CellView& view, const BoardState& state, const Rgb& own, int card, int n);
// Every cell back at rest (foreign chips tinted again when asked) and the shade hidden.
void clearTargets(engine::LayerColor* layer, engine::Sprite* const cells[kCellSlots], engine::Sprite* shade,
                  float cardScale, const BoardState& state, const Rgb& own, bool tintForeign);

// [SECTION] Hand

// The tray under the hand.
engine::Sprite* addHandTray(engine::Node* parent);
// The design x of hand slot 1..size, centred on the tray.
int handCardX(int size, int slot);
// Scales, places at design (x, 140), names, tags and adds a hand card.
void placeHandCard(engine::Node* parent, engine::Sprite* card, int x, const std::string& name, int tag);
// Shows another card on a hand card.
void showHandCard(engine::Sprite* card, const std::string& name, int tag);
// The hand as the draws see it: the tags of cards[1..size] (0 for a missing card).
Hand handOf(engine::Sprite* const cards[kHandSlots], int size);
// The dustbin, anchored at its lower left corner at design (x, y), both by the width ratio.
engine::Sprite* addDustbin(engine::Node* parent, float x, float y);
// Stops the dustbin's move, if any, and moves it to design (x, y) in 0.5 s.
void moveDustbin(engine::Sprite* dustbin, float x, float y);

// [SECTION] Result popup

struct PopupNodes {
  engine::Layer* layer = nullptr;
  engine::MenuItemImage* shade = nullptr;
  engine::Menu* shadeMenu = nullptr;
  engine::Sprite* background = nullptr;
  engine::MenuItemImage* replay = nullptr;
  engine::MenuItemImage* menu = nullptr;
  engine::Menu* buttons = nullptr;
  engine::Label* label = nullptr;
};
// The hidden (scale 0) result popup on `parent` at z 200: the shade, "PopupBG.png", the menu and
// replay buttons calling `onMenu`, and the result label. What cannot be made stays null.
PopupNodes addResultPopup(engine::Node* parent, const engine::MenuCallback& onMenu);

}  // namespace board
