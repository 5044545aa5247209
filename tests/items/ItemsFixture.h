#pragma once
// What the item tests share: the headless director on the virtual clock with
// a running scene (touches injected at GL points), the shared store over a
// small table of static rows (pieces of each part and quality, items of each
// static type, fates and jewels), a player record the test builds and enters,
// PlayerDataHelper started over it, and the shared link writing to a fake
// socket whose requests can be read back and whose replies are fed back by
// tag. TearDown stops everything the items code may have started.
//
// Static rows (tables()): pieces 3001-3006 are parts 1-6 of set 7 (quality
// 3, limit 1), 3101-3106 of set 8 (quality 4, limit 30), 3201 part 1 of set 9
// (quality 0); items 41 (type 1, quality 2), 42 (type 3 chips, quality 3),
// 43 (type 2, quality 1), 44 (type 4), 45 (type 5), 47 (type 7, "level" 20);
// fates 61 (quality 2) and 62 (quality 5); jewels 81 (quality 1) and 82
// (quality 4). A test may add rows to tables() before enter().

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameConfigure.h"
#include "data/PlayerDataHelper.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/RunLoop.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/ui/OverlayFixture.h"

namespace itemstest {

using platform::Dict;
using platform::List;
using platform::Value;

class ItemsFixture : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    if (!bundleResources_) writeItemImages();
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    link().setLinkSocket(&socket_);
    GameConfigure::shared().setStaticRows(staticRows());
  }

  void TearDown() override {
    GameConnection::removePostTarget(notes_.get());
    PlayerDataHelper::stopAll();
    settleHelper();
    GameConfigure::stopAll();
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    GameConnectionRequest::removeAll();
    platform::RunLoop::main().runOnce();
    OverlayFixture::TearDown();
  }

  static GameConnection& link() { return GameConnection::share(); }
  static GameConfigure& store() { return GameConfigure::shared(); }
  static PlayerDataHelper& helper() { return *PlayerDataHelper::shared(); }

  // The static tables the store reads (see the file comment).
  Value& tables() { return tables_; }

  // A record of player 7 at `level` with this VIP level, nothing owned.
  static datatest::PlayerRecordBuilder record(std::int32_t level = 30, std::int32_t vip = 0) {
    datatest::PlayerRecordBuilder builder(7);
    builder.player("level", level).player("vip", vip).player("coin1", 100000);
    return builder;
  }
  // Enters the record and starts the helper over it (its part lists are
  // sorted on a queue; this waits for them).
  void enter(const datatest::PlayerRecordBuilder& builder) {
    store().initPlayerData(builder.build());
    PlayerDataHelper::start();
    settleHelper();
  }
  static bool settleHelper() {
    return platform::RunLoop::main().runUntil(
        [] {
          PlayerDataHelper* h = PlayerDataHelper::shared();
          return !h || (h->isReady() && !h->isChecking());
        },
        10.0);
  }

  // The requests written so far, decoded: {"f": action, "d": parameters}.
  std::vector<Value> sent() const { return gamelinktest::writtenRequests(socket_); }
  std::vector<std::string> sentActions() const {
    std::vector<std::string> out;
    for (const Value& request : sent()) out.push_back(platform::stringValue(platform::get(request, "f")));
    return out;
  }
  // Answers the newest request that waits for a reply.
  void answer(std::string_view reply) {
    const auto& live = GameConnectionRequest::liveRequests();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
      if ((*it)->target() != nullptr) {
        link().socket(&socket_, gamelinktest::replyFrame(static_cast<std::uint16_t>((*it)->tag()), reply), 0);
        return;
      }
    }
    ADD_FAILURE() << "no request waits for a reply";
  }

  // Records the notifications of that name from now on (notes_).
  void observe(std::string_view name) {
    GameConnection::addPost(name, notes_.get(), VX_SEL(gamelinktest::Recorder::onNote));
  }
  // The values of the notes recorded under that name.
  std::vector<Value> notesOf(std::string_view name) const {
    std::vector<Value> out;
    for (const platform::Notification& note : notes_->notes) {
      if (note.name == name) out.push_back(note.value);
    }
    return out;
  }

  // One touch in phases, at GL points.
  void press(CGPoint gl) { send(platform::TouchPhase::Began, gl); }
  void moveTo(CGPoint gl) { send(platform::TouchPhase::Moved, gl); }
  void release(CGPoint gl) { send(platform::TouchPhase::Ended, gl); }
  void cancel(CGPoint gl) { send(platform::TouchPhase::Cancelled, gl); }

  // The world centre of a node.
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }

  // Solid stand-ins for the pictures the bag draws, at their real sizes in
  // points (phone) and under "-ipad" for the pad.
  void writeItemImages() {
    struct Picture {
      const char* name;
      int w, h, padW, padH;
      vxtest::Rgba colour;
    };
    const Picture pictures[] = {
        {"images/ui/num/num-1.png", 83, 13, 165, 25, {250, 250, 250, 255}},
        {"images/ui/num/num-3.png", 75, 10, 150, 20, {250, 240, 120, 255}},
        {"images/ui/common/quatily0.png", 43, 43, 86, 86, {60, 50, 40, 255}},
        {"images/ui/panel/pageItemSelect01.png", 20, 12, 40, 24, {120, 120, 120, 255}},
        {"images/ui/panel/pageItemSelect02.png", 20, 12, 40, 24, {0, 200, 0, 255}},
        {"images/ui/panel/bt_filterBack.png", 50, 14, 100, 28, {70, 60, 50, 255}},
        {"images/ui/panel/filterBack.png", 50, 80, 100, 160, {40, 35, 30, 255}},
        {"images/ui/panel/filterItem.png", 46, 14, 92, 28, {200, 160, 60, 255}},
    };
    for (const Picture& p : pictures) {
      writeSolid(p.name, p.w, p.h, p.colour);
      writeSolid(padName(p.name), p.padW, p.padH, p.colour);
    }
    const vxtest::Rgba qualityColours[] = {{238, 228, 208, 255}, {49, 182, 82, 255}, {6, 148, 216, 255},
                                           {239, 4, 222, 255},   {247, 73, 0, 255},   {247, 0, 0, 255}};
    for (int q = 0; q <= 5; ++q) {
      const std::string frame = "images/ui/common/quality" + std::to_string(q) + ".png";
      writeSolid(frame, 43, 43, qualityColours[q]);
      writeSolid(padName(frame), 86, 86, qualityColours[q]);
      const std::string select = "images/ui/common/quality" + std::to_string(q) + "Select.png";
      writeSolid(select, 43, 43, {255, 255, 255, 255});
      writeSolid(padName(select), 86, 86, {255, 255, 255, 255});
    }
  }

  static GameConfigure::StaticRows staticRowsOver(const Value& tables) {
    GameConfigure::StaticRows rows;
    rows.equipment = datatest::tableRows(tables, "equip");
    rows.equipmentSet = datatest::tableRows(tables, "equip_set");
    rows.item = datatest::tableRows(tables, "item");
    rows.fate = datatest::tableRows(tables, "fate");
    rows.jewel = datatest::tableRows(tables, "gem");
    rows.role = datatest::tableRows(tables, "role");
    return rows;
  }
  GameConfigure::StaticRows staticRows() const { return staticRowsOver(tables_); }

  gamelinktest::FakeSocket socket_;
  Ref<gamelinktest::Recorder> notes_ = make<gamelinktest::Recorder>();
  Value tables_ = gamelinktest::json(R"({
    "equip": {
      "3001": {"id": 3001, "part": 1, "sid": 7, "limit": 1, "name": "Helm"},
      "3002": {"id": 3002, "part": 2, "sid": 7, "limit": 1, "name": "Coat"},
      "3003": {"id": 3003, "part": 3, "sid": 7, "limit": 1, "name": "Boots"},
      "3004": {"id": 3004, "part": 4, "sid": 7, "limit": 1, "name": "Amulet"},
      "3005": {"id": 3005, "part": 5, "sid": 7, "limit": 1, "name": "Sash"},
      "3006": {"id": 3006, "part": 6, "sid": 7, "limit": 1, "name": "Ring"},
      "3101": {"id": 3101, "part": 1, "sid": 8, "limit": 30},
      "3102": {"id": 3102, "part": 2, "sid": 8, "limit": 30},
      "3103": {"id": 3103, "part": 3, "sid": 8, "limit": 30},
      "3104": {"id": 3104, "part": 4, "sid": 8, "limit": 30},
      "3105": {"id": 3105, "part": 5, "sid": 8, "limit": 30},
      "3106": {"id": 3106, "part": 6, "sid": 8, "limit": 30},
      "3201": {"id": 3201, "part": 1, "sid": 9, "limit": 1}
    },
    "equip_set": {
      "7": {"id": 7, "quality": 3, "lv": 10, "cond": 0},
      "8": {"id": 8, "quality": 4, "lv": 30, "cond": 1},
      "9": {"id": 9, "quality": 0, "lv": 1, "cond": 0}
    },
    "item": {
      "41": {"id": 41, "type": 1, "quality": 2, "name": "Ore"},
      "42": {"id": 42, "type": 3, "quality": 3, "name": "Chip"},
      "43": {"id": 43, "type": 2, "quality": 1, "name": "Potion"},
      "44": {"id": 44, "type": 4, "quality": 2, "name": "Chest"},
      "45": {"id": 45, "type": 5, "quality": 1, "name": "Scroll"},
      "47": {"id": 47, "type": 7, "quality": 4, "level": 20, "name": "Gift"}
    },
    "fate": {"61": {"id": 61, "quality": 2, "name": "Wind"}, "62": {"id": 62, "quality": 5, "name": "Fire"}},
    "gem": {"81": {"id": 81, "quality": 1, "name": "Jade"}, "82": {"id": 82, "quality": 4, "name": "Ruby"}},
    "role": {"11": {"id": 11, "name": "Hero"}}
  })");
};

}  // namespace itemstest
