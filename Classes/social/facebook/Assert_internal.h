#pragma once
// Log-only assertions of the session, request and dialog modules: a broken expectation is
// logged ("Assert failed: <message>" and an Android line naming the unit) and the operation goes
// on. Not for other folders.

#include "engine/Log.h"

#define FACEBOOK_ASSERT(cond, unit, message)                                                       \
  do {                                                                                             \
    if (!(cond)) {                                                                                 \
      ::engine::log("Assert failed: %s", (message));                                               \
      ::engine::androidLog(::engine::ANDROID_LOG_ERROR, "assert", "%s function:%s line:%d", (unit), \
                           __func__, __LINE__);                                                    \
    }                                                                                              \
  } while (0)
