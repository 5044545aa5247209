#pragma once
// What the members page, the duty dialog and the applicants page tests
// share: the application's pictures on the virtual clock with a running
// scene, the shared link writing to a fake socket (requests read back,
// replies fed to the oldest waiting request of an action), the rights and
// level tables, player 7 in a guild, and the guild window on the scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "guild/UnionDisbandSetting.h"
#include "guild/UnionPanel.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "social/SocialHelper.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/guild/GuildLinkFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace guildmemberstest {

using platform::Dict;
using platform::List;
using platform::Value;

// The signed-in player.
inline constexpr std::int32_t kSelfId = 7;

// The rights of each duty: leader and vice leader change and kick, an elder
// only kicks, the guards and elites only audit, a member nothing. Duty 5 has
// no row at all.
inline Dict guildMembersRightsTable() {
  auto row = [](int duty, int check, int post, int change, int kick) {
    return Value(Dict{{"duty", duty}, {"check", check}, {"post", post}, {"change", change}, {"kick", kick}});
  };
  return Dict{{"1", row(1, 1, 1, 1, 1)},
              {"2", row(2, 1, 1, 1, 1)},
              {"3", row(3, 1, 0, 0, 1)},
              {"4", row(4, 1, 0, 0, 0)},
              {"6", row(6, 0, 0, 0, 0)}};
}

// Guild level 3 offers every duty; level 2 no elder ("dt3Num" 0); level 1
// only the leader and members.
inline Dict guildMembersLevelTable() {
  auto level = [](int id, std::initializer_list<int> counts) {
    Dict row{{"level", id}, {"maxNum", 30}, {"exp", 1000 * id}};
    int duty = 1;
    for (int count : counts) row["dt" + std::to_string(duty++) + "Num"] = count;
    return Value(row);
  };
  return Dict{{"1", level(1, {1, 0, 0, 0, 0, 30})},
              {"2", level(2, {1, 1, 0, 2, 4, 30})},
              {"3", level(3, {1, 1, 2, 2, 4, 30})}};
}

// A member record of the "allyMembers" reply.
inline Value guildMember(std::int32_t pid, int duty, std::int64_t offline = 0, const std::string& name = "") {
  return Value(Dict{{"pid", pid},
                    {"n", name.empty() ? "成员" + std::to_string(pid) : name},
                    {"duty", duty},
                    {"lv", 20 + pid % 30},
                    {"pvp", 100 + pid},
                    {"exp", 50 * pid},
                    {"dt", offline}});
}

class GuildMembersFixture : public guildlinktest::GuildLinkFixture {
 protected:
  void TearDown() override {
    UnionDisbandSetting::hide();
    if (window_) window_->removeFromParentAndCleanup(true);
    window_ = nullptr;
    GuildLinkFixture::TearDown();
  }
  Dict rightsTable() const override { return guildMembersRightsTable(); }
  Dict levelTable() const override { return guildMembersLevelTable(); }
  void stopStores() override {
    SocialHelper::stopAll();
    link().setServer_time(0);
  }

  // The guild window on the scene (or, `onHost`, on the window host as the
  // game opens it), for player 7 of the duty in a guild of the level.
  UnionPanel* openWindow(Idiom idiom, int duty, int level = 3, bool tall = false, bool onHost = false) {
    start(idiom, tall);
    datatest::PlayerRecordBuilder record(kSelfId);
    record.player("level", 30);
    GameConfigure::shared().initPlayerData(record.build());
    const Dict guild{{"duty", duty}, {"level", level},   {"name", "青云"}, {"rank", 3}, {"mCount", 12},
                     {"exp", 20},    {"pn", "凌霄剑客"}, {"post", ""},     {"info", ""}};
    GameConfigure::shared().setPlayerAlly(Value(guild));
    if (onHost) {
      UnionPanel::start();
    } else {
      UnionPanel::startOn(scene_.get());
    }
    window_ = Ref<UnionPanel>(UnionPanel::instance());
    if (!window_) {
      ADD_FAILURE() << "no guild window";
      return nullptr;
    }
    // The window asks for its guild: it is this one.
    if (waiting("allyOwn")) {
      Dict data = guild;
      data["ally"] = guild;
      answer("allyOwn", Value(Dict{{"s", 1}, {"d", data}}));
    }
    advance(0.1);
    socket_.writes.clear();
    return window_.get();
  }

  // Where the tab bar puts a page in the window: the bar at the window's
  // right, the page a little inside it.
  static CGPoint pagePosition(const VxNode* window) {
    const CGSize size = window->contentSize();
    if (gameui::onPad()) return CGPoint{size.width / 2 - 106 + 8, size.height / 2 - 268 + 12};
    return CGPoint{size.width - 244 - 94.5f + 4, size.height / 2 - 289.0f / 2 - 1 + 6};
  }

  // A drag from one point to another, lifted there.
  void drag(CGPoint from, CGPoint to) {
    send(platform::TouchPhase::Began, from);
    for (int i = 1; i <= 8; ++i) {
      const float t = static_cast<float>(i) / 8;
      send(platform::TouchPhase::Moved, CGPoint{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
      advance(kStep);
    }
    send(platform::TouchPhase::Ended, to);
    advance(1.5);
  }

  Ref<UnionPanel> window_;
};

}  // namespace guildmemberstest
