#pragma once
// The (headless) window: a frame size in pixels and a design resolution. After
// setDesignResolutionSize(w, h, EXACT_FIT) the director's window size is the design size
// and each axis is stretched to the frame by its own ratio. Nothing is drawn.

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH, UNKNOWN };

struct GLContextAttrs {
  int redBits = 8;
  int greenBits = 8;
  int blueBits = 8;
  int alphaBits = 8;
  int depthBits = 24;
  int stencilBits = 8;
  int multisamplingCount = 0;
};

class GLView : public Ref {
 public:
  // A view whose frame is the screen size that Headless was started with.
  static GLView* create(const std::string& viewName);
  static GLView* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f);
  static GLView* createWithFullScreen(const std::string& viewName);

  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();

  const std::string& getViewName() const { return _viewName; }
  void setFrameSize(float width, float height);
  const Size& getFrameSize() const { return _frameSize; }
  // Without a design resolution the design size is the frame size.
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  const Size& getDesignResolutionSize() const { return _designSize; }
  ResolutionPolicy getResolutionPolicy() const { return _policy; }
  Size getVisibleSize() const { return _designSize; }
  Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
  // Frame pixels per design unit on each axis.
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }
  bool isOpenGLReady() const { return true; }
  void end() {}

 private:
  GLView() = default;
  void updateScale();

  std::string _viewName;
  Size _frameSize;
  Size _designSize;
  ResolutionPolicy _policy = ResolutionPolicy::UNKNOWN;
  float _scaleX = 1.0f;
  float _scaleY = 1.0f;
};

}  // namespace engine
