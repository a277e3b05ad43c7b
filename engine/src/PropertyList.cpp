#include "engine/PropertyList.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace engine {
namespace {

// [SECTION] reading

struct Reader {
  std::string error;
  std::vector<ValueMap::value_type> members;

  bool fail(const std::string& message) {
    if (error.empty()) error = message;
    return false;
  }

  static std::string textOf(const pugi::xml_node& node) {
    std::string text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    }
    return text;
  }

  // The usual element holds at most one text: its characters as they stand, no copy. Null
  // when the text is spread over several children (then textOf joins them).
  static const char* directText(const pugi::xml_node& node) {
    const pugi::xml_node child = node.first_child();
    if (!child) return "";
    if (child.next_sibling()) return nullptr;
    const pugi::xml_node_type type = child.type();
    return type == pugi::node_pcdata || type == pugi::node_cdata ? child.value() : "";
  }

  static std::string wholeText(const pugi::xml_node& node) {
    const char* direct = directText(node);
    return direct != nullptr ? std::string(direct) : textOf(node);
  }

  static bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  // A number's text without the blanks around it, ended by a zero byte as the C conversions
  // want it: pointing into the element's own text where it ends there, else into `copy`.
  struct NumberText {
    const char* begin = "";
    const char* end = "";
    std::string copy;
    const char* digits() const { return *end == '\0' ? begin : copy.c_str(); }
    std::string text() const { return std::string(begin, end); }
  };

  static void numberText(const pugi::xml_node& node, std::string& joined, NumberText& number) {
    const char* text = directText(node);
    if (text == nullptr) {
      joined = textOf(node);
      text = joined.c_str();
    }
    const char* b = text;
    while (blank(*b)) ++b;
    const char* e = b + std::strlen(b);
    while (e > b && blank(e[-1])) --e;
    number.begin = b;
    number.end = e;
    if (*e != '\0') number.copy.assign(b, e);
  }

  bool readInteger(const pugi::xml_node& node, Value& out) {
    std::string joined;
    NumberText number;
    numberText(node, joined, number);
    if (number.begin == number.end) return fail("empty <integer>");
    const char* digits = number.digits();
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(digits, &end, 10);
    if (end == digits || *end != '\0') return fail("bad <integer> \"" + number.text() + "\"");
    if (errno == ERANGE || n > INT_MAX || n < INT_MIN) {
      // Wider than our integers: keep the exact digits rather than a rounded number.
      out = Value(number.text());
      return true;
    }
    out = Value(static_cast<int>(n));
    return true;
  }

  bool readReal(const pugi::xml_node& node, Value& out) {
    std::string joined;
    NumberText number;
    numberText(node, joined, number);
    if (number.begin == number.end) return fail("empty <real>");
    const char* digits = number.digits();
    char* end = nullptr;
    double d = std::strtod(digits, &end);
    if (end == digits || *end != '\0') return fail("bad <real> \"" + number.text() + "\"");
    out = Value(d);
    return true;
  }

  enum class Element { kDict, kArray, kText, kInteger, kReal, kTrue, kFalse, kUnknown };

  // The first letter leaves at most two names to compare.
  static Element elementOf(const char* name) {
    auto is = [name](const char* candidate) { return std::strcmp(name, candidate) == 0; };
    switch (name[0]) {
      case 'd':
        if (is("dict")) return Element::kDict;
        return is("date") || is("data") ? Element::kText : Element::kUnknown;
      case 'a': return is("array") ? Element::kArray : Element::kUnknown;
      case 's': return is("string") ? Element::kText : Element::kUnknown;
      case 'i': return is("integer") ? Element::kInteger : Element::kUnknown;
      case 'r': return is("real") ? Element::kReal : Element::kUnknown;
      case 't': return is("true") ? Element::kTrue : Element::kUnknown;
      case 'f': return is("false") ? Element::kFalse : Element::kUnknown;
      default: return Element::kUnknown;
    }
  }

  bool readValue(const pugi::xml_node& node, int depth, Value& out) {
    if (depth > PropertyList::kMaxDepth) return fail("nesting deeper than the limit");
    const char* name = node.name();
    switch (elementOf(name)) {
      case Element::kDict: return readDict(node, depth, out);
      case Element::kArray: return readArray(node, depth, out);
      case Element::kText: out = Value(wholeText(node)); return true;
      case Element::kInteger: return readInteger(node, out);
      case Element::kReal: return readReal(node, out);
      case Element::kTrue: out = Value(true); return true;
      case Element::kFalse: out = Value(false); return true;
      case Element::kUnknown: break;
    }
    return fail(std::string("unknown element <") + name + ">");
  }

  // A dict's members go on the shared member stack (nested dicts use it above them and take
  // theirs off again), then move into the map at once: no list of its own, no count first.
  bool readDict(const pugi::xml_node& node, int depth, Value& out) {
    const size_t first = members.size();
    pugi::xml_node child = node.first_child();
    for (;;) {
      while (child && child.type() != pugi::node_element) child = child.next_sibling();
      if (!child) break;
      if (std::strcmp(child.name(), "key") != 0) {
        return fail(std::string("<") + child.name() + "> where a <key> was expected");
      }
      std::string key = wholeText(child);
      pugi::xml_node valueNode = child.next_sibling();
      while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
      if (!valueNode) return fail("key \"" + key + "\" has no value");
      Value value;
      if (!readValue(valueNode, depth + 1, value)) return false;
      members.emplace_back(std::move(key), std::move(value));
      child = valueNode.next_sibling();
    }
    // A repeated key keeps its last value.
    ValueMap map;
    map.moveInOrAssign(members.data() + first, members.data() + members.size());
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(first), members.end());
    out = Value(std::move(map));
    return true;
  }

  bool readArray(const pugi::xml_node& node, int depth, Value& out) {
    ValueVector items;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      Value value;
      if (!readValue(child, depth + 1, value)) return false;
      items.push_back(std::move(value));
    }
    out = Value(std::move(items));
    return true;
  }
};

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

// The document is appended to one text, in the layout of a tab-indented XML writer: one
// element a line, an element holding only text on one line, an empty element as "<name />".
class Writer {
 public:
  // Appends after what `out` holds already.
  explicit Writer(std::string& out) : _out(out), _size(out.size()) {}

  void value(const Value& v, int depth) {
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
        empty(v.asBool() ? "true" : "false", depth);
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
        const size_t first = _entries.size();
        for (const auto& entry : v.asValueMap()) _entries.push_back(Entry{&entry.first, &entry.second});
        dict(first, depth);
        return;
      }
      case Value::Type::INT_KEY_MAP: {
        const ValueMapIntKey& map = v.asIntKeyMap();
        std::vector<std::string> keys;
        keys.reserve(map.size());
        for (const auto& entry : map) keys.push_back(std::to_string(entry.first));
        const size_t first = _entries.size();
        size_t i = 0;
        for (const auto& entry : map) _entries.push_back(Entry{&keys[i++], &entry.second});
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
    std::sort(_entries.begin() + static_cast<std::ptrdiff_t>(first), _entries.end(),
              [](const Entry& a, const Entry& b) { return *a.key < *b.key; });
    bool any = false;
    for (size_t i = first; i < last; ++i) {
      const Entry entry = _entries[i];  // a copy: nested dicts grow the stack
      if (entry.value->isNull()) continue;
      if (!any) open("dict", depth);
      any = true;
      element("key", entry.key->data(), entry.key->size(), depth + 1);
      value(*entry.value, depth + 1);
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

  // Tabs, then "<", a name and the given ending ("/" for a closing tag goes in front).
  void tag(int depth, const char* front, size_t frontSize, const char* name, const char* back, size_t backSize) {
    const size_t nameSize = std::strlen(name);
    char* p = room(static_cast<size_t>(depth) + frontSize + nameSize + backSize);
    std::memset(p, '\t', static_cast<size_t>(depth));
    p += depth;
    std::memcpy(p, front, frontSize);
    p += frontSize;
    std::memcpy(p, name, nameSize);
    p += nameSize;
    std::memcpy(p, back, backSize);
    _size += static_cast<size_t>(depth) + frontSize + nameSize + backSize;
  }

  void empty(const char* name, int depth) { tag(depth, "<", 1, name, " />\n", 4); }
  void open(const char* name, int depth) { tag(depth, "<", 1, name, ">\n", 2); }
  void close(const char* name, int depth) { tag(depth, "</", 2, name, ">\n", 2); }

  void element(const char* name, const char* text, size_t size, int depth) {
    tag(depth, "<", 1, name, ">", 1);
    escaped(text, size);
    tag(0, "</", 2, name, ">\n", 2);
  }

  // Text content ends at a zero byte (the XML form cannot carry one). A reader folds a
  // literal carriage return into a line feed; a character reference keeps it, as it keeps
  // the other control characters.
  void escaped(const char* text, size_t size) {
    const char* end = static_cast<const char*>(std::memchr(text, '\0', size));
    if (end == nullptr) end = text + size;
    // Every byte takes at most five ("&amp;", "&#13;").
    char* const begin = room(static_cast<size_t>(end - text) * 5);
    char* out = begin;
    for (const char* p = text; p != end; ++p) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if ((c >= 32 && c != '&' && c != '<' && c != '>') || c == '\t' || c == '\n') {
        *out++ = static_cast<char>(c);
        continue;
      }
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
  }

 public:
  // The text written so far, cut to its length.
  void finish() { _out.resize(_size); }

 private:
  std::string& _out;
  size_t _size = 0;
  std::vector<Entry> _entries;
};

}  // namespace

Value PropertyList::parse(const std::string& text, bool* ok, std::string* error) {
  Reader reader;
  Value result;
  pugi::xml_document doc;
  // Keep a text that is only blanks (such as <string> </string>); other blank runs between
  // elements are skipped by the reader.
  unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  bool good = false;
  if (!parsed) {
    reader.fail(std::string("not well-formed XML (") + parsed.description() + " at offset " +
                std::to_string(parsed.offset) + ")");
  } else {
    pugi::xml_node root = doc.document_element();
    if (!root) {
      reader.fail("no root element");
    } else {
      pugi::xml_node top = root;
      if (std::strcmp(root.name(), "plist") == 0) {
        top = pugi::xml_node();
        int count = 0;
        for (pugi::xml_node child : root.children()) {
          if (child.type() != pugi::node_element) continue;
          if (count++ == 0) top = child;
        }
        if (count != 1) reader.fail("<plist> must hold exactly one element, it holds " + std::to_string(count));
      }
      if (reader.error.empty()) {
        if (std::strcmp(top.name(), "dict") != 0 && std::strcmp(top.name(), "array") != 0) {
          reader.fail(std::string("root <") + top.name() + "> is neither <dict> nor <array>");
        } else {
          good = reader.readValue(top, 1, result);
        }
      }
    }
  }
  if (!good) result = Value();
  if (ok != nullptr) *ok = good;
  if (error != nullptr) *error = good ? std::string() : reader.error;
  return result;
}

std::string PropertyList::write(const Value& root) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  Writer writer(out);
  switch (root.getType()) {
    case Value::Type::MAP:
    case Value::Type::INT_KEY_MAP:
    case Value::Type::VECTOR:
      writer.value(root, 1);
      break;
    default:
      writer.value(Value(ValueMap()), 1);
      break;
  }
  writer.finish();
  out += "</plist>\n";
  return out;
}

}  // namespace engine
