// The loaders of still on-demand pictures against a fake resource loader:
// a present file shows at once without a request; a missing one is
// requested under its type with the indicator where the loader shows one,
// and shows when the request calls back; failures as each loader has them;
// a callback without a file is followed by one request more and no further;
// the loaders that need a parent ask only in a scene; weapon names and their
// fall-back; the fate glow, replaced by a new quality; names from data that
// could leave their folder are refused.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/ui/ResourceFixture.h"
#include "ui/ClickAnimation.h"
#include "ui/IconViewerContent.h"

namespace {

using namespace gameui;

// Cases steer requests by their index in requests_: deliver() saves the file and calls back,
// fail() ends with an error, and end() with false calls back without an error and without writing
// a file.
class IconViewerContentTest : public vxtest::ResourceFixture {
 protected:
  void SetUp() override {
    ResourceFixture::SetUp();
    if (HasFatalFailure()) return;
    start(Idiom::Phone);
  }

  // The loader's children that are pictures (neither the indicator nor a glow).
  static std::vector<VxSprite*> pictures(VxNode* loader) {
    std::vector<VxSprite*> found;
    // A node that has had no child may have no child list at all, which counts as no pictures.
    if (!loader->children()) return found;
    for (std::uint32_t i = 0; i < loader->children()->count(); ++i) {
      auto* child = loader->children()->objectAtIndex(i);
      // Sorted out by type before the sprite test. The loop looks at direct children, so the
      // viewer inside an indicator is not counted either.
      if (dynamic_cast<IconLoadingViewer*>(child) || dynamic_cast<ClickAnimation*>(child)) continue;
      if (auto* sprite = dynamic_cast<VxSprite*>(child)) found.push_back(sprite);
    }
    return found;
  }

  // Adds the loader to the running scene and answers it.
  template <class T>
  Ref<T> onStage(Ref<T> loader) {
    scene_->addChild(loader);
    return loader;
  }
};

// One row per loader: how it is made, the file it names, whether it shows
// the indicator while downloading and keeps it after a failure, and whether
// it waits for a scene.
struct Row {
  const char* name;
  std::function<Ref<BaseLoaderViewerContent>()> make;
  // Serves both ways: the place where a present file is written and the path a missing one must be
  // requested under.
  const char* path;
  int type;
  bool indicator;
  // Tells rows apart where indicator is true: item and jewel drop it after a failure, the others
  // keep it. Rows without an indicator hold false here.
  bool keepsIndicatorOnFailure;
  // True for item, jewel, equipment and fate icons, which put off their request until they enter a
  // scene; the others ask as soon as they are made.
  bool needsParent;
  // The size the loader gives itself on the phone. The test pictures are 6 by 6, so a row of 0 by
  // 0 also shows that the size is not taken from the picture.
  CGSize phoneSize;
};

// Holds factories instead of loaders, so each test makes fresh ones after it has prepared its
// files. Item 0 has its own row because 0 is a valid item id, while equipment 0 shows nothing.
std::vector<Row> rows() {
  return {
      {"item",
       [] { return ItemIconViewerContent::create(7); },
       "images/ui/item/item7.png",
       33,
       true,
       false,
       true,
       {31.5f, 31.5f}},
      {"item 0",
       [] { return ItemIconViewerContent::create(0); },
       "images/ui/item/item0.png",
       33,
       true,
       false,
       true,
       {31.5f, 31.5f}},
      {"jewel",
       [] { return JewlIconViewerContent::create(3); },
       "images/ui/jewel/jewel3.png",
       82,
       true,
       false,
       true,
       {31.5f, 31.5f}},
      {"equipment",
       [] { return EquipmentIconViewerContent::create(12); },
       "images/ui/equipment/equip12.png",
       31,
       true,
       true,
       true,
       {42, 42}},
      {"fate",
       [] { return FateIconViewerContent::create(4); },
       "images/ui/fate/soul4.png",
       32,
       true,
       true,
       true,
       {31.5f, 31.5f}},
      {"mount",
       [] { return CarIconViewerContent::create(2); },
       "images/ui/carIcons/car2.png",
       36,
       true,
       true,
       false,
       {31.5f, 31.5f}},
      {"mount name",
       [] { return CarNameViewContent::create(2); },
       "images/ui/carIcons/carname2.png",
       36,
       true,
       true,
       false,
       {31.5f, 31.5f}},
      {"spirit",
       [] { return SpiritIconViewerContent::create(5, 2); },
       "images/ui/spirits/spirits5_2.png",
       34,
       true,
       true,
       false,
       {32.5f, 41.5f}},
      {"recruit card",
       [] { return RoleThumbViewerContent::create(9); },
       "images/ui/characterIcon/recruit_icon/player_dj_9.png",
       24,
       true,
       true,
       false,
       {56.5f, 73.5f}},
      {"hidden recruit card",
       [] { return RoleThumbViewerContent::create(9, true); },
       "images/ui/characterIcon/recruit_icon/player_dj_9_1.png",
       24,
       true,
       true,
       false,
       {56.5f, 73.5f}},
      {"hero head",
       [] { return RoleIconViewerContent::create(9, 1); },
       "images/ui/characterIcon/head_icon/player_icon_9.png",
       60,
       false,
       false,
       false,
       {60.5f, 60.5f}},
      {"team head",
       [] { return RoleIconViewerContent::create(9, 2); },
       "images/ui/characterIcon/mumber_icon/player_team_9.png",
       62,
       false,
       false,
       false,
       {45, 29}},
      {"hero picture",
       [] { return RoleImageViewerContent::create(9); },
       "images/ui/equip_pic/player_ui_9.png",
       23,
       true,
       true,
       false,
       {0, 0}},
      {"npc portrait",
       [] { return TalkNpcViewerContent::create(40); },
       "images/talk/n/npc_big_40.png",
       70,
       false,
       false,
       false,
       {0, 0}},
      {"hero portrait",
       [] { return TalkRoleViewerContent::create(9); },
       "images/talk/r/player_big_9.png",
       71,
       false,
       false,
       false,
       {0, 0}},
      {"monster head",
       [] { return MonsterIconViewerContent::create(30); },
       "images/ui/characterIcon/monster_icon/monster_icon_30.png",
       61,
       false,
       false,
       false,
       {0, 0}},
      {"quest icon",
       [] { return TaskIconViewerContent::create("k1"); },
       "images/ui/task_icon/task_icon_k1.png",
       35,
       false,
       false,
       false,
       {0, 0}},
      {"transition",
       [] {
         return InbetweeningViewerContent::create(platform::Dict{{"path", "cg1.png"}});
       },
       "images/inbetweening/cg1.png",
       81,
       true,
       true,
       false,
       {480, 320}},
  };
}

TEST_F(IconViewerContentTest, APresentFileShowsAtOnceWithoutARequest) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    // Written before make(), since some loaders look for their file while they are being made.
    writeSolid(row.path, 6, 6, {0, 200, 0, 255});
    // The scene is needed here for the rows with needsParent, which would show nothing outside
    // one.
    auto loader = onStage(row.make());
    ASSERT_TRUE(loader);
    EXPECT_TRUE(requests_.empty());
    EXPECT_EQ(pictures(loader.get()).size(), 1u);
    EXPECT_EQ(loader->loader(), nullptr);
    EXPECT_EQ(loader->contentSize().width, row.phoneSize.width);
    EXPECT_EQ(loader->contentSize().height, row.phoneSize.height);
    loader->removeFromParentAndCleanup(true);
  }
}

TEST_F(IconViewerContentTest, AMissingFileIsRequestedAndShownWhenItsRequestCallsBack) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    // Clearing the list makes index 0 the request of the row at hand.
    requests_.clear();
    auto loader = row.make();
    ASSERT_TRUE(loader);
    // Loaders that need a parent ask nothing until they are in a scene.
    EXPECT_EQ(requests_.empty(), row.needsParent);
    onStage(loader);
    // Exactly one path: a loader that asked when it was made must not ask again on entering the
    // scene.
    ASSERT_EQ(paths(), std::vector<std::string>{row.path});
    EXPECT_EQ(requests_[0]->type, row.type);
    EXPECT_FALSE(requests_[0]->unzip);
    EXPECT_EQ(loader->loader() != nullptr, row.indicator);
    if (row.indicator) {
      EXPECT_EQ(loader->getChildByTag(BaseLoaderViewerContent::kLoaderTag), loader->loader());
      EXPECT_EQ(loader->loader()->zOrder(), BaseLoaderViewerContent::kLoaderZ);
    }
    // Until the callback there is no picture, not even an empty sprite, so the count of 1 after
    // deliver() comes from the file.
    EXPECT_TRUE(pictures(loader.get()).empty());
    deliver(0);
    EXPECT_EQ(pictures(loader.get()).size(), 1u);
    EXPECT_EQ(loader->loader(), nullptr);
    // The helper belongs to one download and is let go when it ends, whether it brought a file or
    // failed.
    EXPECT_EQ(loader->helper(), nullptr);
    EXPECT_EQ(requests_.size(), 1u);
    loader->removeFromParentAndCleanup(true);
  }
}

TEST_F(IconViewerContentTest, AfterAFailureItemAndJewelIconsAreEmptyWhileOthersKeepTheirIndicator) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    requests_.clear();
    auto loader = onStage(row.make());
    ASSERT_EQ(requests_.size(), 1u);
    fail(0);
    EXPECT_EQ(requests_.size(), 1u) << "nothing is asked again";
    EXPECT_TRUE(pictures(loader.get()).empty());
    // Both flags must hold: a loader that had no indicator cannot keep one after a failure.
    EXPECT_EQ(loader->loader() != nullptr, row.indicator && row.keepsIndicatorOnFailure);
    EXPECT_EQ(loader->helper(), nullptr);
    loader->removeFromParentAndCleanup(true);
  }
}

TEST_F(IconViewerContentTest, ACallbackWithoutAFileAsksOnceMoreThenCountsAsFailed) {
  // An item and an equipment icon are paired because they end differently: the item drops its
  // indicator on failure and the equipment icon keeps it.
  auto item = onStage(ItemIconViewerContent::create(5));
  auto equipment = onStage(EquipmentIconViewerContent::create(5));
  ASSERT_EQ(requests_.size(), 2u);
  end(0, false);  // no error, no file
  end(1, false);
  // Each loader repeated its own request once, so 2 belongs to the item and 3 to the equipment
  // icon.
  ASSERT_EQ(requests_.size(), 4u);
  EXPECT_EQ(requests_[2]->path, requests_[0]->path);
  EXPECT_EQ(requests_[3]->path, requests_[1]->path);
  // The second empty callback ends the matter. Without that limit a file that does not arrive
  // would be requested for ever.
  end(2, false);
  end(3, false);
  EXPECT_EQ(requests_.size(), 4u) << "no third request";
  EXPECT_EQ(item->loader(), nullptr);  // failed as an item fails
  EXPECT_NE(equipment->loader(), nullptr);
  EXPECT_EQ(item->helper(), nullptr);
}

TEST_F(IconViewerContentTest, TwoLoadersOfOneIdAskForTheSamePathAndBothShow) {
  auto first = onStage(ItemIconViewerContent::create(11));
  auto second = onStage(ItemIconViewerContent::create(11));
  ASSERT_EQ(paths(), (std::vector<std::string>{"images/ui/item/item11.png", "images/ui/item/item11.png"}));
  // Saving the file through the first request is enough for both: the second callback finds it on
  // disk and so does not ask once more, and the count stays at 2.
  deliver(0);
  end(1, false);  // the joined request ends with the same transfer
  EXPECT_EQ(pictures(first.get()).size(), 1u);
  EXPECT_EQ(pictures(second.get()).size(), 1u);
  EXPECT_EQ(requests_.size(), 2u);
}

TEST_F(IconViewerContentTest, AnIconRemovedAndAddedBackAfterTheTransferShowsWithoutANewRequest) {
  auto item = onStage(ItemIconViewerContent::create(8));
  ASSERT_EQ(requests_.size(), 1u);
  // Leaving the scene frees the request even without cleanup, while the reference in item keeps
  // the icon itself alive.
  item->removeFromParentAndCleanup(false);
  EXPECT_TRUE(requests_[0]->freed);
  EXPECT_EQ(item->helper(), nullptr);
  deliver(0);  // the transfer goes on and saves its file; no callback
  EXPECT_TRUE(pictures(item.get()).empty());
  // On entering again the icon looks for the file before it asks, and finds the one saved while it
  // was away.
  scene_->addChild(item);
  EXPECT_EQ(requests_.size(), 1u);
  EXPECT_EQ(pictures(item.get()).size(), 1u);
  EXPECT_EQ(item->loader(), nullptr);

  // A loader that goes while it downloads is never called back.
  auto gone = CarIconViewerContent::create(3);
  ASSERT_EQ(requests_.size(), 2u);
  // Dropping the reference destroys the loader, which must free its request first. The delivery
  // below would otherwise call back into an object that is gone.
  gone = nullptr;
  EXPECT_TRUE(requests_[1]->freed);
  deliver(1);
}

TEST_F(IconViewerContentTest, IdsThatShowNothing) {
  // Negative item ids show nothing, whereas 0 is still requested as item0.png.
  EXPECT_TRUE(pictures(onStage(ItemIconViewerContent::create(-1)).get()).empty());
  auto equipment = onStage(EquipmentIconViewerContent::create(0));
  EXPECT_EQ(equipment->loader(), nullptr);
  // A head of kind 4 gets neither a size nor a request, unlike kinds 1 and 2 in the rows above,
  // and hero 0 is treated the same way.
  auto head = RoleIconViewerContent::create(9, 4);
  EXPECT_EQ(head->contentSize().width, 0);
  auto noHero = RoleIconViewerContent::create(0, 1);
  EXPECT_EQ(noHero->contentSize().width, 0);
  EXPECT_TRUE(requests_.empty());
}

TEST_F(IconViewerContentTest, TheWeaponAsksForItsTypedPictureThenThePlainOne) {
  struct Case {
    int id, type;
    std::vector<std::string> asked;  // after the first request fails
  };
  // Type -1 leaves the name to the id: 5 asks for 5_1 and 7 for the plain 7. Type 0 asks for the
  // plain name, and type 2 tries 5_2 before 5. The one case that delivers comes last, because a
  // saved 5.png would let the case of type 0 show without a request.
  const Case cases[] = {
      {5, -1, {"images/ui/weapon/5_1.png"}},
      {7, -1, {"images/ui/weapon/7.png"}},
      {5, 0, {"images/ui/weapon/5.png"}},
      {5, 2, {"images/ui/weapon/5_2.png", "images/ui/weapon/5.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << ", " << c.type);
    requests_.clear();
    auto weapon = onStage(WeaponViewerContent::create(c.id, c.type));
    ASSERT_NE(weapon->loader(), nullptr);
    EXPECT_EQ(weapon->loader()->position().x, 0);  // no size: at (0, 0)
    // Fails the first name. A second path appears where a typed picture was asked for by number;
    // in the other cases the list stays at one.
    fail(0);
    EXPECT_EQ(paths(), c.asked);
    // The indicator stays in both outcomes, either for the second request or because nothing more
    // will come.
    EXPECT_NE(weapon->loader(), nullptr);
    if (c.asked.size() == 2) {
      deliver(1);
      ASSERT_NE(weapon->viewer(), nullptr);
      EXPECT_EQ(weapon->viewer()->position().x, 0);
      EXPECT_EQ(weapon->loader(), nullptr);
    }
    weapon->removeFromParentAndCleanup(true);
  }
}

TEST_F(IconViewerContentTest, TheFateGlowSitsBehindTheIconAndANewQualityReplacesIt) {
  struct Case {
    int quality;
    const char* folder;
  };
  // Quality 2 is blue and 3 is purple; the remaining qualities tried, 1, 4 and 5, share green.
  const Case cases[] = {{2, "blue"}, {3, "purple"}, {4, "green"}, {5, "green"}, {1, "green"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FateIconViewerContent::glowPath(c.quality),
              std::string("images/animations/fate/") + c.folder + "/");
  }
  hooks_->staticRow = [](const std::string& table, int id) {
    return table == "fate" && id == 6 ? platform::Dict{{"quality", 3}} : platform::Dict{};
  };
  // The quality 4 given here wins over the 3 in the fate's row, and the glow is there before the
  // icon has arrived.
  auto fate = onStage(FateIconViewerContent::create(6, 4));
  // Holding a reference keeps the first glow alive after it is replaced, so its parent can still
  // be read. It also keeps its address from being reused, which the last comparison of pointers
  // depends on.
  Ref<ClickAnimation> glow(
      dynamic_cast<ClickAnimation*>(fate->getChildByTag(BaseLoaderViewerContent::kGlowTag)));
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->zOrder(), BaseLoaderViewerContent::kGlowZ);
  EXPECT_TRUE(glow->looped());
  EXPECT_EQ(glow->position().x, 15);
  // The indicator keeps its own tag.
  ASSERT_NE(fate->loader(), nullptr);
  EXPECT_EQ(fate->getChildByTag(BaseLoaderViewerContent::kLoaderTag), fate->loader());

  // A quality of 0 is looked up in the fate's row, which says 3, so the glow changes from green to
  // purple.
  fate->setQuality(0);  // from the fate's row
  EXPECT_EQ(fate->quality(), 3);
  // Counted by type, since a lookup by tag would not reveal a first glow left behind next to the
  // new one.
  int glows = 0;
  for (std::uint32_t i = 0; i < fate->children()->count(); ++i) {
    if (dynamic_cast<ClickAnimation*>(fate->children()->objectAtIndex(i))) ++glows;
  }
  EXPECT_EQ(glows, 1);
  EXPECT_EQ(glow->parent(), nullptr);
  EXPECT_NE(fate->getChildByTag(BaseLoaderViewerContent::kGlowTag), glow.get());
  // Alone, the factory adds no glow.
  EXPECT_EQ(FateIconViewerContent::create(6)->getChildByTag(BaseLoaderViewerContent::kGlowTag), nullptr);
}

TEST_F(IconViewerContentTest, NamesFromDataThatCouldLeaveTheirFolderAreRefused) {
  // Covers a step up, a folder with either kind of slash, an absolute path and a bare "..".
  const char* bad[] = {"../k1", "a/b", "a\\b", "/k1", "..", ""};
  for (const char* name : bad) {
    SCOPED_TRACE(name);
    auto task = onStage(TaskIconViewerContent::create(name));
    auto cut = onStage(InbetweeningViewerContent::create(platform::Dict{{"path", name}}));
    EXPECT_TRUE(pictures(task.get()).empty());
    EXPECT_TRUE(pictures(cut.get()).empty());
    EXPECT_EQ(cut->loader(), nullptr);
  }
  EXPECT_TRUE(requests_.empty());
  // The length is given so that the zero byte stays inside the string. Built from the literal
  // alone it would end at "a", which is a plain name.
  EXPECT_FALSE(BaseLoaderViewerContent::isPlainName(std::string("a\0b", 3)));
  // Single dots inside a name are allowed, as file endings need them.
  EXPECT_TRUE(BaseLoaderViewerContent::isPlainName("k1.v2"));
}

TEST_F(IconViewerContentTest, AnchoredPicturesFollowTheLoadersAnchor) {
  writeSolid("images/talk/n/npc_big_1.png", 10, 20, {1, 2, 3, 255});
  auto npc = TalkNpcViewerContent::create(1);
  // Set after creation, when the picture already exists, so the loader has to pass the anchor on
  // to it.
  npc->setAnchorPoint(CGPoint{0.5f, 0});
  ASSERT_NE(npc->viewer(), nullptr);
  EXPECT_EQ(npc->viewer()->anchorPoint().x, 0.5f);
  EXPECT_EQ(npc->viewer()->anchorPoint().y, 0);
  writeSolid("images/ui/characterIcon/head_icon/player_icon_1.png", 10, 20, {1, 2, 3, 255});
  auto head = RoleIconViewerContent::create(1, 1);
  ASSERT_NE(head->icon(), nullptr);
  // A head icon is anchored at the middle of its bottom edge and keeps that, unlike the portrait
  // above.
  EXPECT_EQ(head->icon()->anchorPoint().y, 0);  // standing on (0, 0)
  head->setAnchorPoint(CGPoint{1, 1});
  EXPECT_EQ(head->icon()->anchorPoint().x, 0.5f);  // the loader's own only
}

TEST_F(IconViewerContentTest, PadSizesAreDoubled) {
  // SetUp() has already started the phone; starting again switches the device before the loaders
  // are made, as they take their size on creation. 31.5 becomes 63 and 41.5 becomes 83.
  start(Idiom::Pad);
  EXPECT_EQ(ItemIconViewerContent::create(1)->contentSize().width, 63);
  EXPECT_EQ(SpiritIconViewerContent::create(1, 1)->contentSize().height, 83);
  auto picture = RoleImageViewerContent::create(2);
  ASSERT_NE(picture->loader(), nullptr);
  EXPECT_EQ(picture->loader()->position().y, 200);
}

}  // namespace

namespace {

TEST_F(IconViewerContentTest, TheIndicatorTurnsOnceLoadedAndKeepsOneViewerWhenItEntersAgain) {
  auto icon = onStage(CarIconViewerContent::create(4));
  // The icon owns the indicator, and the picture is not delivered in this case, so the bare
  // pointer stays valid to the end.
  IconLoadingViewer* indicator = icon->loader();
  ASSERT_NE(indicator, nullptr);
  AnimationPlayer* viewer = indicator->viewer();
  ASSERT_NE(viewer, nullptr);
  // The indicator's frames load while the run loop turns, and the turning action is there to count
  // once they have.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !viewer->isLoading(); }, 10));
  EXPECT_EQ(viewer->numberOfRunningActions(), 1u);  // four frames, for ever
  // Leaving and entering again runs the indicator's entry a second time. If that built another
  // viewer, there would be two on top of each other; the same pointer and one child show that it
  // does not.
  icon->removeFromParentAndCleanup(false);
  scene_->addChild(icon);
  EXPECT_EQ(indicator->viewer(), viewer);
  EXPECT_EQ(indicator->children()->count(), 1u);
}

}  // namespace
