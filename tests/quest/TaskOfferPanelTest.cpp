// The bounty board on the virtual clock, its requests answered by the
// stand-in's own bounty actions over a stand-in record (the client holding
// the same record, as after "init"): the board the stand-in offers, taking an
// offer, finishing one at once in two steps with the quest window busy until
// the last reply, the refreshes and their confirmations, the countdown to the
// next free refresh, the box progress, the cards by quality and VIP level,
// replies whose lists disagree refused whole, and replies that come after
// the board left applied to the record.

#include "quest/TaskOfferPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/serialize.hpp>

#include "app/GameResourceLoader.h"
#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "engine/render/VxTextureCache.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/image/PngCodec.h"
#include "platform/text/FontRasterizer.h"
#include "quest/Task.h"
#include "quest/TaskManager.h"
#include "quest/taskPanelState.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/SampleStore.h"
#include "tests/support/Contrast.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"
#include "tools/standin/BountyActions.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/SampleWorld.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"
#include "world/Intro.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

// The stand-in's clock for its answers: noon of some day.
constexpr std::int64_t kBoardNoon = 1'780'000'000 - 1'780'000'000 % 86400 + 43200;

// Loaded once, on first use, and then shared by the tests. It is const, so a test that needs other
// data changes record_ or the client's tables and not the world.
const standin::SampleWorld& boardWorld() {
  static const standin::SampleWorld world = *standin::SampleWorld::load();
  return world;
}

// The sample world's tables the board reads, in the client's form.
void storeBoardTables() {
  GameDB& db = *GameDB::shared();
  // Turns a table's list of rows into a dictionary, since the client looks rows up by key. The key
  // is the number as decimal text, so the row with id 31 lands under "31". Of two rows with the
  // same key the later one stays.
  auto byKey = [](const char* table, const char* key) {
    Dict rows;
    for (const Value& row : boardWorld().table(table)->as_array()) {
      rows[std::to_string(platform::intValue(platform::get(row, key)))] = row;
    }
    return rows;
  };
  // A failed ASSERT here returns from this helper alone and not from the test, which is why SetUp
  // asks HasFatalFailure() after the call.
  for (const char* table : {"bf_task", "reward", "item", "error", "intro"})
    ASSERT_TRUE(db.writeDB(byKey(table, "id"), table));
  // Experience rows are found by the character's level and not by an id.
  ASSERT_TRUE(db.writeDB(byKey("role_exp", "level"), "role_exp"));
  Dict bounties;
  // The world groups its quests by type under one "task" table, while the client holds a table for
  // each type. The group "3" therefore becomes "task_3".
  for (const Value& row : boardWorld().table("task")->at("3").as_array()) {
    bounties[std::to_string(platform::intValue(platform::get(row, "id")))] = row;
  }
  ASSERT_TRUE(db.writeDB(bounties, "task_3"));
  Dict settings;
  // Settings are flattened to key and value. The other tables keep the whole row under its key.
  for (const Value& row : boardWorld().table("setting")->as_array()) {
    settings[platform::stringValue(platform::get(row, "key"))] = platform::get(row, "value");
  }
  ASSERT_TRUE(db.writeDB(settings, "setting"));
}

// The quest window's part: it shows the reward box when asked.
class OfferBoardHost : public VxNode, public TaskRewardBoxHost {
 public:
  // The count in boxShown lets a test tell a box that was never asked for (0) from one asked for
  // once (1) or repeatedly.
  static Ref<OfferBoardHost> node() { return makeNode<OfferBoardHost>(); }
  void setRewardBox() override { ++boxShown; }
  int boxShown = 0;
};

class TaskOfferPanelTest : public vxtest::OverlayFixture {
 protected:
  // Set in the constructor because OverlayFixture::SetUp runs before any line of this class's
  // SetUp could set it.
  TaskOfferPanelTest() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function only. Without this check the
    // lines below would run on a half-made fixture.
    if (HasFatalFailure()) return;
    // The request list and the link are shared by the whole process, so whatever an earlier test
    // left is dropped before this test's socket is put in.
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    link().setLinkSocket(&socket_);
    storeBoardTables();
    if (HasFatalFailure()) return;
    // The texts come from the "error" table stored just above. The lookup happens when a message
    // is wanted, so it sees the table as it is then.
    hooks_->errorText = [](int code) { return GameDB::shared()->getErrorMsg(code); };
    restart();
  }

  void TearDown() override {
    // The board's tree goes first, while the singletons it may use are still there. host_ is null
    // in tests that build single cards and never show a board.
    if (host_) host_->removeFromParentAndCleanup(true);
    board_ = nullptr;
    host_ = nullptr;
    // The selected page and the busy flag belong to the quest window and not to the board, so they
    // outlive it and would reach the next test.
    questwindow::setSelectedTaskType(0);
    questwindow::setTaskPanelBusy(false);
    TaskManager::stopAll();
    Intro::stopAll();
    Intro::resetCurrenStep();
    GameConnectionHelper::stopAll();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    // The link holds a plain pointer to socket_, a member of this fixture. It must be cleared
    // before the fixture is destroyed.
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    GameConnectionRequest::removeAll();
    // One pass of the main run loop gives what is still queued there its turn before the resources
    // are purged and the base fixture goes.
    platform::RunLoop::main().runOnce();
    GameResourceLoader::purgeShared();
    OverlayFixture::TearDown();
  }

  // Back to a new character before any board, within one test.
  void restart() {
    // Tests that loop over cases or devices call this between rounds. SetUp calls it too, when
    // host_ is still null.
    if (host_) host_->removeFromParentAndCleanup(true);
    board_ = nullptr;
    host_ = nullptr;
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    TaskManager::stopAll();
    GameConnectionRequest::removeAll();
    // sent() reads the whole list of writes each time, so old writes would count among the next
    // round's actions.
    socket_.writes.clear();
    questwindow::setSelectedTaskType(TaskOfferPanel::kBountyType);
    questwindow::setTaskPanelBusy(false);
    // Makes the record anew, so bounty state, quests and coins of an earlier round are gone. The
    // experience figures in the tests rest on this character being level 3.
    record_ = standin::playerRecord(standin::Character{7, "侠客", 2, 3, 0, 0}, 70001);
    // Past the tutorial.
    record_["cliAttr"].as_object()[Intro::kStepKey] = 100;
    // Enough for each price the tests meet: 10,000 silver covers the 5,000 of an instant finish,
    // and 30 + 30 ingots cover the refreshes at 5 and at 50.
    setPlayer("coin1", 10000);
    setPlayer("coin2", 30);
    setPlayer("coin3", 30);
  }

  static GameConnection& link() { return GameConnection::share(); }
  static GameConfigure& store() { return GameConfigure::shared(); }
  void setPlayer(const char* key, std::int64_t value) { record_["player"].as_object()[key] = value; }
  Dict& standinBoard() { return standin::bountyStateOf(record_); }

  // The client enters with the stand-in's record, then the board shows on
  // its host (the quest window's place) on the device.
  TaskOfferPanel* showBoard(Idiom idiom = Idiom::Pad, bool tall = false) {
    // The order matters: the player's data and the device must be set before the board is built,
    // because its cards depend on the level, the VIP level and the idiom.
    store().initPlayerData(record_);
    start(idiom, tall);
    // The board needs a parent that can play the quest window: it asks that parent to show the
    // reward box and puts its alerts on it.
    host_ = OfferBoardHost::node();
    scene_->addChild(host_);
    board_ = TaskOfferPanel::node();
    host_->addChild(board_);
    return board_.get();
  }
  // showBoard, then the board loads as the quest window has it do.
  TaskOfferPanel* loadBoard(Idiom idiom = Idiom::Pad) {
    showBoard(idiom);
    // Sends "bfTaskEnter", which answer() then answers as of kBoardNoon. A test that wants another
    // reply or another time uses showBoard() and feeds the reply itself.
    board_->loadDataByServer();
    answer();
    return board_.get();
  }

  // The requests written so far: {"f", "d"} with their tags.
  struct Sent {
    std::string action;
    Value data;
    std::int64_t tag;
  };
  // Decodes the writes afresh on each call. Clearing socket_.writes therefore forgets the
  // requests, so a test must not clear between a send and its answer(), which looks the request up
  // here.
  std::vector<Sent> sent() const {
    std::vector<Sent> out;
    for (const auto& [bytes, tag] : socket_.writes) {
      const Value request = gamelinktest::writtenRequest(bytes);
      out.push_back({platform::stringValue(platform::get(request, "f")), platform::get(request, "d"), tag});
    }
    return out;
  }
  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const Sent& s : sent()) out.push_back(s.action);
    return out;
  }
  // Keeps the last match and not the first, so a repeated action gives its newest data. Nothing
  // sent gives an empty optional, which tests use to show that an action was not sent.
  std::optional<Sent> lastSent(std::string_view action) const {
    std::optional<Sent> found;
    for (const Sent& s : sent()) {
      if (s.action == action) found = s;
    }
    return found;
  }

  // Feeds a reply to the newest request still live (whether or not its
  // target is still there).
  void reply(const Value& json) {
    // The last entry is the newest request. Its tag goes into the frame, and the link uses it to
    // match the reply to the request, so older requests keep waiting.
    const auto& live = GameConnectionRequest::liveRequests();
    ASSERT_FALSE(live.empty()) << "no request waits for a reply";
    link().socket(&socket_,
                  gamelinktest::replyFrame(static_cast<std::uint16_t>(live.back()->tag()), platform::toJson(json)), 0);
  }
  // The stand-in answers the newest live request from its record.
  void answer(std::int64_t now = kBoardNoon) {
    // Finds the newest live request's text by its tag among the written ones, since the action and
    // its data are read from what was really sent.
    const auto& live = GameConnectionRequest::liveRequests();
    ASSERT_FALSE(live.empty()) << "no request waits for a reply";
    const std::int64_t tag = live.back()->tag();
    std::optional<Sent> request;
    for (const Sent& s : sent()) {
      if (s.tag == tag) request = s;
    }
    ASSERT_TRUE(request) << "tag " << tag << " of " << live.size() << " live; " << sent().size() << " sent";
    const Dict data = request->data.is_object() ? request->data.get_object() : Dict();
    std::optional<standin::Reply> answered =
        standin::answerBountyAction(request->action, data, record_, &boardWorld(), now);
    ASSERT_TRUE(answered) << request->action;
    Dict json{{"s", answered->status}, {"f", request->action}, {"d", answered->data}};
    if (answered->message) json["m"] = *answered->message;
    reply(json);
  }

  // Null when no alert runs and also when the running one is of another kind.
  static gameui::MessageAlert* alertShown() {
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }
  // Which refresh buttons show, by tag.
  std::vector<int> shownRefresh() const {
    // Walks the tags from kPurpleTag to kGoldOffTag, which must stay consecutive. The result is in
    // tag order, and the expected lists in the tests are written in that order.
    std::vector<int> tags;
    for (int tag = TaskOfferPanel::kPurpleTag; tag <= TaskOfferPanel::kGoldOffTag; ++tag) {
      VxSimpleButton* button = board_->refreshButton(tag);
      if (button && button->visible()) tags.push_back(tag);
    }
    return tags;
  }
  // Whether each card's buttons take taps (a done card has none: "-").
  std::string cardStates() const {
    // One character for each card, from index 0, the lowest on the screen. "x+xx" says that the
    // second card alone takes taps, "-" that a card has no menu.
    std::string out;
    for (const Ref<TaskOfferItem>& item : board_->offerItems()) {
      out += !item->menu() ? '-' : item->menu()->isTouchEnabled() ? '+' : 'x';
    }
    return out;
  }
  // Calls the card's callback directly, so a tap gets through even where the menu no longer takes
  // touches. This checks the callback's own conditions; the test with real taps checks the menus.
  // A button the card lacks, such as finish at a low VIP level, fails the test.
  void tapCard(std::size_t index, int tag) {
    ASSERT_LT(index, board_->offerItems().size());
    TaskOfferItem* item = board_->offerItems()[index].get();
    ASSERT_NE(item->button(tag), nullptr);
    item->menuCallback(item->button(tag));
  }
  void tapRefresh(int tag) { board_->menuCallback(board_->refreshButton(tag)); }
  std::vector<std::int64_t> heldQuests() const {
    std::vector<std::int64_t> tids;
    for (const Value& task : store().getUserTaskList().value_or(List())) {
      tids.push_back(platform::intValue(platform::get(task, "tid")));
    }
    return tids;
  }

  // Outlives each board of the test, and the link points at it from SetUp to TearDown.
  gamelinktest::FakeSocket socket_;
  Dict record_;
  Ref<OfferBoardHost> host_;
  // Keeps the board alive while tests use the plain pointer from showBoard(). That pointer is good
  // until the next showBoard(), restart() or TearDown.
  Ref<TaskOfferPanel> board_;
};

TEST_F(TaskOfferPanelTest, TheBoardShowsTheStandInsOffersCountsAndRefreshes) {
  TaskOfferPanel* board = loadBoard();
  EXPECT_EQ(actions(), std::vector<std::string>{"bfTaskEnter"});
  EXPECT_FALSE(board->needLoad());
  ASSERT_EQ(board->offerItems().size(), 4u);
  const List& offers = standinBoard().at("offers").as_array();
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    TaskOfferItem* item = board->offerItems()[i].get();
    EXPECT_EQ(item->taskId(), platform::intValue(platform::get(offers[i], "tid")));
    EXPECT_EQ(item->quality(), platform::intValue(platform::get(offers[i], "quality")));
    EXPECT_EQ(item->index(), static_cast<int>(i));
    // The first card is the lowest.
    EXPECT_EQ(item->position().x, 21);
    // Cards are 85 apart, which puts the four at 126, 211, 296 and 381.
    EXPECT_EQ(item->position().y, 126 + 85 * static_cast<float>(i));
    // Reward rows 31-34 hold 2, 3, 4, 6 sitting experience; level 3 sits 25 a time.
    const int sitting[] = {2, 3, 4, 6};
    // The quality is the index, so an offer of quality 2 shows 4 * 25 = 100.
    EXPECT_EQ(item->shownExp(), sitting[item->quality()] * 25);
  }
  EXPECT_EQ(cardStates(), "++++");
  EXPECT_EQ(board->offerCountLabel()->string(), "5/5");
  EXPECT_EQ(board->offerScoreLabel()->string(), "0/10");
  EXPECT_EQ(board->refreshCountLabel()->string(), "3");
  // Of the two refresh buttons that cost ingots only the purple one shows while free refreshes are
  // left.
  EXPECT_EQ(shownRefresh(), (std::vector<int>{TaskOfferPanel::kPurpleTag, TaskOfferPanel::kFreeTag}));
  EXPECT_FALSE(board->isCountingDown()) << "every free refresh is there";
  EXPECT_FALSE(board->refreshTimeLabel()->visible());
  EXPECT_EQ(host_->boxShown, 0);
}

TEST_F(TaskOfferPanelTest, TakingAnOfferAddsItsQuestAndLeavesOnlyItsCardUsable) {
  TaskOfferPanel* board = loadBoard();
  tapCard(1, TaskOfferItem::kGetTag);
  EXPECT_TRUE(questwindow::taskPanelBusy());
  ASSERT_TRUE(lastSent("bfTaskGet"));
  // The request names the offer by its place in the list, counted from 0, and not by the quest's
  // id.
  EXPECT_EQ(lastSent("bfTaskGet")->data, (Value(Dict{{"index", 1}})));
  tapCard(2, TaskOfferItem::kGetTag);
  // The two are "bfTaskEnter" from the load and the one "bfTaskGet".
  EXPECT_EQ(actions().size(), 2u) << "a second tap while the first waits does nothing";
  answer();
  EXPECT_FALSE(questwindow::taskPanelBusy());
  const std::int64_t tid = board->offerItems()[1]->taskId();
  // Quest 1 is the new character's own; the taken bounty comes after it.
  EXPECT_EQ(heldQuests(), (std::vector<std::int64_t>{1, tid}));
  // The "off" buttons stand in the same places but cannot be used while a bounty is held.
  EXPECT_EQ(shownRefresh(), (std::vector<int>{TaskOfferPanel::kPurpleOffTag, TaskOfferPanel::kFreeOffTag}));

  // Shown again, the board has the offer taken: only its card can act.
  board->loadDataByServer();
  answer();
  EXPECT_EQ(cardStates(), "x+xx");
  EXPECT_EQ(board->offerCountLabel()->string(), "4/5");
  EXPECT_EQ(shownRefresh(), (std::vector<int>{TaskOfferPanel::kPurpleOffTag, TaskOfferPanel::kFreeOffTag}));
}

TEST_F(TaskOfferPanelTest, TheGetButtonOnAHeldQuestSendsNoTakeAndStartsOrContinuesIt) {
  TaskOfferPanel* board = loadBoard();
  tapCard(1, TaskOfferItem::kGetTag);
  answer();
  // The taken quest starts through the manager.
  ASSERT_TRUE(lastSent("taskActive"));
  // The id is that of the held quest, not its tid: the character already had one quest, so the
  // bounty becomes number 2.
  EXPECT_EQ(lastSent("taskActive")->data, (Value(Dict{{"id", 2}})));
  const int tid = board->offerItems()[1]->taskId();
  Task* held = TaskManager::shared()->getUserTaskByTid(tid);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->userTaskId(), 2);

  // Not running yet: it is started again; no second take.
  socket_.writes.clear();
  tapCard(1, TaskOfferItem::kGetTag);
  EXPECT_FALSE(questwindow::taskPanelBusy());
  EXPECT_EQ(actions(), std::vector<std::string>{"taskActive"});

  // Running: it goes on where it is; nothing is taken or started.
  TaskManager::shared()->setRuningTask(TaskManager::shared()->getUserTaskByTid(tid));
  socket_.writes.clear();
  tapCard(1, TaskOfferItem::kGetTag);
  EXPECT_FALSE(questwindow::taskPanelBusy());
  // Checks these two actions by name and not for an empty list, since going on with a quest may
  // send something else.
  EXPECT_FALSE(lastSent("bfTaskGet"));
  EXPECT_FALSE(lastSent("taskActive"));
}

TEST_F(TaskOfferPanelTest, TheTutorialPointsAtTheFourthCardsGetButtonAndATapEndsItsStep) {
  // restart() put the character past the tutorial. The step must be set back before the board
  // loads, because it is the cards being built that point the tutorial.
  record_["cliAttr"].as_object()[Intro::kStepKey] = 27;
  TaskOfferPanel* board = loadBoard();
  Intro* intro = Intro::existing();
  ASSERT_NE(intro, nullptr) << "card 3 pointed the tutorial at its get button";
  EXPECT_NE(intro->tips(), nullptr);
  EXPECT_EQ(Intro::getCurrenStep(), 27);
  socket_.writes.clear();
  // Taps the first card although the tutorial points at the fourth: the get button of another card
  // ends the step just as well.
  tapCard(0, TaskOfferItem::kGetTag);
  EXPECT_EQ(Intro::getCurrenStep(), 28);
  // The step reached is saved and sent (as a number and as text) first.
  EXPECT_EQ(actions(), (std::vector<std::string>{"cliAttrSet", "cliAttrSet", "bfTaskGet"}));
  EXPECT_EQ(board->offerItems().size(), 4u);
}

// The other tests call the callbacks; here touches go through the scene. That covers what they
// skip: where the buttons lie on each device and whether their menus take a touch.
TEST_F(TaskOfferPanelTest, RealTapsOnACardsButtonAndARefreshButtonReachTheBoard) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    TaskOfferPanel* board = loadBoard(idiom);
    // Moves the board off the origin, so a mix-up of board and world coordinates would make the
    // taps miss.
    board->setPosition(CGPoint{20, 10});
    advance(0.6);
    socket_.writes.clear();
    TaskOfferItem* card = board->offerItems()[2].get();
    VxNode* get = card->button(TaskOfferItem::kGetTag);
    ASSERT_NE(get, nullptr);
    // A node's position is in its parent's space, so it is the parent that converts it.
    tap(get->parent()->convertToWorldSpace(get->position()));
    ASSERT_EQ(actions(), std::vector<std::string>{"bfTaskGet"});
    EXPECT_EQ(lastSent("bfTaskGet")->data, (Value(Dict{{"index", 2}})));
    answer();
    // Shown again with the offer taken: the others' buttons no longer take
    // taps, nor do the refreshes.
    board->loadDataByServer();
    answer();
    advance(0.6);
    socket_.writes.clear();
    VxNode* other = board->offerItems()[0]->button(TaskOfferItem::kGetTag);
    tap(other->parent()->convertToWorldSpace(other->position()));
    // The off button is visible, so the tap lands on something that is drawn and must still send
    // nothing.
    VxSimpleButton* refresh = board->refreshButton(TaskOfferPanel::kFreeOffTag);
    ASSERT_TRUE(refresh->visible());
    tap(board->convertToWorldSpace(refresh->position()));
    EXPECT_TRUE(actions().empty()) << ::testing::PrintToString(actions());
    // The record holds the taken bounty by now. Without a new character the free refresh would
    // still be off.
    restart();
    // A fresh board: the free refresh takes a tap.
    board = loadBoard(idiom);
    advance(0.6);
    socket_.writes.clear();
    tap(board->convertToWorldSpace(board->refreshButton(TaskOfferPanel::kFreeTag)->position()));
    EXPECT_EQ(actions(), std::vector<std::string>{"bfTaskRe"});
    restart();
  }
}

TEST_F(TaskOfferPanelTest, WithNoTakesLeftEveryCardIsDisabledAndNoRefreshShows) {
  standin::answerBountyAction("bfTaskEnter", {}, record_, &boardWorld(), kBoardNoon);
  standinBoard()["boxes"] = 0;
  standinBoard()["day"] = kBoardNoon / 86400;
  TaskOfferPanel* board = loadBoard();
  EXPECT_EQ(cardStates(), "xxxx");
  EXPECT_TRUE(shownRefresh().empty());
  EXPECT_FALSE(board->refreshCountTitle()->visible());
  EXPECT_FALSE(board->refreshCountLabel()->visible());
  EXPECT_EQ(board->offerCountLabel()->string(), "0/5");

  // A new day: the takes and the free refreshes show again.
  board->loadDataByServer();
  answer(kBoardNoon + 86400);
  EXPECT_EQ(board->offerCountLabel()->string(), "5/5");
  EXPECT_TRUE(board->refreshCountTitle()->visible());
  EXPECT_TRUE(board->refreshCountLabel()->visible());
  EXPECT_EQ(cardStates(), "++++");
  EXPECT_EQ(shownRefresh(), (std::vector<int>{TaskOfferPanel::kPurpleTag, TaskOfferPanel::kFreeTag}));
}

TEST_F(TaskOfferPanelTest, WithoutFreeRefreshesThePaidButtonTakesTheFreeOnesPlace) {
  standin::answerBountyAction("bfTaskEnter", {}, record_, &boardWorld(), kBoardNoon);
  standinBoard()["n1"] = 0;
  // Ten minutes after the time of the answer, so the reply carries 600 seconds and the first
  // countdown starts at 601.
  standinBoard()["reAt"] = kBoardNoon + 600;
  TaskOfferPanel* board = loadBoard();
  EXPECT_EQ(shownRefresh(), (std::vector<int>{TaskOfferPanel::kPurpleTag, TaskOfferPanel::kGoldTag}));
  // Both buttons share one place, which is why they must not show together.
  EXPECT_EQ(board->refreshButton(TaskOfferPanel::kGoldTag)->position().x,
            board->refreshButton(TaskOfferPanel::kFreeTag)->position().x);
  EXPECT_EQ(board->addSeconds(), 601) << "the first countdown starts a second late";
}

// One way to press a paid refresh, and which of three things follows: a request, a question or a
// toast.
struct OfferPaidRefreshCase {
  const char* what;
  int tag;
  // Whether the player had earlier chosen not to be asked again for this kind of refresh.
  bool remembered;
  std::int64_t ingots;  // coin2, coin3 half each
  int sentType;         // 0: nothing sent
  bool asks;
  bool toast;
};

TEST_F(TaskOfferPanelTest, PaidRefreshesAskUnlessRememberedAndNeedTheirIngots) {
  // The refreshes cost 5 and 50 ingots, so 4 and 48 fall just short. 60 is split into 30 and 30,
  // so that the 50 can be paid only if both kinds of ingots are counted together. The cases with
  // too few show that the price is checked before the question: the purple one is not remembered
  // and still does not ask.
  const std::vector<OfferPaidRefreshCase> cases{
      {"gold, asked", TaskOfferPanel::kGoldTag, false, 60, 0, true, false},
      {"gold, remembered", TaskOfferPanel::kGoldTag, true, 60, 2, false, false},
      {"gold, too few ingots", TaskOfferPanel::kGoldTag, true, 4, 0, false, true},
      {"purple, asked", TaskOfferPanel::kPurpleTag, false, 60, 0, true, false},
      {"purple, remembered", TaskOfferPanel::kPurpleTag, true, 60, 3, false, false},
      {"purple, too few ingots", TaskOfferPanel::kPurpleTag, false, 48, 0, false, true},
  };
  for (const OfferPaidRefreshCase& c : cases) {
    SCOPED_TRACE(c.what);
    setPlayer("coin2", c.ingots / 2);
    // The second half is what is left after the first, so an odd number would still add up.
    setPlayer("coin3", c.ingots - c.ingots / 2);
    loadBoard();
    const char* key = c.tag == TaskOfferPanel::kGoldTag ? "no.remind.refresh.gold" : "no.remind.refresh.purple";
    store().recordPlayerSetting(key, Value(c.remembered));
    socket_.writes.clear();
    tapRefresh(c.tag);
    // Unlike a take, a refresh leaves the window free, even before its reply.
    EXPECT_FALSE(questwindow::taskPanelBusy());
    if (c.sentType) {
      ASSERT_EQ(actions(), std::vector<std::string>{"bfTaskRe"});
      EXPECT_EQ(lastSent("bfTaskRe")->data, (Value(Dict{{"type", c.sentType}})));
      answer();
      // The sum is compared because the price may come from either kind: 60 becomes 55 after a
      // gold refresh and 10 after a purple one.
      EXPECT_EQ(platform::intValue(platform::get(store().getPlayerInfo(), "coin2")) +
                    platform::intValue(platform::get(store().getPlayerInfo(), "coin3")),
                c.ingots - (c.sentType == 2 ? 5 : 50))
          << "the reply's totals are merged";
    } else {
      EXPECT_TRUE(actions().empty());
    }
    EXPECT_EQ(alertShown() != nullptr, c.asks);
    if (c.asks) {
      EXPECT_EQ(alertShown()->recordKey(), key);
      EXPECT_EQ(alertShown()->parent(), host_.get()) << "shown on the board's parent";
    }
    EXPECT_EQ(toastCount() > 0, c.toast);
    // restart() makes a new record but does not touch the store's settings, so the choice is put
    // back by hand.
    store().recordPlayerSetting(key, Value(false));
    restart();
  }
}

TEST_F(TaskOfferPanelTest, AFreeRefreshDrawsNewOffersAndStartsTheCountdown) {
  TaskOfferPanel* board = loadBoard();
  Ref<VxNode> before = board->offerItems()[0];  // held, so that a new item cannot take its address
  tapRefresh(TaskOfferPanel::kFreeTag);
  ASSERT_EQ(lastSent("bfTaskRe")->data, (Value(Dict{{"type", 1}})));
  answer();
  ASSERT_EQ(board->offerItems().size(), 4u);
  // Different items show that the cards were built anew, even if the same offers should be drawn
  // again.
  EXPECT_NE(board->offerItems()[0].get(), before.get());
  EXPECT_EQ(board->refreshCountLabel()->string(), "2");
  // A full period of 1,800 seconds and the one second more of the first countdown.
  EXPECT_EQ(board->addSeconds(), 1801);
  EXPECT_TRUE(board->isCountingDown());
  EXPECT_FALSE(board->refreshTimeLabel()->visible()) << "hidden until the first tick";
  // The first tick takes 1801 to 1800 and shows the label, which therefore reads a full half hour.
  advance(1.05);
  EXPECT_TRUE(board->refreshTimeLabel()->visible());
  EXPECT_EQ(board->refreshTimeLabel()->string(), "00:30:00");
}

TEST_F(TaskOfferPanelTest, TheCountdownReloadsTheBoardWhenItRunsOutAndThenCountsAFullPeriod) {
  TaskOfferPanel* board = showBoard();
  auto enterReply = [](int times) {
    return Dict{{"s", 1},
                {"f", "bfTaskEnter"},
                {"d", Dict{{"exp", 0}, {"boxes", 5}, {"bMax", 5}, {"n1", 2}, {"times", times}, {"tids", List{31}},
                           {"qualitys", List{0}}, {"status", List{0}}}}};
  };
  board->loadDataByServer();
  reply(enterReply(5));
  // Five seconds from the reply and one more, as this is the board's first countdown.
  EXPECT_EQ(board->addSeconds(), 6);
  EXPECT_FALSE(board->refreshTimeTitle()->visible());
  advance(1.05);
  EXPECT_TRUE(board->refreshTimeTitle()->visible());
  EXPECT_EQ(board->refreshTimeLabel()->string(), "00:00:05");
  socket_.writes.clear();
  // With the 1.05 seconds before, a little over six have passed: six ticks take the count from 6
  // to 0.
  advance(5.0);
  EXPECT_EQ(actions(), std::vector<std::string>{"bfTaskEnter"}) << "run out: the board asks again";
  EXPECT_FALSE(board->refreshTimeLabel()->visible());
  EXPECT_FALSE(board->isCountingDown());
  EXPECT_FALSE(board->firstCountDown());
  reply(enterReply(7));
  // The 7 in the reply is not used here. Once the first countdown has run out, a reply with time
  // left starts a whole period.
  EXPECT_EQ(board->addSeconds(), 1800) << "after the first countdown: a whole period, shown at once";
  EXPECT_TRUE(board->refreshTimeLabel()->visible());
  EXPECT_EQ(board->refreshTimeLabel()->string(), "00:30:00");
  board->loadDataByServer();
  // Zero seconds left stops the countdown that was running.
  reply(enterReply(0));
  EXPECT_FALSE(board->isCountingDown());
}

// A reply that must be refused: the action it answers and its data.
struct OfferBadListsCase {
  const char* what;
  const char* action;
  Value d;
};

TEST_F(TaskOfferPanelTest, RepliesWhoseListsDisagreeAreRefusedWhole) {
  // Each value differs from what the loaded board shows: 4 points for 0, 3 takes for 5, no free
  // refresh for 3, a box that is ready and no coin2. If any part of a refused reply were applied,
  // one of the checks below would see it.
  auto d = [](List tids, List qualitys, Value status) {
    return Value(Dict{{"exp", 4}, {"boxes", 3}, {"bMax", 5}, {"n1", 0}, {"times", 9}, {"isBox", 1},
                      {"tids", tids}, {"qualitys", qualitys}, {"status", status}, {"coin2", 0}});
  };
  const std::vector<OfferBadListsCase> cases{
      {"enter, a quality short", "bfTaskEnter", d({31, 32}, {0}, List{0, 0})},
      {"enter, a status too many", "bfTaskEnter", d({31}, {0}, List{0, 2})},
      {"enter, status no list", "bfTaskEnter", d({31}, {0}, Value("0"))},
      {"refresh, a quality short", "bfTaskRe", d({31, 32}, {1}, List{0, 0})},
      {"refresh, no status", "bfTaskRe", d({31}, {1}, Value())},
  };
  for (const OfferBadListsCase& c : cases) {
    SCOPED_TRACE(c.what);
    TaskOfferPanel* board = loadBoard();
    const std::string coins = platform::toJson(store().getPlayerInfo());
    const VxNode* first = board->offerItems()[0].get();
    if (std::string(c.action) == "bfTaskEnter") {
      // The first load cleared this. It is set again because a ready box is shown when the board
      // was asked to load; otherwise the check that no box appeared would prove little.
      board->setNeedLoad(true);
      board->loadDataByServer();
    } else {
      tapRefresh(TaskOfferPanel::kFreeTag);
    }
    reply(Dict{{"s", 1}, {"f", c.action}, {"d", c.d}});
    EXPECT_EQ(board->offerItems().size(), 4u);
    // The same item and not just an equal one: the cards were not rebuilt.
    EXPECT_EQ(board->offerItems()[0].get(), first);
    EXPECT_EQ(board->offerCountLabel()->string(), "5/5");
    EXPECT_EQ(board->offerScoreLabel()->string(), "0/10");
    EXPECT_EQ(board->refreshCount(), 3);
    EXPECT_FALSE(board->isCountingDown());
    EXPECT_EQ(host_->boxShown, 0);
    EXPECT_EQ(platform::toJson(store().getPlayerInfo()), coins) << "nothing merged";
    restart();
  }
  // An "exps" of another length only leaves the experience to the cards.
  TaskOfferPanel* board = showBoard();
  board->loadDataByServer();
  Value good = d({31, 32}, {0, 2}, List{0, 0});
  // One entry for two offers. Unlike the three lists that must agree, this one is optional, so the
  // reply is still taken and the 999 is ignored.
  good.as_object()["exps"] = List{999};
  reply(Dict{{"s", 1}, {"f", "bfTaskEnter"}, {"d", good}});
  ASSERT_EQ(board->offerItems().size(), 2u);
  // The quality decides and not the quest: offer 32 has quality 2 here and shows that quality's 4
  // sitting experience, 100 at level 3.
  EXPECT_EQ(board->offerItems()[1]->shownExp(), 4 * 25);
  EXPECT_EQ(host_->boxShown, 1) << "the box is ready and the board was asked to load";
}

TEST_F(TaskOfferPanelTest, FinishingAnOpenOfferAtOnceKeepsTheWindowBusyUntilBothRepliesCame) {
  // The finish button appears from VIP level 3; without it tapCard() would fail.
  setPlayer("vip", 3);
  TaskOfferPanel* board = loadBoard();
  const std::int64_t coin1 = platform::intValue(platform::get(store().getPlayerInfo(), "coin1"));
  tapCard(2, TaskOfferItem::kFinishTag);
  // The board remembers the card, because the confirmation comes later and does not say which
  // offer it is for.
  EXPECT_EQ(board->selectedIndex(), 2);
  ASSERT_NE(alertShown(), nullptr);
  EXPECT_EQ(alertShown()->message(), gameui::localizedFormat("task_sure_use_money", {5000LL}));
  EXPECT_TRUE(actions().size() == 1) << "nothing sent before the confirmation";
  // Called directly, in place of a press on the alert's button. An open offer must be taken before
  // it can be finished, so this sends the take first.
  board->useCoinDoneConfirm2();
  ASSERT_TRUE(lastSent("bfTaskGet"));
  EXPECT_EQ(lastSent("bfTaskGet")->data, (Value(Dict{{"index", 2}})));
  EXPECT_TRUE(questwindow::taskPanelBusy()) << "the first step waits";
  tapRefresh(TaskOfferPanel::kFreeTag);
  EXPECT_FALSE(lastSent("bfTaskRe")) << "taps wait for the replies";

  // Answers the take. Its reply makes the board send "bfTaskFinish", which must now be the newest
  // live request, as the second answer() goes to that one.
  answer();
  EXPECT_TRUE(questwindow::taskPanelBusy()) << "the second step waits";
  ASSERT_TRUE(lastSent("bfTaskFinish"));
  EXPECT_EQ(cardStates(), "xx+x");
  const std::int64_t tid = board->offerItems()[2]->taskId();
  EXPECT_EQ(heldQuests(), (std::vector<std::int64_t>{1, tid}));

  const std::size_t toastsBefore = toastCount();
  answer();
  EXPECT_FALSE(questwindow::taskPanelBusy());
  // The offers shown are out of date after the finish, so the board has to load again.
  EXPECT_TRUE(board->needLoad());
  EXPECT_GT(toastCount(), toastsBefore) << "the rewards are shown";
  // More than the old amount less 5,000 means that the reward was added after the price was taken.
  EXPECT_GT(platform::intValue(platform::get(store().getPlayerInfo(), "coin1")), coin1 - 5000)
      << "paid 5,000 and got the reward's silver";
  EXPECT_EQ(platform::intValue(platform::get(store().getPlayerInfo(), "coin1")),
            platform::intValue(platform::get(record_.at("player"), "coin1")));
  EXPECT_EQ(heldQuests(), std::vector<std::int64_t>{1}) << "the handed-in bounty leaves the quest list";
}

TEST_F(TaskOfferPanelTest, FinishingWithoutSilverOrCancelledSendsNothingAndFreesTheWindow) {
  setPlayer("vip", 3);
  // One silver short of the price.
  setPlayer("coin1", 4999);
  TaskOfferPanel* board = loadBoard();
  socket_.writes.clear();
  tapCard(0, TaskOfferItem::kFinishTag);
  // The tap itself makes the window busy, before the silver is looked at, so each way out of the
  // question has to free it again.
  EXPECT_TRUE(questwindow::taskPanelBusy());
  board->useCoinDoneCanel();
  EXPECT_FALSE(questwindow::taskPanelBusy());
  tapCard(0, TaskOfferItem::kFinishTag);
  // The silver is checked on confirmation: too little gives a toast, frees the window and sends
  // nothing.
  board->useCoinDoneConfirm2();
  EXPECT_FALSE(questwindow::taskPanelBusy());
  // The other confirm handler has the same duty: with too little silver it must not send anything
  // either.
  board->useCoinDoneConfirm();
  EXPECT_TRUE(actions().empty());
  EXPECT_GT(toastCount(), 0u);
}

TEST_F(TaskOfferPanelTest, CardsIgnoreTapsWhileTheWindowIsBusyOrOnAnotherPage) {
  loadBoard();
  socket_.writes.clear();
  // Two conditions, each tried alone: first busy on the right page, then free on another page.
  // Changing both at once would not show which of them stopped the tap.
  questwindow::setTaskPanelBusy(true);
  tapCard(0, TaskOfferItem::kGetTag);
  questwindow::setTaskPanelBusy(false);
  questwindow::setSelectedTaskType(1);
  tapCard(0, TaskOfferItem::kGetTag);
  EXPECT_TRUE(actions().empty());
  // A tap that is ignored must not make the window busy, as no reply would come to free it.
  EXPECT_FALSE(questwindow::taskPanelBusy());
  board_->setVisible(false);
  // Back on the bounty page, so that the hidden board is the only thing left to stop the tap.
  questwindow::setSelectedTaskType(3);
  tapRefresh(TaskOfferPanel::kFreeTag);
  EXPECT_TRUE(actions().empty()) << "a hidden board's refresh buttons do nothing";
}

// The points given, the number in the picture's file name and the text beside it.
struct OfferBoxCase {
  int points;
  int image;  // 0: none
  const char* label;
};

TEST_F(TaskOfferPanelTest, TheBoxProgressShowsThePointsUpToWhatTheBoxNeeds) {
  TaskOfferPanel* board = loadBoard();
  ASSERT_EQ(board->boxNeedExp(), 10);
  // From 1 to 10 points the picture is 44 + points, so 7 gives t51. Above 10 both picture and
  // label stop at 10. Below 0 there is no picture, but the label shows the number as it is.
  for (const OfferBoxCase& c : {OfferBoxCase{0, 0, "0/10"}, OfferBoxCase{1, 45, "1/10"}, OfferBoxCase{7, 51, "7/10"},
                           OfferBoxCase{10, 54, "10/10"}, OfferBoxCase{25, 54, "10/10"}, OfferBoxCase{-3, 0, "-3/10"}}) {
    SCOPED_TRACE(c.points);
    board->setExp(c.points);
    EXPECT_EQ(board->offerScoreLabel()->string(), c.label);
    // One board goes through all the cases, so the last one, after t54, also shows that an old
    // picture is removed and not just left unchanged.
    auto* progress = dynamic_cast<VxSprite*>(board->getChildByTag(TaskOfferPanel::kBoxProgressTag));
    if (!c.image) {
      EXPECT_EQ(progress, nullptr);
      continue;
    }
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->zOrder(), 5);
    // Comparing pointers works because the cache hands out one texture for one path.
    EXPECT_EQ(progress->texture(),
              VxTextureCache::sharedTextureCache()->addImage("images/ui/panel/t" + std::to_string(c.image) + ".png").get());
  }
}

TEST_F(TaskOfferPanelTest, ACardsLookFollowsItsQualityAndTheFinishButtonTheVipLevel) {
  struct Look {
    int quality;
    const char* frame;
    const char* symbol;
    _vxColor3B colour;
  };
  // Qualities 0 to 3 have a frame and a symbol, the first two sharing theirs. 4 and 5 have a
  // colour of their own but no pictures, and any other number, below or above, gets the fallback
  // colour.
  for (const Look& look : {Look{0, "images/ui/panel/p22.png", "task_low_symbol", {238, 228, 208}},
                           Look{1, "images/ui/panel/p23.png", "task_low_symbol", {49, 182, 82}},
                           Look{2, "images/ui/panel/p24.png", "task_middle_symbol", {6, 148, 216}},
                           Look{3, "images/ui/panel/p25.png", "task_height_symbol", {239, 4, 222}},
                           Look{4, "", "", {247, 73, 0}}, Look{5, "", "", {247, 0, 0}},
                           Look{-1, "", "", {254, 236, 130}}, Look{9, "", "", {254, 236, 130}}}) {
    SCOPED_TRACE(look.quality);
    EXPECT_EQ(TaskOfferItem::frameImageForQuality(look.quality), look.frame);
    EXPECT_EQ(TaskOfferItem::symbolKeyForQuality(look.quality), look.symbol);
    EXPECT_EQ(TaskOfferItem::nameColorForQuality(look.quality), look.colour);
  }
  // Where the buttons stand for a device and VIP level; an empty `finish` means that the card must
  // not have that button.
  struct Buttons {
    Idiom idiom;
    int vip;
    std::optional<CGPoint> finish;
    CGPoint get;
    float scale;
  };
  // VIP 2 and 3 stand on either side of the limit. On the pad the lone get button is at 480, and
  // the pair at 434 and 526 lies evenly around that point.
  for (const Buttons& b : {Buttons{Idiom::Pad, 2, std::nullopt, {480, 38}, 1.0f},
                           Buttons{Idiom::Pad, 3, CGPoint{434, 38}, {526, 38}, 1.0f},
                           Buttons{Idiom::Phone, 0, std::nullopt, {275, 22}, 1.3f},
                           Buttons{Idiom::Phone, 5, CGPoint{247.5f, 22}, {300, 22}, 1.3f}}) {
    SCOPED_TRACE(b.vip);
    setPlayer("vip", b.vip);
    // The card reads the VIP level from the client's data while it is built, so the changed record
    // has to be handed over before each card.
    store().initPlayerData(record_);
    start(b.idiom);
    // The arguments are quality, quest, status and the experience from the reply, where 0 leaves
    // the figure to the card.
    Ref<TaskOfferItem> card = TaskOfferItem::itemWithQuality(1, 32, 0, 0);
    ASSERT_NE(card, nullptr);
    VxNode* get = card->button(TaskOfferItem::kGetTag);
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(get->position().x, b.get.x);
    EXPECT_EQ(get->position().y, b.get.y);
    EXPECT_FLOAT_EQ(get->scale(), b.scale);
    VxNode* finish = card->button(TaskOfferItem::kFinishTag);
    ASSERT_EQ(finish != nullptr, b.finish.has_value());
    if (finish) {
      EXPECT_EQ(finish->position().x, b.finish->x);
    }
  }
}

TEST_F(TaskOfferPanelTest, ACardsExperienceComesFromItsBountyRowUnlessTheReplyGivesOne) {
  store().initPlayerData(record_);
  start(Idiom::Pad);
  struct OfferExpCase {
    int quality, taskId, exp, shown;
  };
  // Level 3: 25 a time; row 31 + quality holds 2, 3, 4, 6 sitting experience.
  for (const OfferExpCase& c : {OfferExpCase{0, 31, 0, 50}, OfferExpCase{3, 34, 0, 150}, OfferExpCase{2, 33, 77, 77},
                           OfferExpCase{4, 31, 0, 0}, OfferExpCase{1, 99, 0, 0}}) {
    SCOPED_TRACE(c.taskId * 10 + c.quality);
    Ref<TaskOfferItem> card = TaskOfferItem::itemWithQuality(c.quality, c.taskId, 0, c.exp);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->shownExp(), c.shown);
  }
  // Of several experience entries the last counts; a "c" of another kind not.
  ASSERT_TRUE(GameDB::shared()->writeDB(
      Dict{{"31", Dict{{"id", 31}, {"reward", R"([{"t":"i","i":5,"c":9},{"t":"e","i":4,"c":50},
                                                  {"t":"i","i":4,"c":2},{"t":"i","i":1,"c":7}])"}}}},
      "reward"));
  // The third entry's 2 is the one that counts, giving 50. Taking the 50 before it would give
  // 1,250, and the last entry's 7 would give 175.
  EXPECT_EQ(TaskOfferItem::experienceFor(31, 0), 2 * 25);
}

// Where the stamp stands on a card built as done and on one that is done later. On the pad the two
// differ by two points in height.
struct OfferDoneCase {
  platform::DeviceProfile::Idiom idiom;
  CGPoint built;
  CGPoint setDone;
};

TEST_F(TaskOfferPanelTest, ADoneCardHasItsStampAndNoButtonsOnBothDevices) {
  store().initPlayerData(record_);
  for (const OfferDoneCase& c : {OfferDoneCase{Idiom::Pad, {475, 38}, {475, 36}}, OfferDoneCase{Idiom::Phone, {275, 22}, {275, 22}}}) {
    start(c.idiom);
    // Built from a status that is already done, as when the board loads; below, setDone() turns an
    // open card into a done one.
    Ref<TaskOfferItem> done = TaskOfferItem::itemWithQuality(0, 31, TaskOfferItem::kStatusDone, 0);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->menu(), nullptr);
    ASSERT_NE(done->doneStamp(), nullptr);
    EXPECT_EQ(done->doneStamp()->position().x, c.built.x);
    EXPECT_EQ(done->doneStamp()->position().y, c.built.y);
    Ref<TaskOfferItem> open = TaskOfferItem::itemWithQuality(0, 31, 0, 0);
    open->setDone();
    EXPECT_EQ(open->menu(), nullptr);
    EXPECT_EQ(open->taskStatus(), TaskOfferItem::kStatusDone);
    ASSERT_NE(open->doneStamp(), nullptr);
    EXPECT_EQ(open->doneStamp()->position().x, c.setDone.x);
    EXPECT_EQ(open->doneStamp()->position().y, c.setDone.y);
    // Kept to compare with after a second setDone(), which must not add another stamp over the
    // first.
    const VxNode* stamp = open->doneStamp();
    open->setDone();
    EXPECT_EQ(open->doneStamp(), stamp) << "done once";
  }
}

TEST_F(TaskOfferPanelTest, AnEmptyOfferShowsItsNoticeInsideTheBoardOnBothDevices) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    TaskOfferPanel* board = showBoard(idiom);
    board->loadDataByServer();
    // Three empty lists agree in length, so the reply is accepted and not refused. It has takes,
    // free refreshes and 30 seconds left, so it is the missing offers that keep the buttons and
    // the countdown away.
    reply(Dict{{"s", 1},
               {"f", "bfTaskEnter"},
               {"d", Dict{{"boxes", 5}, {"bMax", 5}, {"n1", 3}, {"times", 30}, {"tids", List{}},
                          {"qualitys", List{}}, {"status", List{}}}}});
    auto* notice = dynamic_cast<VxLabelTTF*>(board->getChildByTag(TaskOfferPanel::kNoOfferTag));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->string(), gameui::localizedText("task_no_offer"));
    // The phone's place is half the pad's in both directions.
    const CGPoint at = idiom == Idiom::Pad ? CGPoint{40, 435} : CGPoint{20, 217.5f};
    EXPECT_EQ(notice->position().x, at.x);
    EXPECT_EQ(notice->position().y, at.y);
    EXPECT_LT(notice->position().y, board->contentSize().height);
    EXPECT_TRUE(shownRefresh().empty());
    EXPECT_FALSE(board->isCountingDown());
    // The next round makes its own host and board. The replies are written by hand and the record
    // does not change, so restart() is not needed.
    host_->removeFromParentAndCleanup(true);
  }
}

TEST_F(TaskOfferPanelTest, RepliesAfterTheBoardLeftAreStillAppliedAndFailuresOnlyToast) {
  // SetUp does not start the helper, so this test does it itself; TearDown stops it again.
  GameConnectionHelper::shared().start();
  TaskOfferPanel* board = loadBoard();
  tapCard(3, TaskOfferItem::kGetTag);
  // Read now, while the card is sure to be there.
  const std::int64_t tid = board->offerItems()[3]->taskId();
  host_->removeFromParentAndCleanup(true);
  questwindow::setTaskPanelBusy(false);  // as the quest window's exit does
  answer();
  EXPECT_EQ(heldQuests(), (std::vector<std::int64_t>{1, tid})) << "the late take adds its quest";

  // A refused take changes nothing but a toast.
  loadBoard();
  const std::size_t toastsBefore = toastCount();
  tapCard(0, TaskOfferItem::kGetTag);
  answer();
  // A refusal has to free the window like a success, or the player could do nothing more in it.
  EXPECT_FALSE(questwindow::taskPanelBusy());
  EXPECT_GT(toastCount(), toastsBefore);
  EXPECT_EQ(heldQuests(), (std::vector<std::int64_t>{1, tid}));
}

// Every text of the board's cards reads on the card's beige in the frame
// `pixels` (RGBA, top row first): the solid cores of its letters (the tenth
// of its ink, what differs from the ground most common in its box, that
// stands off that ground the most; the rest is their smoothed edges) stand
// 3:1 off it.
void expectCardTextsStandOff(TaskOfferPanel* board, const std::vector<std::uint8_t>& pixels, int width,
                             int height, int scale) {
  // Looks at the direct children of each card. Hidden and empty labels draw nothing and are passed
  // over.
  for (const Ref<TaskOfferItem>& card : board->offerItems()) {
    for (std::uint32_t i = 0; card->children() && i < card->children()->count(); ++i) {
      auto* label = dynamic_cast<VxLabelTTF*>(static_cast<VxNode*>(card->children()->objectAtIndex(i)));
      if (!label || !label->visible() || label->string().empty()) continue;
      SCOPED_TRACE(label->string());
      const CGRect box = vxtest::worldBox(label);
      // The box goes from points to pixels, rounded outwards so that no edge of a letter is lost,
      // and is held inside the picture so that no read goes past the buffer.
      const int x0 = std::clamp(static_cast<int>(std::floor(box.origin.x * scale)), 0, width);
      const int x1 =
          std::clamp(static_cast<int>(std::ceil((box.origin.x + box.size.width) * scale)), 0, width);
      // World y grows upwards while the picture starts with its top row, so the box is turned
      // over: at height 768 and scale 1, y from 100 to 120 becomes rows 648 to 668.
      const int y0 = std::clamp(
          height - static_cast<int>(std::ceil((box.origin.y + box.size.height) * scale)), 0, height);
      const int y1 = std::clamp(height - static_cast<int>(std::floor(box.origin.y * scale)), 0, height);
      const auto at = [&](int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; };
      std::map<int, std::array<long, 4>> bins;  // colour / 8 -> count, sums
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          const std::uint8_t* p = at(x, y);
          // Drops the low three bits of each channel, so near shades such as 200 to 207 fall into
          // one bin and a ground with a slight pattern still counts as one colour.
          auto& bin = bins[(p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)];
          ++bin[0];
          for (int c = 0; c < 3; ++c) bin[c + 1] += p[c];
        }
      }
      // Empty when the label lies wholly outside the picture. The search for the fullest bin below
      // relies on there being one.
      ASSERT_FALSE(bins.empty());
      const auto& most = std::max_element(bins.begin(), bins.end(), [](const auto& a, const auto& b) {
                           return a.second[0] < b.second[0];
                         })->second;
      // The mean of the real colours in the fullest bin, which is closer than the bin's rounded
      // value. Its count is at least 1, so the division is sound.
      const std::uint8_t ground[3] = {static_cast<std::uint8_t>(most[1] / most[0]),
                                      static_cast<std::uint8_t>(most[2] / most[0]),
                                      static_cast<std::uint8_t>(most[3] / most[0])};
      std::vector<double> ink;
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          const double ratio = vxtest::contrast(at(x, y), ground);
          // Pixels nearer to the ground than 1.2:1 are taken for ground and left out, or they
          // would outnumber the letters.
          if (ratio >= 1.2) ink.push_back(ratio);
        }
      }
      ASSERT_FALSE(ink.empty()) << "nothing drawn";
      // With 200 ink pixels this is index 180, leaving the 20 strongest from there on. For a
      // single pixel it is index 0, so it never points past the end.
      const auto core = ink.begin() + static_cast<std::ptrdiff_t>(ink.size() * 9 / 10);
      // Puts the right value at `core` without sorting the rest. What follows it is at least as
      // strong, so one comparison speaks for the whole top tenth.
      std::nth_element(ink.begin(), core, ink.end());
      EXPECT_GE(*core, 3.0) << "its letters stand " << *core << ":1 off " << int(ground[0]) << ' '
                            << int(ground[1]) << ' ' << int(ground[2]);
    }
  }
}

// Pictures of the board for a person to look at: a done offer, a taken one
// and two open ones, finish buttons (VIP 3), five bounty points.
TEST_F(TaskOfferPanelTest, HeadlessScreenshotsOnPadAndPhone) {
  const auto folder = vxtest::testOutputDir() / "quest";
  std::filesystem::create_directories(folder);
  // The rewards' icons as the sample world serves them.
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/ui/item", {}}}));
  setPlayer("vip", 3);
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    const bool pad = device.idiom == Idiom::Pad;
    TaskOfferPanel* board = showBoard(device.idiom, device.tall);
    // Centred, so that the board is placed alike on screens of different sizes.
    board->setPosition(CGPoint{(width_ - board->contentSize().width) / 2, (height_ - board->contentSize().height) / 2});
    board->loadDataByServer();
    // Fixed offers instead of drawn ones, so the pictures stay the same from run to run and show
    // each quality and each state.
    reply(Dict{{"s", 1},
               {"f", "bfTaskEnter"},
               {"d", Dict{{"exp", 5}, {"boxes", 3}, {"bMax", 5}, {"n1", 2}, {"times", 100},
                          {"tids", List{31, 32, 33, 34}}, {"qualitys", List{0, 1, 2, 3}},
                          {"status", List{3, 2, 0, 0}}, {"exps", List{0, 0, 0, 0}}}}});
    advance(2.0);
    // Clear, draw, then read back: the checks below work on pixels_, which has to hold this frame.
    clearScreen(0.2f, 0.3f, 0.25f, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(viewWidth_ * scale_);
    const int h = static_cast<int>(viewHeight_ * scale_);
    const std::filesystem::path shot = folder / ("board-" + std::string(device.picture) + ".png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    EXPECT_TRUE(platform::writePng(shot, pixels_.data(), w, h, w * 4));
    // Status 3 gives the done card without buttons and 2 the taken one, the only card that can
    // still act; the two open ones are shut off by it.
    EXPECT_EQ(cardStates(), "-+xx");

    // Every text shows whole: a boxed one (a description, the reward
    // captions) fits its box at the size it draws (a phone raises it to its
    // least), and no two texts of the board's rows cover each other.
    std::vector<VxLabelTTF*> labels;
    // Walks the whole tree with a list of its own, as the cards' labels lie deeper than the
    // board's. The order does not matter. A label is tested for its own visibility and not for
    // that of its parents.
    std::vector<VxNode*> pending{board};
    while (!pending.empty()) {
      VxNode* node = pending.back();
      pending.pop_back();
      if (auto* label = dynamic_cast<VxLabelTTF*>(node);
          label && label->visible() && !label->string().empty()) {
        labels.push_back(label);
      }
      for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
        pending.push_back(static_cast<VxNode*>(node->children()->objectAtIndex(i)));
      }
    }
    for (VxLabelTTF* label : labels) {
      const CGSize box = label->dimensions();
      // A label without a box takes the size of its text and cannot be cut.
      if (box.width <= 0 || box.height <= 0) continue;
      SCOPED_TRACE(label->string());
      platform::TextStyle style;
      style.fontName = label->fontName();
      style.fontSize = pad ? label->fontSize() : std::max(label->fontSize(), VxLabelTTF::kMinPhoneFontPoints);
      // Measured at the box's width with the height left open, which gives the height the wrapped
      // text really needs.
      const auto measured =
          platform::FontRasterizer::shared().measure(label->string(), style, platform::Size{box.width, 0});
      ASSERT_TRUE(measured);
      EXPECT_LE(measured->height, box.height) << "the text is cut by its box";
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
      for (std::size_t j = i + 1; j < labels.size(); ++j) {
        if (labels[i]->dimensions().width > 0 || labels[j]->dimensions().width > 0) continue;
        // Compares labels that sit directly on the board and have no box. A boxed label may be
        // larger than its text, so overlapping boxes would not mean covered letters.
        if (labels[i]->parent() != board || labels[j]->parent() != board) continue;
        const CGRect a = vxtest::worldBox(labels[i]);
        const CGRect b = vxtest::worldBox(labels[j]);
        // Apart when one lies wholly to the left, right, above or below the other; edges that just
        // touch count as apart.
        const bool apart =
            a.origin.x + a.size.width <= b.origin.x || b.origin.x + b.size.width <= a.origin.x ||
            a.origin.y + a.size.height <= b.origin.y || b.origin.y + b.size.height <= a.origin.y;
        EXPECT_TRUE(apart) << labels[i]->string() << " covers " << labels[j]->string();
      }
    }
    expectCardTextsStandOff(board, pixels_, w, h, static_cast<int>(scale_));
    // Takes this device's board away before the next round starts another device and builds a new
    // one.
    host_->removeFromParentAndCleanup(true);
  }
}

}  // namespace
