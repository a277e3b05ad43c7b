#pragma once
// How the player program (mp_player) and the tests that drive it write texts on its command and
// output lines: percent-encoding of everything outside printable ASCII (and of "%"), "~" for the
// empty text in a command word.

#include <cctype>
#include <string>

namespace mptest {

inline std::string percentEncode(const std::string& text, bool forWord) {
  static const char* digits = "0123456789ABCDEF";
  if (forWord && text.empty()) return "~";
  std::string out;
  for (unsigned char c : text) {
    bool escape = c < 0x20 || c >= 0x7F || c == '%' || (forWord && (c == ' ' || c == '~'));
    if (escape) {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += char(c);
    }
  }
  return out;
}

// A command word carrying any text.
inline std::string word(const std::string& text) { return percentEncode(text, true); }
// A listener line as the player prints it.
inline std::string outputLine(const std::string& line) { return percentEncode(line, false); }

inline std::string percentDecode(const std::string& word) {
  if (word == "~") return std::string();
  std::string out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] == '%' && i + 2 < word.size() &&
        std::isxdigit(static_cast<unsigned char>(word[i + 1])) && std::isxdigit(static_cast<unsigned char>(word[i + 2]))) {
      out += char(std::stoi(word.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += word[i];
    }
  }
  return out;
}

}  // namespace mptest
