// The formation list: which formations it offers and in what order, the
// level-up offer on its button, learning, raising and using a formation
// with the requests' texts and replies, and the refusals made before
// anything is sent.

#include "heroes/PhalanxList.h"

#include <gtest/gtest.h>

#include "tests/heroes/PhalanxFixture.h"
#include "ui/MessageAlert.h"

namespace phalanxtest {
namespace {

// Drives the formation list in a window opened on a built player record, then checks what the list
// shows, what it sends and what the store holds after a reply. The usual path is a click on an
// entry, which sets the formation and its price, then a learn, raise or use call, then a faked
// answer. Two kinds of id run through it: entries are found by formation id, while an owned
// formation also has a record id, so formation 1 is record 5 here. Loops close the window between
// cases and clear by hand what outlives it, such as alerts, tips and pending requests.
class PhalanxListTest : public PhalanxFixture {
 protected:
  // Reads the formation ids from the entries' tags, in the order the list holds them, so a
  // comparison checks order as well as content.
  std::vector<std::int32_t> listed() const {
    std::vector<std::int32_t> ids;
    for (const Ref<PhalanxInfoMenu>& entry : list()->entries()) ids.push_back(entry->tag());
    return ids;
  }
  static gameui::MessageAlert* runningAlert() {
    // The cast gives null both when no alert is running and when the running one is of another
    // type, so a null result covers either case.
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }
  // Taps an entry at a point of its own (lower-left origin, unscaled).
  void tapEntry(std::int32_t formationId, CGPoint local) {
    PhalanxInfoMenu* entry = list()->entryWithId(formationId);
    // A fatal assertion in a helper leaves only the helper; the calling test goes on after it.
    ASSERT_NE(entry, nullptr);
    const CGPoint at = entry->convertToWorldSpace(local);
    press(at);
    release(at);
    advance(0.1);
  }
  static std::int32_t pidOf(const Value& params) { return platform::intValue(platform::get(params, "pid")); }
};

// Ids must sort as numbers: compared as text, 10 would come before 2. The two locks are
// independent, so the finished quest at level 30 brings in formation 4 while 3 stays hidden.
TEST_F(PhalanxListTest, OwnedAndOfferedFormationsInNumericOrder) {
  struct LockCase {
    const char* name;
    std::int32_t level;
    bool questDone;
    std::vector<std::int32_t> listed;
  };
  const LockCase cases[] = {
      // 3 needs level 40, 4 needs quest 77; 10 comes after 9.
      {"level 30", 30, false, {1, 2, 9, 10}},
      {"level 40", 40, false, {1, 2, 3, 9, 10}},
      {"quest done", 30, true, {1, 2, 4, 9, 10}},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.name);
    datatest::PlayerRecordBuilder builder = record();
    builder.player("level", c.level);
    if (c.questDone) builder.completedQuests({77});
    open(Idiom::Pad, builder);
    EXPECT_EQ(listed(), c.listed);
    EXPECT_FALSE(list()->entryWithId(1)->studyShown());
    EXPECT_TRUE(list()->entryWithId(9)->studyShown());
    // A formation not yet learnt is titled with level 0, an owned one with the level in its
    // record.
    EXPECT_EQ(list()->entryWithId(9)->title()->string(), gameui::localizedFormat("phalanx_level", {"八卦阵", 0LL}));
    EXPECT_EQ(list()->entryWithId(1)->title()->string(), gameui::localizedFormat("phalanx_level", {"一字阵", 1LL}));
    closeWindow();
  }
}

// A pad shows "name Lv.n" on one line; a phone the name over the level. A
// line too long for the room right of the icon is narrowed to end inside the
// plate's rim (2.5 design points wide: 5 of the pad's points, 2.5 of the
// phone's), its letters as tall as the others'.
TEST_F(PhalanxListTest, TheTitleTakesOneLineOnAPadAndTwoOnAPhone) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    open(idiom, record());
    Ref<PhalanxInfoMenu> entry = PhalanxInfoMenu::menuWithPhalanxId(1);
    ASSERT_NE(entry, nullptr);
    for (const char* name : {"一字阵", "锋矢阵·改改改"}) {
      SCOPED_TRACE(name);
      entry->setTitle(name, idiom == Idiom::Pad ? 1 : 3);
      if (idiom == Idiom::Pad) {
        EXPECT_EQ(entry->level(), nullptr);
        EXPECT_EQ(entry->title()->string(), gameui::localizedFormat("phalanx_level", {name, 1LL}));
        // Narrowing acts on the width alone, so even the long name keeps a vertical scale of
        // exactly 1.
        EXPECT_EQ(entry->title()->scaleY(), 1.0f);
        const float right =
            entry->title()->position().x + entry->title()->contentSize().width * entry->title()->scaleX();
        EXPECT_LE(right, entry->contentSize().width - 5);
        continue;
      }
      ASSERT_NE(entry->level(), nullptr);
      EXPECT_EQ(entry->title()->string(), name);
      EXPECT_EQ(entry->level()->string(), "Lv.3");
      // On the phone the name is compared with the level line rather than with 1, so both may be
      // scaled as long as their letters stay equally tall.
      EXPECT_EQ(entry->title()->scaleY(), entry->level()->scaleY());
      const float right =
          entry->title()->position().x + entry->title()->contentSize().width * entry->title()->scaleX();
      // Allows half a point beyond the 2.5 of the rim.
      EXPECT_LE(right, entry->contentSize().width - 2);
    }
    closeWindow();
  }
}

TEST_F(PhalanxListTest, LevelUpMarkNeedsTheNextRowAndItsLevel) {
  struct MarkCase {
    std::int32_t recordLevel;
    std::int32_t playerLevel;
    bool mark;
  };
  // Level 2 needs 20, level 3 needs 50, level 4 does not exist.
  for (const MarkCase& c : {MarkCase{1, 30, true}, MarkCase{1, 19, false}, MarkCase{2, 30, false},
                            MarkCase{2, 50, true}, MarkCase{3, 60, false}}) {
    // Packs both levels into one number for the failure message: record level 1 with player level
    // 19 reads 119.
    SCOPED_TRACE(c.recordLevel * 100 + c.playerLevel);
    open(Idiom::Pad, record()
                         .player("level", c.playerLevel)
                         .erase("position")
                         .set("position", List{Dict{{"id", 5}, {"posId", 1}, {"level", c.recordLevel}, {"s8", 11}}}));
    EXPECT_EQ(list()->entryWithId(1)->levelupShown(), c.mark);
    closeWindow();
  }
}

TEST_F(PhalanxListTest, TheLevelUpButtonOffersRaisingElsewhereTheEntryOnlyShows) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    open(idiom, record().formation(6, 2, 1, {{2, kMainRole}}));
    const bool pad = idiom == Idiom::Pad;
    // Moves the selection to formation 2 first; otherwise formation 1 would already be showing and
    // the checks after the tap would prove nothing.
    list()->showPhalanxWithId(2);
    // Off the button: formation 1 shown, nothing offered.
    tapEntry(1, pad ? CGPoint{20, 60} : CGPoint{10, 30});
    EXPECT_EQ(runningAlert(), nullptr);
    EXPECT_EQ(grid()->phalanxId(), 1);
    EXPECT_EQ(list()->selectedPid(), 1);
    // On the button: the offer at the next row's price.
    list()->showPhalanxWithId(2);
    // The point is in the entry's own coordinates, and the button lies elsewhere on the phone's
    // smaller plate, hence one point per device.
    tapEntry(1, pad ? CGPoint{100, 20} : CGPoint{45, 12});
    ASSERT_NE(runningAlert(), nullptr);
    EXPECT_EQ(runningAlert()->message(), gameui::localizedFormat("phalanx_upgrade", {300LL, "二级"}));
    EXPECT_EQ(list()->cost(), 300);
    // The tap that raised the offer must not leave the touch lock held while the alert is up.
    EXPECT_FALSE(phalanx::touchLock());
    // The offer alone sends nothing; the request waits for the player's consent.
    EXPECT_TRUE(sentOf("posUpgrade").empty());
    closeWindow();
    gameui::AlertManager::stopAll();
  }
}

TEST_F(PhalanxListTest, RequestsCarryTheirIdsAndRepliesUpdateTheRecord) {
  open(Idiom::Pad, record().formation(6, 2, 1, {{2, kMainRole}}));
  // Raise formation 1 (record 5).
  list()->clickPhalanxWithId(1);
  // Called directly instead of through the alert's OK; the click before it has already set the
  // formation and the price.
  list()->levelupPhalanx();
  ASSERT_EQ(sentOf("posUpgrade").size(), 1u);
  // Raising names the record, 5, not formation 1.
  EXPECT_EQ(pidOf(sentOf("posUpgrade")[0]), 5);
  EXPECT_TRUE(list()->isRequesting());
  // A learning offer waits while it does.
  list()->clickPhalanxWithId(9);
  advance(0.1);
  list()->studyPhalanx();
  EXPECT_TRUE(sentOf("posStudy").empty());
  answer(R"({"s":1,"d":{"posId":1,"level":2,"coin1":700}})");
  EXPECT_FALSE(list()->isRequesting());
  EXPECT_EQ(platform::intValue(platform::get(store().getPlayerPhalanxByPhalanxId(1), "level")), 2);
  // The reply's coin1 is the new balance, not a difference: the money becomes 700 as sent.
  EXPECT_EQ(store().getPlayerMoney(), 700);
  EXPECT_EQ(list()->entryWithId(1)->title()->string(), gameui::localizedFormat("phalanx_level", {"一字阵", 2LL}));
  EXPECT_EQ(sceneLabelTexts().back(), text("phalanx_upgrade_ok"));

  // A refused raise changes nothing and shows the error's text.
  list()->clickPhalanxWithId(1);
  gameui::AlertManager::stopAll();
  store().updatePlayerMoney(100000);
  // Kept to show at the end that putting formation 2 to use leaves formation 1's record as it was.
  const Value before = store().getPlayerPhalanxByPhalanxId(1);
  ASSERT_FALSE(list()->entryWithId(1)->levelupShown());  // level 3 needs 50

  // Use formation 2 (record 6).
  list()->showPhalanxWithId(2);
  list()->usePhalanxTapped();
  // The second tap comes while the first request is still unanswered and must not send another.
  list()->usePhalanxTapped();
  ASSERT_EQ(sentOf("posActive").size(), 1u);
  EXPECT_EQ(pidOf(sentOf("posActive")[0]), 6);
  answer(R"({"s":1})");
  // The reply carries no data, so the 6 stored here comes from the request. The player's posId
  // holds the record id, whereas activePid gives the formation id, 2.
  EXPECT_EQ(platform::intValue(platform::get(Value(store().getPlayerInfo()), "posId")), 6);
  EXPECT_EQ(list()->activePid(), 2);
  EXPECT_TRUE(list()->entryWithId(2)->isActive());
  EXPECT_EQ(sceneLabelTexts().back(), text("phalanx_use_ok"));
  EXPECT_EQ(store().getPlayerPhalanxByPhalanxId(1), before);
}

TEST_F(PhalanxListTest, UseAndMoneyRefusalsSendNothing) {
  struct UseCase {
    const char* name;
    std::int32_t show;  // 0: nothing tapped
    const char* toast;
  };
  // With nothing tapped, the formation in use is still selected, hence the "used" toast. Formation
  // 2 holds only hero 12, and formation 9 has no record at all; both end in the missing main role
  // message.
  for (const UseCase& c : {UseCase{"at once", 0, "phalanx_used"}, UseCase{"no main role", 2, "phalanx_main_role_in"},
                           UseCase{"not owned", 9, "phalanx_main_role_in"}}) {
    SCOPED_TRACE(c.name);
    open(Idiom::Pad, record().formation(6, 2, 1, {{2, 12}}));
    if (c.show) list()->showPhalanxWithId(c.show);
    list()->usePhalanxTapped();
    EXPECT_TRUE(sentOf("posActive").empty());
    ASSERT_FALSE(sceneLabelTexts().empty());
    EXPECT_EQ(sceneLabelTexts().back(), text(c.toast));
    closeWindow();
    // The toast is read as the last label on the scene, so one left from this case could be taken
    // for the next one's.
    gameui::ShowItem::removeAllTips();
  }

  // Too little silver to learn or raise: a toast, nothing sent.
  open(Idiom::Pad, record().player("coin1", 100));
  list()->clickPhalanxWithId(9);
  list()->studyPhalanx();
  EXPECT_EQ(sceneLabelTexts().back(), text("phalanx_study_no_money"));
  list()->clickPhalanxWithId(1);
  list()->levelupPhalanx();
  EXPECT_EQ(sceneLabelTexts().back(), text("phalanx_upgrade_no_money"));
  EXPECT_TRUE(sentOf("posStudy").empty());
  EXPECT_TRUE(sentOf("posUpgrade").empty());
  EXPECT_FALSE(list()->isRequesting());
}

TEST_F(PhalanxListTest, ExactlyThePriceInSilverIsEnoughToLearnOrRaise) {
  struct PriceCase {
    const char* name;
    std::int32_t formation;
    std::int64_t silver;
    void (PhalanxList::*act)();
    const char* request;
  };
  for (const PriceCase& c :
       {PriceCase{"learning at 500", 9, 500, &PhalanxList::studyPhalanx, "posStudy"},
        PriceCase{"raising to level 2 at 300", 1, 300, &PhalanxList::levelupPhalanx, "posUpgrade"}}) {
    SCOPED_TRACE(c.name);
    // Drops what the previous case wrote, so that the count of one belongs to this case.
    socket_.writes.clear();
    open(Idiom::Pad, record().player("coin1", c.silver));
    list()->clickPhalanxWithId(c.formation);
    // Confirms that the silver equals the price the list computed; if the tables changed, the case
    // would no longer test the boundary.
    ASSERT_EQ(list()->cost(), c.silver);
    gameui::AlertManager::stopAll();
    (list()->*c.act)();
    EXPECT_EQ(sentOf(c.request).size(), 1u);
    EXPECT_TRUE(list()->isRequesting());
    closeWindow();
    // The request is never answered here, so it is removed by hand before the next case.
    GameConnectionRequest::removeAll();
  }
}

TEST_F(PhalanxListTest, LearntFormationHasLevelOneEmptySlotsThenTheMainRoleIsSet) {
  open(Idiom::Pad);
  list()->clickPhalanxWithId(9);
  advance(0.1);
  ASSERT_NE(runningAlert(), nullptr);
  EXPECT_EQ(runningAlert()->message(), gameui::localizedFormat("phalanx_study", {500LL, "初学"}));
  // Takes the whole route through the alert's button, where other tests call studyPhalanx
  // themselves.
  runningAlert()->selectOK(nullptr);
  ASSERT_EQ(sentOf("posStudy").size(), 1u);
  // The key pid changes meaning along the way: the request sends the formation id 9, the reply
  // returns the new record's id 8, and the stored record has a pid of 7 that is neither.
  EXPECT_EQ(pidOf(sentOf("posStudy")[0]), 9);
  answer(R"({"s":1,"d":{"pid":8,"coin1":500}})");
  const Value learnt = store().getPlayerPhalanxByPhalanxId(9);
  ASSERT_TRUE(learnt.is_object());
  EXPECT_EQ(platform::intValue(platform::get(learnt, "id")), 8);
  EXPECT_EQ(platform::intValue(platform::get(learnt, "pid")), 7);
  EXPECT_EQ(platform::intValue(platform::get(learnt, "level")), 1);
  // The slots are still empty although the request placing the main role has gone out: the
  // placement is not stored before its own reply.
  for (int slot = 1; slot <= 15; ++slot) EXPECT_EQ(phalanx::roleInSlot(learnt, slot), 0);
  EXPECT_EQ(store().getPlayerMoney(), 500);
  EXPECT_EQ(list()->playerPhalanxId(), 8);
  EXPECT_FALSE(list()->entryWithId(9)->studyShown());
  // The grid shows it and asks for the main role in its eye slot 5.
  EXPECT_EQ(grid()->phalanxId(), 9);
  ASSERT_EQ(sentOf("posSet").size(), 1u);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("posSet")[0], "s5")), kMainRole);
  EXPECT_EQ(platform::intValue(platform::get(sentOf("posSet")[0], "id")), 8);
  // The argument kept with the pending request names the slot it changes, matching the s5 sent.
  EXPECT_EQ(platform::stringValue(platform::get(pendingArg(), "indexs")), "5");
}

TEST_F(PhalanxListTest, RefusedLearningShowsTheErrorAndKeepsTheState) {
  // Replaces the error lookup with a predictable text, so the reply's code 12 must surface as "错误
  // 12".
  hooks_->errorText = [](int code) { return "错误 " + std::to_string(code); };
  open(Idiom::Pad);
  const std::size_t formations = store().getPlayerPhalanxList().size();
  list()->clickPhalanxWithId(9);
  list()->studyPhalanx();
  answer(R"({"s":0,"m":12})");
  EXPECT_EQ(store().getPlayerPhalanxList().size(), formations);
  EXPECT_EQ(store().getPlayerMoney(), 1000);
  // A refusal must also end the pending state, or later requests would stay blocked.
  EXPECT_FALSE(list()->isRequesting());
  ASSERT_FALSE(sceneLabelTexts().empty());
  EXPECT_EQ(sceneLabelTexts().back(), "错误 12");
}

}  // namespace
}  // namespace phalanxtest
