// The friends client's list pages from any "socialGetInfo" reply: the same
// reply answers a friends, a blacklist and a strangers page twice each, and
// the relationship list view follows (on the inputs that draw,
// fuzzDrawsInput). The stores hold only records whose
// "id" is above 0, each under the decimal text of its id; a page counter
// moves only on a page with members; each list shows one row per stored
// member, counts them and those online (status 1) right, and keeps its rows
// inside its height, the first at its top.
//
// The input is the whole reply as JSON.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/VxScene.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Value.h"
#include "social/SocialHelper.h"
#include "social/SocialityManager.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkSocialStore(const platform::Dict& store) {
  for (const auto& entry : store) {
    const std::int32_t id = socialmembers::memberId(entry.value());
    check(id > 0);
    check(entry.key() == socialmembers::memberKey(id));
  }
}

void checkSocialList(const SocialityCanvas* list, const platform::Dict& store) {
  check(list->totalCount() == static_cast<std::int32_t>(store.size()));
  check(list->rows().size() == store.size());
  std::int32_t online = 0;
  const float rowH = SocialityManager::rowHeight();
  const float height = list->contentSize().height;
  bool top = store.empty();
  for (const SocialityItem* row : list->rows()) {
    check(store.contains(socialmembers::memberKey(row->pid())));
    if (row->status() == 1) ++online;
    check(row->position().y >= -0.01f && row->position().y + rowH <= height + 0.01f);
    if (row->position().y + rowH >= height - 0.01f) top = true;
  }
  check(top);
  check(list->onlineCount() == online);
}

// Asks for the next page of the list and hands it the reply.
void answerSocialPage(SocialHelper& helper, std::int32_t type, const platform::Value& reply) {
  helper.socialRelationmembers(type);
  const auto& live = GameConnectionRequest::liveRequests();
  check(!live.empty() && live.back()->target() == &helper);
  // The request's own call with its own argument, as the link delivers it.
  const Ref<GameConnectionRequest> request = live.back();
  GameConnectionRequest::removeMemory(request.get());
  request->call()(request->target(), reply,
                  request->args() ? platform::Value(*request->args()) : platform::Value());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("social-get-info-fuzz");
  fuzzRunningScene();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<platform::Value> reply =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reply) return 0;
  {
    // The lists' view is built, checked and drawn for the inputs that draw;
    // the stores read every input.
    Ref<SocialityManager> view =
        fuzzDrawsInput(data, size) ? SocialityManager::create(SocialityManager::friendsWindowSize()) : nullptr;
    if (view) {
      fuzzRunningScene().addChild(view);
      view->setCanvasWithType(SocialityManager::kFriendCanvas);
    }
    SocialHelper& helper = *SocialHelper::shared();
    for (std::int32_t type : {SocialHelper::kFriends, SocialHelper::kBlacklist, SocialHelper::kStrangers}) {
      for (int round = 0; round < 2; ++round) {
        const std::int32_t page = helper.pageOfType(type);
        const std::size_t before = helper.membersOfType(type)->size();
        answerSocialPage(helper, type, *reply);
        const platform::Dict& store = *helper.membersOfType(type);
        checkSocialStore(store);
        check(helper.pageOfType(type) == page || helper.pageOfType(type) == page + 1);
        // Friends and blacklist only grow; nothing changes without a page.
        if (type != SocialHelper::kStrangers) check(store.size() >= before);
        if (helper.pageOfType(type) == page) check(store.size() == before);
        check(!helper.isLoadingType(type));
      }
    }
    if (view) {
      checkSocialList(view->friendCanvas(), helper.friends());
      checkSocialList(view->blacklistCanvas(), helper.blacklists());
      checkSocialList(view->onlineCanvas(), helper.otherMembers());
      view->visit();
      view->removeFromParentAndCleanup(true);
    }
  }
  SocialHelper::stopAll();
  GameConnectionRequest::removeAll();
  return 0;
}
