// [1] connections and authentication  [2] dispatch  [3] lobby and rooms  [4] chat and updates
// [5] users  [6] properties  [7] matchmaking  [8] turn-based games  [9] sessions  [10] control
#include "World.h"

#include <algorithm>
#include <cmath>

#include "Auth.h"

namespace cloudsvc {

namespace {
constexpr const char* kLobbyId = "1";
constexpr const char* kLobbyName = "lobby";
constexpr const char* kLobbyOwner = "service";

std::string joinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += n + ";";
  return out;
}
}  // namespace

std::vector<std::string> splitKeyList(const std::string& text) {
  std::vector<std::string> keys;
  std::string current;
  for (char c : text) {
    if (c == ';') {
      if (!current.empty()) keys.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) keys.push_back(current);
  return keys;
}

World::World(WorldConfig config, Log log)
    : config_(std::move(config)), log_(std::move(log)), random_(config_.seed) {
  if (!config_.utcNow) config_.utcNow = [] { return static_cast<int64_t>(std::time(nullptr)); };
}

// ---------------------------------------------------------------- [1] connections, auth

void World::connectionOpened(ConnId conn, double now) {
  Conn c;
  c.id = conn;
  c.openedAt = now;
  c.lastHeard = now;
  conns_[conn] = c;
}

void World::respond(ConnId conn, uint8_t type, uint8_t result, const std::string& payload) {
  Action a;
  a.kind = Action::SendTcp;
  a.conn = conn;
  a.bytes = buildResponse(type, result, payload);
  actions_.push_back(std::move(a));
}

void World::close(ConnId conn, bool abort) {
  Action a;
  a.kind = abort ? Action::Abort : Action::Close;
  a.conn = conn;
  actions_.push_back(std::move(a));
  conns_.erase(conn);
}

void World::refuseAuth(Conn& conn, uint8_t result, int reason, const std::string& why) {
  log_("conn " + std::to_string(conn.id) + ": authentication refused: " + why);
  std::string payload;
  if (result == Result::AuthError) payload = JsonOut().num("reasonCode", reason).text();
  ConnId id = conn.id;
  respond(id, Req::Auth, result, payload);
  close(id, false);
}

void World::handleAuth(Conn& conn, const RequestFrame& frame, double now) {
  if (conn.session != 0) {
    log_("conn " + std::to_string(conn.id) + ": second authentication on one connection refused");
    respond(conn.id, Req::Auth, Result::BadRequest);
    return;
  }
  JsonIn in;
  if (!in.parse(frame.payload)) return refuseAuth(conn, Result::BadRequest, 0, "payload is not a JSON object");
  auto apiKey = in.string("apiKey");
  auto version = in.string("version");
  auto timeStamp = in.string("timeStamp");
  auto user = in.string("user");
  auto signature = in.string("signature");
  auto keepalive = in.integer("keepalive");
  auto recovery = in.integer("recoverytime");
  if (!apiKey || !version || !timeStamp || !user || !signature || !keepalive || !recovery)
    return refuseAuth(conn, Result::BadRequest, 0, "a member is missing or of the wrong type");
  if (*keepalive < 0 || *recovery < 0 || *keepalive > 3600 || *recovery > 86400)
    return refuseAuth(conn, Result::BadRequest, 0, "keepalive or recoverytime out of range");
  if (!constantTimeEquals(*apiKey, config_.apiKey))
    return refuseAuth(conn, Result::AuthError, Reason::UnknownApiKey, "unknown API key");
  if (*version != kClientVersion)
    return refuseAuth(conn, Result::AuthError, Reason::BadVersion, "unsupported version");
  int64_t stamp = 0;
  if (!parseTimeStamp(*timeStamp, stamp))
    return refuseAuth(conn, Result::AuthError, Reason::BadTimeStamp, "malformed time stamp");
  if (config_.maxClockSkew &&
      std::fabs(static_cast<double>(stamp - config_.utcNow())) > *config_.maxClockSkew)
    return refuseAuth(conn, Result::AuthError, Reason::BadTimeStamp, "time stamp too far from now");
  std::string expected = expectedSignature(config_.secretKey, *apiKey, *timeStamp, *user, *version);
  if (!constantTimeEquals(*signature, expected))
    return refuseAuth(conn, Result::AuthError, Reason::BadSignature, "signature does not match");
  if (user->empty() || user->size() > kMaxUserName || user->find(';') != std::string::npos)
    return refuseAuth(conn, Result::AuthError, Reason::UserNameRefused, "user name not acceptable");

  double allowance = static_cast<double>(*recovery);
  if (config_.recoveryAllowance && allowance > 0) allowance = *config_.recoveryAllowance;
  double timeout = 0;
  if (config_.keepAlive == WorldConfig::KeepAlive::Client) timeout = static_cast<double>(*keepalive);
  if (config_.keepAlive == WorldConfig::KeepAlive::Fixed) timeout = config_.keepAliveSeconds;

  Session* s = nullptr;
  bool resumed = false;
  if (frame.sessionId == 0) {
    if (Session* old = sessionByName(*user)) {
      if (old->conn != 0)
        return refuseAuth(conn, Result::AuthError, Reason::UserNameRefused, "user name in use");
      // A fresh login replaces the user's own paused session.
      endSession(old->id, now, "replaced by a fresh login");
    }
    if (sessions_.size() >= kMaxSessions)
      return refuseAuth(conn, Result::AuthError, Reason::ServiceFull, "too many sessions");
    uint32_t id = 0;
    std::uniform_int_distribution<uint32_t> dist(1, 0x7fffffff);
    do id = dist(random_); while (sessions_.count(id) != 0);
    Session fresh;
    fresh.id = id;
    fresh.name = *user;
    s = &sessions_.emplace(id, fresh).first->second;
    names_[*user] = id;
  } else {
    auto it = sessions_.find(frame.sessionId);
    if (it == sessions_.end() || it->second.name != *user)
      return refuseAuth(conn, Result::AuthError, Reason::SessionExpired, "no such session to resume");
    s = &it->second;
    if (s->conn != 0) {
      // The old link is dead if the client resumes over a new one.
      log_("session " + std::to_string(s->id) + ": resumed over a new connection, old one closed");
      close(s->conn, true);
    } else {
      resumed = true;
    }
  }
  s->conn = conn.id;
  s->allowance = allowance;
  s->udp.reset();
  s->udpAcked = false;
  conn.session = s->id;
  conn.timeout = timeout;
  log_("conn " + std::to_string(conn.id) + ": session " + std::to_string(s->id) + " for user " +
       s->name + (frame.sessionId != 0 ? " resumed" : " opened"));
  respond(conn.id, Req::Auth, Result::Success,
          JsonOut().str("sessionid", std::to_string(s->id)).text());
  if (resumed) {
    std::string location = locationOf(*s);
    if (!location.empty()) {
      Bytes note = buildNotification(Upd::UserResumed, JsonOut()
                                                           .str("user", s->name)
                                                           .str("id", location)
                                                           .boolean("isLobby", s->room.empty())
                                                           .text());
      if (!s->room.empty()) notifyRoom(rooms_.at(s->room), note, s->name);
      else notifyLobby(note, s->name);
    }
  }
}

// ---------------------------------------------------------------- [2] dispatch

void World::frameReceived(ConnId connId, const RequestFrame& frame, double now) {
  auto it = conns_.find(connId);
  if (it == conns_.end()) return;
  Conn& conn = it->second;
  conn.lastHeard = now;
  std::string who = "conn " + std::to_string(connId);
  auto refuse = [&](uint8_t result, const std::string& why) {
    log_(who + ": request type " + std::to_string(frame.type) + " refused: " + why);
    respond(connId, frame.type, result);
  };
  if (frame.transport != kTransportTcp) return refuse(Result::BadRequest, "transport byte is not 0 over TCP");
  if (frame.payloadType != expectedPayloadType(frame.type, frame.payload.size()))
    return refuse(Result::BadRequest, "payload type " + std::to_string(frame.payloadType) + " does not fit");
  if (!isKnownRequestType(frame.type) || frame.type == Req::UdpInit || frame.type == Req::UdpAck)
    return refuse(Result::BadRequest, "unknown request type over TCP");
  if (frame.type == Req::Auth) return handleAuth(conn, frame, now);
  if (conn.session == 0) return refuse(Result::AuthError, "not authenticated");
  if (frame.sessionId != conn.session)
    return refuse(Result::AuthError, "session id " + std::to_string(frame.sessionId) + " is not this connection's");
  Ctx c{conn, sessions_.at(conn.session), frame, now};
  dispatch(c);
}

void World::dispatch(Ctx& c) {
  const RequestFrame& f = c.frame;
  auto refuse = [&](uint8_t result, const std::string& why) {
    log_("user " + c.s.name + ": request type " + std::to_string(f.type) + " refused: " + why);
    respond(c.conn.id, f.type, result);
  };
  switch (f.type) {
    case Req::Update:
      if (f.payload.size() > kMaxUpdateBytes) return refuse(Result::BadRequest, "update too long");
      return handleUpdate(c.s, f.payload, false);
    case Req::PrivateUpdate:
      return handlePrivateUpdate(c.s, f.payload, false, c.conn.id);
    case Req::GetAllRooms:
    case Req::GetOnlineUsers:
    case Req::StopGame:
      if (!f.payload.empty()) return refuse(Result::BadRequest, "payload must be empty");
      break;
    default:
      break;
  }
  JsonIn in;
  if (!f.payload.empty() && !in.parse(f.payload)) return refuse(Result::BadRequest, "payload is not a JSON object");
  switch (f.type) {
    case Req::KeepAlive: {
      bool ignore = ignoreKeepAlivesAll_ || ignoreKeepAlives_.count(c.s.name) != 0;
      if (!ignore) respond(c.conn.id, Req::KeepAlive, Result::Success);
      return;
    }
    case Req::SignOut: {
      respond(c.conn.id, Req::SignOut, Result::Success);
      ConnId conn = c.conn.id;
      endSession(c.s.id, c.now, "signed out");
      close(conn, false);
      return;
    }
    case Req::JoinLobby: case Req::LeaveLobby: case Req::SubscribeLobby: case Req::UnsubscribeLobby:
    case Req::GetLiveLobbyInfo:
      return handleLobby(c);
    case Req::CreateRoom:
      return handleCreateRoom(c, in);
    case Req::JoinRoom: case Req::SubscribeRoom: case Req::UnsubscribeRoom: case Req::LeaveRoom:
    case Req::DeleteRoom: case Req::GetLiveRoomInfo: case Req::SetCustomRoomData: case Req::GetAllRooms:
      return handleRoomRequest(c, in);
    case Req::Chat:
      return handleChat(c, in);
    case Req::PrivateChat:
      return handlePrivateChat(c, in);
    case Req::GetOnlineUsers: case Req::GetLiveUserInfo: case Req::SetCustomUserData:
      return handleUserInfo(c, in);
    case Req::UpdateRoomProperties: case Req::LockProperties: case Req::UnlockProperties:
      return handleProperties(c, in);
    case Req::JoinRoomWithProperties: case Req::GetRoomWithProperties: case Req::JoinRoomInUserRange:
    case Req::GetRoomsInUserRange:
      return handleMatch(c, in);
    case Req::StartGame: case Req::StopGame: case Req::Move: case Req::GetMoveHistory:
    case Req::SetNextTurn:
      return handleTurn(c, in);
    default:
      return refuse(Result::BadRequest, "unhandled request type");
  }
}

// ---------------------------------------------------------------- [3] lobby and rooms

void World::roomMembers(JsonOut& out, const Room& r) const {
  out.str("id", r.id).str("owner", r.owner).str("name", r.name).num("maxUsers", r.maxUsers);
}

std::string World::roomJson(const Room& r) const {
  JsonOut out;
  roomMembers(out, r);
  return out.text();
}

std::string World::liveRoomJson(const Room& r) const {
  JsonOut out;
  roomMembers(out, r);
  out.str("data", r.data).str("usernames", joinNames(r.users)).str("properties", printProperties(r.properties));
  return out.text();
}

std::string World::lobbyJson() const {
  return JsonOut()
      .str("id", kLobbyId)
      .str("owner", kLobbyOwner)
      .str("name", kLobbyName)
      .num("maxUsers", static_cast<int64_t>(kMaxSessions))
      .boolean("isPrimary", true)
      .text();
}

std::string World::locationOf(const Session& s) const {
  if (!s.room.empty()) return s.room;
  if (s.inLobby) return kLobbyId;
  return {};
}

void World::sendTo(const Session& s, const Bytes& frame) {
  if (s.conn == 0) return;  // paused: nothing is kept for later
  Action a;
  a.kind = Action::SendTcp;
  a.conn = s.conn;
  a.bytes = frame;
  actions_.push_back(std::move(a));
}

void World::sendToUdpOrTcp(const Session& s, const Bytes& frame, bool preferUdp) {
  if (s.conn == 0) return;
  if (preferUdp && s.udp && s.udpAcked) {
    Action a;
    a.kind = Action::SendUdp;
    a.endpoint = *s.udp;
    a.bytes = frame;
    actions_.push_back(std::move(a));
    return;
  }
  sendTo(s, frame);
}

void World::notifyAll(const std::set<std::string>& subscribers, const Bytes& frame, const std::string& except) {
  for (const auto& name : subscribers)
    if (name != except)
      if (const Session* s = sessionByName(name)) sendTo(*s, frame);
}

void World::notifyRoom(const Room& r, const Bytes& frame, const std::string& except) {
  notifyAll(r.subscribers, frame, except);
}

void World::notifyLobby(const Bytes& frame, const std::string& except) {
  notifyAll(lobbySubscribers_, frame, except);
}

World::Session* World::sessionByName(const std::string& name) {
  auto it = names_.find(name);
  return it == names_.end() ? nullptr : &sessions_.at(it->second);
}

const World::Session* World::sessionByName(const std::string& name) const {
  auto it = names_.find(name);
  return it == names_.end() ? nullptr : &sessions_.at(it->second);
}

World::Room* World::room(const std::string& id) {
  auto it = rooms_.find(id);
  return it == rooms_.end() ? nullptr : &it->second;
}

bool World::isMember(const Room& r, const std::string& user) const {
  return std::find(r.users.begin(), r.users.end(), user) != r.users.end();
}

void World::handleLobby(Ctx& c) {
  Session& s = c.s;
  uint8_t type = c.frame.type;
  JsonIn in;
  in.parse(c.frame.payload);
  auto primary = in.boolean("isPrimary");
  if (!primary) {
    log_("user " + s.name + ": lobby request without \"isPrimary\"");
    return respond(c.conn.id, type, Result::BadRequest);
  }
  if (!*primary) return respond(c.conn.id, type, Result::NotFound);  // only the primary lobby exists
  if (type == Req::GetLiveLobbyInfo) {
    std::vector<std::string> users(lobbyUsers_.begin(), lobbyUsers_.end());
    JsonOut out;
    out.str("id", kLobbyId).str("owner", kLobbyOwner).str("name", kLobbyName)
        .num("maxUsers", static_cast<int64_t>(kMaxSessions)).boolean("isPrimary", true)
        .str("data", "").str("usernames", joinNames(users));
    return respond(c.conn.id, type, Result::Success, out.text());
  }
  uint8_t result = Result::Success;
  if (type == Req::JoinLobby) {
    if (!s.room.empty()) result = Result::NotAllowed;
    else if (!s.inLobby) {
      s.inLobby = true;
      lobbyUsers_.insert(s.name);
      respond(c.conn.id, type, result, lobbyJson());
      JsonOut note;
      note.str("id", kLobbyId).str("owner", kLobbyOwner).str("name", kLobbyName)
          .num("maxUsers", static_cast<int64_t>(kMaxSessions)).boolean("isPrimary", true).str("user", s.name);
      notifyLobby(buildNotification(Upd::UserJoinedLobby, note.text()), s.name);
      return;
    }
  } else if (type == Req::LeaveLobby) {
    if (!s.inLobby) result = Result::NotAllowed;
    else {
      respond(c.conn.id, type, result, lobbyJson());
      leaveLobbyCore(s);
      return;
    }
  } else if (type == Req::SubscribeLobby) {
    s.lobbySubscribed = true;
    lobbySubscribers_.insert(s.name);
  } else if (type == Req::UnsubscribeLobby) {
    if (!s.lobbySubscribed) result = Result::NotAllowed;
    s.lobbySubscribed = false;
    lobbySubscribers_.erase(s.name);
  }
  respond(c.conn.id, type, result, lobbyJson());
}

void World::leaveLobbyCore(Session& s) {
  if (!s.inLobby) return;
  s.inLobby = false;
  lobbyUsers_.erase(s.name);
  JsonOut note;
  note.str("id", kLobbyId).str("owner", kLobbyOwner).str("name", kLobbyName)
      .num("maxUsers", static_cast<int64_t>(kMaxSessions)).boolean("isPrimary", true).str("user", s.name);
  notifyLobby(buildNotification(Upd::UserLeftLobby, note.text()), s.name);
}

void World::handleCreateRoom(Ctx& c, JsonIn& in) {
  auto name = in.string("name");
  auto owner = in.string("owner");
  auto maxUsers = in.integer("maxUsers");
  auto refuse = [&](uint8_t result, const std::string& why) {
    log_("user " + c.s.name + ": create room refused: " + why);
    respond(c.conn.id, Req::CreateRoom, result);
  };
  if (!name || !owner || !maxUsers) return refuse(Result::BadRequest, "name, owner or maxUsers missing");
  if (*maxUsers < 1 || *maxUsers > kMaxRoomCapacity) return refuse(Result::BadRequest, "capacity out of range");
  if (name->size() > kMaxRoomName || owner->size() > kMaxUserName) return refuse(Result::BadRequest, "name too long");
  StringMap properties;
  if (in.has("properties")) {
    auto text = in.string("properties");
    if (!text) return refuse(Result::BadRequest, "properties is not a text");
    if (text->size() > kMaxPropertiesText) return refuse(Result::SizeError, "properties text too long");
    auto parsed = parseProperties(*text);
    if (!parsed) return refuse(Result::BadRequest, "properties text is not an object of texts");
    if (parsed->size() > kMaxProperties) return refuse(Result::SizeError, "too many properties");
    properties = *parsed;
  }
  int turnTime = 0;
  if (in.has("turnTime")) {
    auto t = in.integer("turnTime");
    if (!t || *t < 0 || *t > 3600) return refuse(Result::BadRequest, "turnTime out of range");
    turnTime = static_cast<int>(*t);
  }
  if (in.has("inox") && !in.boolean("inox")) return refuse(Result::BadRequest, "inox is not true or false");
  if (rooms_.size() >= kMaxRooms) return refuse(Result::Full, "room limit reached");
  Room r;
  r.id = std::to_string(nextRoomId_++);
  r.name = *name;
  r.owner = *owner;
  r.maxUsers = static_cast<int>(*maxUsers);
  r.order = roomOrder_++;
  r.creator = c.s.id;
  r.properties = properties;
  r.turnTime = turnTime;
  Room& stored = rooms_.emplace(r.id, r).first->second;
  respond(c.conn.id, Req::CreateRoom, Result::Success, roomJson(stored));
  notifyLobby(buildNotification(Upd::RoomCreated, roomJson(stored)));
}

bool World::joinRoomCore(Session& s, Room& r, uint8_t type, ConnId answerTo) {
  if (s.room == r.id) {
    respond(answerTo, type, Result::Success, roomJson(r));
    return true;
  }
  if (!s.room.empty()) {
    log_("user " + s.name + ": join of room " + r.id + " refused: already in room " + s.room);
    respond(answerTo, type, Result::NotAllowed, roomJson(r));
    return false;
  }
  if (static_cast<int>(r.users.size()) >= r.maxUsers) {
    log_("user " + s.name + ": join of room " + r.id + " refused: full");
    respond(answerTo, type, Result::Full, roomJson(r));
    return false;
  }
  leaveLobbyCore(s);
  r.users.push_back(s.name);
  s.room = r.id;
  respond(answerTo, type, Result::Success, roomJson(r));
  JsonOut note;
  roomMembers(note, r);
  note.str("user", s.name);
  notifyRoom(r, buildNotification(Upd::UserJoinedRoom, note.text()), s.name);
  return true;
}

void World::leaveRoomCore(Session& s, Room& r, double now) {
  auto it = std::find(r.users.begin(), r.users.end(), s.name);
  if (it == r.users.end()) return;
  std::string next = nextInOrder(r, s.name);
  r.users.erase(it);
  s.room.clear();
  bool released = false;
  for (auto l = r.locks.begin(); l != r.locks.end();) {
    if (l->second == s.name) {
      l = r.locks.erase(l);
      released = true;
    } else {
      ++l;
    }
  }
  JsonOut note;
  roomMembers(note, r);
  note.str("user", s.name);
  notifyRoom(r, buildNotification(Upd::UserLeftRoom, note.text()), s.name);
  if (r.users.empty()) {
    destroyRoom(r.id);
    return;
  }
  if (released) notifyRoom(r, buildNotification(Upd::RoomPropertyChanged, propertyChangeJson(r, s.name)));
  if (r.gameRunning && r.turn == s.name) {
    r.turn = next == s.name ? r.users.front() : next;
    r.turnDeadline = now + r.turnTime;
    r.nextTurnPending = false;
    Bytes move = buildNotification(Upd::MoveCompleted, JsonOut()
                                                           .str("id", r.id)
                                                           .str("sender", s.name)
                                                           .str("nextTurn", r.turn)
                                                           .str("moveData", "")
                                                           .text());
    notifyRoom(r, move);
  }
}

void World::destroyRoom(const std::string& id) {
  auto it = rooms_.find(id);
  if (it == rooms_.end()) return;
  Room r = std::move(it->second);
  rooms_.erase(it);
  for (const auto& name : r.users)
    if (Session* s = sessionByName(name)) s->room.clear();
  Bytes note = buildNotification(Upd::RoomDestroyed, roomJson(r));
  std::set<std::string> told;
  for (const auto& name : r.subscribers) {
    if (Session* s = sessionByName(name)) {
      s->subscriptions.erase(id);
      sendTo(*s, note);
      told.insert(name);
    }
  }
  for (const auto& name : lobbySubscribers_)
    if (told.count(name) == 0)
      if (const Session* s = sessionByName(name)) sendTo(*s, note);
}

void World::handleRoomRequest(Ctx& c, JsonIn& in) {
  Session& s = c.s;
  uint8_t type = c.frame.type;
  ConnId to = c.conn.id;
  if (type == Req::GetAllRooms) {
    std::vector<const Room*> ordered;
    for (const auto& [id, r] : rooms_) ordered.push_back(&r);
    std::sort(ordered.begin(), ordered.end(), [](const Room* a, const Room* b) { return a->order < b->order; });
    std::vector<std::string> ids;
    for (const Room* r : ordered) ids.push_back(r->id);
    return respond(to, type, Result::Success, JsonOut().str("ids", joinNames(ids)).text());
  }
  auto id = in.string("id");
  if (!id) {
    log_("user " + s.name + ": request type " + std::to_string(type) + " without a text \"id\"");
    return respond(to, type, Result::BadRequest);
  }
  Room* r = room(*id);
  if (r == nullptr) {
    log_("user " + s.name + ": request type " + std::to_string(type) + " for unknown room " + *id);
    return respond(to, type, Result::NotFound, JsonOut().str("id", *id).text());
  }
  switch (type) {
    case Req::JoinRoom:
      joinRoomCore(s, *r, type, to);
      return;
    case Req::SubscribeRoom:
      if (r->subscribers.count(s.name) == 0 && s.subscriptions.size() >= kMaxSubscriptions)
        return respond(to, type, Result::Full, roomJson(*r));
      r->subscribers.insert(s.name);
      s.subscriptions.insert(r->id);
      return respond(to, type, Result::Success, roomJson(*r));
    case Req::UnsubscribeRoom:
      if (r->subscribers.erase(s.name) == 0) return respond(to, type, Result::NotAllowed, roomJson(*r));
      s.subscriptions.erase(r->id);
      return respond(to, type, Result::Success, roomJson(*r));
    case Req::LeaveRoom: {
      if (s.room != r->id) {
        log_("user " + s.name + ": leave of room " + r->id + " refused: not in it");
        return respond(to, type, Result::NotAllowed, roomJson(*r));
      }
      respond(to, type, Result::Success, roomJson(*r));
      leaveRoomCore(s, *r, c.now);
      return;
    }
    case Req::DeleteRoom: {
      bool onlyMe = r->users.empty() || (r->users.size() == 1 && r->users[0] == s.name);
      if (!onlyMe) {
        log_("user " + s.name + ": delete of room " + r->id + " refused: other users are in it");
        return respond(to, type, Result::NotAllowed, roomJson(*r));
      }
      respond(to, type, Result::Success, roomJson(*r));
      if (!r->users.empty()) s.room.clear();
      destroyRoom(r->id);
      return;
    }
    case Req::GetLiveRoomInfo:
      return respond(to, type, Result::Success, liveRoomJson(*r));
    case Req::SetCustomRoomData: {
      auto data = in.string("data");
      if (!data) return respond(to, type, Result::BadRequest, liveRoomJson(*r));
      if (s.room != r->id) {
        log_("user " + s.name + ": custom data of room " + r->id + " refused: not in it");
        return respond(to, type, Result::NotAllowed, liveRoomJson(*r));
      }
      if (data->size() > kMaxCustomData) return respond(to, type, Result::SizeError, liveRoomJson(*r));
      r->data = *data;
      return respond(to, type, Result::Success, liveRoomJson(*r));
    }
    default:
      return respond(to, type, Result::BadRequest);
  }
}

// ---------------------------------------------------------------- [4] chat and updates

void World::handleChat(Ctx& c, JsonIn& in) {
  Session& s = c.s;
  auto text = in.string("chat");
  if (!text) return respond(c.conn.id, Req::Chat, Result::BadRequest);
  if (text->size() > kMaxChatBytes) {
    log_("user " + s.name + ": chat refused: " + std::to_string(text->size()) + " bytes");
    return respond(c.conn.id, Req::Chat, Result::BadRequest);
  }
  if (s.room.empty() && !s.inLobby) {
    log_("user " + s.name + ": chat refused: in no room or lobby");
    return respond(c.conn.id, Req::Chat, Result::NotAllowed);
  }
  respond(c.conn.id, Req::Chat, Result::Success);
  std::string location = locationOf(s);
  Bytes note = buildNotification(Upd::Chat, JsonOut()
                                                .str("chat", *text)
                                                .str("sender", s.name)
                                                .num("locid", std::stoll(location))
                                                .boolean("isLocationLobby", s.room.empty())
                                                .text());
  if (!s.room.empty()) notifyRoom(rooms_.at(s.room), note);
  else notifyLobby(note);
}

void World::handlePrivateChat(Ctx& c, JsonIn& in) {
  auto to = in.string("to");
  auto text = in.string("chat");
  if (!to || !text) return respond(c.conn.id, Req::PrivateChat, Result::BadRequest);
  if (text->size() > kMaxChatBytes) return respond(c.conn.id, Req::PrivateChat, Result::BadRequest);
  const Session* target = sessionByName(*to);
  if (target == nullptr) return respond(c.conn.id, Req::PrivateChat, Result::NotFound);
  respond(c.conn.id, Req::PrivateChat, Result::Success);
  sendTo(*target, buildNotification(Upd::PrivateChat,
                                    JsonOut().str("sender", c.s.name).str("chat", *text).text()));
}

void World::handleUpdate(Session& s, const Bytes& data, bool viaUdp) {
  Room* r = s.room.empty() ? nullptr : room(s.room);
  if (r == nullptr) {
    log_("user " + s.name + ": update refused: in no room");
    if (!viaUdp) respond(s.conn, Req::Update, Result::NotAllowed);
    return;
  }
  if (!viaUdp) respond(s.conn, Req::Update, Result::Success);
  Bytes note = buildNotification(Upd::UpdatePeers, data, kPayloadRaw);
  for (const auto& name : r->subscribers)
    if (const Session* peer = sessionByName(name)) sendToUdpOrTcp(*peer, note, viaUdp);
}

void World::handlePrivateUpdate(Session& s, const Bytes& payload, bool viaUdp, ConnId answerTo) {
  auto refuse = [&](uint8_t result, const std::string& why) {
    log_("user " + s.name + ": private update refused: " + why);
    if (!viaUdp) respond(answerTo, Req::PrivateUpdate, result);
  };
  if (payload.empty()) return refuse(Result::BadRequest, "empty payload");
  size_t n = payload[0];
  if (n + 1 > payload.size()) return refuse(Result::BadRequest, "name length runs past the payload");
  std::string target(payload.begin() + 1, payload.begin() + 1 + static_cast<std::ptrdiff_t>(n));
  size_t dataSize = payload.size() - n - 1;
  if (dataSize > kMaxUpdateBytes) return refuse(Result::BadRequest, "update too long");
  const Session* peer = sessionByName(target);
  if (peer == nullptr) return refuse(Result::NotFound, "no user " + target);
  if (!viaUdp) respond(answerTo, Req::PrivateUpdate, Result::Success);
  Bytes out(1 + s.name.size() + dataSize);
  out[0] = static_cast<uint8_t>(s.name.size());
  std::copy(s.name.begin(), s.name.end(), out.begin() + 1);
  std::copy(payload.begin() + 1 + static_cast<std::ptrdiff_t>(n), payload.end(),
            out.begin() + 1 + static_cast<std::ptrdiff_t>(s.name.size()));
  sendToUdpOrTcp(*peer, buildNotification(Upd::PrivateUpdate, out, kPayloadRaw), viaUdp);
}

void World::datagramReceived(const UdpEndpoint& from, const uint8_t* data, size_t size, double now) {
  RequestFrame f;
  std::string error = parseDatagram(data, size, f);
  auto ignore = [&](const std::string& why) {
    log_("udp " + std::to_string(from.port) + ": datagram ignored: " + why);
  };
  if (!error.empty()) return ignore(error);
  if (f.transport != kTransportUdp) return ignore("transport byte is not 2 over UDP");
  if (f.payloadType != expectedPayloadType(f.type, f.payload.size())) return ignore("payload type does not fit");
  auto it = sessions_.find(f.sessionId);
  if (f.sessionId == 0 || it == sessions_.end() || it->second.conn == 0)
    return ignore("session " + std::to_string(f.sessionId) + " is not connected");
  Session& s = it->second;
  auto conn = conns_.find(s.conn);
  if (conn != conns_.end()) conn->second.lastHeard = now;
  switch (f.type) {
    case Req::UdpInit: {
      if (!f.payload.empty()) return ignore("initialisation with a payload");
      s.udp = from;
      s.udpAcked = false;
      Action a;
      a.kind = Action::SendUdp;
      a.endpoint = from;
      a.bytes = buildResponse(Req::UdpInit, Result::Success, "");
      actions_.push_back(std::move(a));
      return;
    }
    case Req::UdpAck:
      if (!s.udp || *s.udp != from) return ignore("acknowledgement from an unknown address");
      s.udpAcked = true;
      return;
    case Req::Update:
      if (!s.udp || *s.udp != from) return ignore("update from an address that did not initialise");
      if (f.payload.size() > kMaxUpdateBytes) return ignore("update too long");
      return handleUpdate(s, f.payload, true);
    case Req::PrivateUpdate:
      if (!s.udp || *s.udp != from) return ignore("update from an address that did not initialise");
      return handlePrivateUpdate(s, f.payload, true, 0);
    default:
      return ignore("request type " + std::to_string(f.type) + " is not taken over UDP");
  }
}

// ---------------------------------------------------------------- [5] users

std::string World::userJson(const Session& s) const {
  return JsonOut().str("name", s.name).str("locationId", locationOf(s)).str("custom", s.custom).text();
}

void World::handleUserInfo(Ctx& c, JsonIn& in) {
  uint8_t type = c.frame.type;
  ConnId to = c.conn.id;
  if (type == Req::GetOnlineUsers) {
    std::vector<std::string> names;
    for (const auto& [name, id] : names_) names.push_back(name);
    return respond(to, type, Result::Success, JsonOut().str("names", joinNames(names)).text());
  }
  auto name = in.string("name");
  if (!name) return respond(to, type, Result::BadRequest);
  Session* target = sessionByName(*name);
  if (target == nullptr) return respond(to, type, Result::NotFound, JsonOut().str("name", *name).text());
  if (type == Req::GetLiveUserInfo) return respond(to, type, Result::Success, userJson(*target));
  auto data = in.string("data");
  if (!data) return respond(to, type, Result::BadRequest, userJson(*target));
  if (target != &c.s) {
    log_("user " + c.s.name + ": custom data of user " + *name + " refused: not their own");
    return respond(to, type, Result::NotAllowed, userJson(*target));
  }
  if (data->size() > kMaxCustomData) return respond(to, type, Result::SizeError, userJson(*target));
  target->custom = *data;
  respond(to, type, Result::Success, userJson(*target));
}

// ---------------------------------------------------------------- [6] properties

std::string World::propertyChangeJson(const Room& r, const std::string& sender) const {
  JsonOut out;
  roomMembers(out, r);
  out.str("sender", sender).str("properties", printProperties(r.properties)).str("lockProperties", printProperties(r.locks));
  return out.text();
}

void World::handleProperties(Ctx& c, JsonIn& in) {
  Session& s = c.s;
  uint8_t type = c.frame.type;
  ConnId to = c.conn.id;
  auto refuse = [&](uint8_t result, const std::string& why, const Room* r) {
    log_("user " + s.name + ": property request type " + std::to_string(type) + " refused: " + why);
    respond(to, type, result, type == Req::UpdateRoomProperties && r != nullptr ? liveRoomJson(*r) : std::string());
  };
  Room* r = nullptr;
  if (type == Req::UpdateRoomProperties) {
    auto id = in.string("id");
    if (!id) return refuse(Result::BadRequest, "no text \"id\"", nullptr);
    r = room(*id);
    if (r == nullptr) return refuse(Result::NotFound, "unknown room " + *id, nullptr);
    if (s.room != *id) return refuse(Result::NotAllowed, "not in room " + *id, r);
  } else {
    r = s.room.empty() ? nullptr : room(s.room);
    if (r == nullptr) return refuse(Result::NotAllowed, "in no room", nullptr);
  }
  auto lockedByOther = [&](const std::string& key) {
    auto l = r->locks.find(key);
    return l != r->locks.end() && l->second != s.name;
  };
  StringMap properties = r->properties;
  StringMap locks = r->locks;
  if (type == Req::UnlockProperties) {
    auto text = in.string("unlockProperties");
    if (!text) return refuse(Result::BadRequest, "no text \"unlockProperties\"", r);
    auto keys = splitKeyList(*text);
    for (const auto& key : keys) {
      auto l = locks.find(key);
      if (l == locks.end() || l->second != s.name) return refuse(Result::NotAllowed, "key " + key + " is not locked by this user", r);
    }
    for (const auto& key : keys) locks.erase(key);
    r->locks = locks;
    respond(to, type, Result::Success);
    if (!keys.empty()) notifyRoom(*r, buildNotification(Upd::RoomPropertyChanged, propertyChangeJson(*r, s.name)));
    return;
  }
  const char* mapMember = type == Req::LockProperties ? "lockProperties" : "addOrUpdate";
  auto text = in.string(mapMember);
  if (!text) return refuse(Result::BadRequest, std::string("no text \"") + mapMember + "\"", r);
  auto changes = parseProperties(*text);
  if (!changes) return refuse(Result::BadRequest, "property text is not an object of texts", r);
  std::vector<std::string> removals;
  if (type == Req::UpdateRoomProperties) {
    auto remove = in.string("remove");
    if (!remove) return refuse(Result::BadRequest, "no text \"remove\"", r);
    removals = splitKeyList(*remove);
  }
  for (const auto& [key, value] : *changes)
    if (lockedByOther(key)) return refuse(Result::NotAllowed, "key " + key + " is locked by another user", r);
  for (const auto& key : removals)
    if (lockedByOther(key)) return refuse(Result::NotAllowed, "key " + key + " is locked by another user", r);
  for (const auto& [key, value] : *changes) {
    properties[key] = value;
    if (type == Req::LockProperties) locks[key] = s.name;
  }
  for (const auto& key : removals) {
    properties.erase(key);
    locks.erase(key);
  }
  if (properties.size() > kMaxProperties || printProperties(properties).size() > kMaxPropertiesText)
    return refuse(Result::SizeError, "properties would grow over the limit", r);
  r->properties = properties;
  r->locks = locks;
  respond(to, type, Result::Success, type == Req::UpdateRoomProperties ? liveRoomJson(*r) : std::string());
  notifyRoom(*r, buildNotification(Upd::RoomPropertyChanged, propertyChangeJson(*r, s.name)));
}

// ---------------------------------------------------------------- [7] matchmaking

void World::handleMatch(Ctx& c, JsonIn& in) {
  Session& s = c.s;
  uint8_t type = c.frame.type;
  ConnId to = c.conn.id;
  std::vector<Room*> ordered;
  for (auto& [id, r] : rooms_) ordered.push_back(&r);
  std::sort(ordered.begin(), ordered.end(), [](const Room* a, const Room* b) { return a->order < b->order; });
  auto matchedList = [&](const std::vector<Room*>& rooms) {
    std::string text = "{";
    bool first = true;
    for (const Room* r : rooms) {
      JsonOut key;
      key.str("k", r->id);
      std::string quoted = key.text();  // {"k":"<id>"}: take the escaped id text out
      quoted = quoted.substr(5, quoted.size() - 6);
      if (!first) text += ",";
      first = false;
      text += quoted + ":" + JsonOut().str("name", r->name).str("owner", r->owner).num("maxUsers", r->maxUsers).text();
    }
    return text + "}";
  };
  if (type == Req::JoinRoomWithProperties || type == Req::GetRoomWithProperties) {
    auto text = in.string("properties");
    auto wanted = text ? parseProperties(*text) : std::nullopt;
    if (!wanted) return respond(to, type, Result::BadRequest);
    std::vector<Room*> matches;
    for (Room* r : ordered) {
      bool all = true;
      for (const auto& [key, value] : *wanted) {
        auto p = r->properties.find(key);
        if (p == r->properties.end() || p->second != value) all = false;
      }
      if (all) matches.push_back(r);
    }
    if (type == Req::GetRoomWithProperties) return respond(to, type, Result::Success, matchedList(matches));
    bool anyFull = false;
    for (Room* r : matches) {
      if (static_cast<int>(r->users.size()) < r->maxUsers || s.room == r->id) {
        joinRoomCore(s, *r, type, to);
        return;
      }
      anyFull = true;
    }
    return respond(to, type, anyFull ? Result::Full : Result::NotFound);
  }
  auto minUsers = in.integer("minUsers");
  auto maxUsers = in.integer("maxUsers");
  if (!minUsers || !maxUsers || *minUsers < 0 || *minUsers > *maxUsers) return respond(to, type, Result::BadRequest);
  auto inRange = [&](const Room* r) {
    auto n = static_cast<int64_t>(r->users.size());
    return n >= *minUsers && n <= *maxUsers;
  };
  if (type == Req::GetRoomsInUserRange) {
    std::vector<Room*> matches;
    for (Room* r : ordered)
      if (inRange(r)) matches.push_back(r);
    return respond(to, type, Result::Success, matchedList(matches));
  }
  auto maxPreferred = in.boolean("maxPreferred");
  if (!maxPreferred) return respond(to, type, Result::BadRequest);
  if (!s.room.empty()) {
    log_("user " + s.name + ": match refused: already in room " + s.room);
    return respond(to, type, Result::NotAllowed);
  }
  Room* best = nullptr;
  for (Room* r : ordered) {
    if (!inRange(r) || static_cast<int>(r->users.size()) >= r->maxUsers) continue;
    if (best == nullptr || (*maxPreferred ? r->users.size() > best->users.size() : r->users.size() < best->users.size()))
      best = r;
  }
  if (best == nullptr) return respond(to, type, Result::NotFound);
  joinRoomCore(s, *best, type, to);
}

// ---------------------------------------------------------------- [8] turn-based games

std::string World::nextInOrder(const Room& r, const std::string& user) const {
  if (r.users.empty()) return {};
  auto it = std::find(r.users.begin(), r.users.end(), user);
  if (it == r.users.end()) return r.users.front();
  ++it;
  return it == r.users.end() ? r.users.front() : *it;
}

void World::handleTurn(Ctx& c, JsonIn& in) {
  Session& s = c.s;
  uint8_t type = c.frame.type;
  ConnId to = c.conn.id;
  auto refuse = [&](uint8_t result, const std::string& why) {
    log_("user " + s.name + ": turn request type " + std::to_string(type) + " refused: " + why);
    respond(to, type, result);
  };
  Room* r = s.room.empty() ? nullptr : room(s.room);
  if (r == nullptr) return refuse(Result::NotAllowed, "in no room");
  switch (type) {
    case Req::StartGame: {
      auto logic = in.boolean("isDefaultLogic");
      auto next = in.string("nextTurn");
      if (!logic || !next) return refuse(Result::BadRequest, "isDefaultLogic or nextTurn missing");
      if (r->gameRunning) return refuse(Result::NotAllowed, "a game is running");
      std::string first = next->empty() ? s.name : *next;
      if (!isMember(*r, first)) return refuse(Result::BadRequest, "next turn's user " + first + " is not in the room");
      r->gameRunning = true;
      r->defaultLogic = *logic;
      r->turn = first;
      r->turnDeadline = c.now + r->turnTime;
      r->nextTurnPending = false;
      r->history.clear();
      respond(to, type, Result::Success);
      notifyRoom(*r, buildNotification(Upd::GameStarted,
                                       JsonOut().str("id", r->id).str("sender", s.name).str("nextTurn", first).text()));
      return;
    }
    case Req::StopGame:
      if (!r->gameRunning) return refuse(Result::NotAllowed, "no game is running");
      r->gameRunning = false;
      respond(to, type, Result::Success);
      notifyRoom(*r, buildNotification(Upd::GameStopped, JsonOut().str("id", r->id).str("sender", s.name).text()));
      return;
    case Req::Move: {
      auto data = in.string("moveData");
      auto next = in.string("nextTurn");
      if (!data || !next) return refuse(Result::BadRequest, "moveData or nextTurn missing");
      if (!r->gameRunning) return refuse(Result::NotAllowed, "no game is running");
      if (r->turn != s.name) return refuse(Result::NotAllowed, "not this user's turn (it is " + r->turn + "'s)");
      if (data->size() > kMaxMoveData) return refuse(Result::SizeError, "move data too long");
      std::string following;
      if (r->defaultLogic || next->empty()) following = nextInOrder(*r, s.name);
      else if (isMember(*r, *next)) following = *next;
      else return refuse(Result::BadRequest, "next turn's user " + *next + " is not in the room");
      r->turn = following;
      r->turnDeadline = c.now + r->turnTime;
      r->nextTurnPending = false;
      r->history.push_back({r->id, s.name, *data, following});
      if (r->history.size() > kMaxHistory) r->history.pop_front();
      respond(to, type, Result::Success);
      notifyRoom(*r, buildNotification(Upd::MoveCompleted, JsonOut()
                                                                .str("id", r->id)
                                                                .str("sender", s.name)
                                                                .str("nextTurn", following)
                                                                .str("moveData", *data)
                                                                .text()));
      return;
    }
    case Req::GetMoveHistory: {
      auto count = in.integer("count");
      if (!count || *count < 1) return refuse(Result::BadRequest, "count missing or below 1");
      size_t n = std::min(static_cast<size_t>(std::min<int64_t>(*count, kMaxHistory)), r->history.size());
      std::string array = "[";
      for (size_t i = r->history.size() - n; i < r->history.size(); ++i) {
        const Move& m = r->history[i];
        if (array.size() > 1) array += ",";
        array += JsonOut().str("id", m.roomId).str("sender", m.sender).str("moveData", m.moveData).str("nextTurn", m.nextTurn).text();
      }
      array += "]";
      return respond(to, type, Result::Success, JsonOut().raw("history", array).text());
    }
    case Req::SetNextTurn: {
      auto next = in.string("nextTurn");
      if (!next) return refuse(Result::BadRequest, "nextTurn missing");
      if (!r->gameRunning) return refuse(Result::NotAllowed, "no game is running");
      if (r->turn != s.name && !r->nextTurnPending) return refuse(Result::NotAllowed, "not this user's turn");
      if (!isMember(*r, *next)) return refuse(Result::BadRequest, "next turn's user " + *next + " is not in the room");
      r->turn = *next;
      r->turnDeadline = c.now + r->turnTime;
      r->nextTurnPending = false;
      respond(to, type, Result::Success);
      notifyRoom(*r, buildNotification(Upd::MoveCompleted, JsonOut()
                                                                .str("id", r->id)
                                                                .str("sender", s.name)
                                                                .str("nextTurn", *next)
                                                                .str("moveData", "")
                                                                .text()));
      return;
    }
    default:
      return refuse(Result::BadRequest, "unhandled");
  }
}

void World::passTurn(Room& r, std::string from, double now) {
  r.turnDeadline = now + r.turnTime;
  if (!r.defaultLogic) {
    r.nextTurnPending = true;
    notifyRoom(r, buildNotification(Upd::NextTurnRequest, JsonOut().str("lastTurn", from).text()));
    return;
  }
  r.turn = nextInOrder(r, from);
  notifyRoom(r, buildNotification(Upd::MoveCompleted, JsonOut()
                                                          .str("id", r.id)
                                                          .str("sender", from)
                                                          .str("nextTurn", r.turn)
                                                          .str("moveData", "")
                                                          .text()));
}

// ---------------------------------------------------------------- [9] sessions and time

void World::connectionLost(ConnId connId, double now) {
  auto it = conns_.find(connId);
  if (it == conns_.end()) return;
  uint32_t session = it->second.session;
  conns_.erase(it);
  if (session == 0) return;
  auto s = sessions_.find(session);
  if (s == sessions_.end() || s->second.conn != connId) return;
  if (s->second.allowance > 0) pauseSession(s->second, now);
  else endSession(session, now, "connection lost, no recovery allowance");
}

void World::connectionRejected(ConnId connId, double now) {
  auto it = conns_.find(connId);
  if (it == conns_.end()) return;
  uint32_t session = it->second.session;
  conns_.erase(it);
  if (session != 0) endSession(session, now, "protocol violation");
}

void World::pauseSession(Session& s, double now) {
  s.conn = 0;
  s.expiresAt = now + s.allowance;
  s.udp.reset();
  s.udpAcked = false;
  log_("session " + std::to_string(s.id) + " (" + s.name + ") paused for " + std::to_string(s.allowance) + " s");
  std::string location = locationOf(s);
  if (location.empty()) return;
  Bytes note = buildNotification(Upd::UserPaused, JsonOut()
                                                      .str("user", s.name)
                                                      .str("id", location)
                                                      .boolean("isLobby", s.room.empty())
                                                      .text());
  if (!s.room.empty()) notifyRoom(rooms_.at(s.room), note, s.name);
  else notifyLobby(note, s.name);
}

void World::endSession(uint32_t id, double now, const std::string& why) {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  Session& s = it->second;
  log_("session " + std::to_string(id) + " (" + s.name + ") ended: " + why);
  if (!s.room.empty())
    if (Room* r = room(s.room)) leaveRoomCore(s, *r, now);
  leaveLobbyCore(s);
  lobbySubscribers_.erase(s.name);
  for (const auto& roomId : s.subscriptions)
    if (Room* r = room(roomId)) r->subscribers.erase(s.name);
  // Rooms this user created and nobody ever filled would otherwise stay for ever.
  std::vector<std::string> orphans;
  for (const auto& [roomId, r] : rooms_)
    if (r.creator == id && r.users.empty()) orphans.push_back(roomId);
  ignoreKeepAlives_.erase(s.name);
  names_.erase(s.name);
  sessions_.erase(it);
  for (const auto& roomId : orphans) destroyRoom(roomId);
}

void World::advance(double now) {
  std::vector<ConnId> expired;
  for (const auto& [id, conn] : conns_) {
    if (conn.session == 0 && now - conn.openedAt >= config_.authTimeout) expired.push_back(id);
    else if (conn.session != 0 && conn.timeout > 0 && now - conn.lastHeard >= conn.timeout) expired.push_back(id);
  }
  for (ConnId id : expired) {
    log_("conn " + std::to_string(id) + ": " + (conns_.at(id).session == 0 ? "no authentication in time" : "keep-alive lost") + ", closed");
    Action a;
    a.kind = Action::Abort;
    a.conn = id;
    actions_.push_back(std::move(a));
    connectionLost(id, now);
  }
  std::vector<uint32_t> gone;
  for (const auto& [id, s] : sessions_)
    if (s.conn == 0 && now >= s.expiresAt) gone.push_back(id);
  for (uint32_t id : gone) endSession(id, now, "recovery allowance over");
  for (auto& [id, r] : rooms_)
    if (r.gameRunning && r.turnTime > 0 && now >= r.turnDeadline) passTurn(r, r.turn, now);
}

std::optional<double> World::nextDeadline() const {
  std::optional<double> next;
  auto consider = [&](double t) {
    if (!next || t < *next) next = t;
  };
  for (const auto& [id, conn] : conns_) {
    if (conn.session == 0) consider(conn.openedAt + config_.authTimeout);
    else if (conn.timeout > 0) consider(conn.lastHeard + conn.timeout);
  }
  for (const auto& [id, s] : sessions_)
    if (s.conn == 0) consider(s.expiresAt);
  for (const auto& [id, r] : rooms_)
    if (r.gameRunning && r.turnTime > 0) consider(r.turnDeadline);
  return next;
}

std::vector<Action> World::takeActions() {
  std::vector<Action> out;
  out.swap(actions_);
  return out;
}

// ---------------------------------------------------------------- [10] control

bool World::authenticated(ConnId conn) const {
  auto it = conns_.find(conn);
  return it != conns_.end() && it->second.session != 0;
}

std::vector<ConnId> World::connectionsOf(const std::string& who) const {
  std::vector<ConnId> out;
  for (const auto& [id, s] : sessions_)
    if (s.conn != 0 && (who == "*" || who == s.name)) out.push_back(s.conn);
  return out;
}

std::optional<UdpEndpoint> World::udpOf(const std::string& user) const {
  const Session* s = sessionByName(user);
  if (s == nullptr || s->conn == 0) return std::nullopt;
  return s->udp;
}

void World::setAnswerKeepAlives(const std::string& who, bool answer) {
  if (who == "*") {
    ignoreKeepAlivesAll_ = !answer;
    if (answer) ignoreKeepAlives_.clear();
    return;
  }
  if (answer) ignoreKeepAlives_.erase(who);
  else ignoreKeepAlives_.insert(who);
}

std::string World::status(const std::string& user) const {
  const Session* s = sessionByName(user);
  if (s == nullptr) return "none";
  std::string room = s->room.empty() ? "-" : s->room;
  if (s->conn == 0) return "paused room=" + room;
  return "live room=" + room + " udp=" + (s->udp && s->udpAcked ? "1" : "0") + " session=" + std::to_string(s->id);
}

std::string World::users() const {
  std::string out;
  for (const auto& [name, id] : names_) out += (out.empty() ? "" : " ") + name;
  return out;
}

std::string World::rooms() const {
  std::string out;
  for (const auto& [id, r] : rooms_)
    out += (out.empty() ? "" : " ") + id + ":" + std::to_string(r.users.size()) + "/" + std::to_string(r.maxUsers);
  return out;
}

}  // namespace cloudsvc
