#pragma once
// The lives store: the one life count of the device, kept under "__fishes__" in
// "settings.plist" in the writable folder. Every change is saved at once; nothing is
// cached here, each read goes to the store. Main thread only.

#include "engine/Ref.h"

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
  // Stores count + n and saves. No upper bound here: the callers keep the count at or
  // below 10 where the game needs it. n <= 0 is logged as an assertion and still applied.
  void addFish(int n);
  // Stores count - n and saves, unless fewer than n lives are stored (then nothing
  // changes and nothing is written). n <= 0 is logged as an assertion.
  void eatFish(int n);

  ~Settings() override;

 private:
  Settings();
  void store(int count);

  social::data::Data* _data = nullptr;
  static Settings* _instance;
};
