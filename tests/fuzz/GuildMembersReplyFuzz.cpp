// The guild members page from any "allyMembers" reply (the input as JSON),
// given twice to a new page, at server times before and after the members' off-line
// times. The page never fails unsafely; an accepted reply ("s" 1 and a
// non-empty list "d") keeps one row per dictionary of "d", in order, top
// down inside a list at least as tall as the view and as its rows; any other
// reply leaves the rows as they were.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "engine/core/VxScene.h"
#include "guild/UnionMember.h"
#include "guild/UnionMemberItem.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

bool guildMembersFuzzAccepted(const Value& reply) {
  return platform::intValue(platform::get(reply, "s")) == 1 &&
         !platform::listValue(platform::get(reply, "d")).empty();
}

std::size_t guildMembersFuzzRows(const Value& reply) {
  std::size_t rows = 0;
  for (const Value& member : platform::listValue(platform::get(reply, "d"))) {
    if (member.is_object()) ++rows;
  }
  return rows;
}

void checkGuildMembersFuzzList(UnionMember& page) {
  const VxNode* list = page.listLayer();
  if (!list) return;
  const float height = list->contentSize().height;
  check(height + 0.01f >= UnionMember::viewSize().height);
  const auto rows = page.rows();
  check(height + 0.01f >= UnionMember::rowPitch() * static_cast<float>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    check(rows[i]->position().y >= -0.01f);
    if (i > 0) check(rows[i]->position().y < rows[i - 1]->position().y);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("guild-members-reply-fuzz");
  fuzzRunningScene();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  // A page per input, cleaned up after it: nothing of it runs on at exit.
  Ref<UnionMember> made = UnionMember::pageWithUnionId(0);
  fuzzRunningScene().addChild(made);
  UnionMember& page = *made;
  const bool draws = fuzzDrawsInput(data, size);
  for (std::int64_t now : {std::int64_t{0}, std::numeric_limits<std::int64_t>::max()}) {
    GameConnection::share().setServer_time(now);
    const std::size_t before = page.rows().size();
    page.didGetAllyMambers(*parsed, Value());
    check(page.rows().size() == (guildMembersFuzzAccepted(*parsed) ? guildMembersFuzzRows(*parsed) : before));
    checkGuildMembersFuzzList(page);
    if (draws) VxDirector::sharedDirector()->drawScene();
  }
  GameConnection::share().setServer_time(0);
  made->removeFromParentAndCleanup(true);
  GameConnectionRequest::removeAll();
  return 0;
}
