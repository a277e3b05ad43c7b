// Graph objects: copies of values, key-path accessors, kinds, lists and request types.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SocialValues.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "social/facebook/GraphObject.h"
#include "social/facebook/GraphRequest.h"
#include "social/facebook/GraphScore.h"
#include "social/facebook/GraphUser.h"
#include "social/facebook/OpenGraphAction.h"
#include "social/facebook/OpenGraphActionShareDialogParams.h"
#include "social/facebook/ShareDialogParams.h"
#include "social/utils/JsonUtils.h"

namespace {

using namespace socialtest;
using namespace social::facebook;

// The tests build graph objects from JSON text or plain values and check what their accessors,
// casts and setters return. A graph object wraps one value, and typed views such as users, scores
// and requests are made over copies of it, so most tests change one side and then read the other.
// The factories return raw pointers owned by the frame's autorelease pool, so no test releases
// them; they stay valid until TearDown clears the pool. The log is emptied before each test, so a
// check for a message sees only that test's own output.
class GraphObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::clear(); }
  // Ends the frame: every autoreleased object nobody kept is freed.
  void TearDown() override { engine::AutoreleasePool::getInstance()->clear(); }

  // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. After a
  // failed parse the test therefore runs on with whatever the parser returned, and the first
  // failure printed is the one to read.
  static Value json(const std::string& text) {
    bool ok = false;
    Value value = social::utils::JsonUtils::parse(text, &ok);
    EXPECT_TRUE(ok) << text;
    return value;
  }
  static GraphRequest* request(const std::string& text) { return GraphRequest::create(json(text)); }
  // True while the pool still holds a reference to the object, which means the end of the frame
  // will drop it.
  static bool autoreleased(engine::Ref* object) { return engine::AutoreleasePool::getInstance()->contains(object); }
};

TEST_F(GraphObjectTest, RequestTypeComesFromUnderscoreT) {
  struct Case {
    std::string json;
    int type;
  };
  // The type is read as an integer whatever kind the JSON gave it: the text "3" becomes 3, 2.9 is
  // cut to 2 and true becomes 1. Missing data, a missing key and a text that is no number all end
  // as 0, so a result of 0 cannot tell these cases apart.
  const Case cases[] = {
      {R"({"id":"r1","data":{"_t":2}})", 2},
      {R"({"id":"r1","data":{"_t":3}})", 3},
      {R"({"id":"r1"})", 0},
      {R"({"id":"r1","data":{}})", 0},
      {R"({"id":"r1","data":{"other":2}})", 0},
      {R"({"id":"r1","data":{"_t":"3"}})", 3},
      {R"({"id":"r1","data":{"_t":"x"}})", 0},
      {R"({"id":"r1","data":{"_t":2.9}})", 2},
      {R"({"id":"r1","data":{"_t":true}})", 1},
      // Data not yet parsed is a text, which holds no keys.
      {R"({"id":"r1","data":"{\"_t\":2}"})", 0},
      {R"({"id":"r1","data":null})", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(request(c.json)->getType(), c.type);
  }
  EXPECT_EQ(AppRequestsDataTypeKey, "_t");
}

TEST_F(GraphObjectTest, RequestAccessors) {
  GraphRequest* r = request(R"({"id":"r7","from":{"id":"1001","name":"Ann"},"data":{"_t":2,"n":1}})");
  EXPECT_EQ(r->getId(), "r7");
  GraphUser* from = r->getFrom();
  ASSERT_NE(from, nullptr);
  EXPECT_EQ(from->getName(), "Ann");
  EXPECT_EQ(from->getId(), "1001");
  GraphObject* data = r->getDataObject();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->getInt("n"), 1);
  // The data here is a map, and the text accessor answers with an empty string instead of a
  // serialized form.
  EXPECT_EQ(r->getDataString(), "");

  GraphRequest* bare = request(R"({"id":"r8","data":"{\"_t\":3}"})");
  EXPECT_EQ(bare->getFrom(), nullptr);
  EXPECT_EQ(bare->getDataString(), "{\"_t\":3}");
  // Data that is still text also gets an object, one that wraps the text, so a non-null result
  // does not prove that there are keys to read. Null comes back when the property is absent, as
  // for r9.
  ASSERT_NE(bare->getDataObject(), nullptr);
  EXPECT_EQ(request(R"({"id":"r9"})")->getDataObject(), nullptr);
}

TEST_F(GraphObjectTest, ChangingAPropertyObjectLeavesTheOwnerAlone) {
  GraphRequest* r = request(R"({"from":{"name":"Ann"}})");
  GraphUser* from = r->getFrom();
  // The user returned by getFrom holds its own copy of the map, so this edit stays in that copy.
  // To change the request itself, set the key path on the request.
  from->set("name", "Changed");
  EXPECT_EQ(r->getString("from/name"), "Ann");
}

TEST_F(GraphObjectTest, HeldValueIsACopyBothWays) {
  Value source = Map({{"a", I(1)}});
  GraphObject* object = GraphObject::create(source);
  source.asValueMap()["a"] = I(2);
  EXPECT_EQ(object->getInt("a"), 1);
  object->set("a", 3);
  EXPECT_EQ(source.asValueMap()["a"], I(2));
  // getValue is the held value itself.
  object->getValue().asValueMap()["b"] = I(4);
  EXPECT_EQ(object->getInt("b"), 4);
}

TEST_F(GraphObjectTest, FactoriesHandTheObjectToTheFrame) {
  GraphObject* object = GraphObject::create(Map());
  // The single reference is the pool's. A caller that needs the object beyond the frame must
  // retain it before the pool is cleared.
  EXPECT_EQ(object->getReferenceCount(), 1u);
  EXPECT_TRUE(autoreleased(object));
  EXPECT_TRUE(autoreleased(GraphUser::create(Map())));
  EXPECT_TRUE(autoreleased(GraphRequest::create(Map())));
  EXPECT_TRUE(autoreleased(OpenGraphAction::create()));
  EXPECT_TRUE(autoreleased(ShareDialogParams::create()));
  EXPECT_TRUE(autoreleased(OpenGraphActionShareDialogParams::create()));
  EXPECT_TRUE(autoreleased(GraphObject::createForPost()));
}

TEST_F(GraphObjectTest, PropertyListHoldsTheOnlyReferences) {
  GraphObject* response = GraphObject::create(json(R"({"data":[{"id":"1"},{"id":"2"},{"id":"3"}]})"));
  engine::Vector<GraphUser*> users = response->getPropertyAsList<GraphUser>("data");
  ASSERT_EQ(users.size(), 3u);
  std::vector<std::string> ids;
  for (GraphUser* user : users) {
    ids.push_back(user->getId());
    // A count of one on an object outside the pool means the vector owns it alone. The users are
    // freed with the vector, so a pointer taken from it must not outlive it unless retained.
    EXPECT_EQ(user->getReferenceCount(), 1u);
    EXPECT_FALSE(autoreleased(user));
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(GraphObjectTest, PropertyListOfSomethingElseIsEmpty) {
  GraphObject* response = GraphObject::create(json(R"({"data":{"id":"1"},"text":"x","empty":[]})"));
  // The paths cover a map, a text, an empty array, an absent key and a path that runs on through a
  // text. All give the same empty list, so a caller cannot tell an empty answer from one of the
  // wrong shape.
  for (const char* path : {"data", "text", "empty", "missing", "data/id/deeper"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(response->getPropertyAsList<GraphUser>(path).empty());
  }
}

TEST_F(GraphObjectTest, PropertyOverANonMapAnswersNull) {
  GraphObject* object = GraphObject::create(json(R"({"name":"Ann","n":0,"empty":""})"));
  // A property object is made over any value that is not null, even a text, 0 or an empty string.
  // It is the key lookup inside such an object that yields null; the pointer itself is null for
  // the missing key.
  GraphObject* name = object->getProperty<GraphObject>("name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->getValue(), S("Ann"));
  EXPECT_TRUE(name->get("anything").isNull());
  EXPECT_NE(object->getProperty<GraphObject>("n"), nullptr);
  EXPECT_NE(object->getProperty<GraphObject>("empty"), nullptr);
  EXPECT_EQ(object->getProperty<GraphObject>("missing"), nullptr);
}

TEST_F(GraphObjectTest, HasPropertyIsFalseOnlyForNull) {
  GraphObject* object = GraphObject::create(json(R"({"empty":"","zero":0,"map":{"k":false}})"));
  // A null stored on purpose counts as absent, just like a key that was never set.
  object->set("null", Value());
  struct Case {
    const char* path;
    bool has;
  };
  // Presence does not depend on truth: map/k holds false and is still there. The path zero/x tries
  // to step into a number, which has no keys, and so finds nothing.
  const Case cases[] = {
      {"empty", true}, {"zero", true}, {"map/k", true}, {"map", true},
      {"missing", false}, {"null", false}, {"map/missing", false}, {"zero/x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(object->hasProperty(c.path), c.has);
  }
}

TEST_F(GraphObjectTest, SettersAndTypedGetters) {
  GraphObject* object = GraphObject::create(Map());
  object->set("i", 3);
  object->set("b", true);
  object->set("l", 123456L);
  object->set("s", std::string("text"));
  // A string literal converts to bool more readily than to std::string in overload resolution, so
  // this call checks that it is kept as text.
  object->set("c", "chars");
  object->set("v/nested", Vec({I(1)}));
  // A long is held as decimal text, and getLong parses it back. Code that looks at the raw value
  // must expect a string here, not a number.
  EXPECT_EQ(object->get("l"), S("123456"));
  EXPECT_EQ(object->getLong("l"), 123456);
  EXPECT_EQ(object->getInt("i"), 3);
  EXPECT_TRUE(object->getBool("b"));
  EXPECT_EQ(object->getString("s"), "text");
  EXPECT_EQ(object->getString("c"), "chars");
  EXPECT_EQ(object->get("v/nested"), Vec({I(1)}));
  object->set("d", Value(0.5));
  EXPECT_EQ(object->getDouble("d"), 0.5);
  // 0.5 is exact in both float and double, so plain equality is reliable.
  EXPECT_EQ(object->getFloat("d"), 0.5f);
  object->clear("v/nested");
  // Setting v/nested created the map v on the way. Clearing removes the last key of the path and
  // leaves its parent behind, now empty.
  EXPECT_EQ(object->get("v"), Map());
}

TEST_F(GraphObjectTest, CreateForPostHoldsExactlyTheMarker) {
  EXPECT_EQ(GraphObject::createForPost()->getValue(), Map({{"fbsdk:create_object", I(1)}}));
}

TEST_F(GraphObjectTest, CastMakesANewKindOverACopy) {
  GraphObject* me = GraphObject::create(json(R"({"id":"1001","name":"Ann"})"));
  GraphUser* user = GraphObject::castTo<GraphUser>(me);
  ASSERT_NE(user, nullptr);
  // The cast builds a second object instead of reinterpreting the pointer, which is why the rename
  // below does not reach the source.
  EXPECT_NE(static_cast<GraphObject*>(user), me);
  EXPECT_EQ(user->getName(), "Ann");
  user->set("name", "Bob");
  EXPECT_EQ(me->getString("name"), "Ann");
  EXPECT_TRUE(autoreleased(user));

  EXPECT_EQ(GraphObject::castTo<GraphUser>(static_cast<GraphObject*>(nullptr)), nullptr);
  EXPECT_TRUE(engine::Log::contains("GraphObject::castTo"));
}

TEST_F(GraphObjectTest, UserKeys) {
  EXPECT_EQ(GraphUser::ID, "id");
  EXPECT_EQ(GraphUser::NAME, "name");
  EXPECT_EQ(GraphUser::FIRST_NAME, "first_name");
  EXPECT_EQ(GraphUser::LAST_NAME, "last_name");
  EXPECT_EQ(GraphUser::SCORE, "score");
  EXPECT_EQ(GraphUser::INSTALLED, "installed");
  GraphUser* empty = GraphUser::create(Map());
  // An absent field reads as an empty string, so these getters do not distinguish a missing id
  // from an empty one.
  EXPECT_EQ(empty->getId(), "");
  EXPECT_EQ(empty->getName(), "");
}

TEST_F(GraphObjectTest, ScoresReadTheirUserAndNumber) {
  GraphObject* response = GraphObject::create(json(
      R"({"data":[{"user":{"id":"1","name":"Ann"},"score":42},{"user":{"id":"2"},"score":"17"},{"score":2147483648}]})"));
  engine::Vector<GraphScore*> scores = response->getPropertyAsList<GraphScore>("data");
  ASSERT_EQ(scores.size(), 3u);
  // The first score is a JSON number, the second the text "17", and both read as integers. The
  // third, 2147483648, is one above the largest 32-bit int.
  EXPECT_EQ(scores.at(0)->getScore(), 42);
  EXPECT_EQ(scores.at(0)->getUser()->getName(), "Ann");
  EXPECT_EQ(scores.at(1)->getScore(), 17);
  EXPECT_EQ(scores.at(1)->getUser()->getId(), "2");
  // Beyond the 32-bit range the text is clamped.
  EXPECT_EQ(scores.at(2)->getScore(), 2147483647);
  // An entry without a user gives null, so callers must check before they read a name or id.
  EXPECT_EQ(scores.at(2)->getUser(), nullptr);
}

TEST_F(GraphObjectTest, ActionTags) {
  OpenGraphAction* action = OpenGraphAction::create();
  EXPECT_TRUE(action->getTags().empty());
  action->setTags({"a", "b"});
  EXPECT_EQ(action->get("tags"), Vec({S("a"), S("b")}));
  EXPECT_EQ(action->getTags(), (std::vector<std::string>{"a", "b"}));
  // Setting tags replaces the whole list: after a and b, only c remains.
  action->setTags({"c"});
  EXPECT_EQ(action->getTags(), std::vector<std::string>{"c"});
  action->set("tags", "not a vector");
  EXPECT_TRUE(action->getTags().empty());
}

TEST_F(GraphObjectTest, ShareDialogParamsKeys) {
  ShareDialogParams* params = ShareDialogParams::create();
  params->setLink("http://127.0.0.1/game");
  params->setName("Game");
  params->setCaption("Play");
  params->setDescription("A card game");
  params->setPicture("http://127.0.0.1/p.png");
  params->setFriends({"1001", "1002"});
  // Comparing the whole map checks each key's spelling and also fails if a setter writes an extra
  // entry.
  EXPECT_EQ(params->getValue(), Map({{"link", S("http://127.0.0.1/game")},
                                     {"name", S("Game")},
                                     {"caption", S("Play")},
                                     {"description", S("A card game")},
                                     {"picture", S("http://127.0.0.1/p.png")},
                                     {"friends", Vec({S("1001"), S("1002")})}}));
  EXPECT_EQ(params->getLink(), "http://127.0.0.1/game");
  EXPECT_EQ(params->getDescription(), "A card game");
  EXPECT_EQ(params->getFriends(), (std::vector<std::string>{"1001", "1002"}));
  EXPECT_TRUE(ShareDialogParams::create()->getFriends().empty());
}

TEST_F(GraphObjectTest, ActionShareParamsHoldACopyOfTheAction) {
  OpenGraphActionShareDialogParams* params = OpenGraphActionShareDialogParams::create();
  EXPECT_EQ(params->getAction(), nullptr);
  OpenGraphAction* action = OpenGraphAction::create();
  action->setTags({"t"});
  params->setAction(action);
  params->setPreviewPropertyName("fish");
  params->setActionType("game:catch");
  // The action was copied when it was set, so this later change is not seen by the parameters. An
  // action has to be complete before it is handed over.
  action->setTags({"changed"});
  OpenGraphAction* stored = params->getAction();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->getTags(), std::vector<std::string>{"t"});
  EXPECT_EQ(params->getString("previewPropertyName"), "fish");
  EXPECT_EQ(params->getString("actionType"), "game:catch");

  // Passing null takes the stored action away, after which the getter answers null as it did at
  // the start.
  params->setAction(nullptr);
  EXPECT_FALSE(params->hasProperty("action"));
  EXPECT_EQ(params->getAction(), nullptr);
}

}  // namespace
