#pragma once
// Log-only assertions for the social layer: a broken expectation is logged (engine log and
// Android log) and the operation goes on. Never used for outside data that is expected to be bad.

namespace social {
namespace utils {
namespace detail {

// Logs "Assert failed: <message>" and an Android line naming the unit, function and line.
void logAssert(const char* message, const char* unit, const char* function, int line);

}  // namespace detail
}  // namespace utils
}  // namespace social

#define SOCIAL_ASSERT(cond, unit, message)                                          \
  do {                                                                              \
    if (!(cond)) ::social::utils::detail::logAssert((message), (unit), __func__, __LINE__); \
  } while (0)
