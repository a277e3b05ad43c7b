#include "engine/PropertyList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "ByteWords.h"
#include "PropertyListReader.h"
#include "engine/Log.h"

namespace engine {
namespace {

// [SECTION] writing

std::string realText(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "+infinity" : "-infinity";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

std::string floatText(float f) {
  if (std::isnan(f) || std::isinf(f)) return realText(f);
  // Nine significant digits read back as the same float.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  return buf;
}

// The bytes a text holds as they stand in the written form: no markup, no control character
// but tab and line feed.
struct PlainBytes {
  bool at[256] = {};
  constexpr PlainBytes() {
    for (int c = 32; c < 256; ++c) at[c] = c != '&' && c != '<' && c != '>';
    at[static_cast<unsigned char>('\t')] = at[static_cast<unsigned char>('\n')] = true;
  }
};

constexpr PlainBytes kPlainText;

// Whether none of the eight bytes at p can be copied as it stands for certain: the high bit
// of a byte is set where it is '&', '<', '>' or a control character (a tab or a line feed
// too, which the byte-by-byte copy then lets through), and maybe of one after such a byte.
inline bool plainWord(const char* p) {
  using detail::bytesEqual;
  using detail::kOnes;
  const uint64_t word = detail::wordAt(p);
  const uint64_t control = (word - kOnes * 0x20) & ~word & detail::kHighs;
  return (control | bytesEqual(word, '&') | bytesEqual(word, '<') | bytesEqual(word, '>')) == 0;
}

// Enough for the indentation of most elements in one store (see Writer::tag).
constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
constexpr size_t kTabRun = sizeof kTabs - 1;

// The XML form has no way to carry a zero byte, not even as a character reference.
std::string zeroByteFault(const char* what, const std::string& text) {
  return std::string("a zero byte in the ") + what + " \"" + printable(text, 40) + "\"";
}

std::string depthFault() {
  return "nesting deeper than " + std::to_string(PropertyList::kMaxDepth) + " levels";
}

bool holdsZero(const std::string& text) { return text.find('\0') != std::string::npos; }

// The same walk as the writer's, writing nothing: the first value the document could not
// carry, or none.
bool check(const Value& v, int depth, std::string& fault) {
  if (depth > PropertyList::kMaxDepth) {
    fault = depthFault();
    return false;
  }
  switch (v.getType()) {
    case Value::Type::STRING:
      if (!holdsZero(v.asStringRef())) return true;
      fault = zeroByteFault("text", v.asStringRef());
      return false;
    case Value::Type::VECTOR:
      for (const Value& item : v.asValueVector()) {
        if (!check(item, depth + 1, fault)) return false;
      }
      return true;
    case Value::Type::MAP:
      for (const auto& entry : v.asValueMap()) {
        if (entry.second.isNull()) continue;  // left out of the document
        if (holdsZero(entry.first)) {
          fault = zeroByteFault("key", entry.first);
          return false;
        }
        if (!check(entry.second, depth + 1, fault)) return false;
      }
      return true;
    case Value::Type::INT_KEY_MAP:
      for (const auto& entry : v.asIntKeyMap()) {
        if (!entry.second.isNull() && !check(entry.second, depth + 1, fault)) return false;
      }
      return true;
    default:
      return true;
  }
}

// About the bytes the writer gives the value standing at `depth` (a character the writer
// escapes is counted as one), and the longest text or key in it. The writer takes room for
// that much at once: grown piece by piece instead, the text would be copied and cleared some
// twenty times over (most of the writer's time for a store of a few hundred friends).
struct Estimate {
  size_t bytes = 0;
  size_t longest = 0;
};

void estimate(const Value& v, size_t depth, Estimate& e) {
  if (depth > static_cast<size_t>(PropertyList::kMaxDepth)) return;  // refused by the writer
  switch (v.getType()) {
    case Value::Type::NONE: e.bytes += depth + 11; return;
    case Value::Type::INTEGER: e.bytes += depth + 31; return;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE: e.bytes += depth + 40; return;
    case Value::Type::BOOLEAN: e.bytes += depth + 10; return;
    case Value::Type::STRING: {
      const size_t size = v.asStringRef().size();
      e.bytes += depth + 18 + size;
      e.longest = std::max(e.longest, size);
      return;
    }
    case Value::Type::VECTOR:
      e.bytes += 2 * depth + 18;
      for (const Value& item : v.asValueVector()) estimate(item, depth + 1, e);
      return;
    case Value::Type::MAP:
      e.bytes += 2 * depth + 16;
      for (const auto& entry : v.asValueMap()) {
        e.bytes += depth + 13 + entry.first.size();
        e.longest = std::max(e.longest, entry.first.size());
        estimate(entry.second, depth + 1, e);
      }
      return;
    case Value::Type::INT_KEY_MAP:
      e.bytes += 2 * depth + 16;
      for (const auto& entry : v.asIntKeyMap()) {
        e.bytes += depth + 24;
        estimate(entry.second, depth + 1, e);
      }
      return;
  }
}

// The document is appended to one text, in the layout of a tab-indented XML writer: one
// element a line, an element holding only text on one line, an empty element as "<name />".
class Writer {
 public:
  // Appends after what `out` holds already.
  explicit Writer(std::string& out) : _out(out), _size(out.size()) {}

  void value(const Value& v, int depth) {
    if (!_fault.empty()) return;
    // A reader refuses deeper nesting: such a file would never read back.
    if (depth > PropertyList::kMaxDepth) {
      _fault = depthFault();
      return;
    }
    switch (v.getType()) {
      case Value::Type::NONE:
        empty("string", depth);
        return;
      case Value::Type::INTEGER: {
        char buf[16];
        const auto end = std::to_chars(buf, buf + sizeof buf, v.asInt()).ptr;
        element("integer", buf, static_cast<size_t>(end - buf), depth);
        return;
      }
      case Value::Type::FLOAT: {
        const std::string text = floatText(v.asFloat());
        element("real", text.data(), text.size(), depth);
        return;
      }
      case Value::Type::DOUBLE: {
        const std::string text = realText(v.asDouble());
        element("real", text.data(), text.size(), depth);
        return;
      }
      case Value::Type::BOOLEAN:
        if (v.asBool()) {
          empty("true", depth);
        } else {
          empty("false", depth);
        }
        return;
      case Value::Type::STRING: {
        const std::string& s = v.asStringRef();
        if (s.empty()) {
          empty("string", depth);
        } else {
          element("string", s.data(), s.size(), depth);
        }
        return;
      }
      case Value::Type::VECTOR: {
        const ValueVector& items = v.asValueVector();
        if (items.empty()) {
          empty("array", depth);
          return;
        }
        open("array", depth);
        for (const Value& item : items) value(item, depth + 1);
        close("array", depth);
        return;
      }
      case Value::Type::MAP: {
        const ValueMap& map = v.asValueMap();
        const size_t first = _entries.size();
        _entries.resize(first + map.size());
        Entry* at = _entries.data() + first;
        for (const auto& entry : map) *at++ = Entry{&entry.first, &entry.second};
        dict(first, depth);
        return;
      }
      case Value::Type::INT_KEY_MAP: {
        const ValueMapIntKey& map = v.asIntKeyMap();
        std::vector<std::string> keys;
        keys.reserve(map.size());
        for (const auto& entry : map) keys.push_back(std::to_string(entry.first));
        const size_t first = _entries.size();
        _entries.resize(first + map.size());
        Entry* at = _entries.data() + first;
        size_t i = 0;
        for (const auto& entry : map) *at++ = Entry{&keys[i++], &entry.second};
        dict(first, depth);
        return;
      }
    }
  }

 private:
  struct Entry {
    const std::string* key;
    const Value* value;
  };

  // Keys sorted, so that the output is deterministic; a null is left out (a missing key reads
  // back as null). The entries are those from `first` on the shared entry stack, so that a
  // dict asks for no list of its own; they are taken off again at the end.
  void dict(size_t first, int depth) {
    const size_t last = _entries.size();
    // A map read from a file holds its keys in this order already: no sort then.
    const auto byKey = [](const Entry& a, const Entry& b) { return *a.key < *b.key; };
    const auto begin = _entries.begin() + static_cast<std::ptrdiff_t>(first);
    if (!std::is_sorted(begin, _entries.end(), byKey)) std::sort(begin, _entries.end(), byKey);
    bool any = false;
    for (size_t i = first; i < last; ++i) {
      const Entry entry = _entries[i];  // a copy: nested dicts grow the stack
      if (entry.value->isNull()) continue;
      if (!any) open("dict", depth);
      any = true;
      element("key", entry.key->data(), entry.key->size(), depth + 1);
      value(*entry.value, depth + 1);
      if (!_fault.empty()) break;
    }
    _entries.resize(first);
    if (any) {
      close("dict", depth);
    } else {
      empty("dict", depth);
    }
  }

  // Room for at least n more bytes at the end of the text; the caller writes them and
  // advances. The text grows ahead (doubling), so most pieces are a plain copy.
  char* room(size_t n) {
    if (_size + n > _out.size()) _out.resize(std::max(_out.size() * 2, _size + n + 4096));
    return &_out[_size];
  }

  void put(const char* bytes, size_t n) {
    std::memcpy(room(n), bytes, n);
    _size += n;
  }

  // Tabs, then "<", a name and the given ending ("/" for a closing tag goes in front). The
  // helpers below take the names as literals, so that every size is known where they are used:
  // they run for every element of the document and stay inlined.
  [[gnu::always_inline]] void tag(int depth, const char* front, size_t frontSize, const char* name, size_t nameSize,
                                  const char* back, size_t backSize) {
    // Room for a whole run of tabs, written at once; what follows the indentation goes over
    // the tabs past it.
    char* p = room(static_cast<size_t>(depth) + kTabRun + frontSize + nameSize + backSize);
    if (static_cast<size_t>(depth) <= kTabRun) {
      std::memcpy(p, kTabs, kTabRun);
    } else {
      std::memset(p, '\t', static_cast<size_t>(depth));
    }
    p += depth;
    std::memcpy(p, front, frontSize);
    p += frontSize;
    std::memcpy(p, name, nameSize);
    p += nameSize;
    std::memcpy(p, back, backSize);
    _size += static_cast<size_t>(depth) + frontSize + nameSize + backSize;
  }

  template <size_t N>
  [[gnu::always_inline]] void empty(const char (&name)[N], int depth) {
    tag(depth, "<", 1, name, N - 1, " />\n", 4);
  }
  template <size_t N>
  [[gnu::always_inline]] void open(const char (&name)[N], int depth) {
    tag(depth, "<", 1, name, N - 1, ">\n", 2);
  }
  template <size_t N>
  [[gnu::always_inline]] void close(const char (&name)[N], int depth) {
    tag(depth, "</", 2, name, N - 1, ">\n", 2);
  }

  template <size_t N>
  [[gnu::always_inline]] void element(const char (&name)[N], const char* text, size_t size, int depth) {
    tag(depth, "<", 1, name, N - 1, ">", 1);
    if (!escaped(text, size)) {
      refuseZero(name[0] == 'k' ? "key" : "text", text, size);
      return;
    }
    tag(0, "</", 2, name, N - 1, ">\n", 2);
  }

  // Kept out of line: no text the stores let in gets here.
  [[gnu::noinline, gnu::cold]] void refuseZero(const char* what, const char* text, size_t size) {
    if (_fault.empty()) _fault = zeroByteFault(what, std::string(text, size));
  }

  // False at a zero byte, which the XML form cannot carry (a text cut there would read back
  // as another text, two keys as one). A reader folds a literal carriage return into a line
  // feed; a character reference keeps it, as it keeps the other control characters.
  [[gnu::always_inline]] bool escaped(const char* text, size_t size) {
    // Every byte takes at most five ("&amp;", "&#13;").
    char* const begin = room(size * 5);
    char* out = begin;
    const char* p = text;
    const char* const end = text + size;
    // Eight plain bytes at a time, as long as a whole word lies in the text.
    while (end - p >= 8 && plainWord(p)) {
      std::memcpy(out, p, 8);
      out += 8;
      p += 8;
    }
    for (; p != end; ++p) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (kPlainText.at[c]) {
        *out++ = static_cast<char>(c);
        continue;
      }
      if (c == '\0') return false;
      switch (c) {
        case '&': std::memcpy(out, "&amp;", 5); out += 5; break;
        case '<': std::memcpy(out, "&lt;", 4); out += 4; break;
        case '>': std::memcpy(out, "&gt;", 4); out += 4; break;
        default: {
          const char reference[] = {'&', '#', static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), ';'};
          std::memcpy(out, reference, sizeof reference);
          out += sizeof reference;
          break;
        }
      }
    }
    _size += static_cast<size_t>(out - begin);
    return true;
  }

 public:
  // Room for the whole document as estimated, with the headroom that a text's escaping asks
  // for before it is written (see escaped()).
  void reserveFor(const Estimate& e) { room(e.bytes + 4 * e.longest + 4096); }

  // The text written so far, cut to its length.
  void finish() { _out.resize(_size); }
  // Why the value cannot be written; empty when it can.
  const std::string& fault() const { return _fault; }

 private:
  std::string& _out;
  size_t _size = 0;
  std::vector<Entry> _entries;
  std::string _fault;
};

}  // namespace

Value PropertyList::parse(const std::string& text, bool* ok, std::string* error) {
  Value result;
  std::string fault;
  const bool good = readPropertyList(text, result, fault);
  if (ok != nullptr) *ok = good;
  if (error != nullptr) *error = std::move(fault);
  return result;
}

bool PropertyList::canHold(const Value& value, std::string* fault, int depth) {
  std::string why;
  if (check(value, depth, why)) return true;
  if (fault != nullptr) *fault = std::move(why);
  return false;
}

bool PropertyList::canHoldText(const std::string& text) { return !holdsZero(text); }

std::string PropertyList::write(const Value& root, bool* ok, std::string* error) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  Writer writer(out);
  switch (root.getType()) {
    case Value::Type::MAP:
    case Value::Type::INT_KEY_MAP:
    case Value::Type::VECTOR: {
      Estimate size;
      estimate(root, 1, size);
      writer.reserveFor(size);
      writer.value(root, 1);
      break;
    }
    default:
      writer.value(Value(ValueMap()), 1);
      break;
  }
  writer.finish();
  if (ok != nullptr) *ok = writer.fault().empty();
  if (!writer.fault().empty()) {
    if (error != nullptr) *error = writer.fault();
    return std::string();
  }
  out += "</plist>\n";
  return out;
}

}  // namespace engine
