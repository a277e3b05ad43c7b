#pragma once
// The lives store: the one life count of the device, kept under "__fishes__" in
// "settings.plist" in the writable folder. Every change is saved at once, and one that the
// file does not take is undone in memory as well, so a failed write never makes or loses a
// life across a restart. Nothing is cached here, each read goes to the store. Main thread only.
//
// The count is a whole number of lives, 0 to INT_MAX; one stored as text ("7") or as a real
// (7.0) reads as that number. A file whose count is anything else (a date, 1e300, 2^32 + 7,
// -7, a boolean, a container) is logged with the file, the key and the stored kind, kept aside
// as "settings.plist.unreadable" (".unreadable.N" when taken), as an unreadable file is, and
// the store starts as it does without a file. When it cannot be kept aside, no save ever writes
// over it; every change then fails as an unsaved one does.

#include <string>

#include "engine/Ref.h"
#include "engine/Value.h"

namespace social {
namespace data {
class Data;
}
}  // namespace social

class Settings : public engine::Ref {
 public:
  // The one instance, created (and the file loaded) on the first call; never released.
  static Settings* getInstance();
  // Drops the instance so the next getInstance() reads the file of the current writable
  // folder again: an engine restart in tests and the runner stands for a new process.
  static void destroyInstance();

  // The stored count, 0 when nothing is stored.
  int totalFish();
  // Whether the store holds a count at all (0 included): the device has had lives before.
  bool hasCount();
  // Stores count + n and saves. No upper bound here: the callers keep the count at or
  // below 10 where the game needs it. n <= 0 is logged as an assertion and still applied.
  // False when the file could not be written: then the count stays as it was, in memory
  // too, so no life is given that the next start would not have.
  bool addFish(int n);
  // Stores count - n and saves, unless fewer than n lives are stored (then nothing
  // changes and nothing is written). n <= 0 is logged as an assertion. False only when the
  // file could not be written: then the count stays as it was, in memory too, since a spend
  // that is not on disk would give the life back at the next start.
  bool eatFish(int n);

  // Entries kept in the lives file beside the count, under keys of their own (never
  // "__fishes__"): what must never be apart from the lives on disk. getRecord gives the null
  // value when there is none.
  engine::Value getRecord(const std::string& key);
  // Stores the entry and saves; false when the key is the count's own or the file could not
  // be written (the entry stays changed in memory).
  bool setRecord(const std::string& key, const engine::Value& value);
  // Adds n lives (n > 0) and stores the entry in one save, so a life and what records it are
  // written together or not at all. False when the key is the count's own or the file could
  // not be written: then neither the count nor the entry changes, in memory either. Nothing
  // changes for n <= 0.
  bool addFish(int n, const std::string& key, const engine::Value& value);

  ~Settings() override;

 private:
  Settings();
  // Sets the count and saves; when the save fails, puts the count back and gives false.
  bool store(int count);
  // Puts back what get() gave before a change (the null value clears the entry).
  void restore(const std::string& key, const engine::Value& previous);

  social::data::Data* _data = nullptr;
  static Settings* _instance;
};
