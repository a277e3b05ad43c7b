/*
 * Defines the shared game state with its start values; resetGameGlobals repeats those values by
 * hand, so a start value changed or a variable added here has to be carried into it too.
 */
#include "GameGlobals.h"

int TotalNoOfPlayers = 2;
int TotalNoOfCards = 7;
int BoardType = 1;
int GameType = 0;
int OnlineGameType = 0;

std::string strUserName;
std::string strSocialUserId;
std::string strUserId;
std::string strRoomId;
std::string strLoginWith;

int TotalLife = 0;
int GuestLife = 0;
bool isLogin = false;
bool isPlayAsGaust = false;

int I5_Height = 0;
int I5_Width = 0;
bool isIPhone = false;
bool isIPhone5 = false;
bool isIPhone6 = false;

// The pointers themselves are not const and resetGameGlobals does not restore them, so they must
// not be pointed elsewhere.
const char* USER_NAME = "USER_NAME";
const char* TODAY_DATE = "TODAY_DATE";
const char* TODAY_CLAIM = "TODAY_CLAIM";
const char* GUEST_LIFE = "GUEST_LIFE";
const char* PRV_DATE = "PRV_DATE";

const char* AppActivityClassName = "com/tessaroo/app/AppActivity";

void resetGameGlobals() {
  TotalNoOfPlayers = 2;
  TotalNoOfCards = 7;
  BoardType = 1;
  GameType = 0;
  OnlineGameType = 0;
  strUserName.clear();
  strSocialUserId.clear();
  strUserId.clear();
  strRoomId.clear();
  strLoginWith.clear();
  TotalLife = 0;
  GuestLife = 0;
  isLogin = false;
  isPlayAsGaust = false;
  I5_Height = 0;
  I5_Width = 0;
  isIPhone = false;
  isIPhone5 = false;
  isIPhone6 = false;
}
