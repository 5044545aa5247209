#pragma once
// What the guild list, the other guild viewer and the trends page tests
// share: the application's pictures and texts on a running scene, a player
// record with or without a guild, the "ally_level" rows, requests written to
// a recording socket and answered by action with fake replies, and the
// toasts on the scene.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "guild/UnionViewer.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"

namespace guildlisttest {

using platform::Dict;
using platform::List;
using platform::Value;

class GuildListFixture : public vxtest::OverlayFixture {
 protected:
  GuildListFixture() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    GameConnection::share().dropReceiveData();
    GameConnection::share().setLinkSocket(&socket_);
    GameDB& db = *GameDB::shared();
    Dict levels;
    for (int level = 1; level <= 10; ++level) {
      levels[std::to_string(level)] = Dict{{"id", level}, {"exp", 1000 * level}, {"maxNum", 15 + 5 * level}};
    }
    ASSERT_TRUE(db.writeDB(levels, "ally_level"));
  }

  void TearDown() override {
    UnionViewer::hide();
    if (scene_) scene_->removeAllChildrenWithCleanup(true);
    gameui::ShowItem::removeAllTips();
    gameui::ShowItem::stopAll();
    GameConnectionHelper::stopAll();
    GameConnection::share().setServer_time(0);
    GameConfigure::stopAll();
    GameDB::stopAll();
    GameConnection::share().setLinkSocket(nullptr);
    GameConnection::share().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::RunLoop::main().runOnce();
    OverlayFixture::TearDown();
  }

  // Player 7, in the guild named when `guild` is not empty.
  static void enter(const std::string& guild = {}) {
    datatest::PlayerRecordBuilder record(7);
    record.player("level", 30);
    if (!guild.empty()) record.set("ally", Dict{{"n", guild}, {"name", guild}, {"duty", 6}});
    GameConfigure::shared().initPlayerData(record.build());
  }

  // The requests written so far: {"f": action, "d": parameters}.
  std::vector<Value> sent(std::string_view action = {}) const {
    std::vector<Value> out;
    for (const auto& [bytes, tag] : socket_.writes) {
      Value request = gamelinktest::writtenRequest(bytes);
      if (action.empty() || platform::stringValue(platform::get(request, "f")) == action)
        out.push_back(request);
    }
    return out;
  }

  // Answers the oldest request of `action` that still waits for a reply;
  // false when none waits.
  bool answer(std::string_view action, const Value& reply) {
    for (const auto& request : GameConnectionRequest::liveRequests()) {
      if (!request->target()) continue;
      const Value sentRequest = gamelinktest::writtenRequest(request->requestData());
      if (platform::stringValue(platform::get(sentRequest, "f")) != action) continue;
      Value withAction = reply;
      if (withAction.is_object()) withAction.as_object()["f"] = action;
      GameConnection::share().socket(
          &socket_,
          gamelinktest::replyFrame(static_cast<std::uint16_t>(request->tag()), platform::toJson(withAction)),
          0);
      platform::RunLoop::main().runOnce();
      return true;
    }
    return false;
  }
  static Value success(Value data) { return Value(Dict{{"s", 1}, {"d", std::move(data)}}); }
  static Value failure(int code = 1) { return Value(Dict{{"s", 0}, {"m", code}}); }

  // The texts of the toasts on the scene and waiting.
  std::vector<std::string> toasts() const {
    std::vector<std::string> out;
    for (gameui::StringSprite* toast : onScene<gameui::StringSprite>()) {
      if (toast->zOrder() == gameui::ShowItem::kZ && toast->contentStr()) out.push_back(*toast->contentStr());
    }
    return out;
  }

  // The toasts taken off the scene and their queue emptied.
  void clearToasts() {
    for (gameui::StringSprite* toast : onScene<gameui::StringSprite>()) {
      if (toast->zOrder() == gameui::ShowItem::kZ) toast->removeFromParentAndCleanup(true);
    }
    gameui::ShowItem::removeAllTips();
    gameui::ShowItem::stopAll();
  }

  // The centre of a node in GL points.
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  // A tap on a node, then the buttons' wait between taps.
  void tapOn(VxNode* node) {
    tap(centreOf(node));
    advance(0.6);
  }
  // A drag that starts on `from` and ends on `to`, 40 points long at least.
  void dragOnto(CGPoint from, CGPoint to) {
    send(platform::TouchPhase::Began, from);
    send(platform::TouchPhase::Moved, CGPoint{from.x, from.y + 20});
    send(platform::TouchPhase::Moved, CGPoint{from.x, from.y + 40});
    send(platform::TouchPhase::Moved, to);
    send(platform::TouchPhase::Ended, to);
    advance(0.6);
  }

  // Every node of a class under `node`, in tree order.
  template <class T>
  static std::vector<T*> under(VxNode* node) {
    std::vector<T*> out;
    collectUnder<T>(node, out);
    return out;
  }
  template <class T>
  static void collectUnder(VxNode* node, std::vector<T*>& out) {
    if (!node) return;
    if (auto* hit = dynamic_cast<T*>(node)) out.push_back(hit);
    if (!node->children()) return;
    for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
      collectUnder<T>(dynamic_cast<VxNode*>(node->children()->objectAtIndex(i)), out);
    }
  }

  gamelinktest::FakeSocket socket_;
};

}  // namespace guildlisttest
