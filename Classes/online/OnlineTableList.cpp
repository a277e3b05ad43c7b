// Browse mode: the open tables as rows to pick from, or a button that leads to table creation.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "ClientHandover.h"
#include "CreateRoomOption.h"
#include "PlayWithMultiPlayer.h"
#include "shell/GameGlobals.h"

using namespace engine;

namespace {

// A room id as the row's tag: a decimal number within the int range; 0 when it is not one.
int roomIdTag(const std::string& id) {
  // INT_MAX has ten digits, so a longer id can't fit. The limit also keeps the sum below within
  // long long: the largest, 9999999999, is computed correctly and then rejected.
  if (id.empty() || id.size() > 10) return 0;
  long long value = 0;
  for (char ch : id) {
    if (ch < '0' || ch > '9') return 0;
    value = value * 10 + (ch - '0');
  }
  // "2147483647" gives that number, while "2147483648" gives 0, which reJoinRoom refuses.
  return value > INT_MAX ? 0 : static_cast<int>(value);
}

}  // namespace

void PlayWithMultiPlayer::JoinTable() {
  if (connectPurpose != kPurposeBrowse) return;
  browsing = true;
  if (Cloud::Client* c = client()) c->getAllRooms();
}

void PlayWithMultiPlayer::onGetAllRoomsDone(Cloud::liveresult_struct rooms) {
  if (rooms.list.empty()) {
    showCreateTableButton();
    return;
  }
  Cloud::Client* c = client();
  // Each room is asked about separately and the answers come later, so no row exists yet when this
  // loop ends.
  for (const std::string& id : rooms.list) {
    if (c) c->getLiveRoomInfo(id);
  }
  // The wait grows with the number of rooms to leave time for their answers: three rooms give 0.5
  // + 1.5 = 2 seconds.
  scheduleOnce([this](float dt) { displayCreateButton(dt); }, 0.5f + 0.5f * static_cast<float>(rooms.list.size()),
               "displayCreateButton");
  if (roomListMenu) roomListMenu->alignItemsVerticallyWithPadding(30);
}

void PlayWithMultiPlayer::displayCreateButton(float) {
  if (anyTableListed) return;
  showCreateTableButton();
}

void PlayWithMultiPlayer::showCreateTableButton() {
  // Reached from an empty list or from the timer; the flag keeps a second button from being added.
  // It is set only once the picture has loaded, so a failed load can be tried again.
  if (CreateButtonShown || !overlay) return;
  Sprite* picture = Sprite::create("LevelBG.png");
  if (!picture) return;
  CreateButtonShown = true;
  Label* text = Label::createWithTTF("No Table Found For Create Table \nClick Here", shell::kMenuFont, 30);
  text->setTextColor(Color4B(255, 255, 255, 255));
  text->setVerticalAlignment(TextVAlignment::CENTER);
  text->setPosition(Vec2(picture->getContentSize().width / 2, picture->getContentSize().height / 2));
  picture->addChild(text);
  MenuItemSprite* item = MenuItemSprite::create(picture, picture, [this](Ref* sender) { CreateGame(sender); });
  item->setScale(shell::averageScale());
  item->setTag(201);
  createTableMenu = Menu::create(item, nullptr);
  overlay->addChild(createTableMenu, 1);
}

void PlayWithMultiPlayer::buildTableRow(const Cloud::liveroom_struct& answer) {
  // removeOverlayAt clears both pointers along with the list's overlay, so an answer that arrives
  // after that is ignored here.
  if (!roomListMenu || !roomListView) return;
  roomListMenu->setEnabled(true);
  roomListView->setTouchEnabled(true);
  roomListView->setVisible(true);
  const int capacity = answer.room.maxUsers;
  // Any capacity other than 3 or 4 uses the two-seat picture.
  const char* picture = "UserMenuBG_2.png";
  if (capacity == 3) picture = "UserMenuBG_3.png";
  if (capacity == 4) picture = "UserMenuBG_4.png";
  if (answer.users.empty()) return;
  // Nor are tables whose game has begun: nobody can join that game any more.
  if (online::readTableBegun(answer.customData)) {
    log("PlayWithMultiPlayer: table %s not listed, its game has begun", answer.room.roomId.c_str());
    return;
  }

  MenuItemImage* row = MenuItemImage::create(picture, picture, [this](Ref* sender) { reJoinRoom(sender); });
  row->setScale(shell::averageScale());
  row->setTag(roomIdTag(answer.room.roomId));
  const float h = row->getContentSize().height;

  auto addText = [row](const std::string& text, const Vec2& at, int tag, const std::string& name) {
    Label* label = Label::createWithTTF(text, shell::kMenuFont, 30);
    label->setTextColor(Color4B(0, 0, 0, 255));
    label->setName(name);
    MenuItemLabel* item = MenuItemLabel::create(label);
    item->setAnchorPoint(Vec2(0, 0.5f));
    item->setPosition(at);
    if (tag != 0) item->setTag(tag);
    row->addChild(item);
  };
  addText("Room : " + answer.room.name + " (" + answer.room.roomId + ")", Vec2(60, h - 45), 0, "");

  const int users = static_cast<int>(answer.users.size());
  std::vector<std::string>& listed = RowUsers[row->getTag()];
  // Capped at kMaxPlayers; assign replaces an earlier list when the same table answers again.
  // reJoinRoom looks for a free seat in it.
  listed.assign(answer.users.begin(), answer.users.begin() + std::min(users, board::kMaxPlayers));
  RowCapacity[row->getTag()] = capacity;
  Cloud::Client* c = client();
  for (int n = 1; n <= users && n <= board::kMaxPlayers; ++n) {
    anyTableListed = true;
    const std::string& user = answer.users[static_cast<std::size_t>(n - 1)];
    // Odd numbers go in the left column and even ones in the right, two to a line: user 3 lands at
    // (30, h - 135).
    addText("User : " + user, Vec2(n % 2 == 1 ? 30.0f : 330.0f, n <= 2 ? h - 90 : h - 135), 202, user);
    if (c) c->getLiveUserInfo(user);
  }
  // Fills the free seats: with 2 users and a capacity of 4 it runs for n = 3 and 4.
  for (int n = users + 1; n <= capacity && n <= board::kMaxPlayers; ++n) {
    addText("User : ----", Vec2(n % 2 == 1 ? 30.0f : 330.0f, n <= 2 ? h - 90 : h - 160), 0, "");
  }
  // The pointer field carries a plain number, not an address, so there is nothing to free or
  // dereference. Two users store 3, which reJoinRoom reads back with the reverse casts.
  row->setUserData(reinterpret_cast<void*>(static_cast<std::intptr_t>(users + 1)));
  if (users >= capacity) row->setEnabled(false);

  roomListMenu->addChild(row);
  roomListMenu->alignItemsVerticallyWithPadding(30);
  const Size inner(roomListView->getContentSize().width,
                   static_cast<float>(roomListMenu->getChildrenCount()) * (h + 30));
  roomListView->setContentSize(inner);
  // The menu aligns its rows around its own position, so half the content height centres them in
  // the scroll area.
  roomListMenu->setPositionY(inner.height / 2);
}

void PlayWithMultiPlayer::reJoinRoom(Ref* sender) {
  MenuItem* row = dynamic_cast<MenuItem*>(sender);
  if (!row) return;
  // The users' count plus one, as stored by buildTableRow: a table of four gives 5 and is refused
  // below, and 1 would mean nobody is there. Seat 1 is never taken from the list.
  const int next = static_cast<int>(reinterpret_cast<std::intptr_t>(row->getUserData()));
  // The lowest seat that no listed user's seat data claims: with seats 1 and 3 held, seat 2, not
  // "users + 1" again.
  const int seat = lowestUnclaimedSeat(RowUsers[row->getTag()], std::min(RowCapacity[row->getTag()], board::kMaxPlayers));
  // Seats beyond the fourth do not exist at this table; a row with no valid id cannot be joined.
  if (next < 2 || next > board::kMaxPlayers || seat < 2 || row->getTag() <= 0) {
    log("PlayWithMultiPlayer: table row not joinable");
    return;
  }
  browsing = false;
  joinedFromList = true;
  // Once the purpose is no longer browsing, a later JoinTable call returns at once and doesn't ask
  // for the list again.
  connectPurpose = kPurposeCreate;
  TableRoomId = std::to_string(row->getTag());
  // The seat is taken and its data written before the join request goes out.
  takeSeat(seat);
  writeMySeatInfo(seat);
  if (Cloud::Client* c = client()) c->joinRoom(TableRoomId);
}

void PlayWithMultiPlayer::CreateGame(Ref*) {
  // A second tap after the scene has begun to leave must not release the client and start another
  // transition.
  if (_frame.hasLeft()) return;
  online::leaveClient();
  OnlineGameType = 2;
  _frame.leaveTo(CreateRoomOption::createScene(), shell::Slide::FromBottom);
}
