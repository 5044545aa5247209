/*
 * Sends request frames through the link's socket and cuts the bytes that come back into whole
 * frames for GameConnectionRequest. The request overloads share one helper that fills a request
 * and starts its action, while sendRequest writes a finished frame and queues a read. Incoming
 * chunks gather in receiveData_, and receiveStart_ marks how far they have been cut, so both must
 * change together. Pushes arrive through a listener request that has to stand in the live list.
 */
#include "net/GameConnection.h"

#include <algorithm>
#include <cstdio>

#include "net/gameLinkSettings.h"
#include "net/gameNotifications.h"

using platform::Bytes;
using platform::ByteView;
using platform::Dict;
using platform::Value;

namespace {

constexpr std::uint8_t kKeepAlive[] = {0x00, 0x00, 0x00, 0x04};

bool startsWithKeepAlive(ByteView buffer) {
  return buffer.size() >= 4 && std::equal(std::begin(kKeepAlive), std::end(kKeepAlive), buffer.begin());
}

// Bytes 2 to 5 hold the length, highest first: 00 00 01 02 gives 258. The caller must already know
// that a whole header is buffered.
std::uint64_t bodyLength(ByteView buffer) {
  return std::uint64_t{buffer[2]} << 24 | std::uint64_t{buffer[3]} << 16 | std::uint64_t{buffer[4]} << 8 |
         buffer[5];
}

// setParameters runs before this returns, so the lambdas may refer to the caller's text or
// dictionary without copying it.
void send(std::string_view action, platform::Object* target, GameReplyCall call, const Dict* arg,
          const std::function<void(GameConnectionRequest&)>& setParameters) {
  Ref<GameConnectionRequest> request = GameConnectionRequest::request();
  request->setTarget(target);
  request->setCall(std::move(call));
  if (arg) request->setArgs(*arg);
  request->setRequestAction(action);
  setParameters(*request);
  request->action();
}

}  // namespace

GameConnection& GameConnection::share() {
  static Ref<GameConnection> link = make<GameConnection>();
  return *link;
}

void GameConnection::post(std::string_view name, Value object) {
  platform::NotificationCenter::shared().post(name, std::move(object));
}

void GameConnection::post(std::string_view name, Ref<platform::Object> object) {
  platform::NotificationCenter::shared().post(name, std::move(object));
}

void GameConnection::addPost(std::string_view name, platform::Object* target,
                             platform::NotificationCenter::Observer call) {
  platform::NotificationCenter::shared().addObserver(target, std::string(name), std::move(call));
}

void GameConnection::removePostTarget(platform::Object* target) {
  platform::NotificationCenter::shared().removeObserver(target);
}

void GameConnection::request(std::string_view action, std::string_view format, platform::Object* target,
                             GameReplyCall call) {
  send(action, target, std::move(call), nullptr, [format](auto& r) { r.setRequestFromFormat(format); });
}

void GameConnection::request(std::string_view action, const Dict& data, platform::Object* target,
                             GameReplyCall call) {
  send(action, target, std::move(call), nullptr, [&data](auto& r) { r.setRequestFromDict(data); });
}

void GameConnection::request(std::string_view action, std::string_view format, platform::Object* target,
                             GameReplyCall call, Dict arg) {
  send(action, target, std::move(call), &arg, [format](auto& r) { r.setRequestFromFormat(format); });
}

void GameConnection::request(std::string_view action, const Dict& data, platform::Object* target,
                             GameReplyCall call, Dict arg) {
  send(action, target, std::move(call), &arg, [&data](auto& r) { r.setRequestFromDict(data); });
}

void GameConnection::freeRequest(const platform::Object* target) {
  GameConnectionRequest::freeRequest(target);
}

void GameConnection::sendRequest(GameConnectionRequest* request) {
  if (!socket_ || !request || request->requestData().empty()) return;
  socket_->write(request->requestData(), request->tag());
  readData();
}

void GameConnection::readData() {
  if (socket_) socket_->read(0, kReadLength);
}

void GameConnection::dropReceiveData() {
  receiveData_.clear();
  receiveStart_ = 0;
}

ByteView GameConnection::pendingReceiveData() const { return ByteView(receiveData_).subspan(receiveStart_); }

// Skipping keep-alives moves receiveStart_ even when the result is 0. With a body length of 10 the
// frame takes 16 bytes; while only 15 are buffered the result is 0 and they wait for the next
// chunk.
std::size_t GameConnection::loadReceiveLength() {
  while (startsWithKeepAlive(pendingReceiveData())) receiveStart_ += 4;
  const ByteView pending = pendingReceiveData();
  if (pending.size() < GameConnectionRequest::kHeaderLength) return 0;
  std::uint64_t length = GameConnectionRequest::kHeaderLength + bodyLength(pending);
  return pending.size() >= length ? static_cast<std::size_t>(length) : 0;
}

// Must run after loadReceiveLength(), which clears keep-alives from the front. A body exactly as
// long as the cap passes.
bool GameConnection::headerOverCap() const {
  const ByteView pending = pendingReceiveData();
  return pending.size() >= GameConnectionRequest::kHeaderLength && bodyLength(pending) > gameMaxBodyLength();
}

void GameConnection::socket(GameLinkSocket* /*socket*/, ByteView data, std::int64_t /*tag*/) {
  Ref<GameConnection> self(this);
  readData();
  receiveData_.insert(receiveData_.end(), data.begin(), data.end());
  while (true) {
    std::size_t need = loadReceiveLength();
    // Tested before the need == 0 exit, because an oversized frame still arriving also gives 0 and
    // would go on filling the buffer.
    if (headerOverCap()) {
      dropReceiveData();
      // Posted before the closing, whose reports then find the link idle.
      endLinkOnBadFrame();
      // Observers have run inside endLinkOnBadFrame() and may have cleared the socket, so it is
      // looked at again.
      if (socket_) socket_->close();
      return;
    }
    if (need == 0) break;
    // The frame is handed on where it lies; it is decoded before anything
    // is delivered, so before a reply's receiver can touch the buffer.
    const ByteView frame = pendingReceiveData().first(need);
    // Moved before the hand-over: if a receiver calls dropReceiveData(), the start stays 0 and the
    // loop finds nothing pending, instead of a start beyond the end of an empty buffer.
    receiveStart_ += need;
    GameConnectionRequest::didReceiveData(frame);
  }
  // The frames cut from the front go in one move per read, not one per frame.
  receiveData_.erase(receiveData_.begin(), receiveData_.begin() + static_cast<std::ptrdiff_t>(receiveStart_));
  receiveStart_ = 0;
}

void GameConnection::socket(GameLinkSocket* /*socket*/, std::int64_t tag) {
  readData();
  GameConnectionRequest::didSendDataWithTag(tag);
}

void GameConnection::preparePushListener() {
  const auto& live = GameConnectionRequest::liveRequests();
  // Holding cRequest_ is not enough, since removeAll() empties the live list; a listener missing
  // from it is replaced by a new one.
  if (cRequest_ && std::find(live.begin(), live.end(), cRequest_) != live.end()) return;
  cRequest_ = make<GameConnectionRequest>(GameConnectionRequest::kPushTag);
  GameConnectionRequest::addToMemory(cRequest_);
  cRequest_->setTarget(this);
  cRequest_->setCall(VX_SEL(GameConnection::didReceivePush));
}

