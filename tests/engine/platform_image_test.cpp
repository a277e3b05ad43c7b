/*
 * Checks PNG decoding and the texture cache built on it. Most tests first write a small picture
 * through makePng, then load it back as an Image or through the cache and compare sizes, paths and
 * log lines. The cache is shared through getInstance, so textures outlive the call that loaded
 * them until they are removed or the engine restarts. The last test, compiled only when a resource
 * folder is defined, runs the same loading over the real assets.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Texture2D.h"
#include "platform_fixture.h"

using engine::Image;
using engine::Texture2D;
using engine::TextureCache;

namespace {

class PlatformImage : public PlatformTest {
 protected:
  // Writes a w x h PNG into the test folder and returns its bytes.
  std::vector<unsigned char> makePng(const std::string& name, int w, int h) {
    // The cast comes first so the whole product is computed as size_t; 70 x 92 gives 25760 bytes,
    // four per pixel.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 0x7f);
    Image image;
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning a vector cannot do.
    EXPECT_TRUE(image.initWithRawData(rgba.data(), rgba.size(), w, h));
    EXPECT_TRUE(image.saveToFile(name));
    return image.encodePng();
  }
  static TextureCache* cache() { return TextureCache::getInstance(); }
};

TEST_F(PlatformImage, DecodesAPngToRgba) {
  makePng("card.png", 70, 92);
  Image image;
  ASSERT_TRUE(image.initWithImageFile("card.png"));
  EXPECT_EQ(image.getWidth(), 70);
  EXPECT_EQ(image.getHeight(), 92);
  EXPECT_EQ(image.getDataLen(), 70u * 92u * 4u);
  EXPECT_EQ(image.getData()[0], 0x7f);
  EXPECT_EQ(image.getFilePath(), dir.file("card.png"));
}

TEST_F(PlatformImage, DataThatDoesNotDecodeFailsWithALogLine) {
  std::vector<unsigned char> png = makePng("good.png", 8, 8);
  std::vector<unsigned char> cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  std::vector<unsigned char> badCrc = png;
  // The PNG signature takes bytes 0-7, the chunk's length and type 8-15 and the width 16-19, so
  // this flips the first byte of the height and the chunk's checksum no longer matches.
  badCrc[20] ^= 0xff;  // inside the header chunk
  // In order: no bytes at all (data() may be null), another format's signature, the first half of
  // a PNG, the damaged header, and the signature alone.
  const std::vector<std::vector<unsigned char>> cases = {
      {}, {'G', 'I', 'F', '8', '9', 'a'}, cut, badCrc, std::vector<unsigned char>(png.begin(), png.begin() + 8)};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // Cleared for each case, or a line logged by an earlier one would satisfy the check below.
    engine::Log::clear();
    Image image;
    EXPECT_FALSE(image.initWithImageData(cases[i].data(), cases[i].size()));
    EXPECT_TRUE(logged("do not decode as PNG"));
    EXPECT_EQ(image.getWidth(), 0);
  }
  ASSERT_TRUE(dir.write("42.png", "<html>not a picture</html>"));
  Image image;
  EXPECT_FALSE(image.initWithImageFile(dir.file("42.png")));
  EXPECT_TRUE(logged("42.png does not decode as PNG"));
}

TEST_F(PlatformImage, CacheKeysByFullPathAndRefusesBadPictures) {
  makePng("chip.png", 50, 50);
  Texture2D* texture = cache()->addImage("chip.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getPixelsWide(), 50);
  EXPECT_EQ(texture->getContentSize().height, 50.0f);
  EXPECT_EQ(texture->getPath(), dir.file("chip.png"));
  EXPECT_EQ(cache()->addImage(dir.file("chip.png")), texture);  // same full path, same texture
  EXPECT_EQ(cache()->getTextureForKey("chip.png"), texture);
  EXPECT_EQ(cache()->getTextureCount(), 1u);

  EXPECT_EQ(cache()->addImage("missing.png"), nullptr);
  EXPECT_TRUE(logged("picture \"missing.png\" not found"));
  ASSERT_TRUE(dir.write("broken.png", "broken"));
  EXPECT_EQ(cache()->addImage("broken.png"), nullptr);
  EXPECT_TRUE(logged("picture \"broken.png\" cannot be loaded"));
  // Neither failed load left an entry behind.
  EXPECT_EQ(cache()->getTextureCount(), 1u);

  // The short name finds the entry stored under the full path. The test holds no reference, so
  // texture is not used after this.
  cache()->removeTextureForKey("chip.png");
  EXPECT_EQ(cache()->getTextureForKey("chip.png"), nullptr);
}

// A fresh texture cache (a new engine in the same process) reads the file again: whatever
// it held before, a changed picture gives its new size and one that no longer decodes is
// refused, each time.
TEST_F(PlatformImage, FreshCacheSeesWhatThePictureFileHoldsNow) {
  struct Case {
    int w, h;  // 0: the file holds bytes that are no picture
  };
  // Unchanged, resized, damaged twice in a row, repaired, then one row taller, so that even a
  // one-pixel change must show.
  const std::vector<Case> cases = {{50, 50}, {50, 50}, {30, 20}, {0, 0}, {0, 0}, {50, 50}, {50, 51}};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    restartInSameFolder();
    engine::Log::clear();
    if (cases[i].w > 0) {
      makePng("chip.png", cases[i].w, cases[i].h);
    } else {
      // The good file is written first, then overwritten with its damaged bytes.
      std::vector<unsigned char> png = makePng("chip.png", 50, 50);
      png[png.size() / 2] ^= 0xff;  // one damaged byte in the picture's data
      ASSERT_TRUE(dir.write("chip.png", std::string(png.begin(), png.end())));
    }
    Texture2D* texture = cache()->addImage("chip.png");
    if (cases[i].w == 0) {
      EXPECT_EQ(texture, nullptr);
      EXPECT_TRUE(logged("chip.png does not decode as PNG"));
      EXPECT_TRUE(logged("picture \"chip.png\" cannot be loaded"));
      continue;
    }
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), cases[i].w);
    EXPECT_EQ(texture->getPixelsHigh(), cases[i].h);
  }
}

TEST_F(PlatformImage, CacheTakesDecodedImagesUnderAKey) {
  makePng("avatar.png", 16, 32);
  auto* image = new Image();
  ASSERT_TRUE(image->initWithImageFile("avatar.png"));
  Texture2D* texture = cache()->addImage(image, "avatar-42");
  image->release();
  ASSERT_NE(texture, nullptr);
  // Without this reference the removal below could free the texture before its height is read.
  texture->retain();  // a sprite holding it
  EXPECT_EQ(cache()->getTextureForKey("avatar-42"), texture);
  // With a known key the stored texture is returned even though the image is null.
  EXPECT_EQ(cache()->addImage(nullptr, "avatar-42"), texture);
  cache()->removeTexture(texture);
  EXPECT_EQ(cache()->getTextureForKey("avatar-42"), nullptr);
  EXPECT_EQ(texture->getPixelsHigh(), 32);  // still alive for its holder
  texture->release();
}

#ifdef TESSAROO_RESOURCES_DIR
// Every picture and sound of the manifest, and both fonts, are in the build's resource folder.
TEST_F(PlatformImage, ResourceFolderHoldsEveryManifestAsset) {
  const std::string resources = TESSAROO_RESOURCES_DIR;
  files()->setSearchPaths({resources});
  // The list comes from the source folder while the assets are looked up in the build's, so a file
  // that was not copied is noticed.
  std::ifstream manifest(std::string(TESSAROO_SOURCE_RESOURCES) + "/assets.txt");
  ASSERT_TRUE(manifest);
  std::string line;
  int pictures = 0;
  while (std::getline(manifest, line)) {
    std::istringstream in(line);
    std::string name;
    int w = 0, h = 0;
    if (!(in >> name) || name[0] == '#') continue;
    SCOPED_TRACE(name);
    EXPECT_TRUE(files()->isFileExist(name));
    // A line such as "card.png 70 92" is a picture to load and measure; a name without two numbers
    // is only checked for existence.
    if (in >> w >> h) {
      Texture2D* texture = cache()->addImage(name);
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(texture->getPixelsWide(), w);
      EXPECT_EQ(texture->getPixelsHigh(), h);
      ++pictures;
    }
  }
  // Keeps an empty or unparsed manifest from passing with nothing checked.
  EXPECT_GT(pictures, 30);
  EXPECT_GT(files()->getFileSize("fonts/Marker Felt.ttf"), 1000);
  EXPECT_GT(files()->getFileSize("fonts/arial.ttf"), 1000);

  // Every card the board layout names has its picture.
  if (!files()->isFileExist("Bords_Cards.plist")) return;
  bool ok = false;
  engine::ValueMap board = files()->getValueMapFromFile("Bords_Cards.plist", &ok);
  ASSERT_TRUE(ok);
  for (const auto& entry : board["Card_Name"].asValueMap()) {
    SCOPED_TRACE(entry.second.asString());
    EXPECT_NE(cache()->addImage(entry.second.asString() + ".png"), nullptr);
  }
  EXPECT_NE(cache()->addImage("Card_Star.png"), nullptr);
}
#endif

}  // namespace
