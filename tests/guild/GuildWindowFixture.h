#pragma once
// What the guild window, information page and notice dialog tests share:
// the application's pictures on the virtual clock with a running scene, the
// shared link writing to a fake socket (requests read back, replies fed to
// the oldest waiting request of an action), the rights and level tables,
// player 7, and the guild window opened on the scene with a guild of a duty.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "guild/UnionPanel.h"
#include "guild/UnionSetting.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/app/Application.h"
#include "platform/foundation/RunLoop.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"

namespace guildwindowtest {

using platform::Dict;
using platform::List;
using platform::Value;

inline constexpr std::int32_t kGuildWindowSelf = 7;

// Rights: the leader and the vice leader audit and post; an elder audits;
// a member nothing; duty 5 has no row.
inline Dict guildWindowRightsTable() {
  auto row = [](int duty, int check, int post) {
    return Value(Dict{{"duty", duty}, {"check", check}, {"post", post}, {"change", 0}, {"kick", 0}});
  };
  return Dict{{"1", row(1, 1, 1)}, {"2", row(2, 1, 1)}, {"3", row(3, 1, 0)}, {"6", row(6, 0, 0)}};
}

// Levels 1 to 3; level 3 is the top.
inline Dict guildWindowLevelTable() {
  auto level = [](int id, int maxNum, int exp) {
    return Value(Dict{{"level", id}, {"maxNum", maxNum}, {"exp", exp}, {"dt1Num", 1}, {"dt6Num", maxNum}});
  };
  return Dict{{"1", level(1, 20, 0)}, {"2", level(2, 25, 400)}, {"3", level(3, 30, 1000)}};
}

// An "allyOwn" data: the player's own fields beside the guild's "ally".
inline Dict guildWindowOwnData(int duty, int level = 1, int exp = 100) {
  Dict ally{{"name", "青云"}, {"rank", 3},    {"mCount", 12},     {"level", level},
            {"exp", exp},     {"pn", "会长"}, {"post", "旧公告"}, {"info", "旧简介"}};
  return Dict{{"duty", duty}, {"name", "ignored"}, {"ally", ally}};
}

class GuildWindowFixture : public vxtest::OverlayFixture {
 protected:
  GuildWindowFixture() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    link().setLinkSocket(&socket_);
    ASSERT_TRUE(GameDB::shared()->writeDB(guildWindowRightsTable(), "ally_right"));
    ASSERT_TRUE(GameDB::shared()->writeDB(guildWindowLevelTable(), "ally_level"));
    hooks_->errorText = [](int code) { return "错误" + std::to_string(code); };
    // Replies whose window has gone reach the player record.
    GameConnectionHelper::shared().start();
  }

  void TearDown() override {
    UnionSetting::hide();
    GameConnectionHelper::stopAll();
    if (window_) window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    platform::Application::shared().setScreenKeyboard(std::nullopt);
    gameui::Window::stopAll();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    gameui::ShowItem::removeAllTips();
    GameConfigure::stopAll();
    GameDB::stopAll();
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::RunLoop::main().runOnce();
    OverlayFixture::TearDown();
  }

  static GameConnection& link() { return GameConnection::share(); }

  // Player 7 signed in, the window on the scene, still waiting for its
  // "allyOwn".
  UnionPanel* startWindow(Idiom idiom, bool tall = false) {
    start(idiom, tall);
    datatest::PlayerRecordBuilder record(kGuildWindowSelf);
    GameConfigure::shared().initPlayerData(record.build());
    UnionPanel::startOn(scene_.get());
    window_ = Ref<UnionPanel>(UnionPanel::instance());
    if (!window_) ADD_FAILURE() << "no guild window";
    return window_.get();
  }

  // The window showing the guild of the duty.
  UnionPanel* openWindow(Idiom idiom, int duty, int level = 1, int exp = 100, bool tall = false) {
    if (!startWindow(idiom, tall)) return nullptr;
    answer("allyOwn", success("allyOwn", Value(guildWindowOwnData(duty, level, exp))));
    advance(0.1);
    socket_.writes.clear();
    return window_.get();
  }

  std::vector<Value> sent() const {
    std::vector<Value> out;
    for (const auto& [bytes, tag] : socket_.writes) out.push_back(decoded(bytes));
    return out;
  }
  static Value decoded(const platform::Bytes& frame) {
    return gamelinktest::json(gamelinktest::inflateText(
        platform::Bytes(frame.begin() + GameConnectionRequest::kHeaderLength, frame.end())));
  }
  Value writtenUnder(std::int64_t tag) const {
    for (const auto& [bytes, written] : socket_.writes) {
      if (written == tag) return decoded(bytes);
    }
    return {};
  }
  std::vector<Value> sentOf(std::string_view action) const {
    std::vector<Value> out;
    for (const Value& request : sent()) {
      if (platform::stringValue(platform::get(request, "f")) == action)
        out.push_back(platform::get(request, "d"));
    }
    return out;
  }
  bool waiting(std::string_view action) const {
    for (const Ref<GameConnectionRequest>& request : GameConnectionRequest::liveRequests()) {
      if (request->target() == nullptr) continue;
      if (platform::stringValue(platform::get(writtenUnder(request->tag()), "f")) == action) return true;
    }
    return false;
  }
  // Answers the oldest request of the action (with or without a target).
  bool answer(std::string_view action, const Value& reply) {
    for (const Ref<GameConnectionRequest>& request : GameConnectionRequest::liveRequests()) {
      if (platform::stringValue(platform::get(writtenUnder(request->tag()), "f")) != action) continue;
      link().socket(
          &socket_,
          gamelinktest::replyFrame(static_cast<std::uint16_t>(request->tag()), platform::toJson(reply)), 0);
      platform::RunLoop::main().runOnce();
      return true;
    }
    ADD_FAILURE() << "no " << action << " request waits for a reply";
    return false;
  }
  static Value success(std::string_view action, Value data = Value(Dict{})) {
    return Value(Dict{{"s", 1}, {"f", action}, {"d", std::move(data)}});
  }
  static Value failure(std::string_view action, int code = 5) {
    return Value(Dict{{"s", 0}, {"f", action}, {"m", code}});
  }

  std::vector<std::string> toasts() const {
    std::vector<std::string> out;
    for (gameui::StringSprite* toast : onScene<gameui::StringSprite>()) {
      if (toast->contentStr()) out.push_back(*toast->contentStr());
    }
    return out;
  }
  bool toasted(const std::string& text) const {
    for (const std::string& toast : toasts()) {
      if (toast.find(text) != std::string::npos) return true;
    }
    return false;
  }
  static gameui::MessageAlert* runningAlert() {
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  static CGRect worldBoxOf(VxNode* node) {
    const CGSize size = node->contentSize();
    const CGPoint a = node->convertToWorldSpace(CGPoint{0, 0});
    const CGPoint b = node->convertToWorldSpace(CGPoint{size.width, size.height});
    return CGRect{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
  }
  void tapAt(CGPoint at) {
    tap(at);
    advance(0.6);
  }
  Value playerAlly() const { return GameConfigure::shared().getPlayerAlly(); }

  gamelinktest::FakeSocket socket_;
  Ref<UnionPanel> window_;
};

}  // namespace guildwindowtest
