/*
 * Fills one table row for a life request and handles its close button. init() builds the labels,
 * the avatar and the button once with blank texts; update() then binds the row to a request,
 * choosing the wording by its type and taking the name and picture from its sender. The request is
 * also attached to the close button, which is how onClose() knows what to clear before it
 * schedules a new fetch of the list.
 */
#include "RequestCell.h"

#include "SceneFrame.h"
#include "social/facebook/AppRequests.h"
#include "social/facebook/GraphUser.h"
#include "social/facebook/PhotoLoader.h"

using namespace engine;
using social::facebook::GraphRequest;
using social::facebook::GraphUser;
using social::facebook::AppRequestTypeAskFor;
using social::facebook::AppRequestTypeSend;

namespace {

const char* const kFont = "fonts/Marker Felt.ttf";
const char* const kDefaultPicture = "fb-default.png";
const char* const kFetchKey = "RCFatchRequest";
constexpr float kFontSize = 30.0f;
constexpr float kRefetchDelay = 0.5f;

Label* makeLabel(const Size& box, TextHAlignment alignment) {
  Label* label = Label::createWithTTF(" ", kFont, kFontSize, box, alignment, TextVAlignment::CENTER);
  // Anchored at the middle of the right edge, so setPosition() gives the right end: the action
  // label, 100 wide and placed at 640, covers 540 to 640.
  label->setAnchorPoint(Vec2(1.0f, 0.5f));
  return label;
}

}  // namespace

RequestCell* RequestCell::create() { return shell::initOrRelease(new RequestCell()); }

RequestCell::~RequestCell() = default;

bool RequestCell::init() {
  if (!TableViewCell::init()) return false;
  const float middle = kRowHeight / 2.0f;

  _nameLabel = makeLabel(Size(kRowWidth - 10.0f - 100.0f - kAvatarWidth, kRowHeight), TextHAlignment::LEFT);
  _nameLabel->setPosition(Vec2(640.0f, middle));
  _nameLabel->setTextColor(Color4B::WHITE);

  _actionLabel = makeLabel(Size(100.0f, kRowHeight), TextHAlignment::CENTER);
  _actionLabel->setPosition(Vec2(640.0f, middle));
  _actionLabel->setTextColor(Color4B::WHITE);

  // Made without makeLabel(), because here the menu item around the label carries the right anchor
  // and the position.
  _closeLabel = Label::createWithTTF(" ", kFont, kFontSize, Size(100.0f, kRowHeight), TextHAlignment::CENTER,
                                     TextVAlignment::CENTER);
  _closeLabel->setTextColor(Color4B::RED);
  _closeButton = MenuItemLabel::create(_closeLabel, [this](Ref* sender) { onClose(sender); });
  _closeButton->setAnchorPoint(Vec2(1.0f, 0.5f));
  _closeButton->setPosition(Vec2(kRowWidth, middle));
  _menu = Menu::create(_closeButton, nullptr);
  _menu->setPosition(Vec2(0, 0));

  _avatar = Sprite::create();
  _avatar->setPosition(Vec2(37.0f, middle));

  addChild(_avatar);
  addChild(_nameLabel);
  addChild(_actionLabel);
  addChild(_menu);
  return true;
}

// An empty string covers both a missing request and a request without a sender; updateAvatar()
// relies on this to choose the default picture.
std::string RequestCell::senderId(GraphRequest* request) {
  if (!request) return "";
  GraphUser* from = request->getFrom();
  return from ? from->getId() : "";
}

std::string RequestCell::senderName(GraphRequest* request) {
  if (!request) return "";
  GraphUser* from = request->getFrom();
  return from ? from->getName() : "";
}

void RequestCell::update(GraphRequest* request) {
  const int type = request ? request->getType() : 0;
  const std::string name = senderName(request);
  if (type == AppRequestTypeAskFor) {
    _nameLabel->setString(name + " need a Life");
    _actionLabel->setString("Send");
    _closeLabel->setString("X");
  } else if (type == AppRequestTypeSend) {
    _nameLabel->setString(name + " gave you a Life");
    _actionLabel->setString("Claim");
    _closeLabel->setString("X");
  }
  if (type == AppRequestTypeAskFor || type == AppRequestTypeSend) {
    // The button carries the request itself, so onClose() works from the tapped item. It has to be
    // renewed on each update, or a tap would clear the request shown before.
    _closeButton->setUserObject(request);
    _nameLabel->setTextColor(Color4B::WHITE);
    _actionLabel->setTextColor(Color4B::WHITE);
    _closeLabel->setTextColor(Color4B::RED);
  }
  // Stored before updateAvatar(), which takes the sender from _request and not from an argument.
  _request = request;
  updateAvatar();
}

void RequestCell::updateAvatar() {
  const std::string uid = senderId(_request.get());
  // No sender: the default picture, never a picture lookup through a missing user.
  Texture2D* texture = uid.empty() ? Director::getInstance()->getTextureCache()->addImage(kDefaultPicture)
                                   : social::facebook::PhotoLoader::getInstance()->loadTexture(uid);
  // With no texture to show, the avatar keeps its previous picture.
  if (!texture) return;
  const Size size = texture->getContentSize();
  _avatar->setTexture(texture);
  _avatar->setTextureRect(Rect(0, 0, size.width, size.height));
  // One factor for both directions fits the picture to kAvatarWidth and keeps its proportions; a
  // picture twice that width is scaled by 0.5. A width of zero is skipped to avoid the division.
  if (size.width > 0) _avatar->setScale(kAvatarWidth / size.width);
}

void RequestCell::RCFatchRequest(float) { social::facebook::AppRequests::getInstance()->fetchAppRequests(nullptr); }

void RequestCell::onClose(Ref* sender) {
  auto* item = dynamic_cast<MenuItem*>(sender);
  // Both casts give null for an unexpected sender or a button without a request. Nothing is
  // cleared then, but the list is still fetched again.
  auto* request = item ? dynamic_cast<GraphRequest*>(item->getUserObject()) : nullptr;
  if (request) social::facebook::AppRequests::getInstance()->clearRequest(request);
  // A burst of taps leads to one fetch: each tap restarts the delay.
  unschedule(kFetchKey);
  // Taps at 0.0 and 0.3 seconds lead to one fetch at 0.8, after both requests were passed to
  // clearRequest().
  scheduleOnce([this](float dt) { RCFatchRequest(dt); }, kRefetchDelay, kFetchKey);
}
