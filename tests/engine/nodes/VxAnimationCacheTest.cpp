/*
 * Checks how animation lists fill a cache of named animations, both from plist files and from
 * dictionaries built in the test. The fixture copies the lists and sheets into a temporary folder,
 * makes that folder the bundle and empties both shared caches, so a test begins with no frames and
 * no animations. Animations refer to sprite frames by name, and those names are looked up in the
 * shared sprite frame cache. The sheets must therefore be loaded before a list is read, either by
 * the test itself or by the list's own properties. Later tests cover storing, replacing and
 * removing by name, purging, and a cache that is not the shared one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/nodes/VxAnimation.h"
#include "engine/nodes/VxAnimationCache.h"
#include "engine/nodes/VxAnimationFrame.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/support/VxFileUtils.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The animation lists and sprite sheets of tests/fixtures/animations, copied
// into a bundle of their own. sheet.plist has the frames a, b and c;
// sheet2.plist the frame d.
class VxAnimationCacheTest : public ::testing::Test {
 protected:
  // Both shared caches outlive a test, so they are purged first; otherwise frames or animations of
  // an earlier test could satisfy a lookup here. The old bundle is saved before it is replaced,
  // and the file entries are purged after the switch so that names are looked up in the new
  // folder.
  void SetUp() override {
    VxAnimationCache::purgeSharedAnimationCache();
    VxSpriteFrameCache::purgeSharedSpriteFrameCache();
    previousBundle_ = VxFileUtils::sharedFileUtils()->bundle();
    for (const char* name :
         {"sheet.plist", "sheet2.plist", "anims-v1.plist", "anims-v2.plist", "anims-noformat.plist"}) {
      vxtest::writeFile(home_.path() / name,
                        vxtest::readFile(vxtest::fixture(std::string("animations/") + name)));
    }
    VxFileUtils::sharedFileUtils()->setBundle(home_.path());
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    cache_ = VxAnimationCache::sharedAnimationCache();
  }
  // Undoes SetUp for the tests that follow in the same process: the caches filled from the
  // temporary folder are dropped, the earlier bundle comes back, and file entries found under the
  // temporary folder are forgotten.
  void TearDown() override {
    VxAnimationCache::purgeSharedAnimationCache();
    VxSpriteFrameCache::purgeSharedSpriteFrameCache();
    VxFileUtils::sharedFileUtils()->setBundle(previousBundle_);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }

  // Gives the very object held by the shared cache, so comparing it with a frame's sprite frame
  // checks identity and not just equal content. It is null while no loaded sheet has the name.
  static VxSpriteFrame* sheetFrame(const std::string& name) {
    return VxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
  }

  vxtest::ScopedHome home_;
  fs::path previousBundle_;
  // Fetched after the purge in SetUp. A test that purges again has to ask for the shared cache
  // anew instead of using this pointer.
  VxAnimationCache* cache_ = nullptr;
};

TEST_F(VxAnimationCacheTest, FormatOneSkipsUnknownFramesAndEmptyAnimations) {
  // The sheet is loaded by hand here, before the list, because the frame names are resolved while
  // the list is being read.
  VxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
  cache_->addAnimationsWithFile("anims-v1.plist");

  VxAnimation* walk = cache_->animationByName("walk");
  ASSERT_NE(walk, nullptr);
  ASSERT_EQ(walk->frames().size(), 2u);
  EXPECT_EQ(walk->frames()[0]->spriteFrame(), sheetFrame("a"));
  EXPECT_EQ(walk->frames()[1]->spriteFrame(), sheetFrame("b"));
  EXPECT_EQ(walk->frames()[1]->delayUnits(), 1.0f);
  EXPECT_EQ(walk->delayPerUnit(), 0.2f);
  // Two known frames of one unit each: 1 + 1 = 2.
  EXPECT_EQ(walk->totalDelayUnits(), 2.0f);
  EXPECT_EQ(walk->loops(), 1u);
  EXPECT_FALSE(walk->restoreOriginalFrame());

  EXPECT_EQ(cache_->animationByName("ghost"), nullptr) << "no known frame";
  EXPECT_EQ(cache_->animationByName("noframes"), nullptr) << "no frames entry";
  EXPECT_EQ(cache_->count(), 1u);
}

TEST_F(VxAnimationCacheTest, FormatTwoLoadsSheetsAndReadsUnitsLoopsAndNotifications) {
  cache_->addAnimationsWithFile("anims-v2.plist");
  ASSERT_NE(sheetFrame("a"), nullptr) << "the listed sheet is loaded first";

  VxAnimation* jump = cache_->animationByName("jump");
  ASSERT_NE(jump, nullptr);
  ASSERT_EQ(jump->frames().size(), 2u);
  const auto& first = jump->frames()[0];
  const auto& second = jump->frames()[1];
  EXPECT_EQ(first->spriteFrame(), sheetFrame("a"));
  EXPECT_EQ(first->delayUnits(), 1.0f);
  ASSERT_TRUE(first->userInfo().has_value());
  EXPECT_EQ(*first->userInfo(), (platform::Dict{{"step", "up"}}));
  EXPECT_EQ(second->spriteFrame(), sheetFrame("c"));
  EXPECT_EQ(second->delayUnits(), 0.5f);
  EXPECT_FALSE(second->userInfo().has_value());
  // 1 + 0.5 = 1.5 units, which at 0.25 seconds a unit is 0.375 seconds for one loop.
  EXPECT_EQ(jump->totalDelayUnits(), 1.5f);
  EXPECT_EQ(jump->delayPerUnit(), 0.25f);
  EXPECT_EQ(jump->loops(), 3u);
  EXPECT_TRUE(jump->restoreOriginalFrame());

  VxAnimation* idle = cache_->animationByName("idle");
  ASSERT_NE(idle, nullptr);
  EXPECT_EQ(idle->loops(), 1u) << "no loops entry";
  EXPECT_FALSE(idle->restoreOriginalFrame());
  EXPECT_EQ(idle->totalDelayUnits(), 2.0f);

  VxAnimation* vanished = cache_->animationByName("vanished");
  ASSERT_NE(vanished, nullptr) << "format 2 keeps an animation whose frames are all unknown";
  EXPECT_TRUE(vanished->frames().empty());
  EXPECT_EQ(vanished->totalDelayUnits(), 0.0f);
}

TEST_F(VxAnimationCacheTest, PropertiesWithoutFormatLoadSheetsButAddNothing) {
  cache_->addAnimationsWithFile("anims-noformat.plist");
  // Frame d is in sheet2.plist, which the test never loads itself, so finding it shows that the
  // list's sheets were read.
  EXPECT_NE(sheetFrame("d"), nullptr);
  EXPECT_EQ(cache_->count(), 0u);
}

TEST_F(VxAnimationCacheTest, ListsWithoutAnimationsOrOfOtherFormatsAddNothing) {
  VxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
  // A well-formed animation with a known frame. In the two lists that use it, the format number
  // alone is what keeps it out.
  const platform::Value walk = {{"frames", platform::List{"a"}}, {"delay", 0.1}};
  const platform::Dict lists[] = {
      {},
      {{"animations", "not a dictionary"}},
      {{"properties", {{"format", 3}}}, {"animations", {{"walk", walk}}}},
      {{"properties", {{"format", 0}}}, {"animations", {{"walk", walk}}}},
  };
  // In turn: no animations entry, an entry of the wrong type, and formats 3 and 0, on either side
  // of the supported 1 and 2.
  for (const auto& list : lists) {
    SCOPED_TRACE(platform::toJson(list));
    cache_->addAnimationsWithDictionary(list);
    EXPECT_EQ(cache_->count(), 0u);
  }
  cache_->addAnimationsWithFile("no-such-list.plist");
  EXPECT_EQ(cache_->count(), 0u);

  // The same animation as format 1, for contrast.
  cache_->addAnimationsWithDictionary({{"properties", {{"format", 1}}}, {"animations", {{"walk", walk}}}});
  EXPECT_NE(cache_->animationByName("walk"), nullptr);
}

TEST_F(VxAnimationCacheTest, NamesAreStoredReplacedAndRemoved) {
  auto first = VxAnimation::animation();
  auto second = VxAnimation::animation();
  cache_->addAnimation(first, "run");
  EXPECT_EQ(cache_->animationByName("run"), first.get());
  cache_->addAnimation(second, "run");
  EXPECT_EQ(cache_->animationByName("run"), second.get());
  cache_->addAnimation(nullptr, "run");
  EXPECT_EQ(cache_->animationByName("run"), second.get()) << "a null animation is refused";
  EXPECT_EQ(cache_->animationByName("walk"), nullptr);

  // Removing a name that is not stored leaves the other entry alone.
  cache_->removeAnimationByName("walk");
  EXPECT_EQ(cache_->count(), 1u);
  const std::string text = cache_->description();
  // The text holds an address that changes from run to run, so only its start and its end are
  // compared.
  EXPECT_EQ(text.rfind("<VxAnimationCache = 0x", 0), 0u) << text;
  EXPECT_TRUE(text.ends_with(" | num of animations =  1>")) << text;
  cache_->removeAnimationByName("run");
  EXPECT_EQ(cache_->animationByName("run"), nullptr);
}

TEST_F(VxAnimationCacheTest, PurgeGivesAFreshSharedCache) {
  cache_->addAnimation(VxAnimation::animation(), "run");
  VxAnimationCache::purgeSharedAnimationCache();
  VxAnimationCache* fresh = VxAnimationCache::sharedAnimationCache();
  ASSERT_NE(fresh, nullptr);
  // The fresh cache is recognised by its lacking the entry. Comparing its address with the old one
  // would prove nothing, since freed memory can be handed out again.
  EXPECT_EQ(fresh->animationByName("run"), nullptr);
  EXPECT_EQ(fresh, VxAnimationCache::sharedAnimationCache());
}

TEST_F(VxAnimationCacheTest, ACacheOfItsOwnKeepsWhatItLoads) {
  auto own = make<VxAnimationCache>();
  ASSERT_TRUE(own->init());
  VxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
  own->addAnimationsWithFile("anims-v1.plist");
  EXPECT_NE(own->animationByName("walk"), nullptr);
  // Sprite frames still come from the shared frame cache, but the loaded animations stay in the
  // cache that read the list.
  EXPECT_EQ(VxAnimationCache::sharedAnimationCache()->animationByName("walk"), nullptr);
}

}  // namespace
