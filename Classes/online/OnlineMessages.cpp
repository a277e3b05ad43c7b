// The game messages carried as room chat texts, and the chat panel. Every received text comes from
// another device: it is decoded by OnlineText and applied only when it fits this table.
#include <algorithm>
#include <cstdio>

#include "PlayWithMultiPlayer.h"
#include "shell/GameGlobals.h"

using namespace engine;

// [SECTION] Sending

void PlayWithMultiPlayer::sendText(const std::string& text) {
  Cloud::Client* c = client();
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

// After a loss of this device or of a peer, a move made just before it may not have reached every
// device; receivers that have it already refuse the copy by its place in the game. A device that
// reads no move numbers would apply the copy a second time, so the move goes again only to a
// table whose every other seat has shown, by a numbered move or its mark on joining, that it
// reads them.
void PlayWithMultiPlayer::resendLastMove() {
  if (LastOwnMove.empty() || !playAreaCreated) return;
  for (int s = 1; s <= seatCount && s < board::kSeatSlots; ++s) {
    if (s != mySeat && !NumbersMoves[s] && NumberingUsers.count(seatUserIds[s]) == 0) {
      log("PlayWithMultiPlayer: last move not sent again, seat %d has not shown that it numbers its moves", s);
      return;
    }
  }
  sendText(LastOwnMove);
  sendCardInfo();
}

void PlayWithMultiPlayer::flushOutbox() {
  std::vector<std::string> waiting;
  waiting.swap(Outbox);
  for (const std::string& text : waiting) sendText(text);
}

void PlayWithMultiPlayer::sendData(int seat, int next, int cell, int type) {
  // The move has been applied here already; it carries its place in the game.
  LastOwnMove = online::encodeMove(seat, next, cell, type, ++MovesApplied);
  LastMoverSeat = seat;
  sendText(LastOwnMove);
  sendCardInfo();
  log("Chat Send");
}

void PlayWithMultiPlayer::sendCardInfo() {
  log("Send Card Info");
  std::vector<int> cards;
  for (int s = 1; s <= handSize && s < board::kHandSlots; ++s) {
    cards.push_back(hand[s] && s != EmptySlot ? hand[s]->getTag() : 0);
  }
  const std::string text = online::encodeCardInfo(mySeat, cards);
  log("Card Info String : %s", online::textAfter(text, 'i').c_str());
  sendText(text);
}

// [SECTION] Receiving

int PlayWithMultiPlayer::seatOfUser(const std::string& user) const {
  if (user.empty()) return 0;
  for (int s = 1; s <= board::kMaxPlayers; ++s) {
    if (seatUserIds[s] == user) return s;
  }
  return 0;
}

namespace {
int cardsHeld(const std::vector<int>& cards) {
  int held = 0;
  for (int c : cards) held += c != 0 ? 1 : 0;
  return held;
}

// Queued messages before the board exists: more than the longest start could bring is refused.
constexpr std::size_t kMaxEarlyMessages = 64;
// Before this board exists a seat sends its hand on joining and at most one move and its hand
// (it moves again only after this seat has): a few more from one user are refused, so no member
// can crowd out another's.
constexpr std::size_t kMaxEarlyPerSender = 8;
// More users than a room's members, and then some.
constexpr std::size_t kMaxNumberingUsers = 16;

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

bool PlayWithMultiPlayer::listedUser(const std::string& user) const {
  if (seatOfUser(user) != 0) return true;
  return !user.empty() && std::find(TableUsers.begin(), TableUsers.end(), user) != TableUsers.end();
}

void PlayWithMultiPlayer::onChatReceived(Cloud::chat_struct chat) {
  std::printf("\nonChatReceived..");
  // The own user name, not the seat table: seat data from peers never decides what is mine.
  if (!playerName.empty() && chat.sender == playerName) return;
  if (chat.chat.size() > online::kMaxMessageBytes) {
    log("PlayWithMultiPlayer: refused a message of %zu bytes", chat.chat.size());
    return;
  }
  // A joiner's mark that it numbers its moves comes before any board; it is no hand.
  const online::Message decoded = online::decodeMessage(chat.chat);
  if (decoded.kind == online::MessageKind::CardInfo && decoded.numbersMark) {
    if (NumberingUsers.size() < kMaxNumberingUsers) NumberingUsers.insert(chat.sender);
    return;
  }
  if (!playAreaCreated) {
    // Seat 1 may move before this device has built its board: its move and hand are kept for
    // then. Nothing else can matter yet (the chat panel opens with play).
    if (decoded.kind == online::MessageKind::ChatLine || !listedUser(chat.sender)) {
      log("PlayWithMultiPlayer: refused a message before the start (a chat line, or not from this table)");
      return;
    }
    std::size_t fromSender = 0;
    for (const Cloud::chat_struct& early : EarlyMessages) fromSender += early.sender == chat.sender ? 1 : 0;
    if (fromSender >= kMaxEarlyPerSender || EarlyMessages.size() >= kMaxEarlyMessages) {
      log("PlayWithMultiPlayer: refused a message before the start (too many)");
      return;
    }
    EarlyMessages.push_back(chat);
    return;
  }
  applyMessage(chat);
}

void PlayWithMultiPlayer::replayEarlyMessages() {
  std::vector<Cloud::chat_struct> early;
  early.swap(EarlyMessages);
  for (const Cloud::chat_struct& chat : early) applyMessage(chat);
}

void PlayWithMultiPlayer::noteMoveReceived(int seat, int number, bool numbered) {
  if (seat < 1 || seat >= board::kSeatSlots) return;
  LatestMoveOf[seat] = number;
  HandAwaited[seat] = true;
  if (numbered) NumbersMoves[seat] = true;
  // A seat that moves again drew after its earlier move.
  if (OutOfCardsSeat == seat) OutOfCardsSeat = OutOfCardsMove = 0;
}

bool PlayWithMultiPlayer::handAllowsMove(int seat, int cell, int type) const {
  if (type != online::kMovePlace && type != online::kMoveRemove) return true;
  if (seat < 1 || seat >= board::kSeatSlots || !board::isOnBoard(cell)) return true;
  // Before its first move a seat has announced no dealt hand; a hand lost after its previous move
  // leaves nothing to hold the move against.
  if (LatestMoveOf[seat] == 0 || HandAwaited[seat]) return true;
  const int card = Board.Tag[cell];
  for (int k = 1; k <= handSize && k < board::kHandSlots; ++k) {
    const int held = handTable[seat][k];
    if (type == online::kMovePlace && ((card != 0 && held == card) || board::isPlacingWild(held))) return true;
    if (type == online::kMoveRemove && board::isRemovingWild(held)) return true;
  }
  log("PlayWithMultiPlayer: refused a move whose card is not in the mover's hand (seat %d, cell %d, type %d)", seat,
      cell, type);
  return false;
}

void PlayWithMultiPlayer::applyMessage(const Cloud::chat_struct& chat, bool fromQueue) {
  const int senderSeat = GoneUsers.count(chat.sender) ? 0 : seatOfUser(chat.sender);
  if (senderSeat == 0) {
    log("PlayWithMultiPlayer: refused a message from a user not at this table");
    return;
  }
  std::printf("\nNormal Chat = %s", chat.chat.substr(0, 1).c_str());
  const online::Message m = online::decodeMessage(chat.chat);
  switch (m.kind) {
    case online::MessageKind::ChatLine: {
      // A line speaks in its sender's own name only (as shown here, or as its seat data gave it),
      // is shown under the name this table shows for that seat, and stays one line of the log.
      const std::string shown = seatNames[senderSeat] + " : ";
      const std::string given = SeatGivenNames[senderSeat] + " : ";
      std::string text;
      if (startsWith(m.line, shown)) {
        text = m.line.substr(shown.size());
      } else if (startsWith(m.line, given)) {
        text = m.line.substr(given.size());
      } else {
        log("PlayWithMultiPlayer: refused a chat line not in its sender's name");
        return;
      }
      appendChatLine(seatNames[senderSeat] + " : " + online::oneLine(text), 10 * shell::heightRatio());
      return;
    }
    case online::MessageKind::CardInfo: {
      std::printf("\nNormal Chat Send Card Info");
      const int seats = seatCount > 0 ? seatCount : board::kMaxPlayers;
      const int cards = handSize > 0 ? handSize : online::kMaxListedCards;
      // A hand names its own seat only, and fits the table's seats and hand size.
      if (m.seat != senderSeat || m.seat < 1 || m.seat > seats || !m.cardsValid ||
          static_cast<int>(m.cards.size()) > cards) {
        log("PlayWithMultiPlayer: refused a hand message");
        return;
      }
      updateCardInfo(m.seat, m.cards);
      // During play a hand is full except after a draw that failed: the hand right after the
      // seat's own move says so, and the game ends for lack of cards once that move is applied
      // here. An empty slot in any other hand of the seat says nothing.
      const bool afterOwnMove = HandAwaited[m.seat];
      HandAwaited[m.seat] = false;
      if (afterOwnMove && BoardReady && movesStillApply() && cardsHeld(m.cards) < handSize) {
        OutOfCardsSeat = m.seat;
        OutOfCardsMove = LatestMoveOf[m.seat];
        endIfMoverCannotDraw();
      }
      return;
    }
    case online::MessageKind::PlayerMove: {
      if (m.number > 0 && m.number <= MovesApplied) {
        log("PlayWithMultiPlayer: refused a move already applied (number %d)", m.number);
        return;
      }
      if (m.number > MovesApplied + 1) {
        // Every move passes the turn by one seat, so a sound move ahead of this board is less than
        // a round ahead and made by the seat whose turn its number gives; one a number.
        bool kept = false;
        for (const Cloud::chat_struct& f : FollowingMoves) {
          kept = kept || online::decodeMessage(f.chat).number == m.number;
        }
        const bool fits = BoardReady && movesStillApply() && seatCount >= 2 && m.seat == senderSeat && m.seat >= 1 &&
                          m.seat <= seatCount && m.number - MovesApplied <= seatCount &&
                          (m.number - 1) % seatCount + 1 == m.seat && !kept && FollowingMoves.size() < kMaxEarlyMessages;
        if (!fits) {
          log("PlayWithMultiPlayer: refused a move far ahead of the game (number %d)", m.number);
          return;
        }
        if (!handAllowsMove(m.seat, m.cell, m.type)) return;
        log("PlayWithMultiPlayer: kept move number %d until the ones before it arrive", m.number);
        FollowingMoves.push_back(chat);
        noteMoveReceived(m.seat, m.number, true);
        return;
      }
      const bool cellFits = m.type == online::kMoveDiscard ? m.cell == 0 : board::isOnBoard(m.cell);
      const bool typeFits = m.type >= online::kMovePlace && m.type <= online::kMoveDiscard;
      // Only the user at the seat whose turn it is may move, and only while the game runs.
      if (!BoardReady || !movesStillApply() || m.seat != senderSeat || m.seat < 1 || m.seat > seatCount ||
          m.seat != currentSeat || !typeFits || !cellFits) {
        log("PlayWithMultiPlayer: refused a move message (seat %d, cell %d, type %d)", m.seat, m.cell, m.type);
        return;
      }
      if (!fromQueue && !handAllowsMove(m.seat, m.cell, m.type)) return;
      const int applied = MovesApplied;
      updateEnemyStatus(m.seat, m.next, m.cell, m.type);
      if (MovesApplied != applied) {
        if (!fromQueue) noteMoveReceived(m.seat, MovesApplied, m.number > 0);
        applyFollowingMoves();
      }
      return;
    }
  }
}

void PlayWithMultiPlayer::applyFollowingMoves() {
  for (auto it = FollowingMoves.begin(); it != FollowingMoves.end(); ++it) {
    if (online::decodeMessage(it->chat).number != MovesApplied + 1) continue;
    const Cloud::chat_struct next = *it;
    FollowingMoves.erase(it);
    applyMessage(next, true);  // applies any that follow it in turn
    return;
  }
}

void PlayWithMultiPlayer::updateCardInfo(int seat, const std::vector<int>& cards) {
  log("Recieve  Card Info");
  if (seat < 1 || seat >= board::kSeatSlots) return;
  for (std::size_t k = 0; k < cards.size() && k + 1 < board::kHandSlots; ++k) {
    handTable[seat][k + 1] = cards[k];
    log("Opponent Card %d : %d", static_cast<int>(k + 1), cards[k]);
  }
}

// [SECTION] Chat panel

void PlayWithMultiPlayer::buildChatPanel() {
  const float wr = shell::widthRatio();
  const float hr = shell::heightRatio();
  auto onTap = [this](Ref* sender) { menuUserInfo(sender); };

  userItem = MenuItemImage::create("btnUser.png", "btnUser.png", onTap);
  userItem->setTag(2);
  userItem->setScale(wr);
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
  chatLog->setDimensions(520 * wr, 0);
  chatLog->setAnchorPoint(Vec2(0, 1));
  chatLog->setPosition(Vec2(0, chatLog->getContentSize().height));
  chatLogView->getContainer()->addChild(chatLog);
  chatLogView->setContentSize(Size(525 * wr, chatLog->getContentSize().height + 10 * wr));
}

void PlayWithMultiPlayer::appendChatLine(const std::string& line, float margin) {
  if (!chatLog || !chatLogView) return;
  const Vec2 offset = chatLogView->getContentOffset();
  ChatShown.add(line);
  chatLog->setString(ChatShown.text());
  if (chatInput) chatInput->setString("");
  chatLogView->setContentSize(Size(525 * shell::widthRatio(), chatLog->getContentSize().height + margin));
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
