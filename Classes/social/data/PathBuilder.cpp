/*
 * Joins pieces into one growing string; append and setSeprator return the builder itself, so calls
 * can be chained.
 */
#include "social/data/PathBuilder.h"

namespace social {
namespace data {

PathBuilder* PathBuilder::create(const std::string& first) {
  PathBuilder* builder = new PathBuilder(first);
  builder->autorelease();
  return builder;
}

PathBuilder::PathBuilder(const std::string& first) : _path(first) {}

PathBuilder* PathBuilder::append(const std::string& piece) {
  _path += _separator;
  _path += piece;
  return this;
}

// Affects later appends only: "a/b", then separator "." and piece "c", gives "a/b.c".
PathBuilder* PathBuilder::setSeprator(const std::string& separator) {
  _separator = separator;
  return this;
}

}  // namespace data
}  // namespace social
