// The host lookup over libcurl: "<endpoint>/lookup?api=<key>[&geo=<geo>]" answered by
// {"address": "<dotted IPv4>"}. Runs on the connect thread.
#include <arpa/inet.h>
#include <cJSON.h>
#include <curl/curl.h>

#include <atomic>
#include <cstring>

#include "multiplayer/Client.h"
#include "multiplayer/Crypto.h"
#include "multiplayer/internal/JsonPayload.h"
#include "multiplayer/internal/Say.h"
#include "multiplayer/internal/Seams.h"

namespace Cloud {

namespace {

// An address answer is a few dozen bytes; a longer body is not one.
constexpr std::size_t kMaxLookupBody = 64 * 1024;
constexpr long kLookupMaxRedirects = 3;
std::atomic<long> lookupConnectTimeoutMs{5000};
std::atomic<long> lookupTotalTimeoutMs{10000};

}  // namespace

void detail::setLookupTimeouts(long connectMs, long totalMs) {
  lookupConnectTimeoutMs = connectMs;
  lookupTotalTimeoutMs = totalMs;
}

std::size_t Client::hostLookupCallback(char* data, std::size_t size, std::size_t count, void* body) {
  auto* text = static_cast<std::string*>(body);
  if (count != 0 && size > kMaxLookupBody / count) return 0;
  std::size_t bytes = size * count;
  // Returning less than was given aborts the transfer, which then counts as a failed lookup.
  if (text->size() + bytes > kMaxLookupBody) return 0;
  text->append(data, bytes);
  return bytes;
}

int Client::lookup() {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return 500;
  // The key is sent, never printed: the URL is not logged.
  std::string url = lookupUrl + "/lookup?api=" + urlencode(apiKey);
  if (!geo.empty()) url += "&geo=" + urlencode(geo);
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Client::hostLookupCallback);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kLookupMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, lookupConnectTimeoutMs.load());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, lookupTotalTimeoutMs.load());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  long code = 500;
  if (curl_easy_perform(curl) == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  } else {
    detail::say("\nCloud: host lookup failed\n");
  }
  curl_easy_cleanup(curl);
  if (code != 200) return int(code);

  // The whole body, parsed once: only its first member counts.
  detail::JsonPayload answer(body);
  const cJSON* first = answer.root() != nullptr ? answer.root()->child : nullptr;
  if (first != nullptr && first->string != nullptr && std::strcmp(first->string, "address") == 0 &&
      cJSON_IsString(first)) {
    std::string address = detail::textOf(first);
    in_addr parsed{};
    if (inet_pton(AF_INET, address.c_str(), &parsed) == 1) {
      host = address;
      hostLookedUp = true;
      detail::say("\nCLOUDSERVERHOST = %s\n", host.c_str());
    } else {
      detail::say("\nCloud: host lookup answered an address that is not dotted IPv4\n");
    }
  }
  return 200;
}

}  // namespace Cloud
