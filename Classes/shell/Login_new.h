#pragma once
// The hub: between the title and the game menus. It greets the player with the cached
// social name, shows the stored life count, signs in to or out of the social network, and
// leads on to the life requests ("View Request"), the mode scene ("Play"), the options as a
// guest ("Play As Guest") and back to the title. A new hub is built every time one is shown;
// it is itself the engine scene. What it decides goes into the shared globals (isPlayAsGaust,
// isLogin, TotalLife, strUserName, strUserId) and "USER_NAME".
//
// The sign-in state is read from the active social network session on every decision; while
// no session exists yet the hub counts it as closed. Main thread only.

#include "engine/engine.h"

class Login_new : public engine::Scene {
 public:
  // A new hub, built and autoreleased; building always succeeds.
  static Login_new* create();

  ~Login_new() override;
  void onEnter() override;
  void onExit() override;
  bool init() override;

  // Refresh the texts and the shared state.
  void updateUI();
  void updateGreeting();
  void updateFishCount();

  // Signs out when the session is open, else opens it with the "user_friends" permission.
  void login();
  // With an open session asks the social cache for the user's details (the answer comes as
  // the user-detail event); else queues "Login first".
  void fetchUserDetail();

  // The back button and its delayed navigation to the title.
  void menuLevel(engine::Ref* sender);
  void goToLevel(float dt);

  // The social events.
  void onSessionStateChanged(engine::EventCustom* event);
  void onUserDetailFetched(engine::EventCustom* event);
  void onFriendsFetched(engine::EventCustom* event);
  void onPhotoDownloaded(engine::EventCustom* event);

  // Members no button or event reaches; kept with the class.
  void updateAvatar();
  void OpenPopup();
  void fetchFriends();
  void fetchInvitableFriends();
  void fetchPermissions();
  void requestPublish();
  void shareLink();
  void shareStatus();
  void shareOpenGraph();
  void deauthorize();

  // For tests and the runner.
  engine::Label* greetingLabel() const { return _greetingLabel; }
  engine::Label* signInLabel() const { return _signInLabel; }
  engine::Label* livesLabel() const { return _livesLabel; }
  engine::Sprite* avatar() const { return _avatar; }
  engine::MenuItemImage* backItem() const { return _backItem; }

  // The guest's daily message when no guest life is left.
  static const char* const kGuestOverMessage;
  // The address shared by the unreached share actions.
  static const char* const kGamePageLink;

 protected:
  Login_new() = default;

 private:
  engine::MenuItemSprite* addButton(engine::Menu* menu, const char* picture, const char* text, float fontSize,
                                    float textOffsetX, float y, const engine::MenuCallback& callback,
                                    engine::Label** textLabel);
  bool beginLeave();

  engine::Sprite* _background = nullptr;
  engine::Color3B _textColor;
  engine::MenuItemImage* _backItem = nullptr;
  engine::Menu* _backMenu = nullptr;
  engine::Label* _greetingLabel = nullptr;
  engine::Label* _signInLabel = nullptr;
  engine::Label* _livesLabel = nullptr;
  engine::Sprite* _avatar = nullptr;
  bool _left = false;
};
