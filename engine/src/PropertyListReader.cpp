#include "PropertyListReader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "ByteWords.h"
#include "engine/PropertyList.h"

namespace engine {
namespace {

// [SECTION] characters

enum : unsigned char {
  kSpace = 1,     // the four XML blanks
  kNameStart = 2, // may begin a name: letters, '_', ':' and every byte of a multi-byte character
  kName = 4,      // may go on in a name: also digits, '-' and '.'
  kTextStop = 8,  // ends a plain run of text: '<', '&', a carriage return and the end
};

struct CharTable {
  unsigned char at[256] = {};
  constexpr CharTable() {
    for (const char c : {' ', '\t', '\n', '\r'}) add(c, kSpace);
    for (int c = 0; c < 256; ++c) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80 || c == '_' || c == ':') {
        at[c] |= kNameStart | kName;
      } else if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
        at[c] |= kName;
      }
    }
    for (const char c : {'\0', '<', '&', '\r'}) add(c, kTextStop);
  }
  constexpr void add(char c, unsigned char kind) { at[static_cast<unsigned char>(c)] |= kind; }
};

constexpr CharTable kChars;

inline bool is(char c, unsigned char kind) { return (kChars.at[static_cast<unsigned char>(c)] & kind) != 0; }

template <size_t N>
bool named(const char* name, size_t size, const char (&literal)[N]) {
  return size == N - 1 && std::memcmp(name, literal, N - 1) == 0;
}

// [SECTION] eight bytes at a time

using detail::bytesEqual;
using detail::firstHit;
using detail::kHighs;
using detail::kOnes;
using detail::kWords;
using detail::wordAt;

// A character's code (at most U+10FFFF) as UTF-8.
void appendUtf8(std::string& out, unsigned code) {
  char bytes[4];
  size_t n;
  if (code < 0x80) {
    bytes[0] = static_cast<char>(code);
    n = 1;
  } else if (code < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (code >> 6));
    bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
    n = 2;
  } else if (code < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (code >> 12));
    bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
    n = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | (code >> 18));
    bytes[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (code & 0x3F));
    n = 4;
  }
  out.append(bytes, n);
}

// [SECTION] the reader

// Walks the text once, checking it as XML and building the values as their elements close.
// The open elements are on a stack of our own (never the call stack), so hostile nesting
// costs memory in proportion to the text and nothing more. The text is read as a C string:
// it ends at its terminator or at an earlier zero byte, and every look-ahead stops there.
class Reader {
 public:
  explicit Reader(const std::string& text)
      : _text(text.c_str()), _end(text.c_str() + text.size()), _s(text.c_str()) {}

  bool read(Value& out, std::string& error) {
    if (!document()) {
      error = _malformed;
      return false;
    }
    if (_plistRoot && _plistCount != 1) {
      error = "<plist> must hold exactly one element, it holds " + std::to_string(_plistCount);
      return false;
    }
    if (!_fault.empty()) {
      error = _fault;
      return false;
    }
    out = std::move(_result);
    return true;
  }

 private:
  enum class Kind : unsigned char { kIgnored, kPlist, kDict, kArray, kKey, kText, kInteger, kReal, kTrue, kFalse };

  struct Frame {
    const char* name;
    size_t nameSize;
    size_t first = 0;  // an array's first item on the item stack
    int depth = 0;     // a value's nesting level (the root's is 1); a dict's block is that level's
    Kind kind = Kind::kIgnored;
    bool keyRead = false;   // a dict: a key waits for its value
    bool hasChild = false;  // a leaf: a text, CDATA section or element came before
  };

  // [SECTION] XML

  bool malformed(const char* what, const char* at) {
    _malformed = std::string("not well-formed XML (") + what + " at offset " + std::to_string(at - _text) + ")";
    return false;
  }

  bool document() {
    if (_s[0] == '\xEF' && _s[1] == '\xBB' && _s[2] == '\xBF') _s += 3;
    while (*_s != '\0') {
      if (*_s != '<') {
        text();
        continue;
      }
      ++_s;
      bool good;
      if (is(*_s, kNameStart)) {
        good = startTag();
      } else if (*_s == '/') {
        good = endTag();
      } else if (*_s == '?') {
        good = instruction();
      } else if (*_s == '!') {
        good = exclamation();
      } else {
        good = malformed("a '<' that starts no markup", _s - 1);
      }
      if (!good) return false;
    }
    if (!_frames.empty()) return malformed("an unclosed element", _s);
    if (!_rootSeen) return malformed("no element", _s);
    return true;
  }

  void skipSpace() {
    while (is(*_s, kSpace)) ++_s;
  }

  bool startTag() {
    const char* name = _s;
    _s = nameEnd(_s);
    const size_t nameSize = static_cast<size_t>(_s - name);
    bool empty = false;
    if (*_s == '>') {
      ++_s;
    } else if (*_s == '/' && _s[1] == '>') {
      _s += 2;
      empty = true;
    } else if (is(*_s, kSpace)) {
      // Attributes are checked and left: no property-list element has one that matters.
      for (;;) {
        skipSpace();
        if (is(*_s, kNameStart)) {
          while (is(*_s, kName)) ++_s;
          skipSpace();
          if (*_s != '=') return malformed("an attribute without a value", _s);
          ++_s;
          skipSpace();
          const char quote = *_s;
          if (quote != '"' && quote != '\'') return malformed("an unquoted attribute value", _s);
          const char* close = std::strchr(_s + 1, quote);
          if (close == nullptr) return malformed("an unclosed attribute value", _s);
          _s = close + 1;
          if (is(*_s, kNameStart)) return malformed("attributes not apart", _s);
        } else if (*_s == '/' && _s[1] == '>') {
          _s += 2;
          empty = true;
          break;
        } else if (*_s == '>') {
          ++_s;
          break;
        } else {
          return malformed("a bad start tag", _s);
        }
      }
    } else {
      return malformed("a bad start tag", _s);
    }
    open(name, nameSize);
    if (empty) close();
    return true;
  }

  bool endTag() {
    ++_s;
    const char* name = _s;
    if (_frames.empty()) return malformed("a closing tag that matches no open element", name);
    // The open element's name, then no further name character.
    const Frame& open = _frames.back();
    if (kWords && open.nameSize <= 8 && _end - _s >= 8) {
      // Both words lie in the text (the open name stands before this one).
      const uint64_t mask = open.nameSize == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * open.nameSize)) - 1;
      if (((wordAt(_s) ^ wordAt(open.name)) & mask) != 0) {
        return malformed("a closing tag that matches no open element", name);
      }
    } else {
      for (size_t i = 0; i < open.nameSize; ++i) {
        if (_s[i] != open.name[i]) return malformed("a closing tag that matches no open element", name);
      }
    }
    _s += open.nameSize;
    if (is(*_s, kName)) return malformed("a closing tag that matches no open element", name);
    skipSpace();
    if (*_s != '>') return malformed("a bad closing tag", _s);
    ++_s;
    close();
    return true;
  }

  // "<?target ...?>", the XML declaration among them; skipped.
  bool instruction() {
    ++_s;
    if (!is(*_s, kNameStart)) return malformed("a processing instruction without a target", _s);
    while (is(*_s, kName)) ++_s;
    const char* end = std::strstr(_s, "?>");
    if (end == nullptr) return malformed("an unclosed processing instruction", _s);
    _s = end + 2;
    return true;
  }

  bool exclamation() {
    ++_s;
    if (*_s == '-') {
      if (_s[1] != '-') return malformed("a bad comment", _s);
      const char* end = std::strstr(_s + 2, "-->");
      if (end == nullptr) return malformed("an unclosed comment", _s);
      _s = end + 3;
      return true;
    }
    if (*_s == '[') {
      if (std::strncmp(_s, "[CDATA[", 7) != 0) return malformed("a bad CDATA section", _s);
      const char* begin = _s + 7;
      const char* end = std::strstr(begin, "]]>");
      if (end == nullptr) return malformed("an unclosed CDATA section", _s);
      if (Frame* leaf = textLeaf()) {
        leaf->hasChild = true;
        appendFolded(begin, end);
      }
      _s = end + 3;
      return true;
    }
    if (std::strncmp(_s, "DOCTYPE", 7) == 0) {
      if (!_frames.empty()) return malformed("a DOCTYPE inside an element", _s);
      return doctype();
    }
    return malformed("a bad '<!' markup", _s);
  }

  // "<!DOCTYPE ...>" with any internal subset: its declarations, quoted texts, comments,
  // instructions and ignored sections are stepped over, nothing in them is used.
  bool doctype() {
    size_t depth = 0;
    while (*_s != '\0') {
      if (_s[0] == '<' && _s[1] == '!' && _s[2] != '-') {
        if (_s[2] == '[') {
          if (!ignoredSection()) return false;
        } else {
          _s += 2;
          ++depth;
        }
      } else if (_s[0] == '"' || _s[0] == '\'') {
        const char* end = std::strchr(_s + 1, _s[0]);
        if (end == nullptr) return malformed("an unclosed text in the DOCTYPE", _s);
        _s = end + 1;
      } else if (_s[0] == '<' && _s[1] == '?') {
        const char* end = std::strstr(_s + 2, "?>");
        if (end == nullptr) return malformed("an unclosed instruction in the DOCTYPE", _s);
        _s = end + 2;
      } else if (_s[0] == '<' && _s[1] == '!' && _s[2] == '-' && _s[3] == '-') {
        const char* end = std::strstr(_s + 4, "-->");
        if (end == nullptr) return malformed("an unclosed comment in the DOCTYPE", _s);
        _s = end + 3;
      } else if (_s[0] == '<') {
        return malformed("a bad markup in the DOCTYPE", _s);
      } else if (_s[0] == '>') {
        ++_s;
        if (depth == 0) return true;
        --depth;
      } else {
        ++_s;
      }
    }
    return malformed("an unclosed DOCTYPE", _s);
  }

  bool ignoredSection() {
    size_t depth = 0;
    _s += 3;
    while (*_s != '\0') {
      if (_s[0] == '<' && _s[1] == '!' && _s[2] == '[') {
        _s += 3;
        ++depth;
      } else if (_s[0] == ']' && _s[1] == ']' && _s[2] == '>') {
        _s += 3;
        if (depth == 0) return true;
        --depth;
      } else {
        ++_s;
      }
    }
    return malformed("an unclosed section in the DOCTYPE", _s);
  }

  // Text up to the next '<'. Only a leaf that reads its text looks at it; a text of blanks
  // alone counts only where it is the element's one child.
  void text() {
    Frame* leaf = textLeaf();
    if (leaf == nullptr) {
      // Mostly the few blanks between two tags.
      _s = toMarkup(_s);
      return;
    }
    const char* mark = _s;
    skipSpace();
    if ((*_s == '<' || *_s == '\0') && (_s[0] != '<' || _s[1] != '/' || leaf->hasChild)) return;
    _s = mark;
    leaf->hasChild = true;
    for (;;) {
      const char* run = _s;
      _s = toTextStop(_s);
      _textBuffer.append(run, static_cast<size_t>(_s - run));
      const char c = *_s;
      if (c == '<' || c == '\0') return;
      if (c == '\r') {
        ++_s;
        if (*_s == '\n') ++_s;
        _textBuffer += '\n';
        continue;
      }
      reference(*leaf);
    }
  }

  // Past the name characters from p on: first eight lower-case letters at a time (every
  // property-list element is named so), then byte by byte.
  const char* nameEnd(const char* p) const {
    if (kWords) {
      for (; _end - p >= 8; p += 8) {
        const uint64_t word = wordAt(p);
        // Below 'a'; above 'z' (a byte from 0x80 up among them).
        const uint64_t hits = (((word - kOnes * 'a') & ~word) | ((word + kOnes * (127 - 'z')) | word)) & kHighs;
        if (hits != 0) {
          p += firstHit(hits);
          break;
        }
      }
    }
    while (is(*p, kName)) ++p;
    return p;
  }

  // The first '<' or zero byte from p on.
  const char* toMarkup(const char* p) const {
    if (kWords) {
      for (; _end - p >= 8; p += 8) {
        const uint64_t word = wordAt(p);
        const uint64_t hits = bytesEqual(word, '<') | bytesEqual(word, '\0');
        if (hits != 0) return p + firstHit(hits);
      }
    }
    while (*p != '<' && *p != '\0') ++p;
    return p;
  }

  // The first byte from p on that ends a plain run of text (see kTextStop).
  const char* toTextStop(const char* p) const {
    if (kWords) {
      for (; _end - p >= 8; p += 8) {
        const uint64_t word = wordAt(p);
        const uint64_t hits =
            bytesEqual(word, '<') | bytesEqual(word, '&') | bytesEqual(word, '\r') | bytesEqual(word, '\0');
        if (hits != 0) return p + firstHit(hits);
      }
    }
    while (!is(*p, kTextStop)) ++p;
    return p;
  }

  // At a '&': a predefined entity or a character reference; anything else stays as it stands.
  void reference(const Frame& leaf) {
    const char* p = _s + 1;
    char decoded = 0;
    size_t length = 0;
    switch (*p) {
      case 'a':
        if (p[1] == 'm' && p[2] == 'p' && p[3] == ';') {
          decoded = '&';
          length = 5;
        } else if (p[1] == 'p' && p[2] == 'o' && p[3] == 's' && p[4] == ';') {
          decoded = '\'';
          length = 6;
        }
        break;
      case 'l':
        if (p[1] == 't' && p[2] == ';') {
          decoded = '<';
          length = 4;
        }
        break;
      case 'g':
        if (p[1] == 't' && p[2] == ';') {
          decoded = '>';
          length = 4;
        }
        break;
      case 'q':
        if (p[1] == 'u' && p[2] == 'o' && p[3] == 't' && p[4] == ';') {
          decoded = '"';
          length = 6;
        }
        break;
      case '#':
        if (characterReference(p + 1, leaf)) return;
        break;
      default:
        break;
    }
    if (length != 0) {
      _textBuffer += decoded;
      _s += length;
      return;
    }
    _textBuffer += '&';
    ++_s;
  }

  // After "&#": decimal digits or 'x' and hex digits, then ';'. A reference to zero (however
  // spelt: "&#0;", "&#x00;") or past U+10FFFF names no character a text can hold: the file is
  // refused, as one holding a raw zero byte is. Read on, the text would be cut there (two
  // keys made one) or hold a character the file does not name (a code wrapped at 32 bits).
  bool characterReference(const char* p, const Frame& leaf) {
    const bool hex = *p == 'x';
    if (hex) ++p;
    if (*p == ';') return false;
    constexpr unsigned kLast = 0x10FFFF;
    unsigned code = 0;  // kLast + 1 once past it: no wrap, however many digits follow
    for (;; ++p) {
      const char c = *p;
      unsigned digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
        digit = static_cast<unsigned>((c | ' ') - 'a' + 10);
      } else if (c == ';') {
        break;
      } else {
        return false;
      }
      if (code <= kLast) code = std::min(code * (hex ? 16u : 10u) + digit, kLast + 1);
    }
    _s = p + 1;
    if (code == 0 || code > kLast) {
      fail(std::string("a character reference ") + (code == 0 ? "to zero" : "past U+10FFFF") + " in <" +
           std::string(leaf.name, leaf.nameSize) + ">");
      return true;
    }
    appendUtf8(_textBuffer, code);
    return true;
  }

  // CDATA content: a CR LF pair or a lone CR becomes one line feed.
  void appendFolded(const char* begin, const char* end) {
    for (const char* p = begin;;) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
      if (cr == nullptr) {
        _textBuffer.append(p, static_cast<size_t>(end - p));
        return;
      }
      _textBuffer.append(p, static_cast<size_t>(cr - p));
      _textBuffer += '\n';
      p = cr + 1;
      if (p != end && *p == '\n') ++p;
    }
  }

  // [SECTION] values

  // The open element when it is a leaf whose text makes its value.
  Frame* textLeaf() {
    if (_frames.empty()) return nullptr;
    Frame& top = _frames.back();
    switch (top.kind) {
      case Kind::kKey:
      case Kind::kText:
      case Kind::kInteger:
      case Kind::kReal:
        return &top;
      default:
        return nullptr;
    }
  }

  bool fail(std::string message) {
    if (_fault.empty()) _fault = std::move(message);
    return false;
  }

  void open(const char* name, size_t size) {
    // Set up where it stays: no frame is built aside and copied in, for every element.
    Frame& frame = _frames.emplace_back();
    frame.name = name;
    frame.nameSize = size;
    if (_frames.size() == 1) {
      if (!_rootSeen) {
        _rootSeen = true;
        if (named(name, size, "plist")) {
          _plistRoot = true;
          frame.kind = Kind::kPlist;
        } else {
          root(frame);
        }
      }
      return;
    }
    Frame& parent = _frames[_frames.size() - 2];
    switch (parent.kind) {
      case Kind::kIgnored:
        break;
      case Kind::kPlist:
        // Counted even after a fault: a count other than one is the fault to tell.
        if (++_plistCount == 1 && _fault.empty()) root(frame);
        break;
      case Kind::kDict:
        if (!_fault.empty()) break;
        if (parent.keyRead) {
          value(frame, parent.depth + 1);
        } else if (named(name, size, "key")) {
          frame.kind = Kind::kKey;
          _textBuffer.clear();
        } else {
          fail("<" + std::string(name, size) + "> where a <key> was expected");
        }
        break;
      case Kind::kArray:
        if (_fault.empty()) value(frame, parent.depth + 1);
        break;
      default:
        // Inside a leaf: the element is checked as XML, its content is not read.
        parent.hasChild = true;
        break;
    }
  }

  void root(Frame& frame) {
    if (named(frame.name, frame.nameSize, "dict") || named(frame.name, frame.nameSize, "array")) {
      value(frame, 1);
    } else {
      fail("root <" + std::string(frame.name, frame.nameSize) + "> is neither <dict> nor <array>");
    }
  }

  void value(Frame& frame, int depth) {
    if (depth > PropertyList::kMaxDepth) {
      fail("nesting deeper than the limit");
      return;
    }
    frame.depth = depth;
    const char* name = frame.name;
    const size_t size = frame.nameSize;
    Kind kind = Kind::kIgnored;
    // The first letter leaves at most two names to compare.
    switch (size != 0 ? name[0] : '\0') {
      case 'd':
        if (named(name, size, "dict")) {
          kind = Kind::kDict;
        } else if (named(name, size, "date") || named(name, size, "data")) {
          kind = Kind::kText;
        }
        break;
      case 'a': kind = named(name, size, "array") ? Kind::kArray : kind; break;
      case 's': kind = named(name, size, "string") ? Kind::kText : kind; break;
      case 'i': kind = named(name, size, "integer") ? Kind::kInteger : kind; break;
      case 'r': kind = named(name, size, "real") ? Kind::kReal : kind; break;
      case 't': kind = named(name, size, "true") ? Kind::kTrue : kind; break;
      case 'f': kind = named(name, size, "false") ? Kind::kFalse : kind; break;
      default: break;
    }
    switch (kind) {
      case Kind::kIgnored:
        fail("unknown element <" + std::string(name, size) + ">");
        return;
      case Kind::kDict: {
        if (_blocks.size() <= static_cast<size_t>(depth)) _blocks.resize(static_cast<size_t>(depth) + 1);
        Block& block = _blocks[static_cast<size_t>(depth)];
        block.members.clear();
        block.members.reserve(block.hint);
        break;
      }
      case Kind::kArray: frame.first = _items.size(); break;
      default: _textBuffer.clear(); break;
    }
    frame.kind = kind;
  }

  void close() {
    // The fields it needs, not a copy of the whole frame (see open()).
    const Kind kind = _frames.back().kind;
    const bool keyRead = _frames.back().keyRead;
    const size_t firstItem = _frames.back().first;
    const auto depth = static_cast<size_t>(_frames.back().depth);
    _frames.pop_back();
    if (!_fault.empty()) return;
    switch (kind) {
      case Kind::kIgnored:
      case Kind::kPlist:
        return;
      case Kind::kKey:
        _blocks[static_cast<size_t>(_frames.back().depth)].members.emplace_back(std::move(_textBuffer), Value());
        _frames.back().keyRead = true;
        return;
      case Kind::kDict: {
        Block& block = _blocks[depth];
        if (keyRead) {
          fail("key \"" + block.members.back().first + "\" has no value");
          return;
        }
        block.hint = block.members.size();
        // Grown member by member (no sibling before it, or a larger one), a block may hold
        // much more room than members: a map keeps no more than an eighth spare.
        if (block.members.capacity() - block.members.size() > block.members.size() / 8 + 2) {
          block.members.shrink_to_fit();
        }
        // The block becomes the map's own; a repeated key keeps its last value.
        ValueMap map;
        map.moveInOrAssign(std::move(block.members));
        deliver(std::move(map));
        return;
      }
      case Kind::kArray: {
        const auto first = _items.begin() + static_cast<std::ptrdiff_t>(firstItem);
        ValueVector items(std::make_move_iterator(first), std::make_move_iterator(_items.end()));
        _items.erase(first, _items.end());
        deliver(std::move(items));
        return;
      }
      case Kind::kText: deliver(std::move(_textBuffer)); return;
      case Kind::kInteger: readInteger(); return;
      case Kind::kReal: readReal(); return;
      case Kind::kTrue: deliver(true); return;
      case Kind::kFalse: deliver(false); return;
    }
  }

  // A finished value goes straight where it belongs: the waiting key's member, the end of
  // the open array, or the result.
  template <typename T>
  void deliver(T&& value) {
    if (!_frames.empty()) {
      Frame& parent = _frames.back();
      if (parent.kind == Kind::kDict) {
        _blocks[static_cast<size_t>(parent.depth)].members.back().second = std::forward<T>(value);
        parent.keyRead = false;
        return;
      }
      if (parent.kind == Kind::kArray) {
        _items.emplace_back(std::forward<T>(value));
        return;
      }
    }
    _result = std::forward<T>(value);
  }

  // The text without the blanks around it, left ending at its terminator; the index of its
  // first character.
  size_t trimmedNumber() {
    size_t end = _textBuffer.size();
    while (end > 0 && is(_textBuffer[end - 1], kSpace)) --end;
    _textBuffer.resize(end);
    size_t begin = 0;
    while (begin < end && is(_textBuffer[begin], kSpace)) ++begin;
    return begin;
  }

  bool readInteger() {
    const size_t begin = trimmedNumber();
    if (begin == _textBuffer.size()) return fail("empty <integer>");
    const char* digits = _textBuffer.c_str() + begin;
    // Up to nine digits fit an int: no conversion call for the usual numbers.
    const size_t size = _textBuffer.size() - begin;
    const bool negative = digits[0] == '-';
    if (size - negative <= 9 && size > static_cast<size_t>(negative)) {
      int n = 0;
      size_t i = negative;
      while (i < size && digits[i] >= '0' && digits[i] <= '9') n = n * 10 + (digits[i++] - '0');
      if (i == size) {
        deliver(negative ? -n : n);
        return true;
      }
    }
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(digits, &end, 10);
    if (end == digits || *end != '\0') return fail("bad <integer> \"" + std::string(digits) + "\"");
    if (errno == ERANGE || n > INT_MAX || n < INT_MIN) {
      // Wider than our integers: keep the exact digits rather than a rounded number.
      deliver(std::string(digits));
      return true;
    }
    deliver(static_cast<int>(n));
    return true;
  }

  bool readReal() {
    const size_t begin = trimmedNumber();
    if (begin == _textBuffer.size()) return fail("empty <real>");
    const char* digits = _textBuffer.c_str() + begin;
    char* end = nullptr;
    const double d = std::strtod(digits, &end);
    if (end == digits || *end != '\0') return fail("bad <real> \"" + std::string(digits) + "\"");
    deliver(d);
    return true;
  }

  const char* const _text;
  const char* const _end;  // the text's terminator
  const char* _s;
  std::vector<Frame> _frames;
  // The members of the open dicts, a block for each nesting level (one dict at most is open
  // at a level). A closing dict's block becomes its map's own, and the next dict at that level
  // takes room for as many members as it had: siblings mostly have the same keys.
  struct Block {
    std::vector<ValueMap::value_type> members;
    size_t hint = 0;
  };
  std::vector<Block> _blocks;
  // The items of the open arrays, the innermost last.
  std::vector<Value> _items;
  // The text of the open leaf.
  std::string _textBuffer;
  Value _result;
  std::string _malformed;
  std::string _fault;  // the first fault in the values; the rest is then only checked as XML
  bool _rootSeen = false;
  bool _plistRoot = false;
  int _plistCount = 0;
};

}  // namespace

bool readPropertyList(const std::string& text, Value& out, std::string& error) {
  Reader reader(text);
  return reader.read(out, error);
}

}  // namespace engine
