// The practice entry windows against fake replies: the team list's rows by
// count on every device (tops, content and view heights, no row below the
// content however many teams; an empty list's note inside its view), a leader alone with two join buttons and
// names kept as text; joins from the list and from a chat link (one at a
// time, whoever started it; each reply opens the team and box its request
// asked for, also after the list has gone; refusals; the link's checks);
// box selection (chapters by number and never unnamed, the last one's boxes
// first, five boxes at most and none without a monster, drops one reward a
// row on their box, a drag on the strip changes nothing, one new team at a
// time, its reply opening the box asked for as leader); the invitation's link.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "net/gameNotifications.h"
#include "social/ChatPanelBase.h"
#include "social/ListenChatData.h"
#include "tests/guild/PracticeEntryFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "ui/RichTextLayout.h"
#include "ui/VxSimpleButton.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"

namespace practicetest {
namespace {

// A team {"tid", "tbid", "mb"} of `members` named after the team.
Value practiceTeam(int team, int box, int members) {
  List mb;
  for (int j = 0; j < members; ++j) {
    mb.push_back(
        Dict{{"rid", 1 + j}, {"n", "队员" + std::to_string(team) + "_" + std::to_string(j)}, {"lv", 30 + j}});
  }
  return Value(Dict{{"tid", team}, {"tbid", box}, {"mb", mb}});
}

List practiceTeams(int count) {
  List teams;
  for (int i = 0; i < count; ++i) teams.push_back(practiceTeam(20 + i, i % 2 ? 102 : 101, 1 + i % 3));
  return teams;
}

class PracticeEntryTest : public PracticeEntryFixture {
 protected:
  UnionPracticeCreatJoin* openList(const vxtest::DeviceCase& device, int teams) {
    enterPlayer(device);
    UnionPracticeCreatJoin::statr();
    advance(0.1);
    if (teams >= 0) answer("allyTTBoxList", success(Value(practiceTeams(teams))));
    advance(0.1);
    return UnionPracticeCreatJoin::shown();
  }
  UnionPractice* openBoxes(const Dict& bids, const vxtest::DeviceCase& device = vxtest::kEveryDevice[0]) {
    enterPlayer(device);
    UnionPractice::statr();
    advance(0.1);
    answer("allyTTBoxEnter", success(Value(Dict{{"bids", bids}})));
    advance(0.1);
    return UnionPractice::shown();
  }
  static Dict chapterBoxes() {
    return Dict{{"3", List{101, 102}}, {"12", List{103}}, {"7", List{101, 102, 103, 101, 102, 103, 101}}};
  }
  // The rich texts of a node's subtree.
  static std::vector<std::string> textsUnder(VxNode* node) {
    std::vector<std::string> out;
    VxArray* children = node ? node->children() : nullptr;
    for (std::uint32_t i = 0; children && i < children->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i));
      if (auto* text = dynamic_cast<gameui::StringSprite*>(child); text && text->contentStr()) {
        out.push_back(*text->contentStr());
      }
      for (std::string& more : textsUnder(child)) out.push_back(std::move(more));
    }
    return out;
  }
};

TEST_F(PracticeEntryTest, TeamRowsStandFromTheTopAndTheLastEndsInsideTheContent) {
  struct Case {
    int device;  // index into kEveryDevice
    int teams;
    std::vector<float> tops;
    float content;
    float view;
  };
  const Case cases[] = {
      {0, 1, {415}, 430, 430},
      {0, 2, {415, 200}, 430, 430},
      {0, 3, {630, 415, 200}, 645, 430},
      {0, 5, {1060, 845, 630, 415, 200}, 1075, 430},
      {1, 1, {207.5f}, 215, 215},
      {1, 3, {315, 207.5f, 100}, 322.5f, 215},
      {2, 6, {637.5f, 530, 422.5f, 315, 207.5f, 100}, 645, 215},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(vxtest::kEveryDevice[c.device].name) + ", teams " + std::to_string(c.teams));
    UnionPracticeCreatJoin* list = openList(vxtest::kEveryDevice[c.device], c.teams);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->panel(), nullptr);
    std::vector<float> tops;
    for (VxSprite* row : list->rows()) {
      tops.push_back(row->position().y);
      // No row reaches below the content.
      EXPECT_GE(row->position().y - row->contentSize().height, -0.01f);
    }
    EXPECT_EQ(tops, c.tops);
    // Scrolled to the list's top or to its bottom, the view shows its rows
    // whole: no row crosses one of its edges.
    const float content = list->panel()->getContent()->contentSize().height;
    const float view = list->panel()->content()->contentSize().height;
    for (VxSprite* row : list->rows()) {
      const float rowTop = row->position().y, rowBottom = rowTop - row->contentSize().height;
      for (const float edge : {content - view, content, 0.0f, view}) {
        EXPECT_FALSE(rowBottom < edge - 0.01f && rowTop > edge + 0.01f)
            << "the row at " << rowTop << " crosses the view's edge at " << edge;
      }
    }
    EXPECT_FLOAT_EQ(list->panel()->getContent()->contentSize().height, c.content);
    EXPECT_FLOAT_EQ(list->panel()->content()->contentSize().height, c.view);
    list->closebtnCallBack(nullptr);
    advance(0.1);
    EXPECT_EQ(UnionPracticeCreatJoin::shown(), nullptr);
  }
}

TEST_F(PracticeEntryTest, AListWithoutTeamsSaysSoInsideItsViewUntilTeamsCome) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    UnionPracticeCreatJoin* list = openList(device, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->panel(), nullptr);
    VxLabelTTF* note = list->emptyNote();
    ASSERT_NE(note, nullptr) << "an empty list is no bare frame";
    EXPECT_EQ(note->string(), gameui::localizedText("boss_rank_empty"));
    EXPECT_TRUE(note->visible());
    const CGRect box = vxtest::worldBox(note);
    const CGRect view = vxtest::worldBox(list->panel()->content());
    EXPECT_GE(box.origin.x, view.origin.x);
    EXPECT_GE(box.origin.y, view.origin.y);
    EXPECT_LE(box.origin.x + box.size.width, view.origin.x + view.size.width);
    EXPECT_LE(box.origin.y + box.size.height, view.origin.y + view.size.height);
    // In the middle of the frame, which is centred on the window.
    const CGRect window = vxtest::worldBox(list->background());
    EXPECT_NEAR(box.origin.x + box.size.width / 2, window.origin.x + window.size.width / 2, 1.0f);

    // Teams replace the note.
    list->didRequest(Value(Dict{{"s", 1}, {"f", "allyTTBoxList"}, {"d", practiceTeams(2)}}), Value());
    EXPECT_EQ(list->emptyNote(), nullptr);
    EXPECT_EQ(list->rows().size(), 2u);
    list->closebtnCallBack(nullptr);
    advance(0.1);
  }
}

TEST_F(PracticeEntryTest, ALeaderAloneShowsHisLinesAndTwoJoinButtonsAndNamesStayText) {
  enterPlayer(vxtest::kEveryDevice[0]);
  UnionPracticeCreatJoin::statr();
  advance(0.1);
  List teams{
      Value(Dict{
          {"tid", 40}, {"tbid", 102}, {"mb", List{Value(Dict{{"rid", 3}, {"n", "a|b#*"}, {"lv", 41}})}}}),
      practiceTeam(41, 101, 3)};
  answer("allyTTBoxList", success(Value(teams)));
  UnionPracticeCreatJoin* list = UnionPracticeCreatJoin::shown();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->rows().size(), 2u);
  EXPECT_EQ(list->joinButtons().size(), 2u);  // the full team has none
  const std::vector<std::string> texts = textsUnder(list->rows()[0]);
  const std::string leader =
      gameui::localizedText("union_par_teamleader") + " : |" + gameui::markupEscape("a|b#*") + "#31b652";
  EXPECT_NE(std::find(texts.begin(), texts.end(), leader), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), gameui::localizedText("union_par_teamlevel") + " : 41"),
            texts.end());
  // The monster's name in its quality's colour (9 has no entry: its fixed
  // colour) lifted off the row's dark wood, marks in it kept as text.
  const std::string colour = colorHexString(packItemColor(onDarkBoard(itemQualityColor(9))));
  EXPECT_NE(std::find(texts.begin(), texts.end(), gameui::markupEscape("青鳞蛇*|") + colour), texts.end());
}

TEST_F(PracticeEntryTest, AJoinFromTheListOpensTheTeamItAskedForOneAtATime) {
  UnionPracticeCreatJoin* list = openList(vxtest::kEveryDevice[0], 2);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->joinButtons().size(), 3u);  // team 20: two free slots; team 21: one
  tapOn(list->joinButtons()[2]);
  ASSERT_EQ(sent("allyTTBoxAdd").size(), 1u);
  EXPECT_EQ(sent("allyTTBoxAdd")[0], Value(Dict{{"tid", 21}}));
  EXPECT_EQ(list->currenTid(), 21);
  // While it waits, neither the list nor a chat link sends another.
  tapOn(list->joinButtons()[0]);
  UnionPracticeCreatJoin::joinTeam(20, 101);
  EXPECT_EQ(sent("allyTTBoxAdd").size(), 1u);
  answer("allyTTBoxAdd", success());
  advance(0.1);
  EXPECT_EQ(UnionPracticeCreatJoin::shown(), nullptr);
  ASSERT_NE(teamScreen(), nullptr);
  EXPECT_EQ(teamScreen()->teamId(), 21);
  EXPECT_EQ(teamScreen()->tbid(), 102);
  EXPECT_FALSE(teamScreen()->teamLeader());
  EXPECT_FALSE(UnionPracticeCreatJoin::isJoining());
}

TEST_F(PracticeEntryTest, AJoinStillOpensItsTeamWhenTheListHasGone) {
  UnionPracticeCreatJoin* list = openList(vxtest::kEveryDevice[1], 1);
  ASSERT_NE(list, nullptr);
  tapOn(list->joinButtons()[0]);
  list->closebtnCallBack(nullptr);
  advance(0.1);
  ASSERT_EQ(UnionPracticeCreatJoin::shown(), nullptr);
  answer("allyTTBoxAdd", success());
  ASSERT_NE(teamScreen(), nullptr);
  EXPECT_EQ(teamScreen()->teamId(), 20);
  EXPECT_EQ(teamScreen()->tbid(), 101);
}

TEST_F(PracticeEntryTest, ARefusedJoinFromTheListChangesNothingAndTheNextJoinSends) {
  UnionPracticeCreatJoin* list = openList(vxtest::kEveryDevice[0], 1);
  ASSERT_NE(list, nullptr);
  tapOn(list->joinButtons()[0]);
  answer("allyTTBoxAdd", refusal(31));
  advance(0.1);
  EXPECT_EQ(UnionPracticeCreatJoin::shown(), list);
  EXPECT_FALSE(UnionPracticeConfigTeam::isOpen());
  EXPECT_TRUE(toasts().empty());
  tapOn(list->joinButtons()[1]);
  EXPECT_EQ(sent("allyTTBoxAdd").size(), 2u);
}

TEST_F(PracticeEntryTest, AFailedListShowsNoRowsAndADragEndingOnAJoinButtonDoesNothing) {
  UnionPracticeCreatJoin* list = openList(vxtest::kEveryDevice[0], -1);
  ASSERT_NE(list, nullptr);
  answer("allyTTBoxList", refusal(5));
  EXPECT_TRUE(list->rows().empty());
  EXPECT_EQ(list->panel(), nullptr);

  list->closebtnCallBack(nullptr);
  advance(0.1);
  list = openList(vxtest::kEveryDevice[0], 0);
  ASSERT_NE(list, nullptr);
  list->didRequest(Value(Dict{{"s", 1}, {"f", "allyTTBoxList"}, {"d", practiceTeams(1)}}), Value());
  ASSERT_EQ(list->joinButtons().size(), 2u);
  const CGPoint on = centreOf(list->joinButtons()[0]);
  send(platform::TouchPhase::Began, CGPoint{on.x, on.y - 60});
  send(platform::TouchPhase::Moved, CGPoint{on.x, on.y - 30});
  send(platform::TouchPhase::Moved, on);
  send(platform::TouchPhase::Ended, on);
  advance(0.6);
  EXPECT_TRUE(sent("allyTTBoxAdd").empty());
}

TEST_F(PracticeEntryTest, TheCreateButtonHandsOverToBoxSelection) {
  UnionPracticeCreatJoin* list = openList(vxtest::kEveryDevice[2], 0);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->createButton(), nullptr);
  tapOn(list->createButton());
  EXPECT_EQ(UnionPracticeCreatJoin::shown(), nullptr);
  ASSERT_NE(UnionPractice::shown(), nullptr);
  EXPECT_EQ(sent("allyTTBoxEnter").size(), 1u);
  // The list opened again (from the activities) takes box selection's place.
  UnionPracticeCreatJoin::statr();
  advance(0.1);
  EXPECT_EQ(UnionPractice::shown(), nullptr);
  ASSERT_NE(UnionPracticeCreatJoin::shown(), nullptr);
  UnionPracticeCreatJoin::shown()->closebtnCallBack(nullptr);
  advance(0.1);
  EXPECT_EQ(gameui::Window::shared()->getChildByTag(UnionPracticeCreatJoin::kTag), nullptr);
}

TEST_F(PracticeEntryTest, AChatLinkJoinsOnlyWhereAndWhenItMay) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool sends;
    bool toast;
  };
  const Case cases[] = {
      {"on the map", [] {}, true, false},
      {"during a battle", [] { FightManager::shared(); }, false, false},
      {"on a map of type 8", [] { MapManager::shared()->setMapType(8); }, false, true},
      {"on a map of type 9", [] { MapManager::shared()->setMapType(9); }, false, true},
      {"on a map of type 7", [] { MapManager::shared()->setMapType(7); }, true, false},
      {"with a team screen open", [] { UnionPracticeConfigTeam::startWithMosterId(101, 9); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    enterPlayer(vxtest::kEveryDevice[0]);
    c.arrange();
    const std::size_t before = sent("allyTTBoxAdd").size();
    const std::size_t toastsBefore = toasts().size();
    UnionPracticeCreatJoin::joinTeam(12, 3);
    EXPECT_EQ(sent("allyTTBoxAdd").size(), before + (c.sends ? 1 : 0));
    if (c.sends) {
      EXPECT_EQ(sent("allyTTBoxAdd").back(), Value(Dict{{"tid", 12}}));
    }
    const std::vector<std::string> shown = toasts();
    EXPECT_EQ(shown.size(), toastsBefore + (c.toast ? 1 : 0));
    if (c.toast && !shown.empty()) {
      EXPECT_EQ(shown.back(), gameui::localizedText("error_map_type_"));
    }
    UnionPracticeCreatJoin::stopAll();
    UnionPracticeConfigTeam::stopAll();
    FightManager::stopAll();
    MapManager::stopAll();
    gameui::ShowItem::stopAll();
  }
}

TEST_F(PracticeEntryTest, AChatLinkJoinOpensItsTeamOrShowsTheRefusal) {
  enterPlayer(vxtest::kEveryDevice[1]);
  UnionPracticeCreatJoin::joinTeam(12, 3);
  answer("allyTTBoxAdd", refusal(77));
  advance(0.1);
  EXPECT_FALSE(UnionPracticeConfigTeam::isOpen());
  ASSERT_FALSE(toasts().empty());
  EXPECT_EQ(toasts().back(), "错误 77");
  UnionPracticeCreatJoin::joinTeam(14, 5);
  answer("allyTTBoxAdd", success());
  ASSERT_NE(teamScreen(), nullptr);
  EXPECT_EQ(teamScreen()->teamId(), 14);
  EXPECT_EQ(teamScreen()->tbid(), 5);
  EXPECT_FALSE(teamScreen()->teamLeader());
}

TEST_F(PracticeEntryTest, AFormationPushedWhileAJoinWaitsReachesTheScreenItOpens) {
  enterPlayer(vxtest::kEveryDevice[0]);
  const Value formation(Dict{{"mb", Dict{{"2", Dict{{"rid", 1}, {"pid", 99}, {"eid", 0}}}}}});
  // Refused: the formation is forgotten.
  UnionPracticeCreatJoin::joinTeam(12, 101);
  GameConnection::post(kConnPost_AllyParTeamInfo, formation);
  answer("allyTTBoxAdd", refusal(8));
  EXPECT_FALSE(UnionPracticeConfigTeam::isHoldingTeamInfo());
  // Accepted: the screen opens on it (the member's column is the next free).
  UnionPracticeCreatJoin::joinTeam(12, 101);
  GameConnection::post(kConnPost_AllyParTeamInfo, formation);
  answer("allyTTBoxAdd", success());
  ASSERT_NE(teamScreen(), nullptr);
  ASSERT_TRUE(teamScreen()->stationInfo().has_value());
  EXPECT_EQ(*teamScreen()->stationInfo(), formation);
  EXPECT_EQ(teamScreen()->ownColId(), 1);
}

TEST_F(PracticeEntryTest, ChaptersGoByNumberTheLastOnesBoxesShowAndNoMoreThanFive) {
  UnionPractice* boxes = openBoxes(chapterBoxes());
  ASSERT_NE(boxes, nullptr);
  EXPECT_EQ(boxes->chapterIds(), (std::vector<std::int32_t>{3, 7, 12}));
  EXPECT_EQ(boxes->shownBoxIds(), (std::vector<std::int32_t>{103}));
  ASSERT_EQ(boxes->chapterButtons().size(), 3u);
  tapOn(boxes->chapterButtons()[1]);
  EXPECT_EQ(boxes->shownBoxIds(), (std::vector<std::int32_t>{101, 102, 103, 101, 102}));
  tapOn(boxes->chapterButtons()[0]);
  EXPECT_EQ(boxes->shownBoxIds(), (std::vector<std::int32_t>{101, 102}));
  // A drag along the strip that ends on a chapter does not change the boxes.
  const CGPoint on = centreOf(boxes->chapterButtons()[2]);
  send(platform::TouchPhase::Began, CGPoint{on.x - 60, on.y});
  send(platform::TouchPhase::Moved, CGPoint{on.x - 30, on.y});
  send(platform::TouchPhase::Moved, on);
  send(platform::TouchPhase::Ended, on);
  advance(0.6);
  EXPECT_EQ(boxes->shownBoxIds(), (std::vector<std::int32_t>{101, 102}));
}

TEST_F(PracticeEntryTest, TheChapterStripShowsWholeTabsAtRestOnEveryDevice) {
  // More chapters than the strip holds: each tab stands wholly inside its
  // window or wholly beyond it, none cut by its edge.
  Dict bids;
  for (const char* chapter : {"1", "2", "3", "4", "5", "6"}) bids[chapter] = List{101};
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    UnionPractice* boxes = openBoxes(bids, device);
    ASSERT_NE(boxes, nullptr);
    ASSERT_NE(boxes->chapterStrip(), nullptr);
    ASSERT_NE(boxes->chapterStrip()->content(), nullptr);
    const CGRect view = vxtest::worldBox(boxes->chapterStrip()->content());
    int whole = 0;
    for (VxSimpleButton* tab : boxes->chapterButtons()) {
      const CGRect box = vxtest::worldBox(tab);
      const bool inside = box.origin.x >= view.origin.x - 0.5f &&
                          box.origin.x + box.size.width <= view.origin.x + view.size.width + 0.5f;
      whole += inside ? 1 : 0;
      EXPECT_TRUE(inside || !vxtest::overlap(box, view))
          << "a tab at x " << box.origin.x << " to " << box.origin.x + box.size.width << " cut by the view "
          << view.origin.x << " to " << view.origin.x + view.size.width;
    }
    EXPECT_GE(whole, 4) << "the strip shows four tabs";
    boxes->closebtnCallBack(nullptr);
    advance(0.1);
  }
}

// On a phone a tab's name is dark red letters on the light tab and nothing
// black: an outline's copies at ten points smear the strokes into a blur.
TEST_F(PracticeEntryTest, TheChapterNamesArePlainDarkRedLettersOnAPhone) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    if (device.idiom == platform::DeviceProfile::Idiom::Pad) continue;
    SCOPED_TRACE(device.name);
    UnionPractice* boxes = openBoxes(chapterBoxes(), device);
    ASSERT_NE(boxes, nullptr);
    ASSERT_FALSE(boxes->chapterButtons().empty());
    clearScreen(0.5f, 0.5f, 0.5f, 1);
    scene_->visit();
    readScreen();
    for (VxSimpleButton* tab : boxes->chapterButtons()) {
      gameui::StringSprite* name = nullptr;
      VxArray* children = tab->children();
      for (std::uint32_t i = 0; children && i < children->count() && !name; ++i) {
        name = dynamic_cast<gameui::StringSprite*>(children->objectAtIndex(i));
      }
      ASSERT_NE(name, nullptr);
      SCOPED_TRACE(name->contentStr().value_or(""));
      const CGRect box = vxtest::worldBox(name);
      int red = 0, black = 0;
      for (float y = box.origin.y + 0.25f; y < box.origin.y + box.size.height; y += 0.5f) {
        for (float x = box.origin.x + 0.25f; x < box.origin.x + box.size.width; x += 0.5f) {
          const vxtest::Rgba p = atPoint(x, y);
          if (p.r < 45 && p.g < 45 && p.b < 45) ++black;
          if (p.r > 100 && p.g < 50 && p.b < 50) ++red;
        }
      }
      EXPECT_GT(red, 20) << "the name's letters";
      EXPECT_EQ(black, 0) << "black pixels round the letters";
    }
    boxes->closebtnCallBack(nullptr);
    advance(0.1);
  }
}

// The list's grey frame lies on the window's parchment, inside the inner
// gold rim the window's picture draws 26 to 29 of its 760 texels in from
// its sides: drawn wider, it covered the rim left and right.
TEST_F(PracticeEntryTest, TheListsFrameStaysInsideTheWindowsGoldRim) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    UnionPracticeCreatJoin* list = openList(device, 2);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->listFrame(), nullptr);
    const CGRect window = vxtest::worldBox(list->background());
    const CGRect frame = vxtest::worldBox(list->listFrame());
    const float rim = window.size.width * 30 / 760;
    EXPECT_GE(frame.origin.x, window.origin.x + rim - 0.1f) << "over the left rim";
    EXPECT_LE(frame.origin.x + frame.size.width, window.origin.x + window.size.width - rim + 0.1f)
        << "over the right rim";
    list->closebtnCallBack(nullptr);
    advance(0.1);
  }
}

// A team's row shows its box's drop under the monster, right of the row's
// gold rim (its picture's line 8 points in on a pad, 4 on a phone), however
// long the drop: the sample world's three rewards started on the rim on a pad.
TEST_F(PracticeEntryTest, ATeamRowsDropStaysInsideItsRim) {
  for (const int device : {0, 1}) {
    const bool pad = device == 0;
    SCOPED_TRACE(vxtest::kEveryDevice[device].name);
    GameDB& db = *GameDB::shared();
    const std::string info = "青云盔 天枢星魂 元宝×20";
    ASSERT_TRUE(db.writeDB(Dict{{"501", Dict{{"id", 501}, {"info", info}}}}, "reward"));
    UnionPracticeCreatJoin* list = openList(vxtest::kEveryDevice[device], 1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 1u);
    VxSprite* row = list->rows()[0];
    gameui::StringSprite* drop = nullptr;
    VxArray* children = row->children();
    for (std::uint32_t i = 0; children && i < children->count(); ++i) {
      auto* text = dynamic_cast<gameui::StringSprite*>(children->objectAtIndex(i));
      if (text && text->contentStr() && text->contentStr()->find("青云盔") != std::string::npos) drop = text;
    }
    ASSERT_NE(drop, nullptr);
    const CGRect rowBox = vxtest::worldBox(row);
    const float rim = pad ? 8.0f : 4.0f;
    EXPECT_GT(vxtest::worldBox(drop).origin.x, rowBox.origin.x + rim)
        << "the drop starts " << rowBox.origin.x + rim - vxtest::worldBox(drop).origin.x << " pt on the rim";
    list->closebtnCallBack(nullptr);
    advance(0.1);
  }
}

// A box whose row names no monster is left out (the next one takes its
// place, five at most), and a chapter of such boxes alone; a plain drop shows one reward a row, on the box,
// and a drop written as markup stays as written.
TEST_F(PracticeEntryTest, BoxesWithoutAMonsterAreLeftOutAndAPlainDropShowsOneRewardARow) {
  GameDB& db = *GameDB::shared();
  ASSERT_TRUE(db.writeDB(Dict{{"101", Dict{{"id", 101}, {"tmid", 1002}, {"trid", 503}, {"tfids", 9101}}},
                              {"102", Dict{{"id", 102}, {"tmid", 1004}, {"trid", 502}, {"tfids", 9102}}},
                              {"103", Dict{{"id", 103}, {"tmid", 1004}, {"trid", 504}, {"tfids", 9103}}},
                              {"104", Dict{{"id", 104}, {"trid", 503}, {"fids", "1:2"}}}},
                         "tbox"));
  ASSERT_TRUE(db.writeDB(Dict{{"502", Dict{{"id", 502}, {"info", "掉落|玄铁#00ccff"}}},
                              {"503", Dict{{"id", 503}, {"info", "银两×500  经验×100 "}}},
                              {"504", Dict{{"id", 504}, {"info", "强化石×5 铜矿石×6 小黄鱼×6"}}}},
                         "reward"));
  // Chapter 9 holds only a box without a monster: no button, and chapter 3
  // is the last one shown.
  UnionPractice* boxes = openBoxes(Dict{{"3", List{104, 101, 104, 102, 103, 101, 102}}, {"9", List{104}}},
                                   vxtest::kEveryDevice[1]);
  ASSERT_NE(boxes, nullptr);
  EXPECT_EQ(boxes->chapterIds(), (std::vector<std::int32_t>{3}));
  EXPECT_EQ(boxes->shownBoxIds(), (std::vector<std::int32_t>{101, 102, 103, 101, 102}));
  const struct {
    std::size_t box;
    const char* drop;
  } drops[] = {{0, "银两×500*经验×100"}, {1, "掉落|玄铁#00ccff"}, {2, "强化石×5*铜矿石×6*小黄鱼×6"}};
  const std::vector<VxSimpleButton*> buttons = boxes->boxButtons();
  ASSERT_EQ(buttons.size(), 5u);
  for (const auto& d : drops) {
    SCOPED_TRACE(d.drop);
    VxSimpleButton* card = buttons[d.box];
    EXPECT_EQ(textsUnder(card), (std::vector<std::string>{d.drop}));
    gameui::StringSprite* drop = nullptr;
    VxArray* children = card->children();
    for (std::uint32_t i = 0; children && i < children->count(); ++i) {
      if (auto* text = dynamic_cast<gameui::StringSprite*>(children->objectAtIndex(i))) drop = text;
    }
    ASSERT_NE(drop, nullptr);
    // The rows stand on the card, none below its bottom nor past its sides.
    const CGRect rows = vxtest::worldBox(drop);
    const CGRect cardBox = vxtest::worldBox(card);
    EXPECT_GE(rows.origin.y, cardBox.origin.y);
    EXPECT_LE(rows.origin.y + rows.size.height, cardBox.origin.y + cardBox.size.height);
    EXPECT_GE(rows.origin.x, cardBox.origin.x);
    EXPECT_LE(rows.origin.x + rows.size.width, cardBox.origin.x + cardBox.size.width);
  }
}

// A chapter's button names it by its map, else by its own row's name, else
// by its number: never blank.
TEST_F(PracticeEntryTest, AChapterButtonIsNamedByItsMapItsOwnNameOrItsNumber) {
  GameDB& db = *GameDB::shared();
  ASSERT_TRUE(db.writeDB(
      Dict{{"3", Dict{{"id", 3}, {"mid", 11}}}, {"5", Dict{{"id", 5}, {"name", "初入江湖"}, {"mid", 99}}}},
      "chapter"));
  UnionPractice* boxes =
      openBoxes(Dict{{"3", List{101}}, {"5", List{101}}, {"40", List{101}}}, vxtest::kEveryDevice[1]);
  ASSERT_NE(boxes, nullptr);
  const std::vector<VxSimpleButton*> chapters = boxes->chapterButtons();
  ASSERT_EQ(chapters.size(), 3u);
  EXPECT_EQ(textsUnder(chapters[0]), (std::vector<std::string>{"青石关"}));
  EXPECT_EQ(textsUnder(chapters[1]), (std::vector<std::string>{"初入江湖"}));
  EXPECT_EQ(textsUnder(chapters[2]), (std::vector<std::string>{"第40章"}));
}

TEST_F(PracticeEntryTest, AFailedBoxListShowsNothing) {
  enterPlayer(vxtest::kEveryDevice[0]);
  UnionPractice::statr();
  advance(0.1);
  answer("allyTTBoxEnter", refusal(4));
  UnionPractice* boxes = UnionPractice::shown();
  ASSERT_NE(boxes, nullptr);
  EXPECT_TRUE(boxes->chapterIds().empty());
  EXPECT_TRUE(boxes->boxButtons().empty());
}

TEST_F(PracticeEntryTest, ANewTeamWaitsAloneAndOpensTheBoxItAskedForAsLeader) {
  UnionPractice* boxes = openBoxes(chapterBoxes());
  ASSERT_NE(boxes, nullptr);
  tapOn(boxes->chapterButtons()[0]);
  ASSERT_EQ(boxes->boxButtons().size(), 2u);
  tapOn(boxes->boxButtons()[0]);
  tapOn(boxes->boxButtons()[1]);
  ASSERT_EQ(sent("allyTTBoxNew").size(), 1u);
  EXPECT_EQ(sent("allyTTBoxNew")[0], Value(Dict{{"tbid", 101}}));
  answer("allyTTBoxNew", refusal(61));
  advance(0.1);
  ASSERT_FALSE(toasts().empty());
  EXPECT_EQ(toasts().back(), "错误 61");
  EXPECT_EQ(UnionPractice::shown(), boxes);

  tapOn(boxes->boxButtons()[1]);
  ASSERT_EQ(sent("allyTTBoxNew").size(), 2u);
  EXPECT_EQ(sent("allyTTBoxNew")[1], Value(Dict{{"tbid", 102}}));
  // The window goes before the answer: the team made still opens.
  boxes->closebtnCallBack(nullptr);
  advance(0.1);
  answer("allyTTBoxNew", success(Value(Dict{{"tid", 55}})));
  ASSERT_NE(teamScreen(), nullptr);
  EXPECT_EQ(teamScreen()->tbid(), 102);
  EXPECT_EQ(teamScreen()->teamId(), 55);
  EXPECT_TRUE(teamScreen()->teamLeader());
  // The leader's screen has set out its main character at once.
  ASSERT_FALSE(sent("allyTTBoxMove").empty());
}

TEST_F(PracticeEntryTest, TheInvitationTextCarriesAPracticeLinkToItsTeamAndBox) {
  // The team screen's invitation: the link colour, the team and the box.
  const std::string text =
      gameui::localizedFormat("union_par_teaminvite", {std::string("31b652"), 12LL, 3LL});
  ASSERT_NE(text.find("#31b652#18#0#PRA::12(3"), std::string::npos) << text;
  // A guild chat line keeps the link, which names the team and the box.
  ChatLine line;
  line.channel = 4;
  line.text = text;
  EXPECT_NE(ChatPanelBase::chatMessageMarkup(line, 18).find("PRA::12(3"), std::string::npos);
}

}  // namespace
}  // namespace practicetest
