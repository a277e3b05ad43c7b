#pragma once
// The small circle of accounts the Java stand-in social network holds in the social network
// tests and the social cache tests: Ada signs in; Ben and Cy are her friends who play, Di a
// friend who does not; Eve is not Ada's friend but Ben's, a second player on the same device.

#include "tessaroo/java/StandIn.h"

namespace socialcast {

constexpr const char* kAda = "1001";
constexpr const char* kBen = "1002";
constexpr const char* kCy = "1003";
constexpr const char* kDi = "1004";
constexpr const char* kEve = "1005";

// Forgets the stand-in's previous state, then adds the circle with Ada as the account that
// signs in.
inline void resetStandInToCast() {
  using tessaroo::java::StandIn;
  StandIn::reset();
  StandIn::addAccount(kAda, "Ada Lovelace", "Ada", "Lovelace", true);
  StandIn::addAccount(kBen, "Ben Okri", "Ben", "Okri", true);
  StandIn::addAccount(kCy, "Cy Twombly", "Cy", "Twombly", true);
  StandIn::addAccount(kDi, "Di Prima", "Di", "Prima", false);
  StandIn::addAccount(kEve, "Eve Arden", "Eve", "Arden", true);
  StandIn::addFriendship(kAda, kBen);
  StandIn::addFriendship(kAda, kCy);
  StandIn::addFriendship(kAda, kDi);
  StandIn::addFriendship(kEve, kBen);
  StandIn::setLoginAccount(kAda);
}

}  // namespace socialcast
