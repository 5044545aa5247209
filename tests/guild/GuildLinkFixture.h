#pragma once
// What the guild window's and the members page's fixtures share: the
// application's pictures on the virtual clock with a running scene, the
// shared link writing to a fake socket (requests read back, replies fed to
// the oldest waiting request of an action), the rights and level tables the
// fixture gives, and the toasts, alerts and taps their tests read and make.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"

namespace guildlinktest {

class GuildLinkFixture : public vxtest::OverlayFixture {
 protected:
  GuildLinkFixture() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    link().setLinkSocket(&socket_);
    ASSERT_TRUE(GameDB::shared()->writeDB(rightsTable(), "ally_right"));
    ASSERT_TRUE(GameDB::shared()->writeDB(levelTable(), "ally_level"));
  }

  // Called after the fixture's own clean-up: the windows, alerts, toasts,
  // the fixture's stores, the player record and the tables stopped, the
  // link off the socket, then the overlay's.
  void TearDown() override {
    gameui::Window::stopAll();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    gameui::ShowItem::removeAllTips();
    stopStores();
    GameConfigure::stopAll();
    GameDB::stopAll();
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::RunLoop::main().runOnce();
    OverlayFixture::TearDown();
  }

  // The guild's rights ("ally_right") and levels ("ally_level") the fixture stores.
  virtual platform::Dict rightsTable() const = 0;
  virtual platform::Dict levelTable() const = 0;
  // Stops the stores of the fixture's own, before the player record.
  virtual void stopStores() {}

  static GameConnection& link() { return GameConnection::share(); }

  // The requests written so far, decoded: {"f": action, "d": parameters}.
  std::vector<platform::Value> sent() const {
    std::vector<platform::Value> out;
    for (const auto& [bytes, tag] : socket_.writes) out.push_back(decoded(bytes));
    return out;
  }
  static platform::Value decoded(const platform::Bytes& frame) { return gamelinktest::writtenRequest(frame); }
  platform::Value writtenUnder(std::int64_t tag) const {
    for (const auto& [bytes, written] : socket_.writes) {
      if (written == tag) return decoded(bytes);
    }
    return {};
  }
  // The parameters of each request of the action sent so far.
  std::vector<platform::Value> sentOf(std::string_view action) const {
    return gamelinktest::parametersOf(sent(), action);
  }
  // Whether a request of the action waits for its reply.
  bool waiting(std::string_view action) const {
    for (const Ref<GameConnectionRequest>& request : GameConnectionRequest::liveRequests()) {
      if (request->target() == nullptr) continue;
      if (platform::stringValue(platform::get(writtenUnder(request->tag()), "f")) == action) return true;
    }
    return false;
  }
  // Answers the oldest request of the action that waits for a reply (with
  // or without a target when `answersTargetless_`).
  bool answer(std::string_view action, const platform::Value& reply) {
    for (const Ref<GameConnectionRequest>& request : GameConnectionRequest::liveRequests()) {
      if (request->target() == nullptr && !answersTargetless_) continue;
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
  static platform::Value success(std::string_view action,
                                 platform::Value data = platform::Value(platform::Dict{})) {
    return platform::Value(platform::Dict{{"s", 1}, {"f", action}, {"d", std::move(data)}});
  }
  static platform::Value failure(std::string_view action, int code = 5) {
    return platform::Value(platform::Dict{{"s", 0}, {"f", action}, {"m", code}});
  }

  // Whether a label on the scene (a toast) holds the text.
  bool toasted(const std::string& text) const {
    for (const std::string& toast : sceneLabelTexts()) {
      if (toast.find(text) != std::string::npos) return true;
    }
    return false;
  }
  static gameui::MessageAlert* runningAlert() {
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }

  // The centre of a node in GL points.
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  // A tap the lists count as one, then the buttons' wait.
  void tapAt(CGPoint at) {
    tap(at);
    advance(0.6);
  }

  gamelinktest::FakeSocket socket_;
  // Whether answer() also feeds requests that have lost their target.
  bool answersTargetless_ = false;
};

}  // namespace guildlinktest
