#pragma once
// Posts a message with a picture through the Java class com.social.twitter.Twitter. One message
// can be pending at a time; the Java side answers through Twitter.nativeCallback. Main thread.

#include <functional>
#include <string>

namespace social {
namespace twitter {

// The platform-neutral facade: hands its arguments unchanged to TwitterAndroid::tweet.
class Twitter {
 public:
  using Callback = std::function<void(int)>;
  static void tweet(const std::string& message, const std::string& imagePath, const Callback& callback);
};

}  // namespace twitter

namespace jni {

class TwitterAndroid {
 public:
  using Callback = std::function<void(int)>;

  // A tweet while another is pending logs "possible bug"; the earlier callback is dropped.
  static void tweet(const std::string& message, const std::string& imagePath, const Callback& callback);
  // Runs the pending callback, if any (an answer with none pending is refused and logged).
  static void onComplete(int result);

  static bool isPending() { return static_cast<bool>(_currentCallback); }

  static Callback& _currentCallback;
};

}  // namespace jni
}  // namespace social
