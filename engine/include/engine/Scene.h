#pragma once
// A scene: the root of what the director shows. Its content size is the window (design)
// size at creation; it ignores its anchor point, so its origin sits at its position.

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
 public:
  static Scene* create();
  static Scene* createWithSize(const Size& size);

  bool init() override;
  virtual bool initWithSize(const Size& size);
  std::string getDescription() const override;

 public:
  Scene();

 protected:
};

}  // namespace engine
