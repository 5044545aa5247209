// The practice team screen: opening as leader and as member (the first
// placement and the column taken), the "TeamInfo", "TeamDisband" and
// "allyTTBoxEnd" pushes and their races (a formation during the pending
// join, a disband during a battle, a refused move), the battle started once
// and its result sent, watching a record, back and leaving, the invitation,
// the monster's scale and what a window open on top refuses.

#include "guild/UnionPracticeConfigTeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "guild/UnionManager.h"
#include "guild/installGuildUiHooks.h"
#include "social/ChatPanelBase.h"
#include "social/ListenChatData.h"
#include "tests/guild/PracticeTeamFixture.h"
#include "tests/support/BakedWords.h"
#include "ui/GameHooks.h"
#include "ui/localizedFormat.h"
#include "world/PlayerSit.h"

namespace {

using platform::Dict;
using platform::Value;
using teamscreentest::kMainRole;
using teamscreentest::kOwnId;

class UnionPracticeConfigTeamTest : public teamscreentest::PracticeTeamFixture {
 protected:
  void tapButton(VxNode* button) {
    ASSERT_NE(button, nullptr);
    tap(button->parent()->convertToWorldSpace(button->position()));
    advance(0.1);
  }
  // The "pos" of every "allyTTBoxMove" sent so far.
  std::vector<Value> moves() const {
    std::vector<Value> out;
    for (const Value& move : sentOf("allyTTBoxMove")) out.push_back(platform::get(move, "pos"));
    return out;
  }
  int figures(UnionPracticeConfigTeam* screen) const {
    int found = 0;
    for (int position = 0; position < 9; ++position) {
      if (screen->getChildByTag(ConfigTeamBase::kFigureTag + position)) ++found;
    }
    return found;
  }
  static int countOf(const std::vector<std::string>& texts, const std::string& wanted) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), wanted));
  }
};

TEST_F(UnionPracticeConfigTeamTest, TheLeadersScreenTakesTheHudAndPlacesTheMainCharacterAtOnce) {
  gameworld::ScopedWorldHooks world(gameworld::worldHooks());
  gameui::ScopedGameHooks ui;
  installGuildUiHooks();
  GameUI* hud = startPractice(Idiom::Pad);
  EXPECT_FALSE(UnionPracticeConfigTeam::isOpen());
  EXPECT_FALSE(gameworld::worldHooks().isUnionPracticeShown());
  UnionPracticeConfigTeam::startLeaderWithMosterId(teamscreentest::kLargeBox, 40);
  advance(0.1);
  UnionPracticeConfigTeam* screen = UnionPracticeConfigTeam::shared();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->parent(), hud);
  EXPECT_EQ(screen->zOrder(), UnionPracticeConfigTeam::kZ);
  EXPECT_TRUE(gameworld::worldHooks().isUnionPracticeShown());
  EXPECT_TRUE(gameui::gameHooks().isUnionPracticeSetupOpen());
  for (int part : {GameUI::kPartRoleHead, GameUI::kPartUpperRight, GameUI::kPartMainMenu}) {
    EXPECT_FALSE(hud->checkPartVisible(part)) << part;
  }
  EXPECT_FALSE(hud->mailList()->visible());
  EXPECT_EQ(screen->mid(), 1004);
  EXPECT_EQ(screen->rewardid(), 9);
  EXPECT_EQ(screen->fightid(), teamscreentest::kBattleId);
  EXPECT_NE(screen->startbtn(), nullptr);
  EXPECT_NE(screen->invitebtn(), nullptr);

  // Column 0, the main character on position 2, sent at once.
  EXPECT_EQ(moves(), (std::vector<Value>{Dict{{"2", kMainRole}}}));
  EXPECT_NE(screen->getChildByTag(ConfigTeamBase::kFigureTag + 2), nullptr);
  EXPECT_FALSE(screen->isRunFirstConfig());

  // A second opening while it stands does nothing.
  UnionPracticeConfigTeam::startWithMosterId(teamscreentest::kSmallBox, 41);
  EXPECT_EQ(UnionPracticeConfigTeam::shared(), screen);
  EXPECT_EQ(screen->teamId(), 40);
}

TEST_F(UnionPracticeConfigTeamTest, AMemberTakesTheFirstFreeColumnFromTheFirstFormation) {
  struct Case {
    const char* name;
    Value info;
    std::int32_t column;
    const char* position;
    const char* count;
  };
  const Case cases[] = {
      {"leader in column 0", teamInfo({{"2", 1, 20}, {"5", 15, 20}}), 1, "1", "1/3"},
      {"columns 0 and 1 taken", teamInfo({{"2", 1, 20}, {"4", 2, 21}}), 2, "0", "2/3"},
      {"all three taken", teamInfo({{"8", 1, 20}, {"7", 2, 21}, {"0", 3, 22}}), 0, "2", "3/3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    socket_.writes.clear();
    UnionPracticeConfigTeam* screen = openMember();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->startbtn(), nullptr);
    EXPECT_EQ(screen->invitebtn(), nullptr);
    EXPECT_TRUE(moves().empty()) << "a member waits for the formation";
    push(kConnPost_AllyParTeamInfo, c.info);
    EXPECT_EQ(screen->ownColId(), c.column);
    EXPECT_EQ(screen->colId(), c.column);
    EXPECT_EQ(moves(), (std::vector<Value>{Dict{{c.position, kMainRole}}}));
    EXPECT_EQ(screen->popleCountLabel()->string(), c.count);
    // A later formation only redraws.
    push(kConnPost_AllyParTeamInfo, c.info);
    EXPECT_EQ(moves().size(), 1u);
    UnionPracticeConfigTeam::stopAll();
  }
}

TEST_F(UnionPracticeConfigTeamTest, FormationsRedrawFiguresAndCountColumnsNotMembers) {
  UnionPracticeConfigTeam* screen = openLeader();
  ASSERT_NE(screen, nullptr);
  // Two entries in one column count once; keys outside 0-8 are skipped.
  Value info = teamInfo({{"2", kMainRole, kOwnId}, {"5", 12, kOwnId}, {"1", 3, 20}});
  Dict& mb = info.as_object()["mb"].as_object();
  for (const char* odd : {"9", "-1", "x", "10", ""}) mb[odd] = Dict{{"rid", 3}, {"pid", 20}};
  mb["4"] = "not an entry";
  push(kConnPost_AllyParTeamInfo, info);
  EXPECT_EQ(figures(screen), 3);
  EXPECT_EQ(screen->popleCountLabel()->string(), "2/3");
  EXPECT_EQ(screen->roleAr(), (ConfigTeamBase::Placements{{1, 3}, {2, kMainRole}, {5, 12}}));

  // The next formation replaces the figures.
  push(kConnPost_AllyParTeamInfo, teamInfo({{"2", kMainRole, kOwnId}}));
  EXPECT_EQ(figures(screen), 1);
  EXPECT_EQ(screen->popleCountLabel()->string(), "1/3");
  // Data that is no formation changes nothing.
  push(kConnPost_AllyParTeamInfo, Value("mb"));
  push(kConnPost_AllyParTeamInfo, Value(Dict{{"mb", 5}}));
  EXPECT_EQ(figures(screen), 0) << "a formation without members clears the grid";
  EXPECT_EQ(screen->popleCountLabel()->string(), "0/3");
}

// The count of the player's own figures ("已上阵") and the marks on his cards
// follow the formation the server pushed, beside the count of the members'
// columns: the screen never says one figure of his stands while two do.
TEST_F(UnionPracticeConfigTeamTest, TheOwnFiguresCountedAndMarkedAreThoseOfTheFormation) {
  UnionPracticeConfigTeam* screen = openLeader();
  ASSERT_NE(screen, nullptr);
  const auto marked = [screen] {
    std::vector<int> out;
    for (int index = 0; index < ConfigTeamBase::kMaxCards; ++index) {
      VxNode* card = screen->roleList()->getChildByTag(ConfigTeamBase::kCardTag + index);
      if (card && card->getChildByTag(ConfigTeamBase::kCardMarkTag)) out.push_back(index);
    }
    return out;
  };
  struct Case {
    const char* name;
    Value info;
    ConfigTeamBase::Placements own;
    std::vector<int> cards;
    const char* members;
  };
  const Case cases[] = {
      {"his main and a hero beside two members",
       teamInfo({{"2", kMainRole, kOwnId}, {"5", 12, kOwnId}, {"1", 2, 20}, {"4", 15, 20}, {"0", 3, 21}}),
       {{2, kMainRole}, {5, 12}},
       {0, 1},
       "3/3"},
      {"the hero moved to the back",
       teamInfo({{"2", kMainRole, kOwnId}, {"8", 13, kOwnId}, {"1", 2, 20}}),
       {{2, kMainRole}, {8, 13}},
       {0, 2},
       "2/3"},
      {"only his main", teamInfo({{"5", kMainRole, kOwnId}, {"1", 2, 20}}), {{5, kMainRole}}, {0}, "2/3"},
      // A formation that gives him a figure in another's column: not his to
      // count, mark or move.
      {"a hero of his outside his column", teamInfo({{"2", kMainRole, kOwnId}, {"4", 12, kOwnId}, {"1", 2, 20}}),
       {{2, kMainRole}}, {0}, "2/3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    push(kConnPost_AllyParTeamInfo, c.info);
    EXPECT_EQ(screen->roleArMe(), c.own);
    EXPECT_EQ(screen->placedCardCount(), static_cast<std::int32_t>(c.own.size()));
    EXPECT_EQ(screen->onRLabel()->string(),
              gameui::localizedFormat("union_par_teamcount", {static_cast<long long>(c.own.size())}));
    EXPECT_EQ(marked(), c.cards);
    EXPECT_EQ(screen->popleCountLabel()->string(), c.members);
  }
  // A drop then starts from the formation: the hero moved by the server is
  // the one replaced, and the move sent holds the player's figures only.
  push(kConnPost_AllyParTeamInfo, teamInfo({{"2", kMainRole, kOwnId}, {"8", 13, kOwnId}, {"1", 2, 20}}));
  const std::size_t sent = moves().size();
  advance(0.5);
  drag(cardPoint(screen, 1), ConfigTeamBase::cellCentre(5));
  ASSERT_EQ(moves().size(), sent + 1);
  EXPECT_EQ(moves().back(), Value(Dict{{"2", kMainRole}, {"5", 12}, {"8", -1}}));
}

// The mark on a placed hero's card is a badge with its word drawn into the
// picture: on a phone, on the card as the roster shrinks it, the word reads
// at least as large as a 9-point label.
TEST_F(UnionPracticeConfigTeamTest, TheCardMarksWordReadsOnAPhone) {
  UnionPracticeConfigTeam* screen = openLeader(Idiom::Phone);
  ASSERT_NE(screen, nullptr);
  push(kConnPost_AllyParTeamInfo, teamInfo({{"2", kMainRole, kOwnId}, {"1", 2, 20}}));
  VxNode* card = screen->roleList()->getChildByTag(ConfigTeamBase::kCardTag);
  ASSERT_NE(card, nullptr);
  VxNode* mark = card->getChildByTag(ConfigTeamBase::kCardMarkTag);
  ASSERT_NE(mark, nullptr);
  const float scale = vxtest::worldBox(mark).size.height / mark->contentSize().height;
  EXPECT_GE(vxtest::bakedLetterPoints(ConfigTeamBase::kCardMarkImage, "阵", "STHeitiTC-Medium", {255, 240, 200},
                                      scale),
            9.0f);
  // The badge stays on its card.
  const CGRect on = vxtest::worldBox(card), badge = vxtest::worldBox(mark);
  EXPECT_GE(badge.origin.x, on.origin.x);
  EXPECT_GE(badge.origin.y, on.origin.y);
  EXPECT_LE(badge.origin.x + badge.size.width, on.origin.x + on.size.width + 0.01f);
  EXPECT_LE(badge.origin.y + badge.size.height, on.origin.y + on.size.height + 0.01f);
}

TEST_F(UnionPracticeConfigTeamTest, AFormationPushedDuringThePendingJoinAppliesWhenTheScreenOpens) {
  startPractice(Idiom::Phone);
  UnionPracticeConfigTeam::holdTeamInfo();
  EXPECT_TRUE(UnionPracticeConfigTeam::isHoldingTeamInfo());
  push(kConnPost_AllyParTeamInfo, teamInfo({{"0", 1, 20}}));
  push(kConnPost_AllyParTeamInfo, teamInfo({{"2", 1, 20}}));
  UnionPracticeConfigTeam::startWithMosterId(teamscreentest::kLargeBox, 40);
  advance(0.1);
  UnionPracticeConfigTeam* screen = UnionPracticeConfigTeam::shared();
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(UnionPracticeConfigTeam::isHoldingTeamInfo());
  EXPECT_EQ(screen->ownColId(), 1) << "the latest formation held";
  EXPECT_EQ(moves(), (std::vector<Value>{Dict{{"1", kMainRole}}}));

  // A refused join drops what was held: the next screen waits.
  UnionPracticeConfigTeam::stopAll();
  UnionPracticeConfigTeam::holdTeamInfo();
  push(kConnPost_AllyParTeamInfo, teamInfo({{"2", 1, 20}}));
  UnionPracticeConfigTeam::dropHeldTeamInfo();
  push(kConnPost_AllyParTeamInfo, teamInfo({{"2", 1, 20}}));
  UnionPracticeConfigTeam::startWithMosterId(teamscreentest::kLargeBox, 41);
  advance(0.1);
  ASSERT_NE(UnionPracticeConfigTeam::shared(), nullptr);
  EXPECT_TRUE(UnionPracticeConfigTeam::shared()->isRunFirstConfig());
  EXPECT_EQ(moves().size(), 1u);
}

TEST_F(UnionPracticeConfigTeamTest, ARefusedMoveSetsUpAgainOncePerFormation) {
  UnionPracticeConfigTeam* screen = openMember();
  ASSERT_NE(screen, nullptr);
  push(kConnPost_AllyParTeamInfo, teamInfo({{"2", 1, 20}}));
  ASSERT_EQ(moves().size(), 1u);
  answer("allyTTBoxMove", R"({"s":0,"m":"1"})");
  // Set up again from the last formation: the same column, the same place.
  ASSERT_EQ(moves().size(), 2u);
  EXPECT_EQ(moves()[1], Value(Dict{{"1", kMainRole}}));
  // Refused again: the screen waits for the next formation.
  answer("allyTTBoxMove", R"({"s":0,"m":"1"})");
  EXPECT_EQ(moves().size(), 2u);
  EXPECT_EQ(screen->roleArMe(), ConfigTeamBase::Placements{});
  push(kConnPost_AllyParTeamInfo, teamInfo({{"2", 1, 20}, {"1", 2, 21}}));
  ASSERT_EQ(moves().size(), 3u);
  EXPECT_EQ(moves()[2], Value(Dict{{"0", kMainRole}}));
  answer("allyTTBoxMove", R"({"s":1})");
  EXPECT_EQ(moves().size(), 3u);
  EXPECT_EQ(screen->roleArMe(), (ConfigTeamBase::Placements{{0, kMainRole}}));
}

TEST_F(UnionPracticeConfigTeamTest, ADroppedHeroIsSentWithTheVacatedPlaceOnce) {
  UnionPracticeConfigTeam* screen = openLeader();
  ASSERT_NE(screen, nullptr);
  advance(0.5);
  drag(cardPoint(screen, 1), ConfigTeamBase::cellCentre(5));
  advance(0.5);
  drag(cardPoint(screen, 2), ConfigTeamBase::cellCentre(8));
  ASSERT_EQ(moves().size(), 3u);
  EXPECT_EQ(moves()[1], Value(Dict{{"2", kMainRole}, {"5", 12}}));
  EXPECT_EQ(moves()[2], Value(Dict{{"2", kMainRole}, {"5", -1}, {"8", 13}}));
  EXPECT_EQ(screen->roleArMe(), (ConfigTeamBase::Placements{{2, kMainRole}, {8, 13}}));
}

TEST_F(UnionPracticeConfigTeamTest, BackBeforeABattleLeavesTheTeamAndGivesTheHudBack) {
  // On the guild map, whose back button the screen hides while it stands.
  startPractice(Idiom::Phone);
  MapManager::shared()->setMapId(UnionManager::kMapId);
  MapManager::shared()->setMapType(UnionManager::kMapType);
  UnionManager::shared()->start();
  ASSERT_NE(UnionManager::existing()->closeButton(), nullptr);
  EXPECT_TRUE(UnionManager::existing()->closeButton()->visible());
  UnionPracticeConfigTeam* screen = openLeader(Idiom::Phone);
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(UnionManager::existing()->closeButton()->visible());
  GameUI* hud = GameUI::existing();
  tapButton(screen->close_btn());
  EXPECT_TRUE(UnionManager::existing()->closeButton()->visible());
  EXPECT_FALSE(UnionPracticeConfigTeam::isOpen());
  EXPECT_EQ(sentOf("allyTTBoxDel").size(), 1u);
  for (int part : {GameUI::kPartRoleHead, GameUI::kPartUpperRight, GameUI::kPartMainMenu}) {
    EXPECT_TRUE(hud->checkPartVisible(part)) << part;
  }
  EXPECT_TRUE(hud->mailList()->visible());
  // Its pushes no longer reach it.
  push(kConnPost_AllyParTeamInfo, teamInfo({{"1", 1, 20}}));
  EXPECT_EQ(moves().size(), 1u);
}

TEST_F(UnionPracticeConfigTeamTest, BackWhileARecordIsWatchedClosesOnlyAfterThreeSeconds) {
  Ref<UnionPracticeConfigTeam> screen(openMember(Idiom::Pad));
  ASSERT_NE(screen, nullptr);
  push(kConnPost_AllyParTeamInfo, teamInfo({{"2", 1, 20}}));
  push(kConnPost_AllyParTeamFigthInfo, Value(Dict{{"fp_id", 88}}));
  EXPECT_TRUE(screen->isWaitting());
  EXPECT_TRUE(screen->isStartFight());
  EXPECT_EQ(FightManager::getFightType(), FightTypeRecord);
  // A second record push does not start a second playback.
  FightManager::stopAll();
  push(kConnPost_AllyParTeamFigthInfo, Value(Dict{{"fp_id", 89}}));
  EXPECT_EQ(FightManager::isFighting(), nullptr);

  screen->closebtnCallBack();
  EXPECT_TRUE(UnionPracticeConfigTeam::isOpen()) << "the first tap only arms the delay";
  advance(1.0);
  screen->closebtnCallBack();
  advance(1.5);
  EXPECT_TRUE(screen->isWaitting()) << "a second tap does not restart the delay";
  advance(0.6);
  EXPECT_FALSE(screen->isWaitting());
  screen->closebtnCallBack();
  EXPECT_FALSE(UnionPracticeConfigTeam::isOpen());
  EXPECT_TRUE(sentOf("allyTTBoxDel").empty());
}

TEST_F(UnionPracticeConfigTeamTest, TheLeadersBattleStartsOnceAndItsResultGoesAsADictionary) {
  UnionPracticeConfigTeam* screen = openLeader();
  ASSERT_NE(screen, nullptr);
  screen->startfightbtnCallBack();
  screen->startfightbtnCallBack();
  EXPECT_TRUE(screen->isStartFight());
  ASSERT_NE(FightManager::isFighting(), nullptr);
  EXPECT_EQ(FightManager::getFightType(), FightTypeByTeam);
  advance(2.0);
  const std::vector<Value> fights = sentOf("TeamFight");
  ASSERT_EQ(fights.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(fights[0], "tid")), 40);
  // The battle took the HUD's children, the screen with them, without
  // leaving the team.
  EXPECT_FALSE(UnionPracticeConfigTeam::isOpen());
  EXPECT_TRUE(sentOf("allyTTBoxDel").empty());

  // The result: a submission text with the parameter text's separators
  // arrives whole.
  FightManager::shared()->setIsWin(true);
  UnionPracticeConfigTeam::fightseleCallBack();
  const std::vector<Value> ends = sentOf("allyTTBoxEnd");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(ends[0], "isOK")), 1);
  EXPECT_TRUE(platform::get(ends[0], "fp").is_string());
}

TEST_F(UnionPracticeConfigTeamTest, DisbandClosesTheScreenAtOnceOrOnceTheMapIsBack) {
  UnionPracticeConfigTeam* screen = openMember();
  ASSERT_NE(screen, nullptr);
  push(kConnPost_AllyParTeamDisband);
  EXPECT_FALSE(UnionPracticeConfigTeam::isOpen());
  EXPECT_TRUE(sentOf("allyTTBoxDel").empty()) << "a disbanded team is not left";
  advance(0.1);
  EXPECT_EQ(countOf(sceneLabelTexts(), text("union_par_teamdisband")), 1);
  advance(8.0);
  ASSERT_EQ(countOf(sceneLabelTexts(), text("union_par_teamdisband")), 0);

  // During the record's playback: the toast waits for the map.
  Ref<UnionPracticeConfigTeam> watching(openMember());
  ASSERT_NE(watching, nullptr);
  push(kConnPost_AllyParTeamFigthInfo, Value(Dict{{"fp_id", 88}}));
  push(kConnPost_AllyParTeamDisband);
  advance(0.1);
  EXPECT_EQ(countOf(sceneLabelTexts(), text("union_par_teamdisband")), 0);
  FightManager::stopAll();
  UnionPracticeConfigTeam::figthCallBack();
  advance(0.1);
  EXPECT_FALSE(UnionPracticeConfigTeam::isOpen());
  EXPECT_EQ(countOf(sceneLabelTexts(), text("union_par_teamdisband")), 1);
  UnionPracticeConfigTeam::figthCallBack();
  advance(0.1);
  EXPECT_EQ(countOf(sceneLabelTexts(), text("union_par_teamdisband")), 1) << "once";
}

TEST_F(UnionPracticeConfigTeamTest, TheInvitationCarriesTheLinkAndRestsFiveSeconds) {
  UnionPracticeConfigTeam* screen = openLeader();
  ASSERT_NE(screen, nullptr);
  tapButton(screen->invitebtn());
  std::vector<Value> chats = sentOf("chatSend");
  ASSERT_EQ(chats.size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(chats[0], "t")), 4);
  const std::string message = platform::stringValue(platform::get(chats[0], "m"));
  EXPECT_NE(message.find("#31b652#"), std::string::npos) << message;
  EXPECT_NE(message.find("PRA::40(5"), std::string::npos) << message;
  // The guild line the others receive draws it as the practice link.
  ChatLine line;
  line.channel = 4;
  line.text = message;
  EXPECT_NE(ChatPanelBase::chatMessageMarkup(line, 18).find("#31b652#18#0#PRA::40(5"), std::string::npos);
  EXPECT_FALSE(screen->invitebtn()->visible());
  screen->invitebtnCallBack();
  advance(4.8);
  EXPECT_FALSE(screen->invitebtn()->visible());
  advance(0.3);
  EXPECT_TRUE(screen->invitebtn()->visible());
  EXPECT_EQ(sentOf("chatSend").size(), 1u);
}

TEST_F(UnionPracticeConfigTeamTest, LargeMonstersAreDrawnAtScaleTwo) {
  struct Case {
    std::int32_t box;
    float scale;
  };
  for (const Case& c : {Case{teamscreentest::kLargeBox, 2.0f}, Case{teamscreentest::kSmallBox, 1.0f}}) {
    SCOPED_TRACE(c.box);
    UnionPracticeConfigTeam* screen = openLeader(Idiom::Pad, c.box);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->monster(), nullptr);
    EXPECT_FLOAT_EQ(screen->monster()->scale(), c.scale);
    UnionPracticeConfigTeam::stopAll();
  }
  EXPECT_TRUE(UnionPracticeConfigTeam::isLargeMonster(1001));
  EXPECT_FALSE(UnionPracticeConfigTeam::isLargeMonster(1003));
}

TEST_F(UnionPracticeConfigTeamTest, AnOpenWindowStopsTheButtonsAndTouches) {
  UnionPracticeConfigTeam* screen = openLeader();
  ASSERT_NE(screen, nullptr);
  gameui::Window::shared()->addChild(VxNode::node(), 10, 29);
  ASSERT_TRUE(gameui::Window::shared()->isHasWindow());
  screen->startfightbtnCallBack();
  screen->invitebtnCallBack();
  screen->showReward();
  screen->closebtnCallBack();
  EXPECT_FALSE(screen->isStartFight());
  EXPECT_TRUE(sentOf("chatSend").empty());
  EXPECT_EQ(screen->rewardbg(), nullptr);
  EXPECT_TRUE(UnionPracticeConfigTeam::isOpen());
  advance(0.5);
  send(platform::TouchPhase::Began, cardPoint(screen, 1));
  EXPECT_FALSE(screen->isTouched());
  send(platform::TouchPhase::Ended, cardPoint(screen, 1));

  // With the window gone, the drop tip shows and the next touch takes it.
  gameui::Window::stopAll();
  screen->showReward();
  ASSERT_NE(screen->rewardbg(), nullptr);
  tap(CGPoint{60, 700});
  EXPECT_EQ(screen->rewardbg(), nullptr);
}

}  // namespace
