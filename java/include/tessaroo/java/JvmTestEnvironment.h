// A GoogleTest environment that starts the process's one Java VM before the first test and lets
// every test drain the Java side's queue. Register it once per test binary, in one source file:
//
//   static ::testing::Environment* const kJvm =
//       ::testing::AddGlobalTestEnvironment(new tessaroo::java::JvmTestEnvironment());
//
// The VM is never destroyed: a process can create only one.
#pragma once

#include <gtest/gtest.h>

#include "tessaroo/java/JavaVm.h"

namespace tessaroo {
namespace java {

class JvmTestEnvironment : public ::testing::Environment {
 public:
  explicit JvmTestEnvironment(JvmOptions options = JvmOptions()) : _options(std::move(options)) {}
  void SetUp() override { ASSERT_NE(JavaVm::start(_options), nullptr) << "the Java VM did not start"; }

 private:
  JvmOptions _options;
};

}  // namespace java
}  // namespace tessaroo
