// The session the game's runner plays when it is given no scenario file: a walk through the
// scenes that are part of the build, the longer the more of the game is.
#include "AppHooks.h"

namespace runner {

#ifdef TESSAROO_RUNNER_HAS_HUB
// The whole offline product: the title, the hub, signing in through the stand-in social
// network, a friend's gift claimed and a friend's ask answered, friends asked for a life, a
// game against the computer that spends a life, and the guest's way in.
const char* defaultSession() {
  return "# The title: its pictures slide in, then play leads to the hub.\n"
         "wait 1.5\n"
         "tap-text \"Play\"\n"
         "wait 1\n"
         "# The hub greets a guest; signing in goes through the social network.\n"
         "tap-text \"LOG IN WITH FACEBOOK \"\n"
         "wait 1\n"
         "# Ben sends a life, Cy asks for one.\n"
         "friend-gift Ben\n"
         "friend-ask Cy\n"
         "tap-text \"View Request\"\n"
         "wait 1.5\n"
         "# Claim Ben's life, answer Cy by sending one, then ask both for a life.\n"
         "tap-text \"Ben Okri gave you a Life\"\n"
         "wait 0.5\n"
         "tap-text \"Cy Twombly need a Life\"\n"
         "wait 0.2\n"
         "dialog send\n"
         "wait 0.5\n"
         "tap-text \"Ask for Life\"\n"
         "wait 0.2\n"
         "dialog send Ben Cy\n"
         "wait 0.5\n"
         "tap-text \"Fetch app requests\"\n"
         "wait 0.5\n"
         "# Play: the mode scene, the options, a game that spends a life.\n"
         "tap 693 200\n"
         "wait 1.5\n"
         "tap-text \"Play With Computer\"\n"
         "wait 1.5\n"
         "tap 658 160\n"
         "wait 1.5\n"
#ifdef TESSAROO_RUNNER_HAS_BOARD
         "play-game\n"
#endif
         "wait 1\n"
         "# Back to the hub by the back key: game, options, mode.\n"
         "back\n"
         "wait 1\n"
         "back\n"
         "wait 1\n"
         "back\n"
         "wait 1\n"
         "# Signed out, as a guest: a game that spends no life.\n"
         "tap-text \"Logout\"\n"
         "wait 0.5\n"
         "tap-text \"Play As Guest\"\n"
         "wait 1.5\n"
         "tap 658 160\n"
         "wait 1.5\n"
#ifdef TESSAROO_RUNNER_HAS_BOARD
         "play-game\n"
#endif
         "wait 1\n"
         "back\n"
         "wait 1\n";
}
#else
const char* defaultSession() {
  return "# The title: its pictures slide in, then play (the hub is not part of the build yet).\n"
         "wait 1.5\n"
         "tap-text \"Play\"\n"
         "wait 1\n"
         "# The hub's Play: the mode scene.\n"
         "enter mode\n"
         "wait 1.5\n"
         "tap-text \"Play With Computer\"\n"
         "wait 1.5\n"
         "# The options: three players, the spiral board, a name.\n"
         "tap-text \"3\"\n"
         "tap-text \"Spiral\"\n"
         "tap 400 400\n"
         "type \"Runner\"\n"
         "wait 0.5\n"
         "back\n"
         "wait 1\n"
         "back\n"
         "wait 1\n"
         "# The hub's Play As Guest: the options again, then a game.\n"
         "enter guest-options\n"
         "wait 1.5\n"
         "tap 658 160\n"
         "wait 1.5\n"
#ifdef TESSAROO_RUNNER_HAS_BOARD
         "play-game\n"
         "wait 1\n"
#endif
      ;
}
#endif

}  // namespace runner
