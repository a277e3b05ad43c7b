// Payload readers and record builders: exact top-level keys, defaults, and hostile member types.
#include <gtest/gtest.h>

#include <climits>

#include "Recorders.h"
#include "multiplayer/Records.h"

namespace {

using mptest::show;

// A payload that is exactly its bytes: a buffer with no zero byte after the text, so a reader
// that runs past the end is caught by the address sanitizer.
class Payload {
 public:
  // An empty text still allocates one byte, so data() is not null while size() is 0. That byte is
  // left unset, and a reader that honours the size does not touch it.
  explicit Payload(const std::string& text) : bytes_(new unsigned char[text.size() ? text.size() : 1]), size_(int(text.size())) {
    std::copy(text.begin(), text.end(), bytes_.get());
  }
  unsigned char* data() { return bytes_.get(); }
  int size() const { return size_; }

 private:
  std::unique_ptr<unsigned char[]> bytes_;
  int size_;
};

// The payload is freed when this helper returns; the result is a string of its own, so nothing
// refers to the freed bytes.
std::string str(const char* key, const std::string& json) {
  Payload p(json);
  return Cloud::getJSONString(key, p.data(), p.size());
}
int integer(const char* key, const std::string& json) {
  Payload p(json);
  return Cloud::getJSONInt(key, p.data(), p.size());
}
bool boolean(const char* key, const std::string& json) {
  Payload p(json);
  return Cloud::getJSONBool(key, p.data(), p.size());
}
std::string printed(const char* key, const std::string& json) {
  Payload p(json);
  return Cloud::getJSONObjectAsString(key, p.data(), p.size());
}
// Builds into a default record, so a member the payload lacks shows its default: maxUsers -1,
// empty texts, result 0.
Cloud::room_struct room(const std::string& json) {
  Payload p(json);
  Cloud::room_struct r;
  Cloud::buildRoomData(r, p.data(), p.size());
  return r;
}

// Anything but a string under the exact top-level key reads as the empty text, and the first of
// two equal keys wins. The last case holds a complete member but no closing brace: the whole
// payload must parse before a value is taken from it.
TEST(CloudPayloadReaders, Texts) {
  struct {
    const char* json;
    const char* expected;
  } cases[] = {
      {R"({"id":"r1"})", "r1"},
      {R"({"a":{"id":"nested"},"ID":"caps"})", ""},  // exact key, top level only
      {R"({"id":"first","id":"second"})", "first"},
      {R"({"id":42})", ""},  // a number where a text belongs
      {R"({"id":null})", ""},
      {R"({"id":["r1"]})", ""},
      {R"({"id":{"x":"y"}})", ""},
      {R"(["id","r1"])", ""},  // top level not an object
      {R"("id")", ""},
      {"not json", ""},
      {"", ""},
      {R"({"id":"caf\u00e9 \"q\""})", "caf\xc3\xa9 \"q\""},
      {R"({"id":"r1")", ""},  // cut short
  };
  for (auto& c : cases) EXPECT_EQ(str("id", c.json), c.expected) << c.json;
}

// -1 means there was no such member, or no object to look in. A member that is present but neither
// a number nor a flag reads as 0. Fractions are cut toward zero, so 12.7 gives 12 and -3.5 gives
// -3, and numbers outside the int range stop at its ends, including 1e999, which is too large for
// a double.
TEST(CloudPayloadReaders, Integers) {
  struct {
    const char* json;
    int expected;
  } cases[] = {
      {R"({"maxUsers":4})", 4},
      {R"({"other":4})", -1},
      {R"({"maxUsers":12.7})", 12},
      {R"({"maxUsers":-3.5})", -3},
      {R"({"maxUsers":true})", 1},
      {R"({"maxUsers":false})", 0},
      {R"({"maxUsers":"4"})", 0},
      {R"({"maxUsers":null})", 0},
      {R"({"maxUsers":[4]})", 0},
      {R"({"maxUsers":3000000000})", INT_MAX},  // clamped, never undefined
      {R"({"maxUsers":-3000000000})", INT_MIN},
      {R"({"maxUsers":1e999})", INT_MAX},
      {R"({"maxUsers":-1e999})", INT_MIN},
      {"", -1},
      {"[]", -1},
  };
  for (auto& c : cases) EXPECT_EQ(integer("maxUsers", c.json), c.expected) << c.json;
}

// Just the JSON literal true counts. The text "true" and the number 1 read as false, unlike the
// integer reader, which does turn true into 1.
TEST(CloudPayloadReaders, Flags) {
  EXPECT_TRUE(boolean("isPrimary", R"({"isPrimary":true})"));
  for (const char* json : {R"({"isPrimary":"true"})", R"({"isPrimary":1})", R"({"isPrimary":null})",
                           R"({"isPrimary":false})", "{}", ""}) {
    EXPECT_FALSE(boolean("isPrimary", json)) << json;
  }
}

// The value is printed again without spaces, not cut from the input: [1, 2] comes back as [1,2]. A
// string keeps its quotes, which tells an empty string apart from a missing member.
TEST(CloudPayloadReaders, ObjectAsString) {
  EXPECT_EQ(printed("history", R"({"history":[1, 2]})"), "[1,2]");
  EXPECT_EQ(printed("history", R"({"history":"text"})"), "\"text\"");
  EXPECT_EQ(printed("history", R"({"history":{"a": 1}})"), "{\"a\":1}");
  EXPECT_EQ(printed("history", R"({"other":1})"), "");
}

TEST(CloudPayloadReaders, ReadExactlyTheirBytes) {
  // The closing brace is the last byte and nothing follows it; a length shorter than the text
  // stops the parse there.
  std::string json = R"({"id":"r1"})";
  Payload p(json);
  EXPECT_EQ(Cloud::getJSONString("id", p.data(), p.size()), "r1");
  // One byte less cuts off the closing brace, which is still there in memory. The result must be
  // empty, showing that the length decides and not the buffer.
  EXPECT_EQ(Cloud::getJSONString("id", p.data(), p.size() - 1), "");
  EXPECT_EQ(Cloud::getJSONString("id", p.data(), 0), "");
  EXPECT_EQ(Cloud::getJSONString("id", p.data(), -5), "");
  EXPECT_EQ(Cloud::getJSONString("id", nullptr, 0), "");
}

TEST(CloudRecordBuilders, Room) {
  EXPECT_EQ(show(room(R"({"id":"r1","owner":"ann","maxUsers":4,"name":"t"})")), "room{r1,ann,4,t,0}");
  EXPECT_EQ(show(room("")), "room{,,-1,,0}");
  // Members of the wrong type follow the single readers: texts become empty and maxUsers becomes
  // 0, not the -1 of a missing member.
  EXPECT_EQ(show(room(R"({"id":7,"owner":false,"maxUsers":"x","name":{}})")), "room{,,0,,0}");
  Cloud::room_struct r;
  r.result = 3;
  Payload p(R"({"id":"x"})");
  Cloud::buildRoomData(r, p.data(), p.size());
  EXPECT_EQ(r.result, 3);  // left alone
}

TEST(CloudRecordBuilders, RoomMembersInAnyOrderReadAsTheSingleMemberReaders) {
  // The builder finds its members in one walk; each must still be the first of its key.
  for (const char* json : {
           R"({"maxUsers":4,"name":"t","owner":"ann","id":"r1"})",
           R"({"id":"r1","id":"r2","owner":"ann","owner":"bob","maxUsers":4,"maxUsers":5,"name":"t","name":"u"})",
           R"({"name":"t","x":1,"ID":"no","id":"r1","name":"u","owner":"ann","id":"r3","maxUsers":4})",
           R"({"owner":"ann","i":"no","idx":"no","id":"r1"})",
           R"({"name":"t","owner":"ann","name":"u","owner":"bob"})",
       }) {
    // The expected text comes from the single-member readers, so the two ways of reading are
    // compared with each other. The keys i and idx check that id is matched by its full length,
    // and the last payload leaves id and maxUsers at their defaults.
    std::string expected = "room{" + str("id", json) + "," + str("owner", json) + "," +
                           std::to_string(integer("maxUsers", json)) + "," + str("name", json) + ",0}";
    EXPECT_EQ(show(room(json)), expected) << json;
  }
  // A literal expectation as well, so a mistake shared by the builder and the single readers would
  // still show.
  EXPECT_EQ(show(room(R"({"name":"t","id":"r1","name":"u","maxUsers":2,"id":"r2","owner":"o"})")), "room{r1,o,2,t,0}");
}

TEST(CloudRecordBuilders, Lobby) {
  Payload p(R"({"id":"l1","owner":"o","maxUsers":50,"name":"main","isPrimary":true})");
  Cloud::lobby_struct l;
  Cloud::buildLobbyData(l, p.data(), p.size());
  EXPECT_EQ(show(l), "lobby{l1,o,50,main,primary,0}");
}

TEST(CloudRecordBuilders, MoveEvent) {
  Payload p(R"({"id":"r1","sender":"ann","nextTurn":"bob","moveData":"12"})");
  EXPECT_EQ(show(Cloud::buildMoveEvent(p.data(), p.size())), "move{ann,12,bob,r1}");
}

// Inside a history entry the last of two equal keys wins (sender p, then q, gives q), the reverse
// of the top-level readers. Elements that are not objects are skipped, an inner array is not
// searched, and a member of the wrong type leaves its text empty. A history that is not an array
// gives no moves.
TEST(CloudRecordBuilders, MoveHistory) {
  auto history = [](const std::string& json) {
    Payload p(json);
    std::string out;
    for (auto& m : Cloud::buildMoveHistory(p.data(), p.size())) out += show(m) + ";";
    return out;
  };
  EXPECT_EQ(history(R"({"history":[{"id":"r","sender":"p","sender":"q","moveData":"1","nextTurn":"x","other":1}]})"),
            "move{q,1,x,r};");
  EXPECT_EQ(history(R"({"other":[]})"), "");
  EXPECT_EQ(history(R"({"history":"[{\"sender\":\"a\"}]"})"), "");  // a string, not an array
  EXPECT_EQ(history(R"({"history":[1,"s",null,{"sender":"a"},[{"sender":"b"}]]})"), "move{a,,,};");
  EXPECT_EQ(history(R"({"history":[{"sender":5,"moveData":["m"]}]})"), "move{,,,};");
  EXPECT_EQ(history(R"({"history":{"sender":"a"}})"), "");
}

TEST(CloudPayloadShapes, NameLists) {
  using V = std::vector<std::string>;
  // Each ';' ends a name, so text after the last one is dropped: "a;b" gives just a. Empty names
  // between separators are kept, and spaces are not trimmed.
  EXPECT_EQ(Cloud::readNameList("a;b;"), (V{"a", "b"}));
  EXPECT_EQ(Cloud::readNameList("a;b"), (V{"a"}));
  EXPECT_EQ(Cloud::readNameList(""), V{});
  EXPECT_EQ(Cloud::readNameList(";"), (V{""}));
  EXPECT_EQ(Cloud::readNameList("a;;b;"), (V{"a", "", "b"}));
  EXPECT_EQ(Cloud::readNameList(" a ;"), (V{" a "}));
}

TEST(CloudPayloadShapes, PropertyMaps) {
  // The first of two equal keys wins, so a stays 1. The output is in key order, whatever order the
  // payload had.
  EXPECT_EQ(show(Cloud::readPropertyMap(R"({"a":"1","b":"2","a":"3"})")), "{a=1,b=2}");
  EXPECT_EQ(show(Cloud::readPropertyMap(R"({"z":"1","a":"2"})")), "{a=2,z=1}");
  EXPECT_EQ(show(Cloud::readPropertyMap("")), "{}");
  EXPECT_EQ(show(Cloud::readPropertyMap("{bad")), "{}");
  EXPECT_EQ(show(Cloud::readPropertyMap(R"(["a","b"])")), "{}");
  // Another player's values: a value that is not a string reads as the empty text.
  EXPECT_EQ(show(Cloud::readPropertyMap(R"({"n":4,"o":{"x":"y"},"s":"ok"})")), "{n=,o=,s=ok}");
}

TEST(CloudPayloadShapes, MatchedRooms) {
  auto matched = [](const std::string& json) {
    Payload p(json);
    std::string out;
    for (auto& r : Cloud::readMatchedRooms(p.data(), p.size())) out += show(r) + ";";
    return out;
  };
  // The member's key becomes the room id, and an empty object still makes a room with default
  // members.
  EXPECT_EQ(matched(R"({"r1":{"name":"a","owner":"o","maxUsers":4},"r2":{}})"), "room{r1,o,4,a,0};room{r2,,-1,,0};");
  // Within an entry the last of two equal keys wins, as in the move history.
  EXPECT_EQ(matched(R"({"r1":{"name":"a","name":"b"}})"), "room{r1,,-1,b,0};");
  EXPECT_EQ(matched("not json"), "");
  // Entries that are not objects carry no room.
  EXPECT_EQ(matched(R"({"r1":"x","r2":[1],"r3":{"maxUsers":1e20,"name":3}})"), "room{r3,,2147483647,,0};");
}

TEST(CloudRecords, DefaultsAndCopies) {
  Cloud::room_struct r;
  EXPECT_EQ(show(r), "room{,,-1,,0}");
  Cloud::chat_struct c;
  EXPECT_EQ(c.locId, -1);
  EXPECT_FALSE(c.isLocationLobby);
  Cloud::liveroom_struct live;
  live.properties["k"] = "v";
  Cloud::liveroom_struct copy = live;
  // Changing the copy must leave the source alone: the property map is copied with the record, not
  // shared.
  copy.properties["k"] = "w";
  EXPECT_EQ(live.properties["k"], "v");
}

}  // namespace
