#pragma once
// What the friends client's and the relationship lists' tests share: the
// headless director on the virtual clock with a running scene, the shared
// link writing to a fake socket (requests read back, replies fed to the
// newest request of an action), the friends notifications recorded in
// order, member records, and the row pictures in the test bundle (the two
// sex icons of different sizes, so that a row tells which it shows).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "social/SocialHelper.h"
#include "social/SocialityManager.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"

namespace friendstest {

using platform::Dict;
using platform::List;
using platform::Value;

// Picture sizes in points (phone; the pad's are twice as large).
inline constexpr int kSexOneSide = 10;
inline constexpr int kSexTwoSide = 14;

// The seven notifications, in the order the tests list them.
inline const std::vector<std::string_view>& friendsNotes() {
  static const std::vector<std::string_view> names = {
      kPost_socialHelper_add_friends, kPost_socialHelper_del_friends, kPost_socialHelper_add_enemies,
      kPost_socialHelper_del_enemies, kSocialHelper_update_friends,   kSocialHelper_update_enemies,
      kSocialHelper_update_strangers};
  return names;
}

class FriendsFixture : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    link().setLinkSocket(&socket_);
    writeSolid("images/ui/common/sex1.png", kSexOneSide, kSexOneSide, {40, 120, 240, 255});
    writeSolid(padName("images/ui/common/sex1.png"), 2 * kSexOneSide, 2 * kSexOneSide, {40, 120, 240, 255});
    writeSolid("images/ui/common/sex2.png", kSexTwoSide, kSexTwoSide, {240, 80, 160, 255});
    writeSolid(padName("images/ui/common/sex2.png"), 2 * kSexTwoSide, 2 * kSexTwoSide, {240, 80, 160, 255});
    writeSolid("images/ui/wback/t69.png", 160, 20, {250, 220, 120, 160});
    writeSolid(padName("images/ui/panel/t69.png"), 320, 22, {250, 220, 120, 160});
    for (std::string_view name : friendsNotes()) {
      GameConnection::addPost(name, recorder_.get(), VX_SEL(gamelinktest::Recorder::onNote));
    }
  }

  void TearDown() override {
    if (view_) view_->removeFromParentAndCleanup(true);
    view_ = nullptr;
    GameConnection::removePostTarget(recorder_.get());
    SocialHelper::stopAll();
    gameui::Window::stopAll();
    gameui::ShowItem::stopAll();
    gameui::ShowItem::removeAllTips();
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::RunLoop::main().runOnce();
    OverlayFixture::TearDown();
  }

  static GameConnection& link() { return GameConnection::share(); }
  static SocialHelper& helper() { return *SocialHelper::shared(); }

  // A member record.
  static Value member(std::int32_t id, std::int32_t st = 1, std::int32_t rid = 1,
                      const std::string& name = "") {
    return Value(Dict{{"id", id},
                      {"rid", rid},
                      {"name", name.empty() ? "玩家" + std::to_string(id) : name},
                      {"level", 10 + id % 50},
                      {"st", st}});
  }
  // Members first .. first + count - 1, online.
  static List members(std::int32_t first, std::int32_t count, std::int32_t st = 1) {
    List out;
    for (std::int32_t id = first; id < first + count; ++id) out.push_back(member(id, st));
    return out;
  }
  static std::string pageReply(const List& rows) {
    return platform::toJson(Value(Dict{{"s", 1}, {"d", Dict{{"rl", rows}}}}));
  }
  static std::string memberReply(const Value& record) {
    return platform::toJson(Value(Dict{{"s", 1}, {"d", record}}));
  }

  // The requests written so far, decoded: {"f": action, "d": parameters}.
  std::vector<Value> sent() const {
    std::vector<Value> out;
    for (const auto& [bytes, tag] : socket_.writes) out.push_back(decoded(bytes));
    return out;
  }
  static Value decoded(const platform::Bytes& frame) { return gamelinktest::writtenRequest(frame); }
  // The request written under the tag, null when none.
  Value writtenUnder(std::int64_t tag) const {
    for (const auto& [bytes, written] : socket_.writes) {
      if (written == tag) return decoded(bytes);
    }
    return {};
  }
  std::vector<Value> sentOf(std::string_view action) const {
    return gamelinktest::parametersOf(sent(), action);
  }
  // The "page" of every "socialGetInfo" of a list type sent so far.
  std::vector<int> pagesAsked(std::int32_t type) const {
    std::vector<int> out;
    for (const Value& data : sentOf("socialGetInfo")) {
      if (platform::intValue(platform::get(data, "t")) == type) {
        out.push_back(platform::intValue(platform::get(data, "page")));
      }
    }
    return out;
  }

  // Answers the oldest request of the action that still waits for a reply
  // (a page request of a list type when `type` is given).
  bool answer(std::string_view action, std::string_view reply, std::int32_t type = 0) {
    for (const Ref<GameConnectionRequest>& request : GameConnectionRequest::liveRequests()) {
      if (request->target() == nullptr) continue;
      const Value written = writtenUnder(request->tag());
      if (platform::stringValue(platform::get(written, "f")) != action) continue;
      if (type != 0 && platform::intValue(platform::get(platform::get(written, "d"), "t")) != type) continue;
      link().socket(&socket_, gamelinktest::replyFrame(static_cast<std::uint16_t>(request->tag()), reply), 0);
      platform::RunLoop::main().runOnce();
      return true;
    }
    ADD_FAILURE() << "no " << action << " request waits for a reply";
    return false;
  }
  // Asks for the next page of the list and answers it with the rows.
  void loadPage(std::int32_t type, const List& rows) {
    helper().socialRelationmembers(type);
    answer("socialGetInfo", pageReply(rows), type);
  }

  // The names of the notifications recorded so far, and their payloads.
  std::vector<std::string> noteNames() const {
    std::vector<std::string> out;
    for (const platform::Notification& note : recorder_->notes) out.push_back(note.name);
    return out;
  }
  const std::vector<platform::Notification>& notes() const { return recorder_->notes; }
  void clearNotes() { recorder_->notes.clear(); }

  // A view of the friends window's size on the scene at (40, 40), showing
  // the list of the kind.
  SocialityManager* openView(Idiom idiom, std::int32_t canvas = SocialityManager::kFriendCanvas,
                             bool tall = false) {
    start(idiom, tall);
    view_ = SocialityManager::create(SocialityManager::friendsWindowSize());
    view_->setPosition(CGPoint{40, 40});
    view_->setCanvasWithType(canvas);
    scene_->addChild(view_, 10);
    advance(kStep);
    return view_.get();
  }
  // A GL point of the view's space.
  CGPoint inView(float x, float y) const { return view_->convertToWorldSpace(CGPoint{x, y}); }
  // A drag inside the view by dy points, then let go and the snap play out.
  void pull(float fromY, float dy, bool settle = true) {
    const float x = view_->contentSize().width / 2;
    press(inView(x, fromY));
    send(platform::TouchPhase::Moved, inView(x, fromY + 1));
    send(platform::TouchPhase::Moved, inView(x, fromY + 1 + dy));
    send(platform::TouchPhase::Ended, inView(x, fromY + 1 + dy));
    if (settle) advance(1.25);
  }
  void press(CGPoint gl) { send(platform::TouchPhase::Began, gl); }

  gamelinktest::FakeSocket socket_;
  Ref<gamelinktest::Recorder> recorder_ = platform::make<gamelinktest::Recorder>();
  Ref<SocialityManager> view_;
};

}  // namespace friendstest
