// The older screens on the road, against the stand-in, behind the client's
// switch (vexgame --older-screens): a new character with the showcase bag
// and the hero company arrives in the town and finds the older character
// panel and the older bag window side by side on the window layer, as window
// types 2 and 3; each close takes its own window off. Without the switch the
// town shows neither. The screens are kept as pictures under
// <build>/test-output/client-road/older-*.png.

#include <cstdint>
#include <string>

#include "heroes/CharactersPanel.h"
#include "items/PackagePanel.h"
#include "main/olderScreens.h"
#include "tests/client/ClientRoadFixture.h"
#include "ui/Window.h"
#include "world/GameLayer.h"

namespace {

class OlderScreensRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
    ClientRoadFixture::TearDown();
  }

  // A new character with every kind of bag entry and heroes of every
  // quality, in the town.
  std::int32_t enterTheTown(const std::string& name) {
    servers_.world().setShowcaseBag(true);
    servers_.world().setHeroCompany(true);
    return createAndEnter(name);
  }
  static CharactersPanel* characterPanel() {
    gameui::Window* windows = gameui::Window::existing();
    return windows ? dynamic_cast<CharactersPanel*>(windows->getChildByTag(2)) : nullptr;
  }
  static PackagePanel* bagWindow() {
    gameui::Window* windows = gameui::Window::existing();
    return windows ? dynamic_cast<PackagePanel*>(windows->getChildByTag(3)) : nullptr;
  }
  static CGRect worldBox(VxNode* node) {
    const CGSize size = node->contentSize();
    const CGPoint low = node->convertToWorldSpace(CGPoint{0, 0});
    const CGPoint high = node->convertToWorldSpace(CGPoint{size.width, size.height});
    return CGRect{low, CGSize{high.x - low.x, high.y - low.y}};
  }
};

TEST_F(OlderScreensRoadTest, WithTheSwitchTheTownShowsBothOlderScreensSideBySideAndEachCloseTakesItsOwnOff) {
  installOlderScreens();
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  ASSERT_GT(enterTheTown("旧窗少侠"), 0);
  ASSERT_TRUE(pumpUntil([] { return characterPanel() && bagWindow(); }));
  advance(1.0);
  gameui::Window* windows = gameui::Window::existing();
  ASSERT_NE(windows, nullptr);
  EXPECT_TRUE(windows->isHasWindowByType(2));
  EXPECT_TRUE(windows->isHasWindowByType(3));
  EXPECT_TRUE(windows->isSetupEq());
  EXPECT_EQ(CharactersPanel::share(), characterPanel());
  EXPECT_EQ(PackagePanel::share(), bagWindow());
  EXPECT_FALSE(GameLayer::shared()->isTakingTouches()) << "the map waits while the windows are open";

  // Side by side within the screen: the character panel on the left.
  const CGSize screen = director_->winSize();
  const CGRect left = worldBox(characterPanel());
  const CGRect right = worldBox(bagWindow());
  EXPECT_NEAR(left.origin.x, 0, 0.5);
  EXPECT_NEAR(right.origin.x + right.size.width, screen.width, 0.5);
  EXPECT_LE(left.origin.x + left.size.width, right.origin.x + 0.5);
  EXPECT_GE(left.origin.y, -0.5);
  EXPECT_LE(left.origin.y + left.size.height, screen.height + 0.5);
  saveScreen("older-1-town");

  // The bag's close takes the bag off; the panel stays, and the map still
  // waits. Then the panel's.
  windows->closePackage();
  advance(0.5);
  EXPECT_EQ(bagWindow(), nullptr);
  EXPECT_EQ(PackagePanel::share(), nullptr);
  ASSERT_NE(characterPanel(), nullptr);
  EXPECT_FALSE(GameLayer::shared()->isTakingTouches());
  windows->closeCharacter();
  advance(0.5);
  EXPECT_EQ(characterPanel(), nullptr);
  EXPECT_EQ(CharactersPanel::share(), nullptr);
  EXPECT_FALSE(windows->isSetupEq());
  EXPECT_TRUE(GameLayer::shared()->isTakingTouches());

  // Put up again (as the next arrival in the town does), both come back.
  EXPECT_TRUE(showOlderScreens());
  EXPECT_NE(characterPanel(), nullptr);
  EXPECT_NE(bagWindow(), nullptr);
}

TEST_F(OlderScreensRoadTest, WithoutTheSwitchTheTownShowsNeither) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  ASSERT_GT(enterTheTown("新窗少侠"), 0);
  advance(1.5);
  EXPECT_EQ(characterPanel(), nullptr);
  EXPECT_EQ(bagWindow(), nullptr);
  EXPECT_EQ(CharactersPanel::share(), nullptr);
}

}  // namespace
