/*
 * Shows friends' gifts and asks as table rows and acts on the row that is tapped. reload() fills
 * _requests from the app-requests store, and the table view takes its row count and cells from
 * that vector. A tapped gift goes through LifeClaims and a tapped ask through a request dialog;
 * both end in another reload() when they succeed. Sender pictures are requested as cells are built
 * and reach the rows later through the photo loader's notification.
 */
#include "RequestTable.h"

#include "GameGlobals.h"
#include "LifeClaims.h"
#include "LifeSpending.h"
#include "Notification.h"
#include "RequestCell.h"
#include "settings/Settings.h"
#include "social/facebook/AppRequests.h"
#include "social/facebook/PhotoLoader.h"
#include "social/facebook/WebDialog.h"
#include "social/utils/StringUtils.h"

using namespace engine;
using shell::LifeClaims;
using social::facebook::AppRequests;
using social::facebook::GraphRequest;
using social::facebook::AppRequestTypeAskFor;
using social::facebook::AppRequestTypeSend;

const char* const RequestTable::kLifeObjectId = "7302946185520674";
const char* const RequestTable::kLifeNotSavedMessage = shell::kLifeNotSavedMessage;

namespace {

const char* const kFont = "fonts/Marker Felt.ttf";
constexpr int kPictureSize = 128;
constexpr float kMessageSeconds = 2.0f;

void queueMessage(const std::string& text) { Notification::getInstance()->show(text, kMessageSeconds, Vec2(0, 0)); }

}  // namespace

RequestTable* RequestTable::create() {
  RequestTable* table = new RequestTable();
  table->autorelease();
  return table;
}

RequestTable::RequestTable() {
  // Run here because create() has no init step of its own.
  Node::init();
  _tableView = TableView::create(this, Size(kViewWidth, kViewHeight));
  _tableView->setDirection(ScrollView::Direction::VERTICAL);
  _tableView->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
  _tableView->setDelegate(this);
  // With a height of 600 the table covers y -100 to 500, so its middle is at y 200, where the
  // empty label goes; x 370 is half the width of 740. The panel at y -140 is centred below the
  // table's lower edge.
  _tableView->setPosition(Vec2(0.0f, -100.0f));
  addChild(_tableView);

  Sprite* panel = Sprite::create("Message.png");
  if (!panel) panel = Sprite::create();
  panel->setPosition(Vec2(370.0f, -140.0f));
  addChild(panel);
  _livesLabel = Label::createWithTTF(" ", kFont, 30);
  _livesLabel->setTextColor(Color4B(16, 109, 87, 255));
  const Size size = panel->getContentSize();
  _livesLabel->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
  panel->addChild(_livesLabel);

  _emptyLabel = Label::createWithTTF("No app request", kFont, 30);
  _emptyLabel->setPosition(Vec2(370.0f, 200.0f));
  _emptyLabel->setVisible(false);
  addChild(_emptyLabel);

  // Replaces the blank label text and sets TotalLife at once. reload() does not touch the count,
  // so whatever changes it has to call this as well.
  updateFishCount();

  EventListenerCustom* listener = EventListenerCustom::create(
      social::facebook::PhotoLoaderLoadedNotification, [this](EventCustom* event) { onPhotoDownloaded(event); });
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

RequestTable::~RequestTable() = default;

void RequestTable::onExit() {
  Node::onExit();
  getEventDispatcher()->removeEventListenersForTarget(this);
}

// ---- Rows -----------------------------------------------------------------------------

void RequestTable::reload() {
  // Emptied first, so repeated reloads do not pile up rows. Gifts go in before asks, which puts
  // them on top in the top-down fill order: with gifts A and B, B already claimed, and ask C, the
  // rows are A, C.
  _requests.clear();
  AppRequests* store = AppRequests::getInstance();
  // A gift that paid out stays off the list, whatever a fetch answer brought back.
  for (GraphRequest* request : store->getRequests(AppRequestTypeSend)) {
    if (LifeClaims::isClaimed(request->getId())) continue;
    _requests.pushBack(request);
  }
  for (GraphRequest* request : store->getRequests(AppRequestTypeAskFor)) _requests.pushBack(request);
  // The table reads _requests again here, so the vector must be complete by now.
  _tableView->reloadData();
  _emptyLabel->setVisible(_requests.empty());
  LifeClaims::sendDeletions();
}

Size RequestTable::tableCellSizeForIndex(TableView*, ssize_t) { return Size(RequestCell::kRowWidth, RequestCell::kRowHeight); }

Size RequestTable::cellSizeForTable(TableView*) { return Size(RequestCell::kRowWidth, RequestCell::kRowHeight); }

ssize_t RequestTable::numberOfCellsInTableView(TableView*) { return static_cast<ssize_t>(_requests.size()); }

TableViewCell* RequestTable::tableCellAtIndex(TableView* table, ssize_t idx) {
  // A cell that has scrolled out of view is reused if there is one; otherwise the cast gives null
  // and a new cell is made.
  auto* cell = dynamic_cast<RequestCell*>(table->dequeueCell());
  if (!cell) cell = RequestCell::create();
  if (idx < 0 || static_cast<std::size_t>(idx) >= _requests.size()) return cell;
  GraphRequest* request = _requests.at(static_cast<std::size_t>(idx));
  cell->update(request);
  // update() has already shown the picture the row can show now. The downloaded one comes later
  // through onPhotoDownloaded(), which finds the row by this same sender id.
  const std::string uid = RequestCell::senderId(request);
  if (!uid.empty()) social::facebook::PhotoLoader::getInstance()->download(uid, kPictureSize);
  return cell;
}

void RequestTable::tableCellTouched(TableView*, TableViewCell* touched) {
  auto* cell = dynamic_cast<RequestCell*>(touched);
  if (!cell) return;
  // The row may be reloaded (and reused) by what follows: hold its request meanwhile.
  RefPtr<GraphRequest> request(cell->getRequest());
  if (!request) return;
  switch (request->getType()) {
    case AppRequestTypeAskFor: {
      // The dialog is addressed to the sender, so an ask without one stops here and its row stays.
      const std::string uid = RequestCell::senderId(request.get());
      if (uid.empty()) {
        log("RequestTable - an ask without a sender cannot be answered");
        return;
      }
      sendAFish(uid, request->getId());
      break;
    }
    case AppRequestTypeSend:
      claim(request.get());
      break;
    default:
      break;
  }
}

void RequestTable::scrollViewDidScroll(ScrollView*) {}

void RequestTable::scrollViewDidZoom(ScrollView*) {}

// ---- Claiming and answering -----------------------------------------------------------

void RequestTable::claim(GraphRequest* request) {
  // LivesFull, DailyLimit, NoId and NotSaved return with the rows as they were; the steps after
  // the switch run for Claimed alone.
  switch (LifeClaims::claim(request->getId())) {
    case LifeClaims::Outcome::LivesFull:
      queueMessage("Lifes Is Full.");
      return;
    case LifeClaims::Outcome::DailyLimit:
      queueMessage("Today Claim Limit Is Over.");
      return;
    case LifeClaims::Outcome::AlreadyClaimed:
      log("RequestTable - gift %s has paid out already", request->getId().c_str());
      // The row is out of date: reload() skips claimed gifts, so this takes it off the list.
      reload();
      return;
    case LifeClaims::Outcome::NoId:
      log("RequestTable - a gift without a usable id cannot be claimed");
      return;
    case LifeClaims::Outcome::NotSaved:
      // Nothing was claimed: the row stays, to be tried again.
      queueMessage(kLifeNotSavedMessage);
      return;
    case LifeClaims::Outcome::Claimed:
      break;
  }
  // The life and the gift's id are saved; only now is the gift deleted (and retried until the
  // social network confirms it).
  LifeClaims::sendDeletions();
  // The claim changed the stored count, so the label and TotalLife have to be read again.
  updateFishCount();
  reload();
}

// Answers one ask. The ask is cleared and its row dropped only when the dialog reports error 0
// together with a non-empty request id; otherwise the row stays and can be tapped again.
void RequestTable::sendAFish(const std::string& userId, const std::string& requestId) {
  auto* builder = new social::facebook::RequestDialogBuilder();
  // The completion holds the list: it may come after the scene has gone.
  RefPtr<RequestTable> list(this);
  // The completion keeps its own copy, because the caller's string may be gone by the time it
  // runs.
  const std::string askId = requestId;
  builder->setType(AppRequestTypeSend)
      ->setMessage("Enjoy the Life!")
      ->setTo(userId)
      ->setActionType("send")
      ->setObjectId(kLifeObjectId)
      ->setCallback([list, askId](int error, const std::string& sentId, const std::vector<std::string>&) {
        log("Send Life result: error = %d, rid = %s", error, sentId.c_str());
        if (error != 0 || sentId.empty()) return;
        AppRequests::getInstance()->clearRequest(askId);
        list->reload();
      });
  builder->build()->show();
  builder->release();
}

void RequestTable::eateAFish() {
  Settings* lives = Settings::getInstance();
  if (lives->totalFish() < 1) {
    queueMessage("Ask for a Life to Play");
    return;
  }
  // A false result means the life was not taken in the saved count, so the player is told; the
  // label is refreshed either way.
  if (!lives->eatFish(1)) queueMessage(kLifeNotSavedMessage);
  updateFishCount();
}

void RequestTable::updateFishCount() {
  // The plural starts at two: 0 gives "You have 0 Life", 1 gives "You have 1 Life" and 2 gives
  // "You have 2 Lifes". TotalLife gets the same count, which the lives guards in SceneFrame.cpp
  // test for zero.
  const int n = Settings::getInstance()->totalFish();
  _livesLabel->setString("You have " + social::utils::StringUtils::toString(n) + (n > 1 ? " Lifes" : " Life"));
  TotalLife = Settings::getInstance()->totalFish();
}

void RequestTable::onPhotoDownloaded(EventCustom* event) {
  auto* loaded = dynamic_cast<social::facebook::PhotoLoaderEvent*>(event);
  if (!loaded) return;
  const std::string uid = loaded->getUid();
  // Goes through the whole list without stopping at the first match, since one friend may have
  // sent several requests. Rows without a cell at the moment are skipped; they get their picture
  // when their cell is built. The test for an empty uid matters because a request without a sender
  // also has the id "".
  for (std::size_t i = 0; i < _requests.size(); ++i) {
    auto* cell = dynamic_cast<RequestCell*>(_tableView->cellAtIndex(static_cast<ssize_t>(i)));
    if (cell && !uid.empty() && RequestCell::senderId(cell->getRequest()) == uid) cell->updateAvatar();
  }
}
