#pragma once
// The session's platform side: forwards the log-in, log-out and permission requests to the Java
// class com.social.facebook.Session, resolving each static method per call. The Java side
// answers through the session entry points (nativeInit, nativeUpdateState). Holds no data.

#include <string>
#include <vector>

#include "social/facebook/Session.h"

namespace social {
namespace jni {

class SessionAndroid : public social::facebook::SessionImpl {
 public:
  void open(bool allowUi, const std::vector<std::string>& permissions, social::facebook::DefaultAudience audience,
            social::facebook::LoginBehavior behavior) override;
  void close() override;
  void requestReadPermissions(const std::vector<std::string>& permissions) override;
  void requestPublishPermissions(const std::vector<std::string>& permissions) override;

  // Session "start": makes the Java side begin; it answers with nativeInit.
  static void start();
};

}  // namespace jni
}  // namespace social
