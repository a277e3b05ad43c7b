#pragma once
// Textures by key. addImage(path) resolves the path through FileUtils and caches the
// texture under the full path; a picture that is missing or does not decode gives nullptr
// and a log line naming it. The cache holds one reference to each texture. Main thread.

#include <string>
#include <unordered_map>

namespace engine {

class Image;
class Texture2D;

class TextureCache {
 public:
  static TextureCache* getInstance();
  // Releases every cached texture and drops the singleton.
  static void destroyInstance();

  Texture2D* addImage(const std::string& path);
  // Makes a texture from an already decoded image, cached under key (returned as cached
  // when the key is taken); nullptr when the image is null or empty.
  Texture2D* addImage(Image* image, const std::string& key);
  // The key as given, or its resolved full path; nullptr when not cached.
  Texture2D* getTextureForKey(const std::string& key) const;
  void removeTextureForKey(const std::string& key);
  void removeTexture(Texture2D* texture);
  void removeAllTextures();
  size_t getTextureCount() const { return _textures.size(); }

 private:
  TextureCache() = default;
  ~TextureCache();

  std::unordered_map<std::string, Texture2D*> _textures;
};

}  // namespace engine
