/*
 * Pays out gifts as lives and keeps the record that stops a gift from paying twice. The record is
 * read afresh from the lives file for each operation, changed in memory and written back whole.
 * claim adds a gift to the pending ids together with its life; sendDeletions then asks the network
 * to delete the pending gifts, and confirmDeleted moves each confirmed id to the deleted list.
 * Only the set of requests under way lives in memory alone, so after a restart the pending ids can
 * be sent again.
 */
#include "LifeClaims.h"

#include <algorithm>
#include <set>

#include "GameGlobals.h"
#include "engine/engine.h"
#include "settings/Settings.h"
#include "social/facebook/AppRequests.h"
#include "social/facebook/GraphRequest.h"
#include "social/facebook/Request.h"
#include "social/facebook/Session.h"
#include "social/utils/ValueUtils.h"

namespace shell {

const char* const LifeClaims::kRecordKey = "__claims__";

namespace {

// The record as it is kept in the lives file. Anything else found there (a hand-edited or
// damaged file) reads as an empty record of the kind it should have been.
struct Record {
  std::string day;
  int count = 0;
  std::vector<std::string> pending;
  std::vector<std::string> deleted;
};

// Keeps the stored order, oldest first, and drops non-strings, unusable ids and repeats: a list of
// "g1", "g1" and the number 5 gives a single "g1", provided that id is usable.
std::vector<std::string> readIds(const engine::Value& value) {
  std::vector<std::string> ids;
  if (value.getType() != engine::Value::Type::VECTOR) return ids;
  for (const engine::Value& entry : value.asValueVector()) {
    if (entry.getType() != engine::Value::Type::STRING) continue;
    const std::string id = entry.asString();
    if (LifeClaims::usableId(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

engine::Value writeIds(const std::vector<std::string>& ids) {
  engine::ValueVector list;
  for (const std::string& id : ids) list.push_back(engine::Value(id));
  return engine::Value(list);
}

Record readRecord() {
  Record record;
  const engine::Value stored = Settings::getInstance()->getRecord(LifeClaims::kRecordKey);
  if (stored.getType() != engine::Value::Type::MAP) return record;
  const engine::ValueMap& map = stored.asValueMap();
  // Returns a reference either into the map or to the shared Null value, so a missing key needs no
  // test of its own and nothing is copied.
  auto find = [&map](const char* key) -> const engine::Value& {
    auto it = map.find(key);
    return it == map.end() ? engine::Value::Null : it->second;
  };
  const engine::Value& day = find("day");
  if (day.getType() == engine::Value::Type::STRING) record.day = day.asString();
  // A negative stored count would raise the daily limit, so it is read as 0.
  record.count = std::max(0, find("count").asInt());
  record.pending = readIds(find("pending"));
  record.deleted = readIds(find("deleted"));
  return record;
}

// The keys must match those in readRecord; a renamed key would read back as empty and forget
// claimed gifts.
engine::Value toValue(const Record& record) {
  engine::ValueMap map;
  map["day"] = engine::Value(record.day);
  map["count"] = engine::Value(record.count);
  map["pending"] = writeIds(record.pending);
  map["deleted"] = writeIds(record.deleted);
  return engine::Value(map);
}

std::string storedDay() { return engine::UserDefault::getInstance()->getStringForKey(TODAY_DATE, ""); }

// A count belongs to its own day: a record of 7 claims counts as 0 once the stored day text
// differs.
int countFor(const Record& record, const std::string& day) { return record.day == day ? record.count : 0; }

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Deleted ids are only needed while something could still show the gift: the requests store
// may hold a copy, or an older fetch answer may yet arrive. Beyond the limit, the oldest ids
// that the store no longer holds are dropped.
void pruneDeleted(Record& record) {
  if (record.deleted.size() <= LifeClaims::kKeptDeletedIds) return;
  social::facebook::AppRequests* store = social::facebook::AppRequests::getInstance();
  std::vector<std::string> kept;
  // With 53 ids the excess is 3, and the three oldest ids that the store does not hold are
  // dropped. Ids still in the store are kept, so the list can stay above the limit.
  std::size_t excess = record.deleted.size() - LifeClaims::kKeptDeletedIds;
  for (const std::string& id : record.deleted) {
    if (excess > 0 && store->getRequest(id) == nullptr) {
      --excess;
      continue;
    }
    kept.push_back(id);
  }
  record.deleted = kept;
}

// Ids with an unanswered delete request, shared by the sending loop and its callbacks.
std::set<std::string>& inFlight() {
  static std::set<std::string> ids;
  return ids;
}

}  // namespace

// The lives file must keep each id apart from every other.
bool LifeClaims::usableId(const std::string& id) { return !id.empty() && social::utils::isKeyPiece(id); }

int LifeClaims::claimsToday() {
  const int counted = std::max(0, engine::UserDefault::getInstance()->getIntegerForKey(TODAY_CLAIM, 0));
  // Taking the larger count covers a stop between the two saves of a claim: with TODAY_CLAIM still
  // at 3 and the record at 4, the answer is 4.
  return std::max(counted, countFor(readRecord(), storedDay()));
}

bool LifeClaims::isClaimed(const std::string& giftId) {
  const Record record = readRecord();
  return contains(record.pending, giftId) || contains(record.deleted, giftId);
}

std::vector<std::string> LifeClaims::pendingDeletions() { return readRecord().pending; }

LifeClaims::Outcome LifeClaims::claim(const std::string& giftId) {
  Settings* lives = Settings::getInstance();
  // Nine lives pass, since 9 > 9 is false; ten are refused.
  if (lives->totalFish() > kLivesCap - 1) return Outcome::LivesFull;
  const std::string day = storedDay();
  Record record = readRecord();
  const int today = std::max(std::max(0, engine::UserDefault::getInstance()->getIntegerForKey(TODAY_CLAIM, 0)),
                             countFor(record, day));
  // With 9 claims counted this one passes and becomes the tenth; the next sees 10 and is refused.
  if (today > kDailyClaimLimit - 1) return Outcome::DailyLimit;
  if (!usableId(giftId)) return Outcome::NoId;
  if (contains(record.pending, giftId) || contains(record.deleted, giftId)) return Outcome::AlreadyClaimed;

  // Day and count are set together. On a new day countFor gives 0, so an old count is replaced
  // rather than continued.
  record.day = day;
  record.count = today + 1;
  record.pending.push_back(giftId);
  if (record.pending.size() > kMaxPendingIds) {
    // Deletions that never succeed (the account is gone): the oldest is given up.
    engine::log("LifeClaims - giving up the deletion of gift %s", record.pending.front().c_str());
    // Moving the id to the deleted list, instead of just dropping it, keeps isClaimed true for the
    // gift.
    record.deleted.push_back(record.pending.front());
    record.pending.erase(record.pending.begin());
    pruneDeleted(record);
  }
  // Life and record go into one save, so neither can be stored without the other. TODAY_CLAIM
  // follows only after success; raising it earlier would use up a claim that paid nothing.
  if (!lives->addFish(1, kRecordKey, toValue(record))) {
    engine::log("LifeClaims - the lives file could not be written; gift %s is not claimed", giftId.c_str());
    return Outcome::NotSaved;
  }

  engine::UserDefault* defaults = engine::UserDefault::getInstance();
  defaults->setIntegerForKey(TODAY_CLAIM, record.count);
  defaults->flush();
  return Outcome::Claimed;
}

void LifeClaims::sendDeletions() {
  // Deleting needs the account that holds the gifts; the next sign-in retries.
  social::facebook::Session* session = social::facebook::Session::peekActiveSession();
  if (session == nullptr || !session->isOpened()) return;
  // The loop runs over its own copy of the pending ids, so confirmDeleted may rewrite the record
  // meanwhile.
  for (const std::string& id : readRecord().pending) {
    // insert reports false for an id already asked for, which prevents a second request for the
    // same gift.
    if (!inFlight().insert(id).second) continue;
    social::facebook::Request::requestForDelete(id, [id](int error, bool success) {
      // Erased on failure too, or the id could not be sent again by a later call. The callback
      // holds its own copy of the id, as it can outlast the loop.
      inFlight().erase(id);
      engine::log("LifeClaims - deletion of gift %s: error = %d", id.c_str(), error);
      if (success) confirmDeleted(id);
    })->execute();
  }
}

std::size_t LifeClaims::deletionsInFlight() { return inFlight().size(); }

void LifeClaims::confirmDeleted(const std::string& giftId) {
  Record record = readRecord();
  auto it = std::find(record.pending.begin(), record.pending.end(), giftId);
  // An answer for an id no longer pending, repeated or given up by claim, changes nothing and
  // causes no save.
  if (it == record.pending.end()) return;
  record.pending.erase(it);
  if (!contains(record.deleted, giftId)) record.deleted.push_back(giftId);
  pruneDeleted(record);
  Settings::getInstance()->setRecord(kRecordKey, toValue(record));
}

void LifeClaims::resetInFlight() { inFlight().clear(); }

}  // namespace shell
