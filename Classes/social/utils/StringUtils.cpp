#include "social/utils/StringUtils.h"

#include <cstdio>

namespace social {
namespace utils {

namespace {

template <typename Items>
std::string joinItems(const Items& items, const std::string& separator) {
  std::string out;
  bool first = true;
  for (const std::string& item : items) {
    if (!first) out += separator;
    out += item;
    first = false;
  }
  return out;
}

// "%.*f" of the largest double needs 309 integer digits; size the buffer from snprintf itself.
std::string fixedPoint(double value, int digits) {
  char small[64];
  int needed = std::snprintf(small, sizeof small, "%.*f", digits, value);
  if (needed < 0) return std::string();
  if (static_cast<size_t>(needed) < sizeof small) return std::string(small, static_cast<size_t>(needed));
  std::string big(static_cast<size_t>(needed) + 1, '\0');
  std::snprintf(&big[0], big.size(), "%.*f", digits, value);
  big.resize(static_cast<size_t>(needed));
  return big;
}

}  // namespace

std::vector<std::string> StringUtils::split(const std::string& text, const std::string& delimiter) {
  std::vector<std::string> pieces;
  if (delimiter.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  std::string::size_type position = 0;
  std::string::size_type found;
  while ((found = text.find(delimiter, position)) != std::string::npos) {
    pieces.push_back(text.substr(position, found - position));
    position = found + delimiter.size();
  }
  pieces.push_back(text.substr(position));
  return pieces;
}

std::string StringUtils::join(const std::vector<std::string>& items, const std::string& separator) {
  return joinItems(items, separator);
}

std::string StringUtils::join(const std::list<std::string>& items, const std::string& separator) {
  return joinItems(items, separator);
}

std::string StringUtils::toString(int value) { return std::to_string(value); }

std::string StringUtils::toString(long value) { return std::to_string(value); }

std::string StringUtils::toString(float value) { return fixedPoint(static_cast<double>(value), 7); }

std::string StringUtils::toString(double value) { return fixedPoint(value, 16); }

std::string StringUtils::toString(bool value) { return value ? "1" : "0"; }

}  // namespace utils
}  // namespace social
