// The authentication request and the two bodiless requests of the connection: keep-alive and
// sign-out. The keys are settings: they are signed and sent, never printed.
#pragma once

#include <ctime>
#include <string>

namespace Cloud {

// The client version text the service expects.
constexpr const char* kClientVersion = "Native_1.10";
// Keep-alive seconds announced to the service.
constexpr int kAnnouncedKeepAlive = 6;

// The current UTC time as 2026-03-05T7:4:9.000Z: two-digit month and day, hour, minute and second
// without leading zeros, milliseconds always 000. Thread-safe.
std::string getODataUTCDateFilter();

// A request frame of type 1 over TCP with the signed JSON payload; the header carries
// CloudSessionID. Allocated with array new; the caller sends and frees it.
unsigned char* buildAuthRequest(std::string userName, int& length, std::string apiKey, std::string secretKey);

// A request of the given type with the payload "{}" over TCP (the client passes 63 and 14).
unsigned char* buildKeepAliveRequest(int requestType, int& length);
unsigned char* buildSignOutRequest(int requestType, int& length);

namespace detail {

std::string timeStampFor(std::time_t when);
// The signature of the text "apiKey<k>timeStamp<t>user<u>versionNative_1.10": HMAC-SHA1 keyed with
// the secret key's text, base64, then percent-encoded.
std::string signatureFor(const std::string& apiKey, const std::string& timeStamp, const std::string& userName,
                         const std::string& secretKey);
// The JSON payload of the authentication request at a given time.
std::string authPayload(const std::string& userName, const std::string& apiKey, const std::string& secretKey,
                        std::time_t when);
unsigned char* buildAuthRequestAt(const std::string& userName, int& length, const std::string& apiKey,
                                  const std::string& secretKey, std::time_t when);

}  // namespace detail
}  // namespace Cloud
