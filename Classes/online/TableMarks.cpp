/*
 * Writes and reads the extra fields inside a move's text, and wraps a whole move as a relay.
 * Readers search for key letters, so the order matters: the failed-draw mark precedes the card,
 * and the hand comes last because it runs to the end of the text.
 */
#include "online/TableMarks.h"

#include "online/OnlineText.h"

namespace online {

namespace {
constexpr const char* kRelayKey = "q2r";
}  // namespace

std::string encodeMoveWithHand(int seat, int next, int cell, int type, int number, int card,
                               const std::vector<int>& before, bool drawFailed) {
  return encodeMove(seat, next, cell, type, number) + (drawFailed ? "x1" : "") + "p" + std::to_string(card) + "h" +
         joinCardList(before);
}

bool readDrawFailed(const std::string& move) {
  const std::size_t x = move.find('x');
  return x != std::string::npos && move.compare(x, 2, "x1") == 0 && move.find('p') > x;
}

bool readMoveHand(const std::string& text, int& card, std::vector<int>& before) {
  const std::size_t p = text.find('p');
  const std::size_t h = text.find('h');
  if (p == std::string::npos || h == std::string::npos || h < p) return false;
  const std::string list = text.substr(h + 1);
  for (char ch : list) {
    if (ch != ',' && (ch < '0' || ch > '9')) return false;
  }
  // The card is overwritten before the remaining checks, so its value counts only when the result
  // is true.
  card = numberAfter(text, 'p');
  if (!readCardList(list, before)) return false;
  return card >= 1 && card <= 52;
}

std::string encodeRelay(int relayer, const std::string& move) {
  return "z0c" + std::to_string(relayer) + kRelayKey + move + "i";
}

bool readRelay(const std::string& text, std::string& move) {
  if (text.compare(0, 3, "z0c") != 0 || text.empty() || text.back() != 'i') return false;
  const std::size_t at = text.find(kRelayKey);
  if (at == std::string::npos) return false;
  // Only the relayer's seat digits come between the kind and the mark.
  for (std::size_t k = 3; k < at; ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
  }
  // Drops the three-character mark and the closing "i": in "z0c2q2rc3n4s5t1q7i" the mark is at 4
  // and the size is 18, which leaves 10 characters from position 7.
  move = text.substr(at + 3, text.size() - at - 4);
  // A move holds no "i": a relay is one move, whole.
  return !move.empty() && move.find('i') == std::string::npos && move[0] == 'c';
}

}  // namespace online
