// The game messages carried as room chat texts, and the chat panel. Every received text comes from
// another device: it is decoded by OnlineText and applied only when it fits this table.
#include <algorithm>
#include <cstdio>

#include "PlayWithMultiPlayer.h"
#include "board/BoardView.h"
#include "shell/GameGlobals.h"

using namespace engine;

// [SECTION] Sending

void PlayWithMultiPlayer::sendText(const std::string& text) {
  Cloud::Client* c = client();
  // With no client at all the text is dropped; only a client that exists but isn't connected leads
  // to the outbox.
  if (!c) return;
  // The client refuses a text while not connected; it waits here, in order, for the recovery.
  if (!clientConnected()) {
    log("PlayWithMultiPlayer: kept a message until the connection is back");
    Outbox.push_back(text);
    return;
  }
  c->initUDP();
  c->sendChat(text);
}

void PlayWithMultiPlayer::flushOutbox() {
  std::vector<std::string> waiting;
  // The queue is emptied before the loop because sendText may put texts back into Outbox. If the
  // connection drops after the first of three, the other two are queued again in their old order,
  // and the loop isn't disturbed by the vector growing under it.
  waiting.swap(Outbox);
  for (const std::string& text : waiting) sendText(text);
}

void PlayWithMultiPlayer::sendCardInfo() {
  log("Send Card Info");
  std::vector<int> cards;
  // Slots count from 1 and none is skipped, so the card of slot s is at index s - 1 of the list.
  // The second bound keeps s inside the hand table whatever handSize says.
  for (int s = 1; s <= handSize && s < board::kHandSlots; ++s) cards.push_back(Table.handCard(s));
  const std::string text = online::encodeCardInfo(mySeat, cards);
  log("Card Info String : %s", online::textAfter(text, 'i').c_str());
  sendText(text);
}

// [SECTION] Receiving

int PlayWithMultiPlayer::seatOfUser(const std::string& user) const {
  // Without this test an empty name would match the first seat whose user id is still empty.
  if (user.empty()) return 0;
  for (int s = 1; s <= board::kMaxPlayers; ++s) {
    if (seatUserIds[s] == user) return s;
  }
  return 0;
}

bool PlayWithMultiPlayer::listedUser(const std::string& user) const {
  // A user counts as listed with a seat or merely by standing in TableUsers, so someone whose seat
  // isn't known yet is accepted too.
  if (seatOfUser(user) != 0) return true;
  return !user.empty() && std::find(TableUsers.begin(), TableUsers.end(), user) != TableUsers.end();
}

void PlayWithMultiPlayer::onChatReceived(Cloud::chat_struct chat) {
  std::printf("\nonChatReceived..");
  // The own user name, not the seat table: seat data from peers never decides what is mine.
  if (!playerName.empty() && chat.sender == playerName) return;
  // The size is tested before any decoding, so an oversized text is never parsed.
  if (chat.chat.size() > online::kMaxMessageBytes) {
    log("PlayWithMultiPlayer: refused a message of %zu bytes", chat.chat.size());
    return;
  }
  if (!playAreaCreated) {
    // Seat 1 may move before this device has built its board: its move and hand are kept for
    // then, and a joiner's numbering mark is noted. Nothing else can matter yet.
    const online::Message decoded = online::decodeMessage(chat.chat);
    // The mark is the one message let through from a sender who is in neither list. A chat line is
    // refused at this stage even from a listed user.
    const bool mark = decoded.kind == online::MessageKind::CardInfo && decoded.numbersMark;
    if (!mark && (decoded.kind == online::MessageKind::ChatLine || !listedUser(chat.sender))) {
      log("PlayWithMultiPlayer: refused a message before the start (a chat line, or not from this table)");
      return;
    }
    // The text is handed on as received; the decoded form served only the test above.
    Table.receivedBeforeStart(chat.sender, chat.chat);
    return;
  }
  std::printf("\nNormal Chat = %s", chat.chat.substr(0, 1).c_str());
  // Set before the message is applied, as playOwn does before an own move, so that both paths work
  // with the current TotalNoOfCards.
  Table.setThresholdHandSize(TotalNoOfCards);
  show(Table.received(chat.sender, chat.chat));
}

// [SECTION] The model's answers on screen

void PlayWithMultiPlayer::show(online::TableRules::Effects effects) {
  for (const std::string& note : effects.notes) log("PlayWithMultiPlayer: %s", note.c_str());
  // Moves are drawn before the turn is compared below, because showApplied sets currentSeat to the
  // mover. When seat 2 moves and the model passes the turn to seat 3, the comparison sees 2
  // against 3 and updates the turn display.
  for (const online::TableRules::Applied& a : effects.applied) showApplied(a);
  // These go through sendText, so while disconnected they wait in the outbox like any other text.
  for (const std::string& text : effects.send) sendText(text);
  for (const std::string& line : effects.chat) appendChatLine(line, 10 * shell::heightRatio());
  Board = Table.board();
  for (int s = 1; s < board::kSeatSlots; ++s) {
    seatLines[s] = Table.seatLines()[s];
    for (int k = 1; k < board::kHandSlots; ++k) handTable[s][k] = Table.handTable()[s][k];
  }
  if (effects.handChanged && LayoutLoaded) {
    for (int k = 1; k <= handSize && k < board::kHandSlots; ++k) {
      const int card = Table.handCard(k);
      // A sprite's tag is compared with the card of its slot, so only slots that changed are
      // redrawn. A slot whose card is 0 keeps its old picture.
      if (card == 0 || !hand[k] || hand[k]->getTag() == card) continue;
      const std::string& name = Layout.nameOf(card);
      board::showHandCard(hand[k], name, Layout.tagOf(name));
    }
    board::clearFreeOwners(cells, Board);
  }
  if (Table.currentSeat() != currentSeat) {
    currentSeat = Table.currentSeat();
    ChangePlayerTurn();
  }
  // The named seat is compared as well, since it can change while the result stays the same; the
  // popup then has to name someone else.
  if (Table.gameResult() != gameResult || Table.namedSeat() != PopupNamed) {
    // The result popup shows over no waiting line: whoever was paused, the game is over.
    if (gameResult == 0) removeOverlaysThatWaitFor(WaitsFor::PausedUser);
    gameResult = Table.gameResult();
    // gameOver: a line decided the game (the cards running out leave it false, as before).
    gameOver = Table.decided() && gameResult != board::kNoMoreCards;
    if (gameResult != 0) {
      setTouchEnabled(false);
      // A second change during the delay needs no second timer: the pending call reads gameResult
      // when it fires and so shows the latest one.
      if (!isScheduled("DisplayCompletePopup")) {
        scheduleOnce([this](float dt) { DisplayCompletePopup(dt); }, kPopupDelay, "DisplayCompletePopup");
      }
    }
  }
  if (effects.readLiveRoom && playAreaCreated && !TableRoomId.empty()) {
    if (Cloud::Client* c = client()) c->getLiveRoomInfo(TableRoomId);
  }
  // Runs last, so the waiting overlays are matched against the model after all the changes above.
  showWaits();
}

void PlayWithMultiPlayer::showApplied(const online::TableRules::Applied& a) {
  if (a.seat < 1 || a.seat > seatCount) return;
  currentSeat = a.seat;
  // A discard is played with cell 0, so it ends here, having only set the mover; the marker and
  // chips need a real cell.
  if (!board::isOnBoard(a.cell)) return;
  showMarker(a.cell);
  if (a.type == online::kMovePlace) {
    putChip(a.cell, a.seat);
    // After an own move boardPass plays this sound itself, so playing it here too would sound it
    // twice.
    if (!a.own) {
      selectedSlot = 0;
      setTouche(0);
      shell::playEffect("Put_Sound_1.wav");
    }
    if (a.line.found()) showLine(a.line, a.seat);
  } else if (a.type == online::kMoveRemove) {
    takeChip(a.cell);
  }
}

// [SECTION] Chat panel

void PlayWithMultiPlayer::buildChatPanel() {
  const float wr = shell::widthRatio();
  const float hr = shell::heightRatio();
  // One handler serves the buttons; menuUserInfo tells them apart by tag, 2 for closing the panel
  // and 3 for sending.
  auto onTap = [this](Ref* sender) { menuUserInfo(sender); };

  userItem = MenuItemImage::create("btnUser.png", "btnUser.png", onTap);
  userItem->setTag(2);
  userItem->setScale(wr);
  // This item and the send item start disabled and are enabled when tag 1 opens the panel, so they
  // take no taps before then.
  userItem->setEnabled(false);
  userMenu = Menu::create(userItem, nullptr);
  userMenu->setPosition(shell::designPoint(658, 960));
  chatPanel->addChild(userMenu);

  chatBackground = Sprite::create("msg_text.png");
  if (chatBackground) {
    chatBackground->setPosition(shell::designPoint(311, 973));
    chatBackground->setScale(1.2f * wr, 0.95f * hr);
    chatPanel->addChild(chatBackground);
  }
  chatInputBackground = Sprite::create("msg_text.png");
  if (chatInputBackground) {
    chatInputBackground->setPosition(shell::designPoint(246, 920));
    chatInputBackground->setScale(0.9f * wr, 0.35f * hr);
    chatPanel->addChild(chatInputBackground);
  }

  sendItem = MenuItemImage::create("btnSend.png", "btnSend.png", onTap);
  sendItem->setTag(3);
  sendItem->setScale(wr);
  sendItem->setEnabled(false);
  sendMenu = Menu::create(sendItem, nullptr);
  sendMenu->setPosition(shell::designPoint(508, 918));
  chatPanel->addChild(sendMenu);

  chatInput = TextField::create("Enter Message Can You Send", shell::kMenuFont, 25);
  chatInput->setTextColor(Color4B(255, 255, 255, 255));
  chatInput->setTextHorizontalAlignment(TextHAlignment::LEFT);
  chatInput->setTextVerticalAlignment(TextVAlignment::BOTTOM);
  chatInput->setAnchorPoint(Vec2(0, 0.5f));
  chatInput->setContentSize(Size(390, 25));
  chatInput->setScale(wr);
  chatInput->setPosition(shell::designPoint(55, 918));
  chatPanel->addChild(chatInput);

  chatLogView = ScrollView::create(Size(525 * wr, 70 * wr));
  chatLogView->setDirection(ScrollView::Direction::VERTICAL);
  chatLogView->setAnchorPoint(Vec2(0, 0.5f));
  chatLogView->setPosition(shell::designPoint(55, 975));
  chatLogView->setBounceable(true);
  chatLogView->setContentSize(Size(525 * wr, 800 * wr));
  chatPanel->addChild(chatLogView);

  chatLog = Label::createWithTTF("", shell::kMenuFont, 18);
  chatLog->setTextColor(Color4B(255, 255, 255, 255));
  // A fixed width with height 0 makes the text wrap and the label grow as tall as it needs; the
  // content size below is taken from that height.
  chatLog->setDimensions(520 * wr, 0);
  chatLog->setAnchorPoint(Vec2(0, 1));
  chatLog->setPosition(Vec2(0, chatLog->getContentSize().height));
  chatLogView->getContainer()->addChild(chatLog);
  chatLogView->setContentSize(Size(525 * wr, chatLog->getContentSize().height + 10 * wr));
}

void PlayWithMultiPlayer::appendChatLine(const std::string& line, float margin) {
  if (!chatLog || !chatLogView) return;
  // The scroll position is saved before the content grows and put back at the end, so the resizing
  // doesn't move the reader elsewhere.
  const Vec2 offset = chatLogView->getContentOffset();
  ChatShown.add(line);
  // The text must be set before the sizes are computed, because the label's height depends on it.
  chatLog->setString(ChatShown.text());
  if (chatInput) chatInput->setString("");
  chatLogView->setContentSize(Size(525 * shell::widthRatio(), chatLog->getContentSize().height + margin));
  // The label is anchored at its top left, so its y is the full content height. With a text height
  // of 40 and a margin of 10 the content is 50 high and the text spans 10 to 50.
  chatLog->setPosition(Vec2(0, chatLogView->getContentSize().height));
  chatLogView->setContentOffset(offset);
}

void PlayWithMultiPlayer::menuUserInfo(Ref* sender) {
  MenuItem* item = dynamic_cast<MenuItem*>(sender);
  if (!item) return;
  shell::playTapSound();
  const float wr = shell::widthRatio();
  item->runAction(Sequence::create(ScaleTo::create(0.2f, 1.2f * wr), ScaleTo::create(0.2f, wr), nullptr));
  switch (item->getTag()) {
    // While the panel is open the back and chat items are off and the panel's own two are on; tag
    // 2 reverses each of these steps, so a change to one case needs its mirror in the other.
    case 1:
      chatPanel->setVisible(true);
      topBar->setVisible(false);
      if (turnBar) turnBar->setVisible(false);
      backItem->setEnabled(false);
      chatItem->setEnabled(false);
      userItem->setEnabled(true);
      sendItem->setEnabled(true);
      break;
    case 2:
      chatPanel->setVisible(false);
      topBar->setVisible(true);
      if (turnBar) turnBar->setVisible(true);
      backItem->setEnabled(true);
      chatItem->setEnabled(true);
      userItem->setEnabled(false);
      sendItem->setEnabled(false);
      break;
    case 3: {
      if (!chatInput || chatInput->getString().empty()) return;
      // Built before appendChatLine, which empties the input field; the same line is then encoded
      // for the peers. Without a valid seat the name is empty and the line reads " : hello".
      const std::string line =
          (mySeat >= 1 && mySeat <= board::kMaxPlayers ? seatNames[mySeat] : std::string()) + " : " +
          chatInput->getString();
      appendChatLine(line, 10 * wr);
      const std::string text = online::encodeChatLine(mySeat, line);
      // The client refuses a longer text; the line stays in this device's log only.
      if (text.size() > online::kMaxMessageBytes) log("PlayWithMultiPlayer: chat line too long to send");
      sendText(text);
      break;
    }
    default:
      break;
  }
}
