#pragma once
// A fixture for the platform-service tests: a fresh writable folder, an empty log, and
// every platform singleton torn down afterwards, so no test sees another's state.

#include <gtest/gtest.h>

#include <string>

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "support/TempDir.h"

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    engine::Log::clear();
    files()->setWritablePath(dir.path());
    files()->setSearchPaths({dir.path()});
  }

  void TearDown() override { restartEngine(); }

  // Drops every platform singleton, as an engine shutdown does; the next use recreates it
  // in the same folder.
  void restartEngine() {
    engine::HttpClient::destroyInstance();
    engine::UserDefault::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::AudioEngine::destroyInstance();
    engine::FileUtils::destroyInstance();
  }
  // Restart and point the new FileUtils at the same folder again.
  void restartInSameFolder() {
    restartEngine();
    files()->setWritablePath(dir.path());
    files()->setSearchPaths({dir.path()});
  }

  static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }
  static bool logged(const std::string& text) { return engine::Log::contains(text); }

  testsupport::TempDir dir;
};
