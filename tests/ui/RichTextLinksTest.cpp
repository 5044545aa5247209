/*
 * Checks what happens to links and emoticons once rich text has been laid out. An event layer
 * turns link rectangles into underlines and menu items, and activating an item posts a
 * notification whose name and value come from the link's action; a listener records those posts
 * for comparison. A brow layer turns emoticon placements into animated sprites, using a frame list
 * that layers share through a user count. The last test builds a whole string sprite and follows a
 * link from markup to post. The fixture swaps in a test bundle, so the file, frame and texture
 * caches are purged around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/VxActionManager.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/TempDir.h"
#include "tests/support/engine/HeadlessDirector.h"
#include "ui/BrowLayer.h"
#include "ui/EventLayer.h"
#include "ui/StringSprite.h"

namespace {

using gameui::BrowLayer;
using gameui::ChatFrameList;
using gameui::EmoticonPlacement;
using gameui::EventLayer;
using gameui::LinkEntry;

// Records every post of the names it is told to watch.
class Listener : public platform::Object {
 public:
  // Registers for each name separately, so a post under a name that isn't listed goes unrecorded.
  // Calls add up: a later call keeps the names watched before.
  void watch(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      platform::NotificationCenter::shared().addObserver(this, name, VX_SEL(Listener::heard));
    }
  }
  // Removes the observer under whatever names it was added, so that no later post is sent to a
  // destroyed object.
  ~Listener() override { platform::NotificationCenter::shared().removeObserver(this); }
  // A value that isn't a string is kept as "?", so it shows up as a mismatch in the comparison
  // instead of being lost.
  void heard(const platform::Notification& note) {
    posts.emplace_back(note.name, note.value.is_string() ? std::string(note.value.as_string()) : "?");
  }
  std::vector<std::pair<std::string, std::string>> posts;
};

// The chat frame list of tests/fixtures/ui (frames face7_1 to face7_4 and
// face1_1) as the bundle.
class RichTextLinksTest : public vxtest::HeadlessDirector {
 protected:
  RichTextLinksTest() : HeadlessDirector(240, 160) {}
  void SetUp() override {
    HeadlessDirector::SetUp();
    // A failed ASSERT in the base class only returns from that function, so the failure has to be
    // checked here before the view is used.
    if (HasFatalFailure()) return;
    attachView(240, 160, 1, platform::DeviceProfile::Idiom::Pad);
    // Must be read before the test bundle replaces it, since TearDown puts this path back.
    previousBundle_ = VxFileUtils::sharedFileUtils()->bundle();
    VxFileUtils::sharedFileUtils()->setBundle(vxtest::fixture("ui"));
    // Entries and frames cached under the former bundle would otherwise still be found after the
    // switch.
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    VxSpriteFrameCache::purgeSharedSpriteFrameCache();
    listener_ = make<Listener>();
  }
  void TearDown() override {
    // The listener goes first, so it hears nothing while the rest is taken down.
    listener_.reset();
    VxSpriteFrameCache::purgeSharedSpriteFrameCache();
    VxTextureCache::purgeSharedTextureCache();
    VxFileUtils::sharedFileUtils()->setBundle(previousBundle_);
    // Purged after the bundle is restored, so that entries found in the test bundle don't answer
    // later lookups.
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    HeadlessDirector::TearDown();
  }

  // A node may have a null child array, which counts as no children. The pointers are copied
  // without taking ownership, so the node must outlive the result.
  static std::vector<VxNode*> childrenOf(VxNode* node) {
    std::vector<VxNode*> out;
    if (node->children()) {
      for (std::size_t i = 0; i < node->children()->count(); ++i) {
        out.push_back(static_cast<VxNode*>(node->children()->objectAtIndex(i)));
      }
    }
    return out;
  }
  // A menu child of another type becomes a null entry and still counts towards the size, unlike in
  // underlinesOf, which leaves such children out.
  static std::vector<VxMenuItem*> itemsOf(EventLayer& layer) {
    std::vector<VxMenuItem*> items;
    for (VxNode* child : childrenOf(layer.memu())) items.push_back(dynamic_cast<VxMenuItem*>(child));
    return items;
  }
  static std::vector<VxLayerColor*> underlinesOf(EventLayer& layer) {
    std::vector<VxLayerColor*> lines;
    for (VxNode* child : childrenOf(&layer)) {
      if (auto* line = dynamic_cast<VxLayerColor*>(child)) lines.push_back(line);
    }
    return lines;
  }
  static bool hasFrame(const std::string& name) {
    return VxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name) != nullptr;
  }

  Ref<Listener> listener_;
  std::filesystem::path previousBundle_;
};

// The first three characters of the action are the name and the rest is the value, less a leading
// "::". So "PRA::x" gives "PRA" and "x", while "a::b::c" gives "a::" and "b::c", because its value
// doesn't start with colons. Three characters or fewer leave no value, and nothing is posted.
TEST_F(RichTextLinksTest, ATapPostsTheNameAndObjectItsActionGives) {
  struct Case {
    const char* action;
    std::vector<std::pair<std::string, std::string>> posts;
  } cases[] = {
      {"PRA::x", {{"PRA", "x"}}},
      {"OPF12", {{"OPF", "12"}}},
      {"URLhttp://a/b", {{"URL", "http://a/b"}}},
      {"OP", {}},
      {"OPF", {}},
      {"OPF1", {{"OPF", "1"}}},
      {"商店", {}},                      // two characters in six bytes
      {"商店街区", {{"商店街", "区"}}},  // the name is three characters, not three bytes
      {"", {}},
      {"a::b::c", {{"a::", "b::c"}}},
  };
  // Shorter names such as "OP", "a" and "商" are watched too, so that a split at the wrong place
  // would be heard and fail the comparison.
  listener_->watch({"PRA", "OPF", "URL", "OP", "a::", "a", "", "商", "商店", "商店街"});
  for (const Case& c : cases) {
    listener_->posts.clear();
    auto layer = EventLayer::create(CGSize{100, 40}, 0);
    // A link's key is its action, then ":::" and its colour; the layer has to take it apart again.
    layer->addMemuItem({LinkEntry{std::string(c.action) + ":::#FFFFFF", {CGRect{{0, 0}, {30, 20}}}}});
    auto items = itemsOf(*layer);
    ASSERT_EQ(items.size(), 1u) << c.action;
    items[0]->activate();
    EXPECT_EQ(listener_->posts, c.posts) << c.action;
  }
}

TEST_F(RichTextLinksTest, EachRectangleGetsAnUnderlineAndATapAreaBelowTheClip) {
  auto layer = EventLayer::create(CGSize{200, 100}, 50);
  ASSERT_EQ(childrenOf(layer.get()).front(), layer->memu()) << "the menu is the first child";
  // Two rectangles from the first link, none from the bad key and two from the last link make four
  // items. The last two are 0 and 4 points wide, so they get a tap area but no underline.
  layer->addMemuItem({LinkEntry{"OPF7:::#00ff00", {CGRect{{10, 90}, {60, 20}}, CGRect{{0, 68}, {30, 20}}}},
                      LinkEntry{"bad key", {CGRect{{0, 0}, {30, 20}}}},
                      LinkEntry{"E:::#FF0000", {CGRect{{40, 68}, {0, 0}}, CGRect{{5, 5}, {4, 20}}}}});
  auto items = itemsOf(*layer);
  auto lines = underlinesOf(*layer);
  ASSERT_EQ(items.size(), 4u) << "the malformed key is skipped";
  ASSERT_EQ(lines.size(), 2u) << "no underline for a link 4 points wide or less";
  // The rectangle at (10, 90), 60 wide, gives a line inset by 2 points at each end: x = 10 + 2 and
  // width 60 - 4. The clip height of 50 is taken off y: 90 - 50 = 40, and 68 - 50 = 18 for the
  // second.
  EXPECT_EQ(lines[0]->position().x, 12);
  EXPECT_EQ(lines[0]->position().y, 40);
  EXPECT_EQ(lines[0]->contentSize().width, 56);
  EXPECT_EQ(lines[0]->contentSize().height, 2);
  EXPECT_EQ(lines[0]->color(), (_vxColor3B{0, 255, 0}));
  EXPECT_EQ(lines[1]->position().y, 18);
  // The tap area is moved right by 2 points like the underline but keeps the full width of its
  // rectangle.
  EXPECT_EQ(items[1]->position().x, 2);
  EXPECT_EQ(items[1]->contentSize().width, 30);

  listener_->watch({"OPF"});
  // Both items belong to one link, so either part of a link split over two lines posts the same.
  items[0]->activate();
  items[1]->activate();
  EXPECT_EQ(listener_->posts, (std::vector<std::pair<std::string, std::string>>{{"OPF", "7"}, {"OPF", "7"}}));
}

TEST_F(RichTextLinksTest, EmoticonsAnimateTheirFramesAndStayAfterReentry) {
  // The bundle has frames for number 7 but none for number 3, so only the first placement can show
  // a sprite.
  auto layer =
      BrowLayer::create(CGSize{200, 60}, std::vector<EmoticonPlacement>{{40.7f, 30.9f, 7}, {90, 30, 3}}, 10);
  layer->onEnter();
  auto sprites = childrenOf(layer.get());
  ASSERT_EQ(sprites.size(), 1u) << "an emoticon without frames shows nothing";
  auto* sprite = dynamic_cast<VxSprite*>(sprites[0]);
  ASSERT_NE(sprite, nullptr);
  // Fractions are cut off: 40.7 becomes 40 and 30.9 becomes 30. The clip height of 10 is then
  // taken off y and 5 points are added, which gives 25.
  EXPECT_EQ(sprite->position().x, 40);
  EXPECT_EQ(sprite->position().y, 20 + 5);
  EXPECT_EQ(sprite->anchorPoint().y, 0);

  // Four frames at 0.1 s, then round again (an action's first step starts it).
  auto* cache = VxSpriteFrameCache::sharedSpriteFrameCache();
  sprite->actionManager()->update(0);
  // At 0.25 s the third frame is on show, as it runs from 0.2 to 0.3 s. The next step reaches 0.45
  // s, which is 0.05 s into the second round and so the first frame.
  sprite->actionManager()->update(0.25f);
  EXPECT_TRUE(sprite->isFrameDisplayed(cache->spriteFrameByName("face7_3.png")));
  sprite->actionManager()->update(0.2f);
  EXPECT_TRUE(sprite->isFrameDisplayed(cache->spriteFrameByName("face7_1.png")));

  layer->onExit();
  layer->onEnter();
  EXPECT_EQ(childrenOf(layer.get()).size(), 1u) << "re-entry adds no second sprite";
  layer->onExit();
  layer->cleanup();  // as a removal with clean-up does: the emoticons' actions end
}

TEST_F(RichTextLinksTest, TheChatFrameListStaysWhileAnyLayerUsesIt) {
  // Neither layer has any emoticons, yet entering is enough to load and hold the frame list.
  auto first = BrowLayer::create(CGSize{10, 10}, std::nullopt, 0);
  auto second = BrowLayer::create(CGSize{10, 10}, std::nullopt, 0);
  // The count is shared by the whole process, so the test compares with its starting value and
  // doesn't assume 0.
  const int before = ChatFrameList::users();
  first->onEnter();
  second->onEnter();
  EXPECT_TRUE(hasFrame("face7_1.png"));
  first->onExit();
  EXPECT_TRUE(hasFrame("face7_1.png")) << "one layer leaving keeps the frames for the other";
  second->onExit();
  EXPECT_FALSE(hasFrame("face7_1.png"));
  EXPECT_EQ(ChatFrameList::users(), before);
  // An unmatched exit must not lower the count, or it would release the frames while another layer
  // still needs them.
  second->onExit();
  EXPECT_EQ(ChatFrameList::users(), before) << "a second exit lets go of nothing";
}

TEST_F(RichTextLinksTest, RichTextGivesItsLayersTheLinksAndEmoticons) {
  auto text = gameui::StringSprite::create("a{!7}|bbbbbbbbbbbbbbbbbbbb#ffeb7b#16#0#URLx", std::nullopt,
                                           std::nullopt, CGSize{160, 0}, 20, 24, true);
  ASSERT_NE(text->textSprite(), nullptr);
  // Both layers are children of the text's sprite, so they are told apart by type and not by their
  // position.
  BrowLayer* brows = nullptr;
  EventLayer* links = nullptr;
  for (VxNode* child : childrenOf(text->textSprite())) {
    if (auto* b = dynamic_cast<BrowLayer*>(child)) brows = b;
    if (auto* e = dynamic_cast<EventLayer*>(child)) links = e;
  }
  ASSERT_NE(brows, nullptr);
  ASSERT_NE(links, nullptr);
  ASSERT_TRUE(brows->brows().has_value());
  EXPECT_EQ(brows->brows()->size(), 1u);
  ASSERT_EQ(text->layout().links.size(), 1u);
  const std::size_t rects = text->layout().links[0].rects.size();
  EXPECT_GE(rects, 2u) << "the link wraps";
  EXPECT_EQ(itemsOf(*links).size(), rects);
  // The clip height is the layout's bottom cut to a whole number and never below 0: 12.6 gives 12,
  // and -46 gives 0.
  EXPECT_EQ(links->clipHeight(), static_cast<int>(text->layout().bottom > 0 ? text->layout().bottom : 0));

  listener_->watch({"URL"});
  // The last item lies on the link's last line, so this shows that the wrapped part still carries
  // the whole action.
  itemsOf(*links).back()->activate();
  EXPECT_EQ(listener_->posts, (std::vector<std::pair<std::string, std::string>>{{"URL", "x"}}));
}

}  // namespace
