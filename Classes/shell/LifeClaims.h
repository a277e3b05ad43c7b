#pragma once
// Claiming the lives that friends sent, so that a gift pays out once.
//
// The ids of claimed gifts are kept with the lives, in the lives file, under "__claims__":
//   "day"      the "TODAY_DATE" text the claims below were made under
//   "count"    claims made on that day
//   "pending"  ids of claimed gifts whose deletion the social network has not confirmed yet
//   "deleted"  ids whose deletion it confirmed, newest last, at most kKeptDeletedIds
// A claim writes its life, its id and the day's count in one save, before "TODAY_CLAIM" is
// raised and before the gift is deleted on the social network, so a claim is never counted
// without its life, nor a life added without the id that stops a second payment. Every id in
// the record is left out of the list, whatever a later (or an older, late) fetch answer says;
// pending deletions are sent again until the social network confirms them.
//
// The day's count is the larger of "TODAY_CLAIM" and the record's count for the stored
// "TODAY_DATE", so the limit holds across restarts; the daily rule of the launch, which resets
// "TODAY_CLAIM" and moves "TODAY_DATE" on, thereby also retires the record's count.
//
// Main thread only.

#include <cstddef>
#include <string>
#include <vector>

namespace shell {

class LifeClaims {
 public:
  static constexpr int kLivesCap = 10;         // no claim while 10 or more lives are stored
  static constexpr int kDailyClaimLimit = 10;  // claims between two daily resets
  static constexpr std::size_t kKeptDeletedIds = 50;
  static constexpr std::size_t kMaxPendingIds = 200;
  static const char* const kRecordKey;  // "__claims__"

  enum class Outcome {
    Claimed,         // one life added, the gift recorded
    LivesFull,       // 10 or more lives: "Lifes Is Full."
    DailyLimit,      // 10 claims today: "Today Claim Limit Is Over."
    AlreadyClaimed,  // the gift paid out before; nothing changes
    NoId,            // a gift without a usable id cannot be recorded; nothing changes
    NotSaved,        // the lives file could not be written: no life, no count, the gift stays
  };

  // The checks in order (lives, daily limit, already claimed), then the claim: the life and
  // the record in one save, then "TODAY_CLAIM" and a flush. Deleting the gift is the caller's
  // next step (sendDeletions). When that save fails the claim has not happened (NotSaved):
  // neither the life nor the count changes, in memory either, and the gift stays claimable.
  static Outcome claim(const std::string& giftId);

  // Claims counted for the stored day.
  static int claimsToday();
  // The gift paid out already (its deletion pending or confirmed).
  static bool isClaimed(const std::string& giftId);
  static std::vector<std::string> pendingDeletions();

  // Asks the social network to delete every pending gift that has no deletion in flight; each
  // confirmed one moves from "pending" to "deleted". Failed ones stay pending for the next call.
  static void sendDeletions();
  // Deletions asked for and not answered yet.
  static std::size_t deletionsInFlight();
  // The social network confirmed the deletion of the gift.
  static void confirmDeleted(const std::string& giftId);

  // An id the record and the key paths can hold.
  static bool usableId(const std::string& id);

  // Forgets the deletions in flight (the engine was restarted: their answers never come).
  static void resetInFlight();
};

}  // namespace shell
