// The launch: the first-run and daily lives rules on fixed days, each through a real launch
// in a fresh folder and a second launch in the same folder; the shared state it loads; the
// screen class; the design frame; background and foreground.

#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>

#include "ShellFixture.h"
#include "settings/Settings.h"
#include "shell/AppDelegate.h"
#include "shell/LifeClaims.h"
#include "shell/MainScreen.h"
#include "shell/Notification.h"
#include "support/DirectoryInPlace.h"
#include "support/ReadOnlyFolder.h"

namespace shell {
// Outcomes by name in failure messages.
inline void PrintTo(LifeClaims::Outcome outcome, std::ostream* os) {
  // Indexed by the enumerator's numeric value, so the order here must match the declaration of
  // Outcome. A value past the end is printed as its number instead of reading outside the array.
  static const char* const names[] = {"Claimed", "LivesFull", "DailyLimit", "AlreadyClaimed", "NoId", "NotSaved"};
  const auto index = static_cast<std::size_t>(outcome);
  if (index < std::size(names)) {
    *os << names[index];
  } else {
    *os << "Outcome " << index;
  }
}
}  // namespace shell

namespace shelltest {
namespace {

// The readers below go to the stored values, while GuestLife and strUserName are the globals the
// launch loads. The tests compare both sides, because the two may rightly differ.
class LaunchTest : public ShellTest {
 protected:
  int lives() { return Settings::getInstance()->totalFish(); }
  std::string storedDate() { return defaults()->getStringForKey("TODAY_DATE", "<absent>"); }
  // The fallback of -100 tells an absent key from a stored 0, which is an ordinary value for both
  // counters.
  int claims() { return defaults()->getIntegerForKey("TODAY_CLAIM", -100); }
  int guestLives() { return defaults()->getIntegerForKey("GUEST_LIFE", -100); }

  // The state a day of play leaves behind: lives spent or claimed, claims made, the guest's
  // life used.
  void leaveDayWith(int count, int claimsMade, int guestLife) {
    // The count is moved by its difference from the target: from 5 lives, a target of 2 eats 3 and
    // a target of 12 adds 7. An equal count calls neither method.
    Settings* store = Settings::getInstance();
    if (store->totalFish() > count) {
      store->eatFish(store->totalFish() - count);
    } else if (store->totalFish() < count) {
      store->addFish(count - store->totalFish());
    }
    defaults()->setIntegerForKey("TODAY_CLAIM", claimsMade);
    defaults()->setIntegerForKey("GUEST_LIFE", guestLife);
    // Flushed so that the next launch finds these values in the folder.
    defaults()->flush();
  }

  // A granted day leaves four marks besides the lives: the new date, claims back at 0, and the
  // guest's life at 1 both in the store and in the global.
  void expectToppedUp(int expectedLives, const std::string& today) {
    EXPECT_EQ(lives(), expectedLives);
    EXPECT_EQ(storedDate(), today);
    EXPECT_EQ(claims(), 0);
    EXPECT_EQ(guestLives(), 1);
    EXPECT_EQ(GuestLife, 1);
  }
};

TEST_F(LaunchTest, TheFirstLaunchGrantsFiveLivesAndStoresTheDay) {
  launchOn(2015, 3, 5);

  EXPECT_TRUE(defaults()->getBoolForKey("IsFirst", false));
  EXPECT_EQ(guestLives(), 1);
  EXPECT_EQ(lives(), 5);
  EXPECT_EQ(storedDate(), "5-3-2015");
  EXPECT_EQ(claims(), -100) << "TODAY_CLAIM is not written by the first launch";
  EXPECT_EQ(GuestLife, 1);
  EXPECT_EQ(strUserName, "");
  EXPECT_TRUE(std::filesystem::exists(_folder + "/settings.plist"));

  // A second launch in the same folder, the same day, changes nothing.
  relaunchOn(2015, 3, 5);
  EXPECT_EQ(lives(), 5);
  EXPECT_EQ(storedDate(), "5-3-2015");
  EXPECT_EQ(claims(), -100);
  EXPECT_EQ(GuestLife, 1);
}

TEST_F(LaunchTest, TheSameDayChangesNothingWhateverWasSpent) {
  launchOn(2015, 3, 5);
  // None of these three values is what a top-up would leave (7, 0 and 1), so a rule that ran by
  // mistake on the same day would show in each of them.
  leaveDayWith(2, 4, 0);

  relaunchOn(2015, 3, 5);

  EXPECT_EQ(lives(), 2);
  EXPECT_EQ(claims(), 4);
  EXPECT_EQ(guestLives(), 0);
  EXPECT_EQ(GuestLife, 1) << "the guest always has a life after the launch";
  EXPECT_EQ(storedDate(), "5-3-2015");
}

TEST_F(LaunchTest, TheNextDayTopsUpToAtMostTen) {
  // The grant is five lives, cut off at ten: 3 becomes 8, and 7 becomes 10 rather than 12. A count
  // already above ten is not cut down, so 12 stays 12.
  const struct {
    int before;
    int after;
  } cases[] = {{0, 5}, {3, 8}, {5, 10}, {7, 10}, {9, 10}, {10, 10}, {12, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE("lives before: " + std::to_string(c.before));
    // An empty folder makes the next launch a first one, so each case starts from five lives and
    // no claims.
    std::filesystem::remove_all(_folder);
    std::filesystem::create_directories(_folder);
    launchOn(2015, 3, 5);
    leaveDayWith(c.before, 6, 0);

    relaunchOn(2015, 3, 6);
    expectToppedUp(c.after, "6-3-2015");

    // A second launch the same day grants nothing more.
    leaveDayWith(c.after, 2, 0);
    relaunchOn(2015, 3, 6);
    EXPECT_EQ(lives(), c.after);
    EXPECT_EQ(claims(), 2);
    EXPECT_EQ(guestLives(), 0);
    // The app is stopped before the next round deletes the folder it works in.
    stop();
  }
}

TEST_F(LaunchTest, CalendarOrderDecidesAcrossMonthsAndYears) {
  const struct {
    int from[3];  // year, month, day of the earlier launch
    int to[3];
    const char* today;
  } cases[] = {
      {{2015, 1, 31}, {2015, 2, 1}, "1-2-2015"},     // month boundary: the day number falls
      {{2015, 12, 15}, {2016, 1, 2}, "2-1-2016"},    // year boundary
      {{2015, 3, 9}, {2015, 3, 10}, "10-3-2015"},    // "10-..." sorts before "9-..." as text
      {{2015, 3, 5}, {2015, 4, 4}, "4-4-2015"},      // later month, smaller day
      {{2016, 2, 28}, {2016, 2, 29}, "29-2-2016"},   // leap day
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.today);
    std::filesystem::remove_all(_folder);
    std::filesystem::create_directories(_folder);
    launchOn(c.from[0], c.from[1], c.from[2]);
    // One life left means a granted day ends at 1 + 5 = 6, well under the cap of ten, so a missing
    // or doubled grant cannot hide behind it.
    leaveDayWith(1, 3, 0);

    relaunchOn(c.to[0], c.to[1], c.to[2]);
    expectToppedUp(6, c.today);

    // The date stored by the grant must compare equal to the same day when read back, or this
    // launch would raise 6 to 10.
    relaunchOn(c.to[0], c.to[1], c.to[2]);
    EXPECT_EQ(lives(), 6);
    stop();
  }
}

TEST_F(LaunchTest, AClockSetBackGrantsNothingUntilTheStoredDayHasPassed) {
  launchOn(2016, 1, 2);
  leaveDayWith(1, 3, 0);

  // The clock now reads earlier than the stored 2-1-2016. The stored day must stay as it is: were
  // it moved back to December, the launch on 2-1-2016 below would count as a new day and grant
  // again.
  relaunchOn(2015, 12, 15);
  EXPECT_EQ(lives(), 1);
  EXPECT_EQ(storedDate(), "2-1-2016");
  EXPECT_EQ(claims(), 3);
  EXPECT_EQ(guestLives(), 0);

  relaunchOn(2016, 1, 2);
  EXPECT_EQ(lives(), 1);
  EXPECT_EQ(storedDate(), "2-1-2016");

  // This is the first day later than the stored one, so 1 + 5 = 6.
  relaunchOn(2016, 1, 3);
  expectToppedUp(6, "3-1-2016");
}

TEST_F(LaunchTest, AStoredDayThatIsNoDateIsReadAsNumbers) {
  // A grant is due when the numbers read from the text form a day before 5-3-2015. Text without
  // usable numbers reads as zeros, which is earlier than any real day, so a spoiled date costs the
  // player nothing.
  const struct {
    const char* stored;
    bool granted;
  } cases[] = {
      {"garbage", true},          // reads as 0-0-0
      {"", true},                 // absent text
      {"5-3", true},              // the year reads as 0
      {"-5-3-2015", true},        // an empty first field: 0-5-3
      {" 7-+3-2015xyz", false},   // blanks, a sign and a tail: 7-3-2015, later than today
      {"6-3-2015-1-1", false},    // further fields are ignored
      {"1-1-99999999999999", false},  // a year beyond the int range is clamped, not wrapped
      {"\xC3\xA9-\xE5\x90\x8D", true},  // not ASCII: no digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("stored: ") + c.stored);
    std::filesystem::remove_all(_folder);
    std::filesystem::create_directories(_folder);
    launchOn(2015, 3, 5);
    leaveDayWith(2, 1, 0);
    // Replaced after the launch and followed by a relaunch on the same calendar day, so the text
    // itself is the sole reason for a grant.
    defaults()->setStringForKey("TODAY_DATE", c.stored);
    defaults()->flush();

    relaunchOn(2015, 3, 5);
    if (c.granted) {
      // 2 + 5 = 7, and the unreadable text is replaced by a proper date.
      expectToppedUp(7, "5-3-2015");
    } else {
      EXPECT_EQ(lives(), 2);
      // Without a grant the text stays byte for byte as stored; it is not rewritten in a tidier
      // form.
      EXPECT_EQ(storedDate(), c.stored);
      EXPECT_EQ(claims(), 1);
    }
    stop();
  }
}

TEST_F(LaunchTest, TheDailyRuleParsesStoredDaysFieldByField) {
  // Each field gives its leading digits and drops the rest, so "12x-0y-z" reads as 12, 0, 0.
  // Missing fields are 0, a fourth field is ignored, and 99999999999 stops at the largest 32-bit
  // int instead of wrapping.
  const struct {
    const char* text;
    int day, month, year;
  } cases[] = {
      {"5-3-2015", 5, 3, 2015}, {"", 0, 0, 0},           {"abc", 0, 0, 0},
      {"5", 5, 0, 0},           {"5-3", 5, 3, 0},        {"12x-0y-z", 12, 0, 0},
      {"  +7-3-1", 7, 3, 1},    {"--", 0, 0, 0},         {"1-2-3-4", 1, 2, 3},
      {"99999999999-1-1", 2147483647, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const shell::StoredDate date = shell::parseStoredDate(c.text);
    EXPECT_EQ(date.day, c.day);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.year, c.year);
  }
}

TEST_F(LaunchTest, GuestLivesAreNeverBelowOneAfterTheLaunch) {
  const struct {
    int stored;
    int loaded;
  } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {3, 3}};
  launchOn(2015, 3, 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The relaunch stays on the same day on purpose: a new day would write GUEST_LIFE back to 1
    // and hide how the stored value is loaded. Here -5 and 0 load as 1, while 3 is kept.
    defaults()->setIntegerForKey("GUEST_LIFE", c.stored);
    defaults()->flush();
    relaunchOn(2015, 3, 5);
    EXPECT_EQ(GuestLife, c.loaded);
    EXPECT_EQ(guestLives(), c.stored) << "the stored value is only read";
  }
}

TEST_F(LaunchTest, TheStoredNameIsLoaded) {
  launchOn(2015, 3, 5);
  // The bytes C3 AB are one UTF-8 letter, so the name has to survive the file round trip as bytes,
  // not as ASCII.
  defaults()->setStringForKey("USER_NAME", "Zo\xC3\xAB");
  defaults()->flush();
  relaunchOn(2015, 3, 5);
  EXPECT_EQ(strUserName, "Zo\xC3\xAB");
}

TEST_F(LaunchTest, AMissingLivesFileStartsAtZeroForTheDailyRule) {
  launchOn(2015, 3, 5);
  stop();
  std::filesystem::remove(_folder + "/settings.plist");

  // The first-run flag is kept in the user defaults, not in the removed file. The launch therefore
  // sees a known player without lives, not a new one.
  launchOn(2015, 3, 5);
  EXPECT_EQ(lives(), 0) << "the first-run rule does not run again";

  // The missing count behaves as 0 in the daily rule: 0 + 5 = 5.
  relaunchOn(2015, 3, 6);
  EXPECT_EQ(lives(), 5);
}

TEST_F(LaunchTest, ACorruptLivesFileIsKeptAsideAndTheCountStartsAtZero) {
  launchOn(2015, 3, 5);
  stop();
  // Cut off inside the closing tag of the number. The 8 is still legible to a person, but must not
  // be taken as the count.
  const std::string corrupt = "<plist><dict><key>__fishes__</key><integer>8</inte";
  {
    std::FILE* file = std::fopen((_folder + "/settings.plist").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(corrupt.c_str(), file);
    std::fclose(file);
  }

  // The next day tells the two readings apart: 0 topped up gives 5, whereas a salvaged 8 would
  // give 10.
  launchOn(2015, 3, 6);

  EXPECT_EQ(lives(), 5) << "0 read from the unreadable file, topped up by the daily rule";
  bool keptAside = false;
  // The copy is found by its content, so the test does not depend on the name it was given. The
  // file under the usual name is passed over, since it does not prove that a copy was made.
  for (const auto& entry : std::filesystem::directory_iterator(_folder)) {
    if (entry.path().filename() == "settings.plist") continue;
    keptAside |= engine::FileUtils::getInstance()->getStringFromFile(entry.path().string()) == corrupt;
  }
  EXPECT_TRUE(keptAside);
}

// Damaged or unwritable files between two days of play make no life and lose none that is
// stored readable: each case plays a day (four gifts claimed, 9 lives), damages the folder,
// launches, claims one more gift, and launches again.
TEST_F(LaunchTest, DamagedFilesMakeNoLivesAndKeepTheDaysClaims) {
  namespace fs = std::filesystem;
  using Outcome = shell::LifeClaims::Outcome;
  const std::string defaultsFile = "UserDefault.xml";
  const std::string livesFile = "settings.plist";
  const auto path = [this](const std::string& name) { return _folder + "/" + name; };
  // Half of the bytes are cut away. A failed ASSERT inside this lambda leaves the lambda, not the
  // test, so the case would go on after reporting the failure.
  const auto truncate = [&path](const std::string& name) {
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(path(name));
    ASSERT_FALSE(text.empty());
    fs::resize_file(path(name), text.size() / 2);
  };
  // The folder put in the file's place is not empty, so a plain remove or a rename over it fails.
  const auto directoryInstead = [&path](const std::string& name) {
    fs::remove(path(name));
    fs::create_directories(path(name) + "/in-the-way");
  };
  const auto plist = [](const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
  };
  const auto write = [&path](const std::string& name, const std::string& text) {
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, path(name)));
  };

  // The starting point is 9 lives and 4 claims. The expected values show that either file alone is
  // enough to keep the claims at 4, while the lives depend on the lives file. A stored 4294967303
  // must read as 0; narrowed to 32 bits it would turn into 7 lives.
  const struct {
    const char* name;
    std::function<void()> damage;
    bool readOnly;
    int lives, claims;  // after the first launch
    Outcome late;       // the claim of one more gift
    int livesAfter, claimsAfter;  // after the second launch
  } cases[] = {
      {"user defaults truncated", [&] { truncate(defaultsFile); }, false, 9, 4, Outcome::Claimed, 10, 5},
      {"user defaults of the wrong kinds",
       [&] {
         // Each key holds another kind than the one it is read as: a number for the flag, a date
         // for the text, a text for a counter, and a real far outside the int range.
         write(defaultsFile, plist("<key>IsFirst</key><integer>0</integer><key>TODAY_DATE</key><date>2015-03-05T00:00:00Z"
                                   "</date><key>TODAY_CLAIM</key><string>lots</string><key>GUEST_LIFE</key><real>1e300"
                                   "</real>"));
       },
       false, 9, 4, Outcome::Claimed, 10, 5},
      {"user defaults a directory", [&] { directoryInstead(defaultsFile); }, false, 9, 4, Outcome::Claimed, 10, 5},
      {"user defaults truncated and no room to set them aside",
       [&] {
         // The name for the set-aside copy is already taken by a folder with content, so the
         // damaged file cannot be moved there; lives and claims must still come out as 9 and 4.
         truncate(defaultsFile);
         fs::create_directories(path(defaultsFile + ".corrupt-1") + "/in-the-way");
       },
       false, 9, 4, Outcome::Claimed, 10, 5},
      {"lives file truncated", [&] { truncate(livesFile); }, false, 0, 4, Outcome::Claimed, 1, 5},
      {"lives stored as a date",
       [&] { write(livesFile, plist("<key>__fishes__</key><date>2015-03-05T10:00:00Z</date>")); }, false, 0, 4,
       Outcome::Claimed, 1, 5},
      {"lives stored as 2^32 + 7", [&] { write(livesFile, plist("<key>__fishes__</key><integer>4294967303</integer>")); },
       false, 0, 4, Outcome::Claimed, 1, 5},
      {"lives file a directory", [&] { directoryInstead(livesFile); }, false, 0, 4, Outcome::NotSaved, 0, 4},
      {"both files truncated",
       [&] {
         // With neither file readable the folder looks like that of a new player: 5 lives and 0
         // claims, then 6 and 1 after the late gift.
         truncate(defaultsFile);
         truncate(livesFile);
       },
       false, 5, 0, Outcome::Claimed, 6, 1},
      {"read-only folder", [] {}, true, 9, 4, Outcome::NotSaved, 9, 4},
      {"read-only folder without the user defaults", [&] { fs::remove(path(defaultsFile)); }, true, 9, 4,
       Outcome::NotSaved, 9, 4},
  };
  std::string skipped;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(_folder);
    fs::create_directories(_folder);
    launchOn(2015, 3, 5);
    // Four different ids, since a repeated one would not count again: 5 + 4 = 9 lives.
    for (const char* gift : {"gift-1", "gift-2", "gift-3", "gift-4"}) {
      ASSERT_EQ(shell::LifeClaims::claim(gift), Outcome::Claimed);
    }
    ASSERT_EQ(lives(), 9);
    ASSERT_EQ(shell::LifeClaims::claimsToday(), 4);
    // Stopped before the damage is done, so the next launch has to start from the files as the
    // case leaves them.
    stop();

    c.damage();
    // Declared outside the if, so that it lasts to the end of this round and covers both launches
    // and the claim between them.
    std::unique_ptr<testsupport::ReadOnlyFolder> readOnly;
    if (c.readOnly) {
      readOnly = std::make_unique<testsupport::ReadOnlyFolder>(_folder);
      if (!readOnly->ok()) {
        skipped += std::string(c.name) + ": " + readOnly->why() + "; ";
        // A folder that could not be made read-only would let the claim be saved and the case fail
        // for the wrong reason. It is noted and left out instead.
        continue;
      }
    }

    launchOn(2015, 3, 5);
    EXPECT_EQ(lives(), c.lives);
    EXPECT_EQ(shell::LifeClaims::claimsToday(), c.claims);
    EXPECT_EQ(shell::LifeClaims::claim("late-gift"), c.late);
    // The id must agree with the outcome: a gift reported as NotSaved gave no life, so it must not
    // count as claimed either.
    EXPECT_EQ(shell::LifeClaims::isClaimed("late-gift"), c.late == Outcome::Claimed);

    // The same checks after a relaunch show what reached the disk, not just what was held in
    // memory.
    relaunchOn(2015, 3, 5);
    EXPECT_EQ(lives(), c.livesAfter);
    EXPECT_EQ(shell::LifeClaims::claimsToday(), c.claimsAfter);
    EXPECT_EQ(shell::LifeClaims::isClaimed("late-gift"), c.late == Outcome::Claimed);
    stop();
  }
  // Reported after the loop because GTEST_SKIP returns from the test; inside the loop it would
  // drop the cases still to come.
  if (!skipped.empty()) GTEST_SKIP() << "every other case was checked; skipped " << skipped;
}

// Lives the lives file does not take are not given: the first launch and the daily top-up are
// tried again at the next launch, once the file can be written.
TEST_F(LaunchTest, LaunchLivesThatCannotBeSavedAreGivenAtTheNextLaunch) {
  const std::string livesFile = _folder + "/settings.plist";
  {
    // The directory stands in the lives file's way for this block, so both launches find a count
    // they cannot save, and neither may show lives it could not store.
    testsupport::DirectoryInPlace blocked(livesFile);
    launchOn(2015, 3, 5);
    EXPECT_EQ(lives(), 0);
    relaunchOn(2015, 3, 5);
    EXPECT_EQ(lives(), 0);
    stop();
  }
  launchOn(2015, 3, 5);
  EXPECT_EQ(lives(), 5) << "the first launch is made again";
  EXPECT_EQ(storedDate(), "5-3-2015");

  leaveDayWith(3, 4, 0);
  stop();
  {
    testsupport::DirectoryInPlace blocked(livesFile);
    // A new day, but the top-up cannot be saved. The stored date has to stay at 5-3-2015: moved
    // ahead, it would make the later launch look like a second one on the same day, and the five
    // lives would be lost.
    launchOn(2015, 3, 6);
    EXPECT_EQ(lives(), 0) << "no file to read and no top-up given";
    EXPECT_EQ(storedDate(), "5-3-2015");
    EXPECT_EQ(claims(), 4);
    EXPECT_EQ(guestLives(), 0);
    EXPECT_EQ(shell::LifeClaims::claimsToday(), 4) << "the claims stay those of the stored day";
    stop();
  }
  launchOn(2015, 3, 6);
  // The 3 lives saved before the blocked launch are still in the file, so the delayed top-up gives
  // 3 + 5 = 8 and now resets the claims too.
  expectToppedUp(8, "6-3-2015");
  relaunchOn(2015, 3, 6);
  EXPECT_EQ(lives(), 8);
}

TEST_F(LaunchTest, TheScreenClassComesFromTheFrameSize) {
  // Sizes match exactly and in both orientations: 640 x 1136 sets the offset of 45 on the height,
  // 1136 x 640 on the width, and 641 x 1136 matches neither class. The later cases also prove that
  // flags and offsets from an earlier launch are set back.
  const struct {
    float width, height;
    bool iPhone, iPhone5;
    int i5Height, i5Width;
  } cases[] = {
      {768, 1024, false, false, 0, 0}, {1024, 768, false, false, 0, 0}, {640, 960, true, false, 0, 0},
      {960, 640, true, false, 0, 0},   {640, 1136, false, true, 45, 0}, {1136, 640, false, true, 0, 45},
      {641, 1136, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    launch(c.width, c.height);
    EXPECT_EQ(isIPhone, c.iPhone);
    EXPECT_EQ(isIPhone5, c.iPhone5);
    EXPECT_EQ(I5_Height, c.i5Height);
    EXPECT_EQ(I5_Width, c.i5Width);
    // Whatever the screen, the scenes lay out in the 768 x 1024 design frame.
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    EXPECT_EQ(win.width, 768.0f);
    EXPECT_EQ(win.height, 1024.0f);
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView()->getResolutionPolicy(),
              engine::ResolutionPolicy::EXACT_FIT);
    stop();
  }
}

TEST_F(LaunchTest, TheLaunchInstallsTheMessageQueueAndRunsTheTitle) {
  launch();
  engine::Director* director = engine::Director::getInstance();
  EXPECT_EQ(director->getNotificationNode(), Notification::getInstance());
  EXPECT_NE(shownLayer<MainScreen>(), nullptr);
  EXPECT_FALSE(inTransition()) << "the title comes without a transition";
  const engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
  EXPECT_EQ(attrs.redBits, 8);
  EXPECT_EQ(attrs.alphaBits, 8);
  EXPECT_EQ(attrs.depthBits, 24);
  EXPECT_EQ(attrs.stencilBits, 8);
  // The sizes are logged as floats with six decimals, so the text has to match to the last zero.
  EXPECT_TRUE(engine::Log::contains("Width : 768.000000 , Height : 1024.000000"));
}

TEST_F(LaunchTest, BackgroundAndForegroundOnlyStopAndStartTheFrameLoop) {
  launch();
  settle();
  engine::Director* director = engine::Director::getInstance();
  // Taken after the title has settled; a full second of advanced time in the background must leave
  // this count unchanged.
  const unsigned int frames = director->getTotalFrames();
  engine::Headless::enterBackground();
  EXPECT_FALSE(director->isAnimating());
  advance(1.0);
  EXPECT_EQ(director->getTotalFrames(), frames);
  engine::Headless::enterForeground();
  EXPECT_TRUE(director->isAnimating());
  advance(0.1);
  EXPECT_GT(director->getTotalFrames(), frames);
  // Coming back to the foreground is not a launch, so it grants no further lives.
  EXPECT_EQ(lives(), 5);
}

}  // namespace
}  // namespace shelltest
