/*
 * Hands out one shared texture per key: the resolved full path for files, the caller's own string
 * for in-memory images. The map owns one reference to each texture and returns plain pointers
 * without adding another, so a caller that needs a texture beyond its removal must retain it.
 * Lookup and removal by key try the key as given first, then as a file name to resolve.
 */
#include "engine/TextureCache.h"

#include "PictureFile.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {
namespace {

TextureCache* gInstance = nullptr;

}  // namespace

TextureCache* TextureCache::getInstance() {
  if (gInstance == nullptr) gInstance = new TextureCache();
  return gInstance;
}

void TextureCache::destroyInstance() {
  delete gInstance;
  gInstance = nullptr;
}

TextureCache::~TextureCache() { removeAllTextures(); }

Texture2D* TextureCache::addImage(const std::string& path) {
  if (path.empty()) {
    log("TextureCache: addImage with an empty name");
    return nullptr;
  }
  std::string full = FileUtils::getInstance()->fullPathForFilename(path);
  if (full.empty()) {
    log("TextureCache: picture \"%s\" not found", path.c_str());
    return nullptr;
  }
  // Searching by resolved path lets different names for the same file share one texture.
  auto it = _textures.find(full);
  if (it != _textures.end()) return it->second;

  // The texture keeps only the size, so the pixels are not kept either.
  int width = 0;
  int height = 0;
  if (!detail::pictureFileSize(full, &width, &height)) {
    log("TextureCache: picture \"%s\" cannot be loaded", path.c_str());
    return nullptr;
  }
  auto* texture = new Texture2D();
  if (!texture->initWithSize(width, height)) {
    // Gives up the creation reference, since the failed texture never enters the map.
    texture->release();
    return nullptr;
  }
  texture->setPath(full);
  _textures[full] = texture;  // the cache keeps the creation reference
  return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
  // A cached key wins: the image is then ignored, even a null one.
  auto it = _textures.find(key);
  if (it != _textures.end()) return it->second;
  if (image == nullptr) {
    log("TextureCache: addImage without an image for key \"%s\"", key.c_str());
    return nullptr;
  }
  auto* texture = new Texture2D();
  if (!texture->initWithImage(image)) {
    texture->release();
    return nullptr;
  }
  texture->setPath(key);
  _textures[key] = texture;
  return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  auto it = _textures.find(key);
  if (it != _textures.end()) return it->second;
  // The map was already searched for an absolute path as it stands, so resolving it is skipped.
  if (key.empty() || FileUtils::getInstance()->isAbsolutePath(key)) return nullptr;
  // Look the name up quietly: a miss here is an ordinary answer, not an error.
  if (!FileUtils::getInstance()->isFileExist(key)) return nullptr;
  it = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
  return it != _textures.end() ? it->second : nullptr;
}

void TextureCache::removeTextureForKey(const std::string& key) {
  auto it = _textures.find(key);
  if (it == _textures.end() && !key.empty() && !FileUtils::getInstance()->isAbsolutePath(key) &&
      FileUtils::getInstance()->isFileExist(key)) {
    it = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
  }
  if (it == _textures.end()) return;
  Texture2D* texture = it->second;
  // Erased before the release, so the map never holds a pointer to a destroyed texture.
  _textures.erase(it);
  texture->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
  for (auto it = _textures.begin(); it != _textures.end(); ++it) {
    // Each entry is made with its own new texture, so the first match is the only one. A null
    // argument matches nothing.
    if (it->second == texture) {
      _textures.erase(it);
      texture->release();
      return;
    }
  }
}

void TextureCache::removeAllTextures() {
  // The map is emptied before the releases start, so they run against an empty cache. The clear is
  // needed because a moved-from map has unspecified content.
  auto textures = std::move(_textures);
  _textures.clear();
  for (auto& entry : textures) entry.second->release();
}

}  // namespace engine
