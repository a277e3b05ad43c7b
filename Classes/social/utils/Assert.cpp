/*
 * Writes the two log lines of a failed expectation and returns, so the code after a SOCIAL_ASSERT
 * runs either way.
 */
#include "social/utils/Assert_internal.h"

#include "engine/Log.h"

namespace social {
namespace utils {
namespace detail {

void logAssert(const char* message, const char* unit, const char* function, int line) {
  engine::log("Assert failed: %s", message);
  engine::androidLog(engine::ANDROID_LOG_ERROR, "assert", "%s function:%s line:%d", unit, function, line);
}

}  // namespace detail
}  // namespace utils
}  // namespace social
