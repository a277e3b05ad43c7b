// The client's per-frame update and keep-alive timer on the engine's scheduler, and the
// initialisation that puts them in place. The client is no node of any scene; its ticker is the
// scheduler's target. This is the one file of the client that reaches the engine.
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "multiplayer/Client.h"
#include "multiplayer/internal/Seams.h"

namespace Cloud::detail {

namespace {

const char* const kKeepAliveKey = "Cloud::Client::sendKeepAlive";

class EngineTicker final : public Ticker {
 public:

  void startUpdate(std::function<void(float)> tick) override {
    scheduler()->scheduleUpdate(this, 0, tick);
  }

  void stopUpdate() override {
    if (engine::Director::peekInstance() != nullptr) scheduler()->unscheduleUpdate(this);
  }

  void startKeepAlive(float interval, std::function<void(float)> tick) override {
    scheduler()->schedule(tick, this, interval, engine::Scheduler::REPEAT_FOREVER, 0.0f, false, kKeepAliveKey);
  }

  void stopKeepAlive() override {
    if (engine::Director::peekInstance() != nullptr) scheduler()->unschedule(kKeepAliveKey, this);
  }

 private:
  static engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }
};

}  // namespace

std::unique_ptr<Ticker> makeEngineTicker() {
  return std::make_unique<EngineTicker>();
}

}  // namespace Cloud::detail

namespace Cloud {

void Client::initialize(std::string apiKey, std::string secretKey, std::string host) {
  detail::Seams seams;
  seams.ticker = detail::makeEngineTicker();
  detail::initializeWith(std::move(apiKey), std::move(secretKey), std::move(host), std::move(seams));
}

}  // namespace Cloud
