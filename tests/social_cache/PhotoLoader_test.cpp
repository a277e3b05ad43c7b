// The profile picture loader against the stand-in picture host, a real HTTP server process on
// loopback: the request it makes, the in-flight guard, failures and retries, the stored file,
// the loaded event, textures with their fallback, and hostile user ids.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PictureHostProcess.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Headless.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "social/facebook/PhotoLoader.h"
#include "support/TempDir.h"

namespace {

using social::facebook::PhotoLoader;
using social::facebook::PhotoLoaderEvent;

// The fault commands and some file paths below spell this id out as the literal 1001, so the
// constant and those literals have to change together.
constexpr const char* kAda = "1001";
constexpr const char* kPicturePath = "/1001/picture?width=128&height=128";

// One host process serves the whole suite, while each test gets its own temporary folder, engine
// start and loader. The listener set up in SetUp fills the three event vectors, and tests drive
// downloads by calling download() and then settle().
class PhotoLoaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pictures_testing::PictureHostOptions options;
    options.users = {kAda, "42"};
    host_ = new pictures_testing::PictureHostProcess(options);
    std::string why;
    // FAIL only returns from this function, so a failed start leaves host_ null and SetUp's first
    // assertion then stops each test before it can use a host that is not there.
    if (!host_->start(&why)) {
      delete host_;
      host_ = nullptr;
      FAIL() << "the picture host did not start: " << why;
    }
  }
  static void TearDownTestSuite() {
    delete host_;
    host_ = nullptr;
  }

  // The order matters: the engine needs its writable path before a loader is made, and the log is
  // cleared last of the shared state so that log checks see only lines of the test itself.
  void SetUp() override {
    ASSERT_NE(host_, nullptr);
    ASSERT_TRUE(dir_.ok());
    // The writable folder sits one level down, so that an escape from "facebook-images/"
    // would still land inside the temporary folder, where the test can see it.
    engine::HeadlessOptions options;
    options.writablePath = dir_.file("app") + "/";
    options.resourcePath = TESSAROO_RESOURCES_DIR;
    ASSERT_TRUE(engine::Headless::start(options));
    // The host outlives a single test, and tests compare requests() with exact lists and counts,
    // so its record has to start empty here.
    ASSERT_EQ(host_->command("reset"), "ok");
    ASSERT_TRUE(PhotoLoader::setPictureHost(host_->hostAndPort()));
    engine::Log::clear();
    // The listener captures the fixture, so no event may reach it once the fixture is gone;
    // TearDown shuts the engine down before that.
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        social::facebook::PhotoLoaderLoadedNotification, [this](engine::EventCustom* event) {
          auto* loaded = dynamic_cast<PhotoLoaderEvent*>(event);
          // An event of another type is recorded under a marker text, so it shows up as a mismatch
          // in events_ instead of a null dereference.
          events_.push_back(loaded != nullptr ? loaded->getUid() : std::string("<not a PhotoLoaderEvent>"));
          // The three vectors grow together, so the same index in each describes the same event.
          userData_.push_back(event->getUserData());
          // The file is complete when the event is seen.
          filesAtEvent_.push_back(loaded != nullptr ? dir_.read("app/facebook-images/" + loaded->getUid() + ".png")
                                                    : std::string());
        });
  }

  void TearDown() override {
    // The loader goes while the engine is still up. The next getInstance() then makes a new one,
    // which creates its picture folder under the next test's writable path.
    PhotoLoader::destroyInstance();
    engine::Headless::shutdown();
  }

  static PhotoLoader* loader() { return PhotoLoader::getInstance(); }

  // Frames until no download is in flight (each answer has been handled); bounded.
  static bool settle(double seconds = 10.0) {
    // The steady clock keeps the limit independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      // Waits at most 50 ms for the network, then steps a frame so that finished answers are
      // handled on the test's own thread.
      engine::HttpClient::getInstance()->waitForIdle(std::chrono::milliseconds(50));
      engine::Headless::stepFrame();
      // Looked at only after a frame, so settle() runs at least one frame even when nothing was in
      // flight; the hostile id test relies on that to give a stray request its chance.
      if (loader()->inFlightCount() == 0) return true;
    }
    return false;
  }

  std::string storedPicture(const std::string& uid) const { return dir_.read("app/facebook-images/" + uid + ".png"); }
  bool hasPicture(const std::string& uid) const { return dir_.exists("app/facebook-images/" + uid + ".png"); }
  // The picture is square, like those the loader asks for. Fetching the expected bytes does not
  // count as a request: the test of accepted ids calls this in its loop and then compares
  // requests() with the downloads alone.
  static std::string served(const std::string& uid, int side = 128) { return host_->picture(uid, side, side); }

  // Every file under the temporary folder, relative to it.
  std::vector<std::string> allFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
      // Folders are left out, so the loader's own empty picture folder does not count as something
      // written.
      if (entry.is_regular_file()) files.push_back(std::filesystem::relative(entry.path(), dir_.path()).string());
    }
    return files;
  }

  // Owned by the suite functions above; null means that the host did not start.
  static pictures_testing::PictureHostProcess* host_;
  testsupport::TempDir dir_{"photo-loader"};
  std::vector<std::string> events_;
  std::vector<void*> userData_;
  std::vector<std::string> filesAtEvent_;
};

pictures_testing::PictureHostProcess* PhotoLoaderTest::host_ = nullptr;

TEST_F(PhotoLoaderTest, AsksThePictureHostForTheExactPath) {
  EXPECT_EQ(PhotoLoader::pictureUrl(kAda, 128), "http://" + host_->hostAndPort() + kPicturePath);
  loader()->download(kAda, 128);
  ASSERT_TRUE(settle());
  // Comparing the whole list checks the path and also that no second request was made.
  EXPECT_EQ(host_->requests(), std::vector<std::string>{kPicturePath});
}

TEST_F(PhotoLoaderTest, SavesExactlyTheBodyAndPostsOneEventWithTheUid) {
  loader()->download(kAda, 128);
  ASSERT_TRUE(settle());
  const std::string body = served(kAda);
  // Without this check two empty strings would compare equal below and the test would prove
  // nothing.
  ASSERT_FALSE(body.empty());
  EXPECT_EQ(storedPicture(kAda), body);
  // An assertion rather than an expectation, because front() on an empty vector below would be
  // undefined.
  ASSERT_EQ(events_, std::vector<std::string>{kAda});
  EXPECT_EQ(userData_.front(), nullptr);
  EXPECT_EQ(filesAtEvent_.front(), body);
  EXPECT_TRUE(loader()->isPhotoExist(kAda));
  EXPECT_TRUE(engine::Log::contains("PhotoLoader::httpCallback, code = 200, error = (null)"));
}

TEST_F(PhotoLoaderTest, TwoQuickCallsMakeOneRequest) {
  loader()->download(kAda, 128);
  loader()->download(kAda, 128);
  // The first call marks the id before any frame has run, which is what lets the second call be
  // dropped.
  EXPECT_TRUE(loader()->isInFlight(kAda));
  ASSERT_TRUE(settle());
  EXPECT_EQ(host_->requests().size(), 1u);
  // The dropped call gets no event of its own; both callers share the one that the single answer
  // posts.
  EXPECT_EQ(events_.size(), 1u);
}

TEST_F(PhotoLoaderTest, ASlowAnswerKeepsTheUidInFlightWhileFramesRun) {
  // The answer is held for 400 ms, once. The five frames below do not wait for the network, so
  // they should pass long before it arrives.
  ASSERT_EQ(host_->command("fault?uid=1001&mode=slow&ms=400&times=1"), "ok");
  loader()->download(kAda, 128);
  for (int i = 0; i < 5; ++i) engine::Headless::stepFrame();
  EXPECT_TRUE(loader()->isInFlight(kAda));
  loader()->download(kAda, 128);
  ASSERT_TRUE(settle());
  EXPECT_EQ(host_->requests().size(), 1u);
  EXPECT_EQ(storedPicture(kAda), served(kAda));
  EXPECT_EQ(events_, std::vector<std::string>{kAda});
}

TEST_F(PhotoLoaderTest, ANotFoundAnswerWritesNothingAndTheUidMayBeAskedForAgain) {
  // This id is not among the users given to the host at its start, hence the 404.
  const std::string stranger = "777";
  loader()->download(stranger, 128);
  ASSERT_TRUE(settle());
  EXPECT_FALSE(hasPicture(stranger));
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(engine::Log::contains("PhotoLoader::httpCallback, code = 404, error = HTTP 404"));

  ASSERT_EQ(host_->command("add-user?uid=777"), "ok");
  // This works only if the 404 has taken the id out of flight; otherwise the call would be dropped
  // and the request count below would stay at 1.
  loader()->download(stranger, 128);
  ASSERT_TRUE(settle());
  EXPECT_EQ(host_->requests().size(), 2u);
  EXPECT_EQ(storedPicture(stranger), served(stranger));
  EXPECT_EQ(events_, std::vector<std::string>{stranger});
}

// Answers that must leave no file and no event, and after which a retry works.
TEST_F(PhotoLoaderTest, FailedAnswersWriteNothingAndAllowARetry) {
  struct Case {
    const char* fault;
    const char* logged;
  };
  // A dropped connection has no HTTP status and is logged as -1. A 302 is expected in the log as
  // it stands, so a redirect counts as a failed answer and is not followed.
  const Case cases[] = {
      {"fault?uid=1001&mode=drop&times=1", "code = -1"},
      {"fault?uid=1001&mode=status&code=500&times=1", "code = 500"},
      {"fault?uid=1001&mode=status&code=302&times=1", "code = 302"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_EQ(host_->command("reset"), "ok");
    // The retry of the previous case stored a picture, which would make the hasPicture() check
    // below fail. Removing a file that does not exist is no error, so the first round passes here
    // too.
    std::filesystem::remove(dir_.file("app/facebook-images/1001.png"));
    events_.clear();
    engine::Log::clear();
    ASSERT_EQ(host_->command(c.fault), "ok");
    loader()->download(kAda, 128);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(hasPicture(kAda));
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(engine::Log::contains(c.logged));

    // Each fault is set for one answer only, so this second download gets the real picture.
    loader()->download(kAda, 128);
    ASSERT_TRUE(settle());
    EXPECT_EQ(storedPicture(kAda), served(kAda));
    EXPECT_EQ(events_, std::vector<std::string>{kAda});
  }
}

TEST_F(PhotoLoaderTest, ABodyLargerThanAProfilePictureIsRefusedAndTheOldFileKept) {
  loader()->download(kAda, 128);
  ASSERT_TRUE(settle());
  const std::string before = storedPicture(kAda);
  ASSERT_FALSE(before.empty());
  // Drops the event of the first, good download, so that the vector shows only what the refused
  // one posts.
  events_.clear();

  // One byte past the limit, the smallest size that has to be refused.
  const std::string tooBig = std::to_string(PhotoLoader::kMaxPictureBytes + 1);
  // No times value is given here, so the test does not count on the fault ending by itself; the
  // next fault command puts the size at the limit in its place.
  ASSERT_EQ(host_->command("fault?uid=1001&mode=big&bytes=" + tooBig), "ok");
  loader()->download(kAda, 128);
  ASSERT_TRUE(settle());
  EXPECT_EQ(storedPicture(kAda), before);
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(engine::Log::contains("refused a picture of " + tooBig + " bytes"));

  // The bound itself is still a picture the loader keeps.
  const std::string atLimit = std::to_string(PhotoLoader::kMaxPictureBytes);
  ASSERT_EQ(host_->command("fault?uid=1001&mode=big&bytes=" + atLimit), "ok");
  loader()->download(kAda, 128);
  ASSERT_TRUE(settle());
  EXPECT_EQ(storedPicture(kAda).size(), PhotoLoader::kMaxPictureBytes);
  EXPECT_EQ(events_, std::vector<std::string>{kAda});
}

TEST_F(PhotoLoaderTest, HostileUserIdsWriteNothingAndAskNothing) {
  // The id with a zero byte needs its explicit length, as a plain C string would end at "4". Its
  // literal is split because "\02" would be read as one octal escape. The last entry holds only an
  // allowed character and is refused for its length alone.
  const std::string hostile[] = {
      "../../settings", "..", "", "a/b", "42/../../x", "%2e%2e", "42.png", "4 2", "42\n", "42?width=1",
      std::string(PhotoLoader::kMaxUidLength + 1, '7'), std::string("4\0" "2", 3),
      "a.b", "a+b", "a_b/..", "-_\\", "\xc3\xa9", std::string(PhotoLoader::kMaxUidLength + 1, '_'),
  };
  for (const std::string& uid : hostile) {
    SCOPED_TRACE(uid);
    // Cleared for each id, so that the refusal of the previous one cannot satisfy the log check.
    engine::Log::clear();
    loader()->download(uid, 128);
    EXPECT_EQ(loader()->inFlightCount(), 0u);
    EXPECT_TRUE(engine::Log::contains("PhotoLoader::download - refused the user id"));
    EXPECT_FALSE(loader()->isPhotoExist(uid));
    // Compares pointers: addImage() hands back the cached default texture, so equality means that
    // the loader fell back to that very object.
    EXPECT_EQ(loader()->loadTexture(uid), engine::TextureCache::getInstance()->addImage("fb-default.png"));
  }
  ASSERT_TRUE(settle());
  EXPECT_TRUE(host_->requests().empty());
  EXPECT_TRUE(events_.empty());
  // The streamed front() is evaluated only when the expectation fails, which is when the list has
  // an element.
  EXPECT_TRUE(allFiles().empty()) << allFiles().front();
  // The folder exists, so the empty list above means that no file was written, not that the loader
  // never set itself up.
  EXPECT_TRUE(std::filesystem::is_directory(dir_.file("app/facebook-images")));

  // The longest acceptable id still works.
  const std::string longest(PhotoLoader::kMaxUidLength, '9');
  ASSERT_EQ(host_->command("add-user?uid=" + longest), "ok");
  loader()->download(longest, 128);
  ASSERT_TRUE(settle());
  EXPECT_EQ(storedPicture(longest), served(longest));
}

TEST_F(PhotoLoaderTest, IdsOfLettersDigitsUnderscoresAndDashesAreFetchedAndStored) {
  const std::string accepted[] = {
      "a_b", "a-b", "_", "-", "--", "Ab_9-zZ", "-1001", "1001_", std::string(PhotoLoader::kMaxUidLength, '-'),
      std::string(PhotoLoader::kMaxUidLength / 2, '_') + std::string(PhotoLoader::kMaxUidLength / 2, 'x'),
  };
  std::vector<std::string> paths;
  for (const std::string& uid : accepted) {
    SCOPED_TRACE(uid);
    ASSERT_EQ(host_->command("add-user?uid=" + uid), "ok");
    engine::Log::clear();
    loader()->download(uid, 128);
    EXPECT_FALSE(engine::Log::contains("refused the user id"));
    ASSERT_TRUE(settle());
    paths.push_back("/" + uid + "/picture?width=128&height=128");
    EXPECT_EQ(storedPicture(uid), served(uid));
    EXPECT_TRUE(loader()->isPhotoExist(uid));
    EXPECT_NE(loader()->loadTexture(uid), engine::TextureCache::getInstance()->addImage("fb-default.png"));
  }
  // Each download is settled before the next begins, so requests and events arrive in the order of
  // the array and can be compared as lists.
  EXPECT_EQ(host_->requests(), paths);
  EXPECT_EQ(events_, std::vector<std::string>(std::begin(accepted), std::end(accepted)));
}

TEST_F(PhotoLoaderTest, TexturesComeFromTheStoredPictureOrFallBackToTheDefault) {
  engine::TextureCache* cache = engine::TextureCache::getInstance();
  engine::Texture2D* fallback = loader()->loadTexture(kAda);
  ASSERT_NE(fallback, nullptr);
  EXPECT_NE(fallback->getPath().find("fb-default.png"), std::string::npos);
  EXPECT_EQ(loader()->loadTexture(kAda), fallback);
  // Counted after the default texture has been cached, so any later growth could come only from
  // loading the stored picture.
  const size_t cached = cache->getTextureCount();

  loader()->download(kAda, 128);
  ASSERT_TRUE(settle());
  engine::Texture2D* picture = loader()->loadTexture(kAda);
  ASSERT_NE(picture, nullptr);
  EXPECT_NE(picture, fallback);
  EXPECT_EQ(picture->getPixelsWide(), 128);
  EXPECT_EQ(picture->getPixelsHigh(), 128);
  // Every call decodes the file again; nothing is added to the cache.
  EXPECT_NE(loader()->loadTexture(kAda), picture);
  EXPECT_EQ(cache->getTextureCount(), cached);
}

TEST_F(PhotoLoaderTest, ABodyThatIsNoPictureIsStoredAsReceivedButGivesTheDefaultTexture) {
  ASSERT_EQ(host_->command("fault?uid=1001&mode=garbage"), "ok");
  loader()->download(kAda, 128);
  ASSERT_TRUE(settle());
  EXPECT_EQ(storedPicture(kAda), "this is not a picture\n");
  // The event is posted although the body cannot be decoded: the content is judged when a texture
  // is asked for, not when the file is stored.
  EXPECT_EQ(events_, std::vector<std::string>{kAda});
  EXPECT_EQ(loader()->loadTexture(kAda), engine::TextureCache::getInstance()->addImage("fb-default.png"));

  // A truncated PNG (the file as a broken write would leave it) falls back too.
  const std::string half = served(kAda).substr(0, served(kAda).size() / 2);
  // Written to disk behind the loader's back; the fallback below shows that loadTexture() goes by
  // what the file holds now.
  ASSERT_TRUE(dir_.write("app/facebook-images/1001.png", half));
  EXPECT_EQ(loader()->loadTexture(kAda), engine::TextureCache::getInstance()->addImage("fb-default.png"));
}

TEST_F(PhotoLoaderTest, TheFolderIsMadeByTheLoaderAndAgainWhenItHasGone) {
  loader();
  EXPECT_TRUE(std::filesystem::is_directory(dir_.file("app/facebook-images")));
  // The folder goes while the loader lives, so creating it once with the instance is not enough;
  // storing a picture has to make it again.
  std::filesystem::remove_all(dir_.file("app/facebook-images"));
  loader()->download(kAda, 128);
  ASSERT_TRUE(settle());
  EXPECT_EQ(storedPicture(kAda), served(kAda));
}

TEST_F(PhotoLoaderTest, ThePictureHostSettingRefusesWhatIsNoHost) {
  const std::string before = PhotoLoader::getPictureHost();
  for (const char* bad : {"", "evil.example/x", "a b", "user@127.0.0.1", "127.0.0.1?x", "127.0.0.1#x"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(PhotoLoader::setPictureHost(bad));
    // A refused value must leave the earlier host in place, not clear it.
    EXPECT_EQ(PhotoLoader::getPictureHost(), before);
  }
  // This changes the host for later users of the setting too; SetUp sets it again before each
  // test.
  EXPECT_TRUE(PhotoLoader::setPictureHost("127.0.0.1:8080"));
  EXPECT_EQ(PhotoLoader::pictureUrl("42", 64), "http://127.0.0.1:8080/42/picture?width=64&height=64");
}

}  // namespace

namespace {

// The stand-in picture host itself: what it answers beside the pictures, and how it ends.
TEST(PictureHostTest, AnswersUnknownIdsBadSizesAndUnknownCommandsPlainly) {
  pictures_testing::PictureHostOptions options;
  // With any user accepted, the 404 for "a.b" below comes from the form of the id and not from a
  // missing account.
  options.anyUser = true;
  pictures_testing::PictureHostProcess host(options);
  std::string why;
  ASSERT_TRUE(host.start(&why)) << why;
  EXPECT_EQ(host.get("/1001/picture?width=16&height=16").status, 200);
  EXPECT_EQ(host.get("/1001/picture?width=0&height=16").status, 400);
  EXPECT_EQ(host.get("/1001/picture?width=99999&height=16").status, 400);
  EXPECT_EQ(host.get("/a.b/picture").status, 404);
  // rfind() with position 0 matches only at the start, so this tests that the reply begins with
  // "error".
  EXPECT_EQ(host.command("no-such-command").rfind("error", 0), 0u);
  EXPECT_EQ(host.command("fault?uid=1&mode=sideways"), "error unknown mode");
  EXPECT_EQ(host.command("fault?uid=1&mode=slow&ms=999999"), "error bad ms");
  // Only picture requests are recorded.
  EXPECT_EQ(host.requests().size(), 4u);
}

TEST(PictureHostTest, RefusesAnAddressOffLoopbackAndStopsWhenItsParentGoes) {
  pictures_testing::PictureHostOptions offLoopback;
  offLoopback.address = "10.0.0.1";
  pictures_testing::PictureHostProcess refused(offLoopback);
  std::string why;
  EXPECT_FALSE(refused.start(&why));
  // The exit code means something only after a normal exit, so WIFEXITED is tested first.
  EXPECT_TRUE(WIFEXITED(refused.exitStatus()) && WEXITSTATUS(refused.exitStatus()) == 2) << why;

  pictures_testing::PictureHostProcess host;
  ASSERT_TRUE(host.start(&why)) << why;
  // The host takes the end of its standard input as the sign that its parent has gone, so closing
  // the pipe stands in for the death of the test process.
  host.closeStdin();
  EXPECT_TRUE(host.waitForExit(10.0));
  EXPECT_TRUE(WIFEXITED(host.exitStatus()) && WEXITSTATUS(host.exitStatus()) == 0);
}

}  // namespace
