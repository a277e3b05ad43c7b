#pragma once
// Splitting and joining texts, and the fixed text forms of numbers that the value setters
// store and the JSON writer sends. Static functions only; safe on any thread.

#include <list>
#include <string>
#include <vector>

namespace social {
namespace utils {

class StringUtils {
 public:
  // The pieces between the delimiters, empty pieces included: always one more piece than
  // there are delimiters ("a//b" gives a, "", b; "" gives one empty piece). An empty
  // delimiter gives the whole text as the only piece.
  static std::vector<std::string> split(const std::string& text, const std::string& delimiter);

  // The items with the separator between neighbours; no items give "".
  static std::string join(const std::vector<std::string>& items, const std::string& separator);
  static std::string join(const std::list<std::string>& items, const std::string& separator);

  // Decimal, "-" before negative numbers, no leading zeros.
  static std::string toString(int value);
  static std::string toString(long value);
  // Fixed point with exactly 7 digits after the point: 1.5 gives "1.5000000".
  static std::string toString(float value);
  // Fixed point with exactly 16 digits after the point: 2.0 gives "2.0000000000000000".
  static std::string toString(double value);
  // "1" for true, "0" for false.
  static std::string toString(bool value);
};

}  // namespace utils
}  // namespace social
