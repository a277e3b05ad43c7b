/*
 * Holds one value of several kinds in a tagged union: _type says which member of _field is alive,
 * and each construction, copy, move and release must keep the two in step. Strings, vectors and
 * string-keyed maps live inside the union, built with placement new and destroyed by hand, while
 * an integer-keyed map sits behind an owning pointer. Assignment empties the old content before
 * moving the new one in. The getters convert between scalar kinds and fall back to zero, false or
 * an empty object when the kind does not fit.
 */
#include "engine/Value.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <utility>

namespace engine {

// Every map member holds one value: keep it small.
static_assert(sizeof(Value) <= 40, "a value grew past 40 bytes");

const Value Value::Null;

namespace {

// Function-local, so that a static value elsewhere may read them during start-up.
const ValueVector& emptyVector() {
  // Allocated and never deleted, so the reference stays valid even while other static objects are
  // being destroyed at exit.
  static const ValueVector* empty = new ValueVector;
  return *empty;
}
const ValueMap& emptyMap() {
  static const ValueMap* empty = new ValueMap;
  return *empty;
}
const ValueMapIntKey& emptyIntKeyMap() {
  static const ValueMapIntKey* empty = new ValueMapIntKey;
  return *empty;
}

// Converting an out-of-range double to int is undefined in C++, so the limits are checked first.
// 3.9 gives 3, -3.9 gives -3, 1e12 gives INT_MAX and NaN gives 0.
int clampToInt(double d) {
  if (std::isnan(d)) return 0;
  if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(d);
}

// Values beyond the float range become infinities of the same sign: 1e300 turns into +infinity.
float toFloat(double d) {
  if (std::isnan(d)) return NAN;
  if (d > FLT_MAX) return HUGE_VALF;
  if (d < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(d);
}

// Decimal integer: leading blanks and a sign allowed, stops at the first non-digit.
int parseInt(const std::string& s) {
  // For example, "  -42px" gives -42, and "px" gives 0 because no digit is found.
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  long long n = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    n = n * 10 + (s[i] - '0');
    // Allows one more than INT_MAX so that "-2147483648" comes out exactly. Stopping here also
    // keeps n far below the long long limit, however many digits follow.
    if (n > static_cast<long long>(INT_MAX) + 1) break;  // saturated; clamped below
  }
  if (negative) n = -n;
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

double parseDouble(const std::string& s) {
  // Reads the leading number and ignores what follows; text without a number gives 0. The decimal
  // point follows the current C locale.
  return std::strtod(s.c_str(), nullptr);
}

std::string fixed(double d, int digits) {
  char small[64];
  // snprintf returns the length the full text needs, even when it had to cut it. 1e300 with 16
  // digits needs 318 characters, so it takes the second pass below.
  int n = std::snprintf(small, sizeof small, "%.*f", digits, d);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  // The extra byte is for the terminating zero that snprintf writes; the resize then removes it.
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(&big[0], big.size(), "%.*f", digits, d);
  big.resize(static_cast<size_t>(n));
  return big;
}

void indent(int depth, std::string& out) { out.append(static_cast<size_t>(depth) * 2, ' '); }

// Appends v to out, recursing into containers. The caller has already indented the first line, so
// only inner lines and the closing bracket are indented here: a list of 1 and 2 at depth 0 gives
// "[", "  1", "  2", "]" on separate lines.
void describe(const Value& v, int depth, std::string& out) {
  switch (v.getType()) {
    case Value::Type::NONE:
      out += "null";
      return;
    case Value::Type::STRING:
      out += '"';
      out += v.asString();
      out += '"';
      return;
    case Value::Type::VECTOR: {
      out += "[\n";
      for (const Value& item : v.asValueVector()) {
        indent(depth + 1, out);
        describe(item, depth + 1, out);
        out += "\n";
      }
      indent(depth, out);
      out += "]";
      return;
    }
    case Value::Type::MAP: {
      // Sorted so that the text is the same on every run.
      std::map<std::string, const Value*> sorted;
      // Sorts pointers rather than copies of the values; they stay valid because v is not changed
      // meanwhile.
      for (const auto& entry : v.asValueMap()) sorted[entry.first] = &entry.second;
      out += "{\n";
      for (const auto& entry : sorted) {
        indent(depth + 1, out);
        out += entry.first + ": ";
        describe(*entry.second, depth + 1, out);
        out += "\n";
      }
      indent(depth, out);
      out += "}";
      return;
    }
    case Value::Type::INT_KEY_MAP: {
      // Integer keys sort by number, so 2 comes before 10.
      std::map<int, const Value*> sorted;
      for (const auto& entry : v.asIntKeyMap()) sorted[entry.first] = &entry.second;
      out += "{\n";
      for (const auto& entry : sorted) {
        indent(depth + 1, out);
        out += std::to_string(entry.first) + ": ";
        describe(*entry.second, depth + 1, out);
        out += "\n";
      }
      indent(depth, out);
      out += "}";
      return;
    }
    default:
      out += v.asString();
      return;
  }
}

}  // namespace

Value::Value() { _field.intVal = 0; }
Value::Value(int v) : _type(Type::INTEGER) { _field.intVal = v; }
Value::Value(float v) : _type(Type::FLOAT) { _field.floatVal = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _field.doubleVal = v; }
Value::Value(bool v) : _type(Type::BOOLEAN) { _field.boolVal = v; }
// Placement new is needed because no string is alive in the union yet; plain assignment would act
// on raw memory. A null pointer is stored as an empty string.
Value::Value(const char* v) : _type(Type::STRING) { new (&_field.strVal) std::string(v != nullptr ? v : ""); }
Value::Value(const std::string& v) : _type(Type::STRING) { new (&_field.strVal) std::string(v); }
Value::Value(std::string&& v) : _type(Type::STRING) { new (&_field.strVal) std::string(std::move(v)); }
Value::Value(const ValueVector& v) : _type(Type::VECTOR) { new (&_field.vectorVal) ValueVector(v); }
Value::Value(ValueVector&& v) : _type(Type::VECTOR) { new (&_field.vectorVal) ValueVector(std::move(v)); }
Value::Value(const ValueMap& v) : _type(Type::MAP) { new (&_field.mapVal) ValueMap(v); }
Value::Value(ValueMap&& v) : _type(Type::MAP) { new (&_field.mapVal) ValueMap(std::move(v)); }
Value::Value(const ValueMapIntKey& v) : _type(Type::INT_KEY_MAP) { _field.intKeyMapVal = new ValueMapIntKey(v); }
Value::Value(ValueMapIntKey&& v) : _type(Type::INT_KEY_MAP) {
  _field.intKeyMapVal = new ValueMapIntKey(std::move(v));
}

Value::Value(const Value& other) { copyFrom(other); }


// Destroys the active member but leaves _type as it was. The caller must then change the tag, as
// reset does, or be done with the object, since a second call would destroy the same member twice.
void Value::release() noexcept {
  switch (_type) {
    case Type::STRING: _field.strVal.~basic_string(); break;
    case Type::VECTOR: _field.vectorVal.~ValueVector(); break;
    case Type::MAP: _field.mapVal.~ValueMap(); break;
    case Type::INT_KEY_MAP: delete _field.intKeyMapVal; break;
    default: break;
  }
}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    // Copy first: other may live inside this value.
    Value copy(other);
    // The copy is the step that can throw, and it is complete before this value is touched, so a
    // failed allocation leaves the old content intact.
    reset();
    moveFrom(copy);
  }
  return *this;
}

// Works even when a list is assigned its own first element: the element is moved into taken before
// reset destroys the list that held it.
Value& Value::moveAssign(Value& other) noexcept {
  if (_type == Type::NONE) {
    // Nothing here to release, so other cannot live inside this value.
    if (this != &other) moveFrom(other);
  } else if (this != &other) {
    Value taken(std::move(other));  // other may live inside this value
    reset();
    moveFrom(taken);
  }
  return *this;
}

Value& Value::operator=(const char* v) { return *this = Value(v); }
// The temporary is built before the old content goes, so v may refer to this value's own string.
Value& Value::operator=(const std::string& v) { return *this = Value(v); }
Value& Value::operator=(const ValueVector& v) { return *this = Value(v); }
Value& Value::operator=(const ValueMap& v) { return *this = Value(v); }
Value& Value::operator=(const ValueMapIntKey& v) { return *this = Value(v); }
Value& Value::operator=(ValueMapIntKey&& v) { return *this = Value(std::move(v)); }

void Value::reset() {
  release();
  // With the tag back at NONE, a further release finds nothing to destroy.
  _type = Type::NONE;
  _field.intVal = 0;
}

void Value::clear() { reset(); }

// Both expect this value to hold nothing (NONE, or freshly constructed). A move hands an
// integer-keyed map over by its pointer.
void Value::copyFrom(const Value& other) {
  switch (other._type) {
    case Type::STRING: new (&_field.strVal) std::string(other._field.strVal); break;
    case Type::VECTOR: new (&_field.vectorVal) ValueVector(other._field.vectorVal); break;
    case Type::MAP: new (&_field.mapVal) ValueMap(other._field.mapVal); break;
    case Type::INT_KEY_MAP: _field.intKeyMapVal = new ValueMapIntKey(*other._field.intKeyMapVal); break;
    case Type::INTEGER: _field.intVal = other._field.intVal; break;
    case Type::FLOAT: _field.floatVal = other._field.floatVal; break;
    case Type::DOUBLE: _field.doubleVal = other._field.doubleVal; break;
    case Type::BOOLEAN: _field.boolVal = other._field.boolVal; break;
    case Type::NONE: break;
  }
  // Set last: if copying a container throws, the tag does not claim a member that was never built.
  _type = other._type;
}

void Value::moveFrom(Value& other) noexcept {
  switch (other._type) {
    case Type::STRING: new (&_field.strVal) std::string(std::move(other._field.strVal)); break;
    case Type::VECTOR: new (&_field.vectorVal) ValueVector(std::move(other._field.vectorVal)); break;
    case Type::MAP: new (&_field.mapVal) ValueMap(std::move(other._field.mapVal)); break;
    case Type::INT_KEY_MAP: _field.intKeyMapVal = other._field.intKeyMapVal; break;
    case Type::INTEGER: _field.intVal = other._field.intVal; break;
    case Type::FLOAT: _field.floatVal = other._field.floatVal; break;
    case Type::DOUBLE: _field.doubleVal = other._field.doubleVal; break;
    case Type::BOOLEAN: _field.boolVal = other._field.boolVal; break;
    case Type::NONE: break;
  }
  _type = other._type;
  // The two cases give other up differently, but both leave it as NONE. Here its pointer has been
  // taken over, so releasing it would delete the map that this value now owns.
  if (_type == Type::INT_KEY_MAP) {
    other._type = Type::NONE;  // the container now belongs to this value
    other._field.intVal = 0;
  } else {
    // A moved-from string, vector or map is still a live object, so its destructor must run.
    other.reset();
  }
}

bool Value::operator==(const Value& other) const {
  // Because of this shortcut a NaN value equals itself, though not a copy of itself.
  if (this == &other) return true;
  // Kinds are not converted for comparison: the integer 1 differs from the double 1.0 and from
  // true.
  if (_type != other._type) return false;
  switch (_type) {
    case Type::NONE: return true;
    case Type::INTEGER: return _field.intVal == other._field.intVal;
    case Type::FLOAT: return _field.floatVal == other._field.floatVal;
    case Type::DOUBLE: return _field.doubleVal == other._field.doubleVal;
    case Type::BOOLEAN: return _field.boolVal == other._field.boolVal;
    case Type::STRING: return _field.strVal == other._field.strVal;
    case Type::VECTOR: return _field.vectorVal == other._field.vectorVal;
    case Type::MAP: return _field.mapVal == other._field.mapVal;
    // Compares the maps' contents; comparing the pointers would make equal copies differ.
    case Type::INT_KEY_MAP: return *_field.intKeyMapVal == *other._field.intKeyMapVal;
  }
  return false;
}

int Value::asInt() const {
  switch (_type) {
    case Type::INTEGER: return _field.intVal;
    case Type::FLOAT: return clampToInt(_field.floatVal);
    case Type::DOUBLE: return clampToInt(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
    // Text is read as an integer here and as a floating-point number in asDouble, so "1e3" gives 1
    // here and 1000 there.
    case Type::STRING: return parseInt(_field.strVal);
    default: return 0;
  }
}

float Value::asFloat() const {
  switch (_type) {
    case Type::INTEGER: return static_cast<float>(_field.intVal);
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return toFloat(_field.doubleVal);
    case Type::BOOLEAN: return _field.boolVal ? 1.0f : 0.0f;
    // Parsed as a double and then narrowed, so text such as "1e300" gives infinity.
    case Type::STRING: return toFloat(parseDouble(_field.strVal));
    default: return 0.0f;
  }
}

double Value::asDouble() const {
  switch (_type) {
    case Type::INTEGER: return _field.intVal;
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return _field.doubleVal;
    case Type::BOOLEAN: return _field.boolVal ? 1.0 : 0.0;
    case Type::STRING: return parseDouble(_field.strVal);
    default: return 0.0;
  }
}

bool Value::asBool() const {
  switch (_type) {
    case Type::INTEGER: return _field.intVal != 0;
    // NaN compares unequal to zero, so it counts as true, here and for doubles.
    case Type::FLOAT: return _field.floatVal != 0.0f;
    case Type::DOUBLE: return _field.doubleVal != 0.0;
    case Type::BOOLEAN: return _field.boolVal;
    case Type::STRING: {
      const std::string& s = _field.strVal;
      // Just these three exact texts are false. "False", "0.0" and " 0" are all true.
      return !(s.empty() || s == "0" || s == "false");
    }
    default: return false;
  }
}

std::string Value::asString() const {
  switch (_type) {
    case Type::INTEGER: return std::to_string(_field.intVal);
    // Always a fixed number of decimals, never an exponent: 0.5f gives "0.5000000", and 1e-9f
    // loses its value and gives "0.0000000".
    case Type::FLOAT: return fixed(_field.floatVal, 7);
    case Type::DOUBLE: return fixed(_field.doubleVal, 16);
    case Type::BOOLEAN: return _field.boolVal ? "true" : "false";
    case Type::STRING: return _field.strVal;
    default: return std::string();
  }
}

// Avoids a copy but converts nothing: the integer 5 gives an empty string here and "5" from
// asString. A reference to a held string lasts only until the value changes.
const std::string& Value::asStringRef() const {
  if (_type == Type::STRING) return _field.strVal;
  static const std::string* empty = new std::string;
  return *empty;
}

const ValueVector& Value::asValueVector() const {
  return _type == Type::VECTOR ? _field.vectorVal : emptyVector();
}

ValueVector& Value::asValueVector() {
  if (_type == Type::VECTOR) return _field.vectorVal;
  // Asking for the wrong kind does not change this value: writes land in a per-thread scratch
  // vector and are wiped by the next mismatched call on that thread. Check getType before writing
  // through the reference.
  thread_local ValueVector scratch;
  scratch.clear();
  return scratch;
}

const ValueMap& Value::asValueMap() const { return _type == Type::MAP ? _field.mapVal : emptyMap(); }

ValueMap& Value::asValueMap() {
  if (_type == Type::MAP) return _field.mapVal;
  // The same rule as for vectors: entries added here never reach the value.
  thread_local ValueMap scratch;
  scratch.clear();
  return scratch;
}

const ValueMapIntKey& Value::asIntKeyMap() const {
  return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : emptyIntKeyMap();
}

ValueMapIntKey& Value::asIntKeyMap() {
  if (_type == Type::INT_KEY_MAP) return *_field.intKeyMapVal;
  // References from two mismatched calls on one thread name the same scratch map, so the second
  // call empties the first.
  thread_local ValueMapIntKey scratch;
  scratch.clear();
  return scratch;
}

std::string Value::getDescription() const {
  std::string out;
  // Starts at depth 0, so the outermost brackets stand at the left margin.
  describe(*this, 0, out);
  out += "\n";
  return out;
}

}  // namespace engine
