/*
 * Builds the engine nodes that show the board, the hand and the result, and changes their look as
 * the game state changes. A cell is made in steps: createCellParts makes its overlays, placeCell
 * puts the card on the layer, and attachCellParts hangs the overlays on the card. Later calls find
 * the overlays again by name through cellChild and mostly change opacity and tint. While a card is
 * selected, showTarget lifts fitting cells above the shade, and clearTargets lowers them again.
 */
#include "board/BoardView.h"

#include "shell/GameGlobals.h"
#include "shell/SceneFrame.h"

using namespace engine;

namespace board {

const char* const kOwnerOverlay = "dummyCard";
const char* const kLineOverlay = "completeCard";
const char* const kChipPicture = "completeCard1";

namespace {
const char* const kOverlayPicture = "Card_Black.png";
constexpr int kTopButtonZ = 3;
constexpr int kPopupZ = 200;
// Shared by the tray and the hand cards, and scaled by the width ratio for both, so the cards stay
// on the tray on every screen shape.
constexpr int kHandY = 140;
}  // namespace

// [SECTION] Top bar and board layer

void addTopButton(Node* parent, MenuItemImage* item, int tag, float x, Menu** menu) {
  // *menu is left as it was in this case, so the caller's pointer should start as null.
  if (!item) return;
  item->setScale(shell::widthRatio());
  item->setTag(tag);
  *menu = Menu::create(item, nullptr);
  (*menu)->setPosition(shell::designPoint(x, 960));
  parent->addChild(*menu, kTopButtonZ);
}

Sprite* addTopBar(Node* parent) {
  Sprite* bar = Sprite::create("bgDisplayBar.png");
  if (bar) {
    bar->setPosition(shell::designPoint(384, 960));
    bar->setScale(shell::widthRatio(), shell::heightRatio());
    parent->addChild(bar);
  }
  return bar;
}

// Shares its place and scale with the top bar and sets no z order, so it has to be added after
// addTopBar to lie over it. The same goes for addTurnLabel, which comes last.
Sprite* addTurnBar(Node* parent, bool translucent) {
  Sprite* bar = Sprite::create("bgDisplayBarInnerBarRed.png");
  if (bar) {
    bar->setPosition(shell::designPoint(384, 960));
    bar->setScale(shell::widthRatio(), shell::heightRatio());
    if (translucent) bar->setOpacity(120);
    parent->addChild(bar);
  }
  return bar;
}

Label* addTurnLabel(Node* parent) {
  Label* label = Label::createWithTTF("Your Turn.", shell::kMenuFont, 32);
  if (label) {
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->setScale(shell::widthRatio(), shell::heightRatio());
    label->setPosition(shell::designPoint(384, 960));
    parent->addChild(label);
  }
  return label;
}

LayerColor* addBoardLayer(Node* parent) {
  const float wr = shell::widthRatio();
  // Both sides use the width ratio, which keeps the board square. The margin of 34 on the left
  // leaves 34 on the right of the 768 wide design.
  LayerColor* layer = LayerColor::create(Color4B(0, 0, 0, 0), 700 * wr, 700 * wr);
  layer->setPosition(Vec2(34 * wr, 204 * shell::heightRatio() + I5_Height));
  parent->addChild(layer);
  return layer;
}

Sprite* addBoardShade(LayerColor* layer) {
  Sprite* shade = Sprite::create("BG_BLACK.png", Rect(0, 0, 700, 700));
  if (shade) {
    shade->setAnchorPoint(Vec2(0, 0));
    shade->setPosition(Vec2(0, 0));
    shade->setScale(shell::widthRatio());
    shade->setOpacity(100);
    shade->setVisible(false);
    // Above resting cells (1) and below raised ones (10 and 50), so showing the shade darkens just
    // the cells that were not raised.
    layer->addChild(shade, kShadeZ);
  }
  return shade;
}

void addSeatMarkers(LayerColor* layer, int seats, Sprite* markers[kSeatSlots]) {
  for (int s = 1; s <= seats && s < kSeatSlots; ++s) {
    markers[s] = Sprite::create("Card_Round.png");
    // The entry stays null and the other seats still get their markers, so test a marker before
    // using it.
    if (!markers[s]) continue;
    markers[s]->setPosition(Vec2(0, 0));
    markers[s]->setScale(shell::widthRatio());
    markers[s]->setVisible(false);
    layer->addChild(markers[s], kShadeZ);
  }
}

// [SECTION] Cells

CellParts createCellParts(int n) {
  // Some parts may be null; ask complete() before passing them to attachCellParts, which uses all
  // four untested.
  CellParts parts;
  parts.owner = Sprite::create(kOverlayPicture);
  parts.line = Sprite::create(kOverlayPicture);
  parts.chip = Sprite::create("Card_Complete_1.png");
  parts.label = Label::createWithTTF(std::to_string(n), shell::kMenuFont, 24);
  return parts;
}

void placeCell(LayerColor* layer, Sprite* cell, int n, const std::string& name, int tag, float cardScale) {
  // Row 1 is at the bottom; cells are 70 design units apart, the first centred at 35.
  const float wr = shell::widthRatio();
  // Cell 47 is in row 5, column 7, so x = 35 + 70 * 6 = 455 and y = 35 + 70 * 4 = 315. Cell 100
  // ends up at 665, 665, half a cell from the layer's far edges.
  const int x = 35 + 70 * (columnOf(n) - 1);
  const int y = 35 + 70 * (rowOf(n) - 1);
  cell->setScale(cardScale * wr);
  // The height ratio is left out here, because the layer itself is sized by the width ratio in
  // both directions.
  cell->setPosition(Vec2(x * wr, y * wr));
  cell->setName(name);
  cell->setTag(tag);
  layer->addChild(cell, kRestZ);
}

void attachCellParts(Sprite* cell, int n, const CellParts& parts) {
  // The centre is in the card's own unscaled units. Children follow their parent's scale, so the
  // overlays grow along when the card is raised.
  const Vec2 middle(cell->getContentSize().width / 2, cell->getContentSize().height / 2);
  parts.owner->setName(kOwnerOverlay);
  parts.owner->setPosition(middle);
  // The owner overlay is hidden by opacity alone and stays visible to the engine, so later code
  // only has to set an opacity to show it. The chip also needs setVisible, as in showLineCells.
  parts.owner->setOpacity(0);
  parts.line->setName(kLineOverlay);
  parts.line->setTag(rowOf(n));
  parts.line->setPosition(middle);
  parts.line->setOpacity(0);
  parts.line->setVisible(false);
  parts.chip->setName(kChipPicture);
  parts.chip->setTag(columnOf(n));
  parts.chip->setPosition(middle);
  parts.chip->setOpacity(0);
  parts.chip->setVisible(false);
  parts.label->setTextColor(Color4B(255, 0, 0, 255));
  parts.label->setPosition(middle);
  parts.label->setOpacity(0);
  cell->addChild(parts.owner);
  cell->addChild(parts.line);
  cell->addChild(parts.chip);
  cell->addChild(parts.label);
}

Sprite* cellChild(Sprite* const cells[kCellSlots], int n, const char* name) {
  if (!isOnBoard(n) || !cells[n]) return nullptr;
  // A child of that name that is no Sprite also gives null, so callers test the result each time.
  return dynamic_cast<Sprite*>(cells[n]->getChildByName(name));
}

void restCell(LayerColor* layer, Sprite* cell, float cardScale) {
  cell->setScale(cardScale * shell::widthRatio());
  layer->reorderChild(cell, kRestZ);
}

void clearFreeOwners(Sprite* const cells[kCellSlots], const BoardState& state) {
  for (int n = 1; n <= kBoardCells; ++n) {
    Sprite* line = cellChild(cells, n, kLineOverlay);
    // Corners always count as occupied, so the state cannot tell whether one is free. The opacity
    // of its line mark does: it is 0 until showLineCells sets it to 150. If the mark is missing,
    // the corner keeps its tint.
    const bool freeCorner = isCornerCell(n) && line && line->getOpacity() == 0;
    if (!state.IsOccupied[n] || freeCorner) {
      if (Sprite* owner = cellChild(cells, n, kOwnerOverlay)) owner->setOpacity(0);
    }
  }
}

void showLineCells(Sprite* const cells[kCellSlots], BoardState& state, const Line& line, const std::string& chipPicture,
                   const Color3B& colour) {
  for (int n : line.cells) {
    Sprite* chip = cellChild(cells, n, kChipPicture);
    Sprite* mark = cellChild(cells, n, kLineOverlay);
    Sprite* owner = cellChild(cells, n, kOwnerOverlay);
    if (chip) chip->setTexture(chipPicture);
    if (mark) mark->setColor(colour);
    if (owner) {
      owner->setOpacity(120);
      owner->setColor(colour);
    }
    // Written even when the cell's pictures are missing, so the rules do not depend on the nodes.
    // A corner in the line loses its white owner here and takes the mover's colour. InLine and
    // IsOccupied are not changed.
    state.Owner[n] = Rgb{colour.r, colour.g, colour.b};
    // clearFreeOwners reads this opacity to recognise a corner that belongs to a line.
    if (mark) mark->setOpacity(150);
    if (chip) {
      chip->setOpacity(255);
      chip->setVisible(true);
    }
  }
}

// [SECTION] Highlighting

namespace {
// A corner whose owner is still white counts as foreign for a coloured seat, because corners are
// occupied from the start.
bool isForeign(const BoardState& state, const Rgb& own, int n) { return state.IsOccupied[n] && state.Owner[n] != own; }

// The shade appears with the first raised cell, so a selection that raises nothing leaves the
// board undarkened.
void raise(const CellView& view, int z, float scale) {
  view.layer->reorderChild(view.card, z);
  view.card->setScale(scale * shell::widthRatio());
  if (view.shade) view.shade->setVisible(true);
}
}  // namespace

// Handles one cell, so the scene calls it for each cell of the board. `n` must be on the board,
// and the layer, card and owner of `view` must be set; only the shade may be null.
TargetLook showTarget(const CellView& view, const BoardState& state, const Rgb& own, int card, int n) {
  // The wild cases come before the plain one because canPlace also accepts a placing wild on a
  // free cell, which would then be raised at the larger scale and reported as Matched.
  if (isPlacingWild(card)) {
    if (!state.IsOccupied[n]) {
      view.owner->setOpacity(0);
      raise(view, kWildTargetZ, view.cardScale);
    } else if (isForeign(state, own, n)) {
      // Own chips match neither branch and keep their present look.
      view.owner->setOpacity(120);
      restCell(view.layer, view.card, view.cardScale);
    }
    return TargetLook::Shown;
  }
  if (isRemovingWild(card)) {
    if (canRemove(state, own, card, n)) {
      // A chip that can be taken is tinted more strongly, 200 against the usual 120.
      view.owner->setOpacity(200);
      raise(view, kWildTargetZ, view.cardScale);
    } else {
      // Own chips and foreign chips in a line keep the opacity they had; they are only put back to
      // rest.
      if (!state.IsOccupied[n] || isCornerCell(n)) view.owner->setOpacity(100);
      restCell(view.layer, view.card, view.cardScale);
    }
    return TargetLook::Shown;
  }
  if (canPlace(state, card, n)) {
    view.owner->setOpacity(0);
    raise(view, kMatchZ, 1.2f);
    return TargetLook::Matched;
  }
  // Nothing has been changed at this point, neither opacity nor scale nor z order.
  return TargetLook::NotAFit;
}

void clearTargets(LayerColor* layer, Sprite* const cells[kCellSlots], Sprite* shade, float cardScale,
                  const BoardState& state, const Rgb& own, bool tintForeign) {
  for (int n = 1; n <= kBoardCells; ++n) {
    if (!cells[n]) continue;
    // Restores the 120 that a removing wild may have raised to 200. The tint of free cells is not
    // reset here; clearFreeOwners does that.
    if (tintForeign && isForeign(state, own, n)) {
      if (Sprite* owner = cellChild(cells, n, kOwnerOverlay)) owner->setOpacity(120);
    }
    restCell(layer, cells[n], cardScale);
  }
  if (shade) shade->setVisible(false);
}

// [SECTION] Hand

Sprite* addHandTray(Node* parent) {
  const float wr = shell::widthRatio();
  Sprite* tray = Sprite::create("bgDisplayBar.png");
  if (tray) {
    tray->setPosition(Vec2(384 * wr, kHandY * wr));
    tray->setScale(1.1f * wr, 0.9f * shell::heightRatio());
    parent->addChild(tray);
  }
  return tray;
}

// Cards are 100 units apart, with the row centred on 384. For seven cards the first is at (768 -
// 700) / 2 + 50 = 84 and the last at 84 + 600 = 684, equally far from the middle.
int handCardX(int size, int slot) { return (768 - 100 * size) / 2 + 50 + 100 * (slot - 1); }

void placeHandCard(Node* parent, Sprite* card, int x, const std::string& name, int tag) {
  const float wr = shell::widthRatio();
  card->setScale(1.2f * wr);
  card->setAnchorPoint(Vec2(0.5f, 0.5f));
  card->setPosition(Vec2(x * wr, kHandY * wr));
  card->setName(name);
  card->setTag(tag);
  parent->addChild(card);
}

// Picture, name and tag have to change together: handOf reads the tag, so a card with only a new
// picture would still be played under its old number.
void showHandCard(Sprite* card, const std::string& name, int tag) {
  card->setTexture(name + ".png");
  card->setScale(1.2f * shell::widthRatio());
  card->setName(name);
  card->setTag(tag);
}

Hand handOf(Sprite* const cards[kHandSlots], int size) {
  Hand hand;
  hand.size = size;
  // Slots count from 1 and `size` must stay below kHandSlots. A missing card gives 0, which is no
  // card number, so the other cards keep their slots.
  for (int i = 1; i <= size; ++i) hand.Card[i] = cards[i] ? cards[i]->getTag() : 0;
  return hand;
}

Sprite* addDustbin(Node* parent, float x, float y) {
  const float wr = shell::widthRatio();
  Sprite* dustbin = Sprite::create("Dustbin.png");
  if (dustbin) {
    dustbin->setScale(wr);
    dustbin->setAnchorPoint(Vec2(0, 0));
    dustbin->setPosition(Vec2(x * wr, y * wr));
    parent->addChild(dustbin);
  }
  return dustbin;
}

void moveDustbin(Sprite* dustbin, float x, float y) {
  if (!dustbin) return;
  const float wr = shell::widthRatio();
  // Without this a second call during the half second would leave two moves pulling at the same
  // node. The new move starts from wherever the dustbin is now. Other actions on it end as well.
  dustbin->stopAllActions();
  dustbin->runAction(MoveTo::create(0.5f, Vec2(x * wr, y * wr)));
}

// [SECTION] Result popup

PopupNodes addResultPopup(Node* parent, const MenuCallback& onMenu) {
  const float wr = shell::widthRatio();
  PopupNodes popup;
  popup.layer = Layer::create();
  parent->addChild(popup.layer, kPopupZ);
  // Scale 0 hides everything below the layer at once, so the caller shows the popup by scaling
  // this one node.
  popup.layer->setScale(0);

  popup.shade = MenuItemImage::create("BG_BLACK.png", "BG_BLACK.png");
  if (popup.shade) {
    popup.shade->setOpacity(150);
    popup.shade->setScale(wr, shell::heightRatio());
    popup.shadeMenu = Menu::create(popup.shade, nullptr);
    popup.layer->addChild(popup.shadeMenu);
  }
  popup.background = Sprite::create("PopupBG.png");
  // The buttons and the label are children of the background, so without it they are not made. The
  // layer and perhaps the shade are still returned.
  if (!popup.background) return popup;
  popup.background->setScale(wr);
  popup.background->setPosition(shell::designPoint(384, 512));
  popup.layer->addChild(popup.background);

  popup.replay = MenuItemImage::create("ReplayButton.png", "ReplayButton.png", onMenu);
  popup.menu = MenuItemImage::create("MenuButton.png", "MenuButton.png", onMenu);
  // The menu is built only when both pictures were found, so test `buttons` to know whether the
  // player can press anything.
  if (popup.replay && popup.menu) {
    popup.replay->setScale(1);
    popup.replay->setTag(kPopupReplayTag);
    popup.menu->setScale(1);
    popup.menu->setTag(kPopupMenuTag);
    popup.buttons = Menu::create(popup.menu, popup.replay, nullptr);
    popup.buttons->alignItemsHorizontallyWithPadding(100);
    // Measured in the background's own units, like the label's position below, so both move and
    // scale with it and need no screen ratio.
    popup.buttons->setPosition(Vec2(250, 150));
    popup.background->addChild(popup.buttons);
  }
  popup.label = Label::createWithTTF("Player 5 is Win...", shell::kMenuFont, 45);
  if (popup.label) {
    popup.label->setTextColor(Color4B(255, 0, 0, 255));
    popup.label->setScale(1);
    popup.label->setPosition(Vec2(popup.background->getContentSize().width / 2, 350));
    popup.background->addChild(popup.label);
  }
  return popup;
}

}  // namespace board
