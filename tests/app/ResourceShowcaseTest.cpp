// The UI's on-demand pictures against the stand-in's resource server, end to
// end: a bag-like grid of icons shows turning indicators, downloads its
// pictures and shows them; a hero figure arrives as a pack, is unpacked and
// animates. The pictures are kept under
// <build>/test-output/resource-showcase/ for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "app/installAppUiHooks.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/PngCodec.h"
#include "tests/engine/nodes/SpriteFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/KeptGlobals.h"
#include "tools/standin/Servers.h"
#include "ui/AnimationPlayer.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/GameHooks.h"
#include "ui/IconViewerContent.h"
#include "ui/RoleViewerContent.h"

namespace {

using gameui::BaseLoaderViewerContent;

constexpr double kShowcaseWait = 20.0;  // a generous bound on real time, never asserted

class ResourceShowcaseTest : public vxtest::SpriteFixture {
 protected:
  ResourceShowcaseTest() : SpriteFixture(480, 320) {}

  void SetUp() override {
    SpriteFixture::SetUp();
    if (HasFatalFailure()) return;
    // The application's own images (indicator frames, placeholders).
    VxFileUtils::sharedFileUtils()->setBundle(vxtest::resourcesDir());
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    platform::FileLocations::shared().reset();
    GameResourceLoader::purgeShared();
    GameResourceLoader::shared()->setDownloadPath(std::string(servers_.serverList().at("res_url").as_string()));
    kept_.keepPanelMakers(appWindowMakers());
    // The loader has no receiver of its progress until the installer's.
    kept_.onRestore([] { GameResourceLoader::downloadPercentHandle(nullptr); });
    installAppUiHooks();
    hooks_->staticRow = [](const std::string& table, int id) {
      return table == "role" && id == 1 ? platform::Dict{{"id", 1}, {"offset", 0}} : platform::Dict{};
    };
    attachView(480, 320);
    scene_ = VxScene::node();
    director_->runWithScene(scene_);
  }
  void TearDown() override {
    scene_ = nullptr;
    GameResourceLoader::purgeShared();
    SpriteFixture::TearDown();
    platform::FileLocations::shared().reset();
  }

  // Draws the scene and keeps the picture.
  void shoot(const std::string& name) {
    clearScreen(0.1f, 0.12f, 0.1f, 1);
    scene_->visit();
    readScreen();
    const auto folder = vxtest::testOutputDir() / "resource-showcase";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::writePng(folder / (name + ".png"), pixels_.data(), viewWidth_, viewHeight_,
                                   static_cast<std::size_t>(viewWidth_) * 4));
  }
  // Time passes for the run loop (transfers, callbacks) and the nodes.
  bool runUntil(const std::function<bool()>& done) {
    return platform::RunLoop::main().runUntil(
        [&] {
          director_->scheduler()->update(1.0f / 60);
          return done();
        },
        kShowcaseWait);
  }
  static bool loading(VxNode* loader) { return loader->getChildByTag(BaseLoaderViewerContent::kLoaderTag); }

  gameui::ScopedGameHooks hooks_;
  vxtest::KeptGlobals kept_;
  standin::Servers servers_;
  Ref<VxScene> scene_;
};

TEST_F(ResourceShowcaseTest, IconsTurnUntilTheirPicturesArriveThenShowThem) {
  // The pictures come only once the test has seen the indicators turn.
  const char* paths[] = {"images/ui/item/item101.png", "images/ui/item/item102.png",
                         "images/ui/item/item103.png", "images/ui/item/item104.png",
                         "images/ui/item/item201.png", "images/ui/item/item202.png",
                         "images/ui/equipment/equip1.png", "images/ui/fate/soul2.png"};
  for (const char* path : paths) {
    standin::ResourceFault hold;
    hold.holdAfter = 0;
    servers_.resources().setFault(path, hold);
  }
  std::vector<Ref<VxNode>> icons;
  const int items[] = {101, 102, 103, 104, 201, 202};
  for (int i = 0; i < 6; ++i) {
    Ref<VxNode> icon = gameui::ItemIconViewerContent::create(items[i]);
    ASSERT_NE(icon, nullptr);
    icons.push_back(icon);
  }
  icons.push_back(gameui::EquipmentIconViewerContent::create(1));
  icons.push_back(gameui::FateIconViewerContent::create(2));
  for (std::size_t i = 0; i < icons.size(); ++i) {
    icons[i]->setPosition({60.0f + static_cast<float>(i % 4) * 110, 220.0f - static_cast<float>(i / 4) * 110});
    scene_->addChild(icons[i]);
  }
  for (auto& icon : icons) EXPECT_TRUE(loading(icon.get())) << "a turning indicator while it downloads";
  const auto turning = [](VxNode* icon) {
    auto* indicator = dynamic_cast<gameui::IconLoadingViewer*>(icon->getChildByTag(BaseLoaderViewerContent::kLoaderTag));
    return indicator && indicator->viewer() && indicator->viewer()->texture();
  };
  ASSERT_TRUE(runUntil([&] {
    for (auto& icon : icons) {
      if (!turning(icon.get())) return false;
    }
    return true;
  }));
  shoot("icons-downloading");
  for (auto& icon : icons) {
    const CGPoint p = icon->convertToWorldSpace({icon->contentSize().width / 2, icon->contentSize().height / 2});
    bool lit = false;  // the indicator's gold dots around the middle
    for (int dy = -10; dy <= 10 && !lit; ++dy) {
      for (int dx = -10; dx <= 10 && !lit; ++dx) {
        const auto pixel = at(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
        lit = pixel.r > 120 && pixel.g > 90;
      }
    }
    EXPECT_TRUE(lit) << "an indicator at " << p.x << "," << p.y;
  }
  for (const char* path : paths) servers_.resources().clearFault(path);
  servers_.web().release();

  ASSERT_TRUE(runUntil([&] {
    for (auto& icon : icons) {
      if (loading(icon.get())) return false;
    }
    return true;
  }));
  shoot("icons-arrived");
  // Each picture is a coloured shape: its middle is neither the background
  // nor the white of the indicator.
  for (auto& icon : icons) {
    const CGPoint p = icon->convertToWorldSpace({icon->contentSize().width / 2, icon->contentSize().height / 2});
    const auto pixel = at(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_FALSE(pixel.r < 40 && pixel.g < 40 && pixel.b < 40) << "the picture at " << p.x << "," << p.y;
  }
  // The files are in the store now: a second grid shows them at once.
  Ref<VxNode> again = gameui::ItemIconViewerContent::create(101);
  scene_->addChild(again);
  EXPECT_FALSE(loading(again.get()));
}

TEST_F(ResourceShowcaseTest, AHeroFigureArrivesAsAPackAndAnimates) {
  auto figure = gameui::RoleViewerContent::node();
  figure->setPosition({240, 80});
  scene_->addChild(figure);
  figure->loadTargetOtherRole(1, 0);
  shoot("figure-downloading");
  const auto frameFolder = std::filesystem::path(GameResourceLoader::shared()->resourcePath()) / "images/fight/ani/r1";
  ASSERT_TRUE(runUntil([&] {
    return std::filesystem::is_directory(frameFolder) &&
           !figure->getChildByTag(BaseLoaderViewerContent::kPlaceholderTag);
  }));
  // Standing: the frames change as time passes.
  gameui::AnimationPlayer* player = nullptr;
  for (std::uint32_t i = 0; figure->children() && i < figure->children()->count(); ++i) {
    if (auto* p = dynamic_cast<gameui::AnimationPlayer*>(figure->children()->objectAtIndex(i))) player = p;
  }
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->displayFrame(), nullptr);
  const CGRect first = player->displayFrame()->rect();
  const auto* firstTexture = player->texture();
  shoot("figure-standing-0");
  director_->scheduler()->update(0.1f);
  shoot("figure-standing-1");
  const bool changed = player->texture() != firstTexture || !(player->displayFrame()->rect() == first);
  EXPECT_TRUE(changed) << "the standing frames follow one another";
}

}  // namespace
