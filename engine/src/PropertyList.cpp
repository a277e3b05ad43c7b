#include "engine/PropertyList.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace engine {
namespace {

// [SECTION] reading

struct Reader {
  std::string error;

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

  static std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
  }

  bool readInteger(const pugi::xml_node& node, Value& out) {
    std::string text = trimmed(textOf(node));
    if (text.empty()) return fail("empty <integer>");
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0') return fail("bad <integer> \"" + text + "\"");
    if (errno == ERANGE || n > INT_MAX || n < INT_MIN) {
      // Wider than our integers: keep the exact digits rather than a rounded number.
      out = Value(text);
      return true;
    }
    out = Value(static_cast<int>(n));
    return true;
  }

  bool readReal(const pugi::xml_node& node, Value& out) {
    std::string text = trimmed(textOf(node));
    if (text.empty()) return fail("empty <real>");
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') return fail("bad <real> \"" + text + "\"");
    out = Value(d);
    return true;
  }

  bool readValue(const pugi::xml_node& node, int depth, Value& out) {
    if (depth > PropertyList::kMaxDepth) return fail("nesting deeper than the limit");
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) return readDict(node, depth, out);
    if (std::strcmp(name, "array") == 0) return readArray(node, depth, out);
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
        std::strcmp(name, "data") == 0) {
      out = Value(textOf(node));
      return true;
    }
    if (std::strcmp(name, "integer") == 0) return readInteger(node, out);
    if (std::strcmp(name, "real") == 0) return readReal(node, out);
    if (std::strcmp(name, "true") == 0) {
      out = Value(true);
      return true;
    }
    if (std::strcmp(name, "false") == 0) {
      out = Value(false);
      return true;
    }
    return fail(std::string("unknown element <") + name + ">");
  }

  bool readDict(const pugi::xml_node& node, int depth, Value& out) {
    ValueMap map;
    pugi::xml_node child = node.first_child();
    for (;;) {
      while (child && child.type() != pugi::node_element) child = child.next_sibling();
      if (!child) break;
      if (std::strcmp(child.name(), "key") != 0) {
        return fail(std::string("<") + child.name() + "> where a <key> was expected");
      }
      std::string key = textOf(child);
      pugi::xml_node valueNode = child.next_sibling();
      while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
      if (!valueNode) return fail("key \"" + key + "\" has no value");
      Value value;
      if (!readValue(valueNode, depth + 1, value)) return false;
      map[key] = std::move(value);
      child = valueNode.next_sibling();
    }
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

void writeValue(pugi::xml_node parent, const Value& v);

void writeDictEntries(pugi::xml_node dict, std::vector<std::pair<std::string, const Value*>> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : entries) {
    if (entry.second->isNull()) continue;  // a missing key reads back as null
    dict.append_child("key").text().set(entry.first.c_str());
    writeValue(dict, *entry.second);
  }
}

void writeValue(pugi::xml_node parent, const Value& v) {
  switch (v.getType()) {
    case Value::Type::NONE:
      parent.append_child("string");
      return;
    case Value::Type::INTEGER:
      parent.append_child("integer").text().set(std::to_string(v.asInt()).c_str());
      return;
    case Value::Type::FLOAT:
      parent.append_child("real").text().set(floatText(v.asFloat()).c_str());
      return;
    case Value::Type::DOUBLE:
      parent.append_child("real").text().set(realText(v.asDouble()).c_str());
      return;
    case Value::Type::BOOLEAN:
      parent.append_child(v.asBool() ? "true" : "false");
      return;
    case Value::Type::STRING: {
      pugi::xml_node node = parent.append_child("string");
      const std::string s = v.asString();
      if (!s.empty()) node.append_child(pugi::node_pcdata).set_value(s.c_str());
      return;
    }
    case Value::Type::VECTOR: {
      pugi::xml_node array = parent.append_child("array");
      for (const Value& item : v.asValueVector()) writeValue(array, item);
      return;
    }
    case Value::Type::MAP: {
      std::vector<std::pair<std::string, const Value*>> entries;
      for (const auto& entry : v.asValueMap()) entries.emplace_back(entry.first, &entry.second);
      writeDictEntries(parent.append_child("dict"), std::move(entries));
      return;
    }
    case Value::Type::INT_KEY_MAP: {
      std::vector<std::pair<std::string, const Value*>> entries;
      for (const auto& entry : v.asIntKeyMap()) entries.emplace_back(std::to_string(entry.first), &entry.second);
      writeDictEntries(parent.append_child("dict"), std::move(entries));
      return;
    }
  }
}

struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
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
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  doc.append_child(pugi::node_doctype)
      .set_value("plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"");
  pugi::xml_node plist = doc.append_child("plist");
  plist.append_attribute("version") = "1.0";
  switch (root.getType()) {
    case Value::Type::MAP:
    case Value::Type::INT_KEY_MAP:
    case Value::Type::VECTOR:
      writeValue(plist, root);
      break;
    default:
      plist.append_child("dict");
      break;
  }
  StringWriter writer;
  doc.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
  // A reader folds a literal carriage return into a line feed; a character reference keeps
  // it. The writer emits "\r" only from text content, so every one found is data.
  if (writer.out.find('\r') == std::string::npos) return writer.out;
  std::string escaped;
  escaped.reserve(writer.out.size() + 16);
  for (char c : writer.out) {
    if (c == '\r') {
      escaped += "&#13;";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace engine
