#pragma once
// Profile pictures of social network users: downloads them over HTTP from the picture host,
// keeps each as "facebook-images/<uid>.png" in the writable folder (the body as received,
// whatever format the host sent), announces each saved picture with a PhotoLoaderEvent, and
// turns a stored picture into a texture, falling back to "fb-default.png".
//
// A user id names a file and is part of the URL, and it comes from the network: only ids made
// of ASCII letters, digits, "_" and "-", 1 to kMaxUidLength of them, are accepted; any other is
// refused with a log line, so no answer can write outside "facebook-images/" (no "." or "/" can
// form a path) nor change the URL's path or query. A body larger than
// kMaxPictureBytes is refused and not written.
//
// The picture host (host name, optionally ":port") is a setting. The default is the loopback
// address, so nothing talks to the outside unless the host is set.
//
// A process-wide singleton, made on first use; main thread only (the transfer itself runs on
// the engine's HTTP client thread, its callback on the main thread).

#include <cstddef>
#include <set>
#include <string>

#include "engine/Event.h"
#include "engine/Ref.h"

namespace engine {
class HttpClient;
class HttpResponse;
class Texture2D;
}  // namespace engine

namespace social {
namespace facebook {

// "PhotoLoaderLoadedNotification": a picture was saved; the event is a PhotoLoaderEvent.
extern const std::string PhotoLoaderLoadedNotification;

// The loaded event: a named engine custom event that carries the user id. Its user-data
// pointer stays null; listeners cast the event and read getUid().
class PhotoLoaderEvent : public engine::EventCustom {
 public:
  PhotoLoaderEvent(const std::string& eventName, const std::string& uid);
  ~PhotoLoaderEvent() override;

  const std::string& getUid() const { return _uid; }

 private:
  std::string _uid;
};

class PhotoLoader : public engine::Ref {
 public:
  // Ids longer than this are refused (the social network's ids are far shorter).
  static constexpr std::size_t kMaxUidLength = 64;
  // A profile picture larger than this is refused (a 128 x 128 picture is a few kilobytes).
  static constexpr std::size_t kMaxPictureBytes = 2u << 20;
  static const char* const kDefaultPictureHost;
  static const char* const kDefaultPicture;
  static const char* const kFolder;

  static PhotoLoader* getInstance();
  // Drops the singleton (the engine's shutdown, tests). A download still in flight keeps the
  // old loader alive until its answer has been handled.
  static void destroyInstance();

  ~PhotoLoader() override;

  // Starts a download of uid's size x size picture unless one for uid is in flight. Refused
  // (logged) for an id that is not acceptable.
  void download(const std::string& uid, int size);
  // The HTTP client's completion (main thread).
  void httpCallback(engine::HttpClient* client, engine::HttpResponse* response);
  // The texture of uid's stored picture (autoreleased, decoded anew on every call), or the
  // cached texture of "fb-default.png" when there is no usable picture.
  engine::Texture2D* loadTexture(const std::string& uid);
  bool isPhotoExist(const std::string& uid);

  // The picture host, as "name" or "name:port"; refused (logged, the setting kept) when it is
  // empty or holds characters that do not belong in a host. A process-wide setting: it
  // outlives destroyInstance().
  static bool setPictureHost(const std::string& host);
  static std::string getPictureHost();

  // "http://" + host + "/" + uid + "/picture?width=" + size + "&height=" + size.
  static std::string pictureUrl(const std::string& uid, int size);
  // The writable-folder path of uid's picture file.
  static std::string photoPath(const std::string& uid);
  // Whether an id may name a picture file and a URL (see above).
  static bool isValidUid(const std::string& uid);

  bool isInFlight(const std::string& uid) const { return _inFlight.count(uid) != 0; }
  std::size_t inFlightCount() const { return _inFlight.size(); }

 private:
  PhotoLoader();

  std::set<std::string> _inFlight;

  static PhotoLoader* _instance;
};

}  // namespace facebook
}  // namespace social
