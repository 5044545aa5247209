// The guild boss time setting over the guild window (with its time list
// open) and the world boss start banner on the HUD, on the pad and both
// retina phones, judged by the layout check's probe: inside the screen,
// texts inside their boxes and readable, no labels over each other, no
// missing picture. Each screen leaves its picture under
// <build>/test-output/layout/<device>/: the setting's unionboss-setting*.png,
// the banner (the world boss's own: the guild boss has none)
// worldboss-banner.png.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dungeons/DungeonsGuildLink.h"
#include "dungeons/UnionBossSetting.h"
#include "dungeons/WorldBossManager.h"
#include "dungeons/WorldBossTips.h"
#include "engine/render/vxMissingImages.h"
#include "hud/GameUI.h"
#include "platform/image/PngCodec.h"
#include "tests/guild/GuildWindowFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/WorldBox.h"
#include "ui/StringSprite.h"
#include "world/MapManager.h"

namespace guildwindowtest {
namespace {

class UnionBossLayoutTest : public GuildWindowFixture,
                            public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void SetUp() override {
    GuildWindowFixture::SetUp();
    savedLink_ = gamedungeons::guildLink();
    gamedungeons::guildLink().guildWindow = [this]() -> VxNode* { return window_.get(); };
    vxSetMissingImageObserver([this](const std::string& path) { missing_.insert(path); });
  }
  void TearDown() override {
    vxSetMissingImageObserver(nullptr);
    UnionBossSetting::hide();
    WorldBossTips::hide();
    WorldBossTips::resetThisTimeClose();
    WorldBossManager::state().startCountdown = 0;
    GameUI::stopAll();
    MapManager::stopAll();
    gamedungeons::guildLink() = savedLink_;
    GuildWindowFixture::TearDown();
  }

  // The pictures these screens name.
  static bool isOurs(const std::string& picture) {
    for (const char* name : {"panel/p3", "union/", "ui/bound", "bt_close", "bt_ok_", "common/line",
                             "worldboss/", "richang_icon/richang4"}) {
      if (picture.find(name) != std::string::npos) return true;
    }
    return false;
  }

  // Draws the screen, keeps its picture and expects no finding on the nodes
  // under `roots`.
  void check(const std::string& screen, const std::vector<VxNode*>& roots) {
    check("unionboss", screen, roots);
  }
  void check(const std::string& event, const std::string& screen, const std::vector<VxNode*>& roots) {
    SCOPED_TRACE(screen);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const std::filesystem::path shot =
        vxtest::testOutputDir() / "layout" / GetParam().profile / (event + "-" + screen + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    writeScreen(shot);
    for (const vxlayout::Finding& finding : probe.judge(roots)) ADD_FAILURE() << finding.line();
    // Its words read: large enough on a phone, standing off what lies under them.
    for (const vxlayout::Finding& finding :
         probe.judgeReadable(roots, &pixels_, std::string_view(GetParam().profile) != "pad"))
      ADD_FAILURE() << finding.line();
    for (const std::string& picture : missing_) {
      if (isOurs(picture)) ADD_FAILURE() << "missing picture " << picture;
    }
    missing_.clear();
  }

  gamedungeons::GuildLink savedLink_;
  std::set<std::string> missing_;
};

TEST_P(UnionBossLayoutTest, TheTimeSettingAndTheStartBannerFitTheDevice) {
  // The guild window behind, as a player's guild fills it: no test words
  // ("旧公告", a leader named "会长") in the picture.
  UnionPanel* window = startWindow(GetParam().idiom, GetParam().tall);
  ASSERT_NE(window, nullptr);
  Dict own = guildWindowOwnData(1);
  Dict& ally = own["ally"].as_object();
  ally["pn"] = "石坚";
  ally["post"] = "准时到场";
  answer("allyOwn", success("allyOwn", Value(own)));
  advance(0.1);
  socket_.writes.clear();
  UnionBossSetting::show();
  advance(0.1);
  UnionBossSetting* panel = UnionBossSetting::current();
  ASSERT_NE(panel, nullptr);
  answer("allyGetBossTime", Value(Dict{{"s", 1}, {"d", Dict{{"t", "3-20-30"}, {"isfight", 0}, {"w", 2}}}}));
  advance(1.0);
  check("setting", {panel});
  // The chosen day and time stand inside their box (at their readable size
  // on a phone the time ran over the box's right edge).
  {
    ASSERT_NE(panel->bg(), nullptr);
    VxNode* box = panel->bg()->getChildByTag(UnionBossSetting::kTimeBoxTag);
    ASSERT_NE(box, nullptr);
    const CGRect frame = vxtest::worldBox(box);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    for (int tag : {UnionBossSetting::kChosenDayTag, UnionBossSetting::kChosenTimeTag}) {
      auto* text = dynamic_cast<gameui::StringSprite*>(panel->bg()->getChildByTag(tag));
      ASSERT_NE(text, nullptr) << tag;
      ASSERT_NE(text->textSprite(), nullptr) << tag;
      const vxlayout::Box drawn = probe.drawnBox(text->textSprite());
      EXPECT_FALSE(drawn.empty()) << tag;
      EXPECT_GE(drawn.x0, frame.origin.x) << tag;
      EXPECT_LE(drawn.x1, frame.origin.x + frame.size.width) << tag;
    }
    // The once-a-week note stands clear below the box (on a phone its
    // letters touched the box's rim) and inside the dialog's frame.
    auto* note =
        dynamic_cast<gameui::StringSprite*>(panel->bg()->getChildByTag(UnionBossSetting::kChangeTextTag));
    ASSERT_NE(note, nullptr);
    ASSERT_NE(note->textSprite(), nullptr);
    const vxlayout::Box letters = probe.drawnBox(note->textSprite());
    const vxlayout::Box plate = probe.drawnBox(box);
    const vxlayout::Box dialog = probe.drawnBox(panel->bg());
    ASSERT_FALSE(letters.empty());
    ASSERT_FALSE(plate.empty());
    EXPECT_GE(plate.y0 - letters.y1, 3.0f) << "note " << letters.text() << " under the box " << plate.text();
    EXPECT_GE(letters.x0, dialog.x0) << letters.text();
    EXPECT_LE(letters.x1, dialog.x1) << letters.text();
    EXPECT_GE(letters.y0, dialog.y0) << letters.text();
  }
  panel->openSelectTime();
  advance(0.5);
  check("setting-times", {panel});
  UnionBossSetting::hide();
  window->removeFromParentAndCleanup(true);
  window_ = nullptr;

  // The banner on the HUD of a town, once it has slid into its corner.
  MapManager::shared()->setMapType(1);
  GameUI* hud = GameUI::shared();
  scene_->addChild(Ref<VxNode>(hud), 10);
  WorldBossManager::state().startCountdown = 125;
  // The banner of a boss about to come (the screen kept as its picture),
  // then of one that is out.
  for (const bool isStart : {false, true}) {
    SCOPED_TRACE(isStart ? "out" : "about to come");
    WorldBossTips::hide();
    WorldBossTips::resetThisTimeClose();
    WorldBossTips::show(isStart);
    WorldBossTips* banner = WorldBossTips::current();
    ASSERT_NE(banner, nullptr);
    advance(4.5);
    if (!isStart) check("worldboss", "banner", {banner});
    // Its text stands off the boss's icon (on a phone it began against the
    // icon's rim) and inside the banner.
    ASSERT_NE(banner->background(), nullptr);
    VxNode* icon = banner->background()->getChildByTag(WorldBossTips::kIconTag);
    auto* text =
        dynamic_cast<gameui::StringSprite*>(banner->background()->getChildByTag(WorldBossTips::kTextTag));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->textSprite(), nullptr);
    const auto probe = captureScreen<vxlayout::LayoutProbe>(scene_.get());
    const vxlayout::Box iconBox = probe.drawnBox(icon);
    const vxlayout::Box letters = probe.drawnBox(text->textSprite());
    const vxlayout::Box plate = probe.drawnBox(banner->background());
    ASSERT_FALSE(iconBox.empty());
    ASSERT_FALSE(letters.empty());
    EXPECT_GE(letters.x0 - iconBox.x1, 4.0f)
        << "text " << letters.text() << " beside the icon " << iconBox.text();
    EXPECT_LE(letters.x1, plate.x1) << letters.text() << " in " << plate.text();
    EXPECT_GE(letters.y0, plate.y0) << letters.text() << " in " << plate.text();
    EXPECT_LE(letters.y1, plate.y1) << letters.text() << " in " << plate.text();
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDevice, UnionBossLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace guildwindowtest
