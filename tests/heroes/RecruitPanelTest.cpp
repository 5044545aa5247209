// The recruitment window: the pages it builds from the player's level, the
// page it opens on, the cards' states and a hidden hero's lines, taps
// (select, recruit and call back from the badge, a drag that ends on a card
// doing nothing), the seal bar, recruiting and calling back with their
// refusals and replies, the success stamp clear of the cards, the sacrifice
// window from the get-seal button, and the window on the pad and both
// phones (its caption clear of the list and the detail, a hidden hero's card
// inside its frame's rim).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/playerRecord.h"
#include "heroes/installHeroesUiHooks.h"
#include "heroes/recruitRules.h"
#include "tests/heroes/KeptHeroesHooks.h"
#include "tests/heroes/RecruitFixture.h"
#include "tests/quest/questIcons.h"
#include "tests/support/Placeholders.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/WindowContentBox.h"
#include "ui/ClickAnimation.h"
#include "ui/RoleViewerContent.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"

namespace recruittest {
namespace {

class RecruitPanelTest : public RecruitFixture {
 protected:
  // A label on the scene reads the text of `key`, followed by `more`.
  bool toasted(const char* key, const std::string& more = {}) const {
    const std::vector<std::string> all = sceneLabelTexts();
    return std::find(all.begin(), all.end(), text(key) + more) != all.end();
  }
  static bool shown(VxNode* node) { return node && node->visible(); }
  // The texts of a hidden card's condition labels, and its ticks.
  static std::vector<std::string> lineTexts(RecruitHideRoleInfo* hidden) {
    std::vector<std::string> out;
    if (hidden) hidden->showLines();
    for (VxNode* child : childrenOf(hidden)) {
      if (auto* label = dynamic_cast<VxLabelTTF*>(child)) out.push_back(label->string());
    }
    return out;
  }
  static int ticks(RecruitHideRoleInfo* hidden) {
    int n = 0;
    if (hidden) hidden->showLines();
    for (VxNode* child : childrenOf(hidden)) {
      auto* sprite = dynamic_cast<VxSprite*>(child);
      if (sprite && child->position().x == (gameui::onPad() ? 18 : 7)) ++n;
    }
    return n;
  }
  // The texts of a node's own labels, as made so far.
  static std::vector<std::string> madeLabelTexts(VxNode* node) {
    std::vector<std::string> out;
    for (VxNode* child : childrenOf(node)) {
      if (auto* label = dynamic_cast<VxLabelTTF*>(child)) out.push_back(label->string());
    }
    return out;
  }
  static std::vector<VxNode*> childrenOf(VxNode* node) {
    std::vector<VxNode*> out;
    if (!node || !node->children()) return out;
    for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
      if (auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i))) out.push_back(child);
    }
    return out;
  }
  RecruitHideRoleInfo* hiddenCard(std::int32_t roleId) const {
    for (VxNode* child : childrenOf(list()->listLayer())) {
      auto* hidden = dynamic_cast<RecruitHideRoleInfo*>(child);
      if (hidden && hidden->currentRoleId() == roleId) return hidden;
    }
    return nullptr;
  }
  float middleWidth() const {
    VxSprite* middle = detail()->scrollMiddle();
    return middle->contentSize().width * middle->scaleX();
  }

  heroestest::KeptHeroesHooks keptHooks_;
};

TEST_F(RecruitPanelTest, PagesFollowTheLargestVisibleIndexAndTheListOpensOnTheLastHeroPage) {
  struct PageCase {
    int level;
    int heroPages;
    int selected;
  };
  // Group one's rows are read first (largest ids first) but group two's
  // indices are larger: at level 30 both show, on two pages.
  for (const PageCase& c : {PageCase{30, 2, 36}, PageCase{10, 1, 36}, PageCase{0, 0, -1}}) {
    SCOPED_TRACE(c.level);
    openRecruit(Idiom::Pad, recruitRecord(c.level));
    EXPECT_EQ(list()->heroPages(), c.heroPages);
    EXPECT_EQ(list()->otherPages(), 2);
    EXPECT_EQ(list()->lastRoleId(), c.selected);
    const float h = list()->contentSize().height;
    EXPECT_FLOAT_EQ(list()->listLayer()->contentSize().height, h * static_cast<float>(c.heroPages + 2));
    // The last hero page fills the view (the first page of other heroes
    // without hero pages).
    const float top = h * static_cast<float>(std::max(c.heroPages - 1, 0));
    EXPECT_FLOAT_EQ(list()->listLayer()->position().y, top + h - list()->listLayer()->contentSize().height);
    // Index 0 never shows, even for a hero the player owns.
    EXPECT_EQ(card(1), nullptr);
    EXPECT_EQ(card(5), nullptr);
    EXPECT_NE(card(20001), nullptr);
    if (c.heroPages == 0) {
      EXPECT_EQ(detail()->currentRoleId(), 0);
      EXPECT_EQ(card(31), nullptr);
    } else {
      EXPECT_EQ(detail()->currentRoleId(), c.selected);
      EXPECT_TRUE(card(c.selected)->isSelected());
    }
    EXPECT_EQ(card(21) != nullptr, c.level >= 30);
    closeRecruit();
  }

  // Without other heroes the list opens at its bottom.
  writeRecruitTables(false);
  openRecruit(Idiom::Pad, recruitRecord(30));
  EXPECT_EQ(list()->otherPages(), 0);
  EXPECT_FLOAT_EQ(list()->listLayer()->position().y, 0);
  // The cards of index 8-14 lie on the bottom page, 1-7 on the one above.
  EXPECT_FLOAT_EQ(card(24)->position().y, 27);
  EXPECT_FLOAT_EQ(card(34)->position().y, 27 + 420);
}

TEST_F(RecruitPanelTest, CardStatesAndTheHiddenHeroesLines) {
  openRecruit(Idiom::Pad, recruitRecord(30));
  struct StateCase {
    std::int32_t roleId;
    std::int32_t status;
    bool unlock, unlockLook;
  };
  for (const StateCase& c :
       {StateCase{21, recruit::kStatusInTeam, true, true}, StateCase{22, recruit::kStatusLocked, false, true},
        StateCase{23, recruit::kStatusLeft, true, true}, StateCase{24, recruit::kStatusLocked, false, true},
        StateCase{25, recruit::kStatusRecruitable, true, true},
        StateCase{26, recruit::kStatusRecruitable, true, true},
        StateCase{27, recruit::kStatusLocked, false, true},
        StateCase{37, recruit::kStatusRecruitable, true, true},
        StateCase{20001, recruit::kStatusLocked, false, false},
        StateCase{20002, recruit::kStatusLeft, true, true}}) {
    SCOPED_TRACE(c.roleId);
    RecruitRoleInfo* info = card(c.roleId);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->currentRoleStatus(), c.status);
    EXPECT_EQ(info->unlock(), c.unlock);
    EXPECT_EQ(info->unlockLook(), c.unlockLook);
    EXPECT_EQ(shown(info->statusLabel()), c.status == recruit::kStatusInTeam);
  }
  EXPECT_EQ(card(21)->statusLabel()->string(), "猛将");
  EXPECT_EQ(card(20001)->nameLabel()->string(), "???");

  // The rid line names a hero whose name holds ":"; the flag still reads.
  RecruitHideRoleInfo* hidden = hiddenCard(37);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(lineTexts(hidden), (std::vector<std::string>{"等级20", "招得关:平", "40级可招"}));
  EXPECT_EQ(ticks(hidden), 2);
  EXPECT_EQ(lineTexts(hiddenCard(27)), (std::vector<std::string>{"击败山贼", "等级99"}));
  EXPECT_EQ(ticks(hiddenCard(27)), 0);
  closeRecruit();

  // Quest 77 done: hero 24 may be recruited; a VIP player sees the "vip"
  // line instead of "max".
  openRecruit(Idiom::Pad, recruitRecord(30, 1, 2).completedQuests({77}));
  EXPECT_EQ(card(24)->currentRoleStatus(), recruit::kStatusRecruitable);
  EXPECT_EQ(lineTexts(hiddenCard(37)), (std::vector<std::string>{"等级20", "招得关:平", "5级可招"}));
  EXPECT_EQ(lineTexts(hiddenCard(27)), (std::vector<std::string>{"击败山贼", "等级99"}));
  EXPECT_EQ(ticks(hiddenCard(27)), 1);
}

// A drawing renders the labels of the cards in the list's view only; a card
// scrolled into view renders its own at the next drawing, as before, and
// keeps them; the cards out of view are still drawn again once back.
TEST_F(RecruitPanelTest, CardsRenderTheirLabelsWhenFirstInView) {
  openRecruit(Idiom::Pad, recruitRecord(30));
  scene_->visit();
  // The last hero page (indices 8 to 14) is in view, the first one not.
  EXPECT_EQ(madeLabelTexts(card(26)), (std::vector<std::string>{"寻常"}));
  EXPECT_EQ(madeLabelTexts(hiddenCard(27)), (std::vector<std::string>{"击败山贼", "等级99"}));
  EXPECT_TRUE(madeLabelTexts(card(33)).empty());
  EXPECT_TRUE(madeLabelTexts(hiddenCard(37)).empty());
  EXPECT_TRUE(card(33)->visible());

  list()->panel()->updateContentToTop(0);
  scene_->visit();
  EXPECT_EQ(madeLabelTexts(card(33)), (std::vector<std::string>{"丙"}));
  EXPECT_EQ(madeLabelTexts(hiddenCard(37)), (std::vector<std::string>{"等级20", "招得关:平", "40级可招"}));
  EXPECT_EQ(madeLabelTexts(card(26)), (std::vector<std::string>{"寻常"}));
  scene_->visit();
  EXPECT_EQ(madeLabelTexts(hiddenCard(37)).size(), 3u);
  closeRecruit();
}

TEST_F(RecruitPanelTest, TapsSelectAndBadgeTapsActAtOnceButADragEndingOnACardDoesNothing) {
  openRecruit(Idiom::Pad, recruitRecord(30));
  // A tap on the card shows it.
  tap(cardPoint(26));
  EXPECT_TRUE(card(26)->isSelected());
  EXPECT_FALSE(card(36)->isSelected());
  EXPECT_EQ(detail()->currentRoleId(), 26);
  EXPECT_TRUE(sentOf("invite").empty());

  // A drag that ends on another card neither selects nor recruits.
  const CGPoint to = badgePoint(25);
  press(CGPoint{to.x - 120, to.y});
  moveTo(CGPoint{to.x - 60, to.y});
  moveTo(to);
  release(to);
  // The panel took the touch from the window; had the window still ended
  // it there, the list would not call it a tap either.
  list()->tapAt(to);
  EXPECT_EQ(detail()->currentRoleId(), 26);
  EXPECT_FALSE(card(25)->isSelected());
  advance(3.5);  // the panel coasts and springs back
  EXPECT_TRUE(sentOf("invite").empty());

  // A tap on a recruitable card's badge recruits at once (hero 25 needs no
  // seal).
  tap(badgePoint(25));
  EXPECT_EQ(detail()->currentRoleId(), 25);
  ASSERT_EQ(sentOf("invite").size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("invite")[0], "rid")), 25);

  // On a departed hero's badge it calls the hero back with its record id.
  tap(badgePoint(23));
  ASSERT_EQ(sentOf("roleReturn").size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("roleReturn")[0], "rid")), 3);
}

TEST_F(RecruitPanelTest, SealBarShowsTheRealFraction) {
  openRecruit(Idiom::Pad, recruitRecord(30, 1));
  RecruitRoleDetail* d = detail();
  struct ScrollCase {
    float fraction;
    float width;
  };
  for (const ScrollCase& c : {ScrollCase{0.3f, 75.3f}, ScrollCase{0.01f, 4}, ScrollCase{2, 251}}) {
    SCOPED_TRACE(c.fraction);
    d->setScroll(c.fraction);
    EXPECT_TRUE(d->scrollLeft()->visible() && d->scrollMiddle()->visible() && d->scrollRight()->visible());
    EXPECT_NEAR(middleWidth(), c.width, 1e-3);
    EXPECT_NEAR(d->scrollRight()->position().x, 8 + c.width, 1e-3);
  }
  d->setScroll(0);
  EXPECT_FALSE(d->scrollLeft()->visible() || d->scrollMiddle()->visible() || d->scrollRight()->visible());

  // One seal of three: a third of the bar, "1 / 3".
  d->updateByRoleId(26);
  EXPECT_EQ(d->sealNumLabel()->string(), "1 / 3");
  EXPECT_NEAR(middleWidth(), 251.0f / 3, 1e-3);
  EXPECT_EQ(d->sealNameLabel()->string(), "虎印");
  EXPECT_TRUE(shown(d->button(RecruitRoleDetail::kRecruitTag)));
  // No seal needed: a full bar that says so (not "1 / 0"); an owned hero: a
  // full bar and the owned mark.
  d->updateByRoleId(25);
  EXPECT_EQ(d->sealNumLabel()->string(), text("recruit_no_seal_needed"));
  EXPECT_EQ(d->sealNumLabel()->string().find(" / "), std::string::npos);
  EXPECT_NEAR(middleWidth(), 251, 1e-3);
  // The words end inside the bar's rim, as far in as its fill starts (they
  // stood on its right edge).
  {
    const CGRect words = vxtest::worldBox(d->sealNumLabel());
    const CGRect bar = vxtest::worldBox(d->sealBg());
    const float rim = d->scrollLeft()->position().x;
    EXPECT_LE(words.origin.x + words.size.width, bar.origin.x + bar.size.width - rim);
  }
  d->updateByRoleId(21);
  EXPECT_EQ(d->sealNumLabel()->string(), "3 / 3");
  EXPECT_TRUE(shown(d->ownLabel()));
  EXPECT_FALSE(shown(d->button(RecruitRoleDetail::kRecruitTag)));
  // A locked hero: the locked button, which only says why, naming what he
  // lacks as his condition lines read.
  d->updateByRoleId(22);
  ASSERT_TRUE(shown(d->button(RecruitRoleDetail::kLockedTag)));
  d->getNoRoleTapped(nullptr);
  advance(0.1);
  EXPECT_TRUE(toasted("recruit_no_recruit", "：等级40"));
  struct Refusal {
    std::int32_t hero;
    const char* names;
  };
  for (const Refusal& r : {Refusal{24, "：完成"}, Refusal{27, "：击败山贼，等级99"}}) {
    SCOPED_TRACE(r.hero);
    gameui::ShowItem::stopAll();
    d->updateByRoleId(r.hero);
    ASSERT_TRUE(shown(d->button(RecruitRoleDetail::kLockedTag)));
    d->getNoRoleTapped(nullptr);
    advance(0.1);
    EXPECT_TRUE(toasted("recruit_no_recruit", r.names)) << ::testing::PrintToString(toastTexts());
  }
  // Another hero: its description instead of seals.
  d->updateByRoleId(20002);
  EXPECT_FALSE(shown(d->sealBg()));
  EXPECT_NE(d->getChildByTag(RecruitRoleDetail::kInfoBoxTag), nullptr);
}

TEST_F(RecruitPanelTest, AFullTeamIsSaidBeforeMissingSealsAndARecruitGoesOutOnce) {
  // Four in the team (rolesMax 4) and no seal: the team comes first.
  openRecruit(Idiom::Pad, recruitRecord(30, 0).hero(6, 31));
  RecruitRoleDetail* d = detail();
  d->updateByRoleId(26);
  d->getRoleTapped(nullptr);
  advance(0.1);
  EXPECT_TRUE(toasted("recruit_role_full"));
  EXPECT_FALSE(toasted("recruit_no_stamp"));
  EXPECT_TRUE(sentOf("invite").empty());
  d->getRoleAgainTapped(nullptr);
  EXPECT_TRUE(sentOf("roleReturn").empty());
  closeRecruit();

  // Room, but one seal of three.
  openRecruit(Idiom::Pad, recruitRecord(30, 1));
  detail()->updateByRoleId(26);
  detail()->getRoleTapped(nullptr);
  advance(0.1);
  EXPECT_TRUE(toasted("recruit_no_stamp"));
  EXPECT_TRUE(sentOf("invite").empty());
  closeRecruit();

  // A refusal clears the busy flag and changes nothing.
  openRecruit(Idiom::Pad, recruitRecord(30, 3));
  d = detail();
  d->updateByRoleId(25);
  d->getRoleTapped(nullptr);
  answer(R"({"s":0,"m":"1203"})");
  EXPECT_FALSE(d->recruiting());
  EXPECT_FALSE(store().getPlayerRoleFromListById(25).is_object());
  EXPECT_EQ(card(25)->currentRoleStatus(), recruit::kStatusRecruitable);

  // Three seals: one "invite" however often tapped; the reply takes the
  // seals, adds the hero and turns its card and the panel to "in the team".
  d->updateByRoleId(26);
  d->getRoleTapped(nullptr);
  d->getRoleTapped(nullptr);
  // (the refused one went out before it)
  ASSERT_EQ(sentOf("invite").size(), 2u);
  EXPECT_TRUE(d->recruiting());
  answer(R"({"s":1,"f":"invite","d":{"rid":26,"role":[{"id":8,"rid":26,"status":1}],"delIids":[9]}})");
  EXPECT_FALSE(d->recruiting());
  EXPECT_EQ(platform::intValue(platform::get(store().getPlayerRoleFromListById(26), "id")), 8);
  EXPECT_EQ(store().getPlayerItemCountByIid(kSeal), 0);
  EXPECT_EQ(card(26)->currentRoleStatus(), recruit::kStatusInTeam);
  EXPECT_EQ(d->roleStatus(), recruit::kStatusInTeam);
}

// The hero's name stands below the detail's frame (its border ran through the
// glyphs on the pad) and the seal count, "无需印章" for the tutorial's hero,
// ends before the seal bar's rim, on every device.
TEST_F(RecruitPanelTest, TheDetailsNameAndSealCountStayInsideTheirFrames) {
  for (const auto& [idiom, tall] :
       {std::pair{Idiom::Pad, false}, std::pair{Idiom::Phone, false}, std::pair{Idiom::Phone, true}}) {
    SCOPED_TRACE(tall ? "tall phone" : (idiom == Idiom::Pad ? "pad" : "phone"));
    tallPhone_ = tall;
    openRecruit(idiom, recruitRecord(30, 3));
    RecruitRoleDetail* d = detail();
    d->updateByRoleId(26);
    const bool pad = idiom == Idiom::Pad;
    // The frame's border is 5 points thick on the pad (half on a phone).
    const float rim = pad ? 6.0f : 3.0f;
    const CGRect name = vxtest::worldBox(d->nameLabel());
    const CGRect panel = vxtest::worldBox(d);
    EXPECT_GT(name.size.width, 0);
    EXPECT_LE(name.origin.y + name.size.height, panel.origin.y + panel.size.height - rim);
    const CGRect count = vxtest::worldBox(d->sealNumLabel());
    const CGRect bar = vxtest::worldBox(d->sealBg());
    EXPECT_GT(count.size.width, 0);
    EXPECT_LE(count.origin.x + count.size.width, bar.origin.x + bar.size.width - rim);
    closeRecruit();
  }
}

TEST_F(RecruitPanelTest, TheSuccessStampStandsOnTheDetailClearOfTheCards) {
  for (const auto& [idiom, tall] :
       {std::pair{Idiom::Pad, false}, std::pair{Idiom::Phone, false}, std::pair{Idiom::Phone, true}}) {
    SCOPED_TRACE(tall ? "tall phone" : (idiom == Idiom::Pad ? "pad" : "phone"));
    tallPhone_ = tall;
    RecruitPanel* window = openRecruit(idiom, recruitRecord(30, 3));
    detail()->updateByRoleId(26);
    detail()->getRoleTapped(nullptr);
    answer(R"({"s":1,"f":"invite","d":{"rid":26,"role":[{"id":8,"rid":26,"status":1}],"delIids":[9]}})");
    // The stamp: the window's picture at the effects' height (the frames
    // beside it are a ClickAnimation).
    VxNode* stamp = nullptr;
    for (VxNode* child : childrenOf(window)) {
      if (child->zOrder() == 99 && dynamic_cast<VxSprite*>(child) &&
          !dynamic_cast<gameui::ClickAnimation*>(child))
        stamp = child;
    }
    ASSERT_NE(stamp, nullptr);
    const CGRect box = vxtest::worldBox(stamp);
    const CGRect panel = vxtest::worldBox(detail());
    EXPECT_FALSE(vxtest::overlap(box, vxtest::worldBox(list()))) << "the stamp covers the cards";
    EXPECT_GE(box.origin.x, panel.origin.x);
    EXPECT_LE(box.origin.x + box.size.width, panel.origin.x + panel.size.width);
    EXPECT_GE(box.origin.y, panel.origin.y);
    EXPECT_LE(box.origin.y + box.size.height, panel.origin.y + panel.size.height);
    closeRecruit();
  }
}

TEST_F(RecruitPanelTest, CallBackGoesOutOnceAndItsReplyPutsTheHeroBackInTheTeam) {
  openRecruit(Idiom::Pad, recruitRecord(30));
  RecruitRoleDetail* d = detail();
  d->updateByRoleId(23);
  ASSERT_TRUE(shown(d->button(RecruitRoleDetail::kCallBackTag)));
  d->getRoleAgainTapped(nullptr);
  d->getRoleAgainTapped(nullptr);
  ASSERT_EQ(sentOf("roleReturn").size(), 1u);
  answer(R"({"s":1,"f":"roleReturn","d":{"rid":3}})");
  EXPECT_FALSE(d->backing());
  EXPECT_EQ(platform::intValue(platform::get(store().getPlayerRoleFromListById(23), "status")), 1);
  EXPECT_EQ(card(23)->currentRoleStatus(), recruit::kStatusInTeam);
  EXPECT_EQ(d->roleStatus(), recruit::kStatusInTeam);
  advance(0.1);
  EXPECT_TRUE(toasted("recruit_rejoin"));
}

TEST_F(RecruitPanelTest, AReplyAfterTheWindowLeftReachesTheRecord) {
  GameConnectionHelper::shared().start();
  openRecruit(Idiom::Pad, recruitRecord(30, 3));
  detail()->updateByRoleId(26);
  detail()->getRoleTapped(nullptr);
  ASSERT_EQ(sentOf("invite").size(), 1u);
  const int tag = static_cast<int>(GameConnectionRequest::liveRequests().back()->tag());
  closeRecruit();
  link().socket(
      &socket_,
      gamelinktest::replyFrame(
          static_cast<std::uint16_t>(tag),
          R"({"s":1,"f":"invite","d":{"rid":26,"role":[{"id":8,"rid":26,"status":1}],"delIids":[9]}})"),
      0);
  platform::RunLoop::main().runOnce();
  EXPECT_TRUE(store().getPlayerRoleFromListById(26).is_object());
  EXPECT_EQ(store().getPlayerItemCountByIid(kSeal), 0);
}

TEST_F(RecruitPanelTest, GetSealReplacesTheWindowWithTheSacrifice) {
  installHeroesUiHooks();
  start(Idiom::Pad);
  store().initPlayerData(recruitRecord(30).build());
  gameui::Window* host = gameui::Window::shared();
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(host->showWindow(RecruitPanel::kWindowType, true), 1);
  advance(0.5);
  auto* window = dynamic_cast<RecruitPanel*>(host->getChildByTag(RecruitPanel::kWindowType));
  ASSERT_NE(window, nullptr);
  window->recruitRoleDetail()->getSealTapped(nullptr);
  advance(0.5);
  EXPECT_TRUE(host->isHasWindowByType(RecruitPanel::kSacrificeWindowType));
  EXPECT_FALSE(host->isHasWindowByType(RecruitPanel::kWindowType));
  gameui::Window::stopAll();
  gameui::Window::clearPanelMakers();
}

TEST_F(RecruitPanelTest, TutorialRecruitsHeroTwentyOneThenPointsAtTheCloseButton) {
  datatest::PlayerRecordBuilder builder(7);
  builder.player("level", 30).player("rid", 1).hero(1, 1).hero(4, 32).item(9, kSeal, 3);
  builder.set(playerrecord::kClientAttributes, Dict{{Intro::kStepKey, recruit::kIntroRecruitStep}});
  RecruitPanel* window = openRecruit(Idiom::Pad, builder);
  // Step 3 points at hero 21's badge and holds the list still.
  ASSERT_NE(Intro::existing(), nullptr);
  EXPECT_TRUE(list()->panel()->isLock());
  EXPECT_EQ(RecruitPanel::introCloseButton(), window->closeButton());
  EXPECT_EQ(card(21)->currentRoleStatus(), recruit::kStatusRecruitable);

  tap(badgePoint(21));
  ASSERT_EQ(sentOf("invite").size(), 1u);
  answer(R"({"s":1,"f":"invite","d":{"rid":21,"role":[{"id":8,"rid":21,"status":1}],"delIids":[9]}})");
  EXPECT_EQ(Intro::getCurrenStep(), recruit::kIntroCloseStep);
  EXPECT_EQ(card(21)->currentRoleStatus(), recruit::kStatusInTeam);

  window->closeWindow();
  EXPECT_EQ(Intro::getCurrenStep(), recruit::kIntroCloseStep + 1);
  closeRecruit();
  EXPECT_EQ(RecruitPanel::introCloseButton(), nullptr);
  gameui::Window::stopAll();
}

// The recruit step opens the list on the page of the tutorial's hero,
// wherever on its page he stands (the last place of a page is a hidden
// hero's card), and the list stays there.
TEST_F(RecruitPanelTest, TheRecruitStepOpensOnThePageOfTheTutorialsHero) {
  struct Case {
    const char* what;
    std::int32_t index;  // hero 21's place in the list
    std::int32_t before;  // the hero who held that place takes 21's (8)
  };
  const Case cases[] = {
      {"first of the second page", 8, 21},
      {"last of the first page", 7, 37},
      {"last of the second page", 14, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeRecruitTables(true);
    GameDB& db = *GameDB::shared();
    Dict roles = *db.readDB("role");
    roles["21"].as_object()["index"] = c.index;
    roles[std::to_string(c.before)].as_object()["index"] = c.before == 21 ? c.index : 8;
    ASSERT_TRUE(db.writeDB(roles, "role"));
    datatest::PlayerRecordBuilder builder(7);
    builder.player("level", 30).player("rid", 1).hero(1, 1).hero(4, 32).item(9, kSeal, 3);
    builder.set(playerrecord::kClientAttributes, Dict{{Intro::kStepKey, recruit::kIntroRecruitStep}});
    openRecruit(Idiom::Pad, builder);
    ASSERT_NE(card(21), nullptr);
    const CGRect view = vxtest::worldBox(list());
    const CGRect hero = vxtest::worldBox(card(21));
    EXPECT_GE(hero.origin.y, view.origin.y - 0.5f) << "hero 21 below the list's view";
    EXPECT_LE(hero.origin.y + hero.size.height, view.origin.y + view.size.height + 0.5f)
        << "hero 21 above the list's view";
    EXPECT_TRUE(list()->panel()->isLock());
    closeRecruit();
    Intro::stopAll();
    Intro::resetCurrenStep();
  }
}

// The window's pictures show the sample world's recruits: its role, item,
// skill, setting and quest tables (a hidden hero's line names its quest), a
// player of level 10 with the seals 虎符 and 龙符,
// the heroes' thumbnails and the chosen hero's battle figure as the stand-in
// serves them.
TEST_F(RecruitPanelTest, TheWindowLiesOnEveryScreen) {
  ASSERT_NO_FATAL_FAILURE(vxtest::storeSampleTables({"role", "item", "skill", "setting", "task"}));
  constexpr std::int32_t kChosen = 22;  // 叶孤鸿, index 12 on the last hero page
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/fight/ani", {"r" + std::to_string(kChosen)}},
                                               {"images/ui/item", {"item121", "item122"}}}));
  const auto thumbs =
      questtest::copySampleResources("images/ui/characterIcon/recruit_icon", "sample-recruit-icons");
  hooks_->staticRow = [](const std::string& table, int id) {
    return platform::dictValue(GameDB::shared()->getInfo(table, id));
  };
  hooks_->resourcePath = [thumbs](int type, const std::string& name) -> std::string {
    return type == 24 ? (thumbs / name).string() : GameResourceLoader::getFilePathByType(type, name);
  };
  // The starting role 1, 石敢当 21 and 柳飞絮 12 in the team, 韩铁衣 11 and
  // 红拂 20002 out of it; three tiger seals and one dragon seal.
  datatest::PlayerRecordBuilder recruiter(7);
  recruiter.player("level", 10).player("rid", 1).player("vip", 0);
  recruiter.hero(1, 1).hero(2, 21).hero(3, 12).hero(4, 11, false).hero(5, 20002, false);
  recruiter.item(9, 121, 3).item(10, 122, 1);
  for (const auto& [idiom, tall] :
       {std::pair{Idiom::Pad, false}, std::pair{Idiom::Phone, false}, std::pair{Idiom::Phone, true}}) {
    SCOPED_TRACE(tall ? "tall phone" : (idiom == Idiom::Pad ? "pad" : "phone"));
    tallPhone_ = tall;
    RecruitPanel* window = openRecruit(idiom, recruiter);
    for (VxNode* part : {static_cast<VxNode*>(list()), static_cast<VxNode*>(detail())}) {
      const CGRect box = vxtest::worldBox(part);
      EXPECT_GE(box.origin.x, 0);
      EXPECT_GE(box.origin.y, 0);
      EXPECT_LE(box.origin.x + box.size.width, static_cast<float>(width_));
      EXPECT_LE(box.origin.y + box.size.height, static_cast<float>(height_));
    }
    // The list and the detail panel do not overlap.
    EXPECT_LE(list()->convertToWorldSpace(CGPoint{list()->contentSize().width, 0}).x,
              detail()->convertToWorldSpace(CGPoint{0, 0}).x);
    // The list and the detail stand in the middle of the frame.
    vxtest::expectContentCentredInFrame(*window, {list(), detail()});
    // The caption stands clear of both.
    vxtest::expectCaptionClearOfContent(*window, {list(), detail()});
    // A hidden hero's card stands inside its frame's gold rim (11 pixels of
    // the phone's picture; the pad's card is placed on its own rim).
    int hiddenCards = 0;
    for (VxNode* child : childrenOf(list()->listLayer())) {
      auto* hidden = dynamic_cast<RecruitHideRoleInfo*>(child);
      if (!hidden || !hidden->recruitRoleInfo()) continue;
      ++hiddenCards;
      auto* face = dynamic_cast<VxSprite*>(childrenOf(hidden).front());
      ASSERT_NE(face, nullptr);
      const CGRect frame = vxtest::worldBox(face);
      const CGRect card = vxtest::worldBox(hidden->recruitRoleInfo());
      const float rim = idiom == Idiom::Pad ? 0 : 5.5f * frame.size.width / face->contentSize().width;
      EXPECT_GE(card.origin.x, frame.origin.x + rim - 0.01f) << "card " << hidden->currentRoleId();
      EXPECT_LE(card.origin.x + card.size.width, frame.origin.x + frame.size.width - rim + 0.01f)
          << "card " << hidden->currentRoleId();
      EXPECT_LE(card.origin.y + card.size.height, frame.origin.y + frame.size.height - rim + 0.01f)
          << "card " << hidden->currentRoleId();
    }
    EXPECT_GT(hiddenCards, 0);
    // A tap on a card works on every device.
    tap(cardPoint(kChosen));
    EXPECT_EQ(detail()->currentRoleId(), kChosen);
    EXPECT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); }));
    EXPECT_EQ(vxtest::placeholderLines(scene_.get()), "") << "placeholders in the picture";
    for (gameui::RoleViewerContent* figure : vxtest::nodesOf<gameui::RoleViewerContent>(scene_.get()))
      EXPECT_TRUE(figure->isLoaded()) << "an empty figure of hero " << figure->roleId();
    shoot(std::string("recruit-") + (idiom == Idiom::Pad ? "pad" : tall ? "phone-tall" : "phone") + ".png");
    (void)window;
    closeRecruit();
  }
}

}  // namespace
}  // namespace recruittest
