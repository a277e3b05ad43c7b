#pragma once
// The life-request scene, opened by the hub's "View Request": the life-request list with the
// player's life count, and five buttons: fetch the requests again, ask friends for a life,
// send friends a life (both through the social network's request dialog, in which the player
// picks the friends), back to the hub, and play. Nothing here spends a life; the only change
// to the count is a claim made in the list. It is itself the engine scene.
//
// Main thread only.

#include "engine/engine.h"

class RequestTable;

class RequestScene : public engine::Scene {
 public:
  // A new scene, built and autoreleased; the building's result is not looked at.
  static RequestScene* create();

  ~RequestScene() override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  bool init() override;

  // Starts a fetch of the app requests (no callback).
  void fetchRequests();
  // The request dialog that asks friends for a life / sends friends a life.
  void askforAFish();
  void sendAFish();
  // Reloads the list.
  void onRequestsFetched();
  // Do nothing; no part of the game calls them.
  void inviteFriends();
  void ReloadTable();

  RequestTable* list() const { return _list; }

 protected:
  RequestScene() = default;

 private:
  engine::MenuItemSprite* addButton(engine::Menu* menu, const char* picture, const char* text, float scale, float x,
                                    float y, const engine::MenuCallback& callback);

  // Held until the scene goes; a send dialog the list opened holds it too, until its
  // completion has run, so a completion that comes after the scene has gone still finds it.
  RequestTable* _list = nullptr;
  bool _left = false;
};
