/*
 * Fetches user pictures into files and turns those files into textures. download marks the id as
 * in flight and sends a request tagged with it; httpCallback reads the tag back, clears the mark,
 * writes an acceptable body to photoPath and dispatches the loaded event. loadTexture and
 * isPhotoExist work from the file, so a picture stored by an earlier run serves as well.
 * pictureUrl and photoPath do not check the id themselves, so a caller must pass it through
 * isValidUid first.
 */
#include "social/facebook/PhotoLoader.h"

#include <string>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "social/utils/FileUtils.h"
#include "social/utils/StringUtils.h"

namespace social {
namespace facebook {

const std::string PhotoLoaderLoadedNotification = "PhotoLoaderLoadedNotification";

const char* const PhotoLoader::kDefaultPictureHost = "127.0.0.1";
const char* const PhotoLoader::kDefaultPicture = "fb-default.png";
const char* const PhotoLoader::kFolder = "facebook-images";

PhotoLoader* PhotoLoader::_instance = nullptr;

namespace {

std::string& pictureHost() {
  // Allocated once and not deleted, so the host stays readable while other static objects are
  // being destroyed.
  static std::string* host = new std::string(PhotoLoader::kDefaultPictureHost);
  return *host;
}

bool ensureFolder() {
  const std::string path = utils::FileUtils::getDocumentPath(PhotoLoader::kFolder);
  if (engine::FileUtils::getInstance()->isDirectoryExist(path)) return true;
  utils::FileUtils::createDirectory(PhotoLoader::kFolder);
  // Asks the file system again instead of relying on the create call, so the result tells whether
  // the folder is there now.
  return engine::FileUtils::getInstance()->isDirectoryExist(path);
}

}  // namespace

PhotoLoaderEvent::PhotoLoaderEvent(const std::string& eventName, const std::string& uid)
    : engine::EventCustom(eventName), _uid(uid) {}

PhotoLoaderEvent::~PhotoLoaderEvent() = default;

PhotoLoader* PhotoLoader::getInstance() {
  if (_instance == nullptr) _instance = new PhotoLoader();
  return _instance;
}

void PhotoLoader::destroyInstance() {
  if (_instance == nullptr) return;
  PhotoLoader* loader = _instance;
  // Cleared before the release, so the next getInstance makes a new loader. That one starts with
  // an empty in-flight set and does not know of downloads the old one still waits for.
  _instance = nullptr;
  loader->release();
}

PhotoLoader::PhotoLoader() { ensureFolder(); }

PhotoLoader::~PhotoLoader() = default;

bool PhotoLoader::isValidUid(const std::string& uid) {
  if (uid.empty() || uid.size() > kMaxUidLength) return false;
  for (char c : uid) {
    // The ranges are spelled out, so the result depends neither on the locale nor on the sign of
    // char. "user_12-a" passes; "../x" fails at its first character.
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool PhotoLoader::setPictureHost(const std::string& host) {
  bool ok = !host.empty() && host.size() <= 255;
  for (char c : host) {
    // Colon and brackets let a port or a bracketed IPv6 literal through. "/", "?", "#" and "@" are
    // refused because they would end the host part of the URL or change its meaning.
    const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                         c == '-' || c == ':' || c == '[' || c == ']';
    if (!allowed) ok = false;
  }
  if (!ok) {
    engine::log("PhotoLoader::setPictureHost - refused the host \"%s\"; keeping %s", engine::printable(host, PhotoLoader::kMaxUidLength).c_str(),
                pictureHost().c_str());
    return false;
  }
  pictureHost() = host;
  return true;
}

std::string PhotoLoader::getPictureHost() { return pictureHost(); }

std::string PhotoLoader::pictureUrl(const std::string& uid, int size) {
  // The picture is square, so one number serves twice: uid "42" with size 128 gives the path and
  // query "/42/picture?width=128&height=128".
  const std::string side = utils::StringUtils::toString(size);
  return "http://" + pictureHost() + "/" + uid + "/picture?width=" + side + "&height=" + side;
}

std::string PhotoLoader::photoPath(const std::string& uid) {
  return utils::FileUtils::getDocumentPath(std::string(kFolder) + "/" + uid + ".png");
}

void PhotoLoader::download(const std::string& uid, int size) {
  if (!isValidUid(uid)) {
    engine::log("PhotoLoader::download - refused the user id \"%s\": not a social network id", engine::printable(uid, PhotoLoader::kMaxUidLength).c_str());
    return;
  }
  // The mark is per id, not per size: a second call for the same id is dropped even when it asks
  // for another size.
  if (_inFlight.count(uid) != 0) return;
  _inFlight.insert(uid);

  engine::HttpRequest* request = new engine::HttpRequest();
  request->setUrl(pictureUrl(uid, size));
  request->setRequestType(engine::HttpRequest::Type::GET);
  // The request holds the loader until its answer has run, so a late answer never reaches a
  // loader that is gone.
  engine::RefPtr<PhotoLoader> self(this);
  request->setResponseCallback(
      [self](engine::HttpClient* client, engine::HttpResponse* response) { self->httpCallback(client, response); });
  // The tag is how httpCallback learns which user the answer belongs to.
  request->setTag(uid);
  engine::HttpClient::getInstance()->send(request);
  // Gives up the reference that new gave this function.
  request->release();
}

void PhotoLoader::httpCallback(engine::HttpClient*, engine::HttpResponse* response) {
  if (response == nullptr || response->getHttpRequest() == nullptr) return;
  const std::string uid = response->getHttpRequest()->getTag();
  // Cleared before any check of the answer, so a failed or refused download can be tried again.
  _inFlight.erase(uid);

  const char* error = response->getErrorBuffer();
  engine::log("%s, code = %ld, error = %s", "PhotoLoader::httpCallback", response->getResponseCode(),
              (error != nullptr && error[0] != '\0') ? error : "(null)");
  // Any other code, 404 for example, ends here: an earlier picture file stays as it is and no
  // event is sent.
  if (response->getResponseCode() != 200) return;
  // The tag is our own, but the file name must never come from anything unchecked.
  if (!isValidUid(uid)) {
    engine::log("PhotoLoader::httpCallback - refused the user id \"%s\"", engine::printable(uid, PhotoLoader::kMaxUidLength).c_str());
    return;
  }
  const std::vector<char>* body = response->getResponseData();
  // The limit itself is allowed: 2097152 bytes pass, one more is refused. It also keeps the size
  // within int for the cast below.
  if (body->size() > kMaxPictureBytes) {
    engine::log("PhotoLoader::httpCallback - refused a picture of %zu bytes for %s (the limit is %zu)", body->size(),
                uid.c_str(), kMaxPictureBytes);
    return;
  }
  // The folder may have gone (or the writable folder changed) since the loader was made.
  ensureFolder();
  utils::FileUtils::createFile(body->data(), static_cast<int>(body->size()), photoPath(uid));

  // The event lives on the stack, so a listener must copy the id and not keep the event pointer.
  PhotoLoaderEvent event(PhotoLoaderLoadedNotification, uid);
  engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

engine::Texture2D* PhotoLoader::loadTexture(const std::string& uid) {
  if (!isValidUid(uid)) {
    engine::log("PhotoLoader::loadTexture - refused the user id \"%s\"; using %s", engine::printable(uid, PhotoLoader::kMaxUidLength).c_str(),
                kDefaultPicture);
  } else {
    const std::string path = photoPath(uid);
    if (utils::FileUtils::isFileExist(path)) {
      engine::Image* image = new engine::Image();
      engine::Texture2D* texture = nullptr;
      if (image->initWithImageFile(path)) {
        texture = new engine::Texture2D();
        if (texture->initWithImage(image)) {
          texture->autorelease();
        } else {
          // A texture that failed to initialise was never autoreleased, so it is released here;
          // the null pointer then leads on to the default picture.
          texture->release();
          texture = nullptr;
        }
      }
      image->release();
      if (texture != nullptr) return texture;
    }
  }
  // Reached for a refused id, a missing file or a picture that could not be decoded. This texture
  // is shared through the cache, whereas a stored photo is read again on each call and so shows a
  // newer download.
  return engine::TextureCache::getInstance()->addImage(kDefaultPicture);
}

bool PhotoLoader::isPhotoExist(const std::string& uid) {
  // The id is checked first, so no path is built from a refused one.
  return isValidUid(uid) && utils::FileUtils::isFileExist(photoPath(uid));
}

}  // namespace facebook
}  // namespace social
