#include "OnlineText.h"

#include <unicode/uchar.h>
#include <unicode/uspoof.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstdint>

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

bool readCardList(const std::string& list, std::vector<int>& cards) {
  // A list longer than any hand could be is not split at all: it is refused whole.
  if (list.size() > 3 * static_cast<std::size_t>(kMaxListedCards)) return false;
  cards = splitCardList(list);
  if (static_cast<int>(cards.size()) > kMaxListedCards) return false;
  // An empty piece reads 0, as a slot without a card.
  for (int c : cards) {
    if (c < 0 || c > 52) return false;
  }
  return true;
}

std::string joinCardList(const std::vector<int>& cards) {
  std::string list;
  for (int c : cards) list += (list.empty() ? "" : ",") + std::to_string(c);
  return list;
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
    m.cardsValid = readCardList(textAfter(text, 'i'), m.cards);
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
  return "z0c" + std::to_string(seat) + "i" + joinCardList(cards);
}

std::string encodeNumbersMark(int seat) { return "z0c" + std::to_string(seat) + "q1i"; }

std::string encodeChatLine(int seat, const std::string& line) { return "m0c" + std::to_string(seat) + "d" + line; }

namespace {

// Calls `take` with each code point of UTF-8 text; every ill-formed sequence (a stray byte, a cut
// or overlong sequence, a surrogate) gives one U+FFFD, so what comes out is always valid UTF-8.
template <typename Take>
void forEachCodePoint(const std::string& text, Take take) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    take(c < 0 ? 0xFFFD : c);
  }
}

void appendCodePoint(std::string& out, UChar32 c) {
  uint8_t buffer[U8_MAX_LENGTH];
  int32_t length = 0;
  UBool failed = false;
  U8_APPEND(buffer, length, U8_MAX_LENGTH, c, failed);
  if (!failed) out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

// Control characters (C0, DEL and C1, the next-line U+0085 among them) and the line and paragraph
// separators: each would start a new line of the log or of the turn bar.
bool breaksLine(UChar32 c) {
  const int8_t type = u_charType(c);
  return type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// Invisible by definition: format characters (zero-width space and joiners, bidi controls, the soft
// hyphen) and the other default-ignorable code points (fillers that draw nothing).
bool invisible(UChar32 c) {
  return u_charType(c) == U_FORMAT_CHAR || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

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

// The look-alike skeleton of Unicode's confusables (the Cyrillic "а" reads as "a", "I" as "l"):
// names with the same skeleton are taken for one another. The cleaned name itself when the
// library cannot give one.
std::string lookAlikeKey(const std::string& clean) {
  static USpoofChecker* checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* opened = uspoof_open(&status);
    if (U_FAILURE(status)) {
      if (opened) uspoof_close(opened);
      return static_cast<USpoofChecker*>(nullptr);
    }
    return opened;
  }();
  if (!checker || clean.size() > INT32_MAX / 4) return clean;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t needed = uspoof_getSkeletonUTF8(checker, 0, clean.data(), static_cast<int32_t>(clean.size()), nullptr,
                                                0, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return clean;
  std::string skeleton(static_cast<std::size_t>(needed), '\0');
  status = U_ZERO_ERROR;
  uspoof_getSkeletonUTF8(checker, 0, clean.data(), static_cast<int32_t>(clean.size()), skeleton.data(), needed,
                         &status);
  return U_FAILURE(status) ? clean : skeleton;
}

}  // namespace

std::string oneLine(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  forEachCodePoint(line, [&out](UChar32 c) { appendCodePoint(out, breaksLine(c) ? ' ' : c); });
  return out;
}

std::string cleanName(const std::string& name) {
  std::string out;
  forEachCodePoint(name, [&out](UChar32 c) {
    if (invisible(c)) return;
    // Every blank (the no-break ones among them) and every line break is one blank, and a run of
    // them one.
    if (breaksLine(c) || u_isUWhiteSpace(c)) {
      if (!out.empty() && !isBlank(out.back())) out += ' ';
      return;
    }
    appendCodePoint(out, c);
  });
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
  std::vector<std::string> keys(static_cast<std::size_t>(seats) + 1);
  for (int s = 1; s <= seats; ++s) {
    clean[s] = cleanName(names[s]);
    keys[s] = lookAlikeKey(clean[s]);
  }
  // A cleaned name never ends in a seat mark, so a marked name cannot equal an unmarked one, and
  // two marked names differ by their seats. Names that look alike are marked as equal ones are.
  for (int s = 1; s <= seats; ++s) {
    bool shared = false;
    for (int t = 1; t <= seats; ++t) shared = shared || (t != s && keys[t] == keys[s]);
    names[s] = shared ? clean[s] + " (" + std::to_string(s) + ")" : clean[s];
  }
}

std::string writeTableSetup(int design, int players, bool begun) {
  return "b" + std::to_string(design) + "u" + std::to_string(players) + (begun ? "g1" : "");
}

bool readTableBegun(const std::string& text) {
  return text.find('g') != std::string::npos && numberAfter(text, 'g') == 1;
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
