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
    const std::size_t listAt = text.find('i');
    if (text.substr(0, listAt).find('q') != std::string::npos) {
      m.numbersMark = true;
      return m;
    }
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

std::string encodeNumbersMark(int seat) { return "z0c" + std::to_string(seat) + "q1i"; }

std::string encodeChatLine(int seat, const std::string& line) { return "m0c" + std::to_string(seat) + "d" + line; }

std::string oneLine(const std::string& line) {
  std::string out = line;
  for (char& ch : out) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = ' ';
  }
  return out;
}

namespace {
bool isBlank(char ch) { return ch == ' '; }

// " (12)" at the end of the text: the length of that mark, 0 when there is none.
std::size_t seatMarkLength(const std::string& text) {
  if (text.size() < 4 || text.back() != ')') return 0;
  std::size_t i = text.size() - 1;
  while (i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9') --i;
  const std::size_t digits = text.size() - 1 - i;
  if (digits == 0 || i < 2 || text[i - 1] != '(' || text[i - 2] != ' ') return 0;
  return digits + 3;
}
}  // namespace

std::string cleanName(const std::string& name) {
  std::string blanked = oneLine(name);
  std::string out;
  for (char ch : blanked) {
    if (isBlank(ch) && (out.empty() || isBlank(out.back()))) continue;
    out += ch;
  }
  for (;;) {
    while (!out.empty() && isBlank(out.back())) out.pop_back();
    // A name ending in " :" would also run into the line's own " : ".
    const std::size_t at = out.find(" : ");
    if (at != std::string::npos || (out.size() >= 2 && out.compare(out.size() - 2, 2, " :") == 0)) {
      out[at != std::string::npos ? at + 1 : out.size() - 1] = '-';
      continue;
    }
    const std::size_t mark = seatMarkLength(out);
    if (mark == 0) break;
    out.erase(out.size() - mark);
  }
  return out;
}

void distinctNames(std::string names[], int seats) {
  std::vector<std::string> clean(static_cast<std::size_t>(seats) + 1);
  for (int s = 1; s <= seats; ++s) clean[s] = cleanName(names[s]);
  // A cleaned name never ends in a seat mark, so a marked name cannot equal an unmarked one, and
  // two marked names differ by their seats.
  for (int s = 1; s <= seats; ++s) {
    bool shared = false;
    for (int t = 1; t <= seats; ++t) shared = shared || (t != s && clean[t] == clean[s]);
    names[s] = shared ? clean[s] + " (" + std::to_string(s) + ")" : clean[s];
  }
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
