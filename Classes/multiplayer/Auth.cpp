/*
 * Builds the TCP frames that sign a user in, keep the connection alive and sign out. For sign-in,
 * one clock reading becomes a time stamp that goes into both the signed text and the JSON payload,
 * which is then wrapped in a frame. The detail functions take the time as a parameter; the outer
 * ones pass the current time.
 */
#include "multiplayer/Auth.h"

#include <cJSON.h>

#include "multiplayer/Client.h"
#include "multiplayer/Crypto.h"
#include "multiplayer/Framing.h"

namespace Cloud {

namespace detail {

std::string timeStampFor(std::time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  auto twoDigits = [](int value) { return (value < 10 ? "0" : "") + ItoA(value); };
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 give "2026-03".
  return ItoA(utc.tm_year + 1900) + "-" + twoDigits(utc.tm_mon + 1) + "-" + twoDigits(utc.tm_mday) + "T" +
         ItoA(utc.tm_hour) + ":" + ItoA(utc.tm_min) + ":" + ItoA(utc.tm_sec) + ".000Z";
}

std::string signatureFor(const std::string& apiKey, const std::string& timeStamp, const std::string& userName,
                         const std::string& secretKey) {
  // Names and values run together without separators, and each value must equal the payload field
  // of the same name.
  std::string signedText = std::string("apiKey") + apiKey + "timeStamp" + timeStamp + "user" + userName + "version" +
                           kClientVersion;
  unsigned char digest[CHMAC_SHA1::kDigestSize];
  CHMAC_SHA1().HMAC_SHA1(reinterpret_cast<const unsigned char*>(signedText.data()), int(signedText.size()),
                         reinterpret_cast<const unsigned char*>(secretKey.data()), int(secretKey.size()), digest);
  // The 20 digest bytes become 28 base64 characters ending in "=", which percent-encoding turns
  // into "%3D".
  return urlencode(base64_encode(digest, sizeof digest));
}

std::string authPayload(const std::string& userName, const std::string& apiKey, const std::string& secretKey,
                        std::time_t when) {
  std::string timeStamp = timeStampFor(when);
  cJSON* object = cJSON_CreateObject();
  cJSON_AddItemToObject(object, "apiKey", cJSON_CreateString(apiKey.c_str()));
  cJSON_AddItemToObject(object, "version", cJSON_CreateString(kClientVersion));
  cJSON_AddItemToObject(object, "timeStamp", cJSON_CreateString(timeStamp.c_str()));
  cJSON_AddItemToObject(object, "user", cJSON_CreateString(userName.c_str()));
  cJSON_AddItemToObject(object, "signature",
                        cJSON_CreateString(signatureFor(apiKey, timeStamp, userName, secretKey).c_str()));
  cJSON_AddItemToObject(object, "keepalive", cJSON_CreateNumber(kAnnouncedKeepAlive));
  // Read when the payload is built, so a later setRecoveryAllowance does not alter this request.
  cJSON_AddItemToObject(object, "recoverytime", cJSON_CreateNumber(RECOVERY_ALLOWANCE_TIME.load()));
  char* printed = cJSON_PrintUnformatted(object);
  // Printing gives null when it fails; the payload is then empty, as a std::string must not be
  // built from null.
  std::string payload = printed != nullptr ? printed : "";
  cJSON_free(printed);
  cJSON_Delete(object);
  return payload;
}

unsigned char* buildAuthRequestAt(const std::string& userName, int& length, const std::string& apiKey,
                                  const std::string& secretKey, std::time_t when) {
  return buildCloudRequest(RequestType::auth, authPayload(userName, apiKey, secretKey, when), length, Transport::tcp);
}

}  // namespace detail

std::string getODataUTCDateFilter() {
  return detail::timeStampFor(std::time(nullptr));
}

unsigned char* buildAuthRequest(std::string userName, int& length, std::string apiKey, std::string secretKey) {
  return detail::buildAuthRequestAt(userName, length, apiKey, secretKey, std::time(nullptr));
}

unsigned char* buildKeepAliveRequest(int requestType, int& length) {
  return buildCloudRequest(requestType, std::string("{}"), length, Transport::tcp);
}

// Client::disconnect sends this frame before it closes the socket, then releases it with delete[].
unsigned char* buildSignOutRequest(int requestType, int& length) {
  return buildCloudRequest(requestType, std::string("{}"), length, Transport::tcp);
}

}  // namespace Cloud
