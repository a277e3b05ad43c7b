#pragma once
// Builds a key path piece by piece: PathBuilder::create("a")->append("b")->build() is "a/b".
// Autoreleased by create(); main thread.

#include <string>

#include "engine/Ref.h"

namespace social {
namespace data {

class PathBuilder : public engine::Ref {
 public:
  static PathBuilder* create(const std::string& first);
  explicit PathBuilder(const std::string& first);

  // Appends the separator and then the piece (also when the path is empty).
  PathBuilder* append(const std::string& piece);
  PathBuilder* setSeprator(const std::string& separator);
  std::string build() const { return _path; }

 private:
  std::string _path;
  std::string _separator = "/";
};

}  // namespace data
}  // namespace social
