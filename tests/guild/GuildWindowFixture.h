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
#include "tests/guild/GuildLinkFixture.h"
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

class GuildWindowFixture : public guildlinktest::GuildLinkFixture {
 protected:
  // Answers also the requests whose window has gone.
  GuildWindowFixture() { answersTargetless_ = true; }

  void SetUp() override {
    GuildLinkFixture::SetUp();
    if (HasFatalFailure()) return;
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
    GuildLinkFixture::TearDown();
  }
  Dict rightsTable() const override { return guildWindowRightsTable(); }
  Dict levelTable() const override { return guildWindowLevelTable(); }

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

  Value playerAlly() const { return GameConfigure::shared().getPlayerAlly(); }

  Ref<UnionPanel> window_;
};

}  // namespace guildwindowtest
