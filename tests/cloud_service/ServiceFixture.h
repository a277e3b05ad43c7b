// Starts one stand-in service per test on a loopback address of its own and hands out raw
// clients that are already authenticated.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudServiceProcess.h"
#include "RawClient.h"

class ServiceFixture : public ::testing::Test {
 protected:
  // Flags added to every start; a test may start the service itself with others.
  virtual std::vector<std::string> serviceArgs() const { return {}; }

  void SetUp() override { startService(serviceArgs()); }

  void startService(const std::vector<std::string>& args) {
    cloud_testing::CloudServiceOptions options;
    options.apiKey = rawclient::kApiKey;
    options.secretKey = rawclient::kSecretKey;
    options.extraArgs = args;
    options.extraArgs.insert(options.extraArgs.end(), {"--seed", "7"});
    service_ = std::make_unique<cloud_testing::CloudServiceProcess>(options);
    std::string error;
    ASSERT_TRUE(service_->start(&error)) << error;
  }

  std::unique_ptr<rawclient::RawClient> connectRaw() {
    auto c = std::make_unique<rawclient::RawClient>();
    EXPECT_TRUE(c->connect(service_->address()));
    return c;
  }

  // A client signed in as `user` (recovery allowance asked for: 60 s).
  std::unique_ptr<rawclient::RawClient> signIn(const std::string& user, int recoverytime = 60) {
    auto c = connectRaw();
    rawclient::Frame f = c->auth(user, recoverytime);
    EXPECT_EQ(f.kind, 1) << user;
    EXPECT_EQ(f.result, 0) << user << " " << f.payload;
    return c;
  }

  std::string command(const std::string& line) { return service_->command(line); }

  std::unique_ptr<cloud_testing::CloudServiceProcess> service_;
};
