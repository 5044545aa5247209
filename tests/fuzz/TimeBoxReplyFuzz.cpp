// The chapter challenge from any "tBoxEnter" reply (the input as JSON; its
// "f" may name the other chapter replies), given twice to a layer off the
// map. It never fails unsafely; an accepted reply ("s" non-zero, "f" a
// chapter reply, "d" a dictionary) leaves one enemy entry per element of
// "tbox"."tbids", in order, each alive or counted beaten, and the chapter of
// "tbox"; a refused one changes no entry; no request stays marked as out.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dungeons/TimeBox.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

// The chapter replies: the entry's, the reset's, the win's and the sweep's.
bool timeBoxFuzzAccepted(const Value& reply) {
  const std::string action = platform::stringValue(platform::get(reply, "f"));
  const bool chapterReply =
      action == "tBoxEnter" || action == "tBoxReset" || action == "tBoxHitEnd" || action == "tBoxKill";
  return platform::intValue(platform::get(reply, "s")) != 0 && chapterReply &&
         platform::get(reply, "d").is_object();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("time-box-reply-fuzz");
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  Ref<TimeBox> box = TimeBox::node();
  for (int round = 0; round < 2; ++round) {
    const std::size_t before = box->bossNpc().size();
    box->didrequest(*parsed, Value());
    check(!box->isSend());
    if (!timeBoxFuzzAccepted(*parsed)) {
      check(box->bossNpc().size() == before);
      continue;
    }
    const Value& tbox = platform::get(platform::get(*parsed, "d"), "tbox");
    check(box->bossNpc().size() == platform::listValue(platform::get(tbox, "tbids")).size());
    std::size_t alive = 0;
    for (const Value& entry : box->bossNpc()) {
      alive += platform::stringValue(platform::get(entry, "isLives")) == "1" ? 1 : 0;
    }
    check(alive + static_cast<std::size_t>(box->dieCount()) == box->bossNpc().size());
    check(box->hasBoss() == (alive > 0));
    if (tbox.is_object()) check(box->currenChapter() == platform::intValue(platform::get(tbox, "chapter")));
  }
  box = nullptr;
  GameConnectionRequest::removeAll();
  return 0;
}
