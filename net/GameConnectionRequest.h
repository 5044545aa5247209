#pragma once
// One pending request to the game server: it is made with the next tag and
// kept in the live list, given its target, call and parameters, encoded into
// a frame for the socket, and, when its reply frame comes back, deciphered,
// inflated, parsed and delivered to its target; then it leaves the list. The
// push listener is a request on the push tag that stays in the list.
//
// Wire tags are the low 16 bits of a request's tag. The tag counter runs 1,
// 2, ..., 2999, 3001, 3003, ... and does not wrap, so past 65535 several
// counter values share one wire tag: a reply is matched on the low 16 bits,
// and a new request skips every tag whose wire tag is 0, the push tag, or
// that of a request still in the list.
//
// A request handed to the link waits gameReplyTimeout() seconds of the main
// run loop's clock for its reply; then it gets the failure reply, delivered
// as a reply that did not decode is, and leaves the list, so that a reply
// coming later finds no request and is dropped. The push listener has no
// time-out. A request whose connection closes, or whose link stops, before
// its reply gets the same failure reply on the next turn (failPending).

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Bytes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"

// The method that receives a reply: the reply dictionary, and the request's
// argument dictionary (null when none was given).
using GameReplyCall = platform::Selector<const platform::Value&, const platform::Value&>;

class GameConnectionRequest : public platform::Object {
 public:
  // The tag of every frame the server pushes, and of the push listener.
  static constexpr std::int32_t kPushTag = 65468;
  // Bytes of a frame header: the 16-bit tag and the 32-bit body length.
  static constexpr std::size_t kHeaderLength = 6;

  // A new request with the next tag, added to the live list (which holds it).
  static Ref<GameConnectionRequest> request();
  // A request with `tag` and no parameters; the counter is untouched.
  explicit GameConnectionRequest(std::int32_t tag);
  ~GameConnectionRequest() override;

  static void addToMemory(const Ref<GameConnectionRequest>& request);
  static void removeMemory(GameConnectionRequest* request);
  // The requests in the list, oldest first.
  static const std::vector<Ref<GameConnectionRequest>>& liveRequests();
  // Empties the live list (the push listener too), forgets the reply being
  // gathered and sets the tag counter back to 0: what the link's stopAll does.
  static void removeAll();
  // Empties the live list but for the push listener and forgets the reply
  // being gathered; the tag counter goes on. Nothing is delivered.
  static void removePending();
  // Ends every request still waiting for its reply, for a connection that
  // has gone or a link that stops: as removePending(), and then, on the next
  // turn of the main run loop (never inside the call), each of them gets the
  // failure reply once, as at its time-out: its target is called, or the
  // reply is posted when the target was freed (freeRequest) meanwhile, even
  // after it left the list. Requests aimed at
  // `owner` (the link, which ends its own exchanges through its notices)
  // and those without a call end without it.
  static void failPending(const platform::Object* owner);

  // A null target is ignored. The target is held until delivery, except the
  // shared GameConnection, which is never held.
  void setTarget(platform::Object* target);
  // Forgets the target.
  void free();
  void setCall(GameReplyCall call) { call_ = std::move(call); }
  void setArgs(platform::Dict args) {
    args_ = std::move(args);
    hasArgs_ = true;
  }
  void setRequestAction(std::string_view action);
  // Sets the parameters when `params` has at least one entry.
  void setRequestFromDict(const platform::Dict& params);
  // Parses a parameter text (gameRequestFormat.h) into the parameters.
  void setRequestFromFormat(std::string_view format);

  // Encodes the request object into requestData() and drops it. Answers
  // false when the body cannot be made or is longer than the link takes.
  bool getRequestData();
  // Encodes the request and hands it to the shared GameConnection, and
  // starts its reply time-out. A request that cannot be encoded gets the
  // failure reply on the next turn of the main run loop (never inside the
  // call that made it) and leaves the list; one that the list lost meanwhile
  // (removeAll, removePending, failPending) gets nothing more from it.
  void action();

  // Appends one frame of the reply; a complete reply is decoded and delivered.
  void receiveData(platform::ByteView frame);
  void checkCompleteReceiveData();
  void cleantRequestDict();
  // Drops the encoded frame; a request with neither target nor call ends.
  void cleantRequestData();
  void cleanResponseData();

  // The socket has written the frame written under `tag`.
  static void didSendDataWithTag(std::int64_t tag);
  // Every live request whose target is `target` forgets it.
  static void freeRequest(const platform::Object* target);
  // One whole frame from the connection, header included.
  static void didReceiveData(platform::ByteView frame);
  // The server's keep-alive chunk, 00 00 00 04.
  static platform::Bytes BlockPing();

  // The reply dictionary of a reply body: deciphered with the reply key,
  // inflated (zlib or gzip, at most gameMaxReplyLength() bytes, with the
  // link's one inflater) and parsed; the failure reply when any
  // step fails or the result is no JSON object.
  static platform::Value decodeReply(platform::ByteView body);
  // {"s": "0", "m": "#ERROR 1"}.
  static platform::Value failureReply();

  std::int32_t tag() const { return tag_; }
  platform::Object* target() const { return target_; }
  const GameReplyCall& call() const { return call_; }
  const platform::Bytes& requestData() const { return requestData_; }
  const platform::Dict* args() const { return hasArgs_ ? &args_ : nullptr; }

 private:
  // Decodes the reply body (which may lie in responseData_), drops the reply
  // bytes and delivers.
  void finishReply(platform::ByteView body);
  // Delivers `reply` to the target, or posts it when the target has gone,
  // then ends the request unless it is the push listener.
  void deliver(const platform::Value& reply);
  bool hasTargetOrCall() const { return target_ || static_cast<bool>(call_); }
  // The reply time-out: started once the request is with the link, stopped
  // when it leaves the live list.
  void startReplyTimer();
  void stopReplyTimer();
  void replyTimedOut();

  std::int32_t tag_;
  platform::Object* target_ = nullptr;
  Ref<platform::Object> heldTarget_;
  GameReplyCall call_;
  platform::Dict args_;
  bool hasArgs_ = false;
  platform::Dict requestDict_;
  bool hasRequestDict_ = true;
  platform::Bytes requestData_;
  std::uint32_t responseLength_ = 0;
  platform::Bytes responseData_;
  std::uint64_t replyTimer_ = 0;
};
