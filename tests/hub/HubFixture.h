#pragma once
// The fixture of the hub and life-request tests: the real application launched headless in a
// fresh writable folder on a fixed day, the real social layer over the in-process JVM, and the
// Java stand-in social network answering, with a small circle of accounts. Tests drive the game
// only by injected touches, keys and stepped frames, and act as the player's friends through
// the stand-in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "tessaroo/java/StandIn.h"

class RequestCell;
class RequestScene;
class RequestTable;

namespace hubtest {

using tessaroo::java::StandIn;

// Ada signs in; Ben and Cy are her friends; Eve is no friend of hers.
constexpr const char* kAda = "1001";
constexpr const char* kBen = "1002";
constexpr const char* kCy = "1003";
constexpr const char* kEve = "1005";

// The data texts of the two kinds of life request, as the request dialog writes them.
constexpr const char* kGiftData = "{\"_t\":2}";
constexpr const char* kAskData = "{\"_t\":3,\"count\":\"10\"}";

class HubTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // ---- Launches ----
  void launch();
  void stop();
  void relaunchOn(int year, int month, int day);

  // ---- Time and input ----
  void frames(int count = 1);
  void advance(double seconds);
  template <typename Condition>
  bool framesUntil(Condition condition, int limit = 120) {
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      frames();
    }
    return condition();
  }
  void tap(engine::Node* node);
  // A tap on the visible label with this text (its button when it sits on one).
  void tapText(const std::string& text);
  void tapDesign(float x, float y);
  void back();

  // ---- Moving through the game ----
  // The title's play button, then the hub once its slide has ended.
  void toHub();
  // The hub's sign-in button, until the greeting names the player.
  void signIn();
  void signOut();
  // The hub's "View Request", until the scene has slid in and the first fetch has been listed.
  void toRequests();
  // Waits until every graph answer and dialog completion so far has been delivered.
  void settleSocial();

  // ---- What the player sees ----
  engine::Scene* shown();
  template <typename T>
  T* shownAs() {
    return dynamic_cast<T*>(shown());
  }
  bool showsText(const std::string& text) { return engine::Headless::findLabelWithText(text) != nullptr; }
  std::string labelText(engine::Label* label) { return label ? label->getString() : "<none>"; }
  // The texts of the messages queued and not yet gone, front first.
  std::vector<std::string> messages();
  bool messageQueued(const std::string& text);
  // The life-request list of the scene shown, and its rows' texts ("<name line>|<action>").
  RequestTable* list();
  std::vector<std::string> rows();
  RequestCell* row(std::size_t index);
  void tapRow(std::size_t index);
  void tapClose(std::size_t index);

  // ---- Stored state ----
  int lives();
  int claimsToday();
  void setClaimsToday(int count);
  // Adds lives to the store (the count is read back from the file's store).
  void addLives(int n);
  void spendLives(int n);
  std::string giftFrom(const std::string& friendId) {
    return StandIn::addAppRequest(friendId, kAda, "Enjoy the Life!", kGiftData);
  }
  std::string askFrom(const std::string& friendId) {
    return StandIn::addAppRequest(friendId, kAda, "Give me a Life!", kAskData);
  }
  int requestsFor(const std::string& id) { return StandIn::appRequestCount(id); }

  std::string _folder;
  bool _started = false;
};

}  // namespace hubtest
