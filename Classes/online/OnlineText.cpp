#include "OnlineText.h"

#include <climits>

namespace online {

namespace {

// atoi without its undefined overflow: blanks, one sign, digits; clamped to the int range.
int leadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

std::string textAfter(const std::string& text, char key) {
  const std::size_t at = text.find(key);
  return at == std::string::npos ? text : text.substr(at + 1);
}

int numberAfter(const std::string& text, char key) { return leadingNumber(textAfter(text, key)); }

std::vector<int> splitCardList(const std::string& list) {
  std::vector<int> out;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    out.push_back(leadingNumber(list.substr(start, comma - start)));
    start = comma + 1;
  }
  return out;
}

Message decodeMessage(const std::string& text) {
  Message m;
  const char first = text.empty() ? '\0' : text[0];
  if (first == 'm') {
    m.kind = MessageKind::ChatLine;
    m.seat = numberAfter(text, 'c');
    m.line = textAfter(text, 'd');
  } else if (first == 'z') {
    m.kind = MessageKind::CardInfo;
    m.seat = numberAfter(text, 'c');
    const std::string list = textAfter(text, 'i');
    // A list longer than any hand could be is not split at all: it is refused whole.
    if (list.size() > 3 * static_cast<std::size_t>(kMaxListedCards)) {
      m.cardsValid = false;
      return m;
    }
    m.cards = splitCardList(list);
    m.cardsValid = static_cast<int>(m.cards.size()) <= kMaxListedCards;
    // An empty piece reads 0, as a slot without a card.
    for (int c : m.cards) m.cardsValid = m.cardsValid && c >= 0 && c <= 52;
  } else {
    m.kind = MessageKind::PlayerMove;
    m.seat = numberAfter(text, 'c');
    m.next = numberAfter(text, 'n');
    m.cell = numberAfter(text, 's');
    m.type = numberAfter(text, 't');
    if (text.find('q') != std::string::npos) m.number = numberAfter(text, 'q');
  }
  return m;
}

std::string encodeMove(int seat, int next, int cell, int type, int number) {
  return "c" + std::to_string(seat) + "n" + std::to_string(next) + "s" + std::to_string(cell) + "t" +
         std::to_string(type) + (number > 0 ? "q" + std::to_string(number) : "");
}

std::string encodeCardInfo(int seat, const std::vector<int>& cards) {
  std::string list;
  for (int c : cards) list += (list.empty() ? "" : ",") + std::to_string(c);
  return "z0c" + std::to_string(seat) + "i" + list;
}

std::string encodeChatLine(int seat, const std::string& line) { return "m0c" + std::to_string(seat) + "d" + line; }

std::string oneLine(const std::string& line) {
  std::string out = line;
  for (char& ch : out) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = ' ';
  }
  return out;
}

std::string writeTableSetup(int design, int players) {
  return "b" + std::to_string(design) + "u" + std::to_string(players);
}

bool readTableSetup(const std::string& text, int& design, int& players) {
  const int d = numberAfter(text, 'b');
  const int p = numberAfter(text, 'u');
  if (d < 1 || d > 2 || p < 2 || p > 4) return false;
  design = d;
  players = p;
  return true;
}

std::string writeSeatInfo(int seat, const std::string& name) { return "p" + std::to_string(seat) + "u" + name; }

bool readSeatInfo(const std::string& text, int& seat, std::string& name) {
  const int s = numberAfter(text, 'p');
  if (s < 1 || s > 4) return false;
  seat = s;
  name = textAfter(text, 'u');
  return true;
}

}  // namespace online
