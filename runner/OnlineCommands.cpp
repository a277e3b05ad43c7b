/*
 * Registers the scenario commands that drive an online game: the player's moves and chat made by
 * taps on the scene, the scripted players' actions, and connections dropped or slowed at the
 * service. The steps return an empty string for success or the reason they failed. Those that wait
 * for something run frames until it shows or the time is up. They reach the service, the scripted
 * players and the deck setting through state(). playUntilResult builds on the same single moves as
 * the other commands, so a whole game takes the same paths as one step.
 */
#include "OnlineCommands.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "HumanChooser.h"
#include "OnlinePeers.h"
#include "OnlineProcesses.h"
#include "OnlineScene.h"
#include "OnlineSession.h"
#include "OnlineTrace.h"
#include "OnlineWaits.h"
#include "Scenario.h"
#include "Trace.h"
#include "engine/engine.h"
#include "multiplayer/Client.h"
#include "online/PlayWithMultiPlayer.h"
#include "shell/GameGlobals.h"

namespace runner::detail {

namespace {

using engine::Headless;

// The player's move on their turn, as a human would choose it, made by taps on the hand and the
// board (or the dustbin); then every player's checksum.
std::string playerMove(Trace& trace) {
  PlayWithMultiPlayer* g = readyGame();
  if (!g) return "no online game is running";
  if (g->gameOver) return "the online game is over";
  if (g->currentSeat != g->mySeat) return "it is not your turn";
  // The hand is read into a value of its own before any tap, and the card's name is still taken
  // from it after the slot has been tapped.
  const board::Hand hand = sceneHand(*g);
  const engine::Color3B& c = g->seatColours[g->mySeat];
  const HumanMove move = chooseHumanMove(g->boardState(), hand, board::Rgb{c.r, c.g, c.b});
  // The chooser works on board data alone, so the slot it names is also tested for a node in the
  // scene before that node is tapped.
  if (move.kind == HumanMove::Kind::None || !g->hand[move.slot]) return "no move for you";
  state().playedCard = hand.Card[move.slot];
  if (g->selectedSlot != move.slot) Headless::tap(Headless::centerOf(g->hand[move.slot]));
  Headless::stepFrame();
  if (move.kind == HumanMove::Kind::Discard) {
    trace.note(seatName(*g, g->mySeat) + " throws away " + cardText(hand.Card[move.slot]));
    // The dustbin must be shown and have no action running before it is tapped: the tap goes to
    // its centre, which has to be where it comes to rest.
    if (!framesUntil([g] { return g->dustbinShown && g->dustbin && g->dustbin->getNumberOfRunningActions() == 0; }, 3.0)) {
      return "the dustbin did not come";
    }
    Headless::tap(Headless::centerOf(g->dustbin));
  } else {
    Headless::tap(Headless::centerOf(g->cells[move.cell]));
  }
  Headless::stepFrame();
  // The scene is compared first, so `g` is not read when another game, or none, has taken its
  // place. The move counts as taken when the turn has left the player's seat or the game is over.
  if (readyGame() != g || (g->currentSeat == g->mySeat && !g->gameOver)) return "the table did not take your move";
  return printMoveChecksums(trace);
}

// A chat line typed into the chat panel and sent; the step ends once every listening player has
// read it.
std::string playerChat(const ScenarioStep& step) {
  // Repeats the test made when the scenario is read, so args[0] can be used below whoever calls.
  if (step.args.size() != 1 || step.args[0].empty()) return "online-chat needs a \"TEXT\"";
  PlayWithMultiPlayer* g = readyGame();
  if (!g) return "no online game is running";
  // The order follows the panel: it is opened and seen to be visible, the field is tapped to take
  // the text, and only then is the line sent. A frame is run after the taps so that the scene has
  // handled them before the next look at it.
  Headless::tap(Headless::centerOf(g->chatItem));
  Headless::stepFrame();
  if (!g->chatPanel->isVisible()) return "the chat panel did not open";
  Headless::tap(Headless::centerOf(g->chatInput));
  Headless::stepFrame();
  // A refusal here comes before the send button is tapped, so no line goes out.
  if (!Headless::typeText(step.args[0])) return "the chat field takes no text";
  Headless::tap(Headless::centerOf(g->sendItem));
  Headless::stepFrame();
  for (auto& p : state().peers) {
    // The expected line starts with the sender's seat: from seat 1 the wait is for "chat m0c1d".
    // Players that are not listening are passed over, so a paused or missing one need not fail the
    // step.
    if (peerListening(*p) && awaitHeard(*p, "chat m0c" + std::to_string(g->mySeat) + "d").empty()) {
      return p->name + " did not read the line";
    }
  }
  Headless::tap(Headless::centerOf(g->userItem));
  Headless::stepFrame();
  return "";
}

// A label with that text is shown (it and every node above it visible).
bool labelVisible(const std::string& text) {
  // A label can be found while it or a node above it is hidden, so both tests are needed.
  engine::Label* label = Headless::findLabelWithText(text);
  return label && label->isVisibleInTree();
}

// Whether the game's table waits for the player: its "Waiting for ID response..." overlay shows
// (touches are off while it does).
bool gameWaitsFor(const Peer& peer) { return labelVisible("Waiting for " + peer.id + " response..."); }

// Drops the connection of the scene's client ("you") or of a scripted player at the service, and
// waits until that player has recovered its session. For a scripted player at the game's table,
// the game must show it away before it is told to recover, and back before the step ends: its
// return reaches the game on a path of its own, which may come after the player's own answer.
std::string dropConnection(const ScenarioStep& step, Trace& trace) {
  // Two separate paths follow. For "you" the scene's own client is watched and recovers without
  // being told to; a scripted player has to be told, and its answers are read one by one.
  OnlineState& st = state();
  if (step.args.size() != 1) return "online-drop needs you or a player's name";
  if (!st.service) return "no multiplayer service is running";
  const std::string& who = step.args[0];
  if (who == "you") {
    PlayWithMultiPlayer* g = runningGame();
    if (!g || g->playerName.empty()) return "no online game is running";
    const std::string reply = st.service->command("drop " + g->playerName);
    if (reply != "ok 1") return "the service could not drop you (" + reply + ")";
    trace.note("the service drops your connection");
    Cloud::Client* c = Cloud::Client::getInstance();
    // The loss has to be seen before the return is waited for. The client may still count as
    // connected just after the drop, and a wait for "connected" alone would then end at once. A
    // missing client makes both conditions false, so the wait runs out and the step fails with a
    // reason.
    if (!framesUntil([c] { return c && c->getState() != Cloud::ConnectionState::connected; })) {
      return "the loss was not noticed";
    }
    // Given a longer limit of its own, 60 seconds, since the session has to be recovered in this
    // time.
    if (!framesUntil([c] { return c && c->getState() == Cloud::ConnectionState::connected; }, 60.0)) {
      return "your connection did not come back";
    }
    trace.note("your connection is back");
    return printChecksums(trace, "after your connection is back");
  }
  Peer* peer = peerNamed(who);
  if (!peer || !peer->up) return who + " is not connected";
  const std::string reply = st.service->command("drop " + peer->id);
  if (reply != "ok 1") return "the service could not drop " + who + " (" + reply + ")";
  trace.note("the service drops " + who + "'s connection");
  // A game that is itself off the service hears of neither.
  Cloud::Client* client = Cloud::Client::getInstance();
  // Decided once, before the waits, so that the wait for the player to be shown away and the wait
  // for its return are either both made or both left out. It needs a running game, a seated player
  // and a connected client.
  const bool atTable = runningGame() && peer->seated && client &&
                       client->getState() == Cloud::ConnectionState::connected;
  if (atTable && !framesUntil([peer] { return gameWaitsFor(*peer); })) return "the game does not show " + who + " away";
  // The player has to report the recoverable loss before it is told to recover. Reading that line
  // here also keeps it from being taken for the answer to "recover" below, as both begin with
  // "connect ".
  if (awaitHeard(*peer, "connect " + std::to_string(Cloud::ResultCode::connection_error_recoverable)).empty()) {
    return who + " did not notice the loss";
  }
  tell(*peer, "recover");
  const std::string back = awaitHeard(*peer, "connect ");
  // Only the start of the line is compared, so whatever follows the result code does not matter.
  // An empty answer, when nothing was heard, fails here as well.
  if (back.rfind("connect " + std::to_string(Cloud::ResultCode::success_recovered), 0) != 0) {
    return who + " could not recover (" + back + ")";
  }
  if (atTable && !framesUntil([peer] { return !gameWaitsFor(*peer); })) return "the game does not show " + who + " back";
  trace.note(who + "'s connection is back");
  return printChecksums(trace, "after " + who + "'s connection is back");
}

// The milliseconds of `online-delay WHO MS`, -1 when they cannot be played.
int delayMilliseconds(const ScenarioStep& step) {
  // -1 can stand for a refusal because signs are not accepted, so no valid text gives a negative
  // number.
  if (step.args.size() != 2 || (step.args[0] != "you" && !isPeerName(step.args[0]))) return -1;
  const std::string& ms = step.args[1];
  // Five digits at most keep the number well within an int before atoi reads it. "00250" gives
  // 250, "10000" is the largest accepted and "10001" is refused by the range below.
  if (ms.empty() || ms.size() > 5 || ms.find_first_not_of("0123456789") != std::string::npos) return -1;
  const int value = std::atoi(ms.c_str());
  return value <= 10000 ? value : -1;
}

std::string checkDelay(const ScenarioStep& step) {
  return delayMilliseconds(step) >= 0 ? "" : "online-delay needs you, Bob, Carol or Dave and MS from 0 to 10000";
}

// A slow network: the service holds every later message to that player's connection.
std::string delayConnection(const ScenarioStep& step, Trace& trace) {
  const int ms = delayMilliseconds(step);
  // The check is called again for its message, so the scenario's reader and the running step word
  // the refusal alike.
  if (ms < 0) return checkDelay(step);
  OnlineState& st = state();
  if (!st.service) return "no multiplayer service is running";
  const std::string& who = step.args[0];
  // The service is addressed by user id, not by the scenario's names: "you" becomes the scene's
  // player name and a scripted player's name becomes its peer id.
  std::string user;
  if (who == "you") {
    PlayWithMultiPlayer* g = runningGame();
    if (!g || g->playerName.empty()) return "no online game is running";
    user = g->playerName;
  } else {
    Peer* peer = peerNamed(who);
    if (!peer || !peer->up) return who + " is not connected";
    user = peer->id;
  }
  const std::string reply = st.service->command("delay " + std::to_string(ms) + " " + user);
  // Any reply that starts with "ok" will do here, unlike the drop, which insists on "ok 1".
  if (reply.rfind("ok", 0) != 0) return "the service could not delay " + who + " (" + reply + ")";
  const std::string whose = who == "you" ? std::string("your") : who + "'s";
  trace.note(ms == 0 ? "the service no longer holds " + whose + " messages"
                     : "the service holds " + whose + " messages " + std::to_string(ms) + " ms");
  return "";
}

// Whether `online-peer NAME ARGS` (or `online-opponent ARGS`, with `command` naming which) can be
// played, as the scenario is read: "" or why not, with the command's own name.
std::string checkPeerStep(const std::string& command, const std::string& name, const std::vector<std::string>& args) {
  if (!isPeerName(name)) return command + ": no scripted player is called " + Trace::quote(name) + " (Bob, Carol or Dave)";
  const std::string what = args.empty() ? "" : args[0];
  // Messages repeat what the scenario's author wrote: "online-peer Carol" for the general command,
  // but plain "online-opponent" without the name Bob, which does not stand in that step.
  const std::string who = command == "online-peer" ? command + " " + name : command;
  if (what == "join" || what == "create" || what == "leave" || what == "pause" || what == "resume" || what == "stop") {
    return args.size() == 1 ? "" : who + " " + what + " takes nothing more";
  }
  if (what == "move") {
    // The length is limited to three digits before atoi runs, and isOnBoard then decides the
    // range. Text such as "5a" is refused by the digit test.
    const bool cell = args.size() == 2 && !args[1].empty() && args[1].size() <= 3 &&
                      args[1].find_first_not_of("0123456789") == std::string::npos &&
                      board::isOnBoard(std::atoi(args[1].c_str()));
    // The conditional binds more loosely than `||`, so this reads as "no cell given, or a good
    // one".
    return args.size() == 1 || cell ? "" : who + " move takes at most a CELL of the board";
  }
  if (what == "chat") return args.size() == 2 && !args[1].empty() ? "" : who + " chat needs a \"TEXT\"";
  return who + " needs join, create, move [CELL], chat \"TEXT\", leave, pause, resume or stop, not " +
         Trace::quote(what);
}

// Pause, resume and stop act on a player that is already running and never start one. The other
// words go through ensurePeer, which may fail with its own reason, and are then handed to the
// function for that action.
std::string peerCommand(const std::string& name, const std::vector<std::string>& args, Trace& trace) {
  const std::string what = args.empty() ? "" : args[0];
  std::string why;
  if (what == "pause" || what == "resume" || what == "stop") {
    Peer* p = peerNamed(name);
    // The pid is tested too, as these three words act on the player's process and not on its
    // connection.
    if (!p || !p->up || p->process.pid() <= 0) return name + " is not running";
    if (what == "pause") {
      if (p->paused) return name + " is paused already";
      pauseProcess(*p);
      trace.note(name + " is paused");
    } else if (what == "resume") {
      if (!p->paused) return name + " is not paused";
      resumeProcess(*p);
      trace.note(name + " resumes");
      // Checksums are compared only after a resume; pause and stop end with their note.
      return printChecksums(trace, "after " + name + " resumes");
    } else {
      killProcess(*p);
      trace.note(name + "'s device is gone");
    }
    return "";
  }
  const bool known = what == "join" || what == "create" || what == "move" || what == "chat" || what == "leave";
  // Unknown words are turned away before ensurePeer, so a mistyped step does not bring a player
  // into being.
  if (!known) return "online-peer NAME needs join, create, move [CELL], chat \"TEXT\", leave, pause, resume or stop";
  // Nothing to wait for while no online scene shows: no table can come.
  if (what == "join" && !onlineSceneShowing()) return "no online table to join: no online game is showing";
  Peer* peer = ensurePeer(name, &why);
  if (!peer) return why;
  // The argument count is part of the conditions from here on. `join 5` matches none of them and
  // ends at the last line with the message about the number of arguments.
  if (what == "join" && args.size() == 1) return peerJoin(*peer);
  if (what == "create" && args.size() == 1) return peerCreate(*peer);
  // An empty cell means that none was named.
  if (what == "move" && args.size() <= 2) return peerMove(*peer, args.size() == 2 ? args[1] : "", trace);
  if (what == "chat" && args.size() == 2) return peerChat(*peer, args[1], trace);
  if (what == "leave" && args.size() == 1) return peerLeave(*peer, trace);
  return "online-peer " + name + " " + what + ": wrong number of arguments";
}

std::string checkPlayCount(const ScenarioStep& step) {
  if (step.args.size() > 1) return "online-play takes at most a move count";
  if (step.args.empty()) return "";
  const std::string& count = step.args[0];
  // Unreadable text becomes 0, which the range test below refuses together with a written 0. Four
  // digits are enough for the limit of 1000.
  const int moves = count.empty() || count.size() > 4 || count.find_first_not_of("0123456789") != std::string::npos
                        ? 0
                        : std::atoi(count.c_str());
  return moves >= 1 && moves <= 1000 ? "" : "online-play needs a move count of 1 to 1000";
}

// Plays one seat's move per round, so MOVES counts the moves of all seats together: with two
// seats, `online-play 4` is two moves for either. The first move that fails ends the step with its
// reason.
std::string playUntilResult(const ScenarioStep& step, Trace& trace) {
  const std::string bad = checkPlayCount(step);
  if (!bad.empty()) return bad;
  const int moves = step.args.empty() ? 200 : std::atoi(step.args[0].c_str());
  for (int i = 0; i < moves; ++i) {
    // The game is looked up afresh in every round, because the move before may have ended or
    // replaced the scene.
    PlayWithMultiPlayer* g = readyGame();
    if (!g) return "no online game is running";
    // Leaves the loop early once there is a result, so MOVES is an upper limit and not a number
    // that must be reached.
    if (g->gameOver || g->gameResult != 0) break;
    std::string why;
    if (g->currentSeat == g->mySeat) {
      why = playerMove(trace);
    } else if (Peer* p = peerAtSeat(g->currentSeat)) {
      why = peerMove(*p, "", trace);
    } else {
      why = "seat " + std::to_string(g->currentSeat) + " has nobody to move it";
    }
    if (!why.empty()) return why;
  }
  // Success means that the result popup is shown, however the loop ended. A game still undecided
  // after `online-play 3` therefore fails here, once the 10 seconds have passed.
  if (!framesUntil([] {
        PlayWithMultiPlayer* g = readyGame();
        return g && popupShown(*g);
      }, 10.0)) {
    return "no result after " + std::to_string(moves) + " moves";
  }
  return "";
}

// The wait of await-text when the step names none, and the longest it may name.
constexpr double kAwaitSeconds = 15.0;
constexpr double kAwaitMostSeconds = 120.0;

// The step's wait in seconds, or -1 when it cannot be played.
double awaitSeconds(const ScenarioStep& step) {
  // An empty TEXT is refused along with a wrong number of arguments. As accepted waits are above
  // 0, callers can take any result that is not as a refusal.
  if (step.args.empty() || step.args.size() > 2 || step.args[0].empty()) return -1;
  if (step.args.size() == 1) return kAwaitSeconds;
  char* end = nullptr;
  const double seconds = std::strtod(step.args[1].c_str(), &end);
  // `end` must have reached the end of the text, so "2.5" passes and "2.5s" does not. An empty
  // argument reads as 0 and fails the test for more than 0; "nan" fails it too, as a comparison
  // with it is false.
  return *end == '\0' && seconds > 0 && seconds <= kAwaitMostSeconds ? seconds : -1;
}

std::string checkAwaitText(const ScenarioStep& step) {
  return awaitSeconds(step) > 0 ? "" : "await-text needs a \"TEXT\" [SECONDS], SECONDS more than 0 and at most 120";
}

std::string awaitText(const ScenarioStep& step) {
  const double seconds = awaitSeconds(step);
  if (seconds <= 0) return checkAwaitText(step);
  const std::string& text = step.args[0];
  // Up to SECONDS of virtual time; a hang guard on real time beside it.
  int framesLeft = static_cast<int>(seconds / Headless::frameInterval()) + 1;
  // The condition also turns true when the frames are used up, so that the wait ends by virtual
  // time. At 60 frames a second the default of 15 seconds is about 900 frames, and the one added
  // covers the fraction cut off by the conversion. The time limit passed along is longer by
  // kAnswerSeconds, so the frame count is meant to run out first.
  framesUntil([&] { return labelVisible(text) || framesLeft-- <= 0; }, seconds + kAnswerSeconds);
  // Looked at again because the wait above ends in the same way for a label found and for frames
  // used up.
  if (labelVisible(text)) return "";
  // The "15" is written out and has to be changed together with kAwaitSeconds.
  return "no label read " + Trace::quote(text) + " within " + (step.args.size() == 2 ? step.args[1] : "15") + " s";
}

}  // namespace

// The run functions that write notes hold `trace` by reference, so the trace has to outlive the
// scenario's commands. The checks depend on nothing but the step's arguments, which lets them run
// before any game exists.
void addOnlineCommands(Trace& trace, Scenario& scenario) {
  using Info = Scenario::CommandInfo;
  scenario.addCommand("await-text", Info{"await-text \"TEXT\" [SECONDS]",
                                         "frames until a label reads TEXT, for SECONDS of virtual time at most "
                                         "(default 15, up to 120)",
                                         awaitText, checkAwaitText});
  scenario.addCommand(
      "online-peer",
      Info{"online-peer NAME join|create|move [CELL]|chat \"TEXT\"|leave|pause|resume|stop",
           "a scripted player (Bob at seat 2, Carol at 3, Dave at 4): sits at the table, opens one, moves, chats, "
           "leaves, sleeps, wakes or is gone",
           [&trace](const ScenarioStep& step) -> std::string {
             if (step.args.size() < 2) return "online-peer needs a NAME and what it does";
             // The name is cut off, so peerCommand receives the action as its first argument, just
             // as it does from online-opponent.
             return peerCommand(step.args[0], std::vector<std::string>(step.args.begin() + 1, step.args.end()), trace);
           },
           [](const ScenarioStep& step) -> std::string {
             if (step.args.size() < 2) return "online-peer needs a NAME and what it does";
             return checkPeerStep("online-peer", step.args[0],
                                  std::vector<std::string>(step.args.begin() + 1, step.args.end()));
           }});
  scenario.addCommand("online-opponent",
                      Info{"online-opponent join|create|move [CELL]|chat \"TEXT\"|leave|pause|resume|stop",
                           "the same as online-peer Bob", [&trace](const ScenarioStep& step) {
                             // The step's arguments go on whole, as the name is fixed and not
                             // among them.
                             return peerCommand("Bob", step.args, trace);
                           },
                           [](const ScenarioStep& step) { return checkPeerStep("online-opponent", "Bob", step.args); }});
  scenario.addCommand("online-drop",
                      Info{"online-drop you|NAME",
                           "the service drops that player's connection; the step ends once the session is recovered "
                           "and the game shows the player back",
                           [&trace](const ScenarioStep& step) { return dropConnection(step, trace); },
                           [](const ScenarioStep& step) -> std::string {
                             return step.args.size() == 1 && (step.args[0] == "you" || isPeerName(step.args[0]))
                                        ? ""
                                        : "online-drop needs you, Bob, Carol or Dave";
                           }});
  scenario.addCommand("online-delay",
                      Info{"online-delay you|NAME MS",
                           "a slow network: the service holds every later message to that player's connection for MS "
                           "milliseconds (0 to 10000; 0 ends it; a new connection starts without)",
                           [&trace](const ScenarioStep& step) { return delayConnection(step, trace); }, checkDelay});
  scenario.addCommand("online-move", Info{"online-move", "the player's move on their turn, by taps",
                                          [&trace](const ScenarioStep& step) -> std::string {
                                            if (!step.args.empty()) return "online-move takes no argument";
                                            return playerMove(trace);
                                          },
                                          [](const ScenarioStep& step) -> std::string {
                                            return step.args.empty() ? "" : "online-move takes no argument";
                                          }});
  scenario.addCommand("online-chat", Info{"online-chat \"TEXT\"", "the player writes a chat line through the chat panel",
                                          playerChat, [](const ScenarioStep& step) -> std::string {
                                            return step.args.size() == 1 && !step.args[0].empty()
                                                       ? ""
                                                       : "online-chat needs a \"TEXT\"";
                                          }});
  scenario.addCommand("online-play", Info{"online-play [MOVES]",
                                          "every seat moves in turn until the result (at most MOVES)",
                                          [&trace](const ScenarioStep& step) { return playUntilResult(step, trace); },
                                          checkPlayCount});
  auto deckCheck = [](const ScenarioStep& step) -> std::string {
    // A missing argument or one that is no number gives 0, which lies below the range.
    const int cells = step.args.size() == 1 ? std::atoi(step.args[0].c_str()) : 0;
    return cells >= 4 && cells <= 96 ? "" : "online-deck needs a cell count of 4 to 96";
  };
  scenario.addCommand("online-deck",
                      Info{"online-deck CELLS",
                           "once the board is built: on every device the cards run out as soon as more than CELLS "
                           "cells are occupied",
                           [deckCheck, &trace](const ScenarioStep& step) -> std::string {
                             // deckCheck is copied into this function, since the local variable is
                             // gone by the time the step runs.
                             std::string why = deckCheck(step);
                             if (!why.empty()) return why;
                             PlayWithMultiPlayer* g = readyGame();
                             if (!g) return "no online game is running";
                             // With the range of 4 to 96 the subtraction below stays between 0 and
                             // 92; 20 cells, for example, give 76.
                             const int cells = std::atoi(step.args[0].c_str());
                             // The scene reads its threshold from the hand size at every draw.
                             TotalNoOfCards = 96 - cells;
                             // The setting is kept together with the game it was made for, so that
                             // it can be told apart from a later table.
                             state().deckCells = cells;
                             state().deckGame = g;
                             // The threshold has to be lowered at the scripted players too, or
                             // their decks would run out at another moment than the scene's.
                             // Players without a ready table are passed over.
                             for (auto& p : state().peers) {
                               if (p->table.ready()) p->table.lowerDeck(cells);
                             }
                             trace.note("the cards run out once more than " + step.args[0] + " cells are occupied");
                             return "";
                           },
                           deckCheck});
  auto rawCheck = [](const ScenarioStep& step) -> std::string {
    return step.args.size() == 1 && (step.args[0] == "on" || step.args[0] == "off") ? "" : "online-raw needs on or off";
  };
  scenario.addCommand("online-raw", Info{"online-raw on|off", "the raw message texts beside the online game's lines",
                                         [rawCheck](const ScenarioStep& step) -> std::string {
                                           const std::string why = rawCheck(step);
                                           // The setting changes only when the word is valid; a
                                           // refused step leaves it as it was.
                                           if (why.empty()) state().raw = step.args[0] == "on";
                                           return why;
                                         },
                                         rawCheck});
}

}  // namespace runner::detail
