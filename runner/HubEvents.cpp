/*
 * Turns what the social network did since the last frame into trace lines. One shared SocialEvents
 * object is made by addSocialTrace and called by the trace; watchSavedPictures feeds it from the
 * picture loader's notification. It remembers what it has reported, so a line appears only for
 * something new or changed. addSocialTrace has to run first, because the listener holds the object
 * made there.
 */
#include "HubEvents.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "HubNetwork.h"
#include "Trace.h"
#include "engine/engine.h"
#include "shell/GameGlobals.h"
#include "social/facebook/PhotoLoader.h"
#include "social/facebook/Session.h"
#include "tessaroo/java/StandIn.h"

namespace runner::detail {

namespace {

using tessaroo::java::StandIn;

// Empty until addSocialTrace fills it.
std::shared_ptr<SocialEvents>& socialEvents() {
  static std::shared_ptr<SocialEvents> events;
  return events;
}

std::string sessionState() {
  social::facebook::Session* session = social::facebook::Session::peekActiveSession();
  if (!session) return "none";
  return social::facebook::Session::stateName(session->getState());
}

}  // namespace

std::vector<std::string> SocialEvents::operator()() {
  std::vector<std::string> lines;
  // Every picture download answers before the next frame, so the trace is the same in every
  // run whatever the real time a download takes (bounded: a stuck host costs 5 s once).
  if (!engine::HttpClient::getInstance()->waitForIdle(std::chrono::milliseconds(5000))) {
    lines.push_back("picture download still running after 5 s");
  }
  if (!jvmReady()) return lines;
  const int dialogs = StandIn::dialogCount();
  // `_dialogs` counts the dialogs already reported and is also the index of the next one, so two
  // dialogs opened within one frame give two lines.
  for (; _dialogs < dialogs; ++_dialogs) {
    const tessaroo::java::BundleView params = StandIn::dialogParams(_dialogs);
    std::string line =
        "social dialog " + StandIn::dialogName(_dialogs) + " " + Trace::quote(params.string("message"));
    if (params.has("to")) line += " to " + nameOf(params.string("to"));
    lines.push_back(line);
  }
  for (const auto& [name, id] : accounts()) {
    const int held = StandIn::appRequestCount(id);
    // An account not seen before starts at 0, so holding no requests prints nothing at first. A
    // count that falls, say from 2 to 1, is reported just like one that rises.
    int& seen = _held[id];
    if (held != seen) {
      lines.push_back("social requests for " + nameOf(id) + ": " + std::to_string(held));
      seen = held;
    }
  }
  // Downloads end in any order; the trace names them in one.
  std::sort(_pictures.begin(), _pictures.end());
  for (const std::string& uid : _pictures) lines.push_back("picture saved for " + nameOf(uid));
  _pictures.clear();
  return lines;
}

void SocialEvents::pictureSaved(const std::string& uid) {
  // The insert succeeds only for the first picture of a user; later ones add no line.
  if (_saved.insert(uid).second) _pictures.push_back(uid);
}

void addSocialTrace(Trace& trace) {
  socialEvents() = std::make_shared<SocialEvents>();
  std::shared_ptr<SocialEvents> events = socialEvents();
  // The callback shares ownership, so the object lives as long as the trace can call it.
  trace.addEvents([events] { return (*events)(); });
  trace.addWatch("session", sessionState);
  trace.addWatch("claims today",
                 [] { return std::to_string(engine::UserDefault::getInstance()->getIntegerForKey(TODAY_CLAIM, 0)); });
}

void watchSavedPictures() {
  std::shared_ptr<SocialEvents> events = socialEvents();
  if (!events) return;
  engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
      social::facebook::PhotoLoaderLoadedNotification, [events](engine::EventCustom* event) {
        if (auto* loaded = dynamic_cast<social::facebook::PhotoLoaderEvent*>(event)) {
          events->pictureSaved(loaded->getUid());
        }
      });
}

}  // namespace runner::detail
