// Web dialogs, their builders, the share dialogs and the tweet through the real JVM: what the
// Java side is asked to show, and what the callbacks make of completed, cancelled, failed,
// malformed and repeated answers.

#include "SocialFixture.h"
#include "social/facebook/Dialog.h"
#include "social/facebook/DialogAndroid.h"
#include "social/facebook/GraphObject.h"
#include "social/facebook/OpenGraphAction.h"
#include "social/facebook/OpenGraphActionShareDialogParams.h"
#include "social/facebook/Request.h"
#include "social/facebook/ShareDialogParams.h"
#include "social/facebook/TwitterAndroid.h"
#include "social/facebook/WebDialog.h"
#include "social/utils/JsonUtils.h"

namespace socialtest {
namespace {

using social::facebook::Dialog;
using social::facebook::FeedDialogBuilder;
using social::facebook::GraphObject;
using social::facebook::OpenGraphAction;
using social::facebook::OpenGraphActionShareDialogParams;
using social::facebook::RequestDialogBuilder;
using social::facebook::ShareDialogParams;
using social::facebook::WebDialog;
using tessaroo::java::BundleView;

// Signs in before each test and keeps the latest answer in members. The callbacks overwrite those
// members and only count up answers, so a test that loops over several dialogs resets answers
// itself.
class SocialDialog : public SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    // An ASSERT that fails in the base SetUp only returns from that function, so without this
    // check signIn would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    signIn();
  }

  // Builds and shows a request dialog that records its answer; the builder is released as the
  // game does.
  void showRequestDialog(const std::function<void(RequestDialogBuilder*)>& configure) {
    // The caller owns the builder from new until release, so build and show must come first. The
    // callback captures the fixture, which means the dialog has to be answered, and a frame
    // stepped, before the test ends.
    auto* builder = new RequestDialogBuilder();
    configure(builder);
    builder->setCallback([this](int e, const std::string& id, const std::vector<std::string>& to) {
      ++answers;
      error = e;
      requestId = id;
      recipients = to;
    });
    builder->build()->show();
    builder->release();
  }

  // A raw dialog whose callback keeps the map it got.
  void showRawDialog() {
    // Nothing here retains the dialog, because showing it puts it on the shown list, which holds
    // it until the completion. The result comes by reference, so the map is copied to be read
    // after the callback.
    WebDialog::create("apprequests", engine::ValueMap(), [this](int e, engine::ValueMap& result) {
      ++answers;
      error = e;
      map = result;
    })->show();
  }

  // The newest dialog sits at count - 1, so at least one must have been shown; with none the index
  // would be -1.
  BundleView lastDialogParams() { return StandIn::dialogParams(StandIn::dialogCount() - 1); }

  int answers = 0;
  // Starts at a value other than 0, so a callback that never ran cannot pass for a success.
  int error = -100;
  std::string requestId;
  std::vector<std::string> recipients;
  engine::ValueMap map;
};

TEST_F(SocialDialog, RequestDialogCarriesItsParameters) {
  showRequestDialog([](RequestDialogBuilder* b) {
    b->setMessage("Have a life")->setTitle("Lives")->setTo(std::vector<std::string>{"11", "22", "33"});
    b->setActionType("send")->setObjectId("777")->setType(2)->setType(3)->setData("count", "1");
  });
  ASSERT_EQ(StandIn::openDialogCount(), 1);
  EXPECT_EQ(StandIn::dialogName(StandIn::dialogCount() - 1), "apprequests");
  BundleView p = lastDialogParams();
  EXPECT_EQ(p.string("message"), "Have a life");
  EXPECT_EQ(p.string("title"), "Lives");
  // Several recipients travel as one string joined by commas without spaces, unlike the share
  // dialog's friends, which stay an array.
  EXPECT_EQ(p.string("to"), "11,22,33");
  EXPECT_EQ(p.string("action_type"), "send");
  EXPECT_EQ(p.string("object_id"), "777");
  engine::ValueMap data;
  // Parsed rather than compared as text, so the order of the two keys does not matter.
  ASSERT_TRUE(social::utils::JsonUtils::parse(p.string("data"), data)) << p.string("data");
  EXPECT_EQ(data.size(), 2u);
  // The type is stored in the data under "_t" and the last call wins: setType(2) then setType(3)
  // leaves 3, which with "count" makes two entries and not three.
  EXPECT_EQ(data.at("_t").asInt(), 3);
  EXPECT_EQ(data.at("count").asString(), "1");
  StandIn::cancelDialog();
  frame();
}

// The request builder writes a data parameter even when no type or data was set. The feed dialog,
// in contrast, sends no such key.
TEST_F(SocialDialog, RequestDialogWithoutDataStillSendsAnEmptyObject) {
  showRequestDialog([](RequestDialogBuilder* b) { b->setMessage("hi")->setTo(std::string(kBen)); });
  EXPECT_EQ(lastDialogParams().string("data"), "{}");
  EXPECT_EQ(lastDialogParams().string("to"), kBen);
  StandIn::cancelDialog();
  frame();
}

TEST_F(SocialDialog, SentRequestDialogGivesTheRequestIdAndRecipients) {
  showRequestDialog([](RequestDialogBuilder* b) { b->setMessage("Have a life")->setType(2); });
  std::string id = StandIn::sendRequestDialog({kBen, kCy});
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(answers, 0) << "the answer waits for the frame";
  frame();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(requestId, id);
  EXPECT_EQ(recipients, (std::vector<std::string>{kBen, kCy}));
  // The friends now hold the request, with the data the builder wrote.
  ASSERT_EQ(StandIn::appRequestCount(kBen), 1);
  std::string benRequest = StandIn::appRequestIds(kBen).front();
  // With a single key the text has one possible form, so it can be compared directly: setType(2)
  // gives {"_t":2}.
  EXPECT_EQ(StandIn::appRequestData(benRequest), "{\"_t\":2}");
  EXPECT_EQ(StandIn::appRequestFrom(benRequest), kAda);
  EXPECT_EQ(StandIn::appRequestMessage(benRequest), "Have a life");
}

// A cancelled, dismissed or failed dialog gives no request id and no recipients, with the error
// as sent.
TEST_F(SocialDialog, CancelledDismissedAndFailedDialogs) {
  struct Case {
    const char* name;
    std::function<void()> answer;
    int error;
  };
  // A dismissed dialog reports 0, just as a sent one does, so a caller can tell them apart only by
  // the empty request id. The failure code 7 arrives unchanged.
  const Case cases[] = {
      {"cancelled", [] { StandIn::cancelDialog(); }, tessaroo::java::kStandInCancelled},
      {"dismissed", [] { StandIn::dismissDialog(); }, 0},
      {"failed", [] { StandIn::failDialog(7); }, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers = 0;
    // Each case needs a fresh dialog, since an answer uses up the one before it.
    showRequestDialog([](RequestDialogBuilder* b) { b->setMessage("x"); });
    c.answer();
    frame();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(requestId, "");
    EXPECT_TRUE(recipients.empty());
  }
  // All three endings take their dialog off the shown list, not only a successful one.
  EXPECT_EQ(WebDialog::shownCount(), 0u);
}

TEST_F(SocialDialog, RecipientsStopAtTheFirstMissingIndex) {
  showRequestDialog([](RequestDialogBuilder* b) { b->setMessage("x"); });
  long long code = StandIn::dialogCode(StandIn::dialogCount() - 1);
  // Delivers the answer straight to the callback under the dialog's own code, to control the JSON.
  // Reading goes to[0], to[1], then stops because to[2] is missing, so "4" at to[3] is never
  // reached and the result is {"1", "2"}.
  StandIn::deliverDialogCallback(code, 0, "", "{\"request\":\"55\",\"to[0]\":\"1\",\"to[1]\":\"2\",\"to[3]\":\"4\"}");
  frame();
  EXPECT_EQ(requestId, "55");
  EXPECT_EQ(recipients, (std::vector<std::string>{"1", "2"}));
}

// Empty, null and non-object answers (a cancel) reach the callback as an empty map.
TEST_F(SocialDialog, AnswersThatAreNoObjectGiveAnEmptyMap) {
  // Covers text that does not parse, such as the cut-off object, valid JSON that is no object,
  // such as [1] and true, and a null Java string.
  const char* bodies[] = {"", "null", "[1]", "garbage", "{\"a\":", "true", nullptr};
  for (const char* body : bodies) {
    SCOPED_TRACE(body == nullptr ? "(null)" : body);
    answers = 0;
    // The leftover entry makes the last check mean something: the map is empty only if the
    // callback really replaced it.
    map["stale"] = engine::Value(1);
    showRawDialog();
    // The error code is independent of the body, so 4201 must arrive even when the body cannot be
    // read and the error text is null.
    StandIn::deliverDialogCallback(StandIn::dialogCode(StandIn::dialogCount() - 1), 4201, nullptr, body);
    frame();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(error, 4201);
    EXPECT_TRUE(map.empty());
  }
}

TEST_F(SocialDialog, UnknownAndRepeatedDialogCompletionsAreRefused) {
  showRawDialog();
  long long code = StandIn::dialogCode(StandIn::dialogCount() - 1);
  StandIn::deliverDialogCallback(code + 50, 0, "", "{}");
  // This code has the same low 32 bits as the live one: for code 5 it is -4294967291, which cut to
  // 32 bits is 5 again. It is refused only if the bridge compares the full 64-bit value.
  StandIn::deliverDialogCallback(code - (1LL << 32), 0, "", "{}");
  frame();
  EXPECT_EQ(answers, 0);
  StandIn::deliverDialogCallback(code, 0, "", "{}");
  // Both completions arrive before the frame, yet only the first runs the callback; the second
  // finds its code already spent.
  StandIn::deliverDialogCallback(code, 0, "", "{}");
  frame();
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(logged("WebDialogAndroid::onDialogComplete - refused a completion for request code " +
                     std::to_string(code) + ": not waiting"));
}

TEST_F(SocialDialog, ShownDialogsLiveUntilTheirCompletion) {
  // Counts are taken relative to this base, so dialogs already on the list do not disturb the
  // test.
  std::size_t base = WebDialog::shownCount();
  showRawDialog();
  showRawDialog();
  frame(3);  // the autorelease pool has let go: only the list holds them
  EXPECT_EQ(WebDialog::shownCount(), base + 2);
  showRawDialog();
  EXPECT_TRUE(logged("Dialog::show - showing " + std::to_string(base + 2) + " dialog(s)"));
  // Each call ends one open dialog, so three are needed; the single frame after them then delivers
  // all three answers.
  StandIn::dismissDialog();
  StandIn::dismissDialog();
  StandIn::dismissDialog();
  frame();
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(WebDialog::shownCount(), base);
}

TEST_F(SocialDialog, ShowingADialogTwiceGivesTwoCodes) {
  WebDialog* dialog = WebDialog::create("feed", engine::ValueMap(), [this](int, engine::ValueMap&) { ++answers; });
  std::size_t base = WebDialog::shownCount();
  dialog->show();
  dialog->show();
  // The failed assertion is logged and the call carries on, so the second show still opens a
  // dialog with its own code and its own place on the list.
  EXPECT_TRUE(logged("Assert failed: Bitch ! - try to show a dialog twice ?? "));
  EXPECT_EQ(StandIn::openDialogCount(), 2);
  EXPECT_NE(StandIn::dialogCode(StandIn::dialogCount() - 1), StandIn::dialogCode(StandIn::dialogCount() - 2));
  // As the two codes differ, neither completion counts as a repeat: two answers arrive and the
  // list returns to its base.
  StandIn::publishFeedDialog();
  StandIn::publishFeedDialog();
  frame();
  EXPECT_EQ(WebDialog::shownCount(), base);
  EXPECT_EQ(answers, 2);
}

TEST_F(SocialDialog, FeedDialogPublishesAndCancels) {
  std::vector<std::pair<int, std::string>> got;
  auto* builder = new FeedDialogBuilder();
  builder->setName("Tessaroo")->setLink("http://127.0.0.1/game")->setCaption("Five in a row");
  builder->setDescription("Play with me")->setTo(std::string(kBen));
  builder->setCallback([&](int e, const std::string& postId) { got.emplace_back(e, postId); });
  WebDialog* dialog = builder->build();
  // The extra reference keeps the dialog alive past the builder's release and past its first
  // completion, when the shown list lets go of it. The second show below depends on that, and the
  // release at the end balances it.
  dialog->retain();
  builder->release();
  dialog->show();
  EXPECT_EQ(StandIn::dialogName(StandIn::dialogCount() - 1), "feed");
  BundleView p = lastDialogParams();
  EXPECT_EQ(p.string("name"), "Tessaroo");
  EXPECT_EQ(p.string("link"), "http://127.0.0.1/game");
  EXPECT_EQ(p.string("caption"), "Five in a row");
  EXPECT_EQ(p.string("description"), "Play with me");
  EXPECT_EQ(p.string("to"), kBen);
  EXPECT_FALSE(p.has("data"));
  std::string postId = StandIn::publishFeedDialog();
  frame();
  // Showing again is in order here because the first answer has been delivered and the dialog has
  // left the list.
  dialog->show();
  StandIn::cancelDialog();
  frame();
  dialog->release();
  // The one callback serves both showings: the first gives the new post's id with error 0, the
  // second the cancel code with an empty id.
  EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{0, postId}, {tessaroo::java::kStandInCancelled, ""}}));
}

TEST_F(SocialDialog, DialogsWithoutASessionFail) {
  social::facebook::Session::getActiveSession()->close();
  frame(2);
  showRequestDialog([](RequestDialogBuilder* b) { b->setMessage("x"); });
  frame();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(error, tessaroo::java::kStandInNotSignedIn);
}

TEST_F(SocialDialog, EachClassCountsItsOwnCodes) {
  // Keeps the request unanswered, so that a request and a dialog are pending at the same time.
  StandIn::setHoldRequests(true);
  int requestAnswers = 0;
  social::facebook::Request::create("me", engine::ValueMap(), social::facebook::Request::GET,
                                    [&](int, GraphObject*) { ++requestAnswers; })
      ->execute();
  showRawDialog();
  long long dialogCode = StandIn::dialogCode(StandIn::dialogCount() - 1);
  // A request completion under the dialog's code does not run the dialog's callback.
  StandIn::deliverRequestCallback(dialogCode, 0, "", "{}");
  // Requests and dialogs number their codes separately, so the same number may be live in both.
  // Whatever the request side makes of it, the dialog's callback must stay silent.
  frame();
  EXPECT_EQ(answers, 0);
  // The request's callback refers to a local variable, so it has to be answered while this test is
  // still running.
  StandIn::releaseRequests();
  StandIn::dismissDialog();
  frame();
  EXPECT_EQ(answers, 1);
}

// Share dialogs ---------------------------------------------------------------------------------

class SocialShareDialog : public SocialDialog {
 protected:
  // Makes a callback that copies the three answer fields into the fixture. A failed ASSERT leaves
  // only the lambda, not the test. The result is expected to be non-null even when the dialog
  // failed.
  Dialog::Callback recorder() {
    return [this](GraphObject* result, int e) {
      ++answers;
      error = e;
      ASSERT_NE(result, nullptr);
      didCancel = result->getBool("didCancel");
      gesture = result->getString("completionGesture");
      postId = result->getString("postId");
    };
  }

  ShareDialogParams* linkParams() {
    ShareDialogParams* params = ShareDialogParams::create();
    params->setLink("http://127.0.0.1/game");
    params->setName("Tessaroo");
    params->setFriends({kBen, kCy});
    return params;
  }

  // These start at values a finished dialog would not leave behind, so false and an empty string
  // prove the callback wrote them.
  bool didCancel = true;
  std::string gesture = "unset";
  std::string postId = "unset";
};

TEST_F(SocialShareDialog, CanPresentAsksJavaEachTime) {
  EXPECT_TRUE(Dialog::canPresent(linkParams()));
  EXPECT_TRUE(Dialog::canPresent(OpenGraphActionShareDialogParams::create()));
  StandIn::setShareDialogAvailable(false);
  EXPECT_FALSE(Dialog::canPresent(linkParams()));
  EXPECT_FALSE(Dialog::canPresent(OpenGraphActionShareDialogParams::create()));
  // Two kinds of parameters asked about twice make four calls, so neither the kind nor an earlier
  // reply is answered from a stored value.
  EXPECT_EQ(StandIn::count("canPresentShareDialog"), 4);
}

TEST_F(SocialShareDialog, PresentedLinkDialogCompletesCancelsAndFails) {
  ShareDialogParams* params = linkParams();
  ASSERT_TRUE(Dialog::canPresent(params));
  Dialog::present(params, recorder());
  ASSERT_EQ(StandIn::openShareDialogCount(), 1);
  BundleView sent = StandIn::shareDialogParams(StandIn::shareDialogCount() - 1);
  EXPECT_EQ(StandIn::shareDialogKind(StandIn::shareDialogCount() - 1), "link");
  EXPECT_EQ(sent.string("link"), "http://127.0.0.1/game");
  EXPECT_EQ(sent.string("name"), "Tessaroo");
  EXPECT_EQ(sent.entries["friends"].array, (std::vector<std::string>{kBen, kCy}));
  std::string post = StandIn::completeShareDialog();
  frame();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(didCancel);
  EXPECT_EQ(gesture, "post");
  EXPECT_EQ(postId, post);

  Dialog::present(linkParams(), recorder());
  StandIn::cancelShareDialog();
  frame();
  EXPECT_TRUE(didCancel);
  EXPECT_EQ(gesture, "cancel");
  // The first dialog left a real post id here, so the empty string shows that a cancel overwrites
  // it.
  EXPECT_EQ(postId, "");

  Dialog::present(linkParams(), recorder());
  StandIn::failShareDialog(9);
  frame();
  // The count was never reset, so three stands for one answer each from the completed, cancelled
  // and failed dialogs.
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(error, 9);
}

TEST_F(SocialShareDialog, WhenItCannotBePresentedTheCallbackHearsAFailure) {
  StandIn::setShareDialogAvailable(false);
  ASSERT_FALSE(Dialog::canPresent(linkParams()));
  // Presenting does not ask canPresent itself: the parameters still reach Java, and the refusal
  // comes back through the callback as an error.
  Dialog::presentShareLink("http://127.0.0.1/game", "n", "c", "d", "http://127.0.0.1/p.png", recorder());
  frame();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(error, tessaroo::java::kStandInFailed);
  // A failure is no cancel. The field starts as true, so the callback must have cleared it.
  EXPECT_FALSE(didCancel);
  BundleView sent = StandIn::shareDialogParams(StandIn::shareDialogCount() - 1);
  EXPECT_EQ(sent.string("picture"), "http://127.0.0.1/p.png");
  EXPECT_EQ(sent.string("caption"), "c");
}

TEST_F(SocialShareDialog, ActionDialogSendsTheActionAsJsonText) {
  OpenGraphActionShareDialogParams* params = OpenGraphActionShareDialogParams::create();
  OpenGraphAction* action = OpenGraphAction::create();
  action->setTags({"a", "b"});
  params->setAction(action);
  params->setActionType("games.plays");
  // Presenting turns the action object into JSON text inside the parameters themselves, so the
  // caller's object changes as well.
  Dialog::present(params, recorder());
  // Replaced in the caller's parameters too.
  EXPECT_EQ(params->get("action").getType(), engine::Value::Type::STRING);
  BundleView sent = StandIn::shareDialogParams(StandIn::shareDialogCount() - 1);
  EXPECT_EQ(StandIn::shareDialogKind(StandIn::shareDialogCount() - 1), "action");
  EXPECT_EQ(sent.string("action"), "{\"tags\":[\"a\",\"b\"]}");
  EXPECT_EQ(sent.string("actionType"), "games.plays");
  // Presenting the same parameters again sends the text as it is.
  StandIn::completeShareDialog();
  Dialog::present(params, recorder());
  // An action that is already text must not be encoded again, or it would arrive quoted and with
  // its inner quotes escaped.
  EXPECT_EQ(StandIn::shareDialogParams(StandIn::shareDialogCount() - 1).string("action"), "{\"tags\":[\"a\",\"b\"]}");
  StandIn::cancelShareDialog();
  frame();
  EXPECT_EQ(answers, 2);
}

TEST_F(SocialShareDialog, RawShareCompletionsWithNullsAndBadCodes) {
  Dialog::present(linkParams(), recorder());
  long long code = StandIn::shareDialogCode(StandIn::shareDialogCount() - 1);
  // The next code has not been given to a dialog, so it must neither run the callback nor use up
  // the waiting one.
  StandIn::deliverShareCallback(code + 1, false, "post", "x", 0);
  frame();
  EXPECT_EQ(answers, 0);
  StandIn::deliverShareCallback(code, true, nullptr, nullptr, 0);
  // This repeat carries other values on purpose: had it been accepted, didCancel would be false
  // and postId "again".
  StandIn::deliverShareCallback(code, false, "post", "again", 0);
  frame();
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(didCancel);
  EXPECT_EQ(gesture, "");
  EXPECT_EQ(postId, "");
  EXPECT_EQ(social::jni::DialogAndroid::pendingCount(), 0u);
}

// Twitter ------------------------------------------------------------------------------------------

TEST_F(SocialDialog, TweetPostsAndCallsBack) {
  std::vector<int> results;
  // The tweet is handed to Java at once, but its result waits for the frame. The callback refers
  // to a local, so the answer has to arrive before the test returns.
  social::twitter::Twitter::tweet("Five in a row!", "/tmp/board.png", [&](int r) { results.push_back(r); });
  ASSERT_EQ(StandIn::tweetCount(), 1);
  EXPECT_EQ(StandIn::tweetMessage(0), "Five in a row!");
  EXPECT_EQ(StandIn::tweetImagePath(0), "/tmp/board.png");
  frame();
  EXPECT_EQ(results, (std::vector<int>{0}));
  EXPECT_FALSE(social::jni::TwitterAndroid::isPending());
}

TEST_F(SocialDialog, SecondTweetWhilePendingDropsTheFirstCallback) {
  // Holds back the first answer, so that the second tweet starts while the first is still pending.
  StandIn::setHoldTweets(true);
  std::vector<std::string> heard;
  social::twitter::Twitter::tweet("one", "", [&](int) { heard.push_back("one"); });
  // There is room for one pending callback. The second tweet takes the place of the first, whose
  // callback then never runs, not even with an error.
  social::twitter::Twitter::tweet("two", "", [&](int) { heard.push_back("two"); });
  EXPECT_TRUE(logged("TwitterAndroid::tweet - possible bug"));
  // This answer goes to "two" and empties the place, so the direct one that follows finds no tweet
  // waiting.
  StandIn::answerTweet(3);
  StandIn::deliverTweetCallback(4);  // nothing pending any more: refused
  frame();
  EXPECT_EQ(heard, (std::vector<std::string>{"two"}));
  EXPECT_TRUE(logged("TwitterAndroid::onComplete - refused an answer with no tweet pending"));
}

}  // namespace
}  // namespace socialtest
