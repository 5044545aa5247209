#pragma once
// What the mail tests share: the headless director on the virtual clock with
// a running scene, the static rows the attachment line reads, player 7 at
// level 10 (whose role-experience row gives "siteExp" 50), the shared link
// writing to a fake socket whose requests are read back and whose replies
// are fed back to the oldest request waiting, and the mail store stopped
// after each test.
//
// Static rows: items 4 "经验" (quality 1), 11 "金疮药" (quality 2), 12
// "铁矿" (quality 5); equipment 3001 "青锋剑" of set 7 (quality 3) and 3002
// "布衣" of a missing set; fate 21 "破军" (quality 4); mount 8 "赤兔"
// (quality 9); hero 31 "林动" (quality 0).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "social/GameMail.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"

namespace mailtest {

using platform::Dict;
using platform::List;
using platform::Value;

inline Value json(std::string_view text) { return gamelinktest::json(text); }

class MailFixture : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    link().setLinkSocket(&socket_);
    writeRows();
  }

  void TearDown() override {
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();
    GameMail::stopAll();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::RunLoop::main().runOnce();
    OverlayFixture::TearDown();
  }

  // Solid stand-ins of the mail pictures at their sizes in points (phone,
  // twice that on a retina phone)
  // and under "-ipad": the buttons 24 x 24 (48 on the pad), reward icons 1
  // and 3 (20 and 30 points square), the reader's panel and parts, the
  // reward window's rows and buttons.
  void writeMailImages() {
    struct Picture {
      const char* name;
      int w, h, padW, padH;
      vxtest::Rgba colour;
    };
    const Picture pictures[] = {
        {"images/ui/mail/btn-1.png", 24, 24, 48, 48, {200, 200, 60, 255}},
        {"images/ui/mail/btn-2.png", 24, 24, 48, 48, {200, 60, 60, 255}},
        {"images/ui/mail/btn-3.png", 24, 24, 48, 48, {60, 200, 60, 255}},
        {"images/ui/mail/icon1.png", 20, 20, 20, 20, {10, 10, 200, 255}},
        {"images/ui/mail/icon3.png", 30, 30, 30, 30, {10, 200, 10, 255}},
        {"images/ui/mail/title-1.png", 60, 16, 120, 32, {220, 180, 90, 255}},
        {"images/ui/mail/btn-get-1.png", 30, 14, 60, 28, {30, 150, 60, 255}},
        {"images/ui/mail/btn-get-2.png", 30, 14, 60, 28, {20, 110, 40, 255}},
        {"images/ui/mail/btn-getall-1.png", 50, 18, 100, 36, {30, 150, 60, 255}},
        {"images/ui/mail/btn-getall-2.png", 50, 18, 100, 36, {20, 110, 40, 255}},
        {"images/ui/panel/p3.png", 300, 215, 600, 430, {110, 80, 50, 255}},
        {"images/ui/panel/p14.png", 40, 20, 80, 40, {70, 50, 30, 255}},
        {"images/ui/panel/p18.png", 100, 4, 200, 8, {220, 190, 100, 255}},
        {"images/ui/panel/columnTop-1.png", 100, 12, 200, 24, {90, 60, 30, 255}},
        {"images/ui/bound.png", 16, 16, 32, 32, {50, 35, 20, 220}},
    };
    // A retina phone's pictures have two pixels a point.
    const int k = retinaPhone_ ? 2 : 1;
    for (const Picture& p : pictures) {
      writeSolid(p.name, p.w * k, p.h * k, p.colour);
      writeSolid(padName(p.name), p.padW, p.padH, p.colour);
    }
  }

  static GameConnection& link() { return GameConnection::share(); }
  static GameMail& store() { return *GameMail::shared(); }

  static void writeRows() {
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(Dict{{"4", Dict{{"id", 4}, {"name", "经验"}, {"quality", 1}}},
                                {"11", Dict{{"id", 11}, {"name", "金疮药"}, {"quality", 2}}},
                                {"12", Dict{{"id", 12}, {"name", "铁矿"}, {"quality", 5}}}},
                           "item"));
    ASSERT_TRUE(db.writeDB(Dict{{"3001", Dict{{"id", 3001}, {"name", "青锋剑"}, {"sid", 7}}},
                                {"3002", Dict{{"id", 3002}, {"name", "布衣"}, {"sid", 99}}}},
                           "equip"));
    ASSERT_TRUE(db.writeDB(Dict{{"7", Dict{{"id", 7}, {"quality", 3}}}}, "eq_set"));
    ASSERT_TRUE(db.writeDB(Dict{{"21", Dict{{"id", 21}, {"name", "破军"}, {"quality", 4}}}}, "fate"));
    ASSERT_TRUE(db.writeDB(Dict{{"8", Dict{{"id", 8}, {"name", "赤兔"}, {"quality", 9}}}}, "car"));
    ASSERT_TRUE(db.writeDB(Dict{{"31", Dict{{"id", 31}, {"name", "林动"}, {"quality", 0}}}}, "role"));
    ASSERT_TRUE(db.writeDB(Dict{{"10", Dict{{"level", 10}, {"siteExp", 50}}}}, "role_exp"));
  }

  // Player 7 at level 10 with these type-4 waiting rewards and, unless
  // `mails` is null, these mails in the record.
  static void enter(const List& waits = {}, const Value& mails = Value()) {
    datatest::PlayerRecordBuilder record(7);
    record.player("level", 10).player("exp", 100).set("iwait", waits);
    if (mails.is_null()) {
      record.erase("mail");
    } else {
      record.set("mail", mails);
    }
    GameConfigure::shared().initPlayerData(record.build());
  }

  // The requests written so far, decoded: {"f": action, "d": parameters}.
  std::vector<Value> sent() const { return gamelinktest::writtenRequests(socket_); }
  // The ids of the "mailReceive" requests sent so far.
  std::vector<std::int64_t> receiveIds() const {
    std::vector<std::int64_t> ids;
    for (const Value& request : sent()) {
      if (platform::stringValue(platform::get(request, "f")) != "mailReceive") continue;
      ids.push_back(platform::int64Value(platform::get(platform::get(request, "d"), "id")));
    }
    return ids;
  }
  // Answers the oldest request that waits for a reply.
  void answer(std::string_view reply) {
    for (const auto& request : GameConnectionRequest::liveRequests()) {
      if (request->tag() == GameConnectionRequest::kPushTag || request->target() == nullptr) continue;
      link().socket(&socket_, gamelinktest::replyFrame(static_cast<std::uint16_t>(request->tag()), reply), 0);
      return;
    }
    ADD_FAILURE() << "no request waits for a reply";
  }
  static int waiting() {
    int n = 0;
    for (const auto& request : GameConnectionRequest::liveRequests()) {
      if (request->tag() != GameConnectionRequest::kPushTag && request->target() != nullptr) ++n;
    }
    return n;
  }

  // A message mail and a reward mail of this kind, as the server sends them.
  static Value message(std::int64_t id, std::string_view title = "公告", std::string_view text = "欢迎") {
    return Value(Dict{{"id", id}, {"t", 1}, {"title", title}, {"content", text}, {"ct", 1394000000}});
  }
  static Value reward(std::int64_t id, int kind, std::int64_t wid = 0, std::string_view param = "奖励") {
    Dict mail{{"id", id},        {"t", 2},         {"title", "奖励邮件"},
              {"content", kind}, {"param", param}, {"ct", 1394000000}};
    if (wid != 0) mail["wid"] = wid;
    return Value(std::move(mail));
  }
  static std::vector<std::int64_t> heldIds() {
    std::vector<std::int64_t> ids;
    for (const Value& mail : GameMail::shared()->mails())
      ids.push_back(platform::int64Value(platform::get(mail, "id")));
    return ids;
  }

  gamelinktest::FakeSocket socket_;
};

}  // namespace mailtest
