// The sign-in calendar against fake replies: the day statuses for the days
// signed and today's sign, the list's scroll, the cell pictures and reward
// pictures, signing today's cell (a drag signs nothing), claiming day 15
// (the window closes first, a refusal still shows), the rewards of the
// update push, and the hero card. Screenshots and the layout probe's
// judgement on every device.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/uiHooks.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxArray.h"
#include "events/ActivityEDcheck.h"
#include "events/ActivityEDcheckCell.h"
#include "events/ActivityPanel.h"
#include "events/ActivityTab.h"
#include "events/RoleInfo.h"
#include "tests/events/MerchantFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "ui/ClipLayer.h"
#include "ui/RoleViewerContent.h"
#include "ui/StringSprite.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"
#include "world/Game.h"

namespace eventstest {
namespace {

using platform::Dict;
using platform::Value;

// Every node of class T under `node`, in drawing order.
template <class T>
std::vector<T*> edCheckNodesUnder(VxNode* node) {
  // The search is depth first: the node itself comes before its children, and children go in index
  // order. The root counts too if it is a T, and classes derived from T match through
  // dynamic_cast. The pointers are borrowed from the tree, so they must not be used once the nodes
  // are removed and released.
  std::vector<T*> found;
  if (auto* hit = dynamic_cast<T*>(node)) found.push_back(hit);
  // A node may have no child array, so children() is tested before its count is read.
  for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
    for (T* inner : edCheckNodesUnder<T>(static_cast<VxNode*>(node->children()->objectAtIndex(i))))
      found.push_back(inner);
  }
  return found;
}

// A cell's look as one letter: "s" signed (the stamp, no button), "a" the
// button live, "d" the button disabled.
char edCheckLook(ActivityEDcheckCell* cell) {
  // Only the first button found decides the letter. A cell without a button gives "?", which
  // matches none of the expected strings, so such a cell fails the comparison instead of passing
  // as disabled.
  auto buttons = edCheckNodesUnder<VxSimpleButton>(cell);
  bool stamp = false;
  // The stamp is looked for at any depth under the cell, by its tag.
  for (VxNode* node : edCheckNodesUnder<VxNode>(cell))
    stamp = stamp || node->tag() == ActivityEDcheckCell::kStampTag;
  if (buttons.empty()) return '?';
  // Both signs are needed for "s": a stamp beside a button that still shows falls through to "a"
  // or "d" and so breaks the expected string.
  if (stamp && !buttons[0]->visible()) return 's';
  return buttons[0]->isEnabled() ? 'a' : 'd';
}

// Supplies small hand-written tables for settings, rewards, one hero and one skill, and makes the
// activity window build a real calendar on its sign-in tab. The helpers build a calendar, feed it
// a reply and turn what it shows into a short string that the tests compare.
class ActivityEDcheckTest : public MerchantFixture {
 protected:
  void SetUp() override {
    MerchantFixture::SetUp();
    // A fatal assertion in the base SetUp leaves that function alone, so the failure has to be
    // checked here before the database is used.
    if (HasFatalFailure()) return;
    GameDB& db = *GameDB::shared();
    // Day n takes reward id 60 + n: day 1 reads row 61 and day 15 reads row 75. The reward rows
    // written below cover exactly these ids.
    ASSERT_TRUE(db.writeDB(Dict{{"qcolors", "1:00ee00|2:0099ff|3:cc00ff"},
                                {"daySignDay2Rid",
                                 "1:61|2:62|3:63|4:64|5:65|6:66|7:67|8:68|9:69|10:70|11:71|"
                                 "12:72|13:73|14:74|15:75"}},
                           "setting"));
    Dict rewards;
    // The text carries the id times ten, so each day's text differs: id 61 reads "银两×610" and id
    // 75 reads "银两×750".
    for (int rid = 61; rid <= 75; ++rid) {
      rewards[std::to_string(rid)] =
          Dict{{"info", "银两×" + std::to_string(rid * 10)}, {"reward", R"([{"t":"i","i":9,"c":2}])"}};
    }
    ASSERT_TRUE(db.writeDB(rewards, "reward"));
    // The hero card test expects these texts word for word. The value 3 in sk2 leads to the skill
    // row "3" written next, whose name the card shows.
    ASSERT_TRUE(db.writeDB(Dict{{"20003", Dict{{"name", "燕赤霞"},
                                               {"job", "远程"},
                                               {"sk2", 3},
                                               {"info", "云游四方的剑仙。"},
                                               {"quality", 5}}}},
                           "role"));
    ASSERT_TRUE(db.writeDB(Dict{{"3", Dict{{"name", "天火术"}}}}, "skill"));
    // The makers are shared between tests, so the old one is kept here and put back in TearDown.
    savedEdCheckMaker_ = ActivityPanel::contents().signIn;
    ActivityPanel::contents().signIn = [] { return Ref<VxNode>(ActivityEDcheck::node()); };
  }
  void TearDown() override {
    // Put back before the base fixture is torn down, so that no later test gets this fixture's
    // calendar maker.
    ActivityPanel::contents().signIn = savedEdCheckMaker_;
    Game::stopAll();
    MerchantFixture::TearDown();
  }

  // Builds a successful reply; "daySign" with 3 and 1 gives
  // {"s":1,"f":"daySign","d":{"finish":3,"sign":1}}. Both the opening request and the signing
  // request are answered in this shape.
  static std::string signReply(const char* action, int finish, int sign) {
    return std::string(R"({"s":1,"f":")") + action + R"(","d":{"finish":)" + std::to_string(finish) +
           R"(,"sign":)" + std::to_string(sign) + "}}";
  }
  // The calendar on the scene, answered with `finish` and `sign`.
  Ref<ActivityEDcheck> calendar(int finish, int sign) {
    // The view has to be on the scene before the reply is given, and a frame is drawn afterwards
    // so that callers measure a calendar that has been through a draw. The returned Ref keeps the
    // view alive even after a test removes it from the scene.
    Ref<ActivityEDcheck> view = ActivityEDcheck::node();
    scene_->addChild(view, 5);
    answer("daySignDid", signReply("daySignDid", finish, sign));
    director_->drawScene();
    return view;
  }
  static std::vector<ActivityEDcheckCell*> listCells(ActivityEDcheck* view) {
    // There is no list until a successful reply has arrived, so a missing list gives an empty
    // result rather than a null access. The pinned day 15 is outside the list and is fetched by
    // its own tag.
    VxNode* list = view->getChildByTag(ActivityEDcheck::kListTag);
    return list ? edCheckNodesUnder<ActivityEDcheckCell>(list) : std::vector<ActivityEDcheckCell*>{};
  }
  static std::string looks(ActivityEDcheck* view) {
    // One letter for each list cell in drawing order, then "|" and the letter of day 15, or "-" if
    // that cell is missing. With three days signed and today's sign used, the result is
    // "sssddddddddddd|d".
    std::string text;
    for (ActivityEDcheckCell* cell : listCells(view)) text += edCheckLook(cell);
    auto* big = dynamic_cast<ActivityEDcheckCell*>(view->getChildByTag(ActivityEDcheck::kBigCellTag));
    text += "|";
    text += big ? edCheckLook(big) : '-';
    return text;
  }

  // Every day of the list shows whole or not at all: a row cut by the view's
  // edge would show as a sliver, over the pinned last day at the bottom.
  static void expectWholeRows(ActivityEDcheck* view) {
    // This assertion ends only the helper; the calling test carries on after it.
    auto* panel = dynamic_cast<VxPanel*>(view->getChildByTag(ActivityEDcheck::kListTag));
    ASSERT_NE(panel, nullptr);
    // content() is the fixed view the rows are seen through, while getContent(), used in the
    // scroll test, is the column that moves inside it. Edges are compared in world points because
    // the cells and the view have different parents.
    VxNode* window = panel->content();
    const float viewBottom = window->convertToWorldSpace(CGPoint{0, 0}).y;
    const float viewTop = window->convertToWorldSpace(CGPoint{0, window->contentSize().height}).y;
    int shown = 0;
    for (ActivityEDcheckCell* cell : listCells(view)) {
      const float bottom = cell->convertToWorldSpace(CGPoint{0, 0}).y;
      const float top = cell->convertToWorldSpace(CGPoint{0, cell->contentSize().height}).y;
      // The visible height is the overlap of row and view, with 0 as its floor. In a view from 100
      // to 400, a row from 90 to 150 shows 150 - 100 = 50 of its 60 points and fails below; a row
      // from 40 to 90 gives -10, which becomes 0 and passes as hidden.
      const float seen = std::max(0.0f, std::min(top, viewTop) - std::max(bottom, viewBottom));
      if (seen > 0.5f) ++shown;
      EXPECT_TRUE(seen <= 0.5f || seen >= top - bottom - 0.5f)
          << "day " << cell->day() + 1 << " shows " << seen << " of its " << top - bottom << " points";
    }
    // Without this count an empty list, or one scrolled wholly out of view, would pass the loop
    // above.
    EXPECT_GE(shown, 5) << "the view holds five days or more";
  }

  // The sign-in maker found at SetUp, held until TearDown.
  std::function<Ref<VxNode>()> savedEdCheckMaker_;
};

// The digits are 0 for a signed day, 1 for the day that can be signed now and 2 for a day that
// cannot. With finish 3, days 1 to 3 are 0; day 4 is 1 if today is unsigned and 2 if it is signed.
// Day 15 becomes 1 at finish 14 with today unsigned, and 0 needs both finish 15 or more and
// today's sign.
TEST_F(ActivityEDcheckTest, DayStatusesFollowTheDaysSignedAndTodaysSign) {
  struct Case {
    int finish;
    bool signedToday;
    const char* statuses;  // days 1-14, then day 15
  };
  const Case cases[] = {
      {0, false, "12222222222222|2"}, {0, true, "22222222222222|2"},   {3, true, "00022222222222|2"},
      {3, false, "00012222222222|2"}, {14, false, "00000000000000|1"}, {14, true, "00000000000000|2"},
      {15, true, "00000000000000|0"}, {15, false, "00000000000000|2"}, {16, true, "00000000000000|0"},
  };
  for (const Case& c : cases) {
    std::string statuses;
    // Days count from 0 in the code, so day 14 of the calendar is index 13 and day 15 has a
    // function of its own.
    for (int day = 0; day < ActivityEDcheck::kListDays; ++day)
      statuses += static_cast<char>('0' + ActivityEDcheck::cellStatus(day, c.finish, c.signedToday));
    statuses += "|";
    statuses += static_cast<char>('0' + ActivityEDcheck::bigCellStatus(c.finish, c.signedToday));
    EXPECT_EQ(statuses, c.statuses) << "finish " << c.finish << " signed " << c.signedToday;
  }
}

TEST_F(ActivityEDcheckTest, TheDaysReadTheirRewardsAndPictures) {
  // Pairs that do not parse are dropped one by one without losing the rest: "2" has no id, "x:3"
  // no numeric day, "5:abc" no numeric id, and the space in "7: 8" spoils it. A third field is
  // ignored, so "4:62:9" gives 62, and a negative id is kept.
  EXPECT_EQ(ActivityEDcheckCell::dayRewardIds("1:61|2|x:3|4:62:9|5:abc||6:-3|7: 8"),
            (std::map<std::int32_t, std::int64_t>{{1, 61}, {4, 62}, {6, -3}}));
  EXPECT_TRUE(ActivityEDcheckCell::dayRewardIds("").empty());
  // Index 14 has to be tested first: 14 + 1 is also a multiple of 3 and would otherwise expect
  // cell1. Index 2, the third day, is the first to take cell1.
  for (int day = 0; day < 15; ++day) {
    const char* expected = day == 14            ? "images/ui/activity/cell2.png"
                           : (day + 1) % 3 == 0 ? "images/ui/activity/cell1.png"
                                                : "images/ui/activity/cell0.png";
    EXPECT_EQ(ActivityEDcheckCell::backgroundImage(day), expected) << "day " << day + 1;
  }
  using Picture = ActivityEDcheckCell::RewardPicture;
  // A picture is a kind, an id and a third number read from "q", which is 0 when the entry has
  // none. Item 9 followed by "c" 150 or "r" 25001 gives no picture, while the unknown kind "x" and
  // an entry without a kind leave the earlier "e" 4 standing. An object in place of a list gives
  // none.
  struct Case {
    const char* rewards;
    std::optional<Picture> picture;
  };
  const Case cases[] = {
      {R"([{"t":"i","i":9},{"t":"c","i":150}])", std::nullopt},
      {R"([{"t":"c","i":3}])", Picture{'c', 3, 0}},
      {R"([{"t":"e","i":4},{"t":"x","i":1},{"i":2}])", Picture{'e', 4, 0}},
      {R"([{"t":"f","i":8,"q":3}])", Picture{'f', 8, 3}},
      {R"([{"t":"r","i":25000}])", Picture{'r', 25000, 0}},
      {R"([{"t":"i","i":9},{"t":"r","i":25001}])", std::nullopt},
      {R"([{"t":"i","i":0}])", Picture{'i', 0, 0}},
      {R"({"t":"i","i":9})", std::nullopt},
      {"[]", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActivityEDcheckCell::rewardPicture(gamelinktest::json(c.rewards)), c.picture) << c.rewards;
  }
}

TEST_F(ActivityEDcheckTest, TheListShowsTheDaysAndScrollsTodayIntoView) {
  start(Idiom::Pad);
  Ref<ActivityEDcheck> view = ActivityEDcheck::node();
  scene_->addChild(view, 5);
  // Showing the calendar sends exactly one request, which the failure below then answers.
  ASSERT_EQ(sentOf("daySignDid").size(), 1u);
  answer("daySignDid", R"({"s":0,"f":"daySignDid","m":8})");
  EXPECT_EQ(view->getChildByTag(ActivityEDcheck::kListTag), nullptr)
      << "a failure leaves the calendar as it was";
  EXPECT_TRUE(toastTexts().empty()) << "and says nothing";
  // Taken off first, so that each calendar in the loop below stands on the scene by itself.
  view->removeFromParentAndCleanup(true);

  struct Case {
    // finish and sign go into the reply; looks is the string described at the helper, and
    // rowsScrolled is how many rows lie above the view's top edge.
    int finish;
    int sign;
    const char* looks;
    int rowsScrolled;  // -1: at the bottom
  };
  const Case cases[] = {
      {0, 0, "addddddddddddd|d", 0},
      {3, 1, "sssddddddddddd|d", 3},
      {10, 0, "ssssssssssaddd|d", -1},
      {14, 0, "ssssssssssssss|a", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finish);
    Ref<ActivityEDcheck> shown = calendar(c.finish, c.sign);
    EXPECT_EQ(looks(shown.get()), c.looks);
    auto* panel = dynamic_cast<VxPanel*>(shown->getChildByTag(ActivityEDcheck::kListTag));
    ASSERT_NE(panel, nullptr);
    VxNode* column = panel->getContent();
    ASSERT_NE(column, nullptr);
    const float viewHeight = panel->content()->contentSize().height;
    // Row pitch, from one cell's edge to the same edge of the next. The expected position first
    // lines up the tops of column and view, then lifts the column by whole rows and one gap. With
    // a view of 500, a column of 1400, a pitch of 100 and a gap of 4, three rows give 500 - 1400 +
    // 300 + 4 = -596; at the bottom the position is 0.
    const float row = ActivityEDcheckCell::cellSize().height + ActivityEDcheck::kListGap;
    // Scrolled to the top edge of today's row.
    const float expected = c.rowsScrolled < 0 ? 0
                                              : viewHeight - column->contentSize().height +
                                                    c.rowsScrolled * row + ActivityEDcheck::kListGap;
    EXPECT_NEAR(column->position().y, expected, 0.5f);
    expectWholeRows(shown.get());
    // Day 1 stands at the top of the column.
    const std::vector<ActivityEDcheckCell*> cells = listCells(shown.get());
    // Stops the test before cells[13] is read from a shorter list.
    ASSERT_EQ(cells.size(), 14u);
    EXPECT_EQ(cells[0]->day(), 0);
    // The y axis points up, so the larger y is the higher row.
    EXPECT_GT(cells[0]->position().y, cells[13]->position().y);
    shown->removeFromParentAndCleanup(true);
  }
}

TEST_F(ActivityEDcheckTest, TodaysCellSignsAndTheReplyRebuildsTheListButADragSignsNothing) {
  start(Idiom::Pad);
  Ref<ActivityEDcheck> view = calendar(2, 0);
  // With two days signed and today open, the live cell is index 2, the third day. at() throws if
  // the list is missing instead of reading past its end.
  const std::vector<VxSimpleButton*> buttons = edCheckNodesUnder<VxSimpleButton>(listCells(view.get()).at(2));
  ASSERT_EQ(buttons.size(), 1u);
  VxNode* button = buttons[0];
  const CGPoint at =
      button->convertToWorldSpace(CGPoint{button->contentSize().width / 2, button->contentSize().height / 2});
  // The finger leaves by 40 points and returns to where it began, so the touch ends on the button.
  // A check of the end point alone would take this for a press; the movement in between has to
  // cancel it.
  send(platform::TouchPhase::Began, at);
  send(platform::TouchPhase::Moved, CGPoint{at.x, at.y + 40});
  send(platform::TouchPhase::Moved, at);
  send(platform::TouchPhase::Ended, at);
  // Time passes before the check, so a request sent with a short delay would be caught too.
  advance(0.6);
  EXPECT_TRUE(sentOf("daySign").empty()) << "a press that ended a drag";

  tapNode(button);
  // The count is asserted first because the next line reads element 0.
  ASSERT_EQ(sentOf("daySign").size(), 1u);
  EXPECT_TRUE(sentOf("daySign")[0].is_null()) << "no parameters";
  // The reply raises finish to 3 with today's sign used, so the third day gets its stamp and the
  // fourth stays disabled until another day. looks() gathers the cells afresh, since the pointers
  // taken before the reply may belong to cells that were replaced.
  answer("daySign", signReply("daySign", 3, 1));
  director_->drawScene();
  EXPECT_EQ(looks(view.get()), "sssddddddddddd|d");
}

TEST_F(ActivityEDcheckTest, ClaimingDayFifteenClosesTheWindowAndARefusalStillShows) {
  start(Idiom::Pad);
  gameui::Window::shared()->showWindow(ActivityPanel::kWindowType, true);
  advance(0.5);
  auto* panel =
      dynamic_cast<ActivityPanel*>(gameui::Window::existing()->getChildByTag(ActivityPanel::kWindowType));
  ASSERT_NE(panel, nullptr);
  // Selecting the tab calls the maker installed in SetUp, which is why the content can be cast to
  // ActivityEDcheck.
  panel->doSelectMenu(ActivityPanel::kSignInTab);
  auto* view = dynamic_cast<ActivityEDcheck*>(panel->content());
  ASSERT_NE(view, nullptr);
  // Fourteen days signed and today open is the state in which day 15 can be claimed.
  answer("daySignDid", signReply("daySignDid", 14, 0));
  director_->drawScene();
  EXPECT_EQ(looks(view), "ssssssssssssss|a");

  auto* big = dynamic_cast<ActivityEDcheckCell*>(view->getChildByTag(ActivityEDcheck::kBigCellTag));
  ASSERT_NE(big, nullptr);
  // The tap closes the window, so panel, view and big are not used after this step; from here the
  // window is looked up again by its type.
  tapNode(edCheckNodesUnder<VxSimpleButton>(big).at(0));
  advance(0.6);
  EXPECT_EQ(gameui::Window::existing()->getChildByTag(ActivityPanel::kWindowType), nullptr) << "closed first";
  ASSERT_EQ(sentOf("daySign").size(), 1u);
  // Replaces the error lookup so that the toast is predictable: code 311 becomes "错误 311". It has
  // to be in place before the refusal arrives.
  hooks_->errorText = [](int code) { return "错误 " + std::to_string(code); };
  answer("daySign", R"({"s":0,"f":"daySign","m":311})");
  EXPECT_EQ(toastTexts(), (std::vector<std::string>{"错误 311"}))
      << "the claim's refusal is told after the window has gone";
}

TEST_F(ActivityEDcheckTest, TheUpdatePushShowsItsRewardsOnlyWhileTheCalendarIsOnScreen) {
  start(Idiom::Pad);
  // The player has 1000 silver: the push brings 500.
  const Value push = gamelinktest::json(R"({"coin1":1500})");
  Ref<ActivityEDcheck> view = calendar(0, 0);
  // The push is posted straight to the connection's listeners, with no request before it. coin1 is
  // the new total, so 1500 against the 1000 held is a gain to show.
  GameConnection::post(kConnPost_updatePackageLuck, push);
  EXPECT_EQ(toastTexts().size(), 1u);
  view->removeFromParentAndCleanup(true);
  // toastTexts keeps the earlier toast, so a count that stays at 1 means that this second push
  // added none.
  GameConnection::post(kConnPost_updatePackageLuck, push);
  EXPECT_EQ(toastTexts().size(), 1u) << "nothing once the calendar has left";
}

TEST_F(ActivityEDcheckTest, TheHeroCardShowsTheHeroAndClosesOnATouchOffItsFigure) {
  start(Idiom::Pad);
  // The static call puts the card on the shared Game at its own z order. That card is removed
  // again, and the rest of the test uses one placed directly on the scene.
  Ref<RoleInfo> shown = RoleInfo::showRoleInfo(ActivityEDcheck::kShowcaseRole);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->parent(), Game::shared());
  EXPECT_EQ(shown->zOrder(), RoleInfo::kZ);
  shown->removeFromParentAndCleanup(true);

  Ref<RoleInfo> card = RoleInfo::node();
  // The hero is set before the card joins the scene, the same order as in the layout test.
  card->setRid(ActivityEDcheck::kShowcaseRole);
  scene_->addChild(card, 50);
  advance(0.1);
  std::vector<std::string> texts;
  for (VxLabelTTF* label : edCheckNodesUnder<VxLabelTTF>(card.get())) texts.push_back(label->string());
  // The labels are compared in drawing order: name, job, skill, description. A moved, added or
  // missing label fails even if the texts themselves are right.
  EXPECT_EQ(texts, (std::vector<std::string>{"燕赤霞", gameui::localizedFormat("role_info_job", {"远程"}),
                                             gameui::localizedFormat("role_info_skill", {"天火术"}),
                                             "云游四方的剑仙。"}));
  // The expected texts above come from the same formatter as the card's, so a wrong format string
  // would match itself there. This literal checks the format on its own.
  EXPECT_EQ(gameui::localizedFormat("role_info_job", {"远程"}), "职阶 : 远程");
  ASSERT_NE(card->rvc(), nullptr);

  // A touch on the figure keeps the card; one anywhere else removes it.
  VxNode* figure = nullptr;
  for (VxNode* n : edCheckNodesUnder<VxNode>(card.get()))
    if (n->tag() == RoleInfo::kFigureButtonTag) figure = n;
  ASSERT_NE(figure, nullptr);
  tapNode(figure);
  EXPECT_EQ(card->parent(), scene_.get());
  // A point by the screen's corner, away from the figure. The Ref still holds the card after its
  // removal, so its parent can be read.
  tap(CGPoint{5, 5});
  advance(0.1);
  EXPECT_EQ(card->parent(), nullptr);
}

// ---- The layout on every device ----

class ActivityEDcheckLayoutTest : public ActivityEDcheckTest,
                                  public ::testing::WithParamInterface<vxtest::DeviceCase> {
 protected:
  void SetUp() override {
    ActivityEDcheckTest::SetUp();
    // The base SetUp has written its small tables by now; the sample records that follow go on top
    // of them, so they must come second.
    if (HasFatalFailure()) return;
    // The days bring the sample world's rewards, with the icons it serves;
    // the hero's row is the world's, read from the tables as the game reads
    // it, and its battle figure is downloaded.
    ASSERT_TRUE(vxtest::storeSampleRecords({"reward", "role", "skill", "item", "fate", "equip", "car"}));
    installDataUiHooks();
    ASSERT_TRUE(vxtest::useSampleStore(
        *hooks_, {{"images/ui/item", {}},
                  {"images/ui/fate", {}},
                  {"images/ui/equipment", {}},
                  {"images/fight/ani", {"r" + std::to_string(ActivityEDcheck::kShowcaseRole)}}}));
  }
  // Builds a reward list with a single item entry; silver(2) gives [{"t":"i","i":1,"c":2}].
  static std::string silver(int count) { return R"([{"t":"i","i":1,"c":)" + std::to_string(count) + "}]"; }
  void TearDown() override {
    // The resource loader is shared, so it is emptied before the base teardown to keep this test's
    // sample pictures from reaching the next one.
    GameResourceLoader::purgeShared();
    ActivityEDcheckTest::TearDown();
  }
};

TEST_P(ActivityEDcheckLayoutTest, TheCalendarAndTheHeroCardFitTheDevice) {
  watchEventsPictures();
  start(GetParam().idiom, GetParam().tall);
  gameui::Window::shared()->showWindow(ActivityPanel::kWindowType, true);
  advance(0.5);
  auto* panel =
      dynamic_cast<ActivityPanel*>(gameui::Window::existing()->getChildByTag(ActivityPanel::kWindowType));
  ASSERT_NE(panel, nullptr);
  // The calendar's tab, as a finger picks it.
  ActivityTab* tab = nullptr;
  // The tab is found by its localized label, so the test does not depend on the order of the tabs.
  for (ActivityTab* t : edCheckNodesUnder<ActivityTab>(panel->tabsManager()))
    if (t->name() == gameui::localizedText("activity_perday_check")) tab = t;
  ASSERT_NE(tab, nullptr);
  tapNode(tab);
  // Confirms that the tap reached the tab before a reply is given to the calendar's request.
  ASSERT_EQ(panel->selectRecord(), ActivityPanel::kSignInTab);
  // Three days signed with today open puts stamped, live and disabled cells into one screenshot.
  answer("daySignDid", signReply("daySignDid", 3, 0));
  judgeEventsScreen("signin-calendar", panel->content(), GetParam().profile);
  const std::vector<ActivityEDcheck*> calendars = edCheckNodesUnder<ActivityEDcheck>(panel);
  ASSERT_EQ(calendars.size(), 1u);
  expectWholeRows(calendars[0]);
  // The list reaches up its column under the background's top edge: no band
  // a day would fit in stays empty above it.
  {
    auto* list = dynamic_cast<VxPanel*>(calendars[0]->getChildByTag(ActivityEDcheck::kListTag));
    VxNode* background = calendars[0]->getChildByTag(ActivityEDcheck::kBackgroundTag);
    const std::vector<ActivityEDcheckCell*> cells = listCells(calendars[0]);
    ASSERT_TRUE(list && background && cells.size() >= 2);
    // The distance between the lower edges of days 1 and 2 in world points, so the gap between
    // rows and any scaling are included.
    const float pitch =
        cells[0]->convertToWorldSpace(CGPoint{0, 0}).y - cells[1]->convertToWorldSpace(CGPoint{0, 0}).y;
    const CGRect back = vxtest::worldBox(background);
    const float viewTop =
        list->content()->convertToWorldSpace(CGPoint{0, list->content()->contentSize().height}).y;
    // The band runs from the top of the view to the top of the background and must be shorter than
    // one row's pitch. With a background top of 700 and a pitch of 60, a view top of 660 leaves 40
    // and passes; 630 leaves 70, room for one more day, and fails.
    EXPECT_LT(back.origin.y + back.size.height - viewTop, pitch)
        << "an empty band over the list, as tall as " << (back.origin.y + back.size.height - viewTop) / pitch
        << " days";
  }

  Ref<RoleInfo> card = RoleInfo::node();
  card->setRid(ActivityEDcheck::kShowcaseRole);
  scene_->addChild(card, RoleInfo::kZ);
  judgeEventsScreen("signin-hero", card.get(), GetParam().profile);
  // Every line of the card stays on it, and the job and skill lines, which
  // share a row, stay apart.
  {
    VxNode* background = card->getChildByTag(RoleInfo::kBackgroundTag);
    ASSERT_NE(background, nullptr);
    const CGRect back = vxtest::worldBox(background);
    const std::vector<VxLabelTTF*> labels = edCheckNodesUnder<VxLabelTTF>(background);
    // Keeps the loop below from passing on a card that shows hardly any text.
    ASSERT_GE(labels.size(), 3u);
    for (VxLabelTTF* label : labels) {
      const CGRect box = vxtest::worldBox(label);
      EXPECT_GE(box.origin.x, back.origin.x) << "\"" << label->string() << "\" starts left of the card";
      EXPECT_LE(box.origin.x + box.size.width, back.origin.x + back.size.width)
          << "\"" << label->string() << "\" runs past the card's right border by "
          << box.origin.x + box.size.width - back.origin.x - back.size.width << " pt";
      // Each label is measured against the others, so no pair is missed whatever order the labels
      // are drawn in.
      for (VxLabelTTF* other : labels) {
        if (other != label) {
          EXPECT_FALSE(vxtest::overlap(box, vxtest::worldBox(other)))
              << "\"" << label->string() << "\" over \"" << other->string() << "\"";
        }
      }
    }
  }
  // The hero's name reads on the card's dark field: below the pale shade
  // that runs under the frame's top band (the card's top 8.5 points on a
  // phone, 17 on the pad), where its yellow hardly stood off the tan, and a
  // point or more above the job line.
  {
    VxNode* background = card->getChildByTag(RoleInfo::kBackgroundTag);
    ASSERT_NE(background, nullptr);
    const CGRect back = vxtest::worldBox(background);
    VxLabelTTF* name = nullptr;
    VxLabelTTF* job = nullptr;
    for (VxLabelTTF* label : edCheckNodesUnder<VxLabelTTF>(background)) {
      // The labels are picked by their text, so the hero's name and job in the sample records have
      // to match these literals.
      if (label->string() == "燕赤霞") name = label;
      if (label->string() == gameui::localizedFormat("role_info_job", {"远程"})) job = label;
    }
    ASSERT_TRUE(name && job);
    const CGRect n = vxtest::worldBox(name);
    const CGRect j = vxtest::worldBox(job);
    const float shade = GetParam().idiom == Idiom::Pad ? 17 : 8.5f;
    // With y pointing up, a label's top is its origin plus its height. On a phone whose card ends
    // at 300, the name's top may reach 300 - 8.5 = 291.5.
    EXPECT_LE(n.origin.y + n.size.height, back.origin.y + back.size.height - shade)
        << "the name reaches " << n.origin.y + n.size.height - (back.origin.y + back.size.height - shade)
        << " pt into the shade";
    // The name's lower edge minus the job line's upper edge; a negative result would mean that
    // they overlap.
    EXPECT_GE(n.origin.y - (j.origin.y + j.size.height), 1) << "the name meets the job line";
  }
  ASSERT_NE(card->rvc(), nullptr);
  EXPECT_TRUE(card->rvc()->isLoaded()) << "the hero stands on the card, not its placeholder";
}

// The reward texts of the sample world and longer counts: on a phone the
// cell has room for about four letters before the button, so most take a
// second line. Each stays inside its plate (its border left clear) and left
// of the button, and a count ("×640") is never split between lines.
TEST_P(ActivityEDcheckLayoutTest, EveryRewardTextLiesInsideItsCell) {
  // The position in this list is the day counted from 0: text i goes to reward 61 + i, which the
  // base fixture's setting gives to that same day. The list therefore needs fifteen entries, the
  // last for the pinned cell.
  const std::vector<std::string> texts = {"银两×640",  "银两×1000", "天璇星魂", "坐骑 白鹤", "金疮药×5",
                                          "强化石×50", "青云甲",    "元宝×10",  "银两×3000", "大还丹×2",
                                          "招募令",    "礼金×50",   "玉衡星魂", "银宝箱",    "银两×750"};
  Dict rewards;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    rewards[std::to_string(61 + i)] = Dict{{"info", texts[i]}, {"reward", silver(2)}};
  }
  // Replaces the sample rewards before the calendar is built, because the cells read their texts
  // from this table.
  ASSERT_TRUE(GameDB::shared()->writeDB(rewards, "reward"));
  start(GetParam().idiom, GetParam().tall);
  Ref<ActivityEDcheck> view = calendar(3, 0);
  std::vector<ActivityEDcheckCell*> cells = listCells(view.get());
  ASSERT_EQ(cells.size(), 14u);
  // The pinned day 15 is checked with the other fourteen; its cast may give null, hence the
  // assertion that follows.
  cells.push_back(dynamic_cast<ActivityEDcheckCell*>(view->getChildByTag(ActivityEDcheck::kBigCellTag)));
  ASSERT_NE(cells.back(), nullptr);
  for (ActivityEDcheckCell* cell : cells) {
    const std::string& text = texts.at(static_cast<std::size_t>(cell->day()));
    SCOPED_TRACE(text);
    const std::vector<gameui::StringSprite*> shown = edCheckNodesUnder<gameui::StringSprite>(cell);
    // A cell holds exactly one StringSprite, so shown[0] is sure to be the reward text.
    ASSERT_EQ(shown.size(), 1u);
    gameui::StringSprite* words = shown[0];
    const CGSize size = cell->contentSize();
    // Both corners are brought into the cell's own space, so the bounds below can be compared with
    // the cell's size wherever the list is scrolled.
    const CGPoint low = cell->convertToNodeSpace(words->convertToWorldSpace(CGPoint{0, 0}));
    const CGPoint high = cell->convertToNodeSpace(
        words->convertToWorldSpace(CGPoint{words->contentSize().width, words->contentSize().height}));
    // The plate's border is a thirtieth of its height.
    const float border = size.height / 30;
    EXPECT_GE(low.y, border);
    EXPECT_LE(high.y, size.height - border);
    const std::vector<VxSimpleButton*> buttons = edCheckNodesUnder<VxSimpleButton>(cell);
    ASSERT_FALSE(buttons.empty());
    // The right end of the text may touch the button's left edge but not pass it.
    EXPECT_LE(high.x, cell->convertToNodeSpace(buttons[0]->convertToWorldSpace(CGPoint{0, 0})).x);
    // Every glyph from the sign on stands on one line.
    const std::vector<gameui::GlyphPlacement>& glyphs = words->layout().glyphs;
    // A text without a count, such as "招募令", gives end() here, and the loop below then has nothing
    // to check.
    const auto sign = std::find_if(glyphs.begin(), glyphs.end(),
                                   [](const gameui::GlyphPlacement& glyph) { return glyph.glyph == "×"; });
    for (auto glyph = sign; glyph != glyphs.end(); ++glyph) {
      // For "银两×640" the sign, 6, 4 and 0 must share one y; a break before the sign is allowed,
      // one after it is not.
      EXPECT_EQ(glyph->position.y, sign->position.y) << glyph->glyph;
    }
  }
}

// Runs both layout tests once for each device in the shared list, with the device named in the
// test's name.
INSTANTIATE_TEST_SUITE_P(EveryDevice, ActivityEDcheckLayoutTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
}  // namespace eventstest
