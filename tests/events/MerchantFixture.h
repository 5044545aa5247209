#pragma once
// The merchant's window on the arena's ground (player 7 with 1000 silver and
// 70 ingots, item 9 and fate 8, the link on a fake socket) with the events'
// window makers and four goods rows: 1 two pieces of item 9 for 300 silver,
// 2 one for 30 ingots, 3 five for 500 ingots, 4 one for 5000 silver; and
// the layout probe's judgement of a screen.

#include <filesystem>
#include <set>
#include <string>

#include "data/GameDB.h"
#include "engine/render/vxMissingImages.h"
#include "events/Businessman.h"
#include "events/GoodsItem.h"
#include "events/installEventsUiHooks.h"
#include "platform/image/PngCodec.h"
#include "tests/dungeons/ArenaFixture.h"
#include "tests/events/KeptEventsHooks.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/SampleRecords.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"

namespace eventstest {

class MerchantFixture : public dungeonstest::ArenaFixture {
 protected:
  void SetUp() override {
    ArenaFixture::SetUp();
    if (HasFatalFailure()) return;
    gameui::Window::setPanelMakers(eventsWindowMakers());
    auto row = [](int iid, int count, int silver, int ingots) {
      return platform::Dict{{"iid", iid}, {"c", count}, {"coin1", silver}, {"coin3", ingots}};
    };
    ASSERT_TRUE(GameDB::shared()->writeDB(platform::Dict{{"1", row(9, 2, 300, 0)},
                                                         {"2", row(9, 1, 0, 30)},
                                                         {"3", row(9, 5, 0, 500)},
                                                         {"4", row(9, 1, 5000, 0)}},
                                          "shop"));
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    GameConfigure::shared().recordPlayerSetting(GoodsItem::kRemindKey, platform::Value(false));
    Businessman::setButtonTouch(false);
    ArenaFixture::TearDown();
  }

  // Opens window 20 through the window host.
  Businessman* openMerchant(Idiom idiom = Idiom::Pad, bool tall = false) {
    start(idiom, tall);
    gameui::Window::shared()->showWindow(Businessman::kWindowType, true);
    advance(0.5);
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<Businessman*>(host->getChildByTag(Businessman::kWindowType)) : nullptr;
  }
  static std::string shopReply(std::string_view ret, std::string_view lately = "[]") {
    return R"({"s":1,"f":"shop","d":{"ret":)" + std::string(ret) + R"(,"lately":)" + std::string(lately) +
           "}}";
  }
  // Notes the pictures that fail to load from now on.
  void watchEventsPictures() {
    vxSetMissingImageObserver([this](const std::string& path) { eventsMissing_.insert(path); });
  }
  // Draws the scene, leaves its picture as <profile>/<file>.png under the
  // layout output, and fails on the layout probe's findings about `root`
  // (its words' size on a phone and their contrast included) and on the
  // UI's pictures that did not load (the icons' animations are theirs).
  void judgeEventsScreen(const std::string& file, VxNode* root, const char* profile) {
    SCOPED_TRACE(file);
    advance(1.0);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const std::filesystem::path shot = vxtest::testOutputDir() / "layout" / profile / (file + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
    for (const vxlayout::Finding& finding : probe.judge({root})) ADD_FAILURE() << finding.line();
    const bool phone = std::string_view(profile) != "pad";
    for (const vxlayout::Finding& finding : probe.judgeReadable({root}, &pixels_, phone))
      ADD_FAILURE() << finding.line();
    for (const std::string& picture : eventsMissing_) {
      if (picture.find("images/ui/") != std::string::npos) ADD_FAILURE() << "missing picture " << picture;
    }
  }

  static gameui::MessageAlert* alertShown() {
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }

  std::set<std::string> eventsMissing_;
  KeptEventsHooks keptHooks_;
};

}  // namespace eventstest
