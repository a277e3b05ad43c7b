#pragma once
// The social library's sample screen: a column of text buttons, each trying one feature of the
// social network layer (sign in and out, sharing, graph requests, permissions, a tweet), and
// "Next>>" to the life-request scene. The game never opens it; the hub is the game's own screen
// for these tasks. It is itself the engine scene and lays out in the 768 x 1024 design frame
// without the other scenes' scaling.
//
// Actions that need a signed-in player queue "Login first" while no open session exists (also
// before the Java side has made one). Main thread only.

#include <string>

#include "engine/engine.h"

class Home : public engine::Scene {
 public:
  // A new sample scene, built and autoreleased; the building's result is not looked at.
  static Home* create();

  ~Home() override;
  void onEnter() override;
  void onExit() override;
  bool init() override;

  // Button actions.
  void shareLink();
  void shareStatus();
  void shareOpenGraph();
  void fetchUserDetail();
  void fetchFriends();
  void fetchInvitableFriends();
  void fetchPermissions();
  void requestPublish();
  void tweet();
  void login();
  void deauthorize();
  void next();

  // Screen refreshers.
  void updateUI();
  void updateGreeting();
  void updateAvatar();
  void updateFishCount();

  // The social events.
  void onSessionStateChanged(engine::EventCustom* event);
  void onUserDetailFetched(engine::EventCustom* event);
  void onFriendsFetched(engine::EventCustom* event);
  void onPhotoDownloaded(engine::EventCustom* event);

  // For tests and the runner.
  engine::Label* greetingLabel() const { return _greetingLabel; }
  engine::Label* signInLabel() const { return _signInLabel; }
  engine::Label* lifeLabel() const { return _lifeLabel; }
  engine::Sprite* avatar() const { return _avatar; }

  // The sample's settings: the address "Share Link" shares and the text "Tweet" posts.
  static const char* const kShareLink;
  static const char* const kTweetText;
  // The picture the tweet carries (its resource path is looked up when tweeting).
  static const char* const kTweetPicture;

 protected:
  Home() = default;

 private:
  engine::Label* _greetingLabel = nullptr;
  engine::Label* _signInLabel = nullptr;
  engine::Label* _lifeLabel = nullptr;
  engine::Sprite* _avatar = nullptr;
};
