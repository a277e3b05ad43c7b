#pragma once
// The shared game state: the choices the scenes pass to one another, the cached life
// counts, the screen class, and the names of the user-defaults keys. Defined with the
// launch code; read and written on the main thread only.

#include <string>

// Seats at the table, 2 to 4. Start value 2.
extern int TotalNoOfPlayers;
// Cards in a hand: 7 with two players, 6 with three or four. Start value 7.
extern int TotalNoOfCards;
// Board design: 1 "X", 2 "Spiral" (selects the layout "Card_seq_%d"). Start value 1.
extern int BoardType;
// 1 when the options scene leads to the game against the computer. Start value 0.
extern int GameType;
// Online mode: 1 browse tables, 2 create a table, 3 automatch. Start value 0.
extern int OnlineGameType;

// The player's display name (from "USER_NAME", the social account or the options scene).
extern std::string strUserName;
// The social network user id of the signed-in player, as the hub last greeted them.
// Kept apart from strUserId so the per-visit suffix never accumulates on it.
extern std::string strSocialUserId;
// The player's user name towards the multiplayer service: strSocialUserId followed by
// one random number from 1 to 999, drawn afresh on every creation of the mode scene.
extern std::string strUserId;
// The online room created or joined.
extern std::string strRoomId;
// Unused by the game; kept with the rest of the shared state.
extern std::string strLoginWith;

// The last known life count of the signed-in player.
extern int TotalLife;
// The guest's lives for the day, never below 1 after the launch.
extern int GuestLife;
// The social network session was open when the hub last refreshed.
extern bool isLogin;
// The player chose to play as a guest.
extern bool isPlayAsGaust;

// Screen class, from the frame size at launch: 45 on a 640 x 1136 screen, else 0; added
// to the board's vertical position.
extern int I5_Height;
// 45 on a 1136 x 640 screen, else 0 (read by nothing).
extern int I5_Width;
extern bool isIPhone;
extern bool isIPhone5;
extern bool isIPhone6;

// User-defaults key names, each pointing at its own text ("IsFirst" is written as a
// literal where it is used). PRV_DATE is used by nothing.
extern const char* USER_NAME;
extern const char* TODAY_DATE;
extern const char* TODAY_CLAIM;
extern const char* GUEST_LIFE;
extern const char* PRV_DATE;

// The class path of the application's Java activity (slash form), whose static methods
// show advertisements.
extern const char* AppActivityClassName;

// Puts every global above back to its start value, as a new process would have it (the
// runner and tests restart the engine in one process).
void resetGameGlobals();
