#include "net/GameConnectionRequest.h"

#include <algorithm>
#include <utility>

#include "net/GameConnection.h"
#include "net/gameLinkSettings.h"
#include "net/gameNotifications.h"
#include "net/gameRequestFormat.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakRef.h"

using platform::Bytes;
using platform::ByteView;
using platform::Dict;
using platform::Value;

namespace {

// The lists are never destroyed: shared managers that live to the exit
// handlers forget their requests in their destructors (freeRequest), and a
// request that ends leaves the owed list, whatever order the exit handlers
// run in.
std::vector<Ref<GameConnectionRequest>>& liveList() {
  static auto* list = new std::vector<Ref<GameConnectionRequest>>;
  return *list;
}

// Requests out of the list that are owed the failure reply (failPending),
// until they get it or end; freeRequest reaches them here.
std::vector<GameConnectionRequest*>& owedList() {
  static auto* list = new std::vector<GameConnectionRequest*>;
  return *list;
}

std::int64_t tagCounter = 0;
// The request whose reply is being gathered.
Ref<GameConnectionRequest> receiving;

std::uint16_t wireTag(std::int64_t tag) { return static_cast<std::uint16_t>(tag & 0xffff); }

bool wireTagTaken(std::uint16_t wire) {
  if (wire == 0 || wire == GameConnectionRequest::kPushTag) return true;
  return std::any_of(liveList().begin(), liveList().end(),
                     [wire](const auto& request) { return wireTag(request->tag()) == wire; });
}

// The counter's next value: +1 up to 2999, then +2, so that tags above 2999
// stay odd. Values whose wire tag is taken are passed over (at most one
// round of the 16-bit space, which 32,768 live requests would fill).
std::int32_t nextTag() {
  for (int tries = 0; tries < 65536; ++tries) {
    tagCounter += tagCounter + 1 > 2999 ? 2 : 1;
    if (tagCounter > INT32_MAX) tagCounter = 3001;  // never reached in practice; keeps the tag in range
    if (!wireTagTaken(wireTag(tagCounter))) break;
  }
  return static_cast<std::int32_t>(tagCounter);
}

void putBigEndian(Bytes& out, std::uint64_t value, int bytes) {
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t bodyLengthOf(ByteView frame) {
  return std::uint32_t{frame[2]} << 24 | std::uint32_t{frame[3]} << 16 | std::uint32_t{frame[4]} << 8 |
         frame[5];
}

}  // namespace

Ref<GameConnectionRequest> GameConnectionRequest::request() {
  auto request = make<GameConnectionRequest>(nextTag());
  addToMemory(request);
  return request;
}

GameConnectionRequest::GameConnectionRequest(std::int32_t tag) : tag_(tag) {}

GameConnectionRequest::~GameConnectionRequest() {
  stopReplyTimer();
  std::erase(owedList(), this);
}

void GameConnectionRequest::addToMemory(const Ref<GameConnectionRequest>& request) {
  if (request) liveList().push_back(request);
}

void GameConnectionRequest::removeMemory(GameConnectionRequest* request) {
  auto& list = liveList();
  auto it = std::find_if(list.begin(), list.end(), [request](const auto& r) { return r.get() == request; });
  if (it == list.end()) return;
  Ref<GameConnectionRequest> keep = *it;  // ends after it has left the list
  list.erase(it);
  keep->stopReplyTimer();
}

const std::vector<Ref<GameConnectionRequest>>& GameConnectionRequest::liveRequests() { return liveList(); }

void GameConnectionRequest::removeAll() {
  auto list = std::exchange(liveList(), {});
  receiving.reset();
  tagCounter = 0;
  for (const auto& request : list) request->stopReplyTimer();
}

void GameConnectionRequest::removePending() {
  auto list = std::exchange(liveList(), {});
  receiving.reset();
  for (auto& request : list) {
    if (request->tag() == kPushTag) {
      liveList().push_back(std::move(request));
    } else {
      request->stopReplyTimer();
    }
  }
}

void GameConnectionRequest::failPending(const platform::Object* owner) {
  std::vector<Ref<GameConnectionRequest>> owed;
  for (const auto& request : liveList()) {
    if (request->tag() != kPushTag && request->call_ && request->target_ != owner) owed.push_back(request);
  }
  removePending();
  if (owed.empty()) return;
  for (const auto& request : owed) owedList().push_back(request.get());
  // Out of the list, no reply or time-out reaches them; the callers hear on
  // a turn of their own, as from the time-out (a delayed post, which goes
  // with the loop's timers when they are all cancelled).
  platform::RunLoop::main().post(
      [owed = std::move(owed)] {
        for (const auto& request : owed) {
          auto& list = owedList();
          const auto it = std::find(list.begin(), list.end(), request.get());
          if (it == list.end()) continue;
          list.erase(it);
          request->deliver(failureReply());
        }
      },
      0.0);
}

void GameConnectionRequest::setTarget(platform::Object* target) {
  if (!target) return;
  target_ = target;
  heldTarget_ = target == &GameConnection::share() ? nullptr : Ref<platform::Object>(target);
}

void GameConnectionRequest::free() {
  target_ = nullptr;
  heldTarget_.reset();
}

void GameConnectionRequest::setRequestAction(std::string_view action) {
  requestDict_.insert_or_assign("f", action);
}

void GameConnectionRequest::setRequestFromDict(const Dict& params) {
  if (!params.empty()) requestDict_.insert_or_assign("d", params);
}

void GameConnectionRequest::setRequestFromFormat(std::string_view format) {
  if (!format.empty()) setRequestFromDict(gameParseRequestFormat(format));
}

bool GameConnectionRequest::getRequestData() {
  if (!hasRequestDict_) return !requestData_.empty();
  std::string json = platform::toJson(requestDict_);
  Bytes body = platform::crypto::deflateZlib(platform::asView(json));
  cleantRequestDict();
  if (body.empty() || body.size() > gameMaxBodyLength()) return false;
  Bytes frame;
  frame.reserve(kHeaderLength + body.size());
  putBigEndian(frame, wireTag(tag_), 2);
  putBigEndian(frame, body.size(), 4);
  frame.insert(frame.end(), body.begin(), body.end());
  requestData_ = std::move(frame);
  return true;
}

void GameConnectionRequest::action() {
  Ref<GameConnectionRequest> self(this);
  if (!getRequestData()) {
    // Never from inside the caller's request: the failure reply comes on the
    // next turn of the main run loop, unless the request has left the list
    // meanwhile (stopAll).
    platform::RunLoop::main().post([self] {
      const auto& list = liveList();
      if (std::find(list.begin(), list.end(), self) != list.end()) self->deliver(failureReply());
    });
    return;
  }
  startReplyTimer();
  GameConnection::share().sendRequest(this);
}

void GameConnectionRequest::startReplyTimer() {
  if (tag_ == kPushTag || replyTimer_ != 0) return;
  platform::WeakRef<GameConnectionRequest> weak(this);
  replyTimer_ = platform::RunLoop::main().scheduleTimer(gameReplyTimeout(), false, [weak] {
    if (Ref<GameConnectionRequest> request = weak.lock()) request->replyTimedOut();
  });
}

void GameConnectionRequest::stopReplyTimer() {
  if (replyTimer_ == 0) return;
  platform::RunLoop::main().cancelTimer(std::exchange(replyTimer_, 0));
}

void GameConnectionRequest::replyTimedOut() {
  replyTimer_ = 0;
  const auto& list = liveList();
  if (std::none_of(list.begin(), list.end(), [this](const auto& r) { return r.get() == this; })) return;
  // Its reply is being gathered: it is about to be delivered.
  if (receiving.get() == this) return;
  deliver(failureReply());
}

void GameConnectionRequest::receiveData(ByteView frame) {
  if (responseData_.empty()) {
    responseLength_ = bodyLengthOf(frame);
    // A frame that holds the whole reply, as every frame the link cuts does,
    // is decoded where it lies.
    if (frame.size() >= std::size_t{responseLength_} + kHeaderLength) {
      finishReply(frame.subspan(kHeaderLength));
      return;
    }
  }
  responseData_.insert(responseData_.end(), frame.begin(), frame.end());
  if (responseData_.size() >= std::size_t{responseLength_} + kHeaderLength) checkCompleteReceiveData();
}

void GameConnectionRequest::checkCompleteReceiveData() {
  finishReply(ByteView(responseData_).subspan(kHeaderLength));
}

void GameConnectionRequest::finishReply(ByteView body) {
  Ref<GameConnectionRequest> self(this);
  receiving.reset();
  Value reply = decodeReply(body);
  cleanResponseData();
  deliver(reply);
}

void GameConnectionRequest::deliver(const Value& reply) {
  Ref<GameConnectionRequest> self(this);
  if (call_) {
    if (target_) {
      Ref<platform::Object> target(target_);
      Value args = hasArgs_ ? Value(args_) : Value();
      call_(target.get(), reply, args);
      if (tag_ != kPushTag) free();  // the push listener keeps its target for every push
    } else {
      Dict object{{"json", reply}, {"arg", hasArgs_ ? args_ : Dict()}};
      GameConnection::post(kConnPost_writeDataSecurity, Value(std::move(object)));
    }
  }
  if (tag_ != kPushTag) removeMemory(this);
}

void GameConnectionRequest::cleantRequestDict() {
  requestDict_.clear();
  hasRequestDict_ = false;
}

void GameConnectionRequest::cleantRequestData() {
  requestData_.clear();
  requestData_.shrink_to_fit();
  if (!hasTargetOrCall()) removeMemory(this);
}

void GameConnectionRequest::cleanResponseData() {
  responseData_.clear();
  responseData_.shrink_to_fit();
  responseLength_ = 0;
}

void GameConnectionRequest::didSendDataWithTag(std::int64_t tag) {
  auto list = liveList();  // cleaning may end requests
  for (const auto& request : list) {
    if (request->tag() == tag) request->cleantRequestData();
  }
}

void GameConnectionRequest::freeRequest(const platform::Object* target) {
  if (!target) return;
  auto list = liveList();  // forgetting a target may end it, and it may hold requests
  for (const auto& owed : owedList()) list.emplace_back(owed);
  for (const auto& request : list) {
    if (request->target() == target) request->free();
  }
}

void GameConnectionRequest::didReceiveData(ByteView frame) {
  if (frame.size() < kHeaderLength) return;
  if (!receiving) {
    std::uint16_t wire = static_cast<std::uint16_t>(frame[0] << 8 | frame[1]);
    const auto& list = liveList();
    auto it =
        std::find_if(list.begin(), list.end(), [wire](const auto& r) { return wireTag(r->tag()) == wire; });
    if (it == list.end()) return;
    receiving = *it;
  }
  Ref<GameConnectionRequest> request = receiving;
  request->receiveData(frame);
}

Bytes GameConnectionRequest::BlockPing() { return Bytes{0x00, 0x00, 0x00, 0x04}; }

Value GameConnectionRequest::failureReply() { return Value(Dict{{"s", "0"}, {"m", "#ERROR 1"}}); }

Value GameConnectionRequest::decodeReply(ByteView body) {
  std::string key = gameReplyKey();
  auto plain = platform::crypto::aes128EcbDecrypt(body, platform::asView(key));
  if (!plain || plain->empty()) return failureReply();
  auto text = GameConnection::share().replyInflater().inflate(*plain, gameMaxReplyLength());
  if (!text) return failureReply();
  auto reply =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
  if (!reply || !reply->is_object()) return failureReply();
  return std::move(*reply);
}
