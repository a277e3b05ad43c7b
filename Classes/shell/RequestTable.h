#pragma once
// The life-request list: one row per app request a friend sent to the signed-in player, every
// gift ("_t" 2) above every ask ("_t" 3), with the stored life count in a panel under the list.
// A tap on a gift claims one life (at most 10 lives, at most 10 claims a day); a tap on an ask
// sends that friend a life through the request dialog. Requests of other types, and those
// without data, are never listed; neither is a gift that has paid out already (LifeClaims).
//
// The life-request scene holds the list while it lives, and every send dialog the list opens
// holds it until its completion has run, so a completion that comes after the scene has gone
// still clears the ask and reloads the list. Main thread only.

#include <string>

#include "engine/engine.h"
#include "social/facebook/GraphRequest.h"

class RequestCell;

class RequestTable : public engine::Node, public engine::TableViewDataSource, public engine::TableViewDelegate {
 public:
  static constexpr float kViewWidth = 740.0f;
  static constexpr float kViewHeight = 600.0f;
  // The social network object that stands for a life.
  static const char* const kLifeObjectId;
  // Queued when a claim's life could not be written to the lives file.
  static const char* const kLifeNotSavedMessage;

  // A new list (autoreleased).
  static RequestTable* create();
  ~RequestTable() override;
  void onExit() override;

  // Rebuilds the rows from the app-requests store and redraws the table; sends again the
  // deletions of claimed gifts that the social network has not confirmed.
  void reload();
  // The life count into the lives label and TotalLife.
  void updateFishCount();
  // Opens the request dialog that sends one life to the friend who asked (answering the ask).
  void sendAFish(const std::string& userId, const std::string& requestId);
  // Takes one life and refreshes the text; no part of the game calls it.
  void eateAFish();
  void onPhotoDownloaded(engine::EventCustom* event);

  // Table view data source and delegate.
  engine::Size tableCellSizeForIndex(engine::TableView* table, ssize_t idx) override;
  engine::Size cellSizeForTable(engine::TableView* table) override;
  engine::TableViewCell* tableCellAtIndex(engine::TableView* table, ssize_t idx) override;
  ssize_t numberOfCellsInTableView(engine::TableView* table) override;
  void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
  void scrollViewDidScroll(engine::ScrollView* view) override;
  void scrollViewDidZoom(engine::ScrollView* view) override;

  // For tests and the runner.
  engine::TableView* tableView() const { return _tableView; }
  const engine::Vector<social::facebook::GraphRequest*>& requests() const { return _requests; }
  engine::Label* livesLabel() const { return _livesLabel; }
  engine::Label* emptyLabel() const { return _emptyLabel; }

 protected:
  RequestTable();

 private:
  void claim(social::facebook::GraphRequest* request);

  engine::TableView* _tableView = nullptr;
  engine::Vector<social::facebook::GraphRequest*> _requests;
  engine::Label* _livesLabel = nullptr;
  engine::Label* _emptyLabel = nullptr;
};
