// The senders' pictures in the life-request list, downloaded from the loopback picture host.
#include <chrono>

#include "HubFixture.h"
#include "PictureHostProcess.h"
#include "shell/RequestCell.h"
#include "social/facebook/PhotoLoader.h"

namespace hubtest {
namespace {

class Pictures : public HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    pictures_testing::PictureHostOptions options;
    options.anyUser = true;
    _host = std::make_unique<pictures_testing::PictureHostProcess>(options);
    std::string why;
    ASSERT_TRUE(_host->start(&why)) << why;
    ASSERT_TRUE(social::facebook::PhotoLoader::setPictureHost(_host->hostAndPort()));
  }
  void TearDown() override {
    HubTest::TearDown();
    _host.reset();
  }
  // Lets every download answer and its callback run.
  void downloadsDone() {
    ASSERT_TRUE(engine::HttpClient::getInstance()->waitForIdle(std::chrono::milliseconds(5000)));
    frames(2);
  }
  static bool showsDefault(RequestCell* cell) {
    engine::Texture2D* texture = cell->avatar()->getTexture();
    return texture != nullptr && texture->getPath().find("fb-default.png") != std::string::npos;
  }
  int pictureRequestsFor(const std::string& uid) {
    int count = 0;
    for (const std::string& target : _host->requests()) count += target.rfind("/" + uid + "/picture", 0) == 0 ? 1 : 0;
    return count;
  }

  std::unique_ptr<pictures_testing::PictureHostProcess> _host;
};

TEST_F(Pictures, ASendersPictureReplacesTheDefaultOnceItHasArrived) {
  giftFrom(kBen);
  askFrom(kCy);
  toHub();
  signIn();
  // The pictures come late, after the list has been filled and every social answer is in.
  _host->command("fault?mode=slow&ms=400");
  toRequests();
  ASSERT_EQ(rows().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(showsDefault(row(i))) << "the default picture until the download ends";
  downloadsDone();
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(rows()[i]);
    RequestCell* cell = row(i);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(showsDefault(cell)) << "the downloaded picture is shown";
    ASSERT_NE(cell->avatar()->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(cell->avatar()->getScale(), 64.0f / cell->avatar()->getTexture()->getContentSize().width);
  }
  EXPECT_GE(pictureRequestsFor(kBen), 1);
  EXPECT_GE(pictureRequestsFor(kCy), 1);
  for (const std::string& target : _host->requests()) {
    EXPECT_NE(target.find("/picture?width=128&height=128"), std::string::npos) << target;
  }
}

TEST_F(Pictures, AMissingPictureLeavesTheDefaultAndASenderlessRowAsksForNone) {
  _host->command("fault?uid=" + std::string(kBen) + "&mode=status&code=404");
  StandIn::setRawAnswer("me/apprequests",
                        "{\"data\":[{\"id\":\"77_1001\",\"data\":\"{\\\"_t\\\":2}\"},"
                        "{\"id\":\"78_1001\",\"from\":{\"id\":\"1002\",\"name\":\"Ben Okri\"},"
                        "\"data\":\"{\\\"_t\\\":2}\"}]}");
  toHub();
  signIn();
  toRequests();
  ASSERT_EQ(rows().size(), 2u);
  downloadsDone();
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_NE(row(i), nullptr);
    EXPECT_TRUE(showsDefault(row(i))) << rows()[i];
  }
  // The hub asks for the player's own picture; the rows only for Ben's.
  const int all = static_cast<int>(_host->requests().size());
  EXPECT_EQ(pictureRequestsFor(kBen), 1);
  EXPECT_EQ(all, pictureRequestsFor(kBen) + pictureRequestsFor(kAda)) << "no picture for a row without a sender";
}

}  // namespace
}  // namespace hubtest
