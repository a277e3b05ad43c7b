// The engine's property-list reader against the tree walk it replaced: pugixml builds the
// document's tree (with the options the engine used) and the walk below reads the values from
// it. Every input must be accepted by both or refused by both, with the same value when
// accepted. A refusal's text must be the same where it comes from the values; where the XML
// itself is refused, only that it is refused as XML counts: the two readers word it their own
// way and point at different offsets (pugixml, for one, reports where it noticed the end).
// A key or text whose character reference names no character (zero, or past U+10FFFF) is
// refused by both.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "engine/PropertyList.h"
#include "engine/Value.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

struct TreeReader {
  std::string error;
  std::vector<ValueMap::value_type> members;
  const std::string* input = nullptr;  // the document as given, for the references as written

  bool fail(const std::string& message) {
    if (error.empty()) error = message;
    return false;
  }

  // pugixml decodes every character reference (a code wrapped at 32 bits, zero included) into
  // the text, so what a text's references named is read from the document itself: each text
  // child of the element, from where pugixml found it up to its end.
  bool referencesNameCharacters(const pugi::xml_node& node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_pcdata) continue;
      const std::ptrdiff_t at = child.offset_debug();
      if (at < 0) continue;
      const char* p = input->c_str() + at;
      for (; *p != '\0' && *p != '<'; ++p) {
        if (p[0] != '&' || p[1] != '#') continue;
        const char* q = p + 2;
        const bool hex = *q == 'x';
        if (hex) ++q;
        const char* digits = q;
        uint64_t code = 0;
        while (std::isdigit(static_cast<unsigned char>(*q)) || (hex && std::isxdigit(static_cast<unsigned char>(*q)))) {
          const int c = std::tolower(static_cast<unsigned char>(*q));
          code = std::min<uint64_t>(code * (hex ? 16 : 10) + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10),
                                    0x110000);
          ++q;
        }
        if (q == digits || *q != ';') continue;  // no reference: it stands as written
        if (code == 0 || code > 0x10FFFF) {
          return fail(std::string("a character reference ") + (code == 0 ? "to zero" : "past U+10FFFF") + " in <" +
                      node.name() + ">");
        }
      }
    }
    return true;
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
    if (!referencesNameCharacters(node)) return false;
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
    if (!referencesNameCharacters(node)) return false;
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
    if (depth > engine::PropertyList::kMaxDepth) return fail("nesting deeper than the limit");
    const char* name = node.name();
    switch (elementOf(name)) {
      case Element::kDict: return readDict(node, depth, out);
      case Element::kArray: return readArray(node, depth, out);
      case Element::kText:
        if (!referencesNameCharacters(node)) return false;
        out = Value(wholeText(node));
        return true;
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
      if (!referencesNameCharacters(child)) return false;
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

bool treeParse(const std::string& text, Value& result, std::string& error) {
  TreeReader reader;
  reader.input = &text;
  pugi::xml_document doc;
  const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!parsed) {
    error = std::string("not well-formed XML (") + parsed.description() + ")";
    return false;
  }
  const pugi::xml_node root = doc.document_element();
  if (!root) {
    error = "no root element";
    return false;
  }
  pugi::xml_node top = root;
  if (std::strcmp(root.name(), "plist") == 0) {
    top = pugi::xml_node();
    int count = 0;
    for (pugi::xml_node child : root.children()) {
      if (child.type() != pugi::node_element) continue;
      if (count++ == 0) top = child;
    }
    if (count != 1) {
      error = "<plist> must hold exactly one element, it holds " + std::to_string(count);
      return false;
    }
  }
  if (std::strcmp(top.name(), "dict") != 0 && std::strcmp(top.name(), "array") != 0) {
    error = std::string("root <") + top.name() + "> is neither <dict> nor <array>";
    return false;
  }
  if (!reader.readValue(top, 1, result)) {
    error = reader.error;
    return false;
  }
  return true;
}

bool malformed(const std::string& error) { return error.rfind("not well-formed XML (", 0) == 0; }

[[noreturn]] void disagree(const std::string& what, const std::string& ours, const std::string& theirs) {
  std::fprintf(stderr, "readers disagree on %s:\n  engine: %s\n  tree:   %s\n", what.c_str(), ours.c_str(),
               theirs.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  bool ok = false;
  std::string error;
  const Value ours = engine::PropertyList::parse(text, &ok, &error);
  Value theirs;
  std::string theirError;
  const bool theirOk = treeParse(text, theirs, theirError);
  if (ok != theirOk) disagree("accepting", ok ? "accepted" : error, theirOk ? "accepted" : theirError);
  if (ok) {
    // The written form tells every kind and value apart (a NaN equals itself there).
    bool written = false;
    std::string fault;
    const std::string a = engine::PropertyList::write(ours, &written, &fault);
    const std::string b = engine::PropertyList::write(theirs);
    if (a != b) disagree("the value", a, b);
    // Whatever was read can be stored again, and that file reads back the same.
    if (!written) disagree("writing back", fault, "-");
    bool again = false;
    const std::string c = engine::PropertyList::write(engine::PropertyList::parse(a, &again));
    if (!again || c != a) disagree("reading back", c, a);
  } else if (malformed(error) != malformed(theirError) || (!malformed(error) && error != theirError)) {
    disagree("the refusal", error, theirError);
  }
  return 0;
}
