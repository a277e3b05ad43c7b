// Payloads of the request operations: the four frame builders the operations share, the two list
// texts carried inside JSON strings, and the client's own limits on what it sends. Pure functions
// over bytes, like Framing.h.
//
// JSON payloads are cJSON objects printed unformatted, members in insertion order.
//   Properties text: a map printed as a compact JSON object of string members in key order, then
//                    carried as a JSON string value (its quotes escaped on the wire); "{}" when empty.
//   Key-list text:   the keys joined with ";" between them ("a;b;c"), "" for no keys.
//   Private update:  1 byte n (the target name's length) | n name bytes | the update bytes.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Cloud {

// A chat text (room or private) longer than this is refused with bad_request.
constexpr std::size_t kMaxChatBytes = 511;
// An update (TCP or UDP, private or not) of this many bytes or more is refused.
constexpr int kUpdateLimitBytes = 1000;
// A properties text of a room being created longer than this is refused with size_error.
constexpr std::size_t kMaxPropertiesTextBytes = 2047;
// The private update's length byte carries at most this many name bytes.
constexpr std::size_t kMaxPrivateUpdateNameBytes = 255;

// Frames over TCP carrying the current session id; allocated with array new, the caller frees them
// with delete[]. `length` receives the frame's size.
//   buildLobbyRequest:      {"isPrimary":true}
//   buildRoomRequest:       {"id":roomId}
//   buildCreateRoomRequest: {"name","owner","maxUsers"} and, in the second form, "properties" (the
//                           given properties text as a string), "turnTime" and "inox":true. Type 6.
unsigned char* buildLobbyRequest(int requestType, int& length);
unsigned char* buildRoomRequest(int requestType, std::string roomId, int& length);
unsigned char* buildCreateRoomRequest(std::string name, std::string owner, int maxUsers, int& length);
unsigned char* buildCreateRoomRequest(std::string name, std::string owner, int maxUsers, std::string properties,
                                      int turnTime, int& length);

std::string buildPropertiesText(const std::map<std::string, std::string>& properties);
std::string buildKeyListText(const std::vector<std::string>& keys);
// The private update's payload; the caller has checked that the name fits its length byte.
std::vector<unsigned char> buildPrivateUpdatePayload(const std::string& userName, const unsigned char* data,
                                                     int length);

// What the encodings cannot carry. cJSON takes texts as C strings, so a zero byte would cut a text
// (or a key) short; a ";" inside a key would read as two keys on the other side.
bool fitsJsonText(const std::string& text);
bool fitsJsonMap(const std::map<std::string, std::string>& properties);
bool fitsKeyList(const std::vector<std::string>& keys);

}  // namespace Cloud
