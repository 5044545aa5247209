// What the server's pushes do to the player state and which notifications
// they post, fed as enciphered frames on the push tag.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/GameConfigure.h"
#include "net/gameNotifications.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/net/GameLinkTestSupport.h"

namespace gamelinktest {
namespace {

// SetUp subscribes the watcher to exactly these names. A post under a name missing here goes
// unrecorded, so the empty and exact-list checks below say nothing about it; a notification for a
// new push has to be added here to be tested.
const char* const kObserved[] = {
    "ConnPost_init",       "ConnPost_taskPush",         "ConnPost_MapPush",         "ConnPost_MailPush",
    "ConnPost_playerSit",  "ConnPost_updatePlayerInfo", "ConnPost_updatePlayerUpLevel", "ConnPost_ChatPush",
    "ConnPost_updatePackageLuck", "ConnPost_updatePackage", "ConnPost_goodsGive", "ConnPost_WorldBoss_Start",
    "ConnPost_WorldBoss_Hurts", "ConnPost_WorldBoss_Rank", "ConnPost_allyBossRank_Start",
    "ConnPost_allyBossRank_Hurts", "ConnPost_allyBossRank_Rank", "ConnPost_achiUpdate",
    "ConnPost_AllyParTeamInfo", "ConnPost_AllyParTeamDisband", "ConnPost_AllyParTeamFigthInfo",
    "ConnPost_AllyApply_success", "ConnPost_KickApply_success"};

// Notes each notification with the player's ingots at that moment.
class PushWatcher : public platform::Object {
 public:
  struct Note {
    std::string name;
    Value object;
    // Read from the store inside the callback, not after the push. That tells whether a post ran
    // before or after the merge: 100 here with 150 in the store afterwards means before.
    int coin2;
  };
  std::vector<Note> notes;
  void onNote(const platform::Notification& note) {
    notes.push_back({note.name, note.value, GameConfigure::shared().getPlayerCoin2()});
  }
  // Repeats and order are kept, so comparing the whole list checks count, order and names at once.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& note : notes) out.push_back(note.name);
    return out;
  }
};

class GameConnectionPushTest : public GameLinkTest {
 protected:
  void SetUp() override {
    GameLinkTest::SetUp();
    link().preparePushListener();
    // One watcher takes every name, which puts posts of different names into a single sequence
    // whose order the tests can check.
    for (const char* name : kObserved) GameConnection::addPost(name, watcher.get(), VX_SEL(PushWatcher::onNote));
    // The 100 ingots are the baseline for the tests: goodsGive computes its gain from them, and a
    // note still showing 100 was posted before the change.
    store().initPlayerData(datatest::sampleRecord().player("coin2", 100).build());
  }
  // The store is a shared object that outlives the fixture, and the watcher goes with the fixture,
  // so both the registrations and the record are cleared here, ahead of the base teardown.
  void TearDown() override {
    GameConnection::removePostTarget(watcher.get());
    store().freeRecord();
    GameLinkTest::TearDown();
  }
  static GameConfigure& store() { return GameConfigure::shared(); }
  // Relies on the push listener from SetUp: a frame is matched to a live request by its tag, and
  // one that matches none is dropped.
  void push(std::string_view json) { feed(replyFrame(GameConnectionRequest::kPushTag, json)); }

  Ref<PushWatcher> watcher = make<PushWatcher>();
};

TEST_F(GameConnectionPushTest, PushesThatAreNotForActingOnDoNothing) {
  const Dict before = platform::dictValue(store().getDataBykey("player"));
  // Each text breaks one condition: s is 0, f is missing, s is missing, the name is unknown, the
  // name is a number, and init comes with a list or with no d at all. Had either of the first two
  // been acted on as an update, coin2 would go from 100 to 5.
  for (const char* json : {R"({"s":0,"f":"update","d":{"coin2":5}})", R"({"s":1,"d":{"coin2":5}})",
                           R"({"f":"update","d":{"coin2":5}})", R"({"s":1,"f":"noSuchPush","d":{}})",
                           R"({"s":1,"f":7,"d":{}})", R"({"s":1,"f":"init","d":[1]})",
                           R"({"s":1,"f":"init"})"}) {
    push(json);
  }
  EXPECT_TRUE(watcher->notes.empty());
  EXPECT_EQ(platform::dictValue(store().getDataBykey("player")), before);
}

TEST_F(GameConnectionPushTest, InitInAnyCaseReplacesTheRecord) {
  for (const char* name : {"init", "INIT", "Init"}) {
    watcher->notes.clear();
    push(std::string(R"({"s":1,"f":")") + name + R"(","d":{"player":{"id":77,"coin2":9}}})");
    ASSERT_EQ(watcher->names(), (std::vector<std::string>{"ConnPost_init"})) << name;
    EXPECT_EQ(store().playerId(), 77) << name;
    EXPECT_EQ(store().getPlayerCoin2(), 9) << name;
  }
}

TEST_F(GameConnectionPushTest, GoodsGiveReportsTheIngotsReceivedBeforeTheMerge) {
  // The gain is the new total in data less the stored one: 150 - 100 = 50. The player part is
  // merged after that post, and vipData ends up under the store's "vip" key.
  push(R"({"s":1,"f":"goodsGive","d":{"data":{"coin2":150},"player":{"id":1024,"coin2":150,"level":3},
          "vipData":{"lv":2}}})");
  ASSERT_FALSE(watcher->notes.empty());
  EXPECT_EQ(watcher->notes[0].name, "ConnPost_goodsGive");
  EXPECT_EQ(watcher->notes[0].object, json(R"({"getCoin":50})"));
  EXPECT_EQ(watcher->notes[0].coin2, 100);  // posted before the totals change
  EXPECT_EQ(store().getPlayerCoin2(), 150);
  EXPECT_EQ(store().getPlayerLevel(), 3);
  EXPECT_EQ(platform::intValue(platform::get(store().getDataBykey("vip"), "lv")), 2);

  // Without a new total nothing was received (not minus the current total).
  watcher->notes.clear();
  push(R"({"s":1,"f":"goodsGive","d":{"data":{"coin1":5}}})");
  ASSERT_FALSE(watcher->notes.empty());
  EXPECT_EQ(watcher->notes[0].object, json(R"({"getCoin":0})"));
}

TEST_F(GameConnectionPushTest, UpdateAndLevelUpMergeAndAnnounce) {
  // Here d holds the player fields directly, while upLevel nests them under "player". The first
  // note still sees 100 and the store ends at 42, so the luck notification has to be posted before
  // the merge.
  push(R"({"s":1,"f":"update","d":{"coin2":42}})");
  ASSERT_GE(watcher->notes.size(), 2u);
  EXPECT_EQ(watcher->notes.front().name, "ConnPost_updatePackageLuck");
  EXPECT_EQ(watcher->notes.front().coin2, 100);
  EXPECT_EQ(watcher->notes.back().name, "ConnPost_updatePackage");
  EXPECT_EQ(store().getPlayerCoin2(), 42);

  watcher->notes.clear();
  push(R"({"s":1,"f":"upLevel","d":{"player":{"id":1024,"level":9}}})");
  EXPECT_EQ(store().getPlayerLevel(), 9);
  // Guards the size() - 2 index below, which would wrap round with fewer than two notes. Only the
  // last two are pinned, in order; other observed notifications may come before them.
  ASSERT_GE(watcher->notes.size(), 2u);
  EXPECT_EQ(watcher->notes[watcher->notes.size() - 2].name, "ConnPost_updatePlayerInfo");
  EXPECT_EQ(watcher->notes.back().name, "ConnPost_updatePlayerUpLevel");
}

TEST_F(GameConnectionPushTest, NewQuestsAreAppended) {
  // For this push d is a list of quests, not an object. The new quest is looked for at the back of
  // the stored list, since appending must leave the earlier ones in front.
  push(R"({"s":1,"f":"taskPush","d":[{"id":5,"tid":21,"step":0,"status":0,"isRun":false}]})");
  EXPECT_EQ(watcher->names(), (std::vector<std::string>{"ConnPost_taskPush"}));
  std::optional<platform::List> tasks = store().getUserTaskList();
  ASSERT_TRUE(tasks);
  ASSERT_FALSE(tasks->empty());
  EXPECT_EQ(platform::intValue(platform::get(tasks->back(), "tid")), 21);
}

TEST_F(GameConnectionPushTest, AllyUpdateAppliesBeforeItKicks) {
  // With both parts in one push the application wins: a single note is posted and guild 3 stays in
  // the record, so the kick is not carried out.
  push(R"({"s":1,"f":"allyUpdate","d":{"apply":{"ally":{"id":3,"n":"青云帮"}},"kick":{}}})");
  EXPECT_EQ(watcher->names(), (std::vector<std::string>{"ConnPost_AllyApply_success"}));
  EXPECT_EQ(platform::intValue(platform::get(store().getDataBykey("ally"), "id")), 3);

  watcher->notes.clear();
  push(R"({"s":1,"f":"allyUpdate","d":{"apply":{}}})");  // an application without a guild: nothing
  EXPECT_TRUE(watcher->notes.empty());

  // An empty kick object is enough to act on, unlike the empty apply above; it is the presence of
  // the key that counts.
  push(R"({"s":1,"f":"allyUpdate","d":{"kick":{}}})");
  EXPECT_EQ(watcher->names(), (std::vector<std::string>{"ConnPost_KickApply_success"}));
}

TEST_F(GameConnectionPushTest, OtherPushesPassTheirDataOn) {
  const std::pair<const char*, const char*> cases[] = {
      {"mapChange", "ConnPost_MapPush"},         {"mailPush", "ConnPost_MailPush"},
      {"addSitExp", "ConnPost_playerSit"},       {"chatMsg", "ConnPost_ChatPush"},
      {"bossNotice", "ConnPost_WorldBoss_Start"}, {"bossHp", "ConnPost_WorldBoss_Hurts"},
      {"bossRank", "ConnPost_WorldBoss_Rank"},   {"allyBossNotice", "ConnPost_allyBossRank_Start"},
      {"allyBossHp", "ConnPost_allyBossRank_Hurts"}, {"allyBossRank", "ConnPost_allyBossRank_Rank"},
      {"achiUpdate", "ConnPost_achiUpdate"},     {"TeamInfo", "ConnPost_AllyParTeamInfo"},
      {"teamdisband", "ConnPost_AllyParTeamDisband"}, {"allyTTBoxEnd", "ConnPost_AllyParTeamFigthInfo"},
  };
  // These pushes share one rule: exactly one notification, carrying d unchanged. The list is
  // cleared on each pass so that a note from the previous pair cannot satisfy or spoil the
  // comparison.
  for (const auto& [name, notification] : cases) {
    watcher->notes.clear();
    push(std::string(R"({"s":1,"f":")") + name + R"(","d":{"k":1}})");
    ASSERT_EQ(watcher->names(), (std::vector<std::string>{notification})) << name;
    EXPECT_EQ(watcher->notes[0].object, json(R"({"k":1})")) << name;
  }
}

}  // namespace
}  // namespace gamelinktest
