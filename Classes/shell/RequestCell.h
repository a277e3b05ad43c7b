#pragma once
// One row of the life-request list: the sender's picture, "<name> gave you a Life" with
// "Claim", or "<name> need a Life" with "Send", and a red "X" that throws the request away.
// The row is reused by the table view for other indexes; update() rewrites all of it.
//
// A request without a "from" user shows an empty name and the default picture, and no
// picture is downloaded for it. Main thread only.

#include <string>

#include "engine/engine.h"
#include "social/facebook/GraphRequest.h"

class RequestCell : public engine::TableViewCell {
 public:
  static constexpr float kRowWidth = 740.0f;
  static constexpr float kRowHeight = 100.0f;
  static constexpr float kAvatarWidth = 64.0f;

  static RequestCell* create();
  ~RequestCell() override;
  bool init() override;

  // Sets the texts for the request's type, makes the request the close button's user object,
  // keeps the request and shows the sender's picture.
  void update(social::facebook::GraphRequest* request);
  void updateAvatar();
  social::facebook::GraphRequest* getRequest() const { return _request.get(); }
  // Starts a fetch of the app requests (no callback); scheduled by the close button.
  void RCFatchRequest(float dt);

  // The sender's id and name, "" when the request has no "from" user.
  static std::string senderId(social::facebook::GraphRequest* request);
  static std::string senderName(social::facebook::GraphRequest* request);

  // For tests and the runner.
  engine::Label* nameLabel() const { return _nameLabel; }
  engine::Label* actionLabel() const { return _actionLabel; }
  engine::Label* closeLabel() const { return _closeLabel; }
  engine::MenuItemLabel* closeButton() const { return _closeButton; }
  engine::Sprite* avatar() const { return _avatar; }

 protected:
  RequestCell() = default;

 private:
  void onClose(engine::Ref* sender);

  engine::Label* _nameLabel = nullptr;
  engine::Label* _actionLabel = nullptr;
  engine::Label* _closeLabel = nullptr;
  engine::MenuItemLabel* _closeButton = nullptr;
  engine::Menu* _menu = nullptr;
  engine::Sprite* _avatar = nullptr;
  // Held while the row shows it, so a row never points at a request the list has let go.
  engine::RefPtr<social::facebook::GraphRequest> _request;
};
