/*
 * Keeps a window's frame size and design size, and derives from them the x and y scale from design
 * units to frame pixels. Both size setters end in updateScale, so the stored scales follow at
 * once. Views created without a rect take the shared g_screen size, which is 768 by 1024 until
 * detail::setScreenSize replaces it.
 */
#include "engine/GLView.h"

#include <algorithm>

#include "CoreInternal.h"

namespace engine {

namespace {
Size g_screen(768.0f, 1024.0f);
GLContextAttrs g_attrs;
}  // namespace

namespace detail {
void setScreenSize(const Size& size) { g_screen = size; }
Size screenSize() { return g_screen; }
}  // namespace detail

GLView* GLView::create(const std::string& viewName) {
  return createWithRect(viewName, Rect(0, 0, g_screen.width, g_screen.height));
}

// Uses only the size of rect and drops its origin. The view is autoreleased, so a caller that
// keeps it must retain it.
GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
  auto* v = new GLView();
  v->_viewName = viewName;
  v->setFrameSize(rect.size.width * frameZoomFactor, rect.size.height * frameZoomFactor);
  v->autorelease();
  return v;
}

GLView* GLView::createWithFullScreen(const std::string& viewName) { return create(viewName); }

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_attrs = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return g_attrs; }

void GLView::setFrameSize(float width, float height) {
  _frameSize = Size(width, height);
  // Until a policy is chosen the design follows the frame, so the scale stays 1.
  if (_policy == ResolutionPolicy::UNKNOWN) _designSize = _frameSize;
  updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0 || height <= 0) return;
  _designSize = Size(width, height);
  _policy = policy;
  updateScale();
}

// With a 768 by 1024 frame and a 640 by 960 design, sx is 1.2 and sy about 1.067: SHOW_ALL takes
// 1.067 so the whole design fits, NO_BORDER takes 1.2 so the frame is covered.
void GLView::updateScale() {
  if (_designSize.width <= 0 || _designSize.height <= 0) {
    _scaleX = _scaleY = 1.0f;
    return;
  }
  float sx = _frameSize.width / _designSize.width;
  float sy = _frameSize.height / _designSize.height;
  switch (_policy) {
    case ResolutionPolicy::EXACT_FIT:
    case ResolutionPolicy::UNKNOWN:
      _scaleX = sx;
      _scaleY = sy;
      break;
    case ResolutionPolicy::SHOW_ALL:
      _scaleX = _scaleY = std::min(sx, sy);
      break;
    case ResolutionPolicy::NO_BORDER:
      _scaleX = _scaleY = std::max(sx, sy);
      break;
    case ResolutionPolicy::FIXED_HEIGHT:
      _scaleX = _scaleY = sy;
      // The design width gives way to fill the frame: 768 / 1.067 is 720.
      _designSize.width = _frameSize.width / sy;
      break;
    case ResolutionPolicy::FIXED_WIDTH:
      _scaleX = _scaleY = sx;
      _designSize.height = _frameSize.height / sx;
      break;
  }
}

}  // namespace engine
